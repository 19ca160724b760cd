// The dialog's own system menu: its entries, opening it from the keyboard and the mouse,
// and the default processing of the standard commands.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "tests/support/RealInput.h"
#include "tests/support/XInput.h"

namespace fwtest {
namespace {

void AppendAbout(CWnd& wnd) {
    CMenu* menu = wnd.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, IDM_TEST_ABOUT, "&About Test...");
}

// Keys for the open popup menu, sent once it has grabbed the input.
std::vector<int> g_menuKeys;
bool g_menuOpened = false;

void DriveMenu(void*) {
    if (Fl::grab() == nullptr) {
        Fl::repeat_timeout(0.01, DriveMenu);
        return;
    }
    g_menuOpened = true;
    static char text[2];
    for (int key : g_menuKeys) {
        text[0] = key == FL_Enter ? '\r' : (key == FL_Escape ? '\033' : '\0');
        Fl::e_keysym = key;
        Fl::e_state = 0;
        Fl::e_text = text;
        Fl::e_length = text[0] != '\0' ? 1 : 0;
        Fl::handle(FL_KEYBOARD, Fl::grab());
    }
}

void OpenMenuWith(std::vector<int> keys) {
    g_menuKeys = std::move(keys);
    g_menuOpened = false;
    Fl::add_timeout(0.01, DriveMenu);
}

TEST(SystemMenu, HoldsTheStandardEntriesThenTheAppendedOnes) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        AppendAbout(dlg);
        const auto items = testing::SystemMenuItems(&dlg);
        ASSERT_EQ(items.size(), 5u);
        // The dialog keeps its size: no Maximize.
        const UINT ids[] = {SC_RESTORE, SC_MINIMIZE, SC_CLOSE};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(items[i].id, ids[i]);
        }
        EXPECT_EQ(items[0].flags & MF_GRAYED, MF_GRAYED) << "Restore: nothing to restore";
        EXPECT_EQ(items[1].flags & MF_GRAYED, 0u);
        EXPECT_EQ(items[3].flags & MF_SEPARATOR, MF_SEPARATOR);
        EXPECT_EQ(items[4].id, IDM_TEST_ABOUT);
        EXPECT_EQ(items[4].text, "&About Test...");

        EXPECT_EQ(dlg.GetSystemMenu(TRUE), nullptr); // revert drops the appended entries
        EXPECT_EQ(testing::SystemMenuItems(&dlg).size(), 3u);
    });
}

// The keys desktop programs open context menus with, pressed on the X server's keyboard
// (a window manager keeps Alt+Space for its own menu); Up from the bottom, then Return.
struct MenuKey {
    const char* name;
    KeySym modifier; // 0: none
    KeySym key;
};
const MenuKey kMenuKeys[] = {{"ShiftF10", XK_Shift_L, XK_F10}, {"MenuKey", 0, XK_Menu}};
void PrintTo(const MenuKey& c, std::ostream* out) {
    *out << c.name;
}

class SystemMenuKey : public ::testing::TestWithParam<MenuKey> {};

void PressUpAndReturnOnceOpen(void*) {
    if (Fl::grab() == nullptr) {
        Fl::repeat_timeout(0.01, PressUpAndReturnOnceOpen);
        return;
    }
    g_menuOpened = true;
    testsupport::XPressKey(fl_display, XK_Up);
    testsupport::XPressKey(fl_display, XK_Return);
}

TEST_P(SystemMenuKey, OpensItFromTheKeyboard) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        AppendAbout(dlg);
        ASSERT_TRUE(testsupport::WaitUntilViewable(testing::WindowXid(&dlg)));
        g_menuOpened = false;
        Fl::add_timeout(0.01, PressUpAndReturnOnceOpen);
        if (GetParam().modifier != 0) {
            testsupport::XPressChord(fl_display, GetParam().modifier, GetParam().key);
        } else {
            testsupport::XPressKey(fl_display, GetParam().key);
        }
        for (int i = 0; i < 200 && dlg.sysCommands.empty(); ++i) {
            Fl::wait(0.01);
        }
        Fl::remove_timeout(PressUpAndReturnOnceOpen);
        EXPECT_TRUE(g_menuOpened);
        EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{IDM_TEST_ABOUT});
    });
}

INSTANTIATE_TEST_SUITE_P(Keys, SystemMenuKey, ::testing::ValuesIn(kMenuKeys),
                         [](const ::testing::TestParamInfo<MenuKey>& info) {
                             return std::string(info.param.name);
                         });

