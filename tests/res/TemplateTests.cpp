// The rules every row of the dialog templates must keep. The rows themselves live in one
// place, ui/res/Resources.cpp; these checks hold for any layout that is right, and the built
// windows are compared with those rows in tests/ui/MonitorDialogTests.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/framework/DialogTemplate.h"
#include "platform/framework/Types.h"
#include "ui/res/ResourceIds.h"
#include "ui/res/Resources.h"

namespace {

using fw::ControlKind;
using fw::ControlTemplate;
using fw::DialogTemplate;

// Linear search that passes over null entries. It returns nullptr when no dialog has the id, and
// every caller ASSERTs against that.
const DialogTemplate* FindTemplate(int id) {
    for (const DialogTemplate* t : MonitorResources().dialogs) {
        if (t != nullptr && t->id == id) {
            return t;
        }
    }
    return nullptr;
}

// Copies the table's pointers in table order, so the tests can iterate the dialogs independently
// of the table's container type.
std::vector<const DialogTemplate*> AllDialogs() {
    const auto& dialogs = MonitorResources().dialogs;
    return {dialogs.begin(), dialogs.end()};
}

// A label for failure messages: the id and the caption text.
std::string Describe(const ControlTemplate& c) {
    return "control " + std::to_string(c.id) + " \"" + c.text + "\"";
}

// ---- identifiers: unique, and the names of ResourceIds.h -------------------------------------

// The names and numbers as the header writes them (its text, read as a reviewer reads it).
std::map<std::string, long> NamedIdentifiers() {
    // HWMON_SOURCE_DIR is pasted onto the literal, so the header is read from the source tree at
    // test time.
    std::ifstream in(HWMON_SOURCE_DIR "/ui/res/ResourceIds.h");
    // EXPECT, not ASSERT: a missing file yields an empty map, which the identifier test then
    // rejects.
    EXPECT_TRUE(in) << "ui/res/ResourceIds.h not found";
    // Only lines of the form `constexpr <type> NAME = <number>;` count, in decimal or 0x hex,
    // optionally negative; any other line is ignored. For example `constexpr int IDB_X = 0x1F;`
    // maps IDB_X to 31.
    const std::regex line(R"(constexpr\s+\w+\s+(\w+)\s*=\s*(-?(?:0x[0-9A-Fa-f]+|\d+))\s*;)");
    std::map<std::string, long> names;
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            // Base 0 lets stol take both the hex and the decimal spellings. A failed emplace means
            // the name was already defined.
            EXPECT_TRUE(names.emplace(m[1], std::stol(m[2], nullptr, 0)).second)
                << m[1] << " named twice";
        }
    }
    return names;
}

// Inverts the names with a given prefix into number → name and flags any number used twice.
// Because names are visited alphabetically, the earlier name is the one kept in the message.
std::map<long, std::string> NumbersWithPrefix(const std::map<std::string, long>& names,
                                              const std::string& prefix) {
    std::map<long, std::string> numbers;
    for (const auto& [name, value] : names) {
        // rfind at position 0 is a starts-with test. IDC_STATIC is left out because every label
        // shares it.
        if (name.rfind(prefix, 0) == 0 && name != "IDC_STATIC") {
            const auto [it, fresh] = numbers.emplace(value, name);
            EXPECT_TRUE(fresh) << name << " and " << it->second << " share " << value;
        }
    }
    return numbers;
}

TEST(Identifiers, EachNumberHasOneNameAndTheResourceNumbersDoNotCollide) {
    const auto names = NamedIdentifiers();
    ASSERT_FALSE(names.empty());
    // Called only for its duplicate check; the map it returns is discarded.
    NumbersWithPrefix(names, "IDC_");
    // Dialogs, strings, icons and pictures share one number space in the resource table.
    std::map<long, std::string> resources;
    // Collected into one map, so an IDD_ and an IDS_ with the same number also fail.
    for (const char* prefix : {"IDD_", "IDS_", "IDR_", "IDB_"}) {
        for (const auto& [value, name] : NumbersWithPrefix(names, prefix)) {
            const auto [it, fresh] = resources.emplace(value, name);
            EXPECT_TRUE(fresh) << name << " and " << it->second << " share " << value;
        }
    }
    // The number the header's text spells out must match the constant the code compiles against.
    EXPECT_EQ(names.at("IDC_STATIC"), IDC_STATIC);
}

