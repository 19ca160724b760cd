// The dialog initialisation records: walking them, and refusing damaged data without
// reading past it.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/InitData.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one record: a 16-bit id, a 16-bit message and a 32-bit length, all little-endian,
// followed by the data bytes. For example, id 1018 (0x03FA) becomes the bytes FA 03.
Bytes Record(uint16_t id, uint16_t message, const std::string& data) {
    Bytes b = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
               static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8)};
    const auto length = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(length >> (8 * i)));
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// A zero control id marks the end of the records.
const Bytes kEnd = {0, 0};

TEST(InitData, WalksRecordsInOrderUntilTheEndMarker) {
    const Bytes data =
        Concat({Record(1018, 0x0403, std::string("2 Seconds\0", 10)),
                Record(0x1234, 0x0143, std::string("x\0", 2)), kEnd, Record(7, 7, "never read")});
    std::vector<fw::InitRecord> records;
    ASSERT_TRUE(fw::ParseInitData(data, records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].controlId, 1018);
    EXPECT_EQ(records[0].message, fw::kInitCbAddString16);
    // data keeps all 10 bytes including the NUL, while Text stops at the NUL.
    EXPECT_EQ(records[0].data.size(), 10u);
    EXPECT_EQ(records[0].Text(), "2 Seconds");
    EXPECT_EQ(records[1].controlId, 0x1234);
    EXPECT_EQ(records[1].message, 0x0143u);
}

TEST(InitData, DamagedDataKeepsTheWholeRecordsBeforeTheDamage) {
    const Bytes good = Record(5, 0x0403, std::string("ok\0", 3));
    struct Damage {
        const char* what;
        Bytes tail;
        // complete is what ParseInitData is expected to return.
        bool complete;
    };
    Bytes tooLong = Record(6, 0x0403, "abc");
    tooLong[4] = 200; // the length claims more than there is
    // Each tail follows one good record. Whatever the damage, the good record is kept and nothing
    // partial is added. Running out of data exactly at a record boundary, with no end marker,
    // still counts as complete.
    const Damage cases[] = {
        {"length past the end", tooLong, false},
        {"header cut short", {6, 0, 3, 4, 1}, false},
        {"one stray byte", {6}, false},
        {"no end marker", {}, true},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        const Bytes data = Concat({good, d.tail});
        std::vector<fw::InitRecord> records;
        EXPECT_EQ(fw::ParseInitData(data, records), d.complete);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Text(), "ok");
    }
}

// With no NUL in the data, Text returns all of its bytes.
TEST(InitData, TextWithoutTerminatorIsTakenWhole) {
    const Bytes data = Concat({Record(5, 0x0403, "abc"), kEnd});
    std::vector<fw::InitRecord> records;
    ASSERT_TRUE(fw::ParseInitData(data, records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Text(), "abc");
}

} // namespace
