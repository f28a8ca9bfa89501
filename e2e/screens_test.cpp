// The README's pictures are the ones the build takes: each copy under docs/screens is, pixel for
// pixel, what its script makes of the built issue now, and the README shows every one of them.
#include <gtest/gtest.h>

#include <fstream>

#include "menu/tests/menu_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadmePictures, AreThePicturesTheBuildTakes) {
    const fs::path docs = fs::path(LKS_SOURCE_DIR) / "docs" / "screens";
    std::ifstream in(fs::path(LKS_SOURCE_DIR) / "README.md");
    const std::string readme(std::istreambuf_iterator<char>(in), {});
    int pictures = 0;
    for (const auto& e : fs::directory_iterator(docs)) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() == ".png") {
            EXPECT_TRUE(fs::exists(docs / (name + ".script"))) << name << ".png has no script that makes it";
            continue;
        }
        ++pictures;
        const fs::path built = fs::path(LKS_BINARY_DIR) / "screens" / (name + ".png");
        ASSERT_TRUE(fs::exists(built)) << built << " was not made by the build";
        const menutest::Shot want = menutest::ReadShot(built), shown = menutest::ReadShot(docs / (name + ".png"));
        EXPECT_TRUE(want.width == shown.width && want.height == shown.height && want.rgb == shown.rgb)
            << "docs/screens/" << name << ".png is not the picture the build takes: copy " << built << " over it";
        EXPECT_NE(readme.find("docs/screens/" + name + ".png"), std::string::npos) << "the README does not show " << name;
    }
    EXPECT_GE(pictures, 8);
}

}  // namespace
