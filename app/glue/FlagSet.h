// CFlagSet: a fixed number of flags, 0 to Count() - 1, that mesh edits and selections use to mark
// vertices, faces and objects.
//
// Flag i is bit i & 7 (least significant first) of byte i >> 3. A set of n flags holds
// (n >> 3) + 1 bytes (one more than needed when n is a multiple of 8) and none when n is 0. Bits at
// Count() and above are always clear: nothing sets them. There is no way to clear a single flag.
//
// A set owns its bytes. It moves (the set moved from is left empty, with no flags) but does not
// copy, so the bytes are freed exactly once.
#pragma once

#include <cstdint>

class CFlagSet
{
public:
    // n flags, all clear; n = 0 gives an empty set with no storage.
    explicit CFlagSet(uint32_t n);
    ~CFlagSet();

    CFlagSet(const CFlagSet&) = delete;
    CFlagSet& operator=(const CFlagSet&) = delete;
    CFlagSet(CFlagSet&& other) noexcept;
    CFlagSet& operator=(CFlagSet&& other) noexcept;

    // Sets flag i; ignored when i >= Count().
    void Set(uint32_t i);
    // Non-zero when flag i is set; 0 when it is clear or i >= Count().
    int IsSet(uint32_t i) const;
    // The number of set flags.
    uint32_t CountSet() const;
    // The number of set flags among 0..i inclusive (the 1-based rank of i when i is set). i equal to
    // Count() gives CountSet(); i greater than Count() gives 0xFFFFFFFF.
    uint32_t CountSetUpTo(uint32_t i) const;
    // Clears every flag.
    void ClearAll();
    // This = a AND b, flag by flag, when a and b are given and all three sets have the same count;
    // otherwise this set is left as it was. a or b may be this set.
    void And(const CFlagSet* a, const CFlagSet* b);

    uint32_t Count() const { return m_count; }
    // The bytes the flags take: (Count() >> 3) + 1, or 0 for an empty set.
    uint32_t ByteCount() const { return m_byteCount; }

private:
    uint8_t* m_bytes = nullptr;
    uint32_t m_byteCount = 0;
    uint32_t m_count = 0;
};
