// The polling-period table, the whole-degree unit conversions and the band factor.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "settings/PollPeriods.h"
#include "settings/TemperatureUnits.h"
#include "settings/VoltageBand.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(PollPeriodsTest, IndexSelectsPeriodOutsideIndexesClamp) {
    const struct {
        int32_t index;
        int32_t periodMs;
    } cases[] = {{0, 2000},    {1, 5000},    {2, 10000},      {3, 30000}, {4, 60000},  {5, 600000},
                 {6, 1800000}, {7, 1800000}, {kMax, 1800000}, {-1, 2000}, {kMin, 2000}};
    for (const auto& c : cases) {
        EXPECT_EQ(PollPeriodForIndex(c.index), c.periodMs) << c.index;
        EXPECT_GE(ClampPollIndex(c.index), 0);
        EXPECT_LE(ClampPollIndex(c.index), 6);
    }
}

TEST(TemperatureUnitsTest, CelsiusToFahrenheitTruncatesTowardZero) {
    const struct {
        int32_t celsius, fahrenheit;
    } cases[] = {{50, 122}, {40, 104}, {0, 32},  {-40, -40}, {37, 98},
                 {41, 105}, {-1, 31},  {-18, 0}, {-20, -4}};
    for (const auto& c : cases) {
        EXPECT_EQ(CelsiusToFahrenheit(c.celsius), c.fahrenheit) << c.celsius;
    }
}

TEST(TemperatureUnitsTest, FahrenheitToCelsiusTruncatesTowardZero) {
    const struct {
        int32_t fahrenheit, celsius;
    } cases[] = {{122, 50}, {104, 40}, {98, 36},   {105, 40}, {31, 0},
                 {30, -1},  {0, -17},  {-40, -40}, {140, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(FahrenheitToCelsius(c.fahrenheit), c.celsius) << c.fahrenheit;
    }
}

// User input can be any 32-bit number; the products wrap in 32 bits instead of overflowing
// (the sanitizer build would stop on signed overflow).
TEST(TemperatureUnitsTest, ExtremeValuesWrapWithoutOverflow) {
    // 9 * 2147483647 = 19327352823, which is 2147483639 modulo 2^32.
    EXPECT_EQ(CelsiusToFahrenheit(kMax), 2147483639 / 5 + 32);
    // 5 * (-2147483648 - 32) = -10737418400, which is 2147483488 modulo 2^32.
    EXPECT_EQ(FahrenheitToCelsius(kMin), 2147483488 / 9);
}

TEST(VoltageBandTest, FactorIsLimitTimesSinglePrecisionHundredth) {
    EXPECT_EQ(BandFactor(125), 1.25f);
    EXPECT_EQ(BandFactor(75), 0.75f);
    EXPECT_EQ(BandFactor(110), 1.1f);
    EXPECT_EQ(BandFactor(0), 0.0f);
    // The expected factors are written out exactly (hexadecimal), never computed here: a
    // product formed in the test would itself carry the x87's extra precision. 0.01f is
    // 5368709 / 2^29; each value is the float nearest limit times that.
    struct Case {
        uint32_t limit;
        float factor;
    };
    for (const Case c : {Case{1, 0x1.47ae14p-7f},            // 0.0099999998
                         Case{3, 0x1.eb851ep-6f},            // 0.0299999993
                         Case{99, 0x1.fae146p-1f},           // 0.98999995, not 0.99f
                         Case{100, 0x1p+0f},                 // 1 exactly
                         Case{101, 0x1.028f5cp+0f},          // 1.00999999
                         Case{16777216, 0x1.47ae14p+17f}}) { // 167772.15625
        EXPECT_EQ(BandFactor(c.limit), c.factor) << c.limit;
    }
    // Above 2^24 the limit itself is not a float; only the product is rounded: 99999999 *
    // 0.01f is 999999.96776..., whose nearest float is 999999.9375 (float(99999999) * 0.01f
    // gives 1e6).
    EXPECT_EQ(BandFactor(99999999u), 999999.9375f);
    EXPECT_EQ(BandFactor(16777217u), 167772.171875f);
}

} // namespace
