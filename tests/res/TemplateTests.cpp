// The dialog templates against an independent transcription of the layout tables: numeric
// identifiers, kinds and styles in the layout's own words, so that a slip in either the
// identifiers header or the template rows shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/framework/DialogTemplate.h"
#include "ui/res/ResourceIds.h"
#include "ui/res/Resources.h"

namespace {

using fw::ControlKind;

struct ExpectedControl {
    int row; // 1-based position in template order
    const char* name;
    int id;
    const char* kind;
    const char* text;
    int x, y, w, h;
    const char* styles; // comma-separated phrases
    int resource;
};

// clang-format off
const ExpectedControl kMonitorTable[] = {
    { 1, "IDC_UPDATE",          1002, "default push button",    "Update &without Save",          250,  40,  85,  15, "tab stop, text centred both ways", 0},
    { 2, "IDC_UPDATE_SAVE",     1019, "push button",            "Update and &Save",              250,  60,  85,  15, "tab stop, text centred both ways", 0},
    { 3, "IDC_DEFAULT_SETTING", 1020, "push button",            "&Default Setting",              250,  82,  85,  15, "tab stop, text centred both ways", 0},
    { 4, "IDC_USER_SETTING",    1021, "push button",            "&Usering Setting",              250, 102,  85,  15, "tab stop, text centred both ways", 0},
    { 5, "IDC_CLOSE",           1022, "push button",            "&Close",                        250, 124,  85,  15, "tab stop, text centred both ways", 0},
    { 6, "IDC_MINIMIZE",        1023, "push button",            "&MiniMize",                     250, 146,  85,  15, "tab stop, text centred both ways", 0},
    { 7, "-",                     -1, "group box",              "CPU Temperture",                  6,  36, 232, 110, "none", 0},
    { 8, "-",                     -1, "text, left-aligned",     "CPU Over-Heat Temperture:",      22,  50,  96,  10, "group start", 0},
    { 9, "IDC_CPU_OVER_TEMP",   1003, "edit box",               "",                             124,  48,  42,  14, "border, tab stop, automatic horizontal scrolling", 0},
    {10, "-",                     -1, "text, left-aligned",     "CPU Hysteresis Temperture:",     22,  66,  94,   8, "group start", 0},
    {11, "IDC_CPU_HYS_TEMP",    1004, "edit box",               "",                             124,  62,  42,  14, "border, tab stop, automatic horizontal scrolling", 0},
    {12, "-",                     -1, "text, left-aligned",     "CPU Current Temperture:",        22,  80,  92,   8, "group start", 0},
    {13, "IDC_CPU_TEMP",        1005, "text, left-aligned",     "27",                            124,  79,  16,   8, "group start", 0},
    {14, "-",                     -1, "text, left-aligned",     "System Over-Heat Temperture:",   22, 104, 102,  10, "group start", 0},
    {15, "IDC_SYS_OVER_TEMP",   1008, "edit box",               "",                             124, 100,  42,  14, "border, tab stop, automatic horizontal scrolling", 0},
    {16, "-",                     -1, "text, left-aligned",     "System Hysteresis Temperture:",  22, 118, 102,   8, "group start", 0},
    {17, "IDC_SYS_HYS_TEMP",    1010, "edit box",               "",                             124, 116,  42,  14, "border, tab stop, automatic horizontal scrolling", 0},
    {18, "-",                     -1, "text, left-aligned",     "System Current Temperture:",     22, 132,  92,   8, "group start", 0},
    {19, "IDC_SYS_TEMP",        1011, "text, left-aligned",     "25",                            125, 133,  16,   8, "group start", 0},
    {20, "IDC_CELSIUS",         1006, "automatic radio button", "Celsius",                       180,  76,  38,   9, "group start, tab stop", 0},
    {21, "IDC_FAHRENHEIT",      1007, "automatic radio button", "Fahrenheit",                    180,  90,  49,  10, "tab stop", 0},
    {22, "-",                     -1, "group box",              "Voltage (V)",                     6, 154, 110, 111, "none", 0},
    {23, "-",                     -1, "text, left-aligned",     "VCore Value = ",                 16, 170,  48,   8, "group start", 0},
    {24, "IDC_VCORE",           1009, "text, right-aligned",    "2.20",                           66, 170,  20,   8, "group start", 0},
    {25, "-",                     -1, "text, left-aligned",     " 2.5V  Value = ",                16, 186,  48,   8, "group start", 0},
    {26, "IDC_V25",             1012, "text, right-aligned",    "2.50",                           66, 186,  20,   8, "group start", 0},
    {27, "-",                     -1, "text, left-aligned",     " 3.3V  Value = ",                16, 202,  48,   8, "group start", 0},
    {28, "IDC_V33",             1015, "text, right-aligned",    "3.30",                           66, 202,  20,   8, "group start", 0},
    {29, "-",                     -1, "text, left-aligned",     " 5   V  Value = ",               16, 218,  48,   8, "group start", 0},
    {30, "IDC_V50",             1014, "text, right-aligned",    "5.00",                           66, 218,  20,   8, "group start", 0},
    {31, "-",                     -1, "text, left-aligned",     "12  V  Value = ",                16, 234,  48,   8, "group start", 0},
    {32, "IDC_V12",             1013, "text, right-aligned",    "12.00",                          66, 234,  20,   8, "group start", 0},
    {33, "-",                     -1, "text, left-aligned",     "Range:",                         11, 250,  24,   8, "group start", 0},
    {34, "IDC_VOLT_HIGH_LIMIT", 1030, "edit box",               "",                              37, 248,  24,  14, "border, tab stop, automatic horizontal scrolling", 0},
    {35, "-",                     -1, "text, left-aligned",     "% --",                           62, 250,  16,   8, "group start", 0},
    {36, "IDC_VOLT_LOW_LIMIT",  1031, "edit box",               "",                              78, 248,  24,  14, "border, tab stop, automatic horizontal scrolling", 0},
    {37, "-",                     -1, "text, left-aligned",     "%",                             102, 250,   8,   8, "group start", 0},
    {38, "-",                     -1, "group box",              "Fan Speed (RPM)",               124, 154, 114,  48, "none", 0},
    {39, "-",                     -1, "text, left-aligned",     "CPU     Fan:",                  134, 170,  40,   8, "group start", 0},
    {40, "IDC_CPU_FAN",         1016, "text, right-aligned",    "0",                             186, 170,  26,   8, "group start", 0},
    {41, "-",                     -1, "text, left-aligned",     "System Fan:",                   134, 184,  40,   8, "group start", 0},
    {42, "IDC_SYS_FAN",         1017, "text, right-aligned",    "0",                             186, 184,  26,   8, "group start", 0},
    {43, "-",                     -1, "text, left-aligned",     "Polling Interval:",             122, 216,  52,   8, "group start", 0},
    {44, "IDC_POLL_INTERVAL",   1018, "drop-down list",         "",                             176, 214,  62,  50, "vertical scroll bar, tab stop, list not sorted", 0},
    {45, "-",                     -1, "group box",              "Alarm",                         246, 169,  89,  96, "none", 0},
    {46, "IDC_CPU_OVER_ALARM",  1025, "automatic check box",    "CPU Over Heat",                 253, 186,  65,  10, "tab stop", 0},
    {47, "IDC_SYS_OVER_ALARM",  1026, "automatic check box",    "System Over Heat",              253, 201,  73,  10, "tab stop", 0},
    {48, "IDC_VOLT_ALARM",      1027, "automatic check box",    "Voltage Abnomal",               253, 216,  69,  10, "tab stop", 0},
    {49, "-",                     -1, "picture",                "",                             218,   7, 109,  23, "none", 136},
    {50, "IDC_CPU_FAN_ALARM",   1036, "automatic check box",    "CPU Fan Low",                   253, 232,  67,  10, "tab stop", 0},
    {51, "IDC_SYS_FAN_ALARM",   1037, "automatic check box",    "System Fan Low",                253, 247,  63,  10, "tab stop", 0},
};

const ExpectedControl kAboutTable[] = {
    {1, "-",    -1, "icon",                "",                         7,  7,  21, 23, "none", 128},
    {2, "-",    -1, "text, left-aligned",  "Hardware Monitor Program", 40,  6, 110,  8, "group start, no prefix", 0},
    {3, "IDOK",  1, "default push button", "OK",                      164, 32,  32, 14, "group start, tab stop", 0},
    {4, "-",    -1, "text, left-aligned",  "Version 1.0",             150,  7,  46,  8, "group start", 0},
    {5, "-",    -1, "text, left-aligned",  "Tarvel Inc.",              40, 38,  88,  8, "group start", 0},
};
// clang-format on

void PrintTo(const ExpectedControl& c, std::ostream* os) {
    *os << c.name << " (row " << c.row << ")";
}

ControlKind KindFromWords(const std::string& words) {
    static const std::map<std::string, ControlKind> kinds = {
        {"push button", ControlKind::PushButton},
        {"default push button", ControlKind::DefPushButton},
        {"group box", ControlKind::GroupBox},
        {"text, left-aligned", ControlKind::TextLeft},
        {"text, right-aligned", ControlKind::TextRight},
        {"edit box", ControlKind::Edit},
        {"automatic radio button", ControlKind::AutoRadio},
        {"automatic check box", ControlKind::AutoCheck},
        {"drop-down list", ControlKind::DropDownList},
        {"picture", ControlKind::Bitmap},
        {"icon", ControlKind::Icon},
    };
    auto it = kinds.find(words);
    if (it == kinds.end()) {
        ADD_FAILURE() << "unknown kind in the test table: " << words;
        return ControlKind::TextLeft;
    }
    return it->second;
}

unsigned StylesFromWords(const std::string& words) {
    static const std::map<std::string, unsigned> phrases = {
        {"none", 0u},
        {"tab stop", fw::kTabStop},
        {"text centred both ways", fw::kCenter},
        {"group start", fw::kGroup},
        {"border", fw::kBorder},
        {"automatic horizontal scrolling", fw::kAutoHScroll},
        {"vertical scroll bar", fw::kVScroll},
        {"list not sorted", 0u}, // the absence of a sort style
        {"no prefix", fw::kNoPrefix},
    };
    unsigned bits = 0;
    std::stringstream in(words);
    std::string phrase;
    while (std::getline(in, phrase, ',')) {
        phrase.erase(0, phrase.find_first_not_of(' '));
        auto it = phrases.find(phrase);
        if (it == phrases.end()) {
            ADD_FAILURE() << "unknown style in the test table: " << phrase;
            continue;
        }
        bits |= it->second;
    }
    return bits;
}

const fw::DialogTemplate* FindTemplate(int id) {
    for (const fw::DialogTemplate* t : MonitorResources().dialogs) {
        if (t != nullptr && t->id == id) {
            return t;
        }
    }
    return nullptr;
}

void ExpectControl(const fw::ControlTemplate& got, const ExpectedControl& want) {
    SCOPED_TRACE(testing::Message() << "row " << want.row << " " << want.name);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.kind, KindFromWords(want.kind));
    ASSERT_NE(got.text, nullptr);
    EXPECT_STREQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
    EXPECT_EQ(got.styles, StylesFromWords(want.styles));
    EXPECT_EQ(got.resource, want.resource);
}

