// Builds small binary fixtures in memory: big- and little-endian integers, floats, text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Appends bytes to one string in call order; each setter returns the builder, so a fixture can be
// written as one chained expression.
class ByteBuilder
{
public:
    ByteBuilder& U8(uint8_t v) { m_bytes.push_back(char(v)); return *this; }
    // High byte first: U16be(0x1234) gives 12 34, and U16le gives 34 12.
    ByteBuilder& U16be(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    ByteBuilder& U16le(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    // Two 16-bit halves, high half first: U32be(0x01020304) gives 01 02 03 04, and U32le gives 04
    // 03 02 01.
    ByteBuilder& U32be(uint32_t v) { return U16be(uint16_t(v >> 16)).U16be(uint16_t(v)); }
    ByteBuilder& U32le(uint32_t v) { return U16le(uint16_t(v)).U16le(uint16_t(v >> 16)); }
    // Copies the float's stored bits rather than converting its value.
    ByteBuilder& F32be(float f) { uint32_t v; std::memcpy(&v, &f, 4); return U32be(v); }
    ByteBuilder& F32le(float f) { uint32_t v; std::memcpy(&v, &f, 4); return U32le(v); }
    ByteBuilder& Text(const std::string& s) { m_bytes += s; return *this; }
    // Text with its terminating zero byte.
    ByteBuilder& CString(const std::string& s) { m_bytes += s; m_bytes.push_back('\0'); return *this; }
    ByteBuilder& Fill(size_t count, uint8_t v) { m_bytes.append(count, char(v)); return *this; }

    const std::string& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }
    // Points into the string, so it holds only until the next append.
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()); }

private:
    std::string m_bytes;
};
