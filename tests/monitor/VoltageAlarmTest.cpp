// The voltage alarm's text, composed from single-precision readings against bounds computed
// in double precision.
#include <gtest/gtest.h>

#include "arith/ExactArithmetic.h"
#include "monitor/VoltageAlarm.h"
#include "settings/VoltageBand.h"
#include "tests/support/NumberTables.h"

namespace {

constexpr char k25High[] = "          2.5v is too higher !!          \n\n";
constexpr char k25Low[] = "          2.5v is too lower !!          \n\n";
constexpr char k33High[] = "          3.3v is too higher !!          \n\n";
constexpr char k33Low[] = "          3.3v is too lower !!          \n\n";
constexpr char k5High[] = "           5 v is too higher !!          \n\n";
constexpr char k5Low[] = "           5 v is too lower !!          \n\n";
constexpr char k12High[] = "          12 v is too higher !!          \n\n";
constexpr char k12Low[] = "          12 v is too lower !!          \n\n";

struct Case {
    const char* name;
    RailReadings volts;
    std::string expected;
};

// By name: printed as raw bytes, the padding of the readings reads as uninitialised memory.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class VoltageAlarmText : public ::testing::TestWithParam<Case> {};

// The default band: 125 % and 75 %, factors exactly 1.25 and 0.75.
TEST_P(VoltageAlarmText, WithTheDefaultBand) {
    const Case& c = GetParam();
    EXPECT_EQ(ComposeVoltageAlarmText(c.volts, BandFactor(125), BandFactor(75)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rails, VoltageAlarmText,
    ::testing::Values(
        Case{"AllNominal", {2.5f, 3.3f, 5.0f, 12.0f}, ""},
        Case{"BoundsAreInside", {3.125f, 4.125f, 3.75f, 15.0f}, ""},
        Case{"LowerBoundsAreInside", {1.875f, 2.475001f, 6.25f, 9.0f}, ""},
        Case{"Twelve15_01", {2.5f, 3.3f, 5.0f, 15.01f}, k12High},
        Case{"TwelveBelow9", {2.5f, 3.3f, 5.0f, 8.99f}, k12Low},
        // 2.475 rounds to 2.47499990... in single precision, below 0.75 x 3.3 in double
        // (2.4749999999999996...): the reading is too low although it prints as 2.475.
        Case{"ThreeThreeAt2_475", {2.5f, 2.475f, 5.0f, 12.0f}, k33Low},
        Case{"FiveHigh", {2.5f, 3.3f, 6.3f, 12.0f}, k5High},
        Case{"FiveLow", {2.5f, 3.3f, 3.7f, 12.0f}, k5Low},
        Case{"TwoRailsInRailOrder", {3.2f, 3.3f, 5.0f, 8.0f}, std::string(k25High) + k12Low},
        Case{"EveryRail",
             {1.0f, 4.2f, 2.0f, 16.0f},
             std::string(k25Low) + k33High + k5Low + k12High}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(VoltageAlarmTextBand, AnInvertedBandTestsTheUpperBoundFirst) {
    // 50 % above and 150 % below: every reading is above the upper bound and gets only the
    // "too higher" line.
    const RailReadings volts = {2.5f, 3.3f, 5.0f, 12.0f};
    EXPECT_EQ(ComposeVoltageAlarmText(volts, BandFactor(50), BandFactor(150)),
              std::string(k25High) + k33High + k5High + k12High);
}

TEST(VoltageAlarmTextBand, TheFactorIsWidenedNotRecomputed) {
    // 110 % is the float nearest 1.1 (1.10000002...), so 12 x that in double is a little
    // above 13.2: a reading of exactly 13.2f (13.1999998...) is inside.
    const RailReadings volts = {2.5f, 3.3f, 5.0f, 13.2f};
    EXPECT_EQ(ComposeVoltageAlarmText(volts, BandFactor(110), BandFactor(90)), "");
}

// Band factors from a range of limits, with readings one step either side of each bound and
// on it: the decisions hang on the last bit of the bound. The same factor above and below
// makes the band a single point, so every reading off it adds a line.
TEST(VoltageAlarmTextBand, DecidesOnTheExactBoundForEveryLimitOfTheReferenceTable) {
    using testsupport::FloatFromBits;
    const std::string lowLines = std::string(k25Low) + k33Low + k5Low + k12Low;
    for (const testsupport::BoundsRow& row : testsupport::AlarmBoundsTable()) {
        const float factor = FloatFromBits(row.factor);
        RailReadings below{};
        RailReadings above{};
        RailReadings at{};
        std::string atExpected;
        for (int rail = 0; rail < kRailCount; ++rail) {
            const testsupport::BoundsRow::Rail& r = row.rails[rail];
            EXPECT_EQ(testsupport::BitsOf(exact::Multiply(factor, kRailAlarms[rail].nominal)),
                      r.bound)
                << "limit " << row.limit << " rail " << rail;
            below[rail] = FloatFromBits(r.below);
            above[rail] = FloatFromBits(r.above);
            at[rail] = FloatFromBits(r.hasAt ? r.at : r.below);
            atExpected += r.hasAt ? "" : kRailAlarms[rail].tooLowLine;
        }
        EXPECT_EQ(ComposeVoltageAlarmText(below, factor, factor), lowLines) << row.limit;
        EXPECT_EQ(ComposeVoltageAlarmText(above, factor, factor),
                  std::string(k25High) + k33High + k5High + k12High)
            << row.limit;
        EXPECT_EQ(ComposeVoltageAlarmText(at, factor, factor), atExpected) << row.limit;
    }
}

} // namespace
