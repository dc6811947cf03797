// Registry values over the settings store.
#include "app/glue/Registry.h"

#include "platform/SettingsStore.h"

#include <cstring>
#include <string>
#include <vector>

// A null name fails here, before the settings store is asked, so each reader answers 0 for it.
static bool read_value(const char* name, std::vector<uint8_t>* bytes)
{
    return name != nullptr && platform::SettingsStore::ReadBinary(kRegistryKey, name, bytes);
}

int ReadRegistryString(const char* name, char* buffer, uint32_t size)
{
    std::vector<uint8_t> bytes;
    if (buffer == nullptr || !read_value(name, &bytes))
        return 0;
    // A value that already ends with a zero is copied as it is; otherwise one byte is kept for the
    // zero added below. For example, the stored bytes "abc" need 4 bytes, so size 3 fails and size
    // 4 gives "abc\0"; an empty value needs 1 byte, so size 0 always fails.
    const bool terminated = !bytes.empty() && bytes.back() == 0;
    const size_t needed = bytes.size() + (terminated ? 0 : 1);
    if (needed > size)
        return 0;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    // For a terminated value this rewrites the stored zero; otherwise it lands just past the
    // copied text, which still fits because needed is at most size.
    buffer[needed - 1] = '\0';
    return 1;
}

int ReadRegistryBinary(const char* name, void* buffer, uint32_t size)
{
    std::vector<uint8_t> bytes;
    // The size check comes before the buffer is touched, so a value of the wrong size leaves the
    // caller's buffer unchanged.
    if (!read_value(name, &bytes) || bytes.size() != size)
        return 0;
    // A zero-size read of an empty value succeeds even with a null buffer.
    if (size > 0) {
        if (buffer == nullptr)
            return 0;
        std::memcpy(buffer, bytes.data(), size);
    }
    return 1;
}

int WriteRegistryString(const char* name, const char* text)
{
    if (name == nullptr)
        return 0;
    const std::string value = text != nullptr ? std::string(text) : std::string(1, '\0');
    return platform::SettingsStore::WriteString(kRegistryKey, name, value) ? 1 : 0;
}

int WriteRegistryBinary(const char* name, const void* data, uint32_t size)
{
    // Null data is passed on to the store only when size is 0.
    if (name == nullptr || (data == nullptr && size > 0))
        return 0;
    return platform::SettingsStore::WriteBinary(kRegistryKey, name, data, size) ? 1 : 0;
}
