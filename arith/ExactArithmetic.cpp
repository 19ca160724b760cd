#include "arith/ExactArithmetic.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace exact {
namespace {

// An IEEE 754 binary format: significand digits (the hidden bit counted), the exponent of the
// lowest bit of its smallest subnormal, the biased exponent of infinity, the sign's bit.
struct Format {
    int digits;
    int minExponent;
    uint64_t infinityField;
    int signBit;
};
constexpr Format kDouble = {53, -1074, 0x7FF, 63};
constexpr Format kFloat = {24, -149, 0xFF, 31};

// The value (-1)^negative x significand x 2^exponent.
struct Unpacked {
    bool negative;
    uint64_t significand;
    int exponent;
};

// Number of significant bits (std::bit_width gives an unsigned count in some libraries).
int Width(uint64_t value) {
    return static_cast<int>(std::bit_width(value));
}

// Zero, infinity and NaN: an operation with such an operand never rounds, so the FPU's own
// result is exact on every processor.
bool IsFiniteNonZero(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    return (bits << 1) != 0 && ((bits >> 52) & 0x7FF) != 0x7FF;
}

Unpacked Unpack(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const uint64_t field = (bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (field == 0) {
        return {negative, fraction, kDouble.minExponent};
    }
    return {negative, fraction | (uint64_t{1} << 52), static_cast<int>(field) - 1075};
}

// Shifts the significand left until it has `width` bits; the value stays the same.
Unpacked Normalized(Unpacked value, int width) {
    const int shift = width - Width(value.significand);
    return {value.negative, value.significand << shift, value.exponent - shift};
}

// Right shift that keeps a trace of any bit shifted out in the lowest bit.
uint64_t ShiftRightSticky(uint64_t value, int shift) {
    if (shift == 0) {
        return value;
    }
    if (shift >= 64) {
        return value != 0;
    }
    return (value >> shift) | ((value << (64 - shift)) != 0);
}

// The bits of (-1)^negative x significand x 2^exponent in `format`, rounded once to nearest,
// ties to even; `sticky` tells of non-zero bits below the significand. The significand is not
// 0, and when `sticky` is set it has at least two bits more than the format keeps.
uint64_t Round(const Format& format, bool negative, uint64_t significand, int exponent,
               bool sticky) {
    const int shift = std::max(Width(significand) - format.digits,
                               format.minExponent - exponent); // subnormals keep fewer digits
    uint64_t kept = 0;
    if (shift <= 0) {
        kept = significand << -shift;
    } else if (shift <= 64) {
        const uint64_t rest = shift < 64 ? significand & ((uint64_t{1} << shift) - 1) : significand;
        const uint64_t half = uint64_t{1} << (shift - 1);
        kept = shift < 64 ? significand >> shift : 0;
        if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
            ++kept;
        }
    } // beyond 64 bits below the smallest subnormal: less than half of it, rounds to 0
    exponent += shift;
    if ((kept >> format.digits) != 0) { // rounding carried into a new digit
        kept >>= 1;
        ++exponent;
    }

    const int fractionBits = format.digits - 1;
    const uint64_t sign = uint64_t{negative} << format.signBit;
    const bool subnormal = (kept >> fractionBits) == 0;
    const uint64_t field = subnormal ? 0 : static_cast<uint64_t>(exponent - format.minExponent + 1);
    if (field >= format.infinityField) {
        return sign | (format.infinityField << fractionBits);
    }
    return sign | (field << fractionBits) | (kept & ((uint64_t{1} << fractionBits) - 1));
}

double ToDouble(uint64_t bits) {
    return std::bit_cast<double>(bits);
}

} // namespace

double Add(double a, double b) {
    if (!IsFiniteNonZero(a) || !IsFiniteNonZero(b)) {
        return a + b;
    }
    // 63 bits leave ten zero bits below each significand and room for the carry.
    Unpacked x = Normalized(Unpack(a), 63);
    Unpacked y = Normalized(Unpack(b), 63);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
    }
    y.significand = ShiftRightSticky(y.significand, std::min(x.exponent - y.exponent, 64));
    if (x.negative == y.negative) {
        return ToDouble(
            Round(kDouble, x.negative, x.significand + y.significand, x.exponent, false));
    }
    const uint64_t difference = x.significand - y.significand;
    if (difference == 0) {
        return 0.0; // an exact cancellation is +0 when rounding to nearest
    }
    return ToDouble(Round(kDouble, x.negative, difference, x.exponent, false));
}

double Multiply(double a, double b) {
    if (!IsFiniteNonZero(a) || !IsFiniteNonZero(b)) {
        return a * b;
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    // The 106-bit product from 32-bit halves (no 128-bit integers on 32-bit targets).
    const uint64_t xLow = x.significand & 0xFFFFFFFF;
    const uint64_t xHigh = x.significand >> 32;
    const uint64_t yLow = y.significand & 0xFFFFFFFF;
    const uint64_t yHigh = y.significand >> 32;
    const uint64_t lowLow = xLow * yLow;
    const uint64_t lowHigh = xLow * yHigh;
    const uint64_t highLow = xHigh * yLow;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
    uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFF);
    const uint64_t high = xHigh * yHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);

    // Fold the upper word in, keeping the 64 leading bits and a trace of the rest.
    int exponent = x.exponent + y.exponent;
    bool sticky = false;
    if (high != 0) {
        const int extra = Width(high);
        sticky = (low << (64 - extra)) != 0;
        low = (high << (64 - extra)) | (low >> extra);
        exponent += extra;
    }
    return ToDouble(Round(kDouble, x.negative != y.negative, low, exponent, sticky));
}

double Divide(double a, double b) {
    if (!IsFiniteNonZero(a) || !IsFiniteNonZero(b)) {
        return a / b;
    }
    const Unpacked x = Normalized(Unpack(a), 53);
    const Unpacked y = Normalized(Unpack(b), 53);
    // Long division, one quotient bit a step: 62 bits of x / y (which lies between 1/2 and 2),
    // the remainder telling whether anything is left below them.
    uint64_t remainder = x.significand;
    uint64_t quotient = 0;
    for (int step = 0; step < 62; ++step) {
        quotient <<= 1;
        if (remainder >= y.significand) {
            remainder -= y.significand;
            quotient |= 1;
        }
        remainder <<= 1;
    }
    return ToDouble(Round(kDouble, x.negative != y.negative, quotient, x.exponent - y.exponent - 61,
                          remainder != 0));
}

float MultiplyToFloat(uint32_t count, float factor) {
    if (count == 0 || !IsFiniteNonZero(factor)) {
        return static_cast<float>(count) * factor; // exact: no digit is lost
    }
    // A float widens to a double exactly; its at most 24 significant bits times the count's 32
    // fit in 64.
    const Unpacked x = Unpack(factor);
    const int zeros = std::countr_zero(x.significand);
    const uint64_t significand = x.significand >> zeros;
    return std::bit_cast<float>(static_cast<uint32_t>(
        Round(kFloat, x.negative, uint64_t{count} * significand, x.exponent + zeros, false)));
}

float ToFloat(double value) {
    if (!IsFiniteNonZero(value)) {
        return static_cast<float>(value);
    }
    const Unpacked x = Unpack(value);
    return std::bit_cast<float>(
        static_cast<uint32_t>(Round(kFloat, x.negative, x.significand, x.exponent, false)));
}

} // namespace exact
