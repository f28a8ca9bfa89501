// recdb/stream.cpp: buffered text streams over the run-time library's files of bytes.
#include "recdb/stream.h"

#include <algorithm>

#include "platform/runtime/errors.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint16_t kAccessRead = 0, kAccessWrite = 1, kAccessBoth = 2;

// The library's error number for a run-time result code: DOS errors stand as they are, a failed
// critical error as the DOS error it came from, a short write as a full disk.
uint16_t ErrorNumber(uint16_t code) {
    // Maps 13 consecutive critical-error codes onto 19 to 31; kWriteProtected + 2, for example,
    // becomes 21, "Drive not ready".
    if (code >= rt::kWriteProtected && code <= rt::kWriteProtected + 12) return uint16_t(code - rt::kWriteProtected + 19);
    if (code == rt::kDiskFull) return kErrNoSpace;
    return code;
}

// Takes the result code of the step just made; false (with the error number set) when it failed.
bool Done(Machine& pc) {
    // Reading the result also clears it, so it is asked for once per step. On success errNo keeps
    // its older value.
    const uint16_t code = rt::IoResult(pc);
    if (code == 0) return true;
    Engine(pc).errNo = ErrorNumber(code);
    return false;
}

// Also marks the stream as failed. The mark is not cleared again, so later reads from the file and
// all writes are refused.
bool Failed(Machine& pc, RecStream& s) {
    if (Done(pc)) return false;
    s.failed = true;
    return true;
}

void OpenFile(Machine& pc, RecStream& s, std::string_view path) {
    rt::Assign(s.file, path);
    switch (s.mode) {
    case StreamMode::Read:
        rt::SetFileMode(pc, kAccessRead);
        rt::Reset(pc, s.file, 1);
        break;
    case StreamMode::Update:
        rt::SetFileMode(pc, kAccessBoth);
        rt::Reset(pc, s.file, 1);
        break;
    case StreamMode::Append:
        rt::SetFileMode(pc, kAccessWrite);
        rt::Reset(pc, s.file, 1);
        // Looks at the result without taking it. Only a missing file leads to creation, and its
        // code is cleared first so that Rewrite starts with none pending; any other error stays
        // for StreamOpen to collect.
        if (rt::PendingResult(pc) == kErrNoFile) {
            rt::IoResult(pc);
            rt::Rewrite(pc, s.file, 1);
        }
        break;
    case StreamMode::Create:
        rt::Rewrite(pc, s.file, 1);
        break;
    case StreamMode::CreateNew:
        rt::CreateNew(pc, s.file, 1);
        break;
    }
    // The file mode is shared by all later opens, so it goes back to read and write. The result of
    // the open is still pending for StreamOpen.
    rt::SetFileMode(pc, kAccessBoth);
}

// Makes at least k + 1 bytes readable when the file has them; the byte at head + k, or -1.
int Peek(Machine& pc, RecStream& s, size_t k) {
    // UINT32_MAX means no limit. The sum is made in 64 bits so that it cannot wrap: with limit 100
    // and 99 bytes taken, k = 0 is allowed and k = 1 gives -1.
    if (s.limit != UINT32_MAX && uint64_t(s.taken) + k >= s.limit) return -1;
    if (s.tail - s.head <= k && !s.atEnd && !s.failed) {
        // Moves the unread bytes to the front before refilling. Without this a CR that is the
        // buffer's last byte could not be seen together with the LF that follows it in the file.
        std::copy(s.buffer.begin() + long(s.head), s.buffer.begin() + long(s.tail), s.buffer.begin());
        s.tail -= s.head;
        s.head = 0;
        uint16_t got = 0;
        const auto room = uint16_t(kStreamBuffer - s.tail);
        rt::BlockRead(pc, s.file, std::span(s.buffer.data() + s.tail, room), room, &got);
        if (Failed(pc, s)) return -1;
        s.tail += got;
        // Only a read of zero bytes marks the end; a short read does not.
        if (got == 0) s.atEnd = true;
    }
    if (s.tail - s.head <= k) return -1;
    const uint8_t c = s.buffer[s.head + k];
    // Ctrl-Z ends the text even when bytes follow it. It is not taken, so the next call meets it
    // again.
    return c == kCtrlZ ? -1 : c;
}

// The caller must have seen these n bytes through Peek. The count includes line ends, because
// limit is measured in file bytes.
void Take(RecStream& s, size_t n) {
    s.head += n;
    s.taken += uint32_t(n);
}

// Writes fill the same buffer that reads use, from its start, so bytes read ahead but not yet
// taken are overwritten.
bool PutByte(Machine& pc, RecStream& s, uint8_t b) {
    if (s.pending == kStreamBuffer && !StreamFlush(pc, s)) return false;
    s.buffer[s.pending++] = b;
    return true;
}

}  // namespace

Stream StreamOpen(Machine& pc, std::string_view path, StreamMode mode) {
    auto s = std::make_unique<RecStream>();
    s->mode = mode;
    OpenFile(pc, *s, path);
    // On failure the caller gets null and finds the reason in errNo; the buffer is allocated only
    // for a file that opened.
    if (!Done(pc)) return nullptr;
    s->buffer.resize(kStreamBuffer);
    return s;
}

Stream StreamPrinter() {
    auto s = std::make_unique<RecStream>();
    s->mode = StreamMode::Append;
    s->printer = true;
    return s;
}

