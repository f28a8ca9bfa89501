// recdb/stream.h: the buffered text streams that every file step of the database goes through, as
// the C library it was linked with gave them: open modes, a 4096-byte buffer, line ends turned into
// CR LF on the way out and back on the way in, the end-of-file and error states, and the library's
// error number with its message text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"

namespace recdb {

constexpr size_t kStreamBuffer = 4096;
// A read gives at most this many characters of a line; a longer line is read as several records.
constexpr size_t kRecordMax = 255;

// The library's error numbers the database looks at, and one for a write that found the disk full.
constexpr uint16_t kErrNoFile = 2, kErrNoPath = 3, kErrTooManyFiles = 4, kErrAccess = 5, kErrNoMemory = 8,
                   kErrBadDrive = 15, kErrNoMoreFiles = 18, kErrNoSpace = 39, kErrExists = 80;

enum class StreamMode : uint8_t {
    Read,       // "rt": an existing file, for reading
    Update,     // "r+t": an existing file opened for reading and writing; it is only read
    Append,     // "at": every write goes to the end; the file is created when missing
    Create,     // "w": a new or emptied file
    CreateNew,  // a new file only: fails with kErrExists when the name is taken
};

struct RecStream {
    rt::File file;
    StreamMode mode = StreamMode::Read;
    bool printer = false;         // the standard printer: its lines go through the page formatter
    std::vector<uint8_t> buffer;
    size_t head = 0, tail = 0;    // reading: buffer[head, tail) not taken yet
    size_t pending = 0;           // writing: bytes waiting in the buffer
    bool atEnd = false;           // nothing more to read
    bool failed = false;          // a read or a write went wrong
    uint32_t taken = 0;           // bytes of the file the reader has taken
    uint32_t limit = UINT32_MAX;  // the reader stops at this offset of the file
};
using Stream = std::unique_ptr<RecStream>;

// Opens a file; null, with the error number set, when it does not open.
Stream StreamOpen(machine::Machine& pc, std::string_view path, StreamMode mode);
// The standard printer stream (DOS handle 4); it is never opened or closed.
Stream StreamPrinter();
// Reads the next record: the characters up to the line end (which is taken and not kept), at most
// kRecordMax of them. False at the end of the file, or when the read failed (failed is then set).
bool StreamReadRecord(machine::Machine& pc, RecStream& s, std::string& record);
// Puts text into the buffer, each "\n" as CR LF; a full buffer is written out.
bool StreamWrite(machine::Machine& pc, RecStream& s, std::string_view text);
// Writes the waiting bytes; false (and failed) when the disk took fewer.
bool StreamFlush(machine::Machine& pc, RecStream& s);
// Back to the start of the file for reading.
bool StreamRewind(machine::Machine& pc, RecStream& s);
// The file's size in bytes.
uint32_t StreamSize(machine::Machine& pc, RecStream& s);
// Drops what waits and cuts the file to size bytes.
bool StreamTruncate(machine::Machine& pc, RecStream& s, uint32_t size);
// Writes what waits and closes the file; the stream is gone afterwards. False when either failed.
bool StreamClose(machine::Machine& pc, Stream& s);

// Whether the open stream is a character device (CON, PRN, NUL ...) rather than a file.
bool StreamIsDevice(machine::Machine& pc, const RecStream& s);

// Deleting and renaming by name; false with the error number set.
bool FileErase(machine::Machine& pc, std::string_view path);
bool FileRename(machine::Machine& pc, std::string_view from, std::string_view to);

// The error number of the last failed step, and the library's message text for an error number.
uint16_t ErrNo(machine::Machine& pc);
std::string ErrorText(uint16_t errNo);

}  // namespace recdb
