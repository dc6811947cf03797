// The text form of the settings file (see SettingsStore.h for its layout): parsing, writing and
// the in-memory document with its case-insensitive look-ups. Used by SettingsStore only.
#pragma once

#include "platform/SettingsStore.h"

#include <string>
#include <vector>

namespace platform {

struct SettingsValue
{
    std::string name;
    SettingKind kind = SettingKind::None;
    std::string data; // The stored bytes; a word as 4 bytes, low byte first.
};

struct SettingsKey
{
    std::string path; // Normalised: no empty components.
    std::vector<SettingsValue> values;
};

struct SettingsDocument
{
    std::vector<SettingsKey> keys;

    // The value, or null; key paths and names match without regard to ASCII case.
    const SettingsValue* Find(const std::string& key, const std::string& name) const;
    // Stores a value, creating its key; an existing value keeps its spelling and place.
    void Set(const std::string& key, const std::string& name, SettingKind kind,
             const std::string& data);
};

// "\A\\b\" -> "A\b": drops the empty components of a key path.
std::string NormaliseKeyPath(const std::string& path);

// Parses the whole text; false (and *doc left empty) when any line is malformed.
bool ParseSettingsText(const std::string& text, SettingsDocument* doc);
std::string FormatSettingsText(const SettingsDocument& doc);

} // namespace platform
