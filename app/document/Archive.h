// Archive: the byte stream through which document items store themselves and load themselves
// back (their Serialize routines) and which project files hold.
//
// An archive is either storing (it appends to a byte buffer) or loading (it reads from bytes it was
// given). Words are little-endian. A string is its length then its bytes, the length written as
//   - one byte when below 255,
//   - 0xFF and a 16-bit length when below 0xFFFE,
//   - 0xFF, 0xFFFF and a 32-bit length otherwise,
// so the 16-bit value 0xFFFE after a 0xFF never starts a length: readers of files made elsewhere
// meet it as the mark of a wide-character string, which this archive does not read.
//
// Invariants:
// - A loading archive never reads past its end: every read checks what is left first and a
//   string's length is checked against the bytes that remain before anything is allocated.
// - Failure is sticky. The first read that cannot be satisfied (or a write to a loading archive, or
//   a read from a storing one) marks the archive failed with a message; every later read then
//   fails too and leaves its destination as it was, so a Serialize routine may read on and check
//   Failed() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Archive
{
public:
    // An archive that stores into an empty buffer.
    static Archive ForStoring();
    // An archive that loads from a copy of the bytes.
    static Archive ForLoading(std::vector<uint8_t> bytes);
    static Archive ForLoading(const void* data, size_t size);

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    // [SECTION] Storing
    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteDword(uint32_t value);
    void WriteInt(int32_t value);
    void WriteFloat(float value); // its bit pattern, as a 32-bit word
    void WriteBytes(const void* data, size_t size);
    void WriteString(const std::string& value);

    // [SECTION] Loading
    // Each returns true when the value was read; false (destination unchanged) otherwise.
    bool ReadByte(uint8_t* value);
    bool ReadWord(uint16_t* value);
    bool ReadDword(uint32_t* value);
    bool ReadInt(int32_t* value);
    bool ReadFloat(float* value);
    bool ReadBytes(void* data, size_t size);
    bool ReadString(std::string* value);

    // [SECTION] State
    bool Failed() const { return m_failed; }
    // What went wrong first ("" while nothing did).
    const std::string& Error() const { return m_error; }
    // Marks the archive failed (the first message is kept); for a Serialize routine that finds
    // a value it cannot accept.
    void Fail(const std::string& message);
    // Bytes not yet read of a loading archive (0 for a storing one).
    size_t Remaining() const;
    // The bytes stored so far, or the bytes being loaded.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    explicit Archive(bool storing) : m_storing(storing) {}
    bool Take(size_t size, const uint8_t** at);

    bool m_storing;
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
    std::string m_error;
};

// The largest archive file LoadArchiveFile reads.
inline constexpr size_t kMaxArchiveFileBytes = 256u * 1024u * 1024u;

// Writes the archive's stored bytes as the whole file (atomically: a failed write leaves the old
// file as it was). False when the archive is not storing, has failed, or the write fails.
bool SaveArchiveFile(const std::string& path, const Archive& archive);
// Reads the whole file (Windows-style paths resolve) into a loading archive. False (with *error
// set) when it does not open, cannot be read or is larger than kMaxArchiveFileBytes. Only a regular
// file is read; why one did not open is noted (FileErrors.h: kNotRegularFile for a fifo, a device,
// a socket or a folder, never waited on).
bool LoadArchiveFile(const std::string& path, Archive* archive, std::string* error);
