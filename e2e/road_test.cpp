// The typical road, as a reader of the magazine takes it with the built issue and its programs,
// headless: from the welcome page through an ad, an article, a jacket, a record, a game, the
// calculator's help and the cartoon to a copy of the whole issue on a blank disk, and out. The
// same road on each adapter the menu draws on and with the executive's options.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "e2e/road.h"
#include "menu/tests/menu_support.h"

namespace {

namespace fs = std::filesystem;
using gfxkit::BuiltinFont;
using road::RoadMachine;
using road::Screen;
using road::Variant;

std::map<std::string, std::string> Files(const std::vector<fs::path>& dirs) {
    std::map<std::string, std::string> files;
    for (const fs::path& dir : dirs)
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) files[e.path().filename().string()] = road::ReadFile(e.path());
    return files;
}

std::map<std::string, std::string> Files(const fs::path& dir) { return Files(std::vector<fs::path>{dir}); }

// A file's name as the jacket printer lists it: the name padded to eight, the dot, the extension.
std::string ListedName(const std::string& file) {
    const size_t dot = file.find('.');
    std::string name = file.substr(0, dot);
    name.resize(8, ' ');
    return name + "." + (dot == std::string::npos ? "" : file.substr(dot + 1));
}

// A headline of the menu's panel in the euro font, in the colour it has on the variant's screen.
bool Headline(const Variant& v, const Screen& s, const std::string& text, int x = 284, int egaColour = 14) {
    return menutest::TextAt(menutest::ShotOf(s.picture), BuiltinFont::Euro3, x, 32, menutest::Colour(v.Cga() ? 0 : egaColour), text);
}

std::vector<uint32_t> Colours(const Screen& s) {
    std::vector<uint32_t> inks = s.picture.pixels;
    std::sort(inks.begin(), inks.end());
    inks.erase(std::unique(inks.begin(), inks.end()), inks.end());
    return inks;
}

size_t Inks(const Screen& s) { return Colours(s).size(); }

// Text anywhere on a graphics screen, in one of the colours the screen shows.
bool Says(const Screen& s, BuiltinFont font, const std::string& text) {
    const menutest::Shot shot = menutest::ShotOf(s.picture);
    for (const uint32_t ink : Colours(s))
        if (menutest::FindText(shot, font, ink, text).first != -1) return true;
    return false;
}

// The files of every program the copy catalogue names that the issue holds.
std::vector<std::string> CopiedFiles(const fs::path& issue) {
    tools::menublock::Content c = tools::menublock::ReadContent(menutest::ContentDir());
    std::vector<std::string> warnings;
    tools::menublock::SizeCopyRows(c, issue, 0, warnings);
    std::vector<std::string> names;
    for (const auto& row : c.copy) {
        names.push_back(row.main.name);
        for (const auto& f : row.files) names.push_back(f.name);
    }
    return names;
}

// A row of KNOTWIN.SCO: the name padded to ten, a separator, eight digits.
std::string ScoreRow(const std::string& name, uint32_t score) {
    std::string r = name;
    r.resize(10, ' ');
    r += ' ';
    for (uint32_t d = 10000000; d > 0; d /= 10) r += char(score / d % 10);
    return r;
}

bool Has(const std::vector<std::pair<int, int>>& tones, int hertz, int ms) {
    return std::find(tones.begin(), tones.end(), std::pair{hertz, ms}) != tones.end();
}

// One road on one variant: the issue folder before, the run, and what every variant must show.
class Road {
public:
    explicit Road(const std::string& variant) : v(road::VariantNamed(variant)), m(v), before(Files(m.IssueFolders())) {
        jacketDisk = Files(m.JacketDisk());
        status = m.RunIssue(road::TypicalRoad(v, m));
        m.KeepSnaps(v.name);
    }

    void ExpectEveryStep();

    const Variant& v;
    RoadMachine m;
    std::map<std::string, std::string> before, jacketDisk;
    int status = 0;
};

