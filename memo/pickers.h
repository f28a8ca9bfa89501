// memo/pickers.h: the two modal file pickers: the template picker with each template's description,
// and the file dialog with path, mask and file-name fields and lists of directories (with the other
// drives) and of the matching files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace memo {

// flags: names shown and typed with their extension, and a mask field; the file list sorted.
constexpr uint16_t kPickWithExtension = 0x01, kPickSorted = 0x02;
// The first character of a picker's title: the index of its confirming button.
constexpr char kLoadTitle = '\x0A', kSaveTitle = '\x0B';

// Enter with the chosen template (and the mask's extension) in name, or Esc.
uint16_t PickTemplate(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, uint8_t textAttr,
                      std::string_view mask, std::string_view directory, std::string& name, std::string_view title,
                      uint16_t flags);
// Enter with the chosen or typed name, or Esc; the directory may have changed either way.
uint16_t PickFileDialog(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, uint8_t textAttr,
                        std::string_view mask, std::string& directory, std::string& name, std::string_view title,
                        uint16_t flags);

// The characters a typed file name may not hold.
constexpr std::string_view kForbiddenNameChars = ";[]<>|\\/: *?,\"";
std::string PickCleanName(std::string_view name);

}  // namespace memo
