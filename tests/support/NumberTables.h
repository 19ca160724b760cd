// The committed tables of exact numbers (tests/data, made by tools/make_number_tables.py)
// and their parts as the tests need them. The expected values come from the table as bit
// patterns: a test computes no floating-point value of its own to compare against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// readings.txt: one row per register byte.
struct ReadingsRow {
    int byte;
    uint64_t volts[5];        // VCore, 2.5 V, 3.3 V, 5 V, 12 V, as double bit patterns
    uint32_t rails[4];        // the four supervised rails rounded to single precision
    std::string voltsText[5]; // "%5.2f" of the doubles
    std::string railsText[4]; // "%5.2f" of the singles
};
std::vector<ReadingsRow> ReadingsTable();

// alarm-bounds.txt: one row per band limit.
struct BoundsRow {
    uint32_t limit;
    uint32_t factor; // single-precision bit pattern
    // Per rail: the bound factor x nominal in double precision, and the single-precision
    // readings just below it, equal to it (when there is one) and just above it.
    struct Rail {
        uint64_t bound;
        uint32_t below;
        bool hasAt;
        uint32_t at;
        uint32_t above;
    } rails[4]; // 2.5 V, 3.3 V, 5 V, 12 V
};
std::vector<BoundsRow> AlarmBoundsTable();

double DoubleFromBits(uint64_t bits);
float FloatFromBits(uint32_t bits);
uint64_t BitsOf(double value);
uint32_t BitsOf(float value);

} // namespace testsupport
