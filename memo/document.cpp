// memo/document.cpp: the memo unit: the document, the line reader and number parsers of the file
// format, the reader and the writer with their disk-error checks.
#include "memo/document.h"

#include <algorithm>
#include <vector>

#include "memo/editbuf.h"
#include "memo/pickdir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "textkit/input.h"
#include "textkit/msgbox.h"
#include "textkit/strings.h"

namespace memo {

namespace {

using machine::FarPtr;
using machine::Machine;

constexpr uint8_t kCtrlZ = 0x1A, kCr = 0x0D;
constexpr size_t kCountedMax = 254;
// One heap block holds a file image: less than 64 KiB.
constexpr uint32_t kImageMax = 0xFFF0;
constexpr uint16_t kContinue = 0x184F, kYes = 0x1559;

constexpr std::string_view kDiskErrorLines[] = {"42", "A disk error has occurred:", " ^E "};
constexpr std::string_view kOverwriteLines[] = {"01", "The file ^F exists in", "in the destination subdirectory.",
                                                "Do you want to overwrite it?"};
constexpr auto kDiskError = textkit::TextListOf<textkit::TextListBytes(kDiskErrorLines)>(kDiskErrorLines);
constexpr auto kOverwrite = textkit::TextListOf<textkit::TextListBytes(kOverwriteLines)>(kOverwriteLines);
constexpr std::string_view kNotExist = "^F does not exist.";
constexpr std::string_view kNotProper = "^F is not a proper Notewell file.";
constexpr std::string_view kTooLong = "^F is too long to be saved.";

// A file of bytes opened, read whole into a heap block, and closed; each step with its check.
struct FileImage {
    FarPtr block;
    uint32_t size = 0;
    uint32_t blockSize = 0;
};

void FreeImage(Machine& pc, FileImage& image) {
    if (!image.block.IsNil()) rt::FreeMem(pc, image.block, image.blockSize);
    image = FileImage{};
}


// Closes a file the operation gives up on, leaving no result code behind.
void Abandon(Machine& pc, rt::File& f) {
    rt::IoResult(pc);
    if (f.mode != rt::FileMode::Closed) rt::Close(pc, f);
    rt::IoResult(pc);
}

enum class ReadOutcome { Read, Failed, TooLarge };

ReadOutcome ReadImage(Machine& pc, const std::string& path, FileImage& image) {
    rt::File f;
    rt::Assign(f, path);
    rt::SetFileMode(pc, 0);   // reading needs no more, so a write-protected disk reads too
    const bool opened = MemoDiskStep(pc, [&] { rt::Reset(pc, f, 1); });
    rt::SetFileMode(pc, 2);
    if (!opened) return ReadOutcome::Failed;
    bool tooLarge = false;
    const bool read = MemoDiskStep(pc, [&] {
        FreeImage(pc, image);
        image.size = rt::FileSize(pc, f);
        if (rt::PendingResult(pc) != 0) return;
        if (image.size >= kImageMax) {
            tooLarge = true;
            return;
        }
        image.blockSize = std::max<uint32_t>(image.size, 1);
        image.block = rt::GetMem(pc, image.blockSize);
        rt::BlockRead(pc, f, image.block, uint16_t(image.size));
    });
    if (!read || tooLarge) {
        FreeImage(pc, image);
        Abandon(pc, f);
        return read ? ReadOutcome::TooLarge : ReadOutcome::Failed;
    }
    if (!MemoDiskStep(pc, [&] { rt::Close(pc, f); })) {
        FreeImage(pc, image);
        return ReadOutcome::Failed;
    }
    return ReadOutcome::Read;
}

// A new document read from an image, held apart until it has been found sound.
struct Parsed {
    std::string header;
    PrinterSettings settings;
    std::array<MemoField, kMaxFields> fields{};
    std::array<MemoField, kMaxFields> saved{};
    int16_t count = 0;
};

void ReleaseParsed(Machine& pc, Parsed& p) {
    for (MemoField& f : p.fields) FieldReleaseText(pc, f);
}

class ImageReader {
public:
    ImageReader(std::span<const uint8_t> image) : image_(image) {}

