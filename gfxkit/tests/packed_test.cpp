// Tests of the packed-picture decoders against hand-assembled streams, through memory and DOS.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gfxkit/packed.h"
#include "tools/packers.h"

namespace {

using gfxkit::LzwDecode;
using gfxkit::LzwMemorySource;
using gfxkit::LzwResult;
using gfxkit::LzwStatus;
using Bytes = std::vector<uint8_t>;

// The width of the k-th code after a clear, written out as the decoder's thresholds.
int WidthAt(uint32_t k) {
    // The first code after a clear adds no entry and each later one adds one, so after k codes the
    // next free entry is 257 + k. After code 255 that is 512, which no longer fits 9 bits, so code
    // 256 is the first of 10 bits.
    if (k < 256) return 9;
    if (k < 768) return 10;
    if (k < 1792) return 11;
    if (k < 3840) return 12;
    // There is no wider step: 13 bits reach entry 8191, and the table stops growing there.
    return 13;
}

// Packs (code, width) pairs least significant bit first.
Bytes Assemble(const std::vector<std::pair<uint32_t, int>>& codes) {
    Bytes out;
    uint64_t acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        acc |= uint64_t(code) << bits;
        // Whole bytes leave at once, so at most 7 bits wait for the next code. For 256, 41h and
        // 257 at 9 bits each: 00h goes out and 1 bit stays, then 83h and 2 bits stay, then 04h and
        // 3 bits stay.
        for (bits += width; bits >= 8; bits -= 8, acc >>= 8) out.push_back(uint8_t(acc));
    }
    // The last bits go out in a byte padded with zeros at the top. In the example above that is
    // the second 04h, giving 00 83 04 04.
    if (bits > 0) out.push_back(uint8_t(acc));
    return out;
}

// A clear, then each code with its width by position, then the end.
std::vector<std::pair<uint32_t, int>> AfterClear(const std::vector<uint32_t>& codes) {
    std::vector<std::pair<uint32_t, int>> out{{256, 9}};
    uint32_t k = 0;
    // The position is counted up before its width is looked up, so the first code is number 1. The
    // list must hold no further 256, because a clear would restart the count.
    for (uint32_t c : codes) out.push_back({c, WidthAt(++k)});
    // The end code takes a position like any other: after 255 codes it is number 256 and is
    // written with 10 bits.
    out.push_back({257, WidthAt(++k)});
    return out;
}

// Bytes with no adjacent pair repeated, so an encoder sends every byte as its own code
// (a prefix of the de Bruijn sequence of pairs: always the largest byte not yet used).
Bytes NoRepeatedPairs(size_t n) {
    // used[a][b] is set once b has followed a. With 256 x 256 pairs the sequence can reach 65,537
    // bytes; a longer request would leave the search below without a free follower.
    std::vector<std::vector<bool>> used(256, std::vector<bool>(256));
    // From 0 the sequence runs 00 FF FF FE FF FD FF and so on. The starting byte is there even for
    // n = 0.
    Bytes out{0};
    while (out.size() < n) {
        int b = 255;
        while (used[out.back()][b]) --b;
        used[out.back()][b] = true;
        out.push_back(uint8_t(b));
    }
    return out;
}

struct Decoded {
    LzwStatus status;
    Bytes bytes;
    LzwResult result;
};

