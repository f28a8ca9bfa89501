// ropegame/texts.h: KNOTWIN's credits and its notice and warranty pages.
#pragma once

#include <span>

namespace ropegame {

constexpr const char* kVersionLine = "Knotwin! version 1.00 [Rev 11]";
constexpr const char* kAuthorCredit = "Written by Orrin B. Fielding";
constexpr const char* kMakerCredit = "Copyright (c) 1993 Larkspire Magazine. All rights reserved.";
constexpr const char* kAuthorName = "Orrin B. Fielding";
constexpr const char* kGraphicsName = "Mirela Quast";

// A page line: where it goes and what it says.
struct PageLine {
    int x, y;
    const char* text;
};
using Page = std::span<const PageLine>;

// The four help pages and the five notice pages, footers included.
Page HelpPage(int page);     // 1-4
Page NoticePage(int page);   // 1-5

}  // namespace ropegame
