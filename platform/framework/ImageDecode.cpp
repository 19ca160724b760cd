/*
 * Turns .bmp and .ico bytes into RGBA pixels with the top row first, reading every field
 * little-endian and checking sizes against the bytes present before indexing. DecodeBmp and
 * DecodeIco each strip their container and hand DecodeDib two spans: the info header with its
 * palette, and the pixel data. DecodeDib converts the stored blue-green-red order and palette
 * entries to RGBA. For icons, alpha comes from 32-bit pixels or, failing that, from the AND mask.
 */
#include "platform/framework/ImageDecode.h"

namespace fw {
namespace {

using Bytes = std::span<const uint8_t>;

uint32_t U16(Bytes b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8);
}
uint32_t U32(Bytes b, size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}
int32_t S32(Bytes b, size_t at) {
    return static_cast<int32_t>(U32(b, at));
}

constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;

// Rows are padded to a multiple of 4 bytes. Width 5 at 4 bits is 20 bits, so (20 + 31) / 32 * 4 =
// 4 bytes; width 33 at 1 bit gives 8 bytes.
size_t RowStride(int width, int bitsPerPixel) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Index of pixel x in a palette-indexed row.
uint32_t PaletteIndex(Bytes row, int x, int bits) {
    const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
    const uint32_t byte = row[bit / 8];
    // Pixels are packed most significant bits first. At 4 bits, x = 2 reads byte 1 with shift 4
    // (the high nibble), and x = 3 reads byte 1 with shift 0.
    const uint32_t shift = 8 - bits - static_cast<uint32_t>(bit % 8);
    return (byte >> shift) & ((1u << bits) - 1);
}

// A device-independent bitmap: info header, palette, pixels. Icons store twice the height
// and an AND mask after the colour pixels; `pixels` may start anywhere after the palette.
bool DecodeDib(Bytes dib, Bytes pixels, bool isIcon, RgbaImage& out) {
    if (dib.size() < kInfoHeaderSize) {
        return false;
    }
    const uint32_t headerSize = U32(dib, 0);
    const int32_t width = S32(dib, 4);
    int32_t height = S32(dib, 8);
    const uint32_t bits = U16(dib, 14);
    const uint32_t compression = U32(dib, 16);
    uint32_t colours = U32(dib, 32);
    // Only uncompressed data is handled. A header longer than 40 bytes is accepted and its extra
    // fields are ignored, since the palette is found at headerSize.
    if (headerSize < kInfoHeaderSize || headerSize > dib.size() || compression != kBiRgb) {
        return false;
    }
    const bool topDown = !isIcon && height < 0;
    if (topDown) {
        height = -height;
    }
    if (isIcon) {
        // An icon header counts colour and mask rows together, so a stored height of 64 means 32
        // pixel rows.
        height /= 2;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return false;
    }
    const bool indexed = bits <= 8;
    // A colour count of 0, or one beyond what the bit depth can index, means the full table: 8
    // bits then needs 256 entries, or 1024 bytes.
    if (indexed && (colours == 0 || colours > (1u << bits))) {
        colours = 1u << bits;
    }
    if (!indexed) {
        colours = 0;
    }
    const size_t paletteAt = headerSize;
    // headerSize was already checked against dib.size(), so this subtraction cannot wrap.
    if (dib.size() - paletteAt < static_cast<size_t>(colours) * 4) {
        return false;
    }
    const size_t stride = RowStride(width, static_cast<int>(bits));
    const size_t maskStride = RowStride(width, 1);
    const size_t colourBytes = stride * static_cast<size_t>(height);
    const size_t maskBytes = isIcon ? maskStride * static_cast<size_t>(height) : 0;
    // A 32 x 32 icon at 4 bits needs 16 * 32 = 512 colour bytes plus 4 * 32 = 128 mask bytes.
    if (pixels.size() < colourBytes + maskBytes) {
        return false;
    }

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const int stored = topDown ? y : height - 1 - y; // rows are stored bottom-up
        const Bytes row = pixels.subspan(static_cast<size_t>(stored) * stride, stride);
        uint8_t* dst = &out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
        for (int x = 0; x < width; ++x, dst += 4) {
            if (indexed) {
                const uint32_t index = PaletteIndex(row, x, static_cast<int>(bits));
                // An index past a short palette leaves the pixel black, from the zero fill above,
                // but still opaque.
                if (index < colours) {
                    const size_t entry = paletteAt + static_cast<size_t>(index) * 4;
                    dst[0] = dib[entry + 2];
                    dst[1] = dib[entry + 1];
                    dst[2] = dib[entry];
                }
                dst[3] = 255;
            } else {
                const size_t at = static_cast<size_t>(x) * (bits / 8);
                dst[0] = row[at + 2];
                dst[1] = row[at + 1];
                dst[2] = row[at];
                // Only 32-bit icons carry alpha; a 32-bit .bmp is drawn opaque.
                dst[3] = bits == 32 && isIcon ? row[at + 3] : 255;
                anyAlpha = anyAlpha || (bits == 32 && isIcon && row[at + 3] != 0);
            }
        }
    }
    // A 32-bit icon whose alpha is all zero would be invisible, so it is treated like the lower
    // depths and takes its transparency from the mask.
    if (isIcon && !anyAlpha) {
        // The AND mask: a set bit is a transparent pixel.
        const Bytes mask = pixels.subspan(colourBytes, maskBytes);
        for (int y = 0; y < height; ++y) {
            // Mask rows are stored bottom-up, like the colour rows.
            const Bytes row = mask.subspan(static_cast<size_t>(height - 1 - y) * maskStride);
            for (int x = 0; x < width; ++x) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                        4 +
                    3;
                out.pixels[i] = PaletteIndex(row, x, 1) ? 0 : 255;
            }
        }
    }
    return true;
}

} // namespace