void Road::ExpectEveryStep() {
    ASSERT_EQ(status, 0) << m.Message();
    EXPECT_EQ(m.Message(), "");

    // Every program the menu handed over was started with /LKSI, the calculator by its help.
    std::vector<std::string> started;
    for (const road::Started& s : m.Programs()) started.push_back(s.path + " [" + s.tail + "]");
    const std::string menu = m.ProgramFolder("LKSMENU.EXE") + "LKSMENU.EXE []";
    std::vector<std::string> road;
    for (const char* file : {"NOTEWELL.EXE", "SLEEVIX2.EXE", "JTPL2.EXE", "KNOTWIN.EXE", "ABAXHELP.EXE", "JESTVIEW.EXE"}) {
        road.push_back(menu);
        road.push_back(m.ProgramFolder(file) + file + " [ /LKSI]");
        if (std::string(file) == "ABAXHELP.EXE") road.push_back(m.ProgramFolder("ABAXO.EXE") + "abaxo.exe [/n]");
    }
    road.push_back(menu);
    EXPECT_EQ(started, road);

    // The menu: the welcome page, each item's page, and after every program its item again.
    EXPECT_TRUE(Headline(v, m.Snap("welcome"), "Welcome to Larkspire!", 312, 15));
    EXPECT_TRUE(Headline(v, m.Snap("menu"), "NoteWell"));
    EXPECT_TRUE(Headline(v, m.Snap("contents-page"), "Contents"));
    EXPECT_TRUE(Headline(v, m.Snap("article-closed"), "Contents")) << "back from the browser on its item";
    EXPECT_TRUE(Headline(v, m.Snap("ad-1"), "Subscribe to Larkspire"));
    EXPECT_TRUE(Headline(v, m.Snap("ad-2"), "Harrow Jacket Stock"));
    for (const auto& [snap, page] : std::vector<std::pair<const char*, const char*>>{
             {"back-memo", "NoteWell"}, {"back-jacket", "Sleevix 2"}, {"back-db", "JTPL 2"}, {"back-game", "KnotWin"}, {"back-help", "Abaxo"},
             {"fun-again", "Just for Fun"}, {"copy-left", "Copy & Information"}})
        EXPECT_TRUE(Headline(v, m.Snap(snap), page)) << snap << ": the item chosen before its program";
    EXPECT_EQ(m.Snap("menu").pointer, v.Mouse()) << "the menu shows the pointer when the executive allows the mouse";
    EXPECT_EQ(Inks(m.Snap("copied")) == 2, v.Cga()) << "two colours in CGA, sixteen on an EGA or VGA";
    EXPECT_TRUE(Says(m.Snap("article"), BuiltinFont::System8x8, "TABLE OF CONTENTS"));
    EXPECT_TRUE(Says(m.Snap("print-what"), BuiltinFont::TextBox, "Print What?"));
    EXPECT_TRUE(Says(m.Snap("copied"), BuiltinFont::TextBox, "Copied All Files"));
    EXPECT_TRUE(Says(m.Snap("quit"), BuiltinFont::TextBox, "Do you wish to quit (Y/N)?"));

    // The text-mode programs, read back from the screen.
    EXPECT_TRUE(m.Snap("memo-templates").Shows("MEMO          Interoffice Memo")) << m.Snap("memo-templates").text;
    EXPECT_EQ(m.Snap("memo-templates").pointer, v.Mouse()) << "the memo editor keeps the executive's mouse setting";
    EXPECT_TRUE(m.Snap("memo-filled").Shows(std::string("SUBJECT:  ") + road::kMemoSubject)) << m.Snap("memo-filled").text;
    EXPECT_TRUE(m.Snap("memo-saved").Shows("ORDER.MMO:  Interoffice Memo")) << m.Snap("memo-saved").text;
    EXPECT_TRUE(m.Snap("memo-ready").Shows("Get printer ready.")) << m.Snap("memo-ready").text;
    EXPECT_TRUE(m.LeftBy("NOTEWELL.EXE").Shows("Returning to menu.")) << m.LeftBy("NOTEWELL.EXE").text;
    std::vector<std::string> listed;
    for (const auto& [name, bytes] : jacketDisk) listed.push_back(ListedName(name));
    EXPECT_NE(m.Snap("jacket-list").Row(3).find("DISK LABEL: " + m.JacketLabel()), std::string::npos) << m.Snap("jacket-list").text;
    for (const std::string& name : listed) EXPECT_TRUE(m.Snap("jacket-list").Shows("   " + name + "   ")) << name;
    EXPECT_TRUE(m.Snap("jacket-options").Shows("VOL LABEL : " + m.JacketLabel()));
    EXPECT_TRUE(m.LeftBy("SLEEVIX2.EXE").Shows("Returning to Menu")) << m.LeftBy("SLEEVIX2.EXE").text;
    EXPECT_TRUE(m.Snap("db-appended").Shows(road::kRecord));
    EXPECT_TRUE(m.Snap("db-appended").Shows("Writing to file...Done."));
    EXPECT_TRUE(m.Snap("db-found").Shows(std::string("21:\u00a0") + road::kRecord)) << m.Snap("db-found").text;
    EXPECT_NE(m.Snap("help-intro").Row(4).find("Welcome to Abaxo"), std::string::npos) << m.Snap("help-intro").text;
    EXPECT_NE(m.Snap("help-guide").Row(3).find("About Abaxo"), std::string::npos);
    EXPECT_NE(m.Snap("calculator-42").Row(8).find("42.0000"), std::string::npos) << m.Snap("calculator-42").text;

    // Files: the record and the top score kept, the rest of the issue as it was, and the copy
    // on the blank disk the same as the issue's.
    std::map<std::string, std::string> after = Files(m.IssueFolders());
    const auto data = Files(m.DataFolder());
    EXPECT_EQ(data.at("JTPL.DAT"), before["JTPL.DAT"] + road::kRecord + "\r\n");
    std::string table = ScoreRow(road::kPlayer, 750);
    for (int i = 1; i < 10; ++i) table += ScoreRow("", 0);
    EXPECT_EQ(data.count("KNOTWIN.SCO") ? data.at("KNOTWIN.SCO") : "", table);
    const std::string memo = data.count("ORDER.MMO") ? data.at("ORDER.MMO") : "";
    EXPECT_EQ(memo.substr(0, std::min<size_t>(memo.size(), 21)), "LKSInteroffice Memo\r\n") << memo;
    for (const char* text : {road::kMemoTo, road::kMemoFrom, road::kMemoSubject, road::kMemoBody, "Friday, May 7, 1993"})
        EXPECT_NE(memo.find(std::string("\r\n") + text + "\r\n"), std::string::npos) << text;
    after.erase("KNOTWIN.SCO");
    after.erase("ORDER.MMO");
    after["JTPL.DAT"] = before["JTPL.DAT"];
    EXPECT_EQ(after, before) << "nothing else of the issue changed";
    EXPECT_EQ(Files(m.JacketDisk()), jacketDisk);
    const auto copy = Files(m.CopyFolder());
    const std::vector<std::string> names = CopiedFiles(m.IssueDir());
    EXPECT_EQ(copy.size(), names.size());
    for (const std::string& name : names) {
        ASSERT_EQ(copy.count(name), 1u) << name;
        EXPECT_EQ(copy.at(name), name == "JTPL.DAT" ? data.at("JTPL.DAT") : before[name]) << name;
    }

    // The printer: the article, the memo, the ad's order form (its lines 14 to 39), the jacket.
    const std::string printed = m.Printed();
    const fs::path contents = m.IssueDir() / "CONTENTS.TXT";
    const std::string article = road::BrowserPrintout(contents, 1, road::ArticleLineCount(contents));
    const std::string form = road::BrowserPrintout(m.IssueDir() / "ORDERS.TXT", 14, 39);
    EXPECT_EQ(printed.substr(0, article.size()), article);
    const size_t formAt = printed.find(form, article.size());
    ASSERT_NE(formAt, std::string::npos) << printed;
    const std::string memoPage = printed.substr(article.size(), formAt - article.size());
    for (const std::string text : {std::string("TO:       ") + road::kMemoTo, std::string("SUBJECT:  ") + road::kMemoSubject,
                                   std::string(road::kMemoBody)})
        EXPECT_NE(memoPage.find(std::string(10, ' ') + text + "\r\n"), std::string::npos) << text << "\n" << memoPage;
    EXPECT_EQ(memoPage.back(), '\f');
    const std::string jacket = printed.substr(formAt + form.size());
    EXPECT_EQ(std::count(jacket.begin(), jacket.end(), '\n'), 28) << jacket;
    EXPECT_EQ(jacket.substr(0, 82), std::string(39, '-') + "|" + std::string(36, '-') + "|CUT\r\n");
    EXPECT_NE(jacket.find("VOL LABEL : " + m.JacketLabel()), std::string::npos);
    EXPECT_NE(jacket.find("| |   " + listed.front() + "  ||"), std::string::npos) << "the first name in the first column";
    for (const std::string& name : listed) EXPECT_NE(jacket.find(name), std::string::npos) << name;
    EXPECT_EQ(jacket.substr(jacket.size() - 3), "\f\r\n");

    // The tones: the jacket printer's two-tone greeting, the database's quit beep and, with the
    // sound on, the game's capture.
    const auto tones = m.Tones();
    EXPECT_TRUE(Has(tones, 881, 60) && Has(tones, 440, 60));
    EXPECT_TRUE(Has(tones, 440, 50) && Has(tones, 881, 50));
    EXPECT_EQ(Has(tones, 500, 50), v.Sound()) << "the game keeps the executive's sound setting";
}

