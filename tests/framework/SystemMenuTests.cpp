// The dialog's own system menu: its entries, opening it from the keyboard and the mouse,
// and the default processing of the standard commands.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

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
        ASSERT_EQ(items.size(), 6u);
        const UINT ids[] = {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(items[i].id, ids[i]);
        }
        EXPECT_EQ(items[0].flags & MF_GRAYED, MF_GRAYED) << "Restore: nothing to restore";
        EXPECT_EQ(items[1].flags & MF_GRAYED, 0u);
        EXPECT_EQ(items[4].flags & MF_SEPARATOR, MF_SEPARATOR);
        EXPECT_EQ(items[5].id, IDM_TEST_ABOUT);
        EXPECT_EQ(items[5].text, "&About Test...");

        EXPECT_EQ(dlg.GetSystemMenu(TRUE), nullptr); // revert drops the appended entries
        EXPECT_EQ(testing::SystemMenuItems(&dlg).size(), 4u);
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
        EXPECT_TRUE(testing::ChooseSystemMenuCommand(&dlg, SC_MAXIMIZE));
        EXPECT_FALSE(testing::ChooseSystemMenuCommand(&dlg, SC_MAXIMIZE));
        EXPECT_TRUE(testing::ChooseSystemMenuCommand(&dlg, SC_RESTORE));
        EXPECT_EQ(dlg.cancels, 0);
        EXPECT_TRUE(testing::ChooseSystemMenuCommand(&dlg, SC_CLOSE));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.cancels, 1);
    const std::vector<UINT> expected = {SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE};
    EXPECT_EQ(dlg.sysCommands, expected);
}

} // namespace
} // namespace fwtest