// Runs the decoder on a whole stream in memory. The buffer has the full capacity during the call
// and is then cut to the reported count, so a damaged stream still yields the bytes delivered
// before the damage.
Decoded DecodeMemory(const Bytes& stream, size_t capacity = 1 << 20, uint16_t maxBits = 13) {
    Bytes workspace(gfxkit::kLzwWorkspaceBytes), out(capacity);
    LzwMemorySource src(stream);
    Decoded d;
    d.status = LzwDecode(src, workspace, out, maxBits, d.result);
    out.resize(d.result.count);
    d.bytes = out;
    return d;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The expected output is given for damaged streams too: it is what was decoded before the fault
// was met.
struct StreamCase {
    const char* what;
    Bytes stream;
    LzwStatus status;
    std::string output;
};

TEST(Lzw, HandAssembledStreams) {
    // The second stream holds the codes 256, 61h, 258, 257. When 258 arrives it is the entry about
    // to be added, so it means the previous string plus its own first byte, "aa". The third holds
    // 256, 61h, 62h, 258, 260, 257: 258 is "ab", 259 becomes "ba", and 260 is again the next
    // entry, "ab" plus "a". In the case past the next entry, 258 is free after 41h, so 259 names
    // nothing. Without an end code, the 5 padding bits left are too few for another code.
    const std::vector<StreamCase> cases = {
        {"clear, 41h, end", {0x00, 0x83, 0x04, 0x04}, LzwStatus::Ok, "A"},
        {"a code equal to the next entry", {0x00, 0xC3, 0x08, 0x0C, 0x08}, LzwStatus::Ok, "aaa"},
        {"cScSc", {0x00, 0xC3, 0x88, 0x11, 0x48, 0x30, 0x20}, LzwStatus::Ok, "abababa"},
        {"what follows the end is not read", {0x00, 0x83, 0x04, 0x04, 0xFF, 0xFF}, LzwStatus::Ok, "A"},
        {"a clear directly followed by the end", Assemble({{256, 9}, {257, 9}}), LzwStatus::Damaged, ""},
        {"no clear first", Assemble({{0x41, 9}, {257, 9}}), LzwStatus::Damaged, ""},
        {"a code past the next entry", Assemble(AfterClear({0x41, 259})), LzwStatus::Damaged, "A"},
        {"no end code", Assemble({{256, 9}, {0x41, 9}, {0x42, 9}}), LzwStatus::Damaged, "AB"},
        {"empty", {}, LzwStatus::Damaged, ""},
    };
    for (const auto& c : cases) {
        const Decoded d = DecodeMemory(c.stream);
        EXPECT_EQ(d.status, c.status) << c.what;
        EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), c.output) << c.what;
        // The CRC covers exactly the delivered bytes, also when the status is Damaged.
        EXPECT_EQ(d.result.crc, gfxkit::Crc16(d.bytes)) << c.what;
    }
}

TEST(Lzw, CrcCheckValueAndSingleByteResult) {
    // 31C3h is the published check value for these nine digits of the CRC with polynomial 1021h,
    // started at 0 and fed the most significant bit first.
    EXPECT_EQ(gfxkit::Crc16(Text("123456789")), 0x31C3);
    const Decoded d = DecodeMemory({0x00, 0x83, 0x04, 0x04});
    EXPECT_EQ(d.result.count, 1u);
    EXPECT_EQ(d.result.crc, gfxkit::Crc16(Text("A")));
}

TEST(Lzw, CodesWidenToTenBitsOnceEntry511IsAdded) {
    // 300 byte codes, then a reference to entry 258 (the first two bytes) at 10 bits.
    Bytes plain = NoRepeatedPairs(300);
    std::vector<uint32_t> codes(plain.begin(), plain.end());
    // This is code number 301, well past number 256 where the 10-bit codes begin. A decoder that
    // widened one code early or late would lose its alignment before reaching it.
    codes.push_back(258);
    const Bytes stream = Assemble(AfterClear(codes));
    Bytes expected = plain;
    expected.push_back(plain[0]);
    expected.push_back(plain[1]);
    const Decoded d = DecodeMemory(stream);
    ASSERT_EQ(d.status, LzwStatus::Ok);
    EXPECT_EQ(d.bytes, expected);
    // The encoder sends exactly this stream for the plain bytes alone.
    codes.pop_back();
    // Since no pair recurs, the encoder finds no table entry to send, and the end code moves up to
    // position 301.
    EXPECT_EQ(tools::LzwEncode(plain), Assemble(AfterClear(codes)));
}