// A window manager may maximise the window itself (from its title bar): the menu then
// offers Restore, and Restore asks the window manager to undo it. The test plays the window
// manager: it writes the state and takes the request on the root window.
TEST(SystemMenu, RestoreFollowsTheDesktopsRecordOfTheWindow) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        const unsigned long xid = testing::WindowXid(&dlg);
        ASSERT_TRUE(testsupport::WaitUntilViewable(xid));
        Display* wm = XOpenDisplay(nullptr);
        ASSERT_NE(wm, nullptr);
        XSelectInput(wm, DefaultRootWindow(wm), SubstructureRedirectMask);
        XSync(wm, False);
        const Atom state = XInternAtom(wm, "_NET_WM_STATE", False);
        Atom maximized[] = {XInternAtom(wm, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                            XInternAtom(wm, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
        XChangeProperty(wm, xid, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(maximized), 2);
        XSync(wm, False);

        const auto items = testing::SystemMenuItems(&dlg);
        ASSERT_EQ(items[0].id, SC_RESTORE);
        EXPECT_EQ(items[0].flags & MF_GRAYED, 0u) << "maximised by the desktop";
        EXPECT_TRUE(testing::ChooseSystemMenuCommand(&dlg, SC_RESTORE));
        XEvent event{};
        bool asked = false;
        for (int i = 0; i < 100 && !asked; ++i) {
            while (XPending(wm) > 0) {
                XNextEvent(wm, &event);
                asked |= event.type == ClientMessage && event.xclient.message_type == state &&
                         event.xclient.window == xid && event.xclient.data.l[0] == 0 &&
                         static_cast<Atom>(event.xclient.data.l[1]) == maximized[0] &&
                         static_cast<Atom>(event.xclient.data.l[2]) == maximized[1];
            }
            Fl::wait(0.01);
        }
        EXPECT_TRUE(asked) << "no request to the window manager";

        XDeleteProperty(wm, xid, state); // what the window manager then does
        XSync(wm, False);
        EXPECT_EQ(testing::SystemMenuItems(&dlg)[0].flags & MF_GRAYED, MF_GRAYED);
        XCloseDisplay(wm);
    });
}

TEST(SystemMenu, AltSpaceOpensItAndChoosingAnAppendedEntryDeliversIt) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        AppendAbout(dlg);
        OpenMenuWith({FL_Up, FL_Enter}); // from the bottom: the appended entry
        testing::PressKey(&dlg, ' ', FL_ALT);
        EXPECT_TRUE(g_menuOpened);
        EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{IDM_TEST_ABOUT});
        EXPECT_EQ(testing::ActiveDialog(), &dlg) << "the appended command changed nothing";
    });
}

TEST(SystemMenu, RightClickOnTheBackgroundOpensItAndEscapeChoosesNothing) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        Fl_Window* window = Fl::modal();
        ASSERT_NE(window, nullptr);
        OpenMenuWith({FL_Escape});
        Fl::e_x = 2;
        Fl::e_y = window->h() - 2; // bottom-left corner: no control there
        Fl::e_x_root = window->x() + Fl::e_x;
        Fl::e_y_root = window->y() + Fl::e_y;
        Fl::e_keysym = FL_Button + FL_RIGHT_MOUSE;
        Fl::e_state = FL_BUTTON3;
        Fl::handle(FL_PUSH, window);
        Fl::e_state = 0;
        Fl::handle(FL_RELEASE, window);
        EXPECT_TRUE(g_menuOpened);
        EXPECT_TRUE(dlg.sysCommands.empty());
        EXPECT_TRUE(dlg.commands.empty());
    });
}

TEST(SystemMenu, StandardCommandsAreCarriedOutByTheDefaultProcessing) {
    RecordingDialog dlg;
    const intptr_t result = RunDialog(dlg, [&] {
        EXPECT_FALSE(testing::ChooseSystemMenuCommand(&dlg, SC_RESTORE)) << "greyed";
        EXPECT_TRUE(testing::ChooseSystemMenuCommand(&dlg, SC_MINIMIZE));
        EXPECT_TRUE(dlg.IsIconic());
        EXPECT_FALSE(testing::ChooseSystemMenuCommand(&dlg, SC_MINIMIZE));
        EXPECT_TRUE(testing::ChooseSystemMenuCommand(&dlg, SC_RESTORE));
        EXPECT_FALSE(dlg.IsIconic());
        EXPECT_FALSE(testing::ChooseSystemMenuCommand(&dlg, SC_RESTORE)) << "greyed again";
        EXPECT_FALSE(testing::ChooseSystemMenuCommand(&dlg, SC_MAXIMIZE)) << "not offered";
        EXPECT_EQ(dlg.cancels, 0);
        EXPECT_TRUE(testing::ChooseSystemMenuCommand(&dlg, SC_CLOSE));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.cancels, 1);
    const std::vector<UINT> expected = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    EXPECT_EQ(dlg.sysCommands, expected);
}

} // namespace
} // namespace fwtest
