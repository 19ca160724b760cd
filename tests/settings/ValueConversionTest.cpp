// Integer and real conversion of value texts, including what LookupKey hands over (blanks,
// line feeds and the start of the next line around the number).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "settings/KeyValueFile.h"

namespace {

struct IntCase {
    const char* text;
    int expected;
};

const IntCase kIntCases[] = {
    {" 50\nCpuHy", 50},
    {"  +7", 7},
    {"-3", -3},
    {" \t\n\v\f\r12", 12},
    {" 9 ", 9},
    {"12ab", 12},
    {"0x10", 0},
    {"", 0},
    {"abc", 0},
    {"- 5", 0},
    {"+-5", 0},
    {"\nCpuHysTe", 0},
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<int32_t>::min()},
    {"99999999999", std::numeric_limits<int32_t>::max()},
    {"-99999999999", std::numeric_limits<int32_t>::min()},
};

TEST(ValueToIntTest, ConvertsLeadingDecimalNumber) {
    for (const IntCase& c : kIntCases) {
        EXPECT_EQ(ValueToInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

struct RealCase {
    const char* text;
    double expected;
};

const RealCase kRealCases[] = {
    {"4.7e1", 47.0},
    {"0x10", 0.0},
    {"1d2", 100.0},
    {"1D2", 100.0},
    {"1E2", 100.0},
    {"2.5e-1", 0.25},
    {"1e+2", 100.0},
    {"-3.5", -3.5},
    {"  +7", 7.0},
    {" 4.7\nR2 = ", 4.7},
    {".5", 0.5},
    {"5.", 5.0},
    {"1,5", 1.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"1x2", 1.0},
    {".", 0.0},
    {"e5", 0.0},
    {"", 0.0},
    {"inf", 0.0},
    {"-inf", 0.0},
    {"nan", 0.0},
    {"infinity", 0.0},
    {"1e-400", 0.0},
    {"1e400", std::numeric_limits<double>::infinity()},
    {"-1e400", -std::numeric_limits<double>::infinity()},
    {"0.0001e400", std::numeric_limits<double>::infinity()},
    {"12345e-320", 1.2345e-316},
    {"12345e-330", 0.0},
    // Rounded once from the exact decimal value: a conversion that multiplies by a power of
    // ten on the x87 FPU rounds these twice and ends one unit off.
    {"73998e22", 0x1.320c6e170365bp+89},
    {"7.3998e26", 0x1.320c6e170365bp+89},
    {"863311e22", 0x1.be52426dd8565p+92},
    {"-97764e22", -0x1.9457a94c3742dp+89},
};

TEST(ValueToRealTest, ConvertsLongestDecimalPrefix) {
    for (const RealCase& c : kRealCases) {
        EXPECT_EQ(ValueToReal(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ValueConversionTest, NullTextIsZero) {
    EXPECT_EQ(ValueToInt(nullptr), 0);
    EXPECT_EQ(ValueToReal(nullptr), 0.0);
}

} // namespace