TEST(Identifiers, EveryControlOfTheMonitorDialogIsNamedAndEveryNameIsOneControl) {
    const auto controlNames = NumbersWithPrefix(NamedIdentifiers(), "IDC_");
    const DialogTemplate* t = FindTemplate(IDD_MONITOR_DIALOG);
    ASSERT_NE(t, nullptr);
    // operator[] below yields 0 for a name no control uses, which is what trips the "exactly one"
    // check.
    std::map<long, int> uses;
    for (const ControlTemplate& c : t->controls) {
        // Labels share IDC_STATIC and need no name of their own.
        if (c.id == IDC_STATIC) {
            continue;
        }
        EXPECT_TRUE(controlNames.count(c.id)) << Describe(c) << " has no name in ResourceIds.h";
        ++uses[c.id];
    }
    for (const auto& [value, name] : controlNames) {
        EXPECT_EQ(uses[value], 1) << name << " should be exactly one control";
    }
}

TEST(Identifiers, ControlIdentifiersAreUniqueWithinEachDialog) {
    for (const DialogTemplate* t : AllDialogs()) {
        std::set<int> seen;
        for (const ControlTemplate& c : t->controls) {
            // The shared label id is exempt, since many labels may carry it in one dialog.
            if (c.id != IDC_STATIC) {
                EXPECT_TRUE(seen.insert(c.id).second)
                    << "dialog " << t->id << " repeats " << Describe(c);
            }
        }
    }
}

TEST(Identifiers, EveryResourceIsNamedOnceAndEveryPictureControlFindsItsPicture) {
    const auto names = NamedIdentifiers();
    const fw::ResourceTable& table = MonitorResources();
    struct Family {
        const char* prefix;
        std::vector<int> ids;
    };
    // The positions are fixed: index 1 holds bitmaps and index 2 icons, which the picture-control
    // loop below relies on.
    Family families[] = {{"IDD_", {}}, {"IDB_", {}}, {"IDR_", {}}, {"IDS_", {}}};
    for (const DialogTemplate* t : table.dialogs) {
        families[0].ids.push_back(t->id);
    }
    for (const auto& b : table.bitmaps) {
        families[1].ids.push_back(b.id);
    }
    for (const auto& i : table.icons) {
        families[2].ids.push_back(i.id);
    }
    for (const auto& s : table.strings) {
        families[3].ids.push_back(s.id);
    }
    for (Family& f : families) {
        SCOPED_TRACE(f.prefix);
        const auto named = NumbersWithPrefix(names, f.prefix);
        // Sorted so that adjacent_find detects repeats. The named numbers come out of the map
        // already ascending, so equality means the two sides hold the same ids.
        std::sort(f.ids.begin(), f.ids.end());
        EXPECT_EQ(std::adjacent_find(f.ids.begin(), f.ids.end()), f.ids.end()) << "repeated";
        std::vector<int> namedIds;
        for (const auto& entry : named) {
            namedIds.push_back(static_cast<int>(entry.first));
        }
        EXPECT_EQ(f.ids, namedIds) << "the table and the names differ";
    }
    for (const DialogTemplate* t : table.dialogs) {
        for (const ControlTemplate& c : t->controls) {
            if (c.kind == ControlKind::Bitmap) {
                EXPECT_NE(std::find(families[1].ids.begin(), families[1].ids.end(), c.resource),
                          families[1].ids.end())
                    << Describe(c);
            } else if (c.kind == ControlKind::Icon) {
                EXPECT_NE(std::find(families[2].ids.begin(), families[2].ids.end(), c.resource),
                          families[2].ids.end())
                    << Describe(c);
            } else {
                // Only picture controls may refer to a resource; every other kind must leave the
                // field at 0.
                EXPECT_EQ(c.resource, 0) << Describe(c);
            }
        }
    }
}

// ---- geometry: inside the dialog, inside its group box ----------------------------------------

bool Inside(const ControlTemplate& inner, const ControlTemplate& outer) {
    // Edges may coincide; a control exactly the size of the box is still inside it.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool Overlap(const ControlTemplate& a, const ControlTemplate& b) {
    // Strict comparisons, so touching edges do not count. With a at x 0, width 10 and b at x 10,
    // `10 < 10` fails and they do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The height a control takes while closed: a drop-down list's height includes its open list.
ControlTemplate Closed(ControlTemplate c) {
    // Works on a copy and replaces the stored height, which includes the open list, with the fixed
    // closed height of 14.
    if (c.kind == ControlKind::DropDownList) {
        c.h = 14;
    }
    return c;
}

TEST(Geometry, EveryControlLiesInsideItsDialog) {
    for (const DialogTemplate* t : AllDialogs()) {
        for (const ControlTemplate& c : t->controls) {
            EXPECT_GE(c.x, 0) << Describe(c);
            EXPECT_GE(c.y, 0) << Describe(c);
            EXPECT_GT(c.w, 0) << Describe(c);
            EXPECT_GT(c.h, 0) << Describe(c);
            // Right and bottom edges may reach the dialog's width and height but not pass them.
            EXPECT_LE(c.x + c.w, t->w) << Describe(c);
            EXPECT_LE(c.y + c.h, t->h) << Describe(c);
        }
    }
}

// A group box is a frame drawn under the controls created after it: a control is wholly in
// it or wholly out of it, and one inside comes later in template order.
TEST(Geometry, NoControlStraddlesAGroupBoxAndItsContentsComeAfterIt) {
    for (const DialogTemplate* t : AllDialogs()) {
        const auto& rows = t->controls;
        for (size_t g = 0; g < rows.size(); ++g) {
            if (rows[g].kind != ControlKind::GroupBox) {
                continue;
            }
            for (size_t i = 0; i < rows.size(); ++i) {
                if (i == g) {
                    continue;
                }
                // Compared closed, so a drop-down's open list may hang out of its group box.
                const ControlTemplate c = Closed(rows[i]);
                if (Inside(c, rows[g])) {
                    // The frame is drawn under controls created after it, so its contents must
                    // come later in template order.
                    EXPECT_GT(i, g) << Describe(c) << " is created before its group box";
                    EXPECT_NE(c.kind, ControlKind::GroupBox) << "nested group boxes";
                } else {
                    // A control that is not wholly inside the box may not reach into it at all.
                    EXPECT_FALSE(Overlap(c, rows[g]))
                        << Describe(c) << " straddles \"" << rows[g].text << "\"";
                }
            }
        }
    }
}

TEST(Geometry, NoTwoControlsOverlap) {
    for (const DialogTemplate* t : AllDialogs()) {
        const auto& rows = t->controls;
        for (size_t i = 0; i < rows.size(); ++i) {
            for (size_t j = i + 1; j < rows.size(); ++j) {
                // Group boxes are skipped because their contents overlap them by design; the
                // straddle test covers them.
                if (rows[i].kind == ControlKind::GroupBox ||
                    rows[j].kind == ControlKind::GroupBox) {
                    continue;
                }
                EXPECT_FALSE(Overlap(Closed(rows[i]), Closed(rows[j])))
                    << Describe(rows[i]) << " and " << Describe(rows[j]);
            }
        }
    }
}

// What each group box of the monitor dialog gathers, by caption; every other named control
// stands outside all of them.
TEST(Geometry, MonitorGroupBoxesHoldWhatTheirCaptionsSay) {
    const DialogTemplate* t = FindTemplate(IDD_MONITOR_DIALOG);
    ASSERT_NE(t, nullptr);
    // Caption to member ids. Any named control not listed for a box must lie outside that box.
    const std::map<std::string, std::set<int>> groups = {
        {"CPU Temperture",
         {IDC_CPU_OVER_TEMP, IDC_CPU_HYS_TEMP, IDC_CPU_TEMP, IDC_SYS_OVER_TEMP, IDC_SYS_HYS_TEMP,
          IDC_SYS_TEMP, IDC_CELSIUS, IDC_FAHRENHEIT}},
        {"Voltage (V)",
         {IDC_VCORE, IDC_V25, IDC_V33, IDC_V50, IDC_V12, IDC_VOLT_HIGH_LIMIT, IDC_VOLT_LOW_LIMIT}},
        {"Fan Speed (RPM)", {IDC_CPU_FAN, IDC_SYS_FAN}},
        {"Alarm",
         {IDC_CPU_OVER_ALARM, IDC_SYS_OVER_ALARM, IDC_VOLT_ALARM, IDC_CPU_FAN_ALARM,
          IDC_SYS_FAN_ALARM}},
    };
    std::set<std::string> found;
    for (const ControlTemplate& box : t->controls) {
        if (box.kind != ControlKind::GroupBox) {
            continue;
        }
        // ASSERT, because groups.at below would throw for an unknown caption.
        ASSERT_TRUE(groups.count(box.text)) << "unexpected group box \"" << box.text << "\"";
        found.insert(box.text);
        const std::set<int>& members = groups.at(box.text);
        for (const ControlTemplate& c : t->controls) {
            if (c.id != IDC_STATIC) {
                // Membership and geometry must agree both ways: every member is inside, every
                // non-member is not. Labels are not checked.
                EXPECT_EQ(Inside(Closed(c), box), members.count(c.id) == 1)
                    << Describe(c) << " and \"" << box.text << "\"";
            }
        }
    }
    // A set of captions, so this fails when a listed group box is missing.
    EXPECT_EQ(found.size(), groups.size());
}

TEST(Geometry, TheLogoAloneSitsTopRightAboveTheGroupBoxes) {
    const DialogTemplate* t = FindTemplate(IDD_MONITOR_DIALOG);
    ASSERT_NE(t, nullptr);
    // Starts at the dialog height, so without group boxes the lowest possible top is assumed.
    int topOfGroups = t->h;
    for (const ControlTemplate& c : t->controls) {
        if (c.kind == ControlKind::GroupBox) {
            topOfGroups = std::min(topOfGroups, c.y);
        }
    }
    // The first Bitmap control in template order.
    const auto logo = std::find_if(t->controls.begin(), t->controls.end(),
                                   [](const auto& c) { return c.kind == ControlKind::Bitmap; });
    ASSERT_NE(logo, t->controls.end());
    EXPECT_EQ(logo->resource, IDB_LOGO);
    EXPECT_LE(logo->y + logo->h, topOfGroups);
    // The left edge lies past the middle of the dialog.
    EXPECT_GT(logo->x, t->w / 2);
    for (const ControlTemplate& c : t->controls) {
        // Compared by address to skip only the logo row itself; every other control, labels
        // included, starts at or below the topmost group box.
        if (&c != &*logo) {
            EXPECT_GE(c.y, topOfGroups) << Describe(c);
        }
    }
}

// ---- keyboard: tab order, groups, default button, mnemonics -----------------------------------

std::vector<int> TabStops(const DialogTemplate& t) {
    // Template order is creation order, which is the order Tab walks.
    std::vector<int> stops;
    for (const ControlTemplate& c : t.controls) {
        if (c.styles & fw::kTabStop) {
            stops.push_back(c.id);
        }
    }
    return stops;
}

TEST(Keyboard, TheMonitorTabOrderRunsButtonsTemperaturesUnitsBandIntervalAlarms) {
    const DialogTemplate* t = FindTemplate(IDD_MONITOR_DIALOG);
    ASSERT_NE(t, nullptr);
    const std::vector<int> needed = {
        IDC_UPDATE,          IDC_UPDATE_SAVE,    IDC_DEFAULT_SETTING, IDC_USER_SETTING,
        IDC_CLOSE,           IDC_MINIMIZE,       IDC_CPU_OVER_TEMP,   IDC_CPU_HYS_TEMP,
        IDC_SYS_OVER_TEMP,   IDC_SYS_HYS_TEMP,   IDC_CELSIUS,         IDC_FAHRENHEIT,
        IDC_VOLT_HIGH_LIMIT, IDC_VOLT_LOW_LIMIT, IDC_POLL_INTERVAL,   IDC_CPU_OVER_ALARM,
        IDC_SYS_OVER_ALARM,  IDC_VOLT_ALARM,     IDC_CPU_FAN_ALARM,   IDC_SYS_FAN_ALARM};
    // Compares the exact sequence, so an extra, missing or misplaced stop fails.
    EXPECT_EQ(TabStops(*t), needed);
}

// Everything a user can change or press is reachable with Tab; nothing else is a stop.
TEST(Keyboard, ExactlyTheInputControlsAreTabStops) {
    for (const DialogTemplate* t : AllDialogs()) {
        for (const ControlTemplate& c : t->controls) {
            // Labels, group boxes and pictures are display-only; every other kind counts as input.
            const bool input = c.kind != ControlKind::GroupBox && c.kind != ControlKind::TextLeft &&
                               c.kind != ControlKind::TextRight && c.kind != ControlKind::Bitmap &&
                               c.kind != ControlKind::Icon;
            EXPECT_EQ((c.styles & fw::kTabStop) != 0, input) << Describe(c);
            if (c.kind == ControlKind::GroupBox) {
                // With no group flag on a group box, the box never splits a run of radio buttons.
                EXPECT_EQ(c.styles & fw::kGroup, 0u) << Describe(c);
            }
        }
    }
}

// Radio exclusivity runs from a group start to the next one (group boxes carry none): every
// radio button sits in a group that holds radio buttons only, and there is at least one.
TEST(Keyboard, RadioGroupsHoldRadioButtonsOnly) {
    for (const DialogTemplate* t : AllDialogs()) {
        const auto& rows = t->controls;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Only a radio button that starts a group begins a scan.
            if (rows[i].kind != ControlKind::AutoRadio || !(rows[i].styles & fw::kGroup)) {
                continue;
            }
            size_t end = i + 1;
            // The group runs to the next control that carries the group flag. Group boxes inside
            // the run are tolerated, since they take no input.
            while (end < rows.size() && !(rows[end].styles & fw::kGroup)) {
                if (rows[end].kind != ControlKind::GroupBox) {
                    EXPECT_EQ(rows[end].kind, ControlKind::AutoRadio)
                        << Describe(rows[end]) << " joins the radio group of " << Describe(rows[i]);
                }
                ++end;
            }
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].kind == ControlKind::AutoRadio && !(rows[i].styles & fw::kGroup)) {
                // The first row cannot be a radio button that continues a group.
                ASSERT_GT(i, 0u) << Describe(rows[i]);
                // A radio button without the group flag must directly follow another radio button,
                // or it would join whatever group precedes it.
                EXPECT_EQ(rows[i - 1].kind, ControlKind::AutoRadio)
                    << Describe(rows[i]) << " would join the group of " << Describe(rows[i - 1]);
            }
        }
    }
    const DialogTemplate* t = FindTemplate(IDD_MONITOR_DIALOG);
    ASSERT_NE(t, nullptr);
    std::vector<int> radios;
    for (const ControlTemplate& c : t->controls) {
        if (c.kind == ControlKind::AutoRadio) {
            radios.push_back(c.id);
        }
    }
    // The monitor dialog has exactly these two radio buttons, in this order.
    EXPECT_EQ(radios, (std::vector<int>{IDC_CELSIUS, IDC_FAHRENHEIT}));
}

