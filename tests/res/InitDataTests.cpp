// The interval list's initialisation records, read with a parser of their own here (not the
// framework's), so that the bytes are checked against the record format itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/framework/DialogTemplate.h"
#include "ui/res/Resources.h"

namespace {

struct Record {
    unsigned control;
    unsigned message;
    std::uint32_t length;
    std::string data; // the bytes as given, terminating zero included
};

struct Parsed {
    std::vector<Record> records;
    std::size_t consumed; // bytes up to and including the terminating zero identifier
};

unsigned Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Empty when a record runs past the end or the terminator is missing.
std::optional<Parsed> ParseInitData(std::span<const std::uint8_t> bytes) {
    Parsed out{{}, 0};
    std::size_t at = 0;
    for (;;) {
        if (at + 2 > bytes.size()) {
            return std::nullopt;
        }
        unsigned control = Le16(bytes, at);
        if (control == 0) {
            out.consumed = at + 2;
            return out;
        }
        if (at + 8 > bytes.size()) {
            return std::nullopt;
        }
        Record r{control, Le16(bytes, at + 2), Le32(bytes, at + 4), {}};
        at += 8;
        if (r.length > bytes.size() - at) {
            return std::nullopt;
        }
        r.data.assign(reinterpret_cast<const char*>(bytes.data() + at), r.length);
        at += r.length;
        out.records.push_back(std::move(r));
    }
}

std::span<const std::uint8_t> MonitorInitData() {
    for (const fw::DialogTemplate* t : MonitorResources().dialogs) {
        if (t->id == 102) {
            return t->initData;
        }
    }
    return {};
}

struct IntervalEntry {
    int index;
    const char* text;
    std::uint32_t length;
};

const IntervalEntry kIntervals[] = {
    {0, "2 Seconds", 10}, {1, "5 Seconds", 10},  {2, "10 Seconds", 11}, {3, "30 Seconds", 11},
    {4, "1 Minute", 9},   {5, "10 Minutes", 11}, {6, "30 Minutes", 11},
};

TEST(IntervalInitData, IsExactly131BytesEndingInTheTerminator) {
    std::span<const std::uint8_t> bytes = MonitorInitData();
    ASSERT_EQ(bytes.size(), 131u);
    auto parsed = ParseInitData(bytes);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->consumed, bytes.size()) << "bytes left after the terminator";
}

TEST(IntervalInitData, HoldsTheSevenIntervalsInOrder) {
    auto parsed = ParseInitData(MonitorInitData());
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->records.size(), std::size(kIntervals));
    for (const IntervalEntry& want : kIntervals) {
        SCOPED_TRACE(testing::Message() << "list index " << want.index);
        const Record& r = parsed->records[want.index];
        EXPECT_EQ(r.control, 1018u);
        EXPECT_EQ(r.message, 0x0403u);
        EXPECT_EQ(r.length, want.length);
        ASSERT_FALSE(r.data.empty());
        EXPECT_EQ(r.data.back(), '\0') << "the zero byte belongs to the data";
        EXPECT_EQ(r.data.find('\0'), r.data.size() - 1) << "one string per record";
        EXPECT_EQ(std::string(r.data.c_str()), want.text);
    }
}

// The parser above is what vouches for the resource; make sure it refuses broken input
// instead of reading whatever follows.
TEST(IntervalInitData, ParserRefusesTruncatedRecords) {
    std::span<const std::uint8_t> bytes = MonitorInitData();
    ASSERT_EQ(bytes.size(), 131u);
    const std::size_t cuts[] = {0, 1, 7, 17, 130};
    for (std::size_t cut : cuts) {
        EXPECT_FALSE(ParseInitData(bytes.first(cut)).has_value()) << "cut at " << cut;
    }
}

} // namespace
