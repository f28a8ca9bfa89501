// Tests of the picture tools: image layouts from palette indices, and PNG in and out.
#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace
