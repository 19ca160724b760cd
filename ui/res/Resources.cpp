// The resource script of the program, as C++ tables: one row per control, in template order.
// Template order is creation order, stacking order and (among tab stops) the Tab order, so
// rows must not be sorted or regrouped.
#include "ui/res/Resources.h"

#include <cstdint>
#include <iterator>

#include "platform/framework/Types.h"
#include "ui/res/Images.h"
#include "ui/res/ResourceIds.h"
#include "ui/res/WindowIcons.h"

namespace {

using fw::ControlTemplate;
using fw::DialogTemplate;
using K = fw::ControlKind;
using fw::kAutoHScroll;
using fw::kBorder;
using fw::kCenter;
using fw::kGroup;
using fw::kNoPrefix;
using fw::kTabStop;
using fw::kVScroll;

// Style combinations that recur in the tables below.
constexpr unsigned kButton = kTabStop | kCenter;
// Carried by all six edit rows (the four temperature boxes and the two voltage limits); the auto
// horizontal scroll lets typing run past the box's narrow width, 42 units for temperatures and 24
// for the limits.
constexpr unsigned kEditBox = kBorder | kTabStop | kAutoHScroll;

// Window styles as the original platform numbers them.
// Monitor dialog: popup, visible, caption, system menu, thick frame, minimise and maximise
// boxes, modal frame, own font; its own task bar button. The About box: the same styles but
// not visible at creation, no extended style.
constexpr std::uint32_t kMonitorStyle = 0x90CF00C0;
constexpr std::uint32_t kMonitorExStyle = 0x00040000;
// Differs from kMonitorStyle by the single bit 0x10000000, which the comment above names as
// visible at creation; the two numbers are independent, so changing one leaves the other as it is.
constexpr std::uint32_t kAboutStyle = 0x80CF00C0;

// clang-format off
constexpr ControlTemplate kMonitorControls[] = {
    // id                   kind              text                           x    y    w    h   styles              resource
    {IDC_UPDATE,            K::DefPushButton, "Update &without Save",        250,  40,  85,  15, kButton,            0},
    {IDC_UPDATE_SAVE,       K::PushButton,    "Update and &Save",            250,  60,  85,  15, kButton,            0},
    {IDC_DEFAULT_SETTING,   K::PushButton,    "&Default Setting",            250,  82,  85,  15, kButton,            0},
    {IDC_USER_SETTING,      K::PushButton,    "&Usering Setting",            250, 102,  85,  15, kButton,            0},
    {IDC_CLOSE,             K::PushButton,    "&Close",                      250, 124,  85,  15, kButton,            0},
    {IDC_MINIMIZE,          K::PushButton,    "&MiniMize",                   250, 146,  85,  15, kButton,            0},
    {IDC_STATIC,            K::GroupBox,      "CPU Temperture",                6,  36, 232, 110, 0,                  0},
    {IDC_STATIC,            K::TextLeft,      "CPU Over-Heat Temperture:",    22,  50,  96,  10, kGroup,             0},
    {IDC_CPU_OVER_TEMP,     K::Edit,          "",                            124,  48,  42,  14, kEditBox,           0},
    {IDC_STATIC,            K::TextLeft,      "CPU Hysteresis Temperture:",   22,  66,  94,   8, kGroup,             0},
    {IDC_CPU_HYS_TEMP,      K::Edit,          "",                            124,  62,  42,  14, kEditBox,           0},
    {IDC_STATIC,            K::TextLeft,      "CPU Current Temperture:",      22,  80,  92,   8, kGroup,             0},
    {IDC_CPU_TEMP,          K::TextLeft,      "27",                          124,  79,  16,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      "System Over-Heat Temperture:", 22, 104, 102,  10, kGroup,             0},
    {IDC_SYS_OVER_TEMP,     K::Edit,          "",                            124, 100,  42,  14, kEditBox,           0},
    {IDC_STATIC,            K::TextLeft,      "System Hysteresis Temperture:",22, 118, 102,   8, kGroup,             0},
    {IDC_SYS_HYS_TEMP,      K::Edit,          "",                            124, 116,  42,  14, kEditBox,           0},
    {IDC_STATIC,            K::TextLeft,      "System Current Temperture:",   22, 132,  92,   8, kGroup,             0},
    {IDC_SYS_TEMP,          K::TextLeft,      "25",                          125, 133,  16,   8, kGroup,             0},
    {IDC_CELSIUS,           K::AutoRadio,     "Celsius",                     180,  76,  38,   9, kGroup | kTabStop,  0},
    {IDC_FAHRENHEIT,        K::AutoRadio,     "Fahrenheit",                  180,  90,  49,  10, kTabStop,           0},
    {IDC_STATIC,            K::GroupBox,      "Voltage (V)",                   6, 154, 110, 111, 0,                  0},
    {IDC_STATIC,            K::TextLeft,      "VCore Value = ",               16, 170,  48,   8, kGroup,             0},
    {IDC_VCORE,             K::TextRight,     "2.20",                         66, 170,  20,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      " 2.5V  Value = ",              16, 186,  48,   8, kGroup,             0},
    {IDC_V25,               K::TextRight,     "2.50",                         66, 186,  20,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      " 3.3V  Value = ",              16, 202,  48,   8, kGroup,             0},
    {IDC_V33,               K::TextRight,     "3.30",                         66, 202,  20,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      " 5   V  Value = ",             16, 218,  48,   8, kGroup,             0},
    {IDC_V50,               K::TextRight,     "5.00",                         66, 218,  20,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      "12  V  Value = ",              16, 234,  48,   8, kGroup,             0},
    {IDC_V12,               K::TextRight,     "12.00",                        66, 234,  20,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      "Range:",                       11, 250,  24,   8, kGroup,             0},
    {IDC_VOLT_HIGH_LIMIT,   K::Edit,          "",                             37, 248,  24,  14, kEditBox,           0},
    {IDC_STATIC,            K::TextLeft,      "% --",                         62, 250,  16,   8, kGroup,             0},
    {IDC_VOLT_LOW_LIMIT,    K::Edit,          "",                             78, 248,  24,  14, kEditBox,           0},
    {IDC_STATIC,            K::TextLeft,      "%",                           102, 250,   8,   8, kGroup,             0},
    {IDC_STATIC,            K::GroupBox,      "Fan Speed (RPM)",             124, 154, 114,  48, 0,                  0},
    {IDC_STATIC,            K::TextLeft,      "CPU     Fan:",                134, 170,  40,   8, kGroup,             0},
    {IDC_CPU_FAN,           K::TextRight,     "0",                           186, 170,  26,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      "System Fan:",                 134, 184,  40,   8, kGroup,             0},
    {IDC_SYS_FAN,           K::TextRight,     "0",                           186, 184,  26,   8, kGroup,             0},
    {IDC_STATIC,            K::TextLeft,      "Polling Interval:",           122, 216,  52,   8, kGroup,             0},
    {IDC_POLL_INTERVAL,     K::DropDownList,  "",                            176, 214,  62,  50, kVScroll | kTabStop, 0},
    {IDC_STATIC,            K::GroupBox,      "Alarm",                       246, 169,  89,  96, 0,                  0},
    {IDC_CPU_OVER_ALARM,    K::AutoCheck,     "CPU Over Heat",               253, 186,  65,  10, kTabStop,           0},
    {IDC_SYS_OVER_ALARM,    K::AutoCheck,     "System Over Heat",            253, 201,  73,  10, kTabStop,           0},
    {IDC_VOLT_ALARM,        K::AutoCheck,     "Voltage Abnomal",             253, 216,  69,  10, kTabStop,           0},
    {IDC_STATIC,            K::Bitmap,        "",                            218,   7, 109,  23, 0,                  IDB_LOGO},
    {IDC_CPU_FAN_ALARM,     K::AutoCheck,     "CPU Fan Low",                 253, 232,  67,  10, kTabStop,           0},
    {IDC_SYS_FAN_ALARM,     K::AutoCheck,     "System Fan Low",              253, 247,  63,  10, kTabStop,           0},
};

// Order matters beyond Tab order: kDemoAboutControls copies these rows by index 0 to 4, so
// inserting or moving a row here changes the demo box too. The OK row is the only tab stop, and
// CAboutDlg has no handler for it, so its fw::IDOK command goes to the base dialog.
constexpr ControlTemplate kAboutControls[] = {
    // id          kind              text                        x    y    w    h   styles              resource
    {IDC_STATIC,   K::Icon,          "",                           7,   7,  21,  23, 0,                  IDR_MAINFRAME},
    {IDC_STATIC,   K::TextLeft,      "Hardware Monitor Program",  40,   6, 110,   8, kGroup | kNoPrefix, 0},
    {fw::IDOK,     K::DefPushButton, "OK",                       164,  32,  32,  14, kGroup | kTabStop,  0},
    {IDC_STATIC,   K::TextLeft,      "Version 1.0",              150,   7,  46,   8, kGroup,             0},
    {IDC_STATIC,   K::TextLeft,      "Tarvel Inc.",               40,  38,  88,   8, kGroup,             0},
};

// Initialisation records of the monitor dialog: the interval list's seven strings, each
// added with message 0x0403 to control 1018 (0x03FA). Record: id (16 bits), message
// (16 bits), length (32 bits), the string with its zero; little-endian, no padding.
constexpr std::uint8_t kMonitorInitData[] = {
    0xFA, 0x03, 0x03, 0x04, 10, 0, 0, 0, '2', ' ', 'S', 'e', 'c', 'o', 'n', 'd', 's', 0,
    0xFA, 0x03, 0x03, 0x04, 10, 0, 0, 0, '5', ' ', 'S', 'e', 'c', 'o', 'n', 'd', 's', 0,
    0xFA, 0x03, 0x03, 0x04, 11, 0, 0, 0, '1', '0', ' ', 'S', 'e', 'c', 'o', 'n', 'd', 's', 0,
    0xFA, 0x03, 0x03, 0x04, 11, 0, 0, 0, '3', '0', ' ', 'S', 'e', 'c', 'o', 'n', 'd', 's', 0,
    0xFA, 0x03, 0x03, 0x04,  9, 0, 0, 0, '1', ' ', 'M', 'i', 'n', 'u', 't', 'e', 0,
    0xFA, 0x03, 0x03, 0x04, 11, 0, 0, 0, '1', '0', ' ', 'M', 'i', 'n', 'u', 't', 'e', 's', 0,
    0xFA, 0x03, 0x03, 0x04, 11, 0, 0, 0, '3', '0', ' ', 'M', 'i', 'n', 'u', 't', 'e', 's', 0,
    0x00, 0x00, // end of records
};
// clang-format on
static_assert(sizeof kMonitorInitData == 131);

// The caption must stay equal to the one the snapshot tool's MonitorSnapshot searches for, or
// FindWindow falls back to the modal window. The seven list strings in initData are added in
// order, so a string's position is the selection index that ReadControls looks up in kPollPeriods
// and RefreshDisplay selects from m_nPollIndex.
constexpr DialogTemplate kMonitorDialog = {
    .id = IDD_MONITOR_DIALOG,
    .caption = "Hardware Monitoring System",
    .x = 0,
    .y = 0,
    .w = 341,
    .h = 271,
    .fontName = "MS Sans Serif",
    .pointSize = 8,
    .style = kMonitorStyle,
    .exStyle = kMonitorExStyle,
    .controls = kMonitorControls,
    .initData = kMonitorInitData,
};

// No list needs filling here, so initData is empty. The caption is the one the snapshot tool looks
// for when it photographs the box.
constexpr DialogTemplate kAboutBox = {
    .id = IDD_ABOUTBOX,
    .caption = "About Hardware Monitor",
    .x = 0,
    .y = 0,
    .w = 217,
    .h = 55,
    .fontName = "MS Sans Serif",
    .pointSize = 8,
    .style = kAboutStyle,
    .exStyle = 0,
    .controls = kAboutControls,
    .initData = {},
};

// Both templates the program opens. The demo table lists its own pair with the same ids, so
// CMonitorDlg and CAboutDlg build from either without change.
constexpr const DialogTemplate* kDialogs[] = {&kMonitorDialog, &kAboutBox};

// Referenced by the Bitmap row of kMonitorControls through its resource column, IDB_LOGO.
constexpr fw::BitmapResource kBitmaps[] = {{IDB_LOGO, res::kLogoBmp}};
// Used by the About box's Icon row and by CMonitorDlg's constructor through LoadIcon. That is why
// CMonitorApp registers the table before it constructs any dialog.
constexpr fw::IconResource kIcons[] = {{IDR_MAINFRAME, res::kMainFrameIco}};
// OnInitDialog reads this through FindString; were it missing or empty, the system menu would get
// no separator and no About entry. The ampersand marks the entry's access key.
constexpr fw::StringResource kStrings[] = {{IDS_ABOUTBOX, "&About Hardware Monitor..."}};

// The icon at the sizes desktops show beside a window, the menu icons' pixels.
constexpr fw::WindowIconImage kWindowIcons[] = {
    {16, res::kWindowIcon16}, {32, res::kWindowIcon32}, {48, res::kWindowIcon48}};

// The monitor's own resources: registered by CMonitorApp on the real hardware and by the snapshot
// tool, so the pictures it writes show these templates.
constexpr fw::ResourceTable kTable = {kDialogs, kBitmaps, kIcons, kStrings, kWindowIcons};

// The demo's readings come from a simulated board: its window and About box say so, so that
// they are never taken for a PC's own. Everything else is the monitor's.
constexpr DialogTemplate kDemoMonitorDialog = [] {
    // Copying keeps every other field the monitor's: size, styles, font, controls and the interval
    // list's records.
    DialogTemplate t = kMonitorDialog;
    // Only the demo table carries this caption. The snapshot tool registers kTable, so its caption
    // search is unaffected.
    t.caption = "Hardware Monitoring System - Demo on a simulated board";
    return t;
}();

// The first five rows are copied in their order, so creation and Tab order match the monitor's
// box. The new text row goes last and is no tab stop, leaving OK the only one.
constexpr ControlTemplate kDemoAboutControls[] = {
    kAboutControls[0],
    kAboutControls[1],
    kAboutControls[2],
    kAboutControls[3],
    kAboutControls[4],
    // In the free band between the program's name and its maker.
    {IDC_STATIC, K::TextLeft, "Demo on a simulated board", 40, 22, 110, 8, kGroup | kNoPrefix, 0},
};
// Keeps the copy in step: adding a row to kAboutControls stops the build until it is copied here
// too. For example, six rows there would need seven here.
static_assert(std::size(kDemoAboutControls) == std::size(kAboutControls) + 1);

// Built in a constexpr lambda so the table stays a compile-time constant, like the others.
constexpr DialogTemplate kDemoAboutBox = [] {
    DialogTemplate t = kAboutBox;
    // This caption differs from the monitor's About caption, which the snapshot tool looks for.
    // Renaming either one does not affect the other.
    t.caption = "About Hardware Monitor Demo";
    // The span of rows is replaced whole. The id, size and empty initData stay kAboutBox's, so the
    // added row must fit within the box's 217 by 55 area.
    t.controls = kDemoAboutControls;
    return t;
}();

// Same ids in the same order as kDialogs; only the captions and the About box's rows differ.
constexpr const DialogTemplate* kDemoDialogs[] = {&kDemoMonitorDialog, &kDemoAboutBox};

// Shares the bitmaps, icons, strings and window icons with kTable, so a picture or string changed
// above changes in both programs.
constexpr fw::ResourceTable kDemoTable = {kDemoDialogs, kBitmaps, kIcons, kStrings, kWindowIcons};

} // namespace

// Returns a reference to a namespace-scope constant that lives as long as the program. CMonitorApp
// keeps only a pointer to it, so a table with a shorter lifetime could not be returned here.
const fw::ResourceTable& MonitorResources() {
    return kTable;
}

// Passed by DemoMain to its CMonitorApp; like MonitorResources, it returns an object that outlives
// the application.
const fw::ResourceTable& DemoResources() {
    return kDemoTable;
}