// Code k adds entry 256 + k, so code 7,935 adds the last one, 8191. The thousand or so codes after
// it must leave both the table and the width alone. Capped at 12 bits, the decoder goes wrong from
// code 3,840, the first one written with 13.
TEST(Lzw, WidthStaysThirteenPastCode8191) {
    const Bytes plain = NoRepeatedPairs(9000);
    const Bytes stream = Assemble(AfterClear(std::vector<uint32_t>(plain.begin(), plain.end())));
    const Decoded d = DecodeMemory(stream);
    ASSERT_EQ(d.status, LzwStatus::Ok);
    EXPECT_EQ(d.bytes, plain);
    // With a smaller maximum the same stream reads wrongly: the width is the caller's to cap.
    EXPECT_NE(DecodeMemory(stream, 1 << 20, 12).bytes, plain);
}

TEST(Lzw, OutputStopsAtItsBound) {
    const Bytes plain(100, 0x55);
    const Bytes stream = tools::LzwEncode(plain);
    // The EEh filling marks bytes that were not written. The decoder is handed the first 10 of 16,
    // so a store past its bound shows up in out[10].
    Bytes workspace(gfxkit::kLzwWorkspaceBytes), out(16, 0xEE);
    LzwMemorySource src(stream);
    LzwResult res;
    EXPECT_EQ(LzwDecode(src, workspace, std::span(out).first(10), 13, res), LzwStatus::Damaged);
    EXPECT_EQ(res.count, 10u);
    EXPECT_EQ(out[9], 0x55);
    EXPECT_EQ(out[10], 0xEE);
}

// A DOS file of the virtual PC: seek and read on one handle, with a read that can be made to fail.
struct FakeDos {
    machine::Machine pc;
    Bytes file;
    uint32_t pos = 0;
    // Counts every read call, the failing one included.
    int reads = 0;
    int failRead = -1;   // the read (0-based) that fails
    std::string printed;
    std::vector<uint16_t> videoCalls;

    // Both handlers capture this object's address, so it must stay where it was built: the
    // handlers of a copy would still work on the original.
    FakeDos() {
        pc.SetVector(0x21, pc.AddPlatformService("dos", [this](machine::Regs& r) { Dos(r); }));
        pc.SetVector(0x10, pc.AddPlatformService("video", [this](machine::Regs& r) {
            videoCalls.push_back(r.ax);
            // Function 08h returns the character and attribute at the cursor: AL = 20h, a space,
            // and AH = 17h. AX was recorded before this line overwrites it.
            if (r.AH() == 0x08) r.ax = 0x1720;
        }));
    }
    void Dos(machine::Regs& r) {
        r.SetCarry(false);
        if (r.AH() == 0x42) {
            // CX:DX is taken as a distance from the start of the file. Neither the handle nor the
            // origin in AL is looked at.
            pos = uint32_t(r.cx) << 16 | r.dx;
        } else if (r.AH() == 0x3F) {
            // A failure is reported the DOS way, with carry set and the error code in AX; position
            // and memory stay as they were. With failRead at -1 the comparison does not hold for
            // any read.
            if (reads++ == failRead) return r.SetCarry(true), void(r.ax = 5);
            const uint32_t n = pos < file.size() ? std::min<uint32_t>(r.cx, uint32_t(file.size() - pos)) : 0;
            pc.mem.WriteBlock(machine::Memory::Lin(r.ds, r.dx), std::span(file).subspan(pos, n));
            pos += n;
            // The count is at most CX, so it fits AX. At the end of the file it is 0 with carry
            // clear, which is how DOS tells the end from an error.
            r.ax = uint16_t(n);
        } else if (r.AH() == 0x09) {
            for (uint32_t a = r.DsDx().Linear(); pc.mem.Read8(a) != '$'; ++a) printed += char(pc.mem.Read8(a));
        }
    }
};

constexpr uint16_t kWorkSeg = 0x2000, kOutSeg = 0x3000;

