// platform/runtime/files.h: files of records and text files, through DOS handles.
//
// Each operation leaves its result code (errors.h): one that finds a code waiting does nothing.
// A file is assigned a name, then opened with Reset (an existing file), Rewrite (a new or emptied
// file) or, for text, Append; it stays open until Close.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace rt {

enum class FileMode : uint8_t { Closed, Input, Output, InOut };

// A file of records of recordSize bytes (1 for a file of bytes).
struct File {
    std::string name;
    uint16_t handle = 0;
    FileMode mode = FileMode::Closed;
    uint16_t recordSize = 128;
};

// A text file: lines ended by CR LF. Reading also takes a lone LF as a line end and stops at
// Ctrl-Z. Output to a disk file is buffered until Close or Flush; a device is written at once.
struct TextFile {
    std::string name;
    uint16_t handle = 0;
    FileMode mode = FileMode::Closed;
    bool device = false;
    std::vector<uint8_t> buffer;
    size_t pos = 0;   // input: the next byte of the buffer; output: the bytes waiting
    bool atEnd = false;
};

constexpr uint8_t kCtrlZ = 0x1A;

// The access mode Reset opens files of records with (0 read, 1 write, 2 both; 2 by default).
void SetFileMode(machine::Machine& pc, uint8_t mode);

void Assign(File& f, std::string_view name);
void Reset(machine::Machine& pc, File& f, uint16_t recordSize = 128);
void Rewrite(machine::Machine& pc, File& f, uint16_t recordSize = 128);
// Creates the file only when none of that name exists (DOS 5Bh): result code 80 when one does.
void CreateNew(machine::Machine& pc, File& f, uint16_t recordSize = 128);
void Close(machine::Machine& pc, File& f);
// Reads or writes count records. Without done, fewer than count is an error (100 reading, 101
// writing: the disk is full); with done, the records moved are counted there.
void BlockRead(machine::Machine& pc, File& f, machine::FarPtr buf, uint16_t count, uint16_t* done = nullptr);
void BlockWrite(machine::Machine& pc, File& f, machine::FarPtr buf, uint16_t count, uint16_t* done = nullptr);
// The same into or out of host memory, which must hold count records.
void BlockRead(machine::Machine& pc, File& f, std::span<uint8_t> buf, uint16_t count, uint16_t* done = nullptr);
void BlockWrite(machine::Machine& pc, File& f, std::span<const uint8_t> buf, uint16_t count, uint16_t* done = nullptr);
void Seek(machine::Machine& pc, File& f, uint32_t record);
uint32_t FilePos(machine::Machine& pc, File& f);
uint32_t FileSize(machine::Machine& pc, File& f);
bool Eof(machine::Machine& pc, File& f);
// Cuts the file at the current position.
void Truncate(machine::Machine& pc, File& f);
// The file's date and time stamp (time in the low word, date in the high); the DOS error, 0 done.
uint16_t GetFTime(machine::Machine& pc, const File& f, uint32_t& stamp);
uint16_t SetFTime(machine::Machine& pc, const File& f, uint32_t stamp);

void Assign(TextFile& f, std::string_view name);
void Reset(machine::Machine& pc, TextFile& f);
void Rewrite(machine::Machine& pc, TextFile& f);
// Opens an existing file for output at its end (before a final Ctrl-Z).
void Append(machine::Machine& pc, TextFile& f);
void Close(machine::Machine& pc, TextFile& f);
void Flush(machine::Machine& pc, TextFile& f);
void Write(machine::Machine& pc, TextFile& f, std::string_view text);
void WriteLn(machine::Machine& pc, TextFile& f, std::string_view text = {});
// Reads a line and its line end; characters past max are passed over. False at the end of the
// file (the line is then empty).
bool ReadLn(machine::Machine& pc, TextFile& f, std::string& line, size_t max = 255);
// Reads up to max characters of the line, leaving the line end.
void Read(machine::Machine& pc, TextFile& f, std::string& text, size_t max = 255);
// The next character without taking it: -1 at the end of the file.
int PeekChar(machine::Machine& pc, TextFile& f);
bool Eoln(machine::Machine& pc, TextFile& f);
bool Eof(machine::Machine& pc, TextFile& f);

// Standard output (handle 1) and the standard printer (handle 4), always open.
TextFile& Output(machine::Machine& pc);
TextFile& StdPrinter(machine::Machine& pc);
// Opens LPT1 as a text file for output in raw mode (as programs open it once at start).
void OpenPrinter(machine::Machine& pc, TextFile& f);

// Deletes or renames a file by name.
void Erase(machine::Machine& pc, std::string_view name);
void Rename(machine::Machine& pc, std::string_view from, std::string_view to);

}  // namespace rt
