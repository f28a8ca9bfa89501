// tools/menu_rules.cpp: every rule of the menu's data block that the menu itself does not check,
// applied to the content before the block is written. An error names the item and the rule.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "gfxkit/font.h"
#include "tools/menu_content.h"

namespace tools::menublock {

namespace {

// Throws at the first broken rule, so the code after a check can rely on it, and an author sees
// one error per run.
[[noreturn]] void Fail(const std::string& who, const std::string& rule) { throw ContentError(who + ": " + rule); }

// Both corners belong to the box, so a box that touches the outer edge still counts as inside.
// Inside compares like sides only and does not notice a box whose corners are swapped.
struct Box {
    int x1, y1, x2, y2;
    bool Inside(const Box& outer) const { return x1 >= outer.x1 && y1 >= outer.y1 && x2 <= outer.x2 && y2 <= outer.y2; }
};

Box BoxOf(const std::array<int16_t, 4>& r) { return Box{r[0], r[1], r[2], r[3]}; }
// Corners are inclusive, so 639 and 199 are the last column and row of a 640 x 200 screen.
const Box kScreen{0, 0, 639, 199};
// What the menu draws into the description panel besides the pages.
const Box kCopyScreen{280, 28, 620, 177};

// The index goes straight into the table, so it must be 0 to 3 and the order of the table is part
// of the content format. The checks below use 1 for item labels and 2 for the copy list.
gfxkit::Font FontOf(uint16_t index) {
    constexpr gfxkit::BuiltinFont kFonts[] = {gfxkit::BuiltinFont::TextBox, gfxkit::BuiltinFont::IconTwo,
                                              gfxkit::BuiltinFont::System8x8, gfxkit::BuiltinFont::Euro3};
    gfxkit::Font f;
    f.Init(gfxkit::FontBuiltin(kFonts[index]));
    return f;
}

// The pixels a line covers, both ends included: text 50 pixels wide at x 100 covers 100 to 149.
// The width counts as at least 1, because an empty text would otherwise end left of where it
// starts. A blank line must therefore lie inside its area too.
Box LineBox(const Line& l) {
    const gfxkit::Font f = FontOf(l.font);
    return Box{l.x, l.y, l.x + std::max<int>(f.TextWidth(l.text), 1) - 1, l.y + f.LineHeight() - 1};
}

// The name is split at its first dot. A second dot lands in the extension and fails there, as a
// dot is not an allowed character. A name without a dot passes, but "README." fails because its
// extension is empty.
bool Valid83(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto ok = [](const std::string& part, size_t most) {
        return !part.empty() && part.size() <= most && std::all_of(part.begin(), part.end(), [](char c) {
                   return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '$';
               });
    };
    return ok(base, 8) && (dot == std::string::npos || ok(ext, 3));
}

// BROWSER is the one name accepted without .EXE, so it is let through before the other rules.
void CheckProgram(const std::string& who, const std::string& program) {
    if (program == "BROWSER") return;
    if (program.empty()) Fail(who, "names no program");
    if (program.size() > 12) Fail(who, "the program name \"" + program + "\" is longer than 12 characters");
    // The length test comes before substr, since size() - 4 would wrap round for a name of fewer
    // than four characters.
    if (!Valid83(program) || program.size() < 5 || program.substr(program.size() - 4) != ".EXE")
        Fail(who, "the program \"" + program + "\" is not an 8.3 .EXE name in capitals, nor BROWSER");
}

// Pixels are palette indexes, so a variant with 16 colours passes 15 as most and one with two
// colours passes 1.
void CheckIndices(const std::string& who, const IndexedPicture& p, int most) {
    for (uint8_t v : p.pixels)
        if (v > most) Fail(who, "uses colour " + std::to_string(v) + "; the variant has colours 0 to " + std::to_string(most));
}

void CheckPictures(const Content& c) {
    const char* names[] = {"the menu picture", "the browser picture"};
    for (int i = 0; i < 2; ++i) {
        for (const IndexedPicture* p : {&c.pictures[i].ega, &c.pictures[i].cga})
            if (p->width != 640 || p->height != 200) Fail(names[i], "must be 640 x 200 in both variants");
        CheckIndices(std::string(names[i]) + " (EGA)", c.pictures[i].ega, 15);
        CheckIndices(std::string(names[i]) + " (CGA)", c.pictures[i].cga, 1);
    }
}

void CheckImages(const Content& c) {
    const char* fixed[] = {"arrow", "arrow-mask", "bullet", "bullet-mask"};
    // This count comes first because the loop expects the four fixed images, and items and pages
    // later index past them.
    if (c.images.size() < 4 || c.images.size() > 20) Fail("the image table", "holds 4 to 20 images");
    for (size_t i = 0; i < c.images.size(); ++i) {
        const Image& im = c.images[i];
        const std::string who = "image " + im.name;
        // The fixed images are known by their position, so neither their order nor their names may
        // change.
        if (i < 4 && im.name != fixed[i]) Fail(who, std::string("the first four images are arrow, arrow-mask, bullet, bullet-mask"));
        if (i < 4 && (im.egaKind != 0 || im.cgaKind != 0)) Fail(who, "the fixed images are stored as rows");
        for (const IndexedPicture* p : {&im.ega, &im.cga}) {
            if (p->width < 1 || p->height < 1) Fail(who, "is empty");
            if (i < 2 && (p->width > 19 || p->height > 19)) Fail(who, "the arrow and its mask fit in 19 x 19");
            // Rows are counted as padded to 16 pixels, and the whole is taken four times. An image
            // of 640 x 204 gives 80 * 204 * 4 = 65,280 and passes; one row more gives 65,600 and
            // fails.
            if (size_t((p->width + 15) / 16 * 2) * p->height * 4 > 65535) Fail(who, "is larger than 64 KB");
            // A width of 640 needs 80 bytes a row and passes, while 641 needs 81 and fails.
            if (size_t((p->width + 7) / 8) > 80) Fail(who, "is wider than the screen");
        }
        CheckIndices(who + " (EGA)", im.ega, 15);
        CheckIndices(who + " (CGA)", im.cga, 1);
    }
}

// Reads in binary mode so that CheckArticle sees the line ends exactly as stored. A file that
// cannot be opened gives an empty string and raises no error here.
std::string ReadArticle(const Content& c, const std::string& name) {
    std::ifstream in(c.dir / "articles" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void CheckItems(const Content& c) {
    if (c.items.size() < 5 || c.items.size() > 19) Fail("the catalogue", "holds 5 to 19 items (four built-in, at least one program)");
    for (size_t i = 0; i < c.items.size(); ++i) {
        const Item& it = c.items[i];
        const std::string who = "item " + std::to_string(i + 1) + " (" + it.name + ")";
        const bool builtIn = i < 4;
        // The kind must agree with the position: 1 for the first four items and 2 for the rest.
        if (it.kind != (builtIn ? 1 : 2)) Fail(who, builtIn ? "items 1 to 4 are buttons" : "items from 5 on are programs");
        if (builtIn && !it.program.empty()) Fail(who, "a built-in item runs no program");
        if (!builtIn) CheckProgram(who, it.program);
        // Inside accepts a rectangle with swapped corners, such as x 300 to 200, so the order of
        // the corners is tested as well.
        if (!BoxOf(it.rect).Inside(kScreen) || it.rect[0] > it.rect[2] || it.rect[1] > it.rect[3])
            Fail(who, "its rectangle must lie on the screen");
        // The box is 19 x 19, the largest size CheckImages allows for the arrow. It limits labelX
        // to 16 to 637 and labelY to 5 to 186. The unsigned coordinates are widened to int before
        // the subtraction, so a label at x 10 gives -6 and fails instead of wrapping.
        if (!builtIn && !Box{it.labelX - 16, it.labelY - 5, it.labelX + 2, it.labelY + 13}.Inside(kScreen))
            Fail(who, "the arrow in front of its label must fit on the screen");
        const Box label = LineBox(Line{int16_t(it.labelX), int16_t(it.labelY), 0, 1, it.label});
        if (!label.Inside(kScreen)) Fail(who, "its label must fit on the screen");
        // Number 0 means no image, and number 1 is the fifth entry of the table, the first after
        // the fixed four; hence the + 3. The two variants have their own size and position, so
        // each is tested.
        if (it.imageNumber > 0) {
            const Image& im = c.images[it.imageNumber + 3];
            if (!Box{it.egaX, it.egaY, it.egaX + im.ega.width - 1, it.egaY + im.ega.height - 1}.Inside(kScreen) ||
                !Box{it.cgaX, it.cgaY, it.cgaX + im.cga.width - 1, it.cgaY + im.cga.height - 1}.Inside(kScreen))
                Fail(who, "its image must fit on the screen");
        }
    }
}

void CheckPages(const Content& c) {
    const Box panel = BoxOf(c.panel);
    if (c.pages.empty() || c.pages.size() > 30) Fail("the catalogue", "holds 1 to 30 pages");
    if (c.pages[0].lines.empty()) Fail("page 1 (" + c.pages[0].name + ")", "the welcome page needs a first line for its circle");
    for (size_t p = 0; p < c.pages.size(); ++p) {
        const Page& page = c.pages[p];
        const std::string who = "page " + std::to_string(p + 1) + " (" + page.name + ")";
        // Message numbers count from 1, so 0 is an error here and does not mean "no message".
        if (page.statusMessage < 1 || page.statusMessage > c.messages.size())
            Fail(who, "names status message " + std::to_string(page.statusMessage) + "; there are 1 to " +
                          std::to_string(c.messages.size()));
        for (size_t l = 0; l < page.lines.size(); ++l) {
            const Line& line = page.lines[l];
            const std::string at = who + " line " + std::to_string(l + 1);
            if (line.text.size() > 255) Fail(at, "is longer than 255 characters");
            if (!LineBox(line).Inside(panel)) Fail(at, "\"" + line.text + "\" runs outside the description panel");
            // A text that starts with byte 2 has a bullet 10 pixels to its left. With a panel
            // starting at x 270, such a line must start at x 280 or later, although its text alone
            // would fit from 270.
            if (!line.text.empty() && line.text[0] == '\x02' && line.x - 10 < panel.x1) Fail(at, "its bullet lies left of the panel");
        }
        if (page.imageNumber > 0) {
            const Image& im = c.images[page.imageNumber + 3];
            if (!Box{page.egaX, page.egaY, page.egaX + im.ega.width - 1, page.egaY + im.ega.height - 1}.Inside(panel) ||
                !Box{page.cgaX, page.cgaY, page.cgaX + im.cga.width - 1, page.cgaY + im.cga.height - 1}.Inside(panel))
                Fail(who, "its image runs outside the description panel");
        }
    }
}

void CheckStatus(const Content& c) {
    const Box status = BoxOf(c.statusArea);
    // Both rows count, so a difference of 10 is 11 rows, for example 185 to 195.
    if (!status.Inside(kScreen) || status.y2 - status.y1 < 10) Fail("the status area", "must lie on the screen and be 11 rows high");
    if (c.messages.size() < 3 || c.messages.size() > 5) Fail("the status messages", "are 3 to 5: help, ads and submenus, welcome");
    for (size_t m = 0; m < c.messages.size(); ++m)
        if (!LineBox(c.messages[m]).Inside(status)) Fail("status message " + std::to_string(m + 1), "runs outside the status area");
}

// The first entry is the heading, the last is the exit and those between are the choices, which is
// why a list needs at least three. The two lists differ only in the limit the caller passes as
// most.
void CheckSubmenu(const Content& c, const std::vector<SubmenuEntry>& list, const std::string& name, size_t most) {
    const Box panel = BoxOf(c.panel);
    if (list.size() < 3 || list.size() > most)
        Fail("the " + name + " list", "holds a heading, at least one choice and the exit entry, at most " +
                                          std::to_string(most) + " entries in all");
    for (size_t e = 0; e < list.size(); ++e) {
        const SubmenuEntry& en = list[e];
        const std::string who = name + " entry " + std::to_string(e + 1) + " (" + en.title.text + ")";
        if (!LineBox(en.title).Inside(panel)) Fail(who, "runs outside the description panel");
        if (en.program.size() > 12 || en.parameter.size() > 12) Fail(who, "its program and parameter are at most 12 characters");
        // Written as e + 1 < size so that the last entry is excluded without subtracting from an
        // unsigned size.
        const bool choice = e > 0 && e + 1 < list.size();
        if (!choice && !en.program.empty()) Fail(who, "the heading and the exit entry run nothing");
        if (choice) CheckProgram(who, en.program);
        // The exit entry can be highlighted like a choice, so only the heading is exempt. The bar
        // reaches from 2 rows above the title's y to 8 below it, 11 rows in all.
        if (e > 0 && !Box{360, en.title.y - 2, 580, en.title.y + 8}.Inside(panel))
            Fail(who, "its highlight bar (x 360 to 580) runs outside the description panel");
        // This leaves two pixels of bar on either side of the title.
        if (e > 0 && (en.title.x < 362 || LineBox(en.title).x2 > 578)) Fail(who, "its title must lie inside the bar, x 362 to 578");
    }
}

void CheckAds(const Content& c) {
    if (c.ads.size() > 10) Fail("the ads", "are at most 10");
    for (size_t a = 0; a < c.ads.size(); ++a) {
        const Ad& ad = c.ads[a];
        const std::string who = "ad " + std::to_string(a + 1) + " (" + ad.title + ")";
        CheckProgram(who, ad.program);
        if (ad.title.size() > 40) Fail(who, "its title is at most 40 characters (the browser searches for it)");
        // Only an ad that opens the browser has an order form, and its parameter is then the name
        // of the article. Form lines count from 1 with both ends included, so a form of one line
        // has first equal to last.
        if (ad.program == "BROWSER") {
            const size_t lines = ArticleLineCount(ReadArticle(c, ad.parameter));
            if (ad.firstFormLine < 1 || ad.firstFormLine > ad.lastFormLine || ad.lastFormLine > lines)
                Fail(who, "its order form is lines 1 to " + std::to_string(lines) + " of " + ad.parameter);
        }
    }
}

void CheckCopy(const Content& c) {
    if (c.copy.empty() || c.copy.size() > 20) Fail("the copy catalogue", "holds 1 to 20 rows");
    bool menuOnDisk1 = false;
    for (size_t r = 0; r < c.copy.size(); ++r) {
        const CopyRow& row = c.copy[r];
        const std::string who = "copy row " + std::to_string(r + 1) + " (" + row.title + ")";
        if (row.title.size() > 30) Fail(who, "its title is at most 30 characters");
        // The base row is exempt from the width rule but not from the limit of 30 characters.
        if (r > 0 && FontOf(2).TextWidth(row.title) > 164) Fail(who, "its title must fit the copy list, 164 pixels in the 8x8 font");
        if (row.disk != 1 && row.disk != 2) Fail(who, "its disk is 1 or 2");
        if (r == 0 && row.disk != 1) Fail(who, "the base row is on disk 1");
        // Graphics may use its four low bits in any mix. In io only 01h and 10h may be set, so 11h
        // passes and 02h fails.
        if (row.graphics > 15 || (row.io & ~0x11) != 0) Fail(who, "graphics bits 1-8, io bits 01h and 10h");
        std::vector<const CopyFile*> all = {&row.main};
        for (const CopyFile& f : row.files) all.push_back(&f);
        for (const CopyFile* f : all) {
            if (!Valid83(f->name)) Fail(who, "\"" + f->name + "\" is not an 8.3 name in capitals");
            // LKSMENU.EXE may be the main file or a further file of any row, but a copy on disk 2
            // alone does not satisfy the rule.
            if (f->name == "LKSMENU.EXE") menuOnDisk1 = menuOnDisk1 || row.disk == 1;
        }
    }
    if (!menuOnDisk1) Fail("the copy catalogue", "LKSMENU.EXE is a file of disk 1 (the disk prompts look for it)");
}

// Every program a menu entry runs is one the copy catalogue carries.
void CheckProgramsCopied(const Content& c) {
    std::vector<std::string> files;
    for (const CopyRow& row : c.copy) {
        files.push_back(row.main.name);
        for (const CopyFile& f : row.files) files.push_back(f.name);
    }
    // The name must match a catalogue entry exactly. An empty name is passed over because
    // headings, exits and built-in items run nothing, and BROWSER needs no catalogue entry.
    auto carried = [&](const std::string& who, const std::string& program) {
        if (program.empty() || program == "BROWSER") return;
        if (std::find(files.begin(), files.end(), program) == files.end()) Fail(who, program + " is not in the copy catalogue");
    };
    for (const Item& it : c.items) carried("item " + it.name, it.program);
    for (const SubmenuEntry& e : c.departments) carried("departments entry " + e.title.text, e.program);
    for (const SubmenuEntry& e : c.fun) carried("just-for-fun entry " + e.title.text, e.program);
    for (const Ad& ad : c.ads) carried("ad " + ad.title, ad.program);
    for (const std::string& a : c.articles)
        if (std::find(files.begin(), files.end(), a) == files.end()) Fail("articles/" + a, "is not in the copy catalogue");
}

}  // namespace

// CheckImages must run before CheckItems and CheckPages, which index the image table.
void CheckContent(const Content& c) {
    if (c.issueNumber < 1 || c.issueNumber > 255) Fail("the issue", "its number is 1 to 255");
    const Box panel = BoxOf(c.panel);
    if (!panel.Inside(kScreen)) Fail("the description panel", "must lie on the screen");
    // Together with the screen test this fixes the panel's range: its left edge is 0 to 280, its
    // top 0 to 28, its right edge 620 to 639 and its bottom 177 to 199. A panel with swapped
    // corners cannot pass both.
    if (!kCopyScreen.Inside(panel)) Fail("the description panel", "must enclose the Copy & Information screen, 280,28 to 620,177");
    if (c.panelColourCga != 1) Fail("the description panel", "its CGA colour is 1 (text is drawn in 0 on it)");
    CheckPictures(c);
    CheckImages(c);
    CheckItems(c);
    CheckStatus(c);
    CheckPages(c);
    CheckSubmenu(c, c.departments, "departments", 11);
    CheckSubmenu(c, c.fun, "just-for-fun", 10);
    CheckAds(c);
    CheckCopy(c);
    CheckProgramsCopied(c);
    // The form of each article is checked last, when its name is known to be in the copy
    // catalogue.
    for (const std::string& a : c.articles) CheckArticle(a, ReadArticle(c, a));
}

}  // namespace tools::menublock