// The byte in which each code of AfterClear(codes) starts.
std::vector<size_t> CodeStartBytes(const std::vector<std::pair<uint32_t, int>>& codes) {
    std::vector<size_t> starts;
    size_t bit = 0;
    // The clear and the end code are listed too. Three 9-bit codes start at bits 0, 9 and 18,
    // which lie in bytes 0, 1 and 2.
    for (auto [code, width] : codes) starts.push_back(bit / 8), bit += size_t(width);
    return starts;
}

// A clear after the first k codes, then the rest: the clear moves the later codes' alignment.
std::vector<std::pair<uint32_t, int>> WithClearAfter(const Bytes& plain, size_t k) {
    auto codes = AfterClear(std::vector<uint32_t>(plain.begin(), plain.begin() + long(k)));
    codes.pop_back();   // no end yet: a clear instead, then the rest from width 9 again
    const auto rest = AfterClear(std::vector<uint32_t>(plain.begin() + long(k), plain.end()));
    // The clear stands where the end code stood and needs the width of that position: with k = 255
    // it is written in 10 bits, although the codes after it start again at 9.
    codes.push_back({256, WidthAt(uint32_t(k + 1))});
    // The second part's own clear is skipped, as the one just added does its work. Its end code
    // closes the whole stream.
    codes.insert(codes.end(), rest.begin() + 1, rest.end());
    return codes;
}

TEST(Lzw, RefillAtByte8187ReadsAsIfWholeFile) {
    // A stream with a code whose first bit lies in byte 8,187 of the first block.
    const Bytes plain = NoRepeatedPairs(7000);
    // Codes this far into the stream are 13 bits wide and start one or two bytes apart, so a given
    // byte may hold no code's first bit. Moving the clear shifts the later codes until one starts
    // in byte 8,187.
    size_t k = 1;
    for (; k < 400; ++k) {
        const auto starts = CodeStartBytes(WithClearAfter(plain, k));
        if (std::count(starts.begin(), starts.end(), size_t(8187)) != 0) break;
    }
    // If the search ran out, the test must fail here instead of passing without having met the
    // case.
    ASSERT_LT(k, 400u);
    const Bytes stream = Assemble(WithClearAfter(plain, k));
    ASSERT_GT(stream.size(), 8192u);
    FakeDos dos;
    dos.file = Bytes(100, 0xAA);   // the stream starts at a position inside the file
    dos.file.insert(dos.file.end(), stream.begin(), stream.end());
    const machine::FarPtr result{0x100, 0x1000};
    const uint16_t rc = gfxkit::LzwDecompress(dos.pc, 7, {0, kOutSeg}, 100, result, kWorkSeg, 13, 0x10000);
    EXPECT_EQ(rc, gfxkit::kLzwDone);
    EXPECT_GE(dos.reads, 2);
    // The result record holds the CRC in its first word and the 32-bit count of bytes from offset
    // 2.
    EXPECT_EQ(dos.pc.mem.Read32(result.Linear() + 2), plain.size());
    EXPECT_EQ(dos.pc.mem.Word(result), gfxkit::Crc16(plain));
    Bytes out(plain.size());
    dos.pc.mem.ReadBlock(machine::Memory::Lin(kOutSeg, 0), out);
    EXPECT_EQ(out, plain);
}

TEST(Lzw, ReadErrorReportsAndReturnsZero) {
    const Bytes plain = NoRepeatedPairs(6000);
    FakeDos dos;
    dos.file = Assemble(AfterClear(std::vector<uint32_t>(plain.begin(), plain.end())));
    // The second read fails. The 6,000 codes take about 8,900 bytes, more than one block of 8,192,
    // so a second read is needed.
    dos.failRead = 1;
    const machine::FarPtr result{0x100, 0x1000};
    // A marker that must survive: on a read error the result record is not written.
    dos.pc.mem.SetWord(result, 0xBEEF);
    EXPECT_EQ(gfxkit::LzwDecompress(dos.pc, 7, {0, kOutSeg}, 0, result, kWorkSeg, 13, 0x10000), 0);
    EXPECT_EQ(dos.printed,
              "\r\n\n\aSEVERE DISK I/O ERROR IN MODULE: DECOMPRESS\r\n\n"
              "CLEANING UP AND RETURNING TO CALLING ROUTINE\r\n\n\a");
    EXPECT_EQ(dos.pc.mem.Word(result), 0xBEEF);
    // The attribute at the cursor (17h here) clears the whole text screen.
    EXPECT_EQ(dos.videoCalls, (std::vector<uint16_t>{0x0800, 0x0600}));
}

