// The resource registry: the application hands over its tables once; lookups are linear
// because the tables hold a handful of entries.
#include "platform/framework/DialogTemplate.h"

namespace fw {
namespace {

// Holds a copy of the last table passed to RegisterResources; every lookup below reads it.
ResourceTable g_table;

} // namespace

void RegisterResources(const ResourceTable& table) {
    g_table = table;
}

std::span<const WindowIconImage> WindowIconImages() {
    return g_table.windowIcons;
}

// Null entries are skipped, and with duplicate ids the first match wins.
const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate* d : g_table.dialogs) {
        if (d != nullptr && d->id == id) {
            return d;
        }
    }
    return nullptr;
}

const BitmapResource* FindBitmap(int id) {
    for (const BitmapResource& b : g_table.bitmaps) {
        if (b.id == id) {
            return &b;
        }
    }
    return nullptr;
}

const IconResource* FindIcon(int id) {
    for (const IconResource& i : g_table.icons) {
        if (i.id == id) {
            return &i;
        }
    }
    return nullptr;
}

// Picks the lowest id, not the first in the table. On equal ids the strict comparison keeps the
// earlier entry, and the result is nullptr when there are no icons.
const IconResource* FirstIcon() {
    const IconResource* first = nullptr;
    for (const IconResource& i : g_table.icons) {
        if (first == nullptr || i.id < first->id) {
            first = &i;
        }
    }
    return first;
}

// Returns nullptr for an id that is not registered.
const char* FindString(int id) {
    for (const StringResource& s : g_table.strings) {
        if (s.id == id) {
            return s.text;
        }
    }
    return nullptr;
}

} // namespace fw