    bool More() const { return used_ < image_.size() && image_[position_] != kCtrlZ; }
    bool Line(std::string& line) { return MemoReadLine(image_, line, position_, used_, image_.size()); }

private:
    std::span<const uint8_t> image_;
    size_t position_ = 0, used_ = 0;
};

bool ReadSettings(ImageReader& in, PrinterSettings& s) {
    std::string line;
    if (!in.Line(line)) return false;
    size_t at = 0;
    s.cpi = MemoParseDecimal(line, at);
    s.lpi = MemoParseDecimal(line, at);
    s.topMargin = MemoParseDecimal(line, at);
    s.bottomMargin = MemoParseDecimal(line, at);
    s.leftMargin = MemoParseDecimal(line, at);
    s.rightMargin = MemoParseDecimal(line, at);
    MemoDeriveSettings(s);
    // No pitch, no spacing or no room on the page would leave nothing to lay a page out by.
    return s.cpi > 0 && s.lpi > 0 && s.linesPerPage > 0;
}

// The room a field's text has, as the file's settings give it: refused when it would wrap.
bool FieldWidth(const PrinterSettings& s, const std::string& label, uint8_t& width) {
    const int w = s.lineLength - s.leftMargin - s.rightMargin - int(label.size());
    if (w < 0 || w > 255) return false;
    width = uint8_t(w);
    return true;
}

// The character that marks a field's text in the edit buffer can be no part of the text itself.
bool Markless(std::string_view s) { return s.find(FieldMark) == std::string_view::npos; }

// The text lines of one field block, as a text list.
bool ReadTextLines(ImageReader& in, int n, std::vector<uint8_t>& list) {
    list.clear();
    std::string line;
    for (int i = 0; i < n; ++i) {
        if (!in.Line(line) || line.size() > kMaxLine || !Markless(line)) return false;
        list.push_back(uint8_t(line.size()));
        list.insert(list.end(), line.begin(), line.end());
    }
    list.push_back(textkit::kListEnd);
    return list.size() <= kBlockSize;
}

bool ReadField(Machine& pc, ImageReader& in, const PrinterSettings& s, MemoField& f) {
    std::string line;
    if (!in.Line(line)) return false;
    size_t at = 0;
    f.blankLinesAbove = MemoParseDecimal(line, at);
    f.textColumn = MemoParseDecimal(line, at);
    f.flags = MemoParseBinary(line, at);
    if (!in.Line(f.label) || !Markless(f.label) || !FieldWidth(s, f.label, f.width)) return false;
    if (!in.Line(line)) return false;
    at = 0;
    const int n = MemoParseDecimal(line, at);
    f.hasText = n != 0;
    std::vector<uint8_t> list;
    if (!ReadTextLines(in, n, list)) return false;
    FieldSetText(pc, f, list);
    f.lineCount = int16_t(textkit::ListCount(list));
    return true;
}

// Every line the builders make from the fields must fit a line of a list, and the edit buffer its
// block, with the settings the document comes with.
bool FitsBuffers(Machine& pc, const Parsed& p) {
    std::vector<uint8_t> scratch(kBlockSize);
    std::array<MemoField, kMaxFields> fields = p.fields;
    const std::span<MemoField> used(fields.data(), size_t(p.count));
    MemoList list;
    MemoListStart(list, std::span(scratch).first(kEditLimit));
    MemoBuildEditList(pc, used, p.settings, list);
    if (!list.Sound()) return false;
    for (const int k : {0, p.settings.lpi / 2}) {
        MemoListStart(list, scratch);
        MemoBuildLayoutList(pc, used, p.settings, k, list);
        if (list.overlong) return false;
    }
    return true;
}

bool Parse(Machine& pc, std::span<const uint8_t> image, Parsed& p) {
    ImageReader in(image);
    if (!in.Line(p.header) || p.header.substr(0, 3) != "LKS") return false;
    if (!ReadSettings(in, p.settings)) return false;
    while (in.More()) {
        if (p.count == kMaxFields) return false;
        MemoField& f = p.fields[size_t(p.count)];
        if (!ReadField(pc, in, p.settings, f)) return false;
        p.saved[size_t(p.count)] = f;
        f.textColumn = uint8_t(f.textColumn + f.label.size());
        ++p.count;
    }
    return FitsBuffers(pc, p);
}

// The new document takes the place of the old one, whose text blocks go back to the heap.
void Take(Machine& pc, Parsed& p) {
    MemoDocument& doc = Document(pc);
    for (MemoField& f : doc.fields) FieldReleaseText(pc, f);
    doc.header = p.header;
    const int16_t destination = doc.settings.destination;
    doc.settings = p.settings;
    doc.settings.destination = destination;
    doc.fields = p.fields;
    doc.savedFields = p.saved;
    doc.fieldCount = p.count;
    doc.rewrapPending = true;
}

// ---- writing ----

std::string FieldLine(const MemoField& f) {
    return textkit::StrFromInt(f.blankLinesAbove) + " " + textkit::StrFromInt(f.textColumn) + " " +
           textkit::StrBinary8(f.flags);
}

std::string SettingsLine(const PrinterSettings& s) {
    std::string line;
    for (const int16_t v : {s.cpi, s.lpi, s.topMargin, s.bottomMargin, s.leftMargin, s.rightMargin}) {
        if (!line.empty()) line += ' ';
        line += textkit::StrFromInt(v);
    }
    return line;
}

// The file image into out, or its size when out is too small for it (nothing is then written
// past its end).
size_t BuildImage(Machine& pc, std::span<uint8_t> out, bool& fits) {
    const MemoDocument& doc = Document(pc);
    size_t count = 0;
    fits = true;
    const auto add = [&](std::string_view s) {
        if (!MemoAppendLine(out, count, s, true)) {
            fits = false;
            count += s.size() + 2;
        }
    };
    add(doc.header);
    add(SettingsLine(doc.settings));
    for (int i = 0; i < doc.fieldCount; ++i) {
        const MemoField& f = doc.fields[size_t(i)];
        add(FieldLine(f));
        add(f.label);
        add(textkit::StrFromInt(f.lineCount));
        const auto text = FieldText(pc, f);
        for (int n = 0; n < f.lineCount; ++n) add(textkit::ListGet(text, uint16_t(n)));
    }
    return count;
}

// The memo goes to a file of its own first, as an export does: the memo it replaces stays whole
// until the new one is, so a full disk or a save given up loses nothing.
bool WriteImage(Machine& pc, const std::string& path, const std::string& temporary, FarPtr block, uint16_t size) {
    rt::File f;
    rt::Assign(f, temporary);
    const bool ok = MemoDiskStep(pc, [&] { rt::Rewrite(pc, f, 1); }) && MemoDiskStep(pc, [&] { rt::BlockWrite(pc, f, block, size); }) &&
                    MemoDiskStep(pc, [&] { rt::Close(pc, f); }) &&
                    (!PickFileExists(pc, path) || MemoDiskStep(pc, [&] { rt::Erase(pc, path); }));
    if (!ok) {
        Abandon(pc, f);
        rt::Erase(pc, temporary);
        rt::IoResult(pc);
        return false;
    }
    return MemoDiskStep(pc, [&] { rt::Rename(pc, temporary, path); });
}

}  // namespace

MemoUnit& Memo(Machine& pc) { return pc.State<MemoUnit>(); }
MemoDocument& Document(Machine& pc) { return Memo(pc).doc; }

void MemoInit(Machine& pc) {
    MemoUnit& m = Memo(pc);
    textkit::MsgSetFileName(pc, "");
    m.memoName.clear();
    m.templateName.clear();
    m.exportName.clear();
    m.doc.fields.fill(MemoField{});
    m.doc.fieldCount = 0;
}

void MemoDeriveSettings(PrinterSettings& s) {
    s.lineLength = int16_t(s.cpi * 8);
    s.linesPerPage = int16_t(11 * s.lpi - s.topMargin - s.bottomMargin);
}

void MemoDefaultSettings(Machine& pc) { Document(pc).settings = PrinterSettings{}; }

bool MemoReadLine(std::span<const uint8_t> image, std::string& line, size_t& position, size_t& used, size_t size) {
    size = std::min(size, image.size());
    size_t taken = 0, counted = 0;
    bool atCr = false, inSpan = false;
    const auto at = [&](size_t i) { return position + i < size ? image[position + i] : uint8_t(0); };
    while (used + taken < size) {
        const uint8_t c = at(taken);
        if (c == kCtrlZ) break;
        if (c == kCr) {
            atCr = true;
            break;
        }
        if (counted >= kCountedMax) break;
        if (taken > kMaxLine) return false;   // "~(" spans made it longer than a line holds
        if (!inSpan && taken > 0 && c == '~' && used + taken + 1 < size && at(taken + 1) == '(') inSpan = true;
        if (!inSpan) ++counted;
        else if (c == ')') inSpan = false;
        ++taken;
    }
    if (taken > kMaxLine) return false;
    line.assign(reinterpret_cast<const char*>(image.data() + position), taken);
    size_t advance = taken;
    if (atCr || (taken == 0 && at(0) == kCtrlZ && used < size)) {
        advance = taken + 2;
    } else if (const size_t blank = MemoLastPos(taken, ' ', line); blank > 0) {
        line.resize(blank);
        advance = blank;
    } else if (taken == 0) {
        advance = 1;
    }
    // Without a blank to cut after, the line is cut where it stopped, so no character is lost.
    advance = std::min(advance, size - std::min(size, used));
    position += advance;
    used += advance;
    return true;
}

size_t MemoLastPos(size_t position, char ch, std::string_view s) {
    for (size_t i = std::min(position, s.size()); i >= 1; --i) {
        if (s[i - 1] == ch) return i;
    }
    return 0;
}

uint8_t MemoParseDecimal(std::string_view line, size_t& index) {
    uint8_t v = 0;
    for (++index; index <= line.size() && line[index - 1] != ' '; ++index) v = uint8_t(v * 10 + (line[index - 1] - '0'));
    return v;
}

uint8_t MemoParseBinary(std::string_view line, size_t& index) {
    uint8_t v = 0;
    for (++index; index <= line.size() && line[index - 1] != ' '; ++index) v = uint8_t(v * 2 + (line[index - 1] - '0'));
    return v;
}

bool MemoAppendLine(std::span<uint8_t> out, size_t& count, std::string_view s, bool withCrLf) {
    const size_t need = s.size() + (withCrLf ? 2 : 0);
    if (count + need > out.size()) return false;
    std::copy(s.begin(), s.end(), out.begin() + std::ptrdiff_t(count));
    count += s.size();
    if (withCrLf) {
        out[count++] = kCr;
        out[count++] = '\n';
    }
    return true;
}

std::span<uint8_t> FieldText(Machine& pc, const MemoField& f) {
    if (f.text.IsNil() || f.textSize == 0) return {};
    return rt::HeapView(pc, f.text, f.textSize);
}

void FieldReleaseText(Machine& pc, MemoField& f) {
    if (!f.text.IsNil() && f.textSize > 0) rt::FreeMem(pc, f.text, f.textSize);
    f.text = {};
    f.textSize = 0;
}

void FieldSetText(Machine& pc, MemoField& f, std::span<const uint8_t> list) {
    FieldReleaseText(pc, f);
    f.textSize = uint16_t(list.size());
    if (f.textSize == 0) return;
    f.text = rt::GetMem(pc, f.textSize);
    const auto view = rt::HeapView(pc, f.text, f.textSize);
    std::copy(list.begin(), list.end(), view.begin());
}

DiskStep MemoDiskCheck(Machine& pc) {
    const std::string error = textkit::IoErrorText(pc);
    if (error.empty()) return DiskStep::Done;
    const uint16_t answer = textkit::KeyUpper(textkit::MsgErrorOverBox(pc, 0, 0, kDiskError, error));
    // Only Continue tries again; Cancel, Esc and any other way out give the operation up.
    return answer == kContinue ? DiskStep::Retry : DiskStep::Failed;
}

bool MemoAskOverwrite(Machine& pc, std::string_view name) {
    textkit::MsgSetFileName(pc, name);
    return textkit::MsgBox(pc, 0, 0, kOverwrite, true, false) == kYes;
}

void MemoNotice(Machine& pc, std::string_view line, std::string_view name) {
    textkit::MsgSetFileName(pc, name);
    const auto msg = textkit::MakeTextList({"4", line});
    textkit::MsgBox(pc, 0, 0, msg, true, false);
}

int16_t MemoReadFile(Machine& pc, std::string_view directory, std::string_view name) {
    const std::string path = std::string(directory) + std::string(name);
    if (!PickFileExists(pc, path)) {
        MemoNotice(pc, kNotExist, name);
        return -1;
    }
    FileImage image;
    const ReadOutcome read = ReadImage(pc, path, image);
    if (read == ReadOutcome::Failed) return -1;
    Parsed parsed;
    const bool sound = read == ReadOutcome::Read && Parse(pc, rt::HeapView(pc, image.block, image.size), parsed);
    FreeImage(pc, image);
    if (!sound) {
        ReleaseParsed(pc, parsed);
        MemoNotice(pc, kNotProper, name);
        return -1;
    }
    Take(pc, parsed);
    return 0;
}

int16_t MemoWriteFile(Machine& pc, std::string_view directory, std::string_view name) {
    const std::string path = std::string(directory) + std::string(name);
    if (PickFileExists(pc, path) && !MemoAskOverwrite(pc, name)) return -1;
    bool fits = true;
    const size_t size = BuildImage(pc, {}, fits);
    if (size > kImageMax) {
        MemoNotice(pc, kTooLong, name);
        return -1;
    }
    const uint32_t blockSize = std::max<uint32_t>(kBlockSize, uint32_t(size));
    const FarPtr block = rt::GetMem(pc, blockSize);
    BuildImage(pc, rt::HeapView(pc, block, blockSize), fits);
    std::string temporary(name);
    PickAddExt(temporary, ".$$$");
    const bool written = WriteImage(pc, path, std::string(directory) + temporary, block, uint16_t(size));
    rt::FreeMem(pc, block, blockSize);
    return written ? 0 : -1;
}

}  // namespace memo
