// tools/menu_content.h: the issue's menu content as a person writes it (content/menu), read into
// the records of the menu's data block and checked against every rule the menu relies on.
//
// content/menu/issue.menu names everything: the issue number, the panel and status line, the two
// pictures and the images (PNG), the items, the pages (one .page file each), the status messages,
// both submenus, the ads and the copy catalogue. See content/menu/README.md for the format.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/png_io.h"

namespace tools::menublock {

// A content error: names the file and line (or the item) and the rule broken.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Line {
    int16_t x = 0, y = 0, colour = 0;
    uint16_t font = 0;
    std::string text;
};

struct Picture {
    IndexedPicture ega, cga;
};

struct Image {
    std::string name;
    IndexedPicture ega, cga;
    uint16_t egaKind = 0, cgaKind = 0;   // 1 PackBits rows, 0 the rows as they are
};

struct Item {
    std::string name;
    std::array<int16_t, 4> rect{};
    uint16_t imageNumber = 0;
    uint16_t egaX = 0, egaY = 0, cgaX = 0, cgaY = 0;
    uint16_t labelX = 0, labelY = 0;
    std::string label;
    uint16_t page = 0;
    uint16_t kind = 0;
    std::string program, textFile;
    uint16_t spare = 0;
};

struct Page {
    std::string name;
    uint16_t imageNumber = 0;
    uint16_t egaX = 0, egaY = 0, cgaX = 0, cgaY = 0;
    uint16_t statusMessage = 0;
    std::vector<Line> lines;
};

struct SubmenuEntry {
    Line title;
    std::string program, parameter;
};

struct Ad {
    uint16_t page = 0;
    std::string program, parameter, title;
    uint16_t firstFormLine = 0, lastFormLine = 0;
};

struct CopyFile {
    std::string name;
    uint32_t size = 0;
};

struct CopyRow {
    std::string title;
    CopyFile main;
    uint8_t disk = 1, graphics = 0, io = 0;
    std::vector<CopyFile> files;
};

struct Content {
    std::filesystem::path dir;
    uint16_t issueNumber = 0;
    std::array<int16_t, 4> panel{};
    int16_t panelColourEga = 0, panelColourCga = 0, labelColour = 0, highlightColour = 0;
    std::array<int16_t, 4> statusArea{};
    std::array<Picture, 2> pictures;
    std::vector<Image> images;   // the four fixed images first
    std::vector<Item> items;
    std::vector<Page> pages;
    std::vector<Line> messages;
    std::vector<SubmenuEntry> departments, fun;
    std::vector<Ad> ads;
    std::vector<CopyRow> copy;
    std::vector<std::string> articles;   // every text file the browser may show, as named
};

// Reads content/menu (issue.menu and what it names). Throws ContentError.
Content ReadContent(const std::filesystem::path& dir);

// Checks every rule of the block and the menu against the content. Throws ContentError.
void CheckContent(const Content& c);

// Fills the copy catalogue's sizes from the issue folder. A row whose main file is not there yet is
// left out, and so is a further file that is not there; each is named in warnings. menuSize is
// LKSMENU.EXE's size, which only the block's writer knows.
void SizeCopyRows(Content& c, const std::filesystem::path& issueDir, uint32_t menuSize,
                  std::vector<std::string>& warnings);

// Checks a text file for the browser: CR LF line ends, at most 62 columns, under 32,000 bytes,
// at most 1,000 lines, no tabs. Throws ContentError naming the file, the line and the rule.
void CheckArticle(const std::string& name, const std::string& bytes);

// The lines of a text as the browser splits them (for the order-form line checks).
size_t ArticleLineCount(const std::string& bytes);

}  // namespace tools::menublock
