/*
 * Loads the committed number tables from the source tree's tests/data directory into rows of bit
 * patterns and display strings. It also converts those bit patterns to and from floating-point
 * values. Each loader takes the non-comment lines from Rows and reads the fields in column order.
 * A missing or malformed field leaves the row's stream failed, which the loader records as a
 * non-fatal test failure before keeping the row.
 */
#include "tests/support/NumberTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

// The rows of a table file, comment lines left out; fails the test when it cannot be read.
std::vector<std::istringstream> Rows(const char* name) {
    const std::string path = std::string(HWMON_SOURCE_DIR) + "/tests/data/" + name;
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    std::vector<std::istringstream> rows;
    for (std::string line; std::getline(file, line);) {
        // Empty lines and lines beginning with '#' are skipped. A '#' later in a line stays part
        // of the row.
        if (!line.empty() && line[0] != '#') {
            rows.emplace_back(line);
        }
    }
    return rows;
}

template <typename T> T Hex(std::istream& in) {
    std::string word;
    in >> word;
    // The word is read as hexadecimal with no 0x prefix needed. stoull throws on a word with no
    // hex digits, such as the empty word a short row leaves behind.
    return static_cast<T>(std::stoull(word, nullptr, 16));
}

std::string DisplayText(std::istream& in) {
    std::string word;
    in >> word;
    // Underscores take the place of spaces, so a padded "%5.2f" string can be written as one
    // whitespace-free word.
    std::replace(word.begin(), word.end(), '_', ' ');
    return word;
}

} // namespace

std::vector<ReadingsRow> ReadingsTable() {
    std::vector<ReadingsRow> table;
    for (std::istringstream& in : Rows("readings.txt")) {
        ReadingsRow row{};
        in >> row.byte;
        for (uint64_t& v : row.volts) {
            v = Hex<uint64_t>(in);
        }
        for (uint32_t& r : row.rails) {
            r = Hex<uint32_t>(in);
        }
        for (std::string& t : row.voltsText) {
            t = DisplayText(in);
        }
        for (std::string& t : row.railsText) {
            t = DisplayText(in);
        }
        EXPECT_TRUE(in) << "malformed row for byte " << row.byte;
        table.push_back(row);
    }
    // readings.txt must hold exactly one row for each of the 256 byte values.
    EXPECT_EQ(table.size(), 256u);
    return table;
}

std::vector<BoundsRow> AlarmBoundsTable() {
    std::vector<BoundsRow> table;
    for (std::istringstream& in : Rows("alarm-bounds.txt")) {
        BoundsRow row{};
        in >> row.limit;
        row.factor = Hex<uint32_t>(in);
        for (BoundsRow::Rail& rail : row.rails) {
            rail.bound = Hex<uint64_t>(in);
            rail.below = Hex<uint32_t>(in);
            std::string at;
            in >> at;
            // A '-' in this column means no single-precision reading equals the bound. at is then
            // 0 and carries no meaning.
            rail.hasAt = at != "-";
            rail.at = rail.hasAt ? static_cast<uint32_t>(std::stoul(at, nullptr, 16)) : 0;
            rail.above = Hex<uint32_t>(in);
        }
        EXPECT_TRUE(in) << "malformed row for limit " << row.limit;
        table.push_back(row);
    }
    EXPECT_FALSE(table.empty());
    return table;
}

double DoubleFromBits(uint64_t bits) {
    return std::bit_cast<double>(bits);
}

float FloatFromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

uint64_t BitsOf(double value) {
    return std::bit_cast<uint64_t>(value);
}

uint32_t BitsOf(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace testsupport
