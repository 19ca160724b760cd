// Decoding of the compiled-in pictures: uncompressed .bmp files and .ico files with bitmap
// images (1, 4, 8, 24 or 32 bits per pixel). No toolkit involved, so it is testable alone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fw {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // 4 bytes a pixel (R, G, B, A), top row first
};

// Largest side accepted; the program's pictures are far smaller, and a corrupt header must
// not make us allocate without bound.
constexpr int kMaxImageSide = 1024;

bool DecodeBmp(std::span<const uint8_t> file, RgbaImage& out);

// Picks the image whose width is preferredSize, else the largest one.
bool DecodeIco(std::span<const uint8_t> file, int preferredSize, RgbaImage& out);

} // namespace fw
