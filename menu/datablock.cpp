// menu/datablock.cpp: the readers of the data block: pictures, the image table and its images,
// the menu catalogue, the copy catalogue; the background redraw.
#include "menu/datablock.h"

#include <algorithm>

#include "gfxkit/events.h"
#include "gfxkit/packed.h"
#include "menu/block_file.h"
#include "platform/runtime/heap.h"

namespace menu {

using gfxkit::BitmapRecord;
using gfxkit::LabelRecord;
using machine::FarPtr;
using machine::Machine;

namespace {

// The executable kept open between MenuLoadBlock and MenuLoadCatalogue.
struct OpenBlock {
    // Kept in the machine's state, so MenuOpenBlockFile, MenuLoadBlock, MenuLoadCatalogue and
    // MenuCloseBlockFile work on one handle, block start and directory.
    BlockFile f;
};

// The work area is 40974 bytes, so 8206 remain from this offset on, less the few bytes lost to
// paragraph alignment.
constexpr uint16_t kResultOffset = 0x8000;   // the LzwResult, behind the decoder's 32 KB workspace

// The LZW work area, given to the decoder as a paragraph-aligned segment.
struct WorkArea {
    // The pointer as allocated; FreeMem needs this one, not the rounded segment.
    FarPtr block;
    uint16_t seg = 0;
};

WorkArea AllocWorkArea(Machine& pc) {
    WorkArea w;
    w.block = rt::GetMem(pc, kLzwWorkArea);
    // A block at 3000:0008 gives segment 3001 and skips 8 bytes. One paragraph is enough only
    // while the allocator's offset stays below 16.
    w.seg = uint16_t(w.block.seg + (w.block.off != 0 ? 1 : 0));
    return w;
}

// Decodes the LZW stream at position (lzwSize bytes) into a new heap buffer of packed bytes.
FarPtr DecodeStream(Machine& pc, BlockFile& f, const WorkArea& work, uint32_t position, uint32_t lzwSize,
                    uint32_t packed, const char* what) {
    BlockRequire(pc, f, position, lzwSize, what);
    // An empty stream still gets a one-byte block. The caller owns the buffer and must free it
    // with the same max(packed, 1) size.
    const FarPtr buffer = rt::GetMem(pc, std::max<uint32_t>(packed, 1));
    // FarPtr takes the offset first and the segment second; the workspace itself starts at offset
    // 0 of the same segment.
    gfxkit::LzwDecompress(pc, f.file.handle, buffer, position, FarPtr{kResultOffset, work.seg}, work.seg, kLzwMaxBits,
                          packed);
    return buffer;
}

// A full-screen picture at an absolute file position, decoded through both layers and put.
void LoadPicture(Machine& pc, BlockFile& f, uint32_t at, uint16_t videoMode) {
    const WorkArea work = AllocWorkArea(pc);
    BlockRequire(pc, f, at, kPictureHeaderBytes, "a picture");
    BlockSeek(pc, f, at);
    PictureHeader h;
    // The four longs must be read in this stored order: both packed sizes come first, then both
    // LZW sizes.
    h.egaPackedSize = BlockLong(pc, f);
    h.cgaPackedSize = BlockLong(pc, f);
    h.egaLzwSize = BlockLong(pc, f);
    h.cgaLzwSize = BlockLong(pc, f);
    const bool ega = EgaClass(videoMode);
    gfxkit::ImageRecord image;
    image.bytesPerRow = gfxkit::kRowBytes;
    image.rows = gfxkit::kScreenHeight;
    image.size = ega ? kEgaScreenBytes : kCgaScreenBytes;
    image.data = rt::GetMem(pc, image.size);
    // Only the low 16 bits of a packed size count: a packed picture is below 64 KB.
    const uint32_t packed = (ega ? h.egaPackedSize : h.cgaPackedSize) & 0xFFFF;
    // The EGA stream follows the 16-byte header and the CGA stream follows the EGA one. With at =
    // 100000 and egaLzwSize = 20000, EGA starts at 100016 and CGA at 120016.
    const uint32_t stream = at + kPictureHeaderBytes + (ega ? 0 : h.egaLzwSize);
    const FarPtr buffer = DecodeStream(pc, f, work, stream, ega ? h.egaLzwSize : h.cgaLzwSize, packed, "a picture");
    // Second layer: the LZW output is itself a packed stream, which expands here to the full
    // screen size.
    gfxkit::PackUnpack(rt::HeapView(pc, buffer, packed), rt::HeapView(pc, image.data, image.size));
    rt::FreeMem(pc, buffer, std::max<uint32_t>(packed, 1));
    gfxkit::GfxPutImage(pc, image);
    rt::FreeMem(pc, work.block, kLzwWorkArea);
}

// Fields are picked by byte position, so the struct's own layout in memory does not matter. The
// span may run past the entry; only its first 32 bytes are read.
ImageTableEntry ParseEntry(std::span<const uint8_t> b) {
    ImageTableEntry e;
    e.offset = Long32(b, 0);
    e.egaWidth = Word16(b, 4), e.egaHeight = Word16(b, 6);
    e.cgaWidth = Word16(b, 8), e.cgaHeight = Word16(b, 10);
    e.egaKind = Word16(b, 12), e.cgaKind = Word16(b, 14);
    e.egaPackedSize = Long32(b, 16), e.cgaPackedSize = Long32(b, 20);
    e.egaLzwSize = Long32(b, 24), e.cgaLzwSize = Long32(b, 28);
    return e;
}

// One variant of an image entry: the one of the video mode.
struct Variant {
    uint32_t position = 0, lzwSize = 0, packed = 0;
    uint16_t width = 0, rows = 0, kind = 0;
};

// Both variants of an image lie back to back, EGA first. With blockStart 200000, offset 5000 and
// egaLzwSize 3000, the EGA stream starts at 205000 and the CGA stream at 208000.
Variant VariantOf(const ImageTableEntry& e, uint32_t blockStart, bool ega) {
    Variant v;
    v.position = blockStart + e.offset + (ega ? 0 : e.egaLzwSize);
    v.lzwSize = ega ? e.egaLzwSize : e.cgaLzwSize;
    v.packed = ega ? e.egaPackedSize : e.cgaPackedSize;
    v.width = ega ? e.egaWidth : e.cgaWidth;
    v.rows = ega ? e.egaHeight : e.cgaHeight;
    v.kind = ega ? e.egaKind : e.cgaKind;
    return v;
}

// The bitmap of one image; packedRows unpacks a PackBits stream row by row, else the rows are
// taken as they are. The planes are those of the mode actually set, so data of one class is
// never read as the other's.
void LoadImage(Machine& pc, BlockFile& f, const WorkArea& work, const Variant& v, bool packedRows,
               BitmapRecord& bitmap) {
    // Checked before anything is allocated: 0xFFFF still passes, 0x10000 is refused.
    if (v.packed > 0xFFFF) MenuRefuseBlock(pc, "an image is larger than 64 KB");
    const uint16_t planes = gfxkit::Gfx(pc).planes;
    const FarPtr buffer = DecodeStream(pc, f, work, v.position, v.lzwSize, v.packed, "an image");
    const std::span<const uint8_t> source = rt::HeapView(pc, buffer, v.packed);
    if (packedRows) {
        const uint16_t rowLength = gfxkit::PicAllocBitmap(pc, bitmap, v.width, v.rows, planes);
        // Taken from the allocated bitmap and not from rowLength times rows, because the bitmap's
        // rows are wider than their data.
        const uint32_t bytes = gfxkit::GfxBitmapBytes(pc, bitmap);
        const std::span<uint8_t> rows = rt::HeapView(pc, bitmap.data, bytes);
        std::fill(rows.begin(), rows.end(), 0);   // the spare byte of each row shows when the bitmap is shifted
        // Each unpacked row fills rowLength bytes and the next begins bytesPerRow further on. An
        // image with rows longer than kRowBytes is not unpacked and stays zeroed.
        if (rowLength <= gfxkit::kRowBytes) gfxkit::PackUnpackRows(source, rows, rowLength, bitmap.bytesPerRow);
    } else {
        // Rows come before width here, the reverse of PicAllocBitmap above; both are uint16_t, so
        // a swap would compile unnoticed.
        gfxkit::PicBitmapFromData(pc, source, bitmap, planes, v.rows, v.width);
    }
    // Only now may the buffer go, as source is a view into it and both branches read from it.
    rt::FreeMem(pc, buffer, std::max<uint32_t>(v.packed, 1));
}

void LoadImageTable(Machine& pc, BlockFile& f) {
    MenuCatalogue& cat = Catalogue(pc);
    const uint32_t at = f.blockStart + f.directory[kDirImageTable];
    BlockRequire(pc, f, at, kImageTableBytes, "the image table");
    BlockSeek(pc, f, at);
    // The whole table is taken into memory first, so the loop can decode images elsewhere in the
    // file without coming back for the next entry.
    std::array<uint8_t, kImageTableBytes> table{};
    BlockRead(pc, f, table);
    const uint16_t n = Word16(table, 0);
    // The upper limit keeps the loop inside the table: 2 bytes of count and 20 entries of 32 bytes
    // make exactly 642. The lower one guarantees the four fixed images and a divisor above zero.
    if (n < kMinImages || n > kImageTableRoom)
        MenuRefuseBlock(pc, "the image table holds " + std::to_string(n) + " images, not 4 to 20");
    cat.imageCount = n;
    // Rounded down so that n steps never exceed 200: 20 images give 10 each, 7 images give 28 each
    // and 196 in all.
    cat.waitStep = uint16_t(200 / n);
    const bool ega = EgaClass(Modes(pc).videoMode);
    const WorkArea work = AllocWorkArea(pc);
    for (uint16_t e = 1; e <= n; ++e) {
        // Entry 1 starts at byte 2, entry 5 at byte 130, and entry 20 at byte 610, ending at 642.
        const ImageTableEntry entry = ParseEntry(std::span<const uint8_t>(table).subspan(2 + (e - 1) * kImageEntryBytes));
        const Variant v = VariantOf(entry, f.blockStart, ega);
        // Entries 1 to 4 go to fixedImages 0 to 3 and their rows are taken as they are, whatever
        // their kind says. Entry 5 becomes images[1] and entry 20 images[16], the last slot;
        // images[0] stays unused.
        if (e <= 4) LoadImage(pc, f, work, v, false, cat.fixedImages[e - 1]);
        else LoadImage(pc, f, work, v, v.kind == kKindPackedRows, cat.images[e - 4]);
        MenuWaitProgress(pc, e);
    }
    rt::FreeMem(pc, work.block, kLzwWorkArea);
}

// ---- the menu catalogue, field by field ----

class CatalogueReader {
public:
    // The class comes from the mode word here, while the pictures and images go by the video mode;
    // the two values are stored separately.
    CatalogueReader(Machine& pc, BlockFile& f) : pc_(pc), f_(f), cat_(Catalogue(pc)), ega_(EgaClass(Modes(pc).modeWord)) {}
    void Run();

private:
    uint16_t Word() { return BlockWord(pc_, f_); }
    int16_t Int() { return BlockInt(pc_, f_); }
    std::string Counted() { return BlockCounted(pc_, f_); }
    uint16_t Count(const char* what, uint16_t low, uint16_t high);
    // The pair of the mode word's class, of an EGA pair followed by a CGA pair.
    void Pair(uint16_t& x, uint16_t& y);
    uint16_t ImageNumber(const std::string& where);
    // A CGA-class mode gets colour 0, but the argument has already been read, so the file position
    // moves on equally in both classes.
    int16_t Colour(int16_t fileColour) const { return ega_ ? fileColour : 0; }
    LabelRecord Line(const std::string& where);
    std::string ShortText(const std::string& where, size_t room);
    void Header();
    void Items();
    void Pages();
    void Status();
    void Submenu(std::span<SubmenuEntry> table, uint16_t count, const char* which);
    void Ads();
    void CheckReferences();
    // Runs seven times per load, once of them inside Status; with a step width of 26 that makes
    // 182. A new step needs the width in Run looked at again.
    void Step() { MenuWaitProgress(pc_, ++step_); }