// ---- the monitor dialog ----------------------------------------------------------------------

class MonitorControlRow : public testing::TestWithParam<ExpectedControl> {};

TEST_P(MonitorControlRow, MatchesLayoutTable) {
    const fw::DialogTemplate* t = FindTemplate(102);
    ASSERT_NE(t, nullptr);
    const ExpectedControl& want = GetParam();
    ASSERT_LE(static_cast<std::size_t>(want.row), t->controls.size());
    ExpectControl(t->controls[want.row - 1], want);
}

INSTANTIATE_TEST_SUITE_P(AllRows, MonitorControlRow, testing::ValuesIn(kMonitorTable),
                         [](const testing::TestParamInfo<ExpectedControl>& info) {
                             return "Row" + std::to_string(info.param.row);
                         });

TEST(MonitorDialog, Properties) {
    const fw::DialogTemplate* t = FindTemplate(102);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->caption, "Hardware Monitoring System");
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 0);
    EXPECT_EQ(t->w, 341);
    EXPECT_EQ(t->h, 271);
    EXPECT_STREQ(t->fontName, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->style, 0x90CF00C0u);
    EXPECT_EQ(t->exStyle, 0x00040000u);
    EXPECT_EQ(t->controls.size(), 51u);
    EXPECT_EQ(t->initData.size(), 131u);
}

