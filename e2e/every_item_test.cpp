// Every item of the menu and of both submenus, in turn, as the issue's catalogue lists them: each
// program is started by the executive with "/LKSI" and the menu comes back with the same item
// chosen (or the submenu open at the same entry); each article opens in the browser and Esc
// brings the same item back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/road.h"
#include "menu/tests/menu_support.h"

namespace {

namespace fs = std::filesystem;
using gfxkit::BuiltinFont;
using menutest::Colour;
using menutest::TextAt;
using tools::menublock::Content;

// How a reader leaves each program the menu hands over.
const std::map<std::string, std::string> kLeave = {
    {"NOTEWELL.EXE", "g esc esc y"}, {"SLEEVIX2.EXE", "space esc y"}, {"JTPL2.EXE", "space esc y space"},
    {"KNOTWIN.EXE", "esc y"},         {"ABAXHELP.EXE", "esc esc esc"}, {"JESTVIEW.EXE", "space"},
};

// An article's first line, as the browser shows it at the top of its window.
std::string FirstLine(const fs::path& article) {
    std::ifstream in(article, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.substr(0, 62);
}

// The road's script, with the ads the menu shows as it comes back put away.
class Walk {
public:
    explicit Walk(const road::RoadMachine& m, const Content& c) : r_(m.Of(), m), ads_(int(c.ads.size())) {
        road::OpenTheIssue(r_);
    }

    void Key(const std::string& k) { r_.Key(k, "700ms"); }
    void Snap(const std::string& name) { r_.Snap(name); }
    void Choose(int item) { r_.Choose(road::Item(item)); }
    // Into the program, out with its keys, and past the ad the menu may show when it comes back.
    void Run(const std::string& program, bool fromSubmenu) {
        r_.Key("enter", "2s");
        std::istringstream keys(kLeave.at(program));
        for (std::string k; keys >> k;) Key(k);
        r_.Add("wait 2s\nidle");
        if (!fromSubmenu && ads_-- > 0) Key("esc");
    }
    std::string Text() const { return r_.Text(); }

private:
    road::RoadScript r_;
    int ads_;
};

void WalkASubmenu(Walk& w, int item, const std::vector<tools::menublock::SubmenuEntry>& entries, const std::string& name) {
    w.Choose(item);
    w.Key("enter");
    for (size_t j = 1; j + 1 < entries.size(); ++j) {
        if (j > 1) w.Key("down");
        const std::string at = name + "-" + std::to_string(j);
        if (entries[j].program == "BROWSER") {
            w.Key("enter");
            w.Snap(at + "-open");
            w.Key("esc");
        } else {
            w.Run(entries[j].program, true);
        }
        w.Snap(at + "-back");
    }
    w.Key("down");
    w.Key("enter");
    w.Snap(name + "-left");
}

TEST(EveryItem, StartsItsProgramOrArticleAndComesBackToIt) {
    const Content c = tools::menublock::ReadContent(menutest::ContentDir());
    road::RoadMachine m(road::VariantNamed("vga"));
    Walk w(m, c);
    for (int i = 5; i <= int(c.items.size()); ++i) {
        const tools::menublock::Item& item = c.items[size_t(i - 1)];
        w.Choose(i);
        if (item.program == "BROWSER") {
            w.Key("enter");
            w.Snap("item-" + std::to_string(i) + "-open");
            w.Key("esc");
        } else {
            w.Run(item.program, false);
        }
        w.Snap("item-" + std::to_string(i) + "-back");
    }
    WalkASubmenu(w, 1, c.departments, "departments");
    WalkASubmenu(w, 4, c.fun, "fun");
    w.Key("esc");
    w.Key("y");

    ASSERT_EQ(m.RunIssue(w.Text()), 0) << m.Message();

    // The programs, each with /LKSI, in the order of the items and the entries.
    std::vector<std::string> started, want;
    for (const road::Started& s : m.Programs())
        if (s.path != "C:\\LKSMENU.EXE") started.push_back(s.path + " [" + s.tail + "]");
    for (const auto& item : c.items)
        if (item.kind == 2 && item.program != "BROWSER") want.push_back("C:\\" + item.program + " [ /LKSI]");
    for (const auto& e : c.fun)
        if (!e.program.empty() && e.program != "BROWSER") want.push_back("C:\\" + e.program + " [ /LKSI]");
    want.insert(std::find(want.begin(), want.end(), "C:\\ABAXHELP.EXE [ /LKSI]") + 1, "C:\\abaxo.exe [/n]");
    EXPECT_EQ(started, want);

    for (int i = 5; i <= int(c.items.size()); ++i) {
        const tools::menublock::Item& item = c.items[size_t(i - 1)];
        const tools::menublock::Line& headline = c.pages[item.page - 1].lines.front();
        const menutest::Shot back = menutest::ShotOf(m.Snap("item-" + std::to_string(i) + "-back").picture);
        EXPECT_TRUE(TextAt(back, BuiltinFont::Euro3, headline.x, headline.y, Colour(headline.colour), headline.text))
            << item.label << ": its page again";
        EXPECT_TRUE(TextAt(back, BuiltinFont::IconTwo, item.labelX, item.labelY, Colour(c.highlightColour), item.label))
            << item.label << ": its mark again";
        if (item.program != "BROWSER") continue;
        const std::string first = FirstLine(m.IssueDir() / item.textFile);
        EXPECT_TRUE(TextAt(menutest::ShotOf(m.Snap("item-" + std::to_string(i) + "-open").picture), BuiltinFont::System8x8, 114, 24, Colour(0), first))
            << item.textFile << " in the browser";
    }
    for (const auto& [name, entries] : {std::pair{std::string("departments"), c.departments}, std::pair{std::string("fun"), c.fun}}) {
        for (size_t j = 1; j + 1 < entries.size(); ++j) {
            const tools::menublock::Line& t = entries[j].title;
            const std::string at = name + "-" + std::to_string(j);
            EXPECT_TRUE(TextAt(menutest::ShotOf(m.Snap(at + "-back").picture), BuiltinFont::TextBox, t.x, t.y, Colour(14), t.text))
                << t.text << ": the list open at it again";
            if (entries[j].program == "BROWSER")
                EXPECT_TRUE(TextAt(menutest::ShotOf(m.Snap(at + "-open").picture), BuiltinFont::System8x8, 116, 12, Colour(15), t.text))
                    << t.text << ": its title over the browser";
        }
        const tools::menublock::Line& heading = entries.front().title;
        EXPECT_TRUE(TextAt(menutest::ShotOf(m.Snap(name + "-left").picture), BuiltinFont::Euro3, heading.x, heading.y, Colour(heading.colour), heading.text))
            << name << ": left by its last entry, its item still chosen";
    }
}

}  // namespace