struct PackCase {
    const char* what;
    Bytes packed;
    Bytes unpacked;
    bool complete;
};

TEST(PackBits, ControlBytes) {
    Bytes literal128(129, 0x11);
    literal128[0] = 0x7F;
    // The control byte is read as signed. From 0 to 127 it copies that many bytes plus one; from
    // -1 to -127 it repeats the next byte 1 - c times, so 81h (-127) gives 128 and FFh (-1) gives
    // 2. In the cut-off literal, 02h asks for three bytes and finds two, and neither of them is
    // delivered.
    const std::vector<PackCase> cases = {
        {"80h is no operation", {0x80}, {}, true},
        {"81h repeats 128 times", {0x81, 0xAA}, Bytes(128, 0xAA), true},
        {"FFh repeats twice", {0xFF, 0xAA}, {0xAA, 0xAA}, true},
        {"00h copies one byte", {0x00, 0x42}, {0x42}, true},
        {"7Fh copies 128 bytes", literal128, Bytes(128, 0x11), true},
        {"a literal cut off by the end", {0x00, 0x42, 0x02, 0x01, 0x02}, {0x42}, false},
        {"a repeat with no byte", {0xFE}, {}, false},
    };
    for (const auto& c : cases) {
        Bytes out(200, 0xEE);
        const auto res = gfxkit::PackUnpack(c.packed, out);
        out.resize(res.produced);
        EXPECT_EQ(out, c.unpacked) << c.what;
        EXPECT_EQ(res.complete, c.complete) << c.what;
    }
}

TEST(PackBits, NeverWritesPastTheDestination) {
    Bytes out(12, 0xEE);
    // A repeat of 128 into 10 bytes is written as far as it fits and reported as incomplete.
    const auto res = gfxkit::PackUnpack(Bytes{0x81, 0xAA}, std::span(out).first(10));
    EXPECT_EQ(res.produced, 10u);
    EXPECT_FALSE(res.complete);
    EXPECT_EQ(out[10], 0xEE);
}