TEST(MonitorDialog, TabOrderHasTwentyStopsInLayoutOrder) {
    const fw::DialogTemplate* t = FindTemplate(102);
    ASSERT_NE(t, nullptr);
    const std::vector<int> expected = {1002, 1019, 1020, 1021, 1022, 1023, 1003, 1004, 1008, 1010,
                                       1006, 1007, 1030, 1031, 1018, 1025, 1026, 1027, 1036, 1037};
    std::vector<int> stops;
    for (const fw::ControlTemplate& c : t->controls) {
        if (c.styles & fw::kTabStop) {
            stops.push_back(c.id);
        }
    }
    EXPECT_EQ(stops, expected);
}

TEST(MonitorDialog, OnlyRadioGroupIsCelsiusAndFahrenheit) {
    const fw::DialogTemplate* t = FindTemplate(102);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->controls.size(), 51u);
    // Radio exclusivity runs from a group start to the next one (group boxes carry none, so
    // the group closes at row 23): the pair must be the only radios and the whole group.
    std::vector<int> radioRows;
    for (int row = 1; row <= 51; ++row) {
        if (t->controls[row - 1].kind == ControlKind::AutoRadio) {
            radioRows.push_back(row);
        }
    }
    ASSERT_EQ(radioRows, (std::vector<int>{20, 21}));
    EXPECT_EQ(t->controls[19].id, 1006);
    EXPECT_TRUE(t->controls[19].styles & fw::kGroup);
    EXPECT_EQ(t->controls[20].id, 1007);
    int end = 21;
    while (end < 51 && !(t->controls[end].styles & fw::kGroup)) {
        ++end;
    }
    EXPECT_EQ(end + 1, 23) << "row that closes the radio group";
}

