// BitSet: a plain run of bits over a byte array, as the model build and the degenerate-face removal
// use it. Bit i is bit (i mod 8) of byte i / 8. The record does not own its bytes; whoever fills it
// in keeps them alive while it is in use.
#pragma once

#include <cstdint>

struct BitSet
{
    uint8_t* bytes; // byteCount bytes; may be null when byteCount is 0
    uint32_t byteCount;
    uint32_t bitCount; // bits that count; never more than byteCount * 8 in a well-formed set
};

// Number of set bits among bits 0 to bitCount - 1. Bits beyond the bytes that exist are taken as
// clear, so a bit count larger than the array is never read past.
uint32_t CountSetBits(const BitSet& set);

// Number of set bits among bits 0 to i inclusive; -1 when i is greater than the bit count. Bits
// beyond the bytes that exist are taken as clear.
int32_t CountSetBitsUpTo(const BitSet& set, uint32_t i);