TEST(Keyboard, EachDialogHasOneDefaultPushButton) {
    for (const DialogTemplate* t : AllDialogs()) {
        // Exactly one default push button per dialog: none and two both fail.
        EXPECT_EQ(std::count_if(t->controls.begin(), t->controls.end(),
                                [](const auto& c) { return c.kind == ControlKind::DefPushButton; }),
                  1)
            << "dialog " << t->id;
    }
}

// The letter after a single "&" (a doubled one is a literal ampersand); 0 for none.
char Mnemonic(const ControlTemplate& c) {
    // With kNoPrefix the ampersands are shown as typed, so there is no mnemonic.
    if (c.styles & fw::kNoPrefix) {
        return 0;
    }
    const std::string text = c.text;
    // Stops one character short, so a trailing "&" yields none.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                // Cast to unsigned char before toupper, which is undefined for negative char
                // values other than EOF.
                return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
            }
            // Skips the second ampersand of a pair. In "A && &b" the pair at 2–3 is passed over
            // and the "&" at 5 yields 'B'.
            ++i;
        }
    }
    return 0;
}

TEST(Keyboard, MnemonicsAreUniqueWithinEachDialogAndEveryMonitorButtonHasOne) {
    for (const DialogTemplate* t : AllDialogs()) {
        // Maps each key to the first text that claimed it, for the failure message.
        std::map<char, std::string> seen;
        for (const ControlTemplate& c : t->controls) {
            const char key = Mnemonic(c);
            if (key == 0) {
                continue;
            }
            const auto [it, fresh] = seen.emplace(key, c.text);
            EXPECT_TRUE(fresh) << "Alt+" << key << ": \"" << it->second << "\" and \"" << c.text
                               << "\" in dialog " << t->id;
        }
    }
    const DialogTemplate* t = FindTemplate(IDD_MONITOR_DIALOG);
    ASSERT_NE(t, nullptr);
    for (const ControlTemplate& c : t->controls) {
        // Every push button, the default one included, must have a mnemonic.
        if (c.kind == ControlKind::PushButton || c.kind == ControlKind::DefPushButton) {
            EXPECT_NE(Mnemonic(c), 0) << Describe(c);
        }
    }
}

