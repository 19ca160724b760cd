/*
 * Independent models of the key-value file reader and its number conversions, for the fuzz targets
 * to compare against. TranslateTextMode stops at the first 0x1A byte and turns CR LF pairs into
 * LF, and ReferenceLookup scans that text for a key with a Cursor. ReferenceToInt and
 * ReferenceToReal convert value text, and ExactBandFactor computes limit times 0.01f with a single
 * rounding.
 */
#include "ReferenceModel.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace fuzz {
namespace {

// A token keeps at most 254 characters and a skip discards at most 255. A value keeps at most 9,
// leaving room for the terminator in a 10-byte buffer.
constexpr size_t kTokenLimit = 254;
constexpr size_t kSkipLimit = 255;
constexpr size_t kValueLimit = 9;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool SameKey(const std::string& token, const std::string& key) {
    if (token.size() != key.size()) {
        return false;
    }
    for (size_t i = 0; i < token.size(); ++i) {
        if (Lower(token[i]) != Lower(key[i])) {
            return false;
        }
    }
    return true;
}

// A cursor that remembers whether anything tried to read past the end.
struct Cursor {
    const std::string& text;
    size_t position = 0;
    bool hitEnd = false;

    bool AtEnd() {
        if (position >= text.size()) {
            hitEnd = true;
            return true;
        }
        return false;
    }
    // Discards through `delimiter`, at most kSkipLimit other characters.
    void SkipPast(char delimiter) {
        for (size_t skipped = 0; skipped < kSkipLimit && !AtEnd(); ++skipped) {
            if (text[position++] == delimiter) {
                return;
            }
        }
    }
};

} // namespace

std::string TranslateTextMode(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        // Only a CR directly followed by LF is dropped, so "a\r\nb" becomes "a\nb" while a lone CR
        // stays.
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') {
            ++i;
        }
        text += static_cast<char>(data[i]);
    }
    return text;
}

std::optional<std::string> ReferenceLookup(const std::string& text, const std::string& key) {
    Cursor in{text};
    for (;;) {
        std::string token;
        // Only a space ends a token, so a tab or a newline becomes part of it. A token cut at 254
        // characters cannot match a longer key.
        while (token.size() < kTokenLimit && !in.AtEnd() && text[in.position] != ' ') {
            token += text[in.position++];
        }
        if (SameKey(token, key)) {
            // The value starts right after the '=', so "R1 = 4.7" gives " 4.7" with its leading
            // blank. It may run into the next line unless a '/' or the 9-character limit stops it.
            in.SkipPast('=');
            std::string value;
            while (value.size() < kValueLimit && !in.AtEnd() && text[in.position] != '/') {
                value += text[in.position++];
            }
            return value;
        }
        in.SkipPast('\n');
        // A match on the last line still returns, even with an empty value. Otherwise, reaching
        // the end in the token or the skip ends the search.
        if (in.hitEnd) {
            return std::nullopt;
        }
    }
}

int32_t ReferenceToInt(const char* text) {
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// Rebuilds the number in C syntax before calling strtod. "1.5D3x" becomes "1.5e3", which gives
// 1500. Text with no digit, such as "-.e5" or "inf", gives 0.0. An exponent marker without digits
// is dropped.
double ReferenceToReal(const char* text) {
    while (IsSpace(*text)) {
        ++text;
    }
    std::string number;
    if (*text == '+' || *text == '-') {
        number += *text++;
    }
    size_t digits = 0;
    for (; IsDigit(*text); ++text, ++digits) {
        number += *text;
    }
    if (*text == '.') {
        number += *text++;
        for (; IsDigit(*text); ++text, ++digits) {
            number += *text;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    if (*text == 'E' || *text == 'e' || *text == 'D' || *text == 'd') {
        const char* exponent = text + 1;
        std::string part = "e";
        if (*exponent == '+' || *exponent == '-') {
            part += *exponent++;
        }
        if (IsDigit(*exponent)) {
            for (; IsDigit(*exponent); ++exponent) {
                part += *exponent;
            }
            number += part;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

float ExactBandFactor(uint32_t limitPercent) {
    // 0.01f is an integer mantissa times a power of two; the product of that mantissa with a
    // 32-bit limit fits 64 bits exactly, and the conversion to float rounds it once.
    int exponent = 0;
    const float fraction = std::frexp(0.01f, &exponent);
    // A float holds 24 significant bits, so the fraction times 2^24 is a whole number and the cast
    // loses nothing.
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 24));
    const float rounded = static_cast<float>(uint64_t{limitPercent} * mantissa);
    return std::ldexp(rounded, exponent - 24);
}

} // namespace fuzz