TEST(Road, TheTypicalRoad) {
    Road r("vga");
    r.ExpectEveryStep();
    // On the VGA: the marks of the items the road came back to, and pictures pinned.
    const auto label = [&](const char* snap, int x, int y, const char* text) {
        return menutest::TextAt(menutest::ShotOf(r.m.Snap(snap).picture), BuiltinFont::IconTwo, x, y, menutest::Colour(4), text);
    };
    EXPECT_TRUE(label("back-jacket", 204, 38, "SLEEVIX 2"));
    EXPECT_TRUE(label("back-db", 78, 72, "JTPL 2"));
    EXPECT_TRUE(label("back-game", 204, 72, "KNOTWIN"));
    EXPECT_TRUE(label("back-help", 78, 106, "ABAXO HELP"));
    EXPECT_TRUE(menutest::TextAt(menutest::ShotOf(r.m.Snap("fun-again").picture), BuiltinFont::TextBox, 372, 58, menutest::Colour(14), "The Cartoon"))
        << "the list reopened at the cartoon";
    const fs::path pins = fs::path(LKS_SOURCE_DIR) / "e2e" / "screens";
    for (const char* snap : {"game-table", "cartoon", "copied"}) menutest::ExpectPinned(menutest::ShotOf(r.m.Snap(snap).picture), snap, pins);
    menutest::ExpectPinned(menutest::ShotOf(r.m.LeftBy("KNOTWIN.EXE").picture), "knotwin-returning", pins);
}