bool DecodeBmp(std::span<const uint8_t> file, RgbaImage& out) {
    constexpr size_t kFileHeaderSize = 14;
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
        return false;
    }
    const uint32_t pixelsAt = U32(file, 10);
    // The pixel offset must lie past both headers and inside the file. The span handed on runs
    // from the info header up to that offset, so it bounds DecodeDib's palette check.
    if (pixelsAt < kFileHeaderSize + kInfoHeaderSize || pixelsAt > file.size()) {
        return false;
    }
    return DecodeDib(file.subspan(kFileHeaderSize, pixelsAt - kFileHeaderSize),
                     file.subspan(pixelsAt), false, out);
}

bool DecodeIco(std::span<const uint8_t> file, int preferredSize, RgbaImage& out) {
    constexpr size_t kDirSize = 6;
    constexpr size_t kEntrySize = 16;
    // An icon directory starts with a reserved 0 followed by type 1.
    if (file.size() < kDirSize || U16(file, 0) != 0 || U16(file, 2) != 1) {
        return false;
    }
    const uint32_t count = U16(file, 4);
    if (count == 0 || file.size() - kDirSize < count * kEntrySize) {
        return false;
    }
    size_t best = 0;
    int bestWidth = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = kDirSize + i * kEntrySize;
        const int width = file[entry] == 0 ? 256 : file[entry];
        const bool better =
            bestWidth != preferredSize && (width == preferredSize || width > bestWidth);
        if (better) {
            best = entry;
            bestWidth = width;
        }
    }
    const uint32_t size = U32(file, best + 8);
    const uint32_t offset = U32(file, best + 12);
    // Size is compared with the remainder, so offset + size cannot overflow.
    if (offset > file.size() || size > file.size() - offset) {
        return false;
    }
    const Bytes image = file.subspan(offset, size);
    if (image.size() < kInfoHeaderSize) {
        return false;
    }
    const uint32_t headerSize = U32(image, 0);
    const uint32_t bits = U16(image, 14);
    uint32_t colours = U32(image, 32);
    // Icon entries give no pixel offset, so it is worked out from the header size plus the
    // palette, repeating DecodeDib's colour-count rule.
    if (bits <= 8 && (colours == 0 || colours > (1u << bits))) {
        colours = 1u << bits;
    }
    const size_t paletteBytes = bits <= 8 ? static_cast<size_t>(colours) * 4 : 0;
    if (headerSize < kInfoHeaderSize || headerSize > image.size() ||
        image.size() - headerSize < paletteBytes) {
        return false;
    }
    const size_t pixelsAt = headerSize + paletteBytes;
    return DecodeDib(image.first(pixelsAt), image.subspan(pixelsAt), true, out);
}

} // namespace fw