// An empty line is a record: true with empty text. False means the end or a failed read, which
// s.failed tells apart. A line of kRecordMax + 5 characters comes back as two records, the second
// with 5.
bool StreamReadRecord(Machine& pc, RecStream& s, std::string& record) {
    record.clear();
    if (s.printer || Peek(pc, s, 0) < 0) return false;
    for (;;) {
        const int c = Peek(pc, s, 0);
        // A last line without a line end still counts as a record, but a read that fails midway
        // does not.
        if (c < 0) return !s.failed;
        if (c == '\n') {
            Take(s, 1);
            return true;
        }
        // A CR counts as part of a line end only when LF follows; a lone one is kept as text.
        if (c == '\r' && Peek(pc, s, 1) == '\n') {
            Take(s, 2);
            return true;
        }
        // A full record ends here; its line end, when it comes next, was taken above.
        if (record.size() == kRecordMax) return true;
        record.push_back(char(c));
        Take(s, 1);
    }
}

// True means that the bytes were accepted, not that they are on disk; a full disk may show only at
// a later flush or at the close.
bool StreamWrite(Machine& pc, RecStream& s, std::string_view text) {
    if (s.printer || s.failed) return false;
    for (const char c : text) {
        if (c == '\n' && !PutByte(pc, s, '\r')) return false;
        if (!PutByte(pc, s, uint8_t(c))) return false;
    }
    return true;
}

bool StreamFlush(Machine& pc, RecStream& s) {
    if (s.printer || s.pending == 0) return !s.failed;
    const auto asked = uint16_t(s.pending);
    // Reset before the write, so that a buffer that failed is not written again by StreamClose.
    s.pending = 0;
    if (s.mode == StreamMode::Append) {
        // Finds the end anew for each flush, so that bytes another stream has added to the same
        // file in the meantime are not overwritten.
        rt::Seek(pc, s.file, rt::FileSize(pc, s.file));
        if (Failed(pc, s)) return false;
    }
    uint16_t put = 0;
    rt::BlockWrite(pc, s.file, std::span<const uint8_t>(s.buffer.data(), asked), asked, &put);
    if (Failed(pc, s)) return false;
    // A full disk can show up as a short count with no result code, so the error is set by hand.
    if (put < asked) {
        Engine(pc).errNo = kErrNoSpace;
        s.failed = true;
        return false;
    }
    return true;
}

// Pending writes go out before the position moves, and the read-ahead is dropped because it
// belongs to the old position. The limit stays in force.
bool StreamRewind(Machine& pc, RecStream& s) {
    if (!StreamFlush(pc, s)) return false;
    rt::Seek(pc, s.file, 0);
    if (Failed(pc, s)) return false;
    s.head = s.tail = 0;
    s.taken = 0;
    s.atEnd = false;
    return true;
}

// Counts only what has reached the file, not pending bytes. 0 can mean an empty file or a failure;
// s.failed tells which.
uint32_t StreamSize(Machine& pc, RecStream& s) {
    if (s.printer) return 0;
    const uint32_t size = rt::FileSize(pc, s.file);
    return Failed(pc, s) ? 0 : size;
}

bool StreamTruncate(Machine& pc, RecStream& s, uint32_t size) {
    if (s.printer) return false;
    // Unwritten bytes are dropped, or a later flush would add them after the cut.
    s.pending = 0;
    rt::Seek(pc, s.file, size);
    if (Failed(pc, s)) return false;
    rt::Truncate(pc, s.file);
    return !Failed(pc, s);
}

// The file is closed and the stream freed even when the flush fails, so s is null afterwards in
// every case. True needs both steps to succeed.
bool StreamClose(Machine& pc, Stream& s) {
    if (!s) return false;
    if (s->printer) {
        s.reset();
        return true;
    }
    const bool flushed = StreamFlush(pc, *s);
    rt::Close(pc, s->file);
    const bool closed = Done(pc);
    s.reset();
    return flushed && closed;
}

// DOS function 4400h returns the handle's device information in DX; bit 7 is set for a character
// device such as PRN. A failed call counts as no device.
bool StreamIsDevice(Machine& pc, const RecStream& s) {
    if (s.printer) return true;
    machine::Regs r;
    r.ax = 0x4400;
    r.bx = s.file.handle;
    pc.Intr(0x21, r);
    return !r.Carry() && (r.dx & 0x0080) != 0;
}

bool FileErase(Machine& pc, std::string_view path) {
    rt::Erase(pc, path);
    return Done(pc);
}

bool FileRename(Machine& pc, std::string_view from, std::string_view to) {
    rt::Rename(pc, from, to);
    return Done(pc);
}

uint16_t ErrNo(Machine& pc) { return Engine(pc).errNo; }

std::string ErrorText(uint16_t errNo) {
    struct Text {
        uint16_t number;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {0, "Error 0"},
        {1, "Invalid function number"},
        {kErrNoFile, "No such file or directory"},
        {kErrNoPath, "Path not found"},
        {kErrTooManyFiles, "Too many open files"},
        {kErrAccess, "Permission denied"},
        {6, "Bad file number"},
        {7, "Memory arena trashed"},
        {kErrNoMemory, "Not enough memory"},
        {12, "Invalid access code"},
        {13, "Invalid data"},
        {kErrBadDrive, "Invalid drive specified"},
        {16, "Attempted to remove current directory"},
        {17, "Not same device"},
        {kErrNoMoreFiles, "No more files"},
        {19, "Disk is write-protected"},
        {21, "Drive not ready"},
        {29, "Write fault"},
        {30, "Read fault"},
        {31, "General failure"},
        {kErrNoSpace, "No space left on device"},
        {32, "Sharing violation"},
        {kErrExists, "File exists"},
    };
    for (const Text& t : kTexts) {
        if (t.number == errNo) return t.text;
    }
    return "Unknown error";
}

}  // namespace recdb