// The disk the road copied the issue to holds a whole issue: larkspire --issue on it opens the
// same welcome page, and its database holds the record the road added before the copy.
TEST(Road, TheCopiedDiskStartsTheSameIssue) {
    Road r("vga");
    ASSERT_EQ(r.status, 0) << r.m.Message();
    e2e::TempDir out;
    const fs::path script = out.Write("copy.script",
        "wait 1s\nidle\nscreenshot " + (out.Path() / "welcome.png").string() + "\nkey space\nwait 1s\nidle\n"
        "key down\nkey down\nwait 1s\nkey enter\nwait 3s\nidle\nkey space\nwait 1s\nidle\ntype harrow\nkey f7\nwait 1s\nidle\n"
        "textdump " + (out.Path() / "found.txt").string() + "\nkey esc\nwait 1s\nkey y\nwait 1s\nkey space\nwait 2s\nidle\n"
        "key esc\nwait 1s\nidle\nkey esc\nwait 1s\nkey y\n");
    const std::string command = std::string(LKS_BINARY_DIR) + "/host/larkspire --headless --issue " + r.m.CopyFolder().string() +
                                " --script " + script.string() + " > " + (out.Path() / "output.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << road::ReadFile(out.Path() / "output.txt");
    const menutest::Shot welcome = menutest::ReadShot(out.Path() / "welcome.png");
    EXPECT_EQ(welcome.rgb, r.m.Snap("welcome").picture.pixels) << "the same welcome page, pixel for pixel";
    EXPECT_NE(road::ReadFile(out.Path() / "found.txt").find(std::string("21:\u00a0") + road::kRecord), std::string::npos)
        << road::ReadFile(out.Path() / "found.txt");
}

class RoadVariant : public ::testing::TestWithParam<const char*> {};

TEST_P(RoadVariant, TheSameRoad) {
    Road r(GetParam());
    r.ExpectEveryStep();
}

INSTANTIATE_TEST_SUITE_P(Road, RoadVariant, ::testing::Values("ega", "cga", "nosound", "nomouse", "onefloppy", "twodisk"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
