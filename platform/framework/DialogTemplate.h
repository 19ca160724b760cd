// Dialog templates as plain data: what the resources describe and the framework builds
// windows from. Kept free of any toolkit header so the resources compile on their own.
#pragma once

#include <cstdint>
#include <span>

namespace fw {

enum class ControlKind {
    PushButton,
    DefPushButton,
    GroupBox,
    TextLeft,
    TextRight,
    Edit,
    AutoRadio,
    AutoCheck,
    DropDownList,
    Bitmap, // static picture; resource names a bitmap
    Icon,   // static picture; resource names an icon
};

// Control style bits beyond the kind.
enum ControlStyle : unsigned {
    kGroup = 1u << 0,   // starts a group (radio exclusivity, arrow-key groups)
    kTabStop = 1u << 1, // reachable with Tab
    kCenter = 1u << 2,  // text centred both ways (buttons)
    kBorder = 1u << 3,  // edit frame
    kAutoHScroll = 1u << 4,
    kVScroll = 1u << 5,
    kNoPrefix = 1u << 6, // "&" shown literally
};

struct ControlTemplate {
    int id; // -1 for controls the program never addresses
    ControlKind kind;
    const char* text;
    int x, y, w, h; // dialog units
    unsigned styles;
    int resource; // bitmap or icon resource identifier, 0 otherwise
};

struct DialogTemplate {
    int id;
    const char* caption;
    int x, y, w, h; // dialog units
    const char* fontName;
    int pointSize;
    uint32_t style;   // window style bits as the original platform numbers them
    uint32_t exStyle; // extended style bits
    std::span<const ControlTemplate> controls;
    std::span<const uint8_t> initData; // dialog initialisation records, may be empty
};

// Compiled-in resources that the framework looks up by identifier.
struct BitmapResource {
    int id;
    std::span<const uint8_t> bmp; // a complete .bmp file image (uncompressed, 4 bits per pixel)
};
struct IconResource {
    int id;
    std::span<const uint8_t> ico; // a complete .ico file image
};
struct StringResource {
    int id;
    const char* text;
};
// The program's icon as the desktop shows it beside its windows, at one size: `size` x `size`
// pixels, RGBA, rows from the top.
struct WindowIconImage {
    int size;
    std::span<const uint8_t> rgba;
};
struct ResourceTable {
    std::span<const DialogTemplate* const> dialogs;
    std::span<const BitmapResource> bitmaps;
    std::span<const IconResource> icons;
    std::span<const StringResource> strings;
    std::span<const WindowIconImage> windowIcons = {}; // none: the icon itself
};

// The application registers its resources once, before any dialog is created.
void RegisterResources(const ResourceTable& table);
const DialogTemplate* FindDialogTemplate(int id);
const BitmapResource* FindBitmap(int id);
const IconResource* FindIcon(int id);
// The program's own icon: its icon with the lowest identifier, as the original desktop
// chose it; nullptr when there is none.
const IconResource* FirstIcon();
const char* FindString(int id); // nullptr when absent
std::span<const WindowIconImage> WindowIconImages();

} // namespace fw
