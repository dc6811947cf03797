// Counting the bits of a BitSet. Whole bytes are counted with the population count; the last,
// partial byte is masked to the bits that count.
#include "app/geometry/BitSet.h"

#include <bit>

// Set bits among bits 0 to n - 1, reading no byte at or past byteCount.
static uint32_t count_first_bits(const BitSet& set, uint64_t n)
{
    uint64_t available = uint64_t(set.byteCount) * 8;
    if (n > available)
        n = available;
    if (set.bytes == nullptr || n == 0)
        return 0;
    uint32_t whole = uint32_t(n / 8);
    uint32_t total = 0;
    for (uint32_t b = 0; b < whole; ++b)
        total += uint32_t(std::popcount(set.bytes[b]));
    uint32_t rest = uint32_t(n % 8);
    if (rest != 0)
        total += uint32_t(std::popcount(uint8_t(set.bytes[whole] & ((1u << rest) - 1u))));
    return total;
}

uint32_t CountSetBits(const BitSet& set)
{
    return count_first_bits(set, set.bitCount);
}

int32_t CountSetBitsUpTo(const BitSet& set, uint32_t i)
{
    if (i > set.bitCount)
        return -1;
    return int32_t(count_first_bits(set, uint64_t(i) + 1));
}