// The rule itself, on made-up rows: a doubled ampersand is no mnemonic, case does not matter.
TEST(Keyboard, MnemonicReading) {
    const struct {
        const char* text;
        unsigned styles;
        char key;
    } cases[] = {{"&Close", 0, 'C'},   {"Update &without", 0, 'W'},  {"Tom && Jerry", 0, 0},
                 {"A && &b", 0, 'B'},  {"&Close", fw::kNoPrefix, 0}, {"Trailing &", 0, 0},
                 {"No mnemonic", 0, 0}};
    for (const auto& c : cases) {
        // Only the text and styles vary between cases, since Mnemonic reads nothing else.
        const ControlTemplate row{1, ControlKind::PushButton, c.text, 0, 0, 1, 1, c.styles, 0};
        EXPECT_EQ(Mnemonic(row), c.key) << c.text;
    }
}

// ---- the demo's resources ------------------------------------------------------------------

bool SameControl(const fw::ControlTemplate& a, const fw::ControlTemplate& b) {
    // Text is compared by content through std::string, not by pointer.
    return a.id == b.id && a.kind == b.kind && std::string(a.text) == b.text && a.x == b.x &&
           a.y == b.y && a.w == b.w && a.h == b.h && a.styles == b.styles &&
           a.resource == b.resource;
}

