// tools/menu_check.cpp: the probe that loads a built block with the menu's readers, and the
// comparison of what it loaded with the content.
#include "tools/menu_check.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "gfxkit/gfx.h"
#include "menu/datablock.h"
#include "platform/dos/exe_header.h"
#include "platform/pc.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "tools/image_layout.h"

namespace tools::menublock {

namespace fs = std::filesystem;
using machine::Machine;

namespace {

// Checks a built menu block by turning two sides into the same line-by-line text and comparing
// them. One side comes from CheckMain, which runs inside a virtual PC, loads the block with the
// menu's own loaders and dumps their tables through DescribeTables; the other is made from the
// Content by DescribeContent. Both writers must emit the same fields in the same order and
// spacing, because FirstDifference compares whole lines. RunProbe sets up the machine and brings
// back the text and the video memory, and VerifyBuilt drives it for both video classes and both
// pictures, holding the screen against ExpectedScreen.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Control bytes and bytes from 7Fh up are written as \xNN, so a record stays on one line
        // and code page 437 text stays readable: byte 02h becomes \x02. Without the cast a
        // negative char would be printed with its sign extended.
        if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", uint8_t(c));
            out += b;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Two digits a byte with no separator, so 0Fh A0h gives 0FA0 and a whole bitmap fits on one line
// of the description.
std::string Hex(std::span<const uint8_t> bytes) {
    std::string s;
    char b[4];
    for (const uint8_t v : bytes) std::snprintf(b, sizeof b, "%02X", v), s += b;
    return s;
}

// One line of text as the loaders keep it.
std::string LineText(int x, int y, int colour, int font, const std::string& text) {
    std::ostringstream o;
    o << x << " " << y << " colour " << colour << " font " << font << " " << Quoted(text);
    return o.str();
}

// The bitmap of an image as the loaders build it: rows of ceil(width / 8) + 1 bytes, the spare
// byte 0, planes of the video mode.
std::vector<uint8_t> BitmapBytes(const IndexedPicture& p, bool ega) {
    const std::vector<uint8_t> rows = ImageBytes(p, ega ? Layout::Planar : Layout::Mode6, false);
    // A width of 17 gives used 3 and stride 4. In EGA each picture row is four plane rows one
    // after another, so there are height * 4 rows to copy.
    const size_t used = size_t(p.width + 7) / 8, stride = used + 1, count = size_t(p.height) * (ega ? 4 : 1);
    std::vector<uint8_t> out(stride * count, 0);
    // The copy leaves the last byte of each stride at the 0 that the vector was filled with, which
    // is the spare byte.
    for (size_t r = 0; r < count; ++r) std::copy_n(rows.begin() + long(r * used), used, out.begin() + long(r * stride));
    return out;
}

// Finds the font by address, not by its contents, so the pointer must lead into the catalogue's
// own font list. Any other pointer gives -1, which then shows up as a difference, since the
// content reader accepts only fonts 0 to 3.
int FontIndex(Machine& pc, const gfxkit::Font* f) {
    const auto& fonts = menu::Catalogue(pc).fonts;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (&fonts[i] == f) return int(i);
    return -1;
}

// Gives a loaded label the form that ContentLine gives a content line, with the font pointer
// turned back into its number.
std::string Label(Machine& pc, const gfxkit::LabelRecord& l) {
    return LineText(l.x, l.y, l.colour, FontIndex(pc, l.font), l.text);
}

void DescribeCopy(std::ostringstream& o, Machine& pc) {
    const menu::CopyCatalogue& t = menu::CopyTables(pc);
    o << "copy count " << t.copyCount << " total " << t.copyTotal << "\n";
    // The loaded tables count from 1, and titles, programs and copyList share the index k.
    // DescribeContent prints the same numbers from its zero-based rows as k + 1.
    for (uint16_t k = 1; k <= t.copyCount; ++k) {
        const menu::CopyProgram& p = t.programs[k];
        o << " row " << k << " " << Quoted(t.titles[k]) << " main " << p.mainFile << " " << p.mainSize << " disk "
          << int(p.disk) << " graphics " << int(p.graphics) << " io " << int(p.io) << " files " << p.fileCount << "\n";
        for (const menu::CopyFile& f : p.files) o << "  file " << f.name << " " << f.size << "\n";
        o << " list " << t.copyList[k].x << " " << t.copyList[k].y << " " << Quoted(t.copyList[k].text) << "\n";
    }
}

void DescribeImages(std::ostringstream& o, Machine& pc) {
    menu::MenuCatalogue& cat = menu::Catalogue(pc);
    o << "images " << cat.imageCount << "\n";
    // The bits lie in the emulated heap, so they are reached through a view on b.data whose length
    // comes from the bitmap record itself.
    auto one = [&](const char* what, int k, gfxkit::BitmapRecord& b) {
        o << " " << what << " " << k << " width " << b.width << " rows " << b.rows << " "
          << Hex(rt::HeapView(pc, b.data, gfxkit::GfxBitmapBytes(pc, b))) << "\n";
    };
    // The first four images are kept apart from the others and each group is numbered from 1. With
    // an imageCount of 6 this prints fixed 1 to 4, then image 1 and image 2.
    for (int k = 0; k < 4; ++k) one("fixed", k + 1, cat.fixedImages[size_t(k)]);
    for (uint16_t k = 1; k + 4 <= cat.imageCount; ++k) one("image", k, cat.images[k]);
}

int CheckMain(Machine& pc) {
    const std::vector<std::string> args = rt::Params(pc);
    // Exit code 2 reports a wrong number of parameters. The three are the mode word, the video
    // mode and the picture number, as RunProbe puts them in the command tail.
    if (args.size() != 3) return 2;
    menu::LoadModes& modes = menu::Modes(pc);
    modes.modeWord = uint16_t(std::stoi(args[0]));
    modes.videoMode = uint16_t(std::stoi(args[1]));
    modes.cgaColour = 10;
    // Both BIOS modes are 640 by 200 pixels, which gives the 80 bytes a row and 200 rows that
    // ExpectedScreen works with.
    gfxkit::GfxInit(pc, menu::EgaClass(modes.videoMode) ? 0x0E : 6);
    gfxkit::FontInit(pc);
    menu::MenuInitFonts(pc);
    // The block and the menu catalogue are read while the block file is open, the copy catalogue
    // after it is closed. Keep this in step with the menu's start-up, or the probe tests a
    // sequence the menu does not use.
    menu::MenuOpenBlockFile(pc);
    menu::MenuLoadBlock(pc, modes.videoMode);
    menu::MenuLoadCatalogue(pc);
    menu::MenuCloseBlockFile(pc);
    menu::CopyLoadCatalogue(pc);
    // With 0 nothing is drawn here: the screen then holds what the loading left there, and
    // VerifyBuilt compares that with the first picture.
    if (args[2] == "1") menu::MenuShowBackground(pc, 1, false);
    // Into a file: text on standard output would be drawn over the picture.
    rt::TextFile out;
    // D: is the host folder made by RunProbe, which reads this file back after the program has
    // ended.
    rt::Assign(out, "D:\\TABLES.TXT");
    rt::Rewrite(pc, out);
    rt::Write(pc, out, DescribeTables(pc));
    rt::Close(pc, out);
    return 0;
}

// Under a mode word outside the EGA class a line is expected with colour 0, whatever colour the
// content gives it.
std::string ContentLine(const Line& l, bool egaWord) { return LineText(l.x, l.y, egaWord ? l.colour : 0, l.font, l.text); }

// The counterpart of the first part of DescribeTables: a field added, dropped or moved in one must
// change in the other too. w tells whether the mode word is of the EGA class and picks between the
// EGA and CGA positions and colours.
void DescribeContentMenu(std::ostringstream& o, const Content& c, bool w) {
    o << "issue " << c.issueNumber << " panel " << c.panel[0] << " " << c.panel[1] << " " << c.panel[2] << " "
      << c.panel[3] << " colour " << (w ? c.panelColourEga : c.panelColourCga) << " labels "
      << (w ? c.labelColour : 0) << " highlight " << c.highlightColour << "\n";
    o << "items " << c.items.size() << "\n";
    for (size_t i = 0; i < c.items.size(); ++i) {
        const Item& it = c.items[i];
        // An item's label has no font or colour of its own in the content. It is expected in font
        // 1 and in the label colour shared by all items.
        o << " item " << i + 1 << " rect " << it.rect[0] << " " << it.rect[1] << " " << it.rect[2] << " " << it.rect[3]
          << " kind " << it.kind << " page " << it.page << " image " << it.imageNumber << " at " << (w ? it.egaX : it.cgaX)
          << " " << (w ? it.egaY : it.cgaY) << " label " << LineText(it.labelX, it.labelY, w ? c.labelColour : 0, 1, it.label)
          << " program " << Quoted(it.program) << " text " << Quoted(it.textFile) << " spare " << it.spare << "\n";
    }
    // The loaded item table has one more rectangle behind the last item, which DescribeTables
    // reads at itemCount + 1. Its expected corners are fixed here and come from no field of the
    // content.
    o << " version " << 0 << " " << 0 << " " << 100 << " " << 20 << "\n";
    o << "pages " << c.pages.size() << "\n";
    for (size_t p = 0; p < c.pages.size(); ++p) {
        const Page& page = c.pages[p];
        o << " page " << p + 1 << " image " << page.imageNumber << " at " << (w ? page.egaX : page.cgaX) << " "
          << (w ? page.egaY : page.cgaY) << " status " << page.statusMessage << " lines " << page.lines.size() << "\n";
        for (const Line& l : page.lines) o << "  line " << ContentLine(l, w) << "\n";
    }
    // The status area has no colours of its own in the content, so the panel's are expected for
    // it.
    o << "status " << c.statusArea[0] << " " << c.statusArea[1] << " " << c.statusArea[2] << " " << c.statusArea[3]
      << " colour " << (w ? c.panelColourEga : c.panelColourCga) << " messages " << c.messages.size() << "\n";
    for (const Line& m : c.messages) o << " message " << ContentLine(m, w) << "\n";
    auto submenu = [&](const char* name, const std::vector<SubmenuEntry>& list) {
        o << name << " " << list.size() << "\n";
        for (const SubmenuEntry& e : list)
            o << " entry " << ContentLine(e.title, w) << " " << Quoted(e.program) << " " << Quoted(e.parameter) << "\n";
    };
    submenu("departments", c.departments);
    o << "ads " << c.ads.size() << "\n";
    for (const Ad& ad : c.ads)
        o << " ad page " << ad.page << " " << Quoted(ad.program) << " " << Quoted(ad.parameter) << " " << Quoted(ad.title)
          << " form " << ad.firstFormLine << " " << ad.lastFormLine << "\n";
    submenu("fun", c.fun);
}

std::string FreshFolder() {
    std::random_device rd;
    // Two random numbers in the name keep probes that run at the same time from sharing a folder.
    // RunProbe removes it when it is done.
    const fs::path p = fs::temp_directory_path() / ("lks-menucheck-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(p);
    return p.string();
}

}  // namespace

// RunProbe builds its EXE header with this same name, so the two must stay equal.
machine::ProgramInfo MenuCheckProgram() { return rt::Program("MENUCHK", CheckMain, 0x1000); }

std::string DescribeTables(Machine& pc) {
    menu::MenuCatalogue& cat = menu::Catalogue(pc);
    std::ostringstream o;
    o << "issue " << cat.issueNumber << " panel " << cat.panel.x1 << " " << cat.panel.y1 << " " << cat.panel.x2 << " "
      << cat.panel.y2 << " colour " << cat.panelColour << " labels " << cat.labelColour << " highlight "
      << cat.highlightColour << "\n";
    o << "items " << cat.itemCount << "\n";
    for (uint16_t i = 1; i <= cat.itemCount; ++i) {
        const menu::MenuItem& it = cat.items[i];
        o << " item " << i << " rect " << it.rect.x1 << " " << it.rect.y1 << " " << it.rect.x2 << " " << it.rect.y2
          << " kind " << it.kind << " page " << it.page << " image " << it.imageNumber << " at " << it.imageX << " "
          << it.imageY << " label " << Label(pc, it.label) << " program " << Quoted(it.program) << " text "
          << Quoted(it.textFile) << " spare " << it.spare << "\n";
    }
    const gfxkit::Rect& v = cat.items[cat.itemCount + 1].rect;
    o << " version " << v.x1 << " " << v.y1 << " " << v.x2 << " " << v.y2 << "\n";
    o << "pages " << cat.pageCount << "\n";
    for (uint16_t p = 1; p <= cat.pageCount; ++p) {
        const menu::MenuPage& page = cat.pages[p];
        o << " page " << p << " image " << page.imageNumber << " at " << page.imageX << " " << page.imageY << " status "
          << page.statusMessage << " lines " << page.lineCount << "\n";
        // The lines are walked by the container and not by lineCount, so a count that disagrees
        // with the lines kept shows up as a difference.
        for (const auto& l : page.lines) o << "  line " << Label(pc, l) << "\n";
    }
    o << "status " << cat.statusArea.x1 << " " << cat.statusArea.y1 << " " << cat.statusArea.x2 << " "
      << cat.statusArea.y2 << " colour " << cat.statusColour << " messages " << cat.messageCount << "\n";
    for (uint16_t m = 1; m <= cat.messageCount; ++m) o << " message " << Label(pc, cat.messages[m]) << "\n";
    // Entry 0 of the list is passed over: a count of 3 prints list[1] to list[3].
    auto submenu = [&](const char* name, uint16_t count, std::span<const menu::SubmenuEntry> list) {
        o << name << " " << count << "\n";
        for (uint16_t e = 1; e <= count; ++e)
            o << " entry " << Label(pc, list[e].title) << " " << Quoted(list[e].program) << " " << Quoted(list[e].parameter)
              << "\n";
    };
    submenu("departments", cat.departmentCount, cat.departments);
    o << "ads " << cat.adCount << "\n";
    for (uint16_t a = 1; a <= cat.adCount; ++a) {
        const menu::AdRecord& ad = cat.ads[a];
        o << " ad page " << ad.page << " " << Quoted(ad.program) << " " << Quoted(ad.parameter) << " " << Quoted(ad.title)
          << " form " << ad.firstFormLine << " " << ad.lastFormLine << "\n";
    }
    submenu("fun", cat.funCount, cat.fun);
    DescribeImages(o, pc);
    DescribeCopy(o, pc);
    return o.str();
}

// The two modes act separately: the mode word decides positions and colours in the menu part,
// while the video mode decides which variant of each image is expected.
std::string DescribeContent(const Content& c, uint16_t modeWord, uint16_t videoMode) {
    const bool ega = menu::EgaClass(videoMode);
    std::ostringstream o;
    DescribeContentMenu(o, c, menu::EgaClass(modeWord));
    o << "images " << c.images.size() << "\n";
    for (size_t k = 0; k < c.images.size(); ++k) {
        const IndexedPicture& p = ega ? c.images[k].ega : c.images[k].cga;
        // Matches the numbering in DescribeImages: k = 3 is "fixed 4" and k = 4 is "image 1".
        o << " " << (k < 4 ? "fixed " : "image ") << (k < 4 ? k + 1 : k - 3) << " width " << p.width << " rows "
          << p.height << " " << Hex(BitmapBytes(p, ega)) << "\n";
    }
    // Sums the main file and the further files of every row, so a file named in two rows counts
    // twice. The sizes must already have been filled in by SizeCopyRows, as Copy sets those of the
    // further files to 0.
    uint32_t total = 0;
    for (const CopyRow& row : c.copy) {
        total += row.main.size;
        for (const CopyFile& f : row.files) total += f.size;
    }
    o << "copy count " << c.copy.size() << " total " << total << "\n";
    for (size_t k = 0; k < c.copy.size(); ++k) {
        const CopyRow& row = c.copy[k];
        o << " row " << k + 1 << " " << Quoted(row.title) << " main " << row.main.name << " " << row.main.size << " disk "
          << int(row.disk) << " graphics " << int(row.graphics) << " io " << int(row.io) << " files " << row.files.size()
          << "\n";
        for (const CopyFile& f : row.files) o << "  file " << f.name << " " << f.size << "\n";
        // List lines stand eight pixels apart: k = 0 gives y 1 and k = 3 gives y 25. The first row
        // appears in the list under a fixed text instead of its title.
        o << " list 2 " << 8 * k + 1 << " " << Quoted(k == 0 ? "ENTIRE ISSUE" : row.title) << "\n";
    }
    return o.str();
}

ProbeRun RunProbe(const fs::path& issueDir, uint16_t modeWord, uint16_t videoMode, int which) {
    const std::string probeDir = FreshFolder();
    // The file on D: consists of nothing but this header. What runs is CheckMain, which the
    // virtual PC gets through the program table.
    const auto header = dos::MakeExeHeader("MENUCHK");
    {
        std::FILE* f = std::fopen((fs::path(probeDir) / "MENUCHK.EXE").string().c_str(), "wb");
        std::fwrite(header.data(), 1, header.size(), f);
        std::fclose(f);
    }
    machine::ProgramTable programs;
    programs.Add(MenuCheckProgram());
    platform::PcConfig config;
    config.issueDir = issueDir.string();
    config.drives = {{'D', probeDir}};
    config.mouse = false;
    ProbeRun run;
    {
        // The inner scope closes the table stream and ends the virtual PC before the folder is
        // removed; on Windows an open file could keep it from being deleted.
        platform::VirtualPc vpc(config, programs);
        std::string said;
        vpc.dos.console.onOut = [&said](uint8_t c) { said.push_back(char(c)); };
        const std::string tail = " " + std::to_string(modeWord) + " " + std::to_string(videoMode) + " " + std::to_string(which);
        run.exitCode = vpc.dos.Exec("D:\\MENUCHK.EXE", tail).exitCode;
        run.output = said;
        std::ifstream tables(fs::path(probeDir) / "TABLES.TXT", std::ios::binary);
        // Console output stands as the result only when there is no table file, so a probe that
        // stopped early still returns its message.
        if (tables) run.output = std::string(std::istreambuf_iterator<char>(tables), {});
        if (menu::EgaClass(videoMode)) {
            // 16,000 bytes are 200 rows of 80, and the planes follow one another, giving the
            // 64,000 bytes that ExpectedScreen builds.
            for (int p = 0; p < 4; ++p) run.screen.insert(run.screen.end(), vpc.video.ega.Plane(p), vpc.video.ega.Plane(p) + 16000);
        } else {
            for (uint32_t a = 0; a < 0x4000; ++a) run.screen.push_back(vpc.pc.mem.Byte(0xB800, uint16_t(a)));
        }
    }
    std::error_code ec;
    // With the error code a failed removal does not throw, so the result of the run is not lost
    // over a leftover folder.
    fs::remove_all(probeDir, ec);
    return run;
}

std::vector<uint8_t> ExpectedScreen(const Picture& p, bool ega) {
    if (ega) {
        const std::vector<uint8_t> rows = ImageBytes(p.ega, Layout::Planar, false);
        std::vector<uint8_t> planes(64000);
        // ImageBytes gives the four planes of a row together, the screen dump one whole plane
        // after another. Row 2 of plane 1 moves from (2 * 4 + 1) * 80 = 720 to 16000 + 160 =
        // 16160.
        for (size_t y = 0; y < 200; ++y)
            for (size_t plane = 0; plane < 4; ++plane)
                std::copy_n(rows.begin() + long((y * 4 + plane) * 80), 80, planes.begin() + long(plane * 16000 + y * 80));
        return planes;
    }
    const std::vector<uint8_t> rows = ImageBytes(p.cga, Layout::Mode6, false);
    // The 200 rows fill 16,000 of the 16,384 bytes. The rest is expected to be 0, so stray writes
    // between or behind the rows count as a mismatch too.
    std::vector<uint8_t> screen(0x4000, 0);
    for (size_t y = 0; y < 200; ++y) std::copy_n(rows.begin() + long(y * 80), 80, screen.begin() + long(gfxkit::GfxCgaRowOffset(uint16_t(y))));
    return screen;
}

std::string FirstDifference(const std::string& expected, const std::string& loaded) {
    std::istringstream e(expected), l(loaded);
    std::string a, b;
    for (int line = 1;; ++line) {
        // Both sides are read in each round, before any test, so they stay in step. If one text is
        // shorter, its side is reported as "(end)".
        const bool moreA = bool(std::getline(e, a)), moreB = bool(std::getline(l, b));
        if (!moreA && !moreB) return "";
        if (!moreA || !moreB || a != b) {
            // An image line carries all its bits in hex, so both sides are cut to 160 characters;
            // a difference further along is reported but cannot be seen in the message.
            auto cut = [](const std::string& s) { return s.size() > 160 ? s.substr(0, 160) + "..." : s; };
            return "line " + std::to_string(line) + ": expected " + (moreA ? cut(a) : "(end)") + " / loaded " +
                   (moreB ? cut(b) : "(end)");
        }
    }
}

std::vector<std::string> VerifyBuilt(const Content& c, const fs::path& issueDir) {
    std::vector<std::string> problems;
    // The same value serves as mode word and as video mode: 3 for the EGA pass, 2 for the CGA
    // pass.
    for (const uint16_t mode : {uint16_t(3), uint16_t(2)}) {
        const char* name = mode == 3 ? "EGA" : "CGA";
        for (int which = 0; which < 2; ++which) {
            const ProbeRun run = RunProbe(issueDir, mode, mode, which);
            if (run.exitCode != 0) {
                problems.push_back(std::string(name) + ": the loaders stopped with exit code " +
                                   std::to_string(run.exitCode) + ": " + run.output);
                // After a stop the output is no table text and the screen is unfinished, so
                // further comparisons would only add misleading messages.
                return problems;
            }
            if (which == 0) {
                // The tables do not depend on the picture shown, so they are compared in the first
                // of the two runs only.
                const std::string diff = FirstDifference(DescribeContent(c, mode, mode), run.output);
                if (!diff.empty()) problems.push_back(std::string(name) + " tables, " + diff);
            }
            if (run.screen != ExpectedScreen(c.pictures[size_t(which)], mode == 3))
                problems.push_back(std::string(name) + ": picture " + std::to_string(which) + " on the screen differs from its PNG");
        }
    }
    return problems;
}

}  // namespace tools::menublock
