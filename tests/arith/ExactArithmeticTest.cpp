// Double-precision steps done in integers: each result rounded once, to nearest with ties to
// even, including the cases an x87 FPU gets wrong by rounding twice (first to 64 bits, then
// to 53) and the edges of the range. Expected values are hexadecimal literals, exact in any
// build.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "arith/ExactArithmetic.h"

namespace {

struct Case {
    const char* name;
    double a;
    double b;
    double expected;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLargest = 0x1.fffffffffffffp+1023;

uint64_t Bits(double value) {
    return std::bit_cast<uint64_t>(value);
}

uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

TEST(ExactArithmeticTest, AddRoundsOnce) {
    const Case cases[] = {
        {"tie to even", 1.0, 0x1p-53, 1.0},
        {"just above the tie (x87: 1)", 1.0, 0x1.0000004p-53, 0x1.0000000000001p+0},
        {"tie below, downwards to even", 1.0, -0x1p-54, 1.0},
        {"past the tie below", 1.0, -0x1.8p-54, 0x1.fffffffffffffp-1},
        {"far smaller operand", -1.0, 0x1p-200, -1.0},
        {"cancellation gives +0", -0x1.23p+5, 0x1.23p+5, 0.0},
        {"subnormal result", 0x1p-1022, -0x1.8p-1023, 0x0.4p-1022},
        {"overflow", kLargest, 0x1p+970, kInfinity},
        {"zero operand", 0.0, -0x1.5p-3, -0x1.5p-3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(exact::Add(c.a, c.b)), Bits(c.expected)) << c.name;
        EXPECT_EQ(Bits(exact::Add(c.b, c.a)), Bits(c.expected)) << c.name << ", swapped";
    }
}

TEST(ExactArithmeticTest, MultiplyRoundsOnce) {
    const Case cases[] = {
        {"double rounding on x87", 0x1.478bd3c2cf912p+0, 0x1.f583bf6848244p+0,
         0x1.40d69b702e80bp+1},
        {"1.25 x 3.3", 1.25, 3.3, 0x1.08p+2},
        {"low bits beyond 64", 0x1.0000000000001p+0, 0x1.0000000000001p+0, 0x1.0000000000002p+0},
        {"subnormal tie to even", 0x1.8p-1022, 0x1p-52, 0x0.0000000000002p-1022},
        {"negative overflow", -0x1p+1000, 0x1p+100, -kInfinity},
        {"zero keeps its sign", -0.0, 3.0, -0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(exact::Multiply(c.a, c.b)), Bits(c.expected)) << c.name;
        EXPECT_EQ(Bits(exact::Multiply(c.b, c.a)), Bits(c.expected)) << c.name << ", swapped";
    }
}

TEST(ExactArithmeticTest, DivideRoundsOnce) {
    const Case cases[] = {
        {"double rounding on x87", 0x1.3ea58d7916ac1p+0, 0x1.3aa70381f9869p+0,
         0x1.033fef0dac0f5p+0},
        {"a third", 1.0, 3.0, 0x1.5555555555555p-2},
        {"exact", -7.5, 2.5, -3.0},
        {"subnormal tie to even", 0x0.0000000000003p-1022, 2.0, 0x0.0000000000002p-1022},
        {"below the smallest subnormal", 0x1p-1074, 4.0, 0.0},
        {"overflow", 0x1p+1000, 0x1p-100, kInfinity},
        {"by zero", -2.0, 0.0, -kInfinity},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(exact::Divide(c.a, c.b)), Bits(c.expected)) << c.name;
    }
    EXPECT_TRUE(std::isnan(exact::Divide(0.0, 0.0)));
}

TEST(ExactArithmeticTest, ToFloatRoundsOnce) {
    const struct {
        double value;
        float expected;
    } cases[] = {
        {-0x1.5p-3, -0x1.5p-3f},                    // exact
        {0x1.000001p+0, 1.0f},                      // tie to even
        {0x1.0000010000001p+0, 0x1.000002p+0f},     // just above the tie
        {-0x1.8p-149, -0x1p-148f},                  // subnormal tie to even
        {0x1p-150, 0.0f},                           // tie between 0 and the smallest
        {0x1.0000000000001p-150, 0x1p-149f},        // just above that tie
        {0x1.fffffefffffffp+127, 0x1.fffffep+127f}, // under half a unit beyond: the largest
        {0x1.ffffffp+127, std::numeric_limits<float>::infinity()}, // the tie beyond rounds up
        {-1e300, -std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(exact::ToFloat(c.value)), Bits(c.expected)) << std::hexfloat << c.value;
    }
}

// A whole number times a float, rounded once: where a double in between would round first.
TEST(ExactArithmeticTest, MultiplyToFloatRoundsOnce) {
    const struct {
        uint32_t count;
        float factor;
        float expected;
    } cases[] = {
        {125, 0.01f, 0x1.4p+0f},               // exact after rounding: 1.25
        {1834308941u, 0.01f, 0x1.17e4b2p+24f}, // through a double: one unit off
        {16777217u, 1.0f, 0x1p+24f},           // tie to even, down
        {16777219u, 1.0f, 0x1.000004p+24f},    // tie to even, up
        {3, -0.5f, -1.5f},                     // sign
        {0, -2.0f, -0.0f},                     // zero keeps the sign of the product
        {3, 0x1p-149f, 0x1.8p-148f},           // subnormal
        {4294967295u, 0x1.fffffep+127f, std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(exact::MultiplyToFloat(c.count, c.factor)), Bits(c.expected))
            << c.count << " x " << std::hexfloat << c.factor;
    }
}

} // namespace