TEST(MonitorDialog, ExactlyOneDefaultPushButton) {
    const fw::DialogTemplate* t = FindTemplate(102);
    ASSERT_NE(t, nullptr);
    auto n = std::count_if(t->controls.begin(), t->controls.end(),
                           [](const auto& c) { return c.kind == ControlKind::DefPushButton; });
    EXPECT_EQ(n, 1);
}

bool Inside(const fw::ControlTemplate& inner, const fw::ControlTemplate& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Which controls each group box encloses, by row (1-based, template order).
struct GroupContents {
    int groupRow;
    std::vector<int> rows;
};

TEST(MonitorDialog, GroupBoxesEncloseTheirRows) {
    const fw::DialogTemplate* t = FindTemplate(102);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->controls.size(), 51u);
    const GroupContents groups[] = {
        {7, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {22, {23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}},
        {38, {39, 40, 41, 42}},
        {45, {46, 47, 48, 50, 51}},
    };
    std::set<int> enclosed;
    for (const GroupContents& g : groups) {
        const fw::ControlTemplate& box = t->controls[g.groupRow - 1];
        ASSERT_EQ(box.kind, ControlKind::GroupBox) << "row " << g.groupRow;
        for (int row : g.rows) {
            EXPECT_TRUE(Inside(t->controls[row - 1], box))
                << "row " << row << " outside the group box of row " << g.groupRow;
            enclosed.insert(row);
        }
    }
    // Everything else (buttons, interval row, logo) stays outside every group box.
    for (int row = 1; row <= 51; ++row) {
        const fw::ControlTemplate& c = t->controls[row - 1];
        if (enclosed.count(row) || c.kind == ControlKind::GroupBox) {
            continue;
        }
        for (const GroupContents& g : groups) {
            EXPECT_FALSE(Inside(c, t->controls[g.groupRow - 1]))
                << "row " << row << " inside the group box of row " << g.groupRow;
        }
    }
}

TEST(MonitorDialog, EveryControlFitsTheDialogAndTheLogoSitsTopRight) {
    const fw::DialogTemplate* t = FindTemplate(102);
    ASSERT_NE(t, nullptr);
    int topOfGroups = t->h;
    for (const fw::ControlTemplate& c : t->controls) {
        EXPECT_GE(c.x, 0) << c.text;
        EXPECT_GE(c.y, 0) << c.text;
        EXPECT_LE(c.x + c.w, t->w) << c.text;
        EXPECT_LE(c.y + c.h, t->h) << c.text;
        if (c.kind == ControlKind::GroupBox) {
            topOfGroups = std::min(topOfGroups, c.y);
        }
    }
    auto logo = std::find_if(t->controls.begin(), t->controls.end(),
                             [](const auto& c) { return c.kind == ControlKind::Bitmap; });
    ASSERT_NE(logo, t->controls.end());
    EXPECT_LE(logo->y + logo->h, topOfGroups);
    EXPECT_GT(logo->x, t->w / 2);
    // Nothing else in the band above the group boxes.
    for (const fw::ControlTemplate& c : t->controls) {
        if (&c != &*logo) {
            EXPECT_GE(c.y, topOfGroups) << c.text;
        }
    }
}

// ---- the About box ---------------------------------------------------------------------------

TEST(AboutBox, Properties) {
    const fw::DialogTemplate* t = FindTemplate(100);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->caption, "About Hardware Monitor");
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 0);
    EXPECT_EQ(t->w, 217);
    EXPECT_EQ(t->h, 55);
    EXPECT_STREQ(t->fontName, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->style, 0x80CF00C0u);
    EXPECT_EQ(t->exStyle, 0u);
    EXPECT_TRUE(t->initData.empty());
}

