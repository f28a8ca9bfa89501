// The typical road with faults on the way: the floppy write-protected, then not ready, then full
// while the memo is saved to it and while the issue is copied to it; the printer off line and out
// of paper before and in the middle of each print. Each program says so in its own words, nothing
// on a disk is lost, and once the fault is cleared the road goes on.
#include <gtest/gtest.h>

#include <functional>

#include "e2e/road.h"
#include "menu/tests/menu_support.h"

namespace {

namespace fs = std::filesystem;
using gfxkit::BuiltinFont;
using road::Item;
using road::RoadScript;

bool Says(const road::Screen& s, BuiltinFont font, uint32_t ink, const std::string& text) {
    return menutest::FindText(menutest::ShotOf(s.picture), font, ink, text).first != -1;
}

constexpr const char* kFloppyMemo = "A:\\ORDER.MMO";

// Off line, out of paper, then out of paper after 300 bytes: each time the print, what the
// screen says, and the reader's answer with the fault cleared before or after it.
void PrintThroughFaults(RoadScript& r, const std::string& name, const std::function<void()>& print,
                        const std::function<void()>& answer, bool clearFirst) {
    for (const auto& [fault, snap] : {std::pair{"offline", "offline"}, {"paperout", "paperout"}, {"paperout 300", "midway"}}) {
        r.Add(std::string("fault LPT1 ") + fault);
        print();
        r.Snap(name + "-" + snap);
        if (clearFirst) r.Add("fault LPT1 clear");
        answer();
        if (!clearFirst) r.Add("fault LPT1 clear");
    }
}

void ReadAndPrintTheArticle(RoadScript& r) {
    r.Choose(Item::Contents).Key("enter");
    const auto print = [&] { r.Key("f5", "2s"); };
    PrintThroughFaults(r, "article", print, [&] { r.Key("space"); }, false);
    print();
    r.Key("esc").Snap("article-closed");
}

// Saved to the floppy: write-protected with no memo on it yet, then not ready and then full with
// the memo there, the last answered with Cancel; the memo on the disk is kept at every step.
void WriteSaveAndPrintTheMemo(RoadScript& r, const road::RoadMachine& m) {
    const std::string onDisk = (m.GamesDisk() / "ORDER.MMO").string();
    r.Start(Item::NoteWell).Key("g", "500ms").Key("down", "300ms").Key("down", "300ms").Key("enter", "500ms");
    r.Add(std::string("type ") + road::kMemoTo).Key("tab", "300ms").Key("f3", "500ms").Key("shift+tab", "300ms");
    for (int i = 0; i < 3; ++i) r.Add("key backspace");
    r.Add("type A:\\\\\\n\nwait 500ms\nidle").Key("tab", "300ms").Add(std::string("type ") + road::kMemoFile);
    r.Add("fault A: writeprotect").Key("enter", "500ms").Snap("memo-writeprotect").Add("keep memo-writeprotect " + onDisk);
    r.Add("fault A: clear").Key("o", "1s").Add("keep memo-saved-1 " + onDisk);
    r.Add("type \" and all\"").Key("f3", "500ms").Add("fault A: notready").Key("enter", "500ms").Key("y", "500ms");
    r.Snap("memo-notready").Add("keep memo-notready " + onDisk).Add("fault A: clear").Key("o", "1s").Add("keep memo-saved-2 " + onDisk);
    r.Add("type \" of them\"").Key("f3", "500ms").Add("fault A: full").Key("enter", "500ms").Key("y", "500ms");
    r.Snap("memo-full").Key("c", "1s").Add("keep memo-cancelled " + onDisk).Add("fault A: clear");
    r.Key("f3", "500ms").Key("enter", "500ms").Key("y", "1s").Snap("memo-saved-3").Add("keep memo-saved-3 " + onDisk);
    // The memo editor's printer box offers to go on: the fault is cleared, then Continue.
    const auto print = [&] { r.Key("f5", "500ms").Key("enter", "500ms").Key("enter", "2s"); };
    PrintThroughFaults(r, "memo", print, [&] { r.Key("o", "2s"); }, true);
    r.Key("esc", "500ms").Key("y", "2s").Add("wait 2s\nidle");
}

// The ad's order form through the browser's printer box, then printed.
void PrintTheOrderForm(RoadScript& r) {
    r.Snap("ad-1").Key("enter").Snap("order-form");
    const auto print = [&] { r.Key("f5").Key("down").Key("enter", "2s"); };
    PrintThroughFaults(r, "form", print, [&] { r.Key("space"); }, false);
    print();
    r.Key("esc").Snap("back-memo");
}

// The jacket printer says when the printer is not ready; a failure in the middle of the print
// ends it with its error report, and the menu is back.
void PrintTheJacket(RoadScript& r) {
    const auto readDir = [&] {
        r.Start(Item::Sleevix).Key("space").Key("enter").Key("up", "500ms").Key("ctrl+end", "100ms");
        r.Add("type A:\\\\").Key("f10", "2s").Key("right").Key("enter");
    };
    readDir();
    for (const char* fault : {"offline", "paperout"}) {
        r.Add(std::string("fault LPT1 ") + fault).Key("f5", "2s").Snap(std::string("jacket-") + fault).Key("space").Add("fault LPT1 clear");
    }
    r.Add("fault LPT1 paperout 300").Key("f5", "3s").Add("wait 2s\nidle").Snap("ad-2").Key("esc").Snap("jacket-midway");
    r.Add("fault LPT1 clear");
    readDir();
    r.Key("f5", "2s").Key("esc").Key("esc").Key("y").Add("wait 2s\nidle").Snap("back-jacket");
}

// Write-protected, not ready, full, and full part of the way: each time the copy says so and
// stops; then the whole issue.
void CopyThroughFaults(RoadScript& r, const road::RoadMachine& m) {
    r.Add("media A: " + m.BlankDisk().string() + " label=ISSUE7");
    r.Choose(Item::CopyInfo).Key("enter").Key("shift+tab").Key("shift+tab").Key("left").Key("left").Key("tab");
    for (int i = 0; i < 5; ++i) r.Add("key backspace");
    r.Key("enter");
    // A copy that stops says why until a key is pressed; the refusal of a full disk stays a second.
    for (const auto& [fault, snap] : {std::pair{"writeprotect", "writeprotect"}, {"notready", "notready"}, {"full", "full"},
                                      {"writefault 6000", "midway"}}) {
        const bool refused = std::string(fault) == "full" || std::string(fault) == "notready";
        r.Add(std::string("fault A: ") + fault).Add(refused ? "key enter\nwait 300ms" : "key enter\nwait 3s\nidle");
        r.Snap("copy-" + std::string(snap)).Add("keep copy-" + std::string(snap) + " " + (m.BlankDisk() / "LKSMENU.EXE").string());
        r.Add("fault A: clear").Add(refused ? "idle" : "key space\nwait 500ms\nidle");
    }
    r.Add("key enter\nwait 10s\nidle").Snap("copied").Key("space").Key("esc").Snap("copy-left");
}

std::string FaultsRoad(const road::RoadMachine& m) {
    RoadScript r(m.Of(), m);
    road::OpenTheIssue(r);
    ReadAndPrintTheArticle(r);
    WriteSaveAndPrintTheMemo(r, m);
    PrintTheOrderForm(r);
    PrintTheJacket(r);
    CopyThroughFaults(r, m);
    road::Quit(r);
    return r.Text();
}

TEST(RoadWithFaults, EachProgramSaysSoLosesNothingAndTheRoadGoesOn) {
    road::RoadMachine m(road::VariantNamed("vga"));
    const int status = m.RunIssue(FaultsRoad(m));
    m.KeepSnaps("faults");
    ASSERT_EQ(status, 0) << m.Message();
    const uint32_t yellow = menutest::Colour(14);

    // The menu's browser: its printer box before the print and in the middle of it.
    for (const char* snap : {"article-offline", "article-paperout", "article-midway", "form-offline", "form-paperout", "form-midway"})
        EXPECT_TRUE(Says(m.Snap(snap), BuiltinFont::TextBox, yellow, "You have printer problems!")) << snap;
    EXPECT_TRUE(Says(m.Snap("article-closed"), BuiltinFont::Euro3, yellow, "Contents")) << "the menu went on";

    // The memo editor: the disk-error box at each fault, the memo on the floppy never lost.
    for (const auto& [snap, why] : std::vector<std::pair<const char*, const char*>>{
             {"memo-writeprotect", "Disk is write-protected."}, {"memo-notready", "Drive not ready."}, {"memo-full", "Disk full."}}) {
        EXPECT_TRUE(m.Snap(snap).Shows("A disk error has occurred:")) << m.Snap(snap).text;
        EXPECT_TRUE(m.Snap(snap).Shows(why)) << snap;
    }
    EXPECT_EQ(m.Kept("memo-writeprotect"), "") << "nothing written to a write-protected disk";
    EXPECT_NE(m.Kept("memo-saved-1").find(std::string("\r\n") + road::kMemoTo + "\r\n"), std::string::npos);
    EXPECT_EQ(m.Kept("memo-notready"), m.Kept("memo-saved-1")) << "the memo on the disk as it was";
    EXPECT_NE(m.Kept("memo-saved-2").find(" and all\r\n"), std::string::npos);
    EXPECT_EQ(m.Kept("memo-cancelled"), m.Kept("memo-saved-2")) << "a save given up on a full disk keeps the memo there";
    EXPECT_NE(m.Kept("memo-saved-3").find(" and all of them\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(m.GamesDisk() / "ORDER.$$$"));
    for (const auto& [snap, why] : std::vector<std::pair<const char*, const char*>>{
             {"memo-offline", "Drive not ready."}, {"memo-paperout", "Printer out of paper."}, {"memo-midway", "Printer out of paper."}}) {
        EXPECT_TRUE(m.Snap(snap).Shows("A printer error has occurred:")) << m.Snap(snap).text;
        EXPECT_TRUE(m.Snap(snap).Shows(why)) << snap;
    }

    // The jacket printer: its own box before the print; in the middle of it, its error report, and
    // the menu back on its item.
    for (const char* snap : {"jacket-offline", "jacket-paperout"}) EXPECT_TRUE(m.Snap(snap).Shows("PRINTER NOT DETECTED!")) << snap;
    EXPECT_TRUE(m.LeftBy("SLEEVIX2.EXE").Shows("Runtime error 159 (printer out of paper).")) << m.LeftBy("SLEEVIX2.EXE").text;
    EXPECT_TRUE(Says(m.Snap("jacket-midway"), BuiltinFont::Euro3, yellow, "Sleevix 2"));
    EXPECT_TRUE(Says(m.Snap("back-jacket"), BuiltinFont::Euro3, yellow, "Sleevix 2"));

    // The copy: why it stopped each time, and then the whole issue.
    for (const auto& [snap, text] : std::vector<std::pair<const char*, const char*>>{
             {"copy-writeprotect", "Copy stopped: disk write-protected (LKSRUN.EXE)"},
             {"copy-notready", "Sorry, drive A: is not ready"}, {"copy-full", "Sorry, not enough room on A:"},
             {"copy-midway", "Copy stopped: write fault (LKSMENU.EXE)"}})
        EXPECT_TRUE(Says(m.Snap(snap), BuiltinFont::TextBox, yellow, text)) << snap << ": " << text;
    EXPECT_TRUE(Says(m.Snap("copied"), BuiltinFont::TextBox, yellow, "Copied All Files"));
    for (const auto& e : fs::directory_iterator(m.IssueDir())) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != "COMMAND.COM")
            EXPECT_EQ(road::ReadFile(m.BlankDisk() / name), road::ReadFile(e.path())) << name << " copied whole";
    }
    EXPECT_TRUE(Says(m.Snap("quit"), BuiltinFont::TextBox, yellow, "Do you wish to quit (Y/N)?"));

    // The printer: a part of each print cut off by the paper running out, then each print whole;
    // the memo editor goes on where it stopped, so each of its three prints is whole once.
    const std::string printed = m.Printed();
    const fs::path contents = m.IssueDir() / "CONTENTS.TXT";
    const std::string article = road::BrowserPrintout(contents, 1, road::ArticleLineCount(contents));
    const std::string form = road::BrowserPrintout(m.IssueDir() / "ORDERS.TXT", 14, 39);
    ASSERT_EQ(printed.substr(0, 300 + article.size()), article.substr(0, 300) + article);
    const size_t formAt = printed.find(form.substr(0, 300) + form);
    ASSERT_NE(formAt, std::string::npos);
    const std::string memos = printed.substr(300 + article.size(), formAt - 300 - article.size());
    const std::string memo = memos.substr(0, memos.size() / 3);
    EXPECT_EQ(memos, memo + memo + memo);
    EXPECT_NE(memo.find(std::string(10, ' ') + "FROM:      and all of them\r\n"), std::string::npos) << memo;
    const std::string jackets = printed.substr(formAt + 300 + form.size());
    ASSERT_GT(jackets.size(), 300u);
    const std::string jacket = jackets.substr(300);
    EXPECT_EQ(jackets.substr(0, 300), jacket.substr(0, 300));
    EXPECT_NE(jacket.find("VOL LABEL : GAMES"), std::string::npos);
    EXPECT_EQ(jacket.substr(jacket.size() - 3), "\f\r\n");
}

}  // namespace
