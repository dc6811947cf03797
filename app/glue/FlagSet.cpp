// CFlagSet: counting goes through the geometry's bit counter over a view of the same bytes.
#include "app/glue/FlagSet.h"

#include "app/geometry/BitSet.h"

#include <cstring>
#include <utility>

CFlagSet::CFlagSet(uint32_t n)
{
    if (n == 0)
        return;
    // For n = 20, 20 >> 3 = 2 plus 1 gives 3 bytes (24 bits) for flags 0 to 19; n = 16 also gets 3
    // bytes.
    m_byteCount = (n >> 3) + 1;
    // The trailing () value-initialises the bytes, so every flag starts clear.
    m_bytes = new uint8_t[m_byteCount]();
    m_count = n;
}

CFlagSet::~CFlagSet()
{
    delete[] m_bytes;
}

CFlagSet::CFlagSet(CFlagSet&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)),
      m_byteCount(std::exchange(other.m_byteCount, 0)), m_count(std::exchange(other.m_count, 0))
{
}

CFlagSet& CFlagSet::operator=(CFlagSet&& other) noexcept
{
    if (this != &other) {
        delete[] m_bytes;
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_byteCount = std::exchange(other.m_byteCount, 0);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

void CFlagSet::Set(uint32_t i)
{
    if (i >= m_count)
        return;
    // Flag 11 is byte 1 (11 >> 3), bit 3 (11 & 7), so the mask is 0x08.
    m_bytes[i >> 3] |= uint8_t(1u << (i & 7));
}

int CFlagSet::IsSet(uint32_t i) const
{
    if (i >= m_count)
        return 0;
    return (m_bytes[i >> 3] >> (i & 7)) & 1;
}

uint32_t CFlagSet::CountSet() const
{
    return CountSetBits(BitSet{m_bytes, m_byteCount, m_count});
}

uint32_t CFlagSet::CountSetUpTo(uint32_t i) const
{
    // -1 for an index past the count becomes 0xFFFFFFFF.
    return uint32_t(CountSetBitsUpTo(BitSet{m_bytes, m_byteCount, m_count}, i));
}

void CFlagSet::ClearAll()
{
    // An empty set has no storage, so there is nothing to clear.
    if (m_bytes != nullptr)
        std::memset(m_bytes, 0, m_byteCount);
}

void CFlagSet::And(const CFlagSet* a, const CFlagSet* b)
{
    // Equal counts mean equal byte counts, so the loop stays inside all three arrays; a or b may
    // be this set because each byte is read before it is written.
    if (a == nullptr || b == nullptr || a->m_count != m_count || b->m_count != m_count)
        return;
    for (uint32_t k = 0; k < m_byteCount; k++)
        m_bytes[k] = uint8_t(a->m_bytes[k] & b->m_bytes[k]);
}
