// platform/runtime/files.cpp: files of records and text files over DOS handles.
#include "platform/runtime/files.h"

#include <algorithm>

#include "platform/runtime/errors.h"
#include "platform/runtime/state.h"

namespace rt {

namespace {

// Handles DOS has already opened when a program starts, so the two standard files need no open
// call.
constexpr uint16_t kStdOutput = 1, kStdPrinter = 4;
constexpr size_t kTextBuffer = 512;
// Bits of the device information word of DOS 44h: bit 7 marks a character device, bit 5 its raw
// mode.
constexpr uint16_t kDeviceBit = 0x0080, kRawBit = 0x0020;

struct StandardFiles {
    TextFile output;
    TextFile printer;
    bool ready = false;
};

// A DOS call's carry as a result code.
bool Failed(Machine& pc, const Regs& r) {
    // Without carry nothing is recorded, so a success never wipes out a code that is already
    // waiting.
    if (!r.Carry()) return false;
    SetResult(pc, ResultFromDos(r.ax));
    return true;
}

// Opens (3Dh) or creates (3Ch) a file; the handle, or nothing with the result code set.
bool OpenHandle(Machine& pc, std::string_view name, uint16_t ax, uint16_t& handle) {
    // AX holds the handle on success and the error number on carry, so handle is written only
    // after the carry test.
    const Regs r = DosPath(pc, ax, name);
    if (Failed(pc, r)) return false;
    handle = r.ax;
    return true;
}

// A query that fails counts as "not a device" and leaves no result code, unlike the calls that go
// through Failed.
bool IsDevice(Machine& pc, uint16_t handle) {
    const Regs r = Dos(pc, 0x4400, handle);
    return !r.Carry() && (r.dx & kDeviceBit) != 0;
}

// Moves the file pointer (42h); the new position.
uint32_t SeekHandle(Machine& pc, uint16_t handle, uint8_t origin, int32_t offset) {
    // The signed offset travels as two words, high in CX and low in DX: 70000 (11170h) goes as
    // 0001h and 1170h. A failure returns 0, which is also a valid position, so a caller that must
    // tell them apart asks Blocked.
    const Regs r = Dos(pc, uint16_t(0x4200 | origin), handle, uint16_t(uint32_t(offset) >> 16), uint16_t(offset));
    if (Failed(pc, r)) return 0;
    return (uint32_t(r.dx) << 16) | r.ax;
}

// One read or write of DOS memory: the bytes moved.
uint16_t Transfer(Machine& pc, uint16_t function, uint16_t handle, FarPtr buf, uint16_t bytes) {
    // One DOS call, so at most FFFFh bytes. A short count is no error to DOS and is returned as it
    // is; 0 can also mean a failure, which only Blocked reveals.
    Regs r;
    r.ax = uint16_t(function << 8);
    r.bx = handle;
    r.cx = bytes;
    r.ds = buf.seg;
    r.dx = buf.off;
    r = Dos(pc, r);
    if (Failed(pc, r)) return 0;
    return r.ax;
}

// The gate before an operation on an open file. A waiting code is tested first so that it is not
// replaced by a later one. InOut passes in both directions; callers that accept whatever mode is
// open pass reading as "mode is not Output".
bool Usable(Machine& pc, FileMode mode, bool reading) {
    if (Blocked(pc)) return false;
    if (mode == FileMode::Closed) {
        SetResult(pc, kNotOpen);
        return false;
    }
    if (reading && mode == FileMode::Output) {
        SetResult(pc, kNotForInput);
        return false;
    }
    if (!reading && mode == FileMode::Input) {
        SetResult(pc, kNotForOutput);
        return false;
    }
    return true;
}

bool Assigned(Machine& pc, const std::string& name) {
    if (Blocked(pc)) return false;
    if (name.empty()) {
        SetResult(pc, kNotAssigned);
        return false;
    }
    return true;
}

// Host data in and out through the scratch area, one transfer at a time.
uint32_t ReadToHost(Machine& pc, uint16_t handle, std::span<uint8_t> out) {
    // DOS can only fill memory of the emulated machine, so the bytes land in the scratch area and
    // are copied out, at most kDataRoom at a time.
    const FarPtr buf = Scratch(pc, kDataOff);
    uint32_t done = 0;
    while (done < out.size()) {
        const uint16_t ask = uint16_t(std::min<size_t>(out.size() - done, kDataRoom));
        const uint16_t got = Transfer(pc, 0x3F, handle, buf, ask);
        if (Blocked(pc)) return done;
        pc.mem.ReadBlock(buf.Linear(), out.subspan(done, got));
        done += got;
        // Fewer bytes than asked means the end of the file, or a device that has given what it
        // had; asking again could wait for more input.
        if (got < ask) break;
    }
    return done;
}

uint32_t WriteFromHost(Machine& pc, uint16_t handle, std::span<const uint8_t> in) {
    const FarPtr buf = Scratch(pc, kDataOff);
    uint32_t done = 0;
    // Empty input makes no DOS call at all. That matters because a DOS write of 0 bytes cuts the
    // file at its current position.
    while (done < in.size()) {
        const uint16_t give = uint16_t(std::min<size_t>(in.size() - done, kDataRoom));
        pc.mem.WriteBlock(buf.Linear(), in.subspan(done, give));
        const uint16_t put = Transfer(pc, 0x40, handle, buf, give);
        if (Blocked(pc)) return done;
        done += put;
        if (put < give) break;
    }
    return done;
}

// The product is kept in 32 bits so callers can see that it is too large: 600 records of 128 bytes
// give 76800, where 16 bits would wrap to 11264. A record size of 0 counts as 1.
uint32_t RecordBytes(const File& f, uint16_t count) { return uint32_t(count) * std::max<uint16_t>(f.recordSize, 1); }

// Turns bytes moved into the caller's result. With 384 bytes asked, 300 moved and records of 128,
// done receives 2, the whole records only; without done the same shortfall sets shortCode. After a
// failed transfer done is left unwritten.
void Moved(Machine& pc, const File& f, uint32_t bytes, uint32_t asked, uint16_t* done, uint16_t shortCode) {
    if (Blocked(pc)) return;
    const uint16_t records = uint16_t(bytes / std::max<uint16_t>(f.recordSize, 1));
    if (done != nullptr) {
        *done = records;
    } else if (bytes < asked) {
        SetResult(pc, shortCode);
    }
}

// Closes the file if it is open, then opens its assigned name with ax (3Dh, 3Ch or 5Bh) in the
// mode; false when it did not open (the result code says why).
template <class FileKind>
bool OpenAnew(Machine& pc, FileKind& f, uint16_t ax, FileMode mode) {
    // The name is checked before an open file is closed, and an error while closing stops the
    // open. Handle and mode change only once DOS has opened the new file, so after a failed open
    // the file stays closed.
    if (!Assigned(pc, f.name)) return false;
    if (f.mode != FileMode::Closed) Close(pc, f);
    if (Blocked(pc)) return false;
    uint16_t handle = 0;
    if (!OpenHandle(pc, f.name, ax, handle)) return false;
    f.handle = handle;
    f.mode = mode;
    return true;
}

void OpenFile(Machine& pc, File& f, uint16_t recordSize, uint16_t ax, FileMode mode) {
    // The record size changes only when the open succeeds, and is at least 1 because FilePos and
    // FileSize divide by it.
    if (OpenAnew(pc, f, ax, mode)) f.recordSize = std::max<uint16_t>(recordSize, 1);
}

// Fills in both files on first use without opening anything. As devices they bypass the text
// buffer, so what is written to them needs no Flush.
StandardFiles& Standard(Machine& pc) {
    StandardFiles& s = pc.State<StandardFiles>();
    if (!s.ready) {
        s.ready = true;
        s.output.name = "CON";
        s.output.handle = kStdOutput;
        s.output.mode = FileMode::Output;
        s.output.device = true;
        s.printer.name = "PRN";
        s.printer.handle = kStdPrinter;
        s.printer.mode = FileMode::Output;
        s.printer.device = true;
    }
    return s;
}

// Refills an input buffer; false when nothing more could be read.
bool Fill(Machine& pc, TextFile& f) {
    // Once set, atEnd stays until the file is opened again, so no further read is tried past the
    // end.
    if (f.atEnd) return false;
    f.buffer.resize(kTextBuffer);
    const uint32_t got = ReadToHost(pc, f.handle, f.buffer);
    // The buffer shrinks to what arrived, since NextByte takes its size as the end of the valid
    // bytes.
    f.buffer.resize(got);
    f.pos = 0;
    if (got == 0) f.atEnd = true;
    return got != 0;
}

// The next byte of input (-1 at the end), taken when take is set; Ctrl-Z ends the file.
int NextByte(Machine& pc, TextFile& f, bool take) {
    if (f.pos >= f.buffer.size() && !Fill(pc, f)) return -1;
    const uint8_t c = f.buffer[f.pos];
    // Ctrl-Z is not taken even when take is set, so each later call meets it again and the file
    // stays at its end.
    if (c == kCtrlZ) return -1;
    if (take) ++f.pos;
    return c;
}

// Accepts CR LF, a lone CR or a lone LF. After a CR the next byte is only looked at, and taken if
// it is LF; the look refills the buffer when the pair is split across two reads.
void TakeLineEnd(Machine& pc, TextFile& f) {
    const int c = NextByte(pc, f, true);
    if (c == '\r' && NextByte(pc, f, false) == '\n') NextByte(pc, f, true);
}

void OpenText(Machine& pc, TextFile& f, uint16_t ax, FileMode mode) {
    if (!OpenAnew(pc, f, ax, mode)) return;
    f.device = IsDevice(pc, f.handle);
    f.buffer.clear();
    f.pos = 0;
    f.atEnd = false;
}

}  // namespace

// Takes effect at the next Reset of a file of records; text files are opened with fixed access
// modes.
void SetFileMode(Machine& pc, uint8_t mode) { State(pc).fileMode = mode; }

// ---- files of records ----

void Assign(File& f, std::string_view name) {
    // No DOS call is made here, so close an open file before assigning it a new name. The record
    // size is left as it was.
    f.name = std::string(name);
    f.mode = FileMode::Closed;
}

void Reset(Machine& pc, File& f, uint16_t recordSize) {
    // Bit 7, the DOS no-inherit flag, is masked off while the sharing bits go through to DOS. With
    // fileMode 42h the call is 3D42h, and the low two bits (2) give InOut, which is what Usable
    // later checks.
    const uint8_t access = State(pc).fileMode & 0x7F;
    const FileMode mode = (access & 3) == 0 ? FileMode::Input : (access & 3) == 1 ? FileMode::Output : FileMode::InOut;
    OpenFile(pc, f, recordSize, uint16_t(0x3D00 | access), mode);
}

void Rewrite(Machine& pc, File& f, uint16_t recordSize) { OpenFile(pc, f, recordSize, 0x3C00, FileMode::InOut); }

void CreateNew(Machine& pc, File& f, uint16_t recordSize) { OpenFile(pc, f, recordSize, 0x5B00, FileMode::InOut); }

void Close(Machine& pc, File& f) {
    if (Blocked(pc)) return;
    if (f.mode == FileMode::Closed) return SetResult(pc, kNotOpen);
    const Regs r = Dos(pc, 0x3E00, f.handle);
    // The file counts as closed even if DOS reports an error, so the handle is not used again.
    // This comes before Failed because recording the error may end the program.
    f.mode = FileMode::Closed;
    Failed(pc, r);
}

void BlockRead(Machine& pc, File& f, FarPtr buf, uint16_t count, uint16_t* done) {
    if (!Usable(pc, f.mode, true)) return;
    const uint32_t asked = RecordBytes(f, count);
    // This form makes a single DOS call, so a larger request is refused before anything moves: 511
    // records of 128 bytes (65408) pass, 512 (65536) do not.
    if (asked > 0xFFFF) return SetResult(pc, kReadPastEnd);
    const uint16_t got = Transfer(pc, 0x3F, f.handle, buf, uint16_t(asked));
    Moved(pc, f, got, asked, done, kReadPastEnd);
}

void BlockWrite(Machine& pc, File& f, FarPtr buf, uint16_t count, uint16_t* done) {
    if (!Usable(pc, f.mode, false)) return;
    const uint32_t asked = RecordBytes(f, count);
    if (asked > 0xFFFF) return SetResult(pc, kDiskFull);
    // A DOS write of 0 bytes would cut the file at the current position, so a request for no
    // records skips the call.
    const uint16_t put = asked == 0 ? 0 : Transfer(pc, 0x40, f.handle, buf, uint16_t(asked));
    Moved(pc, f, put, asked, done, kDiskFull);
}

void BlockRead(Machine& pc, File& f, std::span<uint8_t> buf, uint16_t count, uint16_t* done) {
    if (!Usable(pc, f.mode, true)) return;
    const uint32_t asked = RecordBytes(f, count);
    // A span that is too small is a mistake of the calling program, not a file error, hence an
    // exception instead of a result code. Larger amounts than FFFFh bytes are possible here
    // because ReadToHost works in pieces.
    if (asked > buf.size()) throw machine::MachineFault{"BlockRead into a buffer smaller than its records"};
    const uint32_t got = ReadToHost(pc, f.handle, buf.first(asked));
    Moved(pc, f, got, asked, done, kReadPastEnd);
}

void BlockWrite(Machine& pc, File& f, std::span<const uint8_t> buf, uint16_t count, uint16_t* done) {
    if (!Usable(pc, f.mode, false)) return;
    const uint32_t asked = RecordBytes(f, count);
    if (asked > buf.size()) throw machine::MachineFault{"BlockWrite from a buffer smaller than its records"};
    const uint32_t put = WriteFromHost(pc, f.handle, buf.first(asked));
    Moved(pc, f, put, asked, done, kDiskFull);
}

void Seek(Machine& pc, File& f, uint32_t record) {
    if (!Usable(pc, f.mode, f.mode != FileMode::Output)) return;
    // Records count from 0: record 3 of 128 bytes starts at byte 384.
    SeekHandle(pc, f.handle, 0, int32_t(record * f.recordSize));
}

uint32_t FilePos(Machine& pc, File& f) {
    if (!Usable(pc, f.mode, f.mode != FileMode::Output)) return 0;
    // Moving by 0 from the current position only reports it. A position inside a record rounds
    // down: byte 300 with records of 128 gives 2.
    return SeekHandle(pc, f.handle, 1, 0) / f.recordSize;
}

uint32_t FileSize(Machine& pc, File& f) {
    if (!Usable(pc, f.mode, f.mode != FileMode::Output)) return 0;
    const uint32_t here = SeekHandle(pc, f.handle, 1, 0);
    const uint32_t end = SeekHandle(pc, f.handle, 2, 0);
    // Finding the size moved the file pointer to the end, so it is put back for the next read or
    // write. An incomplete last record is not counted.
    SeekHandle(pc, f.handle, 0, int32_t(here));
    return end / f.recordSize;
}

bool Eof(Machine& pc, File& f) {
    if (!Usable(pc, f.mode, f.mode != FileMode::Output)) return true;
    // Compared in whole records, so a leftover part counts as the end: in a file of 300 bytes with
    // records of 128, Eof is true from byte 256 on. It is also true on an error, which lets read
    // loops stop.
    return FilePos(pc, f) >= FileSize(pc, f);
}

void Truncate(Machine& pc, File& f) {
    if (!Usable(pc, f.mode, false)) return;
    // Writing 0 bytes is how DOS sets a file's length to the current position; the buffer address
    // plays no part.
    Transfer(pc, 0x40, f.handle, Scratch(pc, kDataOff), 0);
}

uint16_t GetFTime(Machine& pc, const File& f, uint32_t& stamp) {
    // Error 6 is DOS's "invalid handle". Here and in SetFTime errors go straight to the caller: no
    // result code is set and none that is waiting is looked at. On failure stamp keeps its value.
    if (f.mode == FileMode::Closed) return 6;
    const Regs r = Dos(pc, 0x5700, f.handle);
    if (r.Carry()) return r.ax;
    stamp = (uint32_t(r.dx) << 16) | r.cx;
    return 0;
}

uint16_t SetFTime(Machine& pc, const File& f, uint32_t stamp) {
    if (f.mode == FileMode::Closed) return 6;
    const Regs r = Dos(pc, 0x5701, f.handle, uint16_t(stamp), uint16_t(stamp >> 16));
    return r.Carry() ? r.ax : 0;
}

// ---- text files ----

void Assign(TextFile& f, std::string_view name) {
    // Every field starts afresh, buffered output included, so Close an open file first or its
    // waiting text is lost.
    f = TextFile{};
    f.name = std::string(name);
}

void Reset(Machine& pc, TextFile& f) { OpenText(pc, f, 0x3D00, FileMode::Input); }

void Rewrite(Machine& pc, TextFile& f) { OpenText(pc, f, 0x3C00, FileMode::Output); }

void Append(Machine& pc, TextFile& f) {
    // Opened for reading and writing because the last byte has to be read back, although the mode
    // lets callers only write.
    OpenText(pc, f, 0x3D02, FileMode::Output);
    if (Blocked(pc) || f.mode == FileMode::Closed || f.device) return;
    // A final Ctrl-Z is written over, so the new text follows the old.
    const uint32_t size = SeekHandle(pc, f.handle, 2, 0);
    if (Blocked(pc) || size == 0) return;
    // For a file of 100 bytes, byte 99 is read. If it is Ctrl-Z the pointer goes back to 99 and
    // new text replaces it; otherwise it goes to 100. An empty file has left above, as size - 1
    // would wrap.
    SeekHandle(pc, f.handle, 0, int32_t(size - 1));
    uint8_t last = 0;
    ReadToHost(pc, f.handle, std::span(&last, 1));
    SeekHandle(pc, f.handle, 0, int32_t(last == kCtrlZ ? size - 1 : size));
}

void Flush(Machine& pc, TextFile& f) {
    // The mode test comes first because in an input file pos is the reading position, not a count
    // of bytes waiting to be written.
    if (f.mode != FileMode::Output || f.pos == 0 || Blocked(pc)) return;
    const uint32_t put = WriteFromHost(pc, f.handle, std::span(f.buffer.data(), f.pos));
    const size_t asked = f.pos;
    // Emptied even when the write failed or fell short, so the same text is not sent a second
    // time.
    f.pos = 0;
    if (!Blocked(pc) && put < asked) SetResult(pc, kDiskFull);
}

void Close(Machine& pc, TextFile& f) {
    if (Blocked(pc)) return;
    if (f.mode == FileMode::Closed) return SetResult(pc, kNotOpen);
    // Waiting text must go out while the handle is still open. If that fails the handle is closed
    // all the same, and the code from Flush is kept in preference to one from the close.
    Flush(pc, f);
    const Regs r = Dos(pc, 0x3E00, f.handle);
    f.mode = FileMode::Closed;
    f.buffer.clear();
    f.pos = 0;
    if (!Blocked(pc)) Failed(pc, r);
}

void Write(Machine& pc, TextFile& f, std::string_view text) {
    if (!Usable(pc, f.mode, false)) return;
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (f.device) {
        const uint32_t put = WriteFromHost(pc, f.handle, bytes);
        if (!Blocked(pc) && put < bytes.size()) SetResult(pc, kDiskFull);
        return;
    }
    for (const uint8_t b : bytes) {
        // Opening leaves the buffer empty; it gets its full size at the first byte written.
        if (f.buffer.size() < kTextBuffer) f.buffer.resize(kTextBuffer);
        f.buffer[f.pos++] = b;
        // Flushing as soon as the buffer is full keeps pos below kTextBuffer for the next byte.
        // Starting empty, 1300 characters cause two flushes and leave 276 waiting. If a flush
        // fails, the rest of the text is dropped.
        if (f.pos == kTextBuffer) {
            Flush(pc, f);
            if (Blocked(pc)) return;
        }
    }
}

void WriteLn(Machine& pc, TextFile& f, std::string_view text) {
    Write(pc, f, text);
    Write(pc, f, "\r\n");
}

bool ReadLn(Machine& pc, TextFile& f, std::string& line, size_t max) {
    line.clear();
    if (!Usable(pc, f.mode, true)) return false;
    // Looking ahead separates the end of the file (false) from an empty line (true with line
    // empty).
    if (NextByte(pc, f, false) < 0) return false;
    for (int c; (c = NextByte(pc, f, false)) >= 0 && c != '\r' && c != '\n';) {
        // Each character is taken even when line is full, so with max 3 the line "hello" gives
        // "hel" and the next read starts on the following line. A last line without a line end is
        // still returned as a line.
        NextByte(pc, f, true);
        if (line.size() < max) line.push_back(char(c));
    }
    TakeLineEnd(pc, f);
    return !Blocked(pc);
}

void Read(Machine& pc, TextFile& f, std::string& text, size_t max) {
    text.clear();
    if (!Usable(pc, f.mode, true)) return;
    // The length is tested before the look ahead, so a full text causes no further read. At a line
    // end repeated calls give empty text until ReadLn passes it.
    for (int c; text.size() < max && (c = NextByte(pc, f, false)) >= 0 && c != '\r' && c != '\n';) {
        NextByte(pc, f, true);
        text.push_back(char(c));
    }
}

int PeekChar(Machine& pc, TextFile& f) {
    if (!Usable(pc, f.mode, true)) return -1;
    return NextByte(pc, f, false);
}

bool Eoln(Machine& pc, TextFile& f) {
    const int c = PeekChar(pc, f);
    // The end of the file counts as the end of a line, and so does an error, since PeekChar
    // returns -1 for both.
    return c < 0 || c == '\r' || c == '\n';
}

bool Eof(Machine& pc, TextFile& f) {
    // Answered here because PeekChar would record "not open for input" for an output file.
    if (f.mode == FileMode::Output) return true;
    return PeekChar(pc, f) < 0;
}

TextFile& Output(Machine& pc) { return Standard(pc).output; }
TextFile& StdPrinter(Machine& pc) { return Standard(pc).printer; }

void OpenPrinter(Machine& pc, TextFile& f) {
    Assign(f, "LPT1");
    Rewrite(pc, f);
    if (Blocked(pc) || f.mode == FileMode::Closed) return;
    const Regs info = Dos(pc, 0x4400, f.handle);
    if (Failed(pc, info)) return;
    // The current settings are read first so that only the raw bit is added. DOS wants DH zero in
    // this call, hence the mask: 80C0h becomes 00E0h. In raw mode DOS passes control characters
    // such as Ctrl-Z through as data.
    Failed(pc, Dos(pc, 0x4401, f.handle, 0, uint16_t((info.dx & 0x00FF) | kRawBit)));
}

void Erase(Machine& pc, std::string_view name) {
    if (Blocked(pc)) return;
    Failed(pc, DosPath(pc, 0x4100, name));
}

void Rename(Machine& pc, std::string_view from, std::string_view to) {
    if (Blocked(pc)) return;
    const FarPtr a = PutPath(pc, from);
    // DOS 56h needs both names in memory at once, so the second has its own place in the scratch
    // area.
    const FarPtr b = PutPath(pc, to, kSecondPathOff);
    Regs r;
    r.ax = 0x5600;
    r.ds = a.seg;
    r.dx = a.off;
    r.es = b.seg;
    r.di = b.off;
    Failed(pc, Dos(pc, r));
}

}  // namespace rt
