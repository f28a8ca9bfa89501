// Tests of the encoders: exact streams for known input, the decoder's rules, and round trips.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gfxkit/packed.h"
#include "tools/packers.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Decode(const Bytes& stream, size_t capacity) {
    Bytes workspace(gfxkit::kLzwWorkspaceBytes), out(capacity);
    gfxkit::LzwMemorySource src(stream);
    gfxkit::LzwResult res;
    EXPECT_EQ(gfxkit::LzwDecode(src, workspace, out, 13, res), gfxkit::LzwStatus::Ok);
    out.resize(res.count);
    return out;
}

// Reads a stream's codes back with the decoder's widths.
std::vector<uint32_t> Codes(const Bytes& stream) {
    std::vector<uint32_t> codes;
    size_t bit = 0;
    uint32_t k = 0;
    while (bit + 9 <= stream.size() * 8) {
        const int width = codes.empty() ? 9 : tools::LzwCodeWidth(++k, 13);
        uint32_t code = 0;
        for (int i = 0; i < width; ++i, ++bit) code |= uint32_t((stream[bit / 8] >> (bit % 8)) & 1) << i;
        codes.push_back(code);
        if (code == 256) k = 0;
        if (code == 257) break;
    }
    return codes;
}

TEST(LzwEncode, ExactStreams) {
    struct Case {
        std::string plain;
        Bytes stream;
    };
    const std::vector<Case> cases = {
        {"A", {0x00, 0x83, 0x04, 0x04}},
        {"aaa", {0x00, 0xC3, 0x08, 0x0C, 0x08}},
        {"abababa", {0x00, 0xC3, 0x88, 0x11, 0x48, 0x30, 0x20}},
    };
    for (const auto& c : cases) EXPECT_EQ(tools::LzwEncode(Text(c.plain)), c.stream) << c.plain;
    EXPECT_THROW(tools::LzwEncode(Bytes{}), std::invalid_argument);
}

TEST(LzwEncode, WidthsFollowTheDecoder) {
    const std::vector<std::pair<uint32_t, int>> table = {
        {1, 9}, {255, 9}, {256, 10}, {767, 10}, {768, 11}, {1792, 12}, {3840, 13}, {20000, 13}};
    for (auto [k, w] : table) EXPECT_EQ(tools::LzwCodeWidth(k, 13), w) << k;
    EXPECT_EQ(tools::LzwCodeWidth(3840, 12), 12);
}

TEST(LzwEncode, LargeInputClearsBeforeTheDictionaryFillsAndRoundTrips) {
    std::mt19937 rng(7);
    Bytes plain(200000);
    for (auto& b : plain) b = uint8_t(rng() % 16);   // enough variety to fill the dictionary
    const Bytes stream = tools::LzwEncode(plain);
    EXPECT_EQ(Decode(stream, plain.size() + 1), plain);
    const auto codes = Codes(stream);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), 256u);
    EXPECT_EQ(codes.back(), 257u);
    int clears = 0;
    uint32_t next = 258, k = 0;
    for (size_t i = 1; i + 1 < codes.size(); ++i) {
        if (codes[i] == 256) {
            ++clears, next = 258, k = 0;
            EXPECT_NE(codes[i + 1], 257u);
            continue;
        }
        EXPECT_LE(codes[i], next) << "code " << i;   // never past the decoder's next entry
        if (++k >= 2 && next < 8192) ++next;
    }
    EXPECT_GE(clears, 2);
}

TEST(PackBitsEncode, ExactRuns) {
    struct Case {
        const char* what;
        Bytes plain;
        tools::PackBitsLimits limits;
        Bytes packed;
    };
    Bytes run129(129, 0xAA);
    Bytes lit3{1, 2, 3};
    const std::vector<Case> cases = {
        {"repeat then literal", {0x41, 0x41, 0x41, 0x41, 0x42}, {}, {0xFD, 0x41, 0x00, 0x42}},
        {"two equal bytes are a repeat", {7, 7}, {}, {0xFF, 7}},
        {"129 equal bytes never give 80h", run129, {}, {0x81, 0xAA, 0x00, 0xAA}},
        {"literal limit", lit3, {2, 128, 0}, {0x01, 1, 2, 0x00, 3}},
        {"repeat limit", Bytes(5, 9), {128, 3, 0}, {0xFE, 9, 0xFF, 9}},
        {"runs stop at a row's end", Bytes(6, 5), {128, 128, 4}, {0xFD, 5, 0xFF, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(tools::PackBitsEncode(c.plain, c.limits), c.packed) << c.what;
}

TEST(PackBitsEncode, RoundTripsThroughTheUnpackerExactly) {
    std::mt19937 rng(3);
    Bytes plain(16000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = (i / 37) % 3 ? uint8_t(rng() % 4) : 0xFF;
    const Bytes packed = tools::PackBitsEncode(plain, {40, 80, 80});
    Bytes out(plain.size());
    const auto res = gfxkit::PackUnpack(packed, out);
    EXPECT_TRUE(res.complete);
    EXPECT_EQ(res.consumed, packed.size());
    EXPECT_EQ(res.produced, plain.size());
    EXPECT_EQ(out, plain);
    for (size_t i = 0; i < packed.size();) {
        ASSERT_NE(packed[i], 0x80);
        i += int8_t(packed[i]) >= 0 ? packed[i] + 2u : 2u;
    }
}

}  // namespace