// The demo says in its title and About box that its board is simulated; apart from that
// its resources are the monitor's, which keep their own texts.
TEST(DemoResources, DifferOnlyWhereTheySayTheBoardIsSimulated) {
    const fw::ResourceTable& real = MonitorResources();
    const fw::ResourceTable& demo = DemoResources();
    // Dialogs are paired by position, so the demo must keep the monitor's dialog order.
    ASSERT_EQ(demo.dialogs.size(), real.dialogs.size());
    for (std::size_t i = 0; i < real.dialogs.size(); ++i) {
        const fw::DialogTemplate& r = *real.dialogs[i];
        const fw::DialogTemplate& d = *demo.dialogs[i];
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(d.id, r.id);
        EXPECT_NE(std::string(d.caption), r.caption);
        EXPECT_NE(std::string(d.caption).find("Demo"), std::string::npos) << d.caption;
        // rfind at 0 checks that the demo caption begins with the real one.
        EXPECT_EQ(std::string(d.caption).rfind(r.caption, 0), 0u) << "keeps the name first";
        EXPECT_EQ(std::tie(d.x, d.y, d.w, d.h, d.pointSize, d.style, d.exStyle),
                  std::tie(r.x, r.y, r.w, r.h, r.pointSize, r.style, r.exStyle));
        // The init data must match byte for byte, lengths included.
        EXPECT_TRUE(
            std::equal(d.initData.begin(), d.initData.end(), r.initData.begin(), r.initData.end()));
        // Guarantees the pairwise loop below never indexes past the demo's controls.
        ASSERT_GE(d.controls.size(), r.controls.size());
        for (std::size_t c = 0; c < r.controls.size(); ++c) {
            EXPECT_TRUE(SameControl(d.controls[c], r.controls[c])) << r.controls[c].text;
        }
        const std::size_t added = d.controls.size() - r.controls.size();
        // Only dialog 100 gains a control, and exactly one.
        EXPECT_EQ(added, r.id == 100 ? 1u : 0u);
        if (added == 1) {
            const fw::ControlTemplate& note = d.controls.back();
            EXPECT_STREQ(note.text, "Demo on a simulated board");
            EXPECT_EQ(note.kind, ControlKind::TextLeft);
            // Inside the box, clear of every other control.
            EXPECT_LE(note.x + note.w, d.w);
            for (const fw::ControlTemplate& other : r.controls) {
                // Separated on some axis; touching edges are allowed.
                const bool apart = note.x + note.w <= other.x || other.x + other.w <= note.x ||
                                   note.y + note.h <= other.y || other.y + other.h <= note.y;
                EXPECT_TRUE(apart) << other.text;
            }
        }
    }
    // Equal data pointers: the demo uses the monitor's own picture, icon and string arrays, not
    // equal copies.
    EXPECT_EQ(demo.bitmaps.data(), real.bitmaps.data());
    EXPECT_EQ(demo.icons.data(), real.icons.data());
    EXPECT_EQ(demo.strings.data(), real.strings.data());
}

} // namespace
