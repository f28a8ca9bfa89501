// menu/datablock.h: the menu's data block appended to LKSMENU.EXE: its layout, the tables the
// menu loads it into, and the four readers with the "Please Wait" box.
//
// The block holds everything that makes one issue's menu: two full-screen pictures, the image
// table, the menu catalogue and the copy catalogue. The build tool writes it; the menu only reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfxkit/font.h"
#include "gfxkit/gfx.h"
#include "gfxkit/picture.h"
#include "gfxkit/window.h"
#include "platform/machine/machine.h"

namespace menu {

constexpr std::string_view kMenuFile = "LKSMENU.EXE";
constexpr std::string_view kBrowserProgram = "BROWSER";

// ---- the block as stored ----

constexpr uint32_t kTrailerBytes = 4;
constexpr uint32_t kDirectoryBytes = 24;
constexpr uint32_t kPictureHeaderBytes = 16;
constexpr uint32_t kImageTableBytes = 642;
constexpr uint32_t kImageEntryBytes = 32;
constexpr uint16_t kLzwMaxBits = 13;
constexpr uint32_t kLzwWorkArea = 40974;   // rounded up to a paragraph inside
constexpr uint16_t kEgaScreenBytes = 64000, kCgaScreenBytes = 16000;

// Directory entries: 0-2 counted from the block's start, 4-5 from the start of the file.
enum DirectoryEntry { kDirMenuPicture = 0, kDirBrowserPicture = 1, kDirImageTable = 2, kDirReserved = 3,
                      kDirMenuCatalogue = 4, kDirCopyCatalogue = 5 };

struct PictureHeader {
    uint32_t egaPackedSize = 0, cgaPackedSize = 0, egaLzwSize = 0, cgaLzwSize = 0;
};

struct ImageTableEntry {
    uint32_t offset = 0;   // from the block's start
    uint16_t egaWidth = 0, egaHeight = 0, cgaWidth = 0, cgaHeight = 0;
    uint16_t egaKind = 0, cgaKind = 0;   // 1: a PackBits stream of rows; else the rows as they are
    uint32_t egaPackedSize = 0, cgaPackedSize = 0, egaLzwSize = 0, cgaLzwSize = 0;
};
constexpr uint16_t kKindPackedRows = 1;

// Item kinds.
constexpr uint16_t kItemButton = 1, kItemProgram = 2;
// The built-in items, by position.
constexpr uint16_t kItemDepartments = 1, kItemCopyInfo = 2, kItemHelp = 3, kItemJustForFun = 4;
constexpr uint16_t kFirstProgramItem = 5;

// Rooms of the tables.
constexpr uint16_t kItemRoom = 19, kPageRoom = 30, kMessageRoom = 5, kDepartmentRoom = 12, kAdRoom = 10,
                   kFunRoom = 10, kImageTableRoom = 20, kCopyRoom = 20, kFontCount = 4;
constexpr uint16_t kMinItems = 4, kMinImages = 4, kMinDepartments = 2, kMinFun = 2;
constexpr size_t kSubmenuTextRoom = 12, kCopyNameRoom = 12, kCopyTitleRoom = 30;

// Fixed entries 1-4 of the image table.
enum FixedImage { kArrow = 0, kArrowMask = 1, kBullet = 2, kBulletMask = 3 };

// The character that marks a page line with the bullet in front of it.
constexpr char kBulletMark = 0x02;

// The version box's hot area, record N + 1 of the item table.
constexpr int16_t kVersionX1 = 0, kVersionY1 = 0, kVersionX2 = 100, kVersionY2 = 20;

// Fonts of the catalogue's font indices.
enum MenuFontIndex { kFontTextBox = 0, kFontLabel = 1, kFont8x8 = 2, kFontHeadline = 3 };

// ---- the tables it is loaded into (records numbered from 1, as the catalogue numbers them) ----

struct MenuItem {
    gfxkit::Rect rect;
    uint16_t kind = 0;
    uint16_t page = 0;
    uint16_t imageNumber = 0;
    uint16_t imageX = 0, imageY = 0;   // the pair of the mode word's class
    gfxkit::LabelRecord label;
    std::string program;
    std::string textFile;
    uint16_t spare = 0;
};

struct MenuPage {
    uint16_t imageNumber = 0;
    uint16_t imageX = 0, imageY = 0;
    uint16_t statusMessage = 0;
    uint16_t lineCount = 0;
    std::vector<gfxkit::LabelRecord> lines;
};

struct SubmenuEntry {
    gfxkit::LabelRecord title;
    std::string program;     // at most 12 characters
    std::string parameter;   // at most 12 characters
};

struct AdRecord {
    uint16_t page = 0;
    std::string program, parameter, title;
    uint16_t firstFormLine = 0, lastFormLine = 0;
};

// The menu catalogue and the images, as loaded once per menu start.
struct MenuCatalogue {
    uint16_t issueNumber = 0;
    gfxkit::Area panel;
    int16_t panelColour = 0;
    int16_t labelColour = 0, highlightColour = 0;
    uint16_t itemCount = 0;
    std::array<MenuItem, kItemRoom + 2> items;   // 1..N, and N + 1 the version hot area
    uint16_t pageCount = 0;
    std::array<MenuPage, kPageRoom + 1> pages;
    gfxkit::Area statusArea;
    int16_t statusColour = 0;
    uint16_t messageCount = 0;
    std::array<gfxkit::LabelRecord, kMessageRoom + 1> messages;
    uint16_t departmentCount = 0;
    std::array<SubmenuEntry, kDepartmentRoom + 1> departments;
    uint16_t adCount = 0;
    std::array<AdRecord, kAdRoom + 1> ads;
    uint16_t funCount = 0;
    std::array<SubmenuEntry, kFunRoom + 1> fun;

