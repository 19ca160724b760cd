#include <cstddef>
#include <cstring>

#include "settings/KeyValueFile.h"
#include "settings/TextModeReader.h"

namespace {

// Limits of the scan; the files were written for a reader with exactly these limits, and
// the way long lines split into tokens depends on them.
constexpr size_t kTokenLimit = 254;
constexpr int kSkipLimit = 255;
constexpr size_t kValueLimit = kLookupValueBufferSize - 1;

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool TokenMatchesKey(const char* token, size_t tokenLength, const char* key) {
    if (std::strlen(key) != tokenLength) {
        return false;
    }
    for (size_t i = 0; i < tokenLength; ++i) {
        if (AsciiLower(token[i]) != AsciiLower(key[i])) {
            return false;
        }
    }
    return true;
}

// Everything up to the next blank (left unread), line feeds included.
size_t ReadToken(TextModeReader& in, char* token) {
    size_t length = 0;
    while (length < kTokenLimit) {
        int c = in.Peek();
        if (c == TextModeReader::kEnd || c == ' ') {
            break;
        }
        token[length++] = static_cast<char>(in.Get());
    }
    return length;
}

// Discards through the delimiter, giving up after kSkipLimit other characters.
void SkipPast(TextModeReader& in, int delimiter) {
    for (int skipped = 0; skipped < kSkipLimit; ++skipped) {
        int c = in.Get();
        if (c == TextModeReader::kEnd || c == delimiter) {
            return;
        }
    }
}

void ReadValue(TextModeReader& in, char* value) {
    size_t length = 0;
    while (length < kValueLimit) {
        int c = in.Peek();
        if (c == TextModeReader::kEnd || c == '/') {
            break;
        }
        value[length++] = static_cast<char>(in.Get());
    }
    value[length] = '\0';
}

} // namespace

int LookupKey(const char* fileName, const char* key, char* value) {
    if (key == nullptr || value == nullptr) {
        return 0;
    }
    TextModeReader in(fileName);
    if (!in.IsOpen()) {
        return 0;
    }
    char token[kTokenLimit];
    // Each pass consumes at least one character or meets the end, and the reader stops at
    // the size the file had when opened, so the loop ends.
    for (;;) {
        size_t tokenLength = ReadToken(in, token);
        if (TokenMatchesKey(token, tokenLength, key)) {
            SkipPast(in, '=');
            ReadValue(in, value);
            return 1;
        }
        SkipPast(in, '\n');
        if (in.ReachedEnd()) {
            return 0;
        }
    }
}

bool CanOpenForReading(const char* fileName) {
    return TextModeReader(fileName).IsOpen();
}
