// Arbitrary bytes as a whole key = value file: every lookup must end, answer 0 or 1, fill at
// most 9 characters plus the terminator (and nothing on 0), and agree with the reference
// scan; both conversions must agree with the C library on any text.
#include <cmath>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "ReferenceModel.h"
#include "settings/KeyValueFile.h"

namespace {

constexpr char kFileName[] = "fuzz.dat";
constexpr unsigned char kCanary = 0xA5;
// Past the 10 bytes LookupKey may write, to catch a write beyond them.
constexpr size_t kGuardedSize = kLookupValueBufferSize + 16;
// Keys of all three files, short and long, upper, lower and mixed case.
const char* const kKeys[] = {"CpuOverTemp", "VoltAbnomalAlarm", "PollingInterval",
                             "R1",          "CPU_TEMP_PIN",     "system_fan_pin"};
// Text longer than this exercises nothing new in the conversions.
constexpr size_t kConversionTextLimit = 512;

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckConversions(const char* text) {
    FUZZ_CHECK(ValueToInt(text) == fuzz::ReferenceToInt(text));
    FUZZ_CHECK(SameDouble(ValueToReal(text), fuzz::ReferenceToReal(text)));
}

// The first word of the file as a key, so that matches are common whatever the input.
std::string KeyFromInput(const uint8_t* data, size_t size) {
    std::string key;
    for (size_t i = 0; i < size && key.size() < 32; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\0') {
            break;
        }
        key += c;
    }
    return key;
}

void CheckLookup(const std::string& text, const char* key) {
    unsigned char buffer[kGuardedSize];
    std::memset(buffer, kCanary, sizeof buffer);
    char* value = reinterpret_cast<char*>(buffer);

    const int found = LookupKey(kFileName, key, value);

    FUZZ_CHECK(found == 0 || found == 1);
    const std::optional<std::string> expected = fuzz::ReferenceLookup(text, key);
    FUZZ_CHECK(found == (expected.has_value() ? 1 : 0));
    // The value text may hold NUL bytes from the file, so its length comes from the model.
    size_t written = 0;
    if (found == 1) {
        FUZZ_CHECK(expected->size() < kLookupValueBufferSize);
        FUZZ_CHECK(std::memcmp(value, expected->data(), expected->size()) == 0);
        FUZZ_CHECK(value[expected->size()] == '\0');
        written = expected->size() + 1;
    }
    for (size_t i = written; i < sizeof buffer; ++i) {
        FUZZ_CHECK(buffer[i] == kCanary);
    }
    if (found == 1) {
        CheckConversions(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchDirectory();
    fuzz::WriteWholeFile(kFileName, data, size);
    const std::string text = fuzz::TranslateTextMode(data, size);

    FUZZ_CHECK(CanOpenForReading(kFileName));
    for (const char* key : kKeys) {
        CheckLookup(text, key);
    }
    const std::string ownKey = KeyFromInput(data, size);
    if (!ownKey.empty()) {
        CheckLookup(text, ownKey.c_str());
    }

    std::string raw(reinterpret_cast<const char*>(data), std::min(size, kConversionTextLimit));
    CheckConversions(raw.c_str());
    return 0;
}
