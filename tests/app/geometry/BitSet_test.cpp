// Counting the bits of a BitSet: only the first bit-count bits count, the up-to count is
// inclusive, and nothing past the byte array is read.
#include "app/geometry/BitSet.h"

#include <gtest/gtest.h>

namespace {

TEST(BitSet, CountSetBitsCountsOnlyTheFirstBitCountBits)
{
    uint8_t bytes[3] = {0xFF, 0x81, 0xFF};
    struct Case
    {
        const char* name;
        uint32_t byteCount;
        uint32_t bitCount;
        uint32_t expected;
    };
    const Case cases[] = {
        {"no bytes, no bits", 0, 0, 0},
        {"whole first byte", 3, 8, 8},
        {"a partial byte is masked", 3, 9, 9},
        {"bits past bit 15 are ignored", 3, 16, 10},
        {"every bit", 3, 24, 18},
        {"a bit count past the bytes reads no further", 2, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitSet set{c.byteCount != 0 ? bytes : nullptr, c.byteCount, c.bitCount};
        EXPECT_EQ(CountSetBits(set), c.expected);
    }
}

TEST(BitSet, CountSetBitsUpToIsInclusiveAndRefusesIndicesPastTheCount)
{
    // Bits 1, 3 and 9 set; nine bits count.
    uint8_t bytes[2] = {0x0A, 0x02};
    BitSet set{bytes, 2, 9};
    EXPECT_EQ(CountSetBitsUpTo(set, 0), 0);
    EXPECT_EQ(CountSetBitsUpTo(set, 1), 1);
    EXPECT_EQ(CountSetBitsUpTo(set, 2), 1);
    EXPECT_EQ(CountSetBitsUpTo(set, 3), 2);
    EXPECT_EQ(CountSetBitsUpTo(set, 8), 2);
    // i equal to the bit count is still answered; past it is -1.
    EXPECT_EQ(CountSetBitsUpTo(set, 9), 3);
    EXPECT_EQ(CountSetBitsUpTo(set, 10), -1);
    BitSet empty{nullptr, 0, 0};
    EXPECT_EQ(CountSetBitsUpTo(empty, 0), 0);
    EXPECT_EQ(CountSetBitsUpTo(empty, 1), -1);
}

} // namespace
