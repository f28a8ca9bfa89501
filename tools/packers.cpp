// tools/packers.cpp: the LZW and PackBits encoders.
#include "tools/packers.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace tools {

namespace {

constexpr uint32_t kClear = 256, kEnd = 257, kFirstEntry = 258;

// Packs codes least significant bit first; the last byte is padded with zero bits.
class BitWriter {
public:
    void Put(uint32_t code, int width) {
        acc_ |= uint64_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    std::vector<uint8_t> Finish() {
        if (bits_ > 0) out_.push_back(uint8_t(acc_));
        bits_ = 0;
        acc_ = 0;
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

// Emits codes with the widths the decoder expects, counting codes since the last clear.
class CodeWriter {
public:
    explicit CodeWriter(int maxBits) : maxBits_(maxBits) { writer_.Put(kClear, 9); }
    void Code(uint32_t code) { writer_.Put(code, LzwCodeWidth(++sinceClear_, maxBits_)); }
    void Clear() {
        Code(kClear);
        sinceClear_ = 0;
    }
    std::vector<uint8_t> Finish() {
        Code(kEnd);
        return writer_.Finish();
    }

private:
    BitWriter writer_;
    int maxBits_;
    uint32_t sinceClear_ = 0;
};

}  // namespace

int LzwCodeWidth(uint32_t k, int maxBits) {
    return std::min(maxBits, std::max(9, int(std::bit_width(256 + k))));
}

std::vector<uint8_t> LzwEncode(std::span<const uint8_t> data, int maxBits) {
    if (data.empty()) throw std::invalid_argument("LZW: nothing to encode");
    if (maxBits < 9 || maxBits > 13) throw std::invalid_argument("LZW: code width must be 9 to 13 bits");
    const uint32_t codeLimit = 1u << maxBits;
    CodeWriter out(maxBits);
    std::unordered_map<uint32_t, uint16_t> dict;
    dict.reserve(codeLimit);
    uint32_t next = kFirstEntry;
    uint32_t w = data[0];
    for (size_t i = 1; i < data.size(); ++i) {
        const uint32_t key = w << 8 | data[i];
        if (auto it = dict.find(key); it != dict.end()) {
            w = it->second;
            continue;
        }
        out.Code(w);
        if (next < codeLimit) {
            dict.emplace(key, uint16_t(next++));
        } else {
            out.Clear();
            dict.clear();
            next = kFirstEntry;
        }
        w = data[i];
    }
    out.Code(w);
    return out.Finish();
}

namespace {

// Length of the run of equal bytes at i, at most limit.
size_t RunAt(std::span<const uint8_t> data, size_t i, size_t end, size_t limit) {
    size_t n = 1;
    while (i + n < end && n < limit && data[i + n] == data[i]) ++n;
    return n;
}

void PackSegment(std::span<const uint8_t> data, size_t begin, size_t end, const PackBitsLimits& lim,
                 std::vector<uint8_t>& out) {
    size_t i = begin;
    while (i < end) {
        const size_t run = RunAt(data, i, end, lim.maxRepeat);
        if (run >= 2) {
            out.push_back(uint8_t(1 - int(run)));
            out.push_back(data[i]);
            i += run;
            continue;
        }
        // A literal run goes on until a repeat of two or more starts, or the limit.
        size_t n = 1;
        while (i + n < end && n < lim.maxLiteral && RunAt(data, i + n, end, 2) < 2) ++n;
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), data.begin() + long(i), data.begin() + long(i + n));
        i += n;
    }
}

}  // namespace

std::vector<uint8_t> PackBitsEncode(std::span<const uint8_t> data, const PackBitsLimits& limits) {
    if (limits.maxLiteral < 1 || limits.maxLiteral > 128 || limits.maxRepeat < 2 || limits.maxRepeat > 128)
        throw std::invalid_argument("PackBits: run limits out of range");
    std::vector<uint8_t> out;
    const size_t row = limits.rowLength ? limits.rowLength : std::max<size_t>(data.size(), 1);
    for (size_t begin = 0; begin < data.size(); begin += row)
        PackSegment(data, begin, std::min(data.size(), begin + row), limits, out);
    return out;
}

}  // namespace tools
