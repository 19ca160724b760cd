// The real conversion on number texts far longer than any value text: the digits of a long
// mantissa shift the value by as many places as there are digits, so an exponent beyond the
// double range can still give an ordinary number. The C library's strtod, on the same text
// with an "e" exponent, is the reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "settings/KeyValueFile.h"

namespace {

struct LongText {
    const char* name;
    std::string text;
};

const std::string kZeros(100003, '0');

TEST(LongNumberTextTest, ExponentBeyondRangeIsShiftedBackByTheMantissa) {
    const LongText cases[] = {
        {"IntegerDigitsAgainstNegativeExponent", "1" + kZeros + "e-100005"},
        {"FractionDigitsAgainstPositiveExponent", "0." + kZeros + "1e+100010"},
        {"StillTooSmall", "1" + kZeros + "e-100400"},
        {"StillTooLarge", "0." + kZeros + "1e100400"},
        {"NegativeWithDExponent", "-1" + kZeros + "d-100004"},
    };
    for (const LongText& c : cases) {
        std::string reference = c.text;
        if (size_t d = reference.find('d'); d != std::string::npos) {
            reference[d] = 'e';
        }
        EXPECT_EQ(ValueToReal(c.text.c_str()), std::strtod(reference.c_str(), nullptr)) << c.name;
    }
}

} // namespace
