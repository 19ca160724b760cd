// Reading numbers from edit boxes: the lenient read behind GetDlgItemInt and the stricter
// validation of the data exchange.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include <optional>

#include "platform/framework/IntegerText.h"

namespace {

using fw::ReadInteger;
using fw::ValidateSignedText;
using fw::ValidateUnsignedText;

struct Case {
    const char* text;
    std::optional<int32_t> asSigned;    // validation of a signed box
    std::optional<uint32_t> asUnsigned; // validation of an unsigned box
};

constexpr auto kNo = std::nullopt;

const Case kCases[] = {
    {"0", 0, 0u},
    {"00", 0, 0u},
    {"0 ", 0, 0u},
    {" \t0", 0, 0u},
    {"12", 12, 12u},
    {"  12 \t", 12, 12u},
    {"+12", 12, 12u},
    {"-5", -5, kNo},
    {" -5", -5, kNo},
    {"007", 7, 7u},
    {"", kNo, kNo},
    {"   ", kNo, kNo},
    {"+0", kNo, kNo},
    {"-0", kNo, kNo},
    {"12abc", kNo, kNo},
    {"abc", kNo, kNo},
    {"1 2", kNo, kNo},
    {"- 5", kNo, kNo},
    {"+-5", kNo, kNo},
    {"0x10", kNo, kNo},
    {"12\n", kNo, kNo}, // only blanks and tabs may follow
    {"\n12", kNo, kNo}, // or lead
    {"2147483647", 2147483647, 2147483647u},
    {"-2147483648", INT32_MIN, kNo},
    {"2147483648", kNo, 2147483648u},
    {"-2147483649", kNo, kNo},
    {"4294967295", kNo, 4294967295u},
    {"4294967296", kNo, kNo},
    {"99999999999999999999999", kNo, kNo},
};

TEST(IntegerText, ValidationOfSignedAndUnsignedBoxes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(ValidateSignedText(c.text), c.asSigned);
        EXPECT_EQ(ValidateUnsignedText(c.text), c.asUnsigned);
    }
}

// GetDlgItemInt: a number or nothing, but a zero needs no leading digit 0.
TEST(IntegerText, PlainReadingAcceptsAnyZeroAndRefusesNonNumbers) {
    struct Read {
        const char* text;
        bool bSigned;
        std::optional<uint32_t> value;
    };
    const Read reads[] = {
        {"+0", true, 0u},
        {"-0", true, 0u},
        {" -7 ", true, static_cast<uint32_t>(-7)},
        {"-7", false, kNo},
        {"12abc", true, kNo},
        {"", true, kNo},
        {"2147483648", true, kNo},
        {"4294967295", false, 4294967295u},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(std::string("text \"") + r.text + "\"");
        EXPECT_EQ(ReadInteger(r.text, r.bSigned), r.value);
    }
}

} // namespace
