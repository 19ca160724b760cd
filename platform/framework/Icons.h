// Pictures from the resource table, decoded once and kept for the life of the process, as
// the original platform kept loaded icons.
#pragma once

#include <FL/Fl_RGB_Image.H>

#include <initializer_list>
#include <memory>
#include <vector>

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
// What a window with these icons offers the desktop (_NET_WM_ICON), each picture once: the
// program's own icon at every size the resources draw it, other icons as they are.
std::vector<const Fl_RGB_Image*> WindowIconPictures(std::initializer_list<HICON> icons);

} // namespace fw
