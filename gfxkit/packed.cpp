// gfxkit/packed.cpp: the LZW decoder with its CRC-16, and the PackBits unpackers.
#include "gfxkit/packed.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace gfxkit {

namespace {

// The CRC-16/XMODEM tables for eight bytes a step: table k gives what a byte does to the CRC with
// k more bytes after it (the CRC is linear in its input, so the eight parts add by XOR).
constexpr std::array<std::array<uint16_t, 256>, 8> MakeCrcTables() {
    std::array<std::array<uint16_t, 256>, 8> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit) crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        t[0][i] = crc;
    }
    for (size_t k = 1; k < 8; ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const uint16_t before = t[k - 1][i];
            t[k][i] = uint16_t(uint16_t(before << 8) ^ t[0][before >> 8]);
        }
    }
    return t;
}

constexpr std::array<std::array<uint16_t, 256>, 8> kCrcTables = MakeCrcTables();

constexpr uint16_t kMaxCodes = 8192;
constexpr uint32_t kDictionaryAt = kLzwBlock;

// The decoder's state for one call; the buffer and the dictionary live in the caller's workspace.
// Every dictionary string is also in the output already (an entry is the previous string and the
// first byte of the next, written one after the other), so a string is one copy from where it
// was written before, not a walk down its prefixes a byte at a time.
class LzwDecoder {
public:
    LzwDecoder(LzwSource& source, std::span<uint8_t> workspace, std::span<uint8_t> output, uint16_t maxBits)
        : source_(source), ws_(workspace), out_(output), maxBits_(maxBits) {}

    LzwStatus Run(LzwResult& result);

private:
    bool ReadCode(uint16_t& code);
    bool Refill(uint32_t byteIndex);
    bool Copy(uint32_t from, uint32_t length);
    bool PutByte(uint8_t byte);
    void AddEntry(uint16_t prefix, uint8_t suffix);
    LzwStatus Step(uint16_t code);
    void Reset() { width_ = 9, next_ = kLzwFirstEntry, limit_ = 512; }

    LzwSource& source_;
    std::span<uint8_t> ws_;
    std::span<uint8_t> out_;
    uint16_t maxBits_;
    uint32_t bitPos_ = 0;
    uint32_t valid_ = 0;   // bytes of the buffer that came from the stream
    uint16_t width_ = 9, next_ = kLzwFirstEntry;
    uint32_t limit_ = 512;
    uint16_t previous_ = 0;
    uint32_t previousAt_ = 0, previousLength_ = 0;   // where the previous code's string was written
    uint8_t first_ = 0;
    bool started_ = false;
    uint32_t count_ = 0;
    // Where each entry's string stands in the output, and how long it is.
    std::array<uint32_t, kMaxCodes> at_{};
    std::array<uint16_t, kMaxCodes> length_{};
    bool readFailed_ = false;
};

bool LzwDecoder::Refill(uint32_t byteIndex) {
    const uint32_t keep = kLzwBlock - byteIndex;
    const uint32_t keepValid = valid_ > byteIndex ? valid_ - byteIndex : 0;
    std::memmove(ws_.data(), ws_.data() + byteIndex, keep);
    uint32_t got = 0;
    if (!source_.Fill(ws_.subspan(keep, byteIndex), got)) return false;
    valid_ = keepValid == keep ? keep + got : keepValid;
    return true;
}

bool LzwDecoder::ReadCode(uint16_t& code) {
    uint32_t byteIndex = bitPos_ / 8;
    const uint32_t bitOffset = bitPos_ % 8;
    if (byteIndex >= kLzwRefillAt) {
        if (!Refill(byteIndex)) {
            readFailed_ = true;
            return false;
        }
        byteIndex = 0;
        bitPos_ = bitOffset;
    }
    // A code the stream does not hold all the bits of: the stream ended early.
    if (byteIndex + (bitOffset + width_ + 7) / 8 > valid_) return false;
    // A third byte the code does not reach still lies inside the buffer (the index is below the
    // refill point); its bits are masked off.
    const uint8_t* b = ws_.data() + byteIndex;
    const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
    code = uint16_t((bits >> bitOffset) & ((1u << width_) - 1));
    bitPos_ += width_;
    return true;
}

