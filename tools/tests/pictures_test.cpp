// Tests of the picture tools: image layouts from palette indices, and PNG in and out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/image_layout.h"
#include "tools/png_io.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ImageLayout, RowsPlanesAndEvenPadding) {
    // 10 pixels by 2 rows: colours 0-9 in the first row, 15 then zeros in the second.
    tools::IndexedPicture p{10, 2, Bytes(20, 0)};
    for (int x = 0; x < 10; ++x) p.pixels[size_t(x)] = uint8_t(x);
    p.pixels[10] = 15;
    const Bytes planar = tools::ImageBytes(p, tools::Layout::Planar, true);
    ASSERT_EQ(planar.size(), 2u * 4 * 2);
    // Plane k holds bit k of each colour; bit 7 is the leftmost pixel; each row pads to 2 bytes.
    EXPECT_EQ(Bytes(planar.begin(), planar.begin() + 8), (Bytes{0x55, 0x40, 0x33, 0x00, 0x0F, 0x00, 0x00, 0xC0}));
    EXPECT_EQ(Bytes(planar.begin() + 8, planar.end()), (Bytes{0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0}));
    tools::IndexedPicture mono{9, 1, {1, 0, 1, 0, 0, 0, 0, 1, 1}};
    EXPECT_EQ(tools::ImageBytes(mono, tools::Layout::Mode6, false), (Bytes{0xA1, 0x80}));
    EXPECT_EQ(tools::ImageBytes(mono, tools::Layout::Mode6, true), (Bytes{0xA1, 0x80}));
    mono.pixels[3] = 2;
    EXPECT_THROW(tools::ImageBytes(mono, tools::Layout::Mode6, false), std::invalid_argument);
}

TEST(PngIo, IndexedPicturesRoundTripAndBadFilesAreRefused) {
    const std::string path = ::testing::TempDir() + "lks_png_io_test.png";
    tools::IndexedPicture p{13, 3, Bytes(39)};
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(i % 16);
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(i * 0x111111);
    std::string error;
    ASSERT_TRUE(tools::WriteIndexedPng(path, p, palette, error)) << error;
    tools::IndexedPicture back;
    ASSERT_TRUE(tools::ReadIndexedPng(path, back, error)) << error;
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.pixels, p.pixels);
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(tools::ReadRgbPng(path, w, h, rgb, error)) << error;
    EXPECT_EQ(rgb[5], 5u * 0x111111);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_FALSE(tools::ReadIndexedPng(path, back, error));
    EXPECT_NE(error.find("not a readable PNG"), std::string::npos);
    EXPECT_FALSE(tools::ReadIndexedPng(path + ".missing", back, error));
    std::remove(path.c_str());
}

// ---- damaged files ----

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0u - (c & 1)));
    }
    return ~c;
}

void PutBig32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A small valid picture: 64 x 8 in four colours, as the tools write it.
Bytes SmallPng(const std::string& path) {
    tools::IndexedPicture p{64, 8, Bytes(512)};
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t((i * 5 + i / 64) % 4);
    std::string error;
    EXPECT_TRUE(tools::WriteIndexedPng(path, p, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, error)) << error;
    return ReadFile(path);
}

constexpr size_t kIhdrData = 16, kFirstChunk = 8;

// The picture with its header claiming width x height (the header's CRC made right again).
Bytes WithSize(Bytes png, uint32_t width, uint32_t height) {
    PutBig32(png, kIhdrData, width);
    PutBig32(png, kIhdrData + 4, height);
    PutBig32(png, kIhdrData + 13, Crc32(&png[kIhdrData - 4], 17));
    return png;
}

// The picture with one byte of its compressed rows changed: libpng fails inside a row.
Bytes WithDamagedRows(Bytes png) {
    for (size_t at = kFirstChunk; at + 8 < png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::string(png.begin() + long(at + 4), png.begin() + long(at + 8)) == "IDAT") {
            png[at + 8 + length / 2] ^= 0x55;
            return png;
        }
        at += 12 + length;
    }
    ADD_FAILURE() << "no IDAT chunk";
    return png;
}

TEST(PngIo, DamagedAndOversizedPicturesAreRefusedCleanly) {
    const std::string path = ::testing::TempDir() + "lks_png_damaged.png";
    const Bytes good = SmallPng(path);
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a 60000 x 60000 header", WithSize(good, 60000, 60000), "60000x60000 is larger than the tools take"},
        {"one row wider than any screen", WithSize(good, 721, 1), "larger than the tools take"},
        {"a header of no rows", WithSize(good, 64, 0), "not a readable PNG"},
        {"rows that fail to inflate", WithDamagedRows(good), "not a readable PNG ("},
        {"the file cut off in its rows", Bytes(good.begin(), good.begin() + long(good.size() - 30)), "not a readable PNG ("},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.file);
        tools::IndexedPicture indexed;
        std::string error;
        EXPECT_FALSE(tools::ReadIndexedPng(path, indexed, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        int w = 0, h = 0;
        std::vector<uint32_t> rgb;
        error.clear();
        EXPECT_FALSE(tools::ReadRgbPng(path, w, h, rgb, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::remove(path.c_str());
}

TEST(PngIo, ThePicturePackerRefusesAnOversizedHeader) {
    const std::string dir = ::testing::TempDir();
    const std::string png = dir + "lks_png_huge.png", out = dir + "lks_png_huge.cpp", log = dir + "lks_png_huge.log";
    WriteFile(png, WithSize(SmallPng(png), 60000, 60000));
    const std::string command = std::string(LKS_BINARY_DIR) + "/tools/picpack --symbol a::B " + png + " " + out + " 2>" + log;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const Bytes said = ReadFile(log);
    EXPECT_NE(std::string(said.begin(), said.end()).find("larger than the tools take"), std::string::npos);
    for (const std::string& f : {png, out, log}) std::remove(f.c_str());
}

}  // namespace