TEST(AboutBox, ControlsMatchLayoutTable) {
    const fw::DialogTemplate* t = FindTemplate(100);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->controls.size(), std::size(kAboutTable));
    for (const ExpectedControl& want : kAboutTable) {
        ExpectControl(t->controls[want.row - 1], want);
    }
}

// ---- identifiers, strings and the table as a whole --------------------------------------------

TEST(Resources, NamedIdentifiersHaveTheirNumbers) {
    struct Named {
        const char* name;
        long long value;
        long long expected;
    };
    const Named ids[] = {
        {"IDD_MONITOR_DIALOG", IDD_MONITOR_DIALOG, 102},
        {"IDD_ABOUTBOX", IDD_ABOUTBOX, 100},
        {"IDS_ABOUTBOX", IDS_ABOUTBOX, 101},
        {"IDM_ABOUTBOX", IDM_ABOUTBOX, 0x0010},
        {"IDR_MAINFRAME", IDR_MAINFRAME, 128},
        {"IDB_LOGO", IDB_LOGO, 136},
        {"ID_POLL_TIMER", ID_POLL_TIMER, 1999},
    };
    for (const Named& n : ids) {
        EXPECT_EQ(n.value, n.expected) << n.name;
    }
}

TEST(Resources, ControlIdentifiersAreUniqueWithinEachDialog) {
    for (int dialogId : {102, 100}) {
        const fw::DialogTemplate* t = FindTemplate(dialogId);
        ASSERT_NE(t, nullptr);
        std::set<int> seen;
        for (const fw::ControlTemplate& c : t->controls) {
            if (c.id != -1) {
                EXPECT_TRUE(seen.insert(c.id).second)
                    << "dialog " << dialogId << " repeats control id " << c.id;
            }
        }
    }
}