// The bytes out[from, from + length) once more at the end of the output, as many as it holds.
bool LzwDecoder::Copy(uint32_t from, uint32_t length) {
    const uint32_t n = std::min(length, uint32_t(out_.size()) - count_);
    uint8_t* to = out_.data() + count_;
    const uint8_t* src = out_.data() + from;   // they end at or before `to`: no overlap
    if (n <= 16) {
        for (uint32_t i = 0; i < n; ++i) to[i] = src[i];
    } else {
        std::memcpy(to, src, n);
    }
    count_ += n;
    return n == length;
}

bool LzwDecoder::PutByte(uint8_t byte) {
    if (count_ >= out_.size()) return false;
    out_[count_++] = byte;
    return true;
}

void LzwDecoder::AddEntry(uint16_t prefix, uint8_t suffix) {
    if (next_ >= (1u << maxBits_)) return;  // the dictionary is full: nothing more is added
    uint8_t* entry = &ws_[kDictionaryAt + uint32_t(next_) * 3];
    entry[0] = uint8_t(prefix);
    entry[1] = uint8_t(prefix >> 8);
    entry[2] = suffix;
    at_[next_] = previousAt_;
    length_[next_] = uint16_t(previousLength_ + 1);
    ++next_;
}

LzwStatus LzwDecoder::Step(uint16_t code) {
    if (code == kLzwClear) {
        Reset();
        uint16_t c = 0;
        // Right after a clear only a byte code makes sense; the end or another clear is damage.
        if (!ReadCode(c) || c >= kLzwClear) return readFailed_ ? LzwStatus::ReadError : LzwStatus::Damaged;
        previous_ = c;
        first_ = uint8_t(c);
        started_ = true;
        previousAt_ = count_;
        previousLength_ = 1;
        return PutByte(first_) ? LzwStatus::Ok : LzwStatus::Damaged;
    }
    if (!started_ || code > next_) return LzwStatus::Damaged;
    const uint32_t at = count_;
    if (code == next_) {
        if (next_ >= (1u << maxBits_)) return LzwStatus::Damaged;
        // Not yet in the dictionary: the previous string followed by its own first byte.
        if (!Copy(previousAt_, previousLength_) || !PutByte(first_)) return LzwStatus::Damaged;
    } else if (code < kLzwClear) {
        if (!PutByte(uint8_t(code))) return LzwStatus::Damaged;
    } else if (!Copy(at_[code], length_[code])) {
        return LzwStatus::Damaged;
    }
    first_ = out_[at];
    AddEntry(previous_, first_);
    previous_ = code;
    previousAt_ = at;
    previousLength_ = count_ - at;
    if (next_ >= limit_ && width_ < maxBits_) {
        ++width_;
        limit_ *= 2;
    }
    return LzwStatus::Ok;
}

LzwStatus LzwDecoder::Run(LzwResult& result) {
    LzwStatus status = LzwStatus::Ok;
    if (maxBits_ < 9 || maxBits_ > 13 || ws_.size() < kLzwWorkspaceBytes) status = LzwStatus::Damaged;
    if (status == LzwStatus::Ok && !source_.Fill(ws_.first(kLzwBlock), valid_)) status = LzwStatus::ReadError;
    // A stream begins with the clear code.
    uint16_t code = 0;
    if (status == LzwStatus::Ok && (!ReadCode(code) || code != kLzwClear))
        status = readFailed_ ? LzwStatus::ReadError : LzwStatus::Damaged;
    while (status == LzwStatus::Ok && code != kLzwEnd) {
        status = Step(code);
        if (status == LzwStatus::Ok && !ReadCode(code)) status = readFailed_ ? LzwStatus::ReadError : LzwStatus::Damaged;
    }
    // The CRC over the output in one pass, eight bytes a step, rather than a byte at a time as it grew.
    result.count = count_;
    result.crc = Crc16(out_.first(count_));
    return status;
}

}  // namespace

uint16_t Crc16Update(uint16_t crc, uint8_t byte) {
    return uint16_t(uint16_t(crc << 8) ^ kCrcTables[0][uint8_t((crc >> 8) ^ byte)]);
}

