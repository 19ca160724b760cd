// The dialog's own system menu. Desktops on this platform keep their window menu (and
// Alt+Space) to themselves, so Shift+F10, the Menu key, Alt+Space and a right click on the
// dialog open this one instead: the standard commands, then whatever the program appended.
#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>

#include <string>

#include "platform/framework/Controls.h"
#include "platform/framework/TopLevel.h"
#include "platform/framework/WindowImpl.h"

namespace fw {

std::vector<CMenu::Item> SystemMenuItems(const WindowImpl& impl) {
    // What the window is now, as the program left it or the window manager made it. Dialogs
    // keep their template's size, so there is no Maximize to offer.
    const bool maximized = impl.maximized || DesktopMaximized(impl.window);
    const bool normal = !impl.iconic && !maximized;
    std::vector<CMenu::Item> items = {
        {normal ? MF_GRAYED : MF_STRING, SC_RESTORE, "&Restore"},
        {impl.iconic ? MF_GRAYED : MF_STRING, SC_MINIMIZE, "Mi&nimize"},
        {MF_STRING, SC_CLOSE, "&Close"},
    };
    items.insert(items.end(), impl.systemMenu.m_items.begin(), impl.systemMenu.m_items.end());
    return items;
}

void ShowSystemMenu(WindowImpl& impl, int x, int y) {
    if (impl.window == nullptr) {
        return;
    }
    const std::vector<CMenu::Item> entries = SystemMenuItems(impl);
    std::vector<Fl_Menu_Item> menu;
    for (const CMenu::Item& entry : entries) {
        if (entry.flags & MF_SEPARATOR) {
            if (!menu.empty()) {
                menu.back().flags |= FL_MENU_DIVIDER;
            }
            continue;
        }
        Fl_Menu_Item item{};
        item.text = entry.text.c_str();
        item.labeltype_ = PlainLabelType();
        item.labelfont_ = impl.window->font.face;
        item.labelsize_ = impl.window->font.size;
        item.user_data_ = reinterpret_cast<void*>(entry.id);
        if (entry.flags & MF_GRAYED) {
            item.flags |= FL_MENU_INACTIVE;
        }
        if (entry.id == SC_CLOSE) {
            item.shortcut_ = FL_ALT | (FL_F + 4);
        }
        menu.push_back(item);
    }
    menu.push_back(Fl_Menu_Item{});

    // The menu places itself from the event's root coordinates; make them name (x, y).
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = impl.window->x() + x;
    Fl::e_y_root = impl.window->y() + y;
    const Fl_Menu_Item* chosen = menu.front().popup(x, y);
    if (chosen != nullptr) {
        const auto command = reinterpret_cast<UINT_PTR>(chosen->user_data_);
        impl.wnd->OnSysCommand(static_cast<UINT>(command), 0);
    }
}

} // namespace fw