    Machine& pc_;
    BlockFile& f_;
    MenuCatalogue& cat_;
    bool ega_;
    uint16_t step_ = 0;
};

// Both bounds are inclusive. The tables are indexed from 1 up to this count, so the upper bound
// must not exceed the room of the table being filled.
uint16_t CatalogueReader::Count(const char* what, uint16_t low, uint16_t high) {
    const uint16_t n = Word();
    if (n < low || n > high) {
        MenuRefuseBlock(pc_, std::string("the catalogue has ") + std::to_string(n) + " " + what + ", not " +
                                 std::to_string(low) + " to " + std::to_string(high));
    }
    return n;
}

void CatalogueReader::Pair(uint16_t& x, uint16_t& y) {
    // All four words are read whatever the class, or the following fields would be read from the
    // wrong place. Separate declarators run left to right, which fixes the order.
    const uint16_t ex = Word(), ey = Word(), cx = Word(), cy = Word();
    x = ega_ ? ex : cx;
    y = ega_ ? ey : cy;
}

uint16_t CatalogueReader::ImageNumber(const std::string& where) {
    const uint16_t k = Word();
    // Image 0 is accepted and means no image, as MenuImage returns null for it. With 10 table
    // entries, 1 to 6 are valid. imageCount must already be set, so the image table has to be
    // loaded first.
    if (k > cat_.imageCount - 4) {
        MenuRefuseBlock(pc_, where + " names image " + std::to_string(k) + " of " + std::to_string(cat_.imageCount - 4));
    }
    return k;
}

LabelRecord CatalogueReader::Line(const std::string& where) {
    LabelRecord l;
    l.x = Word();
    l.y = Word();
    l.colour = Colour(Int());
    const uint16_t font = Word();
    if (font >= kFontCount) MenuRefuseBlock(pc_, where + " names font " + std::to_string(font) + ", not 0 to 3");
    // The label keeps a pointer into the catalogue's font array, not a font of its own, so that
    // array must stay in place as long as the labels are used.
    l.font = &cat_.fonts[font];
    l.text = Counted();
    return l;
}

std::string CatalogueReader::ShortText(const std::string& where, size_t room) {
    std::string s = Counted();
    // Exactly room characters still pass. The string has been read in full by then, so the test
    // does not affect the file position.
    if (s.size() > room) MenuRefuseBlock(pc_, where + " is longer than " + std::to_string(room) + " characters");
    return s;
}

void CatalogueReader::Header() {
    cat_.issueNumber = Word();
    // Read into locals first: as arguments of Init the four calls could run in any order and mix
    // up the coordinates.
    const int16_t x1 = Int(), y1 = Int(), x2 = Int(), y2 = Int();
    cat_.panel.Init(x1, y1, x2, y2);
    const int16_t panelEga = Int(), panelCga = Int();
    cat_.panelColour = ega_ ? panelEga : panelCga;
    // Must be set before Items runs, which copies it into every item's label.
    cat_.labelColour = Colour(Int());
    // Taken as stored in both classes, unlike labelColour, which becomes 0 in a CGA-class mode.
    cat_.highlightColour = Int();
    cat_.itemCount = Count("items", kMinItems, kItemRoom);
}

void CatalogueReader::Items() {
    for (uint16_t i = 1; i <= cat_.itemCount; ++i) {
        MenuItem& item = cat_.items[i];
        const std::string where = "item " + std::to_string(i);
        const int16_t x1 = Int(), y1 = Int(), x2 = Int(), y2 = Int();
        item.rect.Init(x1, y1, x2, y2);
        item.imageNumber = ImageNumber(where);
        Pair(item.imageX, item.imageY);
        item.label = LabelRecord{};
        item.label.x = Word();
        item.label.y = Word();
        item.label.colour = cat_.labelColour;
        item.label.font = &cat_.fonts[kFontLabel];
        item.label.text = Counted();
        // Not checked here, as pageCount is unknown until Pages has run; CheckReferences does it.
        item.page = Word();
        item.kind = Word();
        item.program = Counted();
        item.textFile = Counted();
        item.spare = Word();
    }
    // The extra record is cleared, then given only its rectangle. With 19 items it lands in slot
    // 20, the last of the 21. itemCount does not include it, so loops up to itemCount never draw
    // it.
    cat_.items[cat_.itemCount + 1] = MenuItem{};
    cat_.items[cat_.itemCount + 1].rect.Init(kVersionX1, kVersionY1, kVersionX2, kVersionY2);
}

void CatalogueReader::Pages() {
    cat_.pageCount = Count("pages", 1, kPageRoom);
    for (uint16_t p = 1; p <= cat_.pageCount; ++p) {
        MenuPage& page = cat_.pages[p];
        const std::string where = "page " + std::to_string(p);
        page.imageNumber = ImageNumber(where);
        Pair(page.imageX, page.imageY);
        page.statusMessage = Word();
        page.lineCount = Word();
        page.lines.clear();
        for (uint16_t l = 1; l <= page.lineCount; ++l) page.lines.push_back(Line(where + " line " + std::to_string(l)));
    }
}

void CatalogueReader::Status() {
    const int16_t x1 = Int(), y1 = Int(), x2 = Int(), y2 = Int();
    cat_.statusArea.Init(x1, y1, x2, y2);
    // Not stored in the file; it follows the panel colour, so Header must have run.
    cat_.statusColour = cat_.panelColour;
    Step();
    cat_.messageCount = Count("status messages", 0, kMessageRoom);
    for (uint16_t m = 1; m <= cat_.messageCount; ++m) cat_.messages[m] = Line("status message " + std::to_string(m));
}

// Serves both submenus. Slot 0 is left alone, so table must have at least count + 1 slots; the
// callers' Count limits see to that.
void CatalogueReader::Submenu(std::span<SubmenuEntry> table, uint16_t count, const char* which) {
    for (uint16_t e = 1; e <= count; ++e) {
        const std::string where = std::string(which) + " entry " + std::to_string(e);
        SubmenuEntry& entry = table[e];
        entry.title = Line(where);
        entry.program = ShortText(where + "'s program", kSubmenuTextRoom);
        entry.parameter = ShortText(where + "'s parameter", kSubmenuTextRoom);
    }
}

void CatalogueReader::Ads() {
    cat_.adCount = Count("ads", 0, kAdRoom);
    for (uint16_t a = 1; a <= cat_.adCount; ++a) {
        AdRecord& ad = cat_.ads[a];
        ad.page = Word();
        ad.program = Counted();
        ad.parameter = Counted();
        ad.title = Counted();
        ad.firstFormLine = Word();
        ad.lastFormLine = Word();
    }
}

// Pages and messages are named before they are read: checked once all are in.
void CatalogueReader::CheckReferences() {
    auto page = [&](uint16_t p, const std::string& who) {
        if (p < 1 || p > cat_.pageCount) {
            MenuRefuseBlock(pc_, who + " names page " + std::to_string(p) + " of " + std::to_string(cat_.pageCount));
        }
    };
    for (uint16_t i = 1; i <= cat_.itemCount; ++i) page(cat_.items[i].page, "item " + std::to_string(i));
    for (uint16_t a = 1; a <= cat_.adCount; ++a) page(cat_.ads[a].page, "ad " + std::to_string(a));
    for (uint16_t p = 1; p <= cat_.pageCount; ++p) {
        // Message 0 passes and stands for none, so only the upper bound is tested. Page numbers
        // above have no such value and must be at least 1.
        if (cat_.pages[p].statusMessage > cat_.messageCount) {
            MenuRefuseBlock(pc_, "page " + std::to_string(p) + " names status message " +
                                     std::to_string(cat_.pages[p].statusMessage));
        }
    }
}

void CatalogueReader::Run() {
    // Replaces the width that LoadImageTable set from the number of images, before the progress
    // starts again at 0.
    cat_.waitStep = 26;
    MenuWaitProgress(pc_, 0);
    // This directory entry counts from the start of the file, so blockStart is not added. The
    // length is given as 0 because the directory holds none for the catalogue.
    BlockRequire(pc_, f_, f_.directory[kDirMenuCatalogue], 0, "the menu catalogue");
    BlockSeek(pc_, f_, f_.directory[kDirMenuCatalogue]);
    // The catalogue has no inner offsets: each part begins where the one before ended, so the
    // order of these calls is the file format.
    Header();
    Step();
    Items();
    Step();
    Pages();
    Step();
    Status();
    Step();
    cat_.departmentCount = Count("departments entries", kMinDepartments, kDepartmentRoom);
    Submenu(cat_.departments, cat_.departmentCount, "departments");
    Step();
    Ads();
    Step();
    cat_.funCount = Count("just-for-fun entries", kMinFun, kFunRoom);
    Submenu(cat_.fun, cat_.funCount, "just-for-fun");
    // Needs the page, message, item and ad counts, hence its place behind all the readers.
    CheckReferences();
    MenuWaitClose(pc_);
}

// ---- the copy catalogue, read whole and parsed in memory ----

class CopyParser {
public:
    CopyParser(Machine& pc, std::span<const uint8_t> data) : pc_(pc), data_(data), t_(CopyTables(pc)) {}
    void Run();

private:
    // Has to come before every access to data_; at_ moves only after it has passed.
    void Need(size_t n) {
        if (at_ + n > data_.size()) MenuRefuseBlock(pc_, "the copy catalogue ends in the middle of a row");
    }
    uint8_t Byte() { return Need(1), data_[at_++]; }
    // The comma operator keeps the order: check, advance, then read behind the new position. From
    // at_ = 10 it moves to 12 and reads bytes 10 and 11.
    uint16_t Word() { return Need(2), at_ += 2, Word16(data_, at_ - 2); }
    uint32_t Long() { return Need(4), at_ += 4, Long32(data_, at_ - 4); }
    std::string Counted(size_t room, const std::string& what);
    void Program(uint16_t k);

