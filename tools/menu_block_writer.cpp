// tools/menu_block_writer.cpp: laying out the menu's data block byte by byte.
#include "tools/menu_block_writer.h"

#include "tools/image_layout.h"
#include "tools/packers.h"

namespace tools::menublock {

namespace {

using Bytes = std::vector<uint8_t>;

class Out {
public:
    void Word(int v) { bytes_.push_back(uint8_t(v)), bytes_.push_back(uint8_t(unsigned(v) >> 8)); }
    void Long(uint32_t v) { Word(int(v & 0xFFFF)), Word(int(v >> 16)); }
    void Byte(uint8_t v) { bytes_.push_back(v); }
    void Counted(const std::string& s) {
        if (s.size() > 255) throw ContentError("\"" + s.substr(0, 20) + "...\" is longer than 255 characters");
        Byte(uint8_t(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    void Append(const Bytes& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    void PatchLong(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    size_t Size() const { return bytes_.size(); }
    Bytes& Data() { return bytes_; }

private:
    Bytes bytes_;
};

Bytes Lzw(const Bytes& plain) { return LzwEncode(plain, 13); }

struct Packed {
    Bytes packBits, lzw;
};

Packed PackPicture(const IndexedPicture& p, bool ega) {
    Packed out;
    out.packBits = PackBitsEncode(ImageBytes(p, ega ? Layout::Planar : Layout::Mode6, false));
    out.lzw = Lzw(out.packBits);
    return out;
}

void PictureRecord(Out& o, const menublock::Picture& pic) {
    const Packed ega = PackPicture(pic.ega, true), cga = PackPicture(pic.cga, false);
    o.Long(uint32_t(ega.packBits.size()));
    o.Long(uint32_t(cga.packBits.size()));
    o.Long(uint32_t(ega.lzw.size()));
    o.Long(uint32_t(cga.lzw.size()));
    o.Append(ega.lzw);
    o.Append(cga.lzw);
}

void LineRecord(Out& o, const Line& l) {
    o.Word(l.x);
    o.Word(l.y);
    o.Word(l.colour);
    o.Word(l.font);
    o.Counted(l.text);
}

void Items(Out& o, const Content& c) {
    o.Word(c.issueNumber);
    for (int16_t v : c.panel) o.Word(v);
    o.Word(c.panelColourEga);
    o.Word(c.panelColourCga);
    o.Word(c.labelColour);
    o.Word(c.highlightColour);
    o.Word(int(c.items.size()));
    for (const Item& it : c.items) {
        for (int16_t v : it.rect) o.Word(v);
        o.Word(it.imageNumber);
        o.Word(it.egaX), o.Word(it.egaY), o.Word(it.cgaX), o.Word(it.cgaY);
        o.Word(it.labelX), o.Word(it.labelY);
        o.Counted(it.label);
        o.Word(it.page);
        o.Word(it.kind);
        o.Counted(it.program);
        o.Counted(it.textFile);
        o.Word(it.spare);
    }
}

void Pages(Out& o, const Content& c) {
    o.Word(int(c.pages.size()));
    for (const Page& p : c.pages) {
        o.Word(p.imageNumber);
        o.Word(p.egaX), o.Word(p.egaY), o.Word(p.cgaX), o.Word(p.cgaY);
        o.Word(p.statusMessage);
        o.Word(int(p.lines.size()));
        for (const Line& l : p.lines) LineRecord(o, l);
    }
}

void Submenu(Out& o, const std::vector<SubmenuEntry>& list) {
    o.Word(int(list.size()));
    for (const SubmenuEntry& e : list) {
        LineRecord(o, e.title);
        o.Counted(e.program);
        o.Counted(e.parameter);
    }
}

void MenuCatalogueRecords(Out& o, const Content& c) {
    Items(o, c);
    Pages(o, c);
    for (int16_t v : c.statusArea) o.Word(v);
    o.Word(int(c.messages.size()));
    for (const Line& m : c.messages) LineRecord(o, m);
    Submenu(o, c.departments);
    o.Word(int(c.ads.size()));
    for (const Ad& ad : c.ads) {
        o.Word(ad.page);
        o.Counted(ad.program);
        o.Counted(ad.parameter);
        o.Counted(ad.title);
        o.Word(ad.firstFormLine);
        o.Word(ad.lastFormLine);
    }
    Submenu(o, c.fun);
}

void CopyCatalogueRecords(Out& o, const Content& c) {
    o.Word(int(c.copy.size()));
    for (const CopyRow& row : c.copy) {
        o.Counted(row.title);
        o.Counted(row.main.name);
        o.Long(row.main.size);
        o.Byte(row.disk);
        o.Byte(row.graphics);
        o.Byte(row.io);
        o.Word(int(row.files.size()));
        for (const CopyFile& f : row.files) {
            o.Counted(f.name);
            o.Long(f.size);
        }
    }
}

// The image table and, behind it, every image's two LZW streams.
void Images(Out& o, const Content& c, size_t tableAt) {
    Out data;
    std::vector<Bytes> streams;
    o.Word(int(c.images.size()));
    const size_t entriesAt = o.Size();
    for (int i = 0; i < 640; ++i) o.Byte(0);
    for (size_t i = 0; i < c.images.size(); ++i) {
        const Image& im = c.images[i];
        const Bytes egaPlain = ImageData(im, true), cgaPlain = ImageData(im, false);
        const Bytes egaLzw = Lzw(egaPlain), cgaLzw = Lzw(cgaPlain);
        Out e;
        e.Long(uint32_t(tableAt + 642 + data.Size()));
        e.Word(im.ega.width), e.Word(im.ega.height), e.Word(im.cga.width), e.Word(im.cga.height);
        e.Word(im.egaKind), e.Word(im.cgaKind);
        e.Long(uint32_t(egaPlain.size())), e.Long(uint32_t(cgaPlain.size()));
        e.Long(uint32_t(egaLzw.size())), e.Long(uint32_t(cgaLzw.size()));
        std::copy(e.Data().begin(), e.Data().end(), o.Data().begin() + long(entriesAt + i * 32));
        data.Append(egaLzw);
        data.Append(cgaLzw);
    }
    o.Append(data.Data());
}

}  // namespace

Bytes ImageData(const Image& image, bool ega) {
    const IndexedPicture& p = ega ? image.ega : image.cga;
    const Bytes rows = ImageBytes(p, ega ? Layout::Planar : Layout::Mode6, true);
    if ((ega ? image.egaKind : image.cgaKind) != 1) return rows;
    PackBitsLimits limits;
    limits.rowLength = size_t((p.width + 15) / 16 * 2);
    return PackBitsEncode(rows, limits);
}

Bytes WriteBlock(const Content& c, uint32_t blockStart) {
    Out o;
    for (int i = 0; i < 6; ++i) o.Long(0);
    const size_t menuPicture = o.Size();
    PictureRecord(o, c.pictures[0]);
    const size_t browserPicture = o.Size();
    PictureRecord(o, c.pictures[1]);
    const size_t imageTable = o.Size();
    Images(o, c, imageTable);
    const size_t menuCatalogue = o.Size();
    MenuCatalogueRecords(o, c);
    const size_t copyCatalogue = o.Size();
    CopyCatalogueRecords(o, c);
    o.Long(blockStart);
    o.PatchLong(0, uint32_t(menuPicture));
    o.PatchLong(4, uint32_t(browserPicture));
    o.PatchLong(8, uint32_t(imageTable));
    o.PatchLong(16, uint32_t(blockStart + menuCatalogue));
    o.PatchLong(20, uint32_t(blockStart + copyCatalogue));
    return o.Data();
}

}  // namespace tools::menublock