TEST(PackBits, RowsAreStoredStrideApartAndTheLastPartialRowDropped) {
    Bytes out(200, 0);
    // The literal of 7 bytes fills two rows of 3, at offsets 0 and 80. The seventh byte starts a
    // row that is not finished, so it is neither stored nor counted.
    const auto res = gfxkit::PackUnpackRows(Bytes{0x06, 1, 2, 3, 4, 5, 6, 7}, out, 3, 80);
    EXPECT_EQ(res.produced, 6u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(Bytes(out.begin() + 80, out.begin() + 84), (Bytes{4, 5, 6, 0}));
    EXPECT_EQ(out[160], 0);
    // A row that would not fit the destination is not stored.
    Bytes small(90, 0);
    // The second row would need bytes 88 to 90 and the destination ends at 89, so no part of that
    // row is written.
    EXPECT_FALSE(gfxkit::PackUnpackRows(Bytes{0x06, 1, 2, 3, 4, 5, 6, 7}, small, 3, 88).complete);
    EXPECT_EQ(small[88], 0);
    // A row length of 81 is refused outright, although the destination has room and the single
    // byte would not even fill a row. The rows used elsewhere are at most 80 long.
    EXPECT_FALSE(gfxkit::PackUnpackRows(Bytes{0x00, 1}, out, 81, 81).complete);
}

TEST(PackBits, RowsIntoADestinationThatFitsExactlyAreAllStored) {
    struct Case {
        uint16_t rowLength, stride, rows;
    };
    for (const Case c : {Case{5, 8, 3}, Case{80, 80, 200}, Case{1, 1, 7}, Case{3, 80, 2}}) {
        Bytes plain(size_t(c.rowLength) * c.rows);
        // The values repeat after 256 bytes, and for the row lengths used here neighbouring rows
        // differ, so a row stored in the wrong place is noticed.
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7 + 1);
        Bytes packed;
        // Packs everything as literals of up to 128 bytes, with the length less one as control
        // byte. The literals pay no heed to rows, so a row of 80 can be split between two of them.
        for (size_t i = 0; i < plain.size(); i += 128) {
            const size_t n = std::min<size_t>(128, plain.size() - i);
            packed.push_back(uint8_t(n - 1));
            packed.insert(packed.end(), plain.begin() + long(i), plain.begin() + long(i + n));
        }
        // The last row needs no padding after it: 3 rows of 5 at stride 8 take 2 * 8 + 5 = 21
        // bytes. A bound check that used the stride for the last row would drop it.
        Bytes out(size_t(c.rows - 1) * c.stride + c.rowLength, 0xEE);
        const auto res = gfxkit::PackUnpackRows(packed, out, c.rowLength, c.stride);
        const std::string what = std::to_string(c.rows) + " rows of " + std::to_string(c.rowLength);
        EXPECT_TRUE(res.complete) << what;
        EXPECT_EQ(res.produced, plain.size()) << what;
        for (uint16_t r = 0; r < c.rows; ++r)
            EXPECT_EQ(Bytes(out.begin() + long(r * c.stride), out.begin() + long(r * c.stride + c.rowLength)),
                      Bytes(plain.begin() + long(r * c.rowLength), plain.begin() + long((r + 1) * c.rowLength)))
                << what << ", row " << r;
    }
}

// ---- the decoders against plain ones that go a byte at a time, on damaged streams ----

struct Plain {
    LzwStatus status = LzwStatus::Ok;
    Bytes out;
    uint16_t crc = 0;
};

// LZW as the format reads, from the whole stream: codes least significant bit first, each string
// found by following its prefixes down to a byte and sent out a byte at a time with the CRC.
Plain PlainLzw(const Bytes& stream, size_t capacity, uint16_t maxBits) {
    Plain p;
    if (maxBits < 9 || maxBits > 13) return {LzwStatus::Damaged, {}, 0};
    std::vector<uint16_t> prefix(8192);
    std::vector<uint8_t> suffix(8192);
    size_t bit = 0;
    uint32_t width = 9, next = 258, limit = 512;
    const auto read = [&](uint32_t& code) {
        // A code must lie wholly within the stream. Otherwise the read fails and the position does
        // not move.
        if ((bit + width + 7) / 8 > stream.size() || bit + width > stream.size() * 8) return false;
        code = 0;
        for (uint32_t i = 0; i < width; ++i, ++bit) code |= uint32_t((stream[bit / 8] >> (bit % 8)) & 1) << i;
        return true;
    };
    const auto put = [&](uint8_t b) {
        // A byte that does not fit changes neither the output nor the CRC, so the two agree
        // whenever decoding stops.
        if (p.out.size() >= capacity) return false;
        p.out.push_back(b);
        p.crc = gfxkit::Crc16Update(p.crc, b);
        return true;
    };
    const auto string = [&](uint32_t code) {
        Bytes s;
        // The walk ends because an entry's prefix is always a lower code than the entry itself.
        // Entries left from before a clear are not reached, since codes above next are rejected
        // first.
        for (; code >= 258; code = prefix[code]) s.push_back(suffix[code]);
        s.push_back(uint8_t(code));
        std::reverse(s.begin(), s.end());
        return s;
    };
    uint32_t code = 0, previous = 0;
    bool started = false;
    if (!read(code) || code != 256) return {LzwStatus::Damaged, {}, 0};
    for (;;) {
        if (code == 257) return p;
        if (code == 256) {
            width = 9, next = 258, limit = 512;
            // After a clear the next code must be a plain byte, as there is no entry to refer to
            // yet; an end code here counts as damage. It adds no entry either, because there is no
            // previous string to extend.
            if (!read(code) || code >= 256 || !put(uint8_t(code))) return p.status = LzwStatus::Damaged, p;
            previous = code;
            started = true;
        } else {
            if (!started || code > next || (code == next && next >= (1u << maxBits))) return p.status = LzwStatus::Damaged, p;
            Bytes s = string(code == next ? previous : code);
            // The entry being added starts with the previous string, so its last byte, the first
            // byte of the current string, is the first byte of that same string.
            if (code == next) s.push_back(s.front());
            for (uint8_t b : s)
                if (!put(b)) return p.status = LzwStatus::Damaged, p;
            // The new entry is the previous string plus the first byte of the current one. Once 1
            // << maxBits entries exist the table stays as it is until a clear.
            if (next < (1u << maxBits)) prefix[next] = uint16_t(previous), suffix[next] = s.front(), ++next;
            previous = code;
            // Adding entry 511 makes next 512, so the following code is read with 10 bits and the
            // limit becomes 1024. At maxBits the width stays.
            if (next >= limit && width < maxBits) ++width, limit *= 2;
        }
        if (!read(code)) return p.status = LzwStatus::Damaged, p;
    }
}

