/*
 * Turns resource identifiers into drawable pictures. Each icon or bitmap is decoded once and
 * wrapped in a handle that pairs its RGBA pixels with a toolkit image built over them. The handle
 * is kept in a map for the life of the process, so every later call for the same identifier
 * returns the same pointer. A failed lookup or decode is not stored, so it is tried again on the
 * next call. Window icons reuse the cached application icon but put in the resources' ready-made
 * pixels at each size they offer.
 */
#include "platform/framework/Icons.h"

#include <algorithm>
#include <map>

#include "platform/framework/Framework.h"
#include "platform/framework/WindowImpl.h"

namespace fw {
namespace {

// Never destroyed: images may still be drawn while static objects are torn down.
std::map<int, IconHandle*>& IconCache() {
    static auto* cache = new std::map<int, IconHandle*>;
    return *cache;
}

std::map<int, IconHandle*>& BitmapCache() {
    static auto* cache = new std::map<int, IconHandle*>;
    return *cache;
}

IconHandle* MakeHandle(RgbaImage&& pixels) {
    auto* handle = new IconHandle{std::move(pixels), nullptr};
    // The image is built over the handle's own buffer after the move, not over the argument's. The
    // handle holds the pixels and the image together, so the pixels live as long as the image.
    handle->image = std::make_unique<Fl_RGB_Image>(handle->pixels.pixels.data(),
                                                   handle->pixels.width, handle->pixels.height, 4);
    return handle;
}

} // namespace

HICON LoadIcon(int resourceId) {
    auto& cache = IconCache();
    if (auto it = cache.find(resourceId); it != cache.end()) {
        return it->second;
    }
    const IconResource* resource = FindIcon(resourceId);
    RgbaImage pixels;
    if (resource == nullptr || !DecodeIco(resource->ico, kIconSize, pixels)) {
        return nullptr;
    }
    // Only successes are cached; a missing or undecodable identifier gives nullptr on every call.
    return cache[resourceId] = MakeHandle(std::move(pixels));
}

HICON ApplicationIcon() {
    const IconResource* first = FirstIcon();
    return first != nullptr ? LoadIcon(first->id) : nullptr;
}

std::vector<const Fl_RGB_Image*> WindowIconPictures(std::initializer_list<HICON> icons) {
    // Never destroyed, like the icons; the pixels are the resources' own.
    static auto* sized = new std::map<const uint8_t*, Fl_RGB_Image*>;
    std::vector<const Fl_RGB_Image*> pictures;
    const auto add = [&](const Fl_RGB_Image* picture) {
        if (picture != nullptr &&
            std::find(pictures.begin(), pictures.end(), picture) == pictures.end()) {
            pictures.push_back(picture);
        }
    };
    for (HICON icon : icons) {
        if (icon == nullptr || !icon->image) {
            continue;
        }
        const std::span<const WindowIconImage> images = WindowIconImages();
        // Only the program's own icon is expanded into its sized pictures. Any other icon, or the
        // program's icon when there are no sizes, adds its single decoded picture.
        if (icon != ApplicationIcon() || images.empty()) {
            add(icon->image.get());
            continue;
        }
        for (const WindowIconImage& image : images) {
            // A picture of side 16 must carry exactly 16 * 16 * 4 = 1024 bytes; anything else is
            // skipped.
            if (image.size <= 0 ||
                image.rgba.size() != static_cast<size_t>(image.size) * image.size * 4) {
                continue; // not what it says it is
            }
            // Keyed by the data pointer, so repeated calls hand back the same picture instead of
            // building a new one.
            Fl_RGB_Image*& picture = (*sized)[image.rgba.data()];
            if (picture == nullptr) {
                picture = new Fl_RGB_Image(image.rgba.data(), image.size, image.size, 4);
            }
            add(picture);
        }
    }
    return pictures;
}

Fl_RGB_Image* LoadBitmapImage(int resourceId) {
    auto& cache = BitmapCache();
    if (auto it = cache.find(resourceId); it != cache.end()) {
        return it->second->image.get();
    }
    const BitmapResource* resource = FindBitmap(resourceId);
    RgbaImage pixels;
    if (resource == nullptr || !DecodeBmp(resource->bmp, pixels)) {
        return nullptr;
    }
    return (cache[resourceId] = MakeHandle(std::move(pixels)))->image.get();
}

int GetSystemMetrics(int index) {
    return index == SM_CXICON || index == SM_CYICON ? kIconSize : 0;
}

void CWnd::DrawIcon(int x, int y, HICON icon) {
    if (icon != nullptr && icon->image && m_impl->painting) {
        icon->image->draw(x, y);
    }
}

} // namespace fw
