// Per-user settings in place of the registry.
//
// Values live under registry-like key paths ("SOFTWARE\KORVANE\QUORVEL\Camera") and keep the
// registry's kinds: text, bytes and 32-bit words. Key paths and value names match without regard
// to ASCII case; the spelling of the first write is kept. Everything is in one text file,
// settings.txt, in the "trellik" folder under $TRELLIK_CONFIG_HOME (for tests), else
// $XDG_CONFIG_HOME, else ~/.config.
//
// Invariants:
// - A read never creates a folder, file or key; a missing or corrupt file reads as empty.
// - A write locks the folder (flock on "settings.lock"), re-reads the file, changes one value and
//   replaces the file atomically, so processes writing different values lose none of them.
// - A corrupt file is moved aside to "settings.txt.corrupt" by the next write, not overwritten
//   blindly.
// - Only a regular file (or a link to one) is read, locked or replaced: a settings file or lock
//   that is a fifo, a device, a socket or a folder is never opened, waited on, moved or written
//   over. Writes are then refused, and Unusable() names it for the user.
//
// The file is text, one key per "[path]" line and one value per line below it:
//   [SOFTWARE\KORVANE\QUORVEL\Camera]
//   Palette=string:C:\data\main.pal
//   Camera 1=binary:0000803f00000000
//   Flags=dword:00000010
// Text escapes "%", control bytes and (in names and keys) "=[]#;" as %XX; bytes are written as hex.
#pragma once

#include "platform/FileErrors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class SettingKind { None, String, Binary, Dword };

class SettingsStore
{
public:
    // Reads return false (and leave *value alone) when the value is missing or of another kind;
    // ReadBinary gives the stored bytes of a value of any kind, as the registry does (a word as
    // 4 bytes, low byte first; text without a terminating zero).
    static bool ReadString(const std::string& key, const std::string& name, std::string* value);
    static bool ReadBinary(const std::string& key, const std::string& name,
                           std::vector<uint8_t>* value);
    static bool ReadDword(const std::string& key, const std::string& name, uint32_t* value);

    // Writes create the key when needed and replace a value of any kind; false when the folder,
    // lock or file cannot be written (the file is then as it was), with the reason noted
    // (FileErrors.h).
    static bool WriteString(const std::string& key, const std::string& name,
                            const std::string& value);
    static bool WriteBinary(const std::string& key, const std::string& name,
                            const std::vector<uint8_t>& value);
    static bool WriteBinary(const std::string& key, const std::string& name, const void* data,
                            size_t size);
    static bool WriteDword(const std::string& key, const std::string& name, uint32_t value);

    // The kind of a stored value; SettingKind::None when it is missing.
    static SettingKind ValueKind(const std::string& key, const std::string& name);

    // Why the settings cannot be kept now, with the file it is about: the settings file or its
    // lock beside it stands for something that is not a regular file (kNotRegularFile), or the
    // settings file is there but cannot be opened for reading (the system's reason, such as
    // EACCES). Every write is then refused until that changes (and where it is the settings file,
    // reads find nothing). Code 0 when the file reads or is missing (the first write makes it).
    // It opens nothing but a regular file, so it never waits, and it changes nothing.
    static FileError Unusable();

    // The folder holding the settings files, and the settings file itself.
    static std::string Folder();
    static std::string FilePath();
};

} // namespace platform