    std::array<gfxkit::Font, kFontCount> fonts;
    std::array<gfxkit::BitmapRecord, 4> fixedImages;
    uint16_t imageCount = 0;   // n of the image table
    std::array<gfxkit::BitmapRecord, kImageTableRoom - 4 + 1> images;   // images 1 to n - 4
    uint16_t waitStep = 0;                                              // the progress bar's step width
    gfxkit::ImageRecord waitSaved;
};

struct CopyFile {
    std::string name;   // at most 12 characters
    uint32_t size = 0;
};

struct CopyProgram {
    std::string mainFile;   // at most 12 characters
    uint32_t mainSize = 0;
    uint8_t disk = 0, graphics = 0, io = 0;
    uint16_t fileCount = 0;
    std::vector<CopyFile> files;
};

// An entry of the copy screen's list, in the label layout (colour and font unused).
struct CopyListEntry {
    uint16_t x = 0, y = 0;
    std::string text;
};

// Graphics bits and io bits of a copy catalogue row.
constexpr uint8_t kGraphicsCga = 1, kGraphicsEga = 2, kGraphicsVga = 4, kGraphicsHercules = 8;
constexpr uint8_t kIoPrinter = 0x01, kIoMouse = 0x10;

struct CopyCatalogue {
    std::array<CopyProgram, kCopyRoom + 1> programs;
    std::array<std::string, kCopyRoom + 1> titles;
    uint32_t copyTotal = 0;
    uint16_t copyCount = 0;
    std::array<CopyListEntry, kCopyRoom + 1> copyList;
};

MenuCatalogue& Catalogue(machine::Machine& pc);
CopyCatalogue& CopyTables(machine::Machine& pc);

// The menu's two mode values: the mode word (1-4, from the command line or detection) and the
// video mode (the executive's display type). 1 and 2 are CGA-class, 3 and 4 EGA-class.
bool EgaClass(uint16_t mode);

// The values the readers take from the menu's start-up.
struct LoadModes {
    uint16_t modeWord = 0;
    uint16_t videoMode = 0;
    uint16_t cgaColour = 0;
};
LoadModes& Modes(machine::Machine& pc);

// The fonts built into the menu, for the catalogue's font indices 0-3.
void MenuInitFonts(machine::Machine& pc);

// ---- the readers ----

// Picture 0 to the screen, the wait box, the image table and every image. The executable must be
// open (MenuOpenBlockFile) and the graphics mode set.
void MenuLoadBlock(machine::Machine& pc, uint16_t videoMode);
// The menu catalogue into the tables, then closes the wait box. Right after MenuLoadBlock.
void MenuLoadCatalogue(machine::Machine& pc);
// Picture 0 (which 0, with every item redrawn) or picture 1; opens and closes the file itself.
void MenuShowBackground(machine::Machine& pc, uint16_t which, bool hideMouse);
// The copy catalogue and the copy list; opens and closes the file itself.
void CopyLoadCatalogue(machine::Machine& pc);

// Opens and closes LKSMENU.EXE in the current folder for MenuLoadBlock and MenuLoadCatalogue.
void MenuOpenBlockFile(machine::Machine& pc);
void MenuCloseBlockFile(machine::Machine& pc);

// The "Please Wait" box and its progress bar.
void MenuWaitBox(machine::Machine& pc);
void MenuWaitText(machine::Machine& pc, std::string_view text);
void MenuWaitProgress(machine::Machine& pc, uint16_t step);
void MenuWaitClose(machine::Machine& pc);

// Draws an item's image and label (the background redraw and the start-up do it for every item).
void MenuDrawItem(machine::Machine& pc, const MenuItem& item);
// Image k (1 to n - 4), or null when there is none.
gfxkit::BitmapRecord* MenuImage(machine::Machine& pc, uint16_t k);

}  // namespace menu
