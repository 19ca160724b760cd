// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <unistd.h>

#include <chrono>

#include "platform/framework/WindowImpl.h"

namespace fwtest {
namespace {

// This edit style is shared by the four edit controls of the test dialog; the first of them also
// adds kGroup.
constexpr unsigned kEdit = kBorder | kTabStop | kAutoHScroll;

// clang-format off
constexpr ControlTemplate kTestControls[] = {
    {IDC_T_SIGNED,   ControlKind::Edit,          "",            10, 10, 40, 14, kEdit | kGroup,      0},
    {IDC_T_LABEL,    ControlKind::TextLeft,      "&Name:",      56, 12, 30,  8, kGroup,              0},
    {IDC_T_NAME,     ControlKind::Edit,          "",            92, 10, 40, 14, kEdit,               0},
    {IDC_T_UNSIGNED, ControlKind::Edit,          "",           140, 10, 40, 14, kEdit,               0},
    {-1,             ControlKind::GroupBox,      "Units",        6, 28, 90, 50, 0,                   0},
    {IDC_T_RADIO1,   ControlKind::AutoRadio,     "One",         12, 40, 35, 10, kGroup | kTabStop,   0},
    {IDC_T_RADIO2,   ControlKind::AutoRadio,     "Two",         12, 52, 35, 10, kTabStop,            0},
    {IDC_T_RADIO3,   ControlKind::AutoRadio,     "Three",       50, 40, 40, 10, kGroup | kTabStop,   0},
    {IDC_T_RADIO4,   ControlKind::AutoRadio,     "Four",        50, 52, 40, 10, kTabStop,            0},
    {IDC_T_CHECK,    ControlKind::AutoCheck,     "&Check",      12, 64, 50, 10, kGroup | kTabStop,   0},
    {IDC_T_LIST,     ControlKind::DropDownList,  "",           100, 40, 60, 50, kTabStop | kVScroll, 0},
    {IDC_T_OTHER,    ControlKind::PushButton,    "&Other",     100, 60, 40, 14, kTabStop | kCenter,  0},
    {IDC_T_APPLY,    ControlKind::DefPushButton, "&Apply",     145, 60, 40, 14, kTabStop | kCenter,  0},
    {IDC_T_NOSTOP,   ControlKind::PushButton,    "Not a stop", 100, 80, 50, 14, kCenter,             0},
    {-1,             ControlKind::TextRight,     "Tom & Jerry", 10, 84, 80,  8, kGroup | kNoPrefix,  0},
    {IDC_T_LOGO,     ControlKind::Bitmap,        "",            10, 96, 20, 10, 0,                   kTestBitmapId},
    {-1,             ControlKind::Icon,          "",           160, 90, 20, 20, 0,                   kTestIconId},
};

// Two strings for the list, one with characters a menu would otherwise take as structure.
constexpr uint8_t kTestInitData[] = {
    0xD9, 0x07, 0x03, 0x04, 6, 0, 0, 0, 'F', 'i', 'r', 's', 't', 0,
    0xD9, 0x07, 0x03, 0x04, 8, 0, 0, 0, 'a', '/', 'b', ' ', '&', ' ', 'c', 0,
    0x00, 0x00,
};

// A minimal second dialog: one label and a default OK button, with nothing for the list to be
// filled from.
constexpr ControlTemplate kSmallControls[] = {
    {-1,   ControlKind::TextLeft,      "A small dialog", 6,  6, 80,  8, kGroup,            0},
    {IDOK, ControlKind::DefPushButton, "OK",            30, 20, 40, 14, kGroup | kTabStop, 0},
};
// clang-format on

constexpr DialogTemplate kTestDialog = {IDD_TEST,      "Framework Test", 0, 0,          200,
                                        120,           "MS Sans Serif",  8, 0x90CF00C0, 0,
                                        kTestControls, kTestInitData};
constexpr DialogTemplate kSmallDialog = {
    IDD_SMALL, "Small", 0, 0, 100, 40, "MS Sans Serif", 8, 0x80CF00C0, 0, kSmallControls, {}};

// Sixteen colours written as 0xRRGGBB; Dib4 writes each one low byte first, which gives the blue,
// green, red, zero order of a BMP palette entry.
const std::vector<uint32_t> kPalette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Little-endian: 0x1234 is written as 34 12.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Info header, palette and 4-bit rows (bottom-up unless topDown), plus an AND mask.
std::vector<uint8_t> Dib4(int width, int height, const std::vector<uint8_t>& indices,
                          const std::vector<uint32_t>& palette, bool topDown, bool icon,
                          const std::vector<bool>& transparent) {
    std::vector<uint8_t> b;
    // This is a 40-byte BITMAPINFOHEADER: size, width, height, one plane and 4 bits per pixel,
    // then six 32-bit fields that are all zero except the fifth, the number of colours used, which
    // is set to the palette size.
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    // An icon's DIB height covers both the colour rows and the AND mask, so a 32-row icon records
    // 64; a negative height marks a top-down bitmap.
    Put32(b, static_cast<uint32_t>(icon ? height * 2 : (topDown ? -height : height)));
    Put16(b, 1);
    Put16(b, 4);
    for (int i = 0; i < 6; ++i) {
        Put32(b, i == 4 ? static_cast<uint32_t>(palette.size()) : 0);
    }
    for (uint32_t c : palette) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c >> 16));
        b.push_back(0);
    }
    // Each row is padded to a multiple of 32 bits, for example width 5 gives 20 bits, which rounds
    // up to 4 bytes, and width 10 gives 40 bits, which rounds up to 8 bytes.
    const size_t stride = (static_cast<size_t>(width) * 4 + 31) / 32 * 4;
    for (int r = 0; r < height; ++r) {
        // A bottom-up file stores the last image row first.
        const int y = topDown ? r : height - 1 - r;
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t v = indices[static_cast<size_t>(y * width + x)] & 0x0F;
            // Two pixels go in each byte, with the even x in the high nibble: x=3 with index 7
            // sets the low nibble of row[1].
            row[static_cast<size_t>(x / 2)] |= x % 2 == 0 ? static_cast<uint8_t>(v << 4) : v;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (icon) {
        // The mask uses one bit per pixel, padded the same way, so a 32-wide icon needs 4 bytes
        // per mask row.
        const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
        for (int r = 0; r < height; ++r) {
            // Mask rows are always written bottom-up, whatever topDown says.
            const int y = height - 1 - r;
            std::vector<uint8_t> row(maskStride, 0);
            for (int x = 0; x < width; ++x) {
                if (transparent[static_cast<size_t>(y * width + x)]) {
                    // A set bit marks a transparent pixel, with the most significant bit first:
                    // x=9 sets 0x40 in row[1].
                    row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

// These live at namespace scope for the whole run; g_strings is registered while still empty.
std::vector<uint8_t> g_testBitmap;
std::vector<uint8_t> g_testIcon;
std::vector<const DialogTemplate*> g_dialogs;
std::vector<BitmapResource> g_bitmaps;
std::vector<IconResource> g_icons;
std::vector<StringResource> g_strings;

void RegisterTestResources() {
    std::vector<uint8_t> pixels(kTestBitmapW * kTestBitmapH);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Index i%16 cycles through every palette entry along the pixels.
        pixels[i] = static_cast<uint8_t>(i % 16);
    }
    g_testBitmap = MakeBmp4(kTestBitmapW, kTestBitmapH, pixels, kPalette);
    // A solid 32x32 icon using palette index 12, with no transparent pixels.
    g_testIcon = MakeIco4(32, 32, std::vector<uint8_t>(32 * 32, 12), kPalette,
                          std::vector<bool>(32 * 32, false));
    g_dialogs = {&kTestDialog, &kSmallDialog};
    g_bitmaps = {{kTestBitmapId, g_testBitmap}};
    g_icons = {{kTestIconId, g_testIcon}};

    RegisterResources({g_dialogs, g_bitmaps, g_icons, g_strings});
}

// Keeps the toolkit's wait from sleeping for ever if a test leaves a loop waiting.
void Heartbeat(void*) {
    // Rescheduling itself every 0.05 s makes Fl::wait return at least that often, so loops waiting
    // on a condition get to check it again.
    Fl::repeat_timeout(0.05, Heartbeat);
}

// A hung test kills the binary instead of the whole CI run.
class Watchdog : public ::testing::EmptyTestEventListener {
    // alarm(60) ends the process with SIGALRM if a test runs for longer than 60 s; alarm(0)
    // cancels it, so each test gets its own 60 s.
    void OnTestStart(const ::testing::TestInfo&) override { alarm(60); }
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The display is opened first, before the resources are registered and before the timers
        // are added.
        AfxOpenDisplay(); // as the program opens it
        RegisterTestResources();
        Fl::add_timeout(0.05, Heartbeat);
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    }
};

// Registering during static initialisation makes gtest run SetUp once, before any test starts.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// The process's application object: named after this test binary.
CWinApp g_app;

} // namespace

const DialogTemplate& TestTemplate() {
    return kTestDialog;
}

std::vector<uint8_t> MakeBmp4(int width, int height, const std::vector<uint8_t>& indices,
                              const std::vector<uint32_t>& palette, bool topDown) {
    // The DIB is wrapped in the 14-byte file header; with 16 colours the pixels start at 14 + 40 +
    // 64 = 118.
    const std::vector<uint8_t> dib = Dib4(width, height, indices, palette, topDown, false, {});
    const uint32_t pixelsAt = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, static_cast<uint32_t>(14 + dib.size()));
    // These are the header's two reserved 16-bit fields, both zero.
    Put32(file, 0);
    Put32(file, pixelsAt);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<uint8_t> MakeIco4(int width, int height, const std::vector<uint8_t>& indices,
                              const std::vector<uint32_t>& palette,
                              const std::vector<bool>& transparent) {
    const std::vector<uint8_t> dib =
        Dib4(width, height, indices, palette, false, true, transparent);
    std::vector<uint8_t> file;
    // ICONDIR: reserved 0, type 1 for an icon, one image; then one 16-byte entry, whose last
    // field, the offset 22, is 6 + 16, just past the directory.
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    file.push_back(static_cast<uint8_t>(width));
    file.push_back(static_cast<uint8_t>(height));
    file.push_back(static_cast<uint8_t>(palette.size()));
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 4);
    Put32(file, static_cast<uint32_t>(dib.size()));
    Put32(file, 22);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

BOOL RecordingDialog::OnCommand(UINT id) {
    // The id is recorded before the hook and the default processing run, so it is kept even if
    // either of them ends the dialog.
    commands.push_back(id);
    if (onCommand) {
        onCommand(id);
    }
    return CDialog::OnCommand(id);
}

void RecordingDialog::OnCancel() {
    ++cancels;
    // The default processing ends the dialog with IDCANCEL, which is what the system-menu Close
    // test expects from RunDialog.
    CDialog::OnCancel();
}

void RecordingDialog::OnSysCommand(UINT id, LPARAM lParam) {
    sysCommands.push_back(id);
    // Recording comes first; the default processing then carries out Minimize, Restore and Close.
    CDialog::OnSysCommand(id, lParam);
}

void RecordingDialog::OnTimer(UINT_PTR id) {
    // Only records the tick and calls the hook; no base handler is called.
    timerIds.push_back(id);
    if (onTimer) {
        onTimer(id);
    }
}

void RecordingDialog::OnPaint() {
    ++paints;
    if (paintIconWhenIconic && IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, dc.GetSafeHdc(), 0);
        const int cx = GetSystemMetrics(SM_CXICON);
        const int cy = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        // The icon is centred in the client area: a width of 100 with a 32-pixel icon gives (100 -
        // 32 + 1) / 2 = 34.
        iconX = (rect.right - rect.left - cx + 1) / 2;
        iconY = (rect.bottom - rect.top - cy + 1) / 2;
        dc.DrawIcon(iconX, iconY, LoadIcon(kTestIconId));
        return;
    }
    CDialog::OnPaint();
}

void RecordingDialog::DoDataExchange(CDataExchange* dx) {
    // With exchange false nothing is transferred, so tests can open the dialog without touching
    // its members.
    if (!exchange) {
        return;
    }
    DDX_Text(dx, IDC_T_SIGNED, m_nSigned);
    DDX_Text(dx, IDC_T_NAME, m_strName);
    DDX_Text(dx, IDC_T_UNSIGNED, m_nUnsigned);
    DDX_Radio(dx, IDC_T_RADIO1, m_nRadio);
    DDX_Check(dx, IDC_T_CHECK, m_bCheck);
    DDX_CBString(dx, IDC_T_LIST, m_strList);
}

intptr_t RunDialog(CDialog& dialog, const std::function<void()>& body) {
    // The callback is registered before DoModal so it runs once the dialog is modal; it ends the
    // dialog with kEndedByTest only if the body left it active, so a body that closed it keeps its
    // own result.
    testing::WhenModal([&dialog, &body] {
        body();
        if (testing::ActiveDialog() == &dialog) {
            dialog.EndDialog(kEndedByTest);
        }
    });
    return dialog.DoModal();
}

Fl_Widget* Widget(CWnd* wnd, int id) {
    const Control* control = wnd->Impl()->Find(id);
    // Gives null when the window has no control with this id.
    return control != nullptr ? control->widget : nullptr;
}

bool PumpUntil(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is checked before the deadline, so one that already holds returns true at
    // once; otherwise it is polled every 0.01 s until the time runs out.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Fl::wait(0.01);
    }
    return true;
}

} // namespace fwtest
