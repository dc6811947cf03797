/*
 * Implements the archive. Writes append little-endian bytes to the buffer, and reads take them
 * from the front through Take, the one place that checks the mode, the sticky failure flag and the
 * bytes left. Strings use the header's three length forms, and the reader refuses the wide form
 * marked by 0xFF then 0xFFFE. SaveArchiveFile writes a storing archive's buffer in one atomic
 * write. LoadArchiveFile reads a whole file in chunks, bounded by kMaxArchiveFileBytes, and passes
 * the bytes to ForLoading.
 */
#include "app/document/Archive.h"

#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Length forms of a string.
constexpr uint8_t kLongLength = 0xFF;
constexpr uint16_t kWideMark = 0xFFFE;
constexpr uint16_t kDwordLength = 0xFFFF;

} // namespace

Archive Archive::ForStoring()
{
    return Archive(true);
}

Archive Archive::ForLoading(std::vector<uint8_t> bytes)
{
    Archive archive(false);
    archive.m_bytes = std::move(bytes);
    return archive;
}

Archive Archive::ForLoading(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // A null pointer gives an empty archive whatever the size, so the copy never reads through it.
    return ForLoading(std::vector<uint8_t>(p, p + (p != nullptr ? size : 0)));
}

void Archive::Fail(const std::string& message)
{
    // Only the first failure's message is kept, and later ones are dropped.
    if (!m_failed) {
        m_failed = true;
        m_error = message;
    }
}

size_t Archive::Remaining() const
{
    // m_pos never passes the buffer's size because Take checks first, so the subtraction does not
    // wrap.
    return m_storing ? 0 : m_bytes.size() - m_pos;
}

// [SECTION] Storing

void Archive::WriteBytes(const void* data, size_t size)
{
    // Writes check the mode but not the failed flag; SaveArchiveFile is where a storing archive
    // that failed is turned away.
    if (!m_storing) {
        Fail("archive: a write to an archive that loads");
        return;
    }
    if (size == 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void Archive::WriteByte(uint8_t value)
{
    WriteBytes(&value, 1);
}

void Archive::WriteWord(uint16_t value)
{
    // The low byte comes first: 0x1234 is stored as 34 12.
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    WriteBytes(b, sizeof b);
}

void Archive::WriteDword(uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                          uint8_t(value >> 24)};
    WriteBytes(b, sizeof b);
}

void Archive::WriteInt(int32_t value)
{
    WriteDword(uint32_t(value));
}

void Archive::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteDword(bits);
}

void Archive::WriteString(const std::string& value)
{
    const size_t n = value.size();
    if (n > UINT32_MAX) {
        Fail("archive: a string longer than 4 GiB");
        return;
    }
    // Examples: a length of 254 takes the one byte FE; 255 gives FF FF 00; 300 gives FF 2C 01;
    // 0xFFFE and longer give FF FF FF and four length bytes, so FE FF never follows an FF.
    if (n < kLongLength) {
        WriteByte(uint8_t(n));
    } else if (n < kWideMark) {
        WriteByte(kLongLength);
        WriteWord(uint16_t(n));
    } else {
        WriteByte(kLongLength);
        WriteWord(kDwordLength);
        WriteDword(uint32_t(n));
    }
    WriteBytes(value.data(), n);
}

// [SECTION] Loading

bool Archive::Take(size_t size, const uint8_t** at)
{
    // The failed check comes first, so after any failure nothing more is taken and the first
    // message stands.
    if (m_failed)
        return false;
    if (m_storing) {
        Fail("archive: a read from an archive that stores");
        return false;
    }
    // Comparing the bytes left, rather than m_pos plus size, cannot overflow even for a huge size.
    if (m_bytes.size() - m_pos < size) {
        Fail("archive: the data ends early");
        return false;
    }
    *at = m_bytes.data() + m_pos;
    m_pos += size;
    return true;
}

bool Archive::ReadBytes(void* data, size_t size)
{
    const uint8_t* at = nullptr;
    if (!Take(size, &at))
        return false;
    if (size != 0)
        std::memcpy(data, at, size);
    return true;
}

bool Archive::ReadByte(uint8_t* value)
{
    const uint8_t* at = nullptr;
    if (!Take(1, &at))
        return false;
    *value = at[0];
    return true;
}

bool Archive::ReadWord(uint16_t* value)
{
    const uint8_t* at = nullptr;
    if (!Take(2, &at))
        return false;
    *value = uint16_t(at[0] | at[1] << 8);
    return true;
}

bool Archive::ReadDword(uint32_t* value)
{
    const uint8_t* at = nullptr;
    if (!Take(4, &at))
        return false;
    *value = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    return true;
}

bool Archive::ReadInt(int32_t* value)
{
    uint32_t bits;
    if (!ReadDword(&bits))
        return false;
    *value = int32_t(bits);
    return true;
}

bool Archive::ReadFloat(float* value)
{
    uint32_t bits;
    if (!ReadDword(&bits))
        return false;
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

bool Archive::ReadString(std::string* value)
{
    uint8_t shortLength = 0;
    if (!ReadByte(&shortLength))
        return false;
    size_t length = shortLength;
    if (shortLength == kLongLength) {
        uint16_t wordLength = 0;
        if (!ReadWord(&wordLength))
            return false;
        // 0xFFFE after 0xFF marks a wide string, which is refused rather than read as a length.
        if (wordLength == kWideMark) {
            Fail("archive: a wide-character string, which this archive does not read");
            return false;
        }
        length = wordLength;
        if (wordLength == kDwordLength) {
            uint32_t dwordLength = 0;
            if (!ReadDword(&dwordLength))
                return false;
            length = dwordLength;
        }
    }
    // This check comes before Take to give a message that names the string, though Take would
    // refuse as well.
    if (Remaining() < length) {
        Fail("archive: a string runs past the end of the data");
        return false;
    }
    const uint8_t* at = nullptr;
    if (!Take(length, &at))
        return false;
    // A zero length leaves the string empty.
    value->assign(reinterpret_cast<const char*>(at), length);
    return true;
}

// [SECTION] Files

bool SaveArchiveFile(const std::string& path, const Archive& archive)
{
    if (!archive.IsStoring() || archive.Failed())
        return false;
    const std::vector<uint8_t>& bytes = archive.Bytes();
    return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool LoadArchiveFile(const std::string& path, Archive* archive, std::string* error)
{
    // A project file read only when it is a regular file (a fifo would hold the open); the reason
    // it did not open is noted for whoever tells the user (FileErrors.h).
    FILE* file = platform::OpenResolved(path, "rb");
    if (file == nullptr) {
        // errno is copied at once, before later calls can change it.
        const int code = errno;
        platform::NoteFileError(code, path);
        *error = code == platform::kNotRegularFile ? path + " is not a regular file"
                                                   : "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // The limit is tested before a chunk is kept, so no more than kMaxArchiveFileBytes are
        // ever held; a file of exactly that size is still read.
        if (bytes.size() + got > kMaxArchiveFileBytes) {
            *error = path + " is too large";
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short chunk means end of file or an error, and ferror tells the two apart. A file
        // whose size is a whole number of chunks ends on a read of zero bytes.
        if (got < sizeof chunk) {
            if (std::ferror(file)) {
                *error = "cannot read " + path;
                ok = false;
            }
            break;
        }
    }
    std::fclose(file);
    // *archive is replaced only on success and is left as it was on failure.
    if (ok)
        *archive = Archive::ForLoading(std::move(bytes));
    return ok;
}
