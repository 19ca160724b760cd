// Pictures from the resource table, decoded once and kept for the life of the process, as
// the original platform kept loaded icons.
#pragma once

#include <FL/Fl_RGB_Image.H>

#include <memory>

#include "platform/framework/ImageDecode.h"
#include "platform/framework/Types.h"

namespace fw {

struct IconHandle {
    RgbaImage pixels;
    std::unique_ptr<Fl_RGB_Image> image; // draws `pixels`
};

constexpr int kIconSize = 32;

// nullptr when the bitmap is missing or cannot be decoded.
Fl_RGB_Image* LoadBitmapImage(int resourceId);
// The program's own icon (FirstIcon), or nullptr.
HICON ApplicationIcon();

} // namespace fw
