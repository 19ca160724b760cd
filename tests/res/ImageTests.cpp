// The compiled-in icon and logo: file headers, sizes, colour depth, palette and a sanity look
// at the pixels, read straight from the bytes the framework will be given.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <span>

#include "platform/framework/DialogTemplate.h"
#include "platform/framework/ImageDecode.h"
#include "ui/res/Resources.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// Little-endian: the byte at `at` is the low half. The caller keeps `at + 1` inside the span,
// which is why each test checks the size before reading.
unsigned U16(Bytes b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
// Two little-endian halves, the one at `at` low and the one at `at + 2` shifted up by 16.
std::uint32_t U32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) |
           (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}
// The same 32 bits read as signed, so a negative (top-down) width or height comes back negative
// instead of near four billion.
std::int32_t S32(Bytes b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}

// The platform's standard 16 colours, as (R, G, B), in palette order.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kStandardPalette = {{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// A 4-bit device-independent bitmap: the info header at `at`, palette behind it.
struct Dib {
    // Signed, as stored in the header; a positive height means rows are stored bottom row first.
    std::int32_t width, height;
    unsigned planes, bitCount;
    std::uint32_t compression, colorsUsed;
    // Byte offsets into the whole file span, and the padded length of one pixel row.
    std::size_t paletteAt, pixelsAt, stride;
};

// Reads the 40-byte header at `at` and derives where the palette and pixels start, assuming
// exactly 16 four-byte palette entries whatever colorsUsed says.
Dib ReadDib(Bytes b, std::size_t at) {
    Dib d{};
    // EXPECT rather than ASSERT, so the fields are still read and reported when the header size is
    // wrong.
    EXPECT_EQ(U32(b, at), 40u) << "BITMAPINFOHEADER size";
    d.width = S32(b, at + 4);
    d.height = S32(b, at + 8);
    d.planes = U16(b, at + 12);
    d.bitCount = U16(b, at + 14);
    d.compression = U32(b, at + 16);
    d.colorsUsed = U32(b, at + 32);
    d.paletteAt = at + 40;
    d.pixelsAt = d.paletteAt + 16 * 4;
    // Rows of 4-bit pixels padded to a multiple of 4 bytes: for width 164, 656 bits + 31 = 687, /
    // 32 = 21 words, × 4 = 84 bytes; for width 32 it gives 16.
    d.stride = ((static_cast<std::size_t>(d.width) * 4 + 31) / 32) * 4;
    return d;
}

void ExpectStandardPalette(Bytes b, const Dib& d) {
    // 16 entries of 4 bytes; the ASSERT stops the test before any palette byte outside the span is
    // indexed.
    ASSERT_GE(b.size(), d.paletteAt + 64);
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t q = d.paletteAt + 4 * i; // stored blue, green, red, zero
        EXPECT_EQ(b[q + 2], kStandardPalette[i][0]) << "red of colour " << i;
        EXPECT_EQ(b[q + 1], kStandardPalette[i][1]) << "green of colour " << i;
        EXPECT_EQ(b[q + 0], kStandardPalette[i][2]) << "blue of colour " << i;
        EXPECT_EQ(b[q + 3], 0) << "reserved byte of colour " << i;
    }
}

// Colour index of pixel (x, y), y counted from the top of a bottom-up bitmap.
unsigned PixelAt(Bytes b, const Dib& d, int rows, int x, int y) {
    // Row `rows - 1 - y` flips the stored bottom-up order, and two pixels share a byte. For x = 3,
    // y = 0 and 31 rows this is stored row 30, byte 1, low nibble.
    std::uint8_t byte = b[d.pixelsAt + (rows - 1 - y) * d.stride + x / 2];
    // The even pixel is the high nibble, the left one of the pair.
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

// Linear search by id. An empty span when none matches makes the callers' size checks fail instead
// of indexing nothing.
Bytes FindBitmapBytes(int id) {
    for (const auto& r : MonitorResources().bitmaps) {
        if (r.id == id) {
            return r.bmp;
        }
    }
    return {};
}

Bytes FindIconBytes(int id) {
    for (const auto& r : MonitorResources().icons) {
        if (r.id == id) {
            return r.ico;
        }
    }
    return {};
}

// ---- the logo --------------------------------------------------------------------------------

TEST(Logo, IsAnUncompressed4BitBmpOf164By31) {
    Bytes b = FindBitmapBytes(136);
    ASSERT_GE(b.size(), 14u + 40u + 64u);
    // File header: "BM", the total file size at 2, two reserved words at 6 and the pixel offset at
    // 10.
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size()) << "file size field";
    EXPECT_EQ(U32(b, 6), 0u) << "reserved fields";
    Dib d = ReadDib(b, 14);
    EXPECT_EQ(d.width, 164);
    EXPECT_EQ(d.height, 31) << "bottom-up, 31 rows";
    EXPECT_EQ(d.planes, 1u);
    EXPECT_EQ(d.bitCount, 4u);
    EXPECT_EQ(d.compression, 0u) << "uncompressed";
    EXPECT_TRUE(d.colorsUsed == 0 || d.colorsUsed == 16) << d.colorsUsed;
    // The pixel offset must be 14 + 40 + 64 = 118, the end of the 16-colour palette.
    EXPECT_EQ(U32(b, 10), d.pixelsAt) << "pixels follow the 16-colour palette";
    EXPECT_EQ(d.stride, 84u);
    // 118 + 84 × 31 = 2722 bytes, with no trailing data.
    EXPECT_EQ(b.size(), d.pixelsAt + d.stride * 31) << "exactly the pixel rows follow";
}

TEST(Logo, UsesTheStandardPalette) {
    Bytes b = FindBitmapBytes(136);
    ASSERT_GE(b.size(), 14u + 40u);
    ExpectStandardPalette(b, ReadDib(b, 14));
}