    Machine& pc_;
    std::span<const uint8_t> data_;
    CopyCatalogue& t_;
    size_t at_ = 0;
};

std::string CopyParser::Counted(size_t room, const std::string& what) {
    const uint8_t n = Byte();
    // The length byte is followed by n characters, which must be present before the room is
    // tested; a cut-off string is therefore reported as a cut-off row.
    Need(n);
    if (n > room) MenuRefuseBlock(pc_, what + " is longer than " + std::to_string(room) + " characters");
    // The string takes its own copy, so the tables stay valid after CopyLoadCatalogue frees the
    // buffer.
    std::string s(reinterpret_cast<const char*>(data_.data() + at_), n);
    at_ += n;
    return s;
}

void CopyParser::Program(uint16_t k) {
    const std::string where = "copy row " + std::to_string(k);
    CopyProgram& p = t_.programs[k];
    t_.titles[k] = Counted(kCopyTitleRoom, where + "'s title");
    p.mainFile = Counted(kCopyNameRoom, where + "'s main file");
    p.mainSize = Long();
    p.disk = Byte();
    p.graphics = Byte();
    p.io = Byte();
    p.fileCount = Word();
    // Only ever added to, here for the main file and below for each further file;
    // CopyLoadCatalogue sets it to 0 beforehand.
    t_.copyTotal += p.mainSize;
    // Cleared because the catalogue can be loaded again into the same tables.
    p.files.clear();
    for (uint16_t i = 0; i < p.fileCount; ++i) {
        CopyFile file;
        file.name = Counted(kCopyNameRoom, where + "'s file " + std::to_string(i + 1));
        file.size = Long();
        t_.copyTotal += file.size;
        p.files.push_back(file);
    }
}

void CopyParser::Run() {
    t_.copyCount = Word();
    if (t_.copyCount < 1 || t_.copyCount > kCopyRoom)
        MenuRefuseBlock(pc_, "the copy catalogue has " + std::to_string(t_.copyCount) + " rows, not 1 to 20");
    for (uint16_t k = 1; k <= t_.copyCount; ++k) Program(k);
    // Row 1 shows this fixed text instead of its own title, though that title is still read into
    // titles[1].
    t_.copyList[1] = CopyListEntry{2, 1, "ENTIRE ISSUE"};
    // Lines are 8 apart: row 2 gets y = 9 and row 20 gets y = 153, continuing from y = 1 of the
    // first entry.
    for (uint16_t k = 2; k <= t_.copyCount; ++k) t_.copyList[k] = CopyListEntry{2, uint16_t(8 * (k - 1) + 1), t_.titles[k]};
}

}  // namespace

MenuCatalogue& Catalogue(Machine& pc) { return pc.State<MenuCatalogue>(); }
CopyCatalogue& CopyTables(Machine& pc) { return pc.State<CopyCatalogue>(); }
LoadModes& Modes(Machine& pc) { return pc.State<LoadModes>(); }

// Mode 2 is CGA-class and mode 3 EGA-class; an unset mode, 0, counts as CGA-class as well.
bool EgaClass(uint16_t mode) { return mode >= 3; }

void MenuInitFonts(Machine& pc) {
    // The order is that of the font numbers in the catalogue, so it must match MenuFontIndex.
    constexpr gfxkit::BuiltinFont kFonts[kFontCount] = {gfxkit::BuiltinFont::TextBox, gfxkit::BuiltinFont::IconTwo,
                                                        gfxkit::BuiltinFont::System8x8, gfxkit::BuiltinFont::Euro3};
    MenuCatalogue& cat = Catalogue(pc);
    for (size_t i = 0; i < kFontCount; ++i) cat.fonts[i].Init(gfxkit::FontBuiltin(kFonts[i]));
}

void MenuOpenBlockFile(Machine& pc) { BlockOpen(pc, pc.State<OpenBlock>().f); }
void MenuCloseBlockFile(Machine& pc) { BlockClose(pc, pc.State<OpenBlock>().f); }

void MenuLoadBlock(Machine& pc, uint16_t videoMode) {
    BlockFile& f = pc.State<OpenBlock>().f;
    // Stored first, as LoadImageTable picks the image variants by it and MenuShowBackground reuses
    // it later.
    Modes(pc).videoMode = videoMode;
    // Must precede the picture: blockStart and directory are read from f in the next line and
    // again by the later loaders.
    BlockLocate(pc, f);
    LoadPicture(pc, f, f.blockStart + f.directory[kDirMenuPicture], videoMode);
    if (videoMode == 2) {
        machine::Regs r;
        r.SetAH(0x0B);
        // BIOS function 0Bh takes a subfunction in BH and the colour in BL. The mask keeps BH at
        // 0, which sets the background colour; 0x0104 would give BX = 0x0004.
        r.bx = uint16_t(Modes(pc).cgaColour & 0xFF);
        pc.Intr(0x10, r);
    }
    // After the picture, which fills the whole screen and would cover the box, and before the
    // image table, which advances its bar.
    MenuWaitBox(pc);
    MenuWaitText(pc, "Please Wait");
    LoadImageTable(pc, f);
}

void MenuLoadCatalogue(Machine& pc) {
    // Neither opens nor locates the block: it relies on the directory that MenuLoadBlock left in
    // the shared file, which must still be open.
    CatalogueReader reader(pc, pc.State<OpenBlock>().f);
    reader.Run();
}

void MenuShowBackground(Machine& pc, uint16_t which, bool hideMouse) {
    if (hideMouse) gfxkit::MouseHide(pc);
    // A file record of its own, so a redraw works whether or not the shared one is open.
    BlockFile f;
    BlockOpen(pc, f);
    BlockLocate(pc, f);
    // Every value of which other than 0 selects the browser picture, and the items are then not
    // drawn.
    LoadPicture(pc, f, f.blockStart + f.directory[which == 0 ? kDirMenuPicture : kDirBrowserPicture],
                Modes(pc).videoMode);
    BlockClose(pc, f);
    if (which == 0) {
        const MenuCatalogue& cat = Catalogue(pc);
        for (uint16_t i = 1; i <= cat.itemCount; ++i) MenuDrawItem(pc, cat.items[i]);
    }
    // Shown again only after the last item, so the pointer is off the screen during the entire
    // redraw.
    if (hideMouse) gfxkit::MouseShow(pc);
}

void CopyLoadCatalogue(Machine& pc) {
    CopyCatalogue& t = CopyTables(pc);
    t.copyTotal = 0;
    BlockFile f;
    BlockOpen(pc, f);
    BlockLocate(pc, f);
    const uint32_t at = f.directory[kDirCopyCatalogue];
    BlockRequire(pc, f, at, 0, "the copy catalogue");
    // The catalogue is taken to run to the end of the file. The parser stops after its last row
    // and ignores whatever follows. The subtraction would wrap if at lay beyond the end, so the
    // check above must stay in front.
    const uint32_t size = f.fileSize - at;
    if (size > 0xFFFF) MenuRefuseBlock(pc, "the copy catalogue is larger than 64 KB");
    const FarPtr buffer = rt::GetMem(pc, std::max<uint32_t>(size, 1));
    BlockSeek(pc, f, at);
    BlockRead(pc, f, rt::HeapView(pc, buffer, size));
    // Everything is in memory by now, so the file need not stay open during parsing.
    BlockClose(pc, f);
    CopyParser(pc, rt::HeapView(pc, buffer, size)).Run();
    rt::FreeMem(pc, buffer, std::max<uint32_t>(size, 1));
}

void MenuDrawItem(Machine& pc, const MenuItem& item) {
    // An item without an image draws its label alone; otherwise the label goes on top, so the
    // image must come first.
    if (BitmapRecord* image = MenuImage(pc, item.imageNumber)) {
        gfxkit::GfxPutBitmap(pc, item.imageX, item.imageY, gfxkit::kPutCopy, *image);
    }
    gfxkit::PicDrawLabel(pc, item.label);
}

BitmapRecord* MenuImage(Machine& pc, uint16_t k) {
    MenuCatalogue& cat = Catalogue(pc);
    // With 10 table entries k = 6 is the last accepted. The sum is computed as int, so a large k
    // cannot wrap. The pointer returned leads into the catalogue, which keeps ownership.
    if (k == 0 || k + 4 > cat.imageCount) return nullptr;
    return &cat.images[k];
}

}  // namespace menu
