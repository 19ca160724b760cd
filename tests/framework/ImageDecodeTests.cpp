// Decoding the compiled-in pictures: pixels land where they belong, masks become
// transparency, and damaged files are refused.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "platform/framework/ImageDecode.h"
#include "tests/framework/TestSupport.h"

namespace {

using fwtest::MakeBmp4;
using fwtest::MakeIco4;

// Palette indices 0 to 3 stand for black, red, green and blue, each written as 0xRRGGBB.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Packs the R, G and B bytes of pixel (x, y) into 0xRRGGBB. The byte offset is (y * width + x) *
// 4, computed in size_t.
uint32_t Rgb(const fw::RgbaImage& image, int x, int y) {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return (uint32_t{image.pixels[at]} << 16) | (uint32_t{image.pixels[at + 1]} << 8) |
           image.pixels[at + 2];
}

// Byte 3 of the pixel's four is its alpha.
uint8_t Alpha(const fw::RgbaImage& image, int x, int y) {
    return image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                         static_cast<size_t>(x)) *
                            4 +
                        3];
}

// 3 x 2, odd width so a row has padding and a half-used byte.
const std::vector<uint8_t> kIndices = {1, 2, 3, 0, 1, 2};

// kIndices lists the top row first. Whichever order the file stores its rows in, row 0 decodes to
// indices 1, 2, 3, which are red, green and blue.
TEST(ImageDecode, BmpRowsAreStoredBottomUpOrTopDown) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        fw::RgbaImage image;
        ASSERT_TRUE(fw::DecodeBmp(MakeBmp4(3, 2, kIndices, kPalette, topDown), image));
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(Rgb(image, 0, 0), 0xFF0000u);
        EXPECT_EQ(Rgb(image, 1, 0), 0x00FF00u);
        EXPECT_EQ(Rgb(image, 2, 0), 0x0000FFu);
        EXPECT_EQ(Rgb(image, 0, 1), 0x000000u);
        EXPECT_EQ(Rgb(image, 2, 1), 0x00FF00u);
        // A bitmap has no mask, so every pixel is opaque.
        EXPECT_EQ(Alpha(image, 2, 1), 255);
    }
}

TEST(ImageDecode, IcoMaskMakesPixelsTransparent) {
    std::vector<bool> transparent(6, false);
    // Mask entries use the same top-first order as kIndices, so entry 1 is pixel (1, 0).
    transparent[1] = true; // top row, middle
    fw::RgbaImage image;
    ASSERT_TRUE(fw::DecodeIco(MakeIco4(3, 2, kIndices, kPalette, transparent), 32, image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(Rgb(image, 0, 0), 0xFF0000u);
    EXPECT_EQ(Alpha(image, 0, 0), 255);
    EXPECT_EQ(Alpha(image, 1, 0), 0);
    EXPECT_EQ(Alpha(image, 1, 1), 255);
}

// Every case is a copy of a well-formed file that has been truncated or has one byte changed.
// Offsets count from the start of the file: a bitmap's 14-byte file header comes before its info
// header, and an icon's 6-byte header comes before 16-byte directory entries.
TEST(ImageDecode, DamagedFilesAreRefused) {
    const std::vector<uint8_t> bmp = MakeBmp4(3, 2, kIndices, kPalette);
    const std::vector<uint8_t> ico = MakeIco4(3, 2, kIndices, kPalette, std::vector<bool>(6));
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
        bool isIcon;
    };
    std::vector<Damage> cases = {
        {"bmp cut in the pixels", {bmp.begin(), bmp.end() - 3}, false},
        {"bmp cut in the header", {bmp.begin(), bmp.begin() + 30}, false},
        {"ico cut in the mask", {ico.begin(), ico.end() - 2}, true},
        {"ico directory only", {ico.begin(), ico.begin() + 22}, true},
    };
    // The vector is taken by value, so each case patches its own copy of the original.
    auto patched = [](std::vector<uint8_t> b, size_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    cases.push_back({"bmp not BM", patched(bmp, 0, 'X'), false});
    // Offset 16 in the info header is the compression field, and 14 is the bit count.
    cases.push_back({"bmp compressed", patched(bmp, 14 + 16, 2), false});
    cases.push_back({"bmp 5 bits per pixel", patched(bmp, 14 + 14, 5), false});
    // This sets the third byte of the 32-bit width field at info-header offset 4, which makes the
    // width enormous.
    cases.push_back({"bmp huge width", patched(bmp, 14 + 6, 0x7F), false});
    // This is the top byte of the image offset, the last field of the first directory entry.
    cases.push_back({"ico pixels offset past the end", patched(ico, 6 + 15, 0x40), true});
    // Offset 2 holds the resource type, and 2 there is not an icon.
    cases.push_back({"ico not an icon directory", patched(ico, 2, 2), true});
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        fw::RgbaImage image;
        EXPECT_FALSE(d.isIcon ? fw::DecodeIco(d.bytes, 32, image) : fw::DecodeBmp(d.bytes, image));
    }
}

} // namespace