TEST(Resources, ResourceIdentifiersAreUniqueAndResolve) {
    const fw::ResourceTable& table = MonitorResources();
    std::set<int> dialogs, bitmaps, icons, strings;
    for (const fw::DialogTemplate* t : table.dialogs) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(dialogs.insert(t->id).second) << t->id;
    }
    for (const auto& b : table.bitmaps) {
        EXPECT_TRUE(bitmaps.insert(b.id).second) << b.id;
    }
    for (const auto& i : table.icons) {
        EXPECT_TRUE(icons.insert(i.id).second) << i.id;
    }
    for (const auto& s : table.strings) {
        EXPECT_TRUE(strings.insert(s.id).second) << s.id;
    }
    EXPECT_EQ(dialogs, (std::set<int>{100, 102}));
    EXPECT_EQ(bitmaps, (std::set<int>{136}));
    EXPECT_EQ(icons, (std::set<int>{128}));
    EXPECT_EQ(strings, (std::set<int>{101}));

    // Every picture control names a picture that is in the table.
    for (const fw::DialogTemplate* t : table.dialogs) {
        for (const fw::ControlTemplate& c : t->controls) {
            if (c.kind == ControlKind::Bitmap) {
                EXPECT_TRUE(bitmaps.count(c.resource)) << c.resource;
            } else if (c.kind == ControlKind::Icon) {
                EXPECT_TRUE(icons.count(c.resource)) << c.resource;
            } else {
                EXPECT_EQ(c.resource, 0) << c.text;
            }
        }
    }
}

// ---- the demo's resources ------------------------------------------------------------------

bool SameControl(const fw::ControlTemplate& a, const fw::ControlTemplate& b) {
    return a.id == b.id && a.kind == b.kind && std::string(a.text) == b.text && a.x == b.x &&
           a.y == b.y && a.w == b.w && a.h == b.h && a.styles == b.styles &&
           a.resource == b.resource;
}

// The demo says in its title and About box that its board is simulated; apart from that
// its resources are the monitor's, which keep their own texts.
TEST(DemoResources, DifferOnlyWhereTheySayTheBoardIsSimulated) {
    const fw::ResourceTable& real = MonitorResources();
    const fw::ResourceTable& demo = DemoResources();
    ASSERT_EQ(demo.dialogs.size(), real.dialogs.size());
    for (std::size_t i = 0; i < real.dialogs.size(); ++i) {
        const fw::DialogTemplate& r = *real.dialogs[i];
        const fw::DialogTemplate& d = *demo.dialogs[i];
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(d.id, r.id);
        EXPECT_NE(std::string(d.caption), r.caption);
        EXPECT_NE(std::string(d.caption).find("Demo"), std::string::npos) << d.caption;
        EXPECT_EQ(std::string(d.caption).rfind(r.caption, 0), 0u) << "keeps the name first";
        EXPECT_EQ(std::tie(d.x, d.y, d.w, d.h, d.pointSize, d.style, d.exStyle),
                  std::tie(r.x, r.y, r.w, r.h, r.pointSize, r.style, r.exStyle));
        EXPECT_TRUE(
            std::equal(d.initData.begin(), d.initData.end(), r.initData.begin(), r.initData.end()));
        ASSERT_GE(d.controls.size(), r.controls.size());
        for (std::size_t c = 0; c < r.controls.size(); ++c) {
            EXPECT_TRUE(SameControl(d.controls[c], r.controls[c])) << r.controls[c].text;
        }
        const std::size_t added = d.controls.size() - r.controls.size();
        EXPECT_EQ(added, r.id == 100 ? 1u : 0u);
        if (added == 1) {
            const fw::ControlTemplate& note = d.controls.back();
            EXPECT_STREQ(note.text, "Demo on a simulated board");
            EXPECT_EQ(note.kind, ControlKind::TextLeft);
            // Inside the box, clear of every other control.
            EXPECT_LE(note.x + note.w, d.w);
            for (const fw::ControlTemplate& other : r.controls) {
                const bool apart = note.x + note.w <= other.x || other.x + other.w <= note.x ||
                                   note.y + note.h <= other.y || other.y + other.h <= note.y;
                EXPECT_TRUE(apart) << other.text;
            }
        }
    }
    EXPECT_EQ(demo.bitmaps.data(), real.bitmaps.data());
    EXPECT_EQ(demo.icons.data(), real.icons.data());
    EXPECT_EQ(demo.strings.data(), real.strings.data());
}

TEST(Resources, StringTableHoldsTheAboutMenuItem) {
    const fw::ResourceTable& table = MonitorResources();
    ASSERT_EQ(table.strings.size(), 1u);
    EXPECT_EQ(table.strings[0].id, 101);
    EXPECT_STREQ(table.strings[0].text, "&About Hardware Monitor...");
}

} // namespace
