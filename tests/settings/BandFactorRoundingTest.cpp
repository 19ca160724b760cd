// The band factor is the limit times 0.01f rounded once to single precision. The expected
// values were worked out in exact arithmetic; the last four limits are those of the whole
// 32-bit range where a product formed in double (rounded to 53 bits, then to 24) ends one
// unit off.
#include <gtest/gtest.h>

#include <cstdint>

#include "settings/VoltageBand.h"
#include "tests/support/NumberTables.h"

namespace {

struct FactorCase {
    uint32_t limit;
    float factor;
};

const FactorCase kFactorCases[] = {
    {0, 0x0p+0f},
    {1, 0x1.47ae14p-7f},
    {75, 0x1.8p-1f},
    {90, 0x1.ccccccp-1f},
    {110, 0x1.19999ap+0f},
    {125, 0x1.4p+0f},
    {99999999, 0x1.e847fep+19f},
    {4294967295u, 0x1.47ae14p+25f},
    {1834308941u, 0x1.17e4b2p+24f},
    {2460658355u, 0x1.777776p+24f},
    {3668617882u, 0x1.17e4b2p+25f},
    {4071271091u, 0x1.369d02p+25f},
};

TEST(BandFactorRoundingTest, ProductIsRoundedOnceToSinglePrecision) {
    for (const FactorCase& c : kFactorCases) {
        EXPECT_EQ(BandFactor(c.limit), c.factor) << "limit " << c.limit;
    }
}

TEST(BandFactorRoundingTest, EveryLimitOfTheReferenceTable) {
    for (const testsupport::BoundsRow& row : testsupport::AlarmBoundsTable()) {
        EXPECT_EQ(testsupport::BitsOf(BandFactor(row.limit)), row.factor) << "limit " << row.limit;
    }
}

} // namespace