TEST(Logo, IsAPictureNotAFill) {
    Bytes b = FindBitmapBytes(136);
    // The exact size guarantees that every PixelAt read below stays inside the span.
    ASSERT_EQ(b.size(), 118u + 84u * 31u);
    Dib d = ReadDib(b, 14);
    std::set<unsigned> colours;
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 164; ++x) {
            colours.insert(PixelAt(b, d, 31, x, y));
        }
    }
    // Four or more distinct indices over the 164 × 31 pixels; a solid fill or a two-colour image
    // fails.
    EXPECT_GE(colours.size(), 4u);
}

// ---- the icon --------------------------------------------------------------------------------

TEST(MainIcon, IsAnIcoWithOne32By32SixteenColourImage) {
    Bytes b = FindIconBytes(128);
    // A 6-byte directory header followed by one 16-byte entry.
    ASSERT_GE(b.size(), 6u + 16u);
    EXPECT_EQ(U16(b, 0), 0u) << "reserved";
    EXPECT_EQ(U16(b, 2), 1u) << "type: icon";
    EXPECT_EQ(U16(b, 4), 1u) << "one image";
    EXPECT_EQ(b[6], 32) << "width";
    EXPECT_EQ(b[7], 32) << "height";
    EXPECT_EQ(b[8], 16) << "colour count";
    EXPECT_EQ(b[9], 0) << "reserved";
    EXPECT_EQ(U16(b, 10), 1u) << "planes";
    EXPECT_EQ(U16(b, 12), 4u) << "bits per pixel";
    const std::uint32_t size = U32(b, 14);
    const std::uint32_t offset = U32(b, 18);
    // 22 = 6 + 16, so the image starts right after its single directory entry.
    EXPECT_EQ(offset, 22u);
    EXPECT_EQ(offset + size, b.size()) << "the image fills the rest of the file";

    ASSERT_GE(b.size(), offset + 40u);
    Dib d = ReadDib(b, offset);
    EXPECT_EQ(d.width, 32);
    // The stored height is twice the icon's 32, covering both the colour rows and the mask rows.
    EXPECT_EQ(d.height, 64) << "colour and mask bitmaps together";
    EXPECT_EQ(d.planes, 1u);
    EXPECT_EQ(d.bitCount, 4u);
    EXPECT_EQ(d.compression, 0u);
    EXPECT_TRUE(d.colorsUsed == 0 || d.colorsUsed == 16) << d.colorsUsed;
    // 40-byte header, 16 colours, 32 rows of 16 colour bytes, 32 rows of 4 mask bytes.
    EXPECT_EQ(size, 40u + 64u + 32u * 16u + 32u * 4u);
}

TEST(MainIcon, UsesTheStandardPalette) {
    Bytes b = FindIconBytes(128);
    ASSERT_GE(b.size(), 22u + 40u);
    ExpectStandardPalette(b, ReadDib(b, 22));
}

TEST(MainIcon, MaskCutsOutABackgroundAroundAPicture) {
    Bytes b = FindIconBytes(128);
    // 22 + 40 + 64 + 512 + 128 = 766.
    ASSERT_EQ(b.size(), 766u);
    Dib d = ReadDib(b, 22);
    // The 1-bit mask starts after 32 colour rows of 16 bytes each. Each mask row is 32 bits,
    // already a multiple of 4 bytes, so it takes 4 bytes.
    const std::size_t maskAt = d.pixelsAt + 32 * d.stride;
    int transparent = 0;
    std::set<unsigned> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Mask rows are bottom-up like the colour rows, hence row 31 - y. Each byte holds 8
            // pixels.
            const std::uint8_t maskByte = b[maskAt + (31 - y) * 4 + x / 8];
            // The most significant bit is the leftmost pixel. A set bit marks the pixel as
            // transparent.
            const bool clear = maskByte & (0x80 >> (x % 8));
            const unsigned colour = PixelAt(b, d, 32, x, y);
            if (clear) {
                ++transparent;
                // Drawn as AND mask then XOR colour: a clear pixel must carry colour 0.
                EXPECT_EQ(colour, 0u) << "clear pixel (" << x << ", " << y << ")";
            } else {
                colours.insert(colour);
            }
        }
    }
    EXPECT_GT(transparent, 0) << "the corners should show the desktop";
    // Fewer than 512 of the 1024 pixels may be transparent.
    EXPECT_LT(transparent, 32 * 32 / 2) << "most of the square should be picture";
    EXPECT_GE(colours.size(), 4u);
    // The corners are background.
    for (int corner : {0, 31}) {
        // The top row is stored last (row 31). Corner 0 is bit 0x80 of byte 0 and corner 31 is bit
        // 0x01 of byte 3.
        const std::uint8_t top = b[maskAt + 31 * 4 + corner / 8];
        EXPECT_TRUE(top & (0x80 >> (corner % 8))) << "top corner " << corner;
    }
}

// The framework's decoder takes both at their sizes.
TEST(ProgramPictures, DecodeAtTheirSizes) {
    const fw::ResourceTable& table = MonitorResources();
    ASSERT_FALSE(table.bitmaps.empty());
    ASSERT_FALSE(table.icons.empty());
    fw::RgbaImage logo;
    // Takes the first table entries rather than looking up ids 136 and 128 as the tests above do.
    ASSERT_TRUE(fw::DecodeBmp(table.bitmaps[0].bmp, logo));
    EXPECT_EQ(logo.width, 164);
    EXPECT_EQ(logo.height, 31);
    fw::RgbaImage icon;
    ASSERT_TRUE(fw::DecodeIco(table.icons[0].ico, 32, icon));
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
}

} // namespace
