// memo/tests/memo_kit.h: what the memo editor's unit tests share: the units started as the program
// starts them, the shipped templates and memos, and files as the program writes them.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "memo/dialogs.h"
#include "memo/document.h"
#include "memo/pickdir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/heap.h"
#include "textkit/buttons.h"
#include "textkit/desktop.h"
#include "textkit/fields.h"
#include "textkit/input.h"
#include "textkit/msgbox.h"
#include "textkit/print.h"
#include "textkit/timer.h"
#include "textkit/video.h"
#include "textkit/viewers.h"

namespace memotest {

inline void StartUnits(machine::Machine& pc) {
    rt::SetIoCheck(pc, false);
    textkit::InputInit(pc);
    textkit::VidInit(pc);
    textkit::TimerInit(pc);
    textkit::HintInit(pc);
    textkit::BtnInit(pc);
    textkit::MsgInit(pc);
    textkit::BannerInit(pc);
    textkit::FieldInit(pc);
    memo::PickInit(pc);
    memo::CalInit(pc);
    memo::MemoDefaultSettings(pc);
    memo::MemoInit(pc);
    memo::Memo(pc).editBuffer = rt::GetMem(pc, memo::kBlockSize);
}

inline std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A template or memo as the build lays it out.
inline std::string Shipped(const std::string& name) { return ReadHostFile(std::string(LKS_BINARY_DIR) + "/memo/files/" + name); }

// Lines as the program writes them, each ended by CR LF.
inline std::string Crlf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}
inline std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

inline std::string Blanks(int n) { return std::string(size_t(n), ' '); }

// What the printer gets for the document's lines: on every page the top lines, lpp - 1 lines of
// the document and the bottom lines, then a form feed.
inline std::string PrintedPages(const std::vector<std::string>& lines, int top, int bottom, int lpi) {
    const int k = lpi / 2, lpp = 11 * lpi - top - bottom;
    std::string out;
    const auto blank = [&](int n) {
        for (int i = 0; i < n; ++i) out += "\r\n";
    };
    blank(top - k - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && i % size_t(lpp - 1) == 0) {
            blank(bottom - k);
            out += "\f";
            blank(top - k - 1);
        }
        out += lines[i] + "\r\n";
    }
    return out + "\f";
}

// The same as a text file: no form feeds, the margins' lines between the pages.
inline std::string ExportedPages(const std::vector<std::string>& lines, int top, int bottom, int lpi) {
    const int lpp = 11 * lpi - top - bottom;
    std::string out;
    const auto blank = [&](int n) {
        for (int i = 0; i < n; ++i) out += "\r\n";
    };
    blank(top - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && i % size_t(lpp - 1) == 0) blank(top + bottom - 1);
        out += lines[i] + "\r\n";
    }
    return out;
}

// Script lines that keep the screen once the program waits for a key again: a pressed button's
// look lasts a few ticks first, while the program only watches the mouse.
inline std::string SnapWhenWaiting(const std::string& name) { return "wait 300ms\nidle\nsnap " + name + "\n"; }

// Contains, for screens in UTF-8.
inline bool Shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

}  // namespace memotest
