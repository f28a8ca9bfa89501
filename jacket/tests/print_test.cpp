// SLEEVIX2's jackets on the printer: a disk read with ReadDir and printed from Print Options, each
// page compared byte for byte with one laid out here from the jacket's drawing rules; the printer
// status that lets a print start; Esc during printing; a printer that fails in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jacket/tests/bench.h"
#include "jacket/tests/layout.h"

namespace {

using jackettest::Bench;
using jackettest::SnapAt;
using namespace jackettest::layout;

// A name as the list shows it: the dot in the ninth column, directories in lower case.
std::string ListName(const std::string& dosName, bool directory) {
    std::string n = dosName;
    const size_t dot = n.find('.');
    if (dot != std::string::npos && dot < 8) n.insert(dot, 8 - dot, ' ');
    if (directory) std::transform(n.begin(), n.end(), n.begin(), [](char c) { return char(std::tolower(c)); });
    return n;
}

// A disk of 80 files and 5 subdirectories, in the order the disk lists them (by name).
struct Fixture {
    e2e::TempDir disk;
    std::vector<std::string> names;   // as the list shows them, in list order
    platform::PcConfig config;
    Fixture() {
        std::vector<std::pair<std::string, bool>> entries;
        for (int i = 1; i <= 80; ++i) {
            const std::string n = std::to_string(i);
            const std::string name = i % 4 == 0 ? "NOTE" + Pad(n, 4).substr(0, 4) + ".DOC"
                                     : i % 4 == 1 ? "A" + n + ".C"
                                     : i % 4 == 2 ? "README" + n
                                                  : "X" + n + ".EXE";
            std::string host = name;
            host.erase(std::remove(host.begin(), host.end(), ' '), host.end());
            disk.Write(host, "data " + n);
            entries.push_back({host, false});
        }
        for (const char* d : {"GAMES", "OLD.DIR", "LETTERS", "TOOLS", "ZIP"}) {
            std::filesystem::create_directory(disk.Path() / d);
            entries.push_back({d, true});
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& [n, dir] : entries) names.push_back(ListName(n, dir));
        config.storage.floppies = {{'A', disk.Path().string(), "LARKSPIRE19", devices::MediaType::Floppy144M, true, false}};
    }
};

// Past the credits, ReadDir of A:\ (PATH cleared and typed, then F10).
const std::string kReadA = "key space\nkey enter\nkey up\nkey ctrl+end\ntype a:\\n\nkey f10\n";
// From the menu bar with Select highlighted after the read: Print Options.
const std::string kOpenPrint = "key right\nkey enter\n";
const std::string kQuit = "key esc\nkey esc\nkey y\n";

int64_t FreeOnA(Bench& b) { return int64_t(b.Pc().dos.fs.GetDrive(0)->Space().FreeBytes()); }

TEST(JacketPrint, ThreeAndAHalfInchJacketOf85SelectedNamesPrintsTheFirst80) {
    Fixture f;
    Bench b(f.config);
    ASSERT_EQ(f.names.size(), 85u);
    const std::string script = kReadA + SnapAt("read") + kOpenPrint + "key f5\n" + SnapAt("question") +
                               "key y\nwait 30s\n" + SnapAt("printed") + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    EXPECT_EQ(b.Snap("read").Row(3),
              "  ENTRIES:   85 SELECTED:   85 DISK LABEL: LARKSPIRE19 BYTES FREE: " + RightAligned(FreeOnA(b), 11) + "  ");
    // Three lines (the middle one empty): the box from row 9, the lines on rows 11 to 13.
    EXPECT_EQ(b.Snap("question").Text(11, 11, 58), " You have selected more files than will fit on the jacket.");
    EXPECT_EQ(b.Snap("question").Text(13, 20, 40), "Do you want to print the first 80 files?");
    EXPECT_EQ(b.Snap("question").Text(15, 32, 13), "Press Y or N:");
    const std::string t1 = Centred("VOL LABEL : LARKSPIRE19", 36);
    const std::string t2 = Centred("BYTES FREE : " + RightAligned(FreeOnA(b), 11), 36);
    EXPECT_EQ(b.Printed(), Golden35(t1, t2, f.names));
    // The dialog is back as it was once the page is out.
    EXPECT_EQ(b.Snap("printed").Text(22, 16, 51), " Make sure your printer is ready before printing.  ");
}

TEST(JacketPrint, FiveAndAQuarterInchJacketWithBlankLinesAndTypedHeadings) {
    Fixture f;
    Bench b(f.config);
    // Field 1: User Label, typed; field 2: Current Date; size 5.25"; style With Blank Lines.
    const std::string pick = "key enter\nkey down\nkey down\nkey down\nkey enter\ntype games disk one\\n\n"
                             "key tab\nkey enter\nkey down\nkey enter\n"
                             "key tab\nkey enter\nkey down\nkey enter\n"
                             "key tab\nkey enter\nkey up\nkey enter\n";
    EXPECT_EQ(b.Run(kReadA + kOpenPrint + pick + SnapAt("options") + "key f5\nwait 30s\n" + kQuit), 0) << b.Message();
    const jackettest::Screen& s = b.Snap("options");
    EXPECT_EQ(s.Text(10, 15, 16), "   User Label   ");
    EXPECT_EQ(s.Text(13, 15, 16), "  Current Date  ");
    EXPECT_EQ(s.Text(17, 19, 12), " 5.25\" Disk ");
    EXPECT_EQ(s.Text(17, 56, 20), "  With Blank Lines  ");
    const std::string t1 = Pad("GAMES DISK ONE", 27);
    const std::string t2 = Centred("DATE :  5/ 7/1993", 27);
    EXPECT_EQ(s.Text(10, 41, 27), t1);
    EXPECT_EQ(s.Text(13, 41, 27), t2);
    EXPECT_EQ(b.Printed(), Golden525Blank(t1, t2));
}

// Only the time-out, I/O error, paper-out and acknowledge bits of the status keep a print from
// starting; busy and selected do not.
TEST(JacketPrint, PrinterStatusDecidesWhetherThePrintStarts) {
    struct Case {
        uint8_t status;
        bool prints;
    };
    for (const Case c : {Case{0x90, true}, {0x00, true}, {0x01, false}, {0x08, false}, {0x20, false}, {0xD0, false}}) {
        SCOPED_TRACE(testing::Message() << "status " << std::hex << int(c.status));
        Fixture f;
        Bench b(f.config);
        b.SetPrinterStatus(c.status);
        const std::string after = c.prints ? "key y\nwait 30s\n" : "key y\n" + SnapAt("refused") + "key space\n";
        EXPECT_EQ(b.Run(kReadA + kOpenPrint + "key f5\n" + after + kQuit), 0) << b.Message();
        if (c.prints) {
            EXPECT_EQ(b.Printed().size(), Golden35(Repeat(' ', 36), Repeat(' ', 36), {}).size());
            continue;
        }
        EXPECT_EQ(b.Printed(), "");
        const jackettest::Screen& s = b.Snap("refused");
        EXPECT_EQ(s.Text(11, 28, 25), "  PRINTER NOT DETECTED!  ");
        EXPECT_EQ(s.Text(12, 22, 36), " Please check cables and try again. ");
        EXPECT_EQ(s.Text(14, 26, 30), "Press any key to continue. . .");
    }
}

TEST(JacketPrint, EscAfterTheFirstLineStopsThePageWithoutAFormFeed) {
    Fixture f;
    Bench b(f.config);
    EXPECT_EQ(b.Run(kReadA + kOpenPrint + "key f5\nkey y\nidle\nkey esc\n" + SnapAt("stopped") + kQuit), 0) << b.Message();
    EXPECT_EQ(b.Printed(), Repeat('-', 39) + "|" + Repeat('-', 36) + "|CUT\r\n");
    // The counter's row is the dialog's again.
    EXPECT_EQ(b.Snap("stopped").Text(22, 16, 51), " Make sure your printer is ready before printing.  ");
}

TEST(JacketPrint, APrinterThatFailsInThePageEndsTheRunWithAnErrorReport) {
    Fixture f;
    Bench b(f.config);
    const int status = b.Run(kReadA + kOpenPrint + "key f5\nkey y\nidle\nfault LPT1 paperout\n");
    EXPECT_EQ(status, 159) << b.Message();
    EXPECT_EQ(b.Machine().Output(), "Runtime error 159 (printer out of paper).\r\n");
    // The report stands on a cleared screen.
    EXPECT_EQ(b.Snap("end").Row(1).substr(0, 41), "Runtime error 159 (printer out of paper).");
    EXPECT_EQ(b.Snap("end").Row(5), Repeat(' ', 80));
}

}  // namespace