uint16_t Crc16(std::span<const uint8_t> bytes) {
    const auto& t = kCrcTables;
    uint16_t crc = 0;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        crc = uint16_t(t[7][uint8_t((crc >> 8) ^ p[0])] ^ t[6][uint8_t(crc ^ p[1])] ^ t[5][p[2]] ^ t[4][p[3]] ^
                       t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    for (; n > 0; --n, ++p) crc = Crc16Update(crc, *p);
    return crc;
}

bool LzwMemorySource::Fill(std::span<uint8_t> into, uint32_t& got) {
    const size_t n = std::min(into.size(), stream_.size() - pos_);
    std::copy_n(stream_.begin() + long(pos_), n, into.begin());
    pos_ += n;
    got = uint32_t(n);
    return true;
}

LzwStatus LzwDecode(LzwSource& source, std::span<uint8_t> workspace, std::span<uint8_t> output, uint16_t maxBits,
                    LzwResult& result) {
    LzwDecoder decoder(source, workspace, output, maxBits);
    return decoder.Run(result);
}

namespace {

using machine::FarPtr;
using machine::Regs;

// The stream as a DOS file: every fill is one read (function 3Fh) into the workspace.
class DosFileSource : public LzwSource {
public:
    DosFileSource(machine::Machine& pc, uint16_t handle, uint16_t workspaceSeg)
        : pc_(pc), handle_(handle), seg_(workspaceSeg) {}

    bool Seek(uint32_t position) {
        Regs r;
        r.ax = 0x4200;
        r.bx = handle_;
        r.cx = uint16_t(position >> 16);
        r.dx = uint16_t(position);
        pc_.Intr(0x21, r);
        return !r.Carry();
    }

    bool Fill(std::span<uint8_t> into, uint32_t& got) override {
        const uint8_t* base = pc_.mem.Ptr(FarPtr{0, seg_}, kLzwBlock);
        Regs r;
        r.ax = 0x3F00;
        r.bx = handle_;
        r.cx = uint16_t(into.size());
        r.ds = seg_;
        r.dx = uint16_t(into.data() - base);
        pc_.Intr(0x21, r);
        got = r.Carry() ? 0 : std::min<uint32_t>(r.ax, uint32_t(into.size()));
        return !r.Carry();
    }

private:
    machine::Machine& pc_;
    uint16_t handle_;
    uint16_t seg_;
};

// The report of a failed seek or read: the screen cleared in the attribute at the cursor, then
// the two lines through DOS, the message kept in the workspace whose buffer is no longer needed.
void ReportDiskError(machine::Machine& pc, uint16_t workspaceSeg) {
    Regs r;
    r.ax = 0x0800;
    pc.Intr(0x10, r);
    Regs scroll;
    scroll.ax = 0x0600;
    scroll.bx = uint16_t(r.AH() << 8);
    scroll.cx = 0;
    scroll.dx = 0x184F;
    pc.Intr(0x10, scroll);
    constexpr std::string_view kText =
        "\r\n\n\aSEVERE DISK I/O ERROR IN MODULE: DECOMPRESS\r\n\n"
        "CLEANING UP AND RETURNING TO CALLING ROUTINE\r\n\n\a$";
    pc.mem.WriteBlock(machine::Memory::Lin(workspaceSeg, 0),
                      std::span(reinterpret_cast<const uint8_t*>(kText.data()), kText.size()));
    Regs print;
    print.ax = 0x0900;
    print.ds = workspaceSeg;
    print.dx = 0;
    pc.Intr(0x21, print);
}

// Runs straight into the destination: a literal is one move, a repeat one fill, each as far as
// the destination holds.
class FlatSink {
public:
    explicit FlatSink(std::span<uint8_t> destination) : dest_(destination) {}

    bool Copy(const uint8_t* bytes, size_t n) {
        const size_t k = std::min(n, dest_.size() - at_);
        uint8_t* to = dest_.data() + at_;
        if (k <= 16) {
            for (size_t i = 0; i < k; ++i) to[i] = bytes[i];
        } else {
            std::memcpy(to, bytes, k);
        }
        at_ += k;
        return k == n;
    }
    bool Fill(uint8_t value, size_t n) {
        const size_t k = std::min(n, dest_.size() - at_);
        std::memset(dest_.data() + at_, value, k);
        at_ += k;
        return k == n;
    }
    uint32_t Produced() const { return uint32_t(at_); }

private:
    std::span<uint8_t> dest_;
    size_t at_ = 0;
};

// Appends runs to the current row and stores each full row at its place in the destination.
class RowSink {
public:
    RowSink(std::span<uint8_t> destination, uint16_t rowLength, uint16_t stride)
        : dest_(destination), rowLength_(rowLength), stride_(stride) {}

    bool Copy(const uint8_t* bytes, size_t n) {
        while (n > 0) {
            const size_t k = std::min(n, size_t(rowLength_ - fill_));
            std::memcpy(row_.data() + fill_, bytes, k);
            fill_ = uint16_t(fill_ + k);
            bytes += k;
            n -= k;
            if (fill_ == rowLength_ && !StoreRow()) return false;
        }
        return true;
    }
    bool Fill(uint8_t value, size_t n) {
        while (n > 0) {
            const size_t k = std::min(n, size_t(rowLength_ - fill_));
            std::memset(row_.data() + fill_, value, k);
            fill_ = uint16_t(fill_ + k);
            n -= k;
            if (fill_ == rowLength_ && !StoreRow()) return false;
        }
        return true;
    }
    uint32_t Stored() const { return stored_; }

private:
    // A full row that does not fit the destination is not stored, and ends the unpacking.
    bool StoreRow() {
        fill_ = 0;
        if (at_ + rowLength_ > dest_.size()) return false;
        std::memcpy(dest_.data() + at_, row_.data(), rowLength_);
        at_ += stride_;
        stored_ += rowLength_;
        return true;
    }

    std::span<uint8_t> dest_;
    std::array<uint8_t, 80> row_{};
    uint16_t rowLength_, stride_;
    uint16_t fill_ = 0;
    size_t at_ = 0;
    uint32_t stored_ = 0;
};

// Runs the PackBits control bytes of source into the sink, a run at a time; stops at the first
// run the sink cannot take whole.
template <class Sink>
PackResult PackRun(std::span<const uint8_t> source, Sink& sink) {
    PackResult res;
    size_t i = 0;
    bool ok = true;
    while (ok && i < source.size()) {
        const int8_t c = int8_t(source[i]);
        if (c == -128) {
            ++i;
            continue;
        }
        const size_t need = c >= 0 ? size_t(c) + 2 : 2;
        if (i + need > source.size()) break;   // a run cut off by the end of the stream
        ok = c >= 0 ? sink.Copy(&source[i + 1], size_t(c) + 1) : sink.Fill(source[i + 1], size_t(1 - c));
        if (ok) i += need;
    }
    res.consumed = uint32_t(i);
    res.complete = ok && i == source.size();
    return res;
}

}  // namespace

uint16_t LzwDecompress(machine::Machine& pc, uint16_t handle, FarPtr output, uint32_t position, FarPtr result,
                       uint16_t workspaceSeg, uint16_t maxBits, uint32_t capacity) {
    std::span<uint8_t> workspace(pc.mem.Ptr(FarPtr{0, workspaceSeg}, kLzwWorkspaceBytes), kLzwWorkspaceBytes);
    std::span<uint8_t> out(capacity ? pc.mem.Ptr(output, capacity) : workspace.data(), capacity);
    DosFileSource source(pc, handle, workspaceSeg);
    LzwResult res;
    const LzwStatus status =
        source.Seek(position) ? LzwDecode(source, workspace, out, maxBits, res) : LzwStatus::ReadError;
    if (status == LzwStatus::ReadError) {
        ReportDiskError(pc, workspaceSeg);
        return kLzwDiskError;
    }
    pc.mem.SetWord(result, res.crc);
    pc.mem.Write32(result.Linear() + 2, res.count);
    return status == LzwStatus::Ok ? kLzwDone : kLzwDamaged;
}

void PackInit(machine::Machine&) {}

PackResult PackUnpack(std::span<const uint8_t> source, std::span<uint8_t> destination) {
    FlatSink sink(destination);
    PackResult res = PackRun(source, sink);
    res.produced = sink.Produced();
    return res;
}

PackResult PackUnpackRows(std::span<const uint8_t> source, std::span<uint8_t> destination, uint16_t rowLength,
                          uint16_t stride) {
    if (rowLength == 0 || rowLength > 80) return PackResult{};
    RowSink sink(destination, rowLength, stride);
    PackResult res = PackRun(source, sink);
    res.produced = sink.Stored();
    return res;
}

}  // namespace gfxkit