// A stream with a little of everything: long and short runs, repeats of earlier strings, a clear.
Bytes Sample(std::mt19937& random, size_t n) {
    Bytes b;
    while (b.size() < n) {
        const uint32_t kind = random() % 3;
        const size_t len = 1 + random() % 40;
        for (size_t i = 0; i < len; ++i) {
            // Kind 0 gives random bytes, kind 1 a run of 55h, and kind 2 copies bytes from around
            // the middle of what is already there.
            b.push_back(kind == 0 ? uint8_t(random()) : kind == 1 ? uint8_t(0x55) : b.empty() ? 0 : b[(b.size() / 2 + i % 7) % b.size()]);
        }
    }
    b.resize(n);
    return b;
}

TEST(Lzw, DamagedStreamsDecodeAsAByteAtATimeDecoderDecodesThem) {
    // The fixed seed repeats the same rounds on every run, so a round named in a failure can be
    // run again.
    std::mt19937 random(1993);
    int damaged = 0;
    for (int round = 0; round < 250; ++round) {
        const Bytes plain = Sample(random, 200 + random() % 4000);
        Bytes stream = tools::LzwEncode(plain);
        // One bit flipped, the end cut off, one byte overwritten, one byte inserted, and every
        // fifth stream left whole.
        switch (round % 5) {
        case 0: stream[random() % stream.size()] ^= uint8_t(1 << (random() % 8)); break;
        case 1: stream.resize(random() % stream.size()); break;
        case 2: stream[random() % stream.size()] = uint8_t(random()); break;
        case 3: stream.insert(stream.begin() + long(random() % stream.size()), uint8_t(random())); break;
        default: break;
        }
        // Every third round allows at most the plain size, often less, to stop the output at its
        // bound. The other rounds leave 64 bytes to spare.
        const size_t capacity = round % 3 == 0 ? random() % (plain.size() + 1) : plain.size() + 64;
        // A maximum below the width the stream was written with makes it read wrongly; both
        // decoders must go wrong in the same way.
        const uint16_t maxBits = round % 7 == 0 ? uint16_t(9 + random() % 5) : 13;
        const Plain want = PlainLzw(stream, capacity, maxBits);
        const Decoded got = DecodeMemory(stream, capacity, maxBits);
        const std::string what = "round " + std::to_string(round);
        ASSERT_EQ(got.status, want.status) << what;
        ASSERT_EQ(got.bytes, want.out) << what;
        ASSERT_EQ(got.result.count, want.out.size()) << what;
        ASSERT_EQ(got.result.crc, want.crc) << what;
        if (want.status == LzwStatus::Damaged) ++damaged;
    }
    // Guards the test itself: if the changes above seldom did harm, the comparison would say
    // little about damaged input.
    EXPECT_GT(damaged, 100) << "most of the streams were damaged";
}

