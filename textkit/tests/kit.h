// textkit/tests/kit.h: the toolkit's test bench: a code body run as the main of a program started
// from the DOS prompt of a fresh virtual PC, under a headless script whose "snap NAME" lines keep
// the screen (its text dump and the bytes of the text page) as the script reaches them; the snap
// "end" is the screen the program left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "e2e/support.h"
#include "platform/machine/machine.h"

namespace kittest {

using Body = std::function<void(machine::Machine&)>;

// The text dump with attributes (dump) and the text page's bytes (page, rows x columns x 2).
using Snapshot = e2e::TextScreen;

class Kit {
public:
    explicit Kit(platform::PcConfig config = {});

    platform::VirtualPc& Pc() { return machine_.Pc(); }
    e2e::TestMachine& Machine() { return machine_; }

    // Runs body as the program KITTEST under the script; returns the exit status as larkspire
    // would (124 when the script is spent while the program waits for input).
    int Run(const Body& body, const std::string& script = "", const std::vector<std::string>& args = {});
    const std::string& Message() const { return machine_.Message(); }
    std::string Output() const { return machine_.Output(); }

    const Snapshot& Snap(const std::string& name) const { return machine_.Snap(name); }
    bool HasSnap(const std::string& name) const { return machine_.HasSnap(name); }

    // The screen now.
    Snapshot Now() { return e2e::ReadTextScreen(Pc()); }
    // Row r (1-based) of a text dump, as UTF-8.
    static std::string DumpRow(const std::string& dump, int row);
    // The attribute line of row r of a dump with attributes.
    static std::string DumpAttrs(const std::string& dump, int row);

private:
    e2e::TestMachine machine_;
};

// The bytes of a text page: cell (row, col) of a page `columns` wide.
inline uint8_t CharAt(const std::vector<uint8_t>& page, int columns, int row, int col) {
    return page.at(size_t(((row - 1) * columns + (col - 1)) * 2));
}
inline uint8_t AttrAt(const std::vector<uint8_t>& page, int columns, int row, int col) {
    return page.at(size_t(((row - 1) * columns + (col - 1)) * 2 + 1));
}

// The same on an 80-column page.
inline uint8_t CharAt(const std::vector<uint8_t>& page, int row, int col) { return CharAt(page, 80, row, col); }
inline uint8_t AttrAt(const std::vector<uint8_t>& page, int row, int col) { return AttrAt(page, 80, row, col); }

}  // namespace kittest