// PackBits a byte at a time, with the destination's bound checked at every byte.
gfxkit::PackResult PlainUnpack(const Bytes& source, Bytes& destination, uint16_t rowLength, uint16_t stride) {
    gfxkit::PackResult res;
    Bytes row;
    size_t at = 0;
    const auto put = [&](uint8_t b) {
        // A row length of 0 means unpacking without rows.
        if (rowLength == 0) {
            if (at >= destination.size()) return false;
            destination[at++] = b;
            ++res.produced;
            return true;
        }
        row.push_back(b);
        if (row.size() < rowLength) return true;
        const Bytes full = std::exchange(row, {});
        // A row that does not fit is dropped whole, and produced counts finished rows without the
        // gaps between them.
        if (at + rowLength > destination.size()) return false;
        std::copy(full.begin(), full.end(), destination.begin() + long(at));
        at += stride;
        res.produced += rowLength;
        return true;
    };
    size_t i = 0;
    bool ok = true;
    while (ok && i < source.size()) {
        const int8_t c = int8_t(source[i]);
        if (c == -128) {
            ++i;
            continue;
        }
        const size_t need = c >= 0 ? size_t(c) + 2 : 2;
        // A packet whose data is cut off is not started, so consumed points at its control byte.
        if (i + need > source.size()) break;
        for (size_t k = 0; ok && k < (c >= 0 ? size_t(c) + 1 : size_t(1 - c)); ++k) ok = put(source[i + 1 + (c >= 0 ? k : 0)]);
        // The position moves on only after the whole packet is stored. For 81h AAh into 10 bytes,
        // produced is 10 while consumed stays 0.
        if (ok) i += need;
    }
    res.consumed = uint32_t(i);
    // A partial row left over at the end does not make the result incomplete.
    res.complete = ok && i == source.size();
    return res;
}

TEST(PackBits, AnyStreamUnpacksAsAByteAtATimeUnpackerUnpacksIt) {
    std::mt19937 random(1992);
    for (int round = 0; round < 600; ++round) {
        Bytes source(random() % 400);
        for (uint8_t& b : source) b = uint8_t(random());
        const uint16_t rowLength = round % 2 == 0 ? 0 : uint16_t(1 + random() % 80);
        const uint16_t stride = uint16_t(rowLength + random() % 9);
        // Both buffers start out equal and are compared in full, so a stray write into a gap or
        // past the last row is found as well.
        Bytes want(random() % 3000, 0xEE), got = want;
        const gfxkit::PackResult w = PlainUnpack(source, want, rowLength, stride);
        const gfxkit::PackResult g = rowLength == 0 ? gfxkit::PackUnpack(source, got)
                                                    : gfxkit::PackUnpackRows(source, got, rowLength, stride);
        const std::string what = "round " + std::to_string(round);
        ASSERT_EQ(got, want) << what;
        ASSERT_EQ(g.consumed, w.consumed) << what;
        ASSERT_EQ(g.produced, w.produced) << what;
        ASSERT_EQ(g.complete, w.complete) << what;
    }
}

TEST(Lzw, TheCrcOverManyBytesIsTheCrcOfEachInTurn) {
    std::mt19937 random(7);
    // The lengths around 8 catch a slip at the seam if the CRC takes bytes in groups, and length 0
    // must give the starting value 0.
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 64u, 1001u}) {
        Bytes b(n);
        for (uint8_t& x : b) x = uint8_t(random());
        uint16_t crc = 0;
        for (uint8_t x : b) crc = gfxkit::Crc16Update(crc, x);
        EXPECT_EQ(gfxkit::Crc16(b), crc) << n << " bytes";
    }
}

}  // namespace
