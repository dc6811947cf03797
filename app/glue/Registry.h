// Registry values: the editor's settings (camera set-ups, view layout, palette and working folder,
// the option word of the engine layer, transparency and preprocessor settings) as named values of
// the key "SOFTWARE\KORVANE\QUORVEL" of the settings store (platform/SettingsStore.h, which stands
// in for the registry). Each call does one value operation; callers choose names and sizes.
//
// Strings are stored as string values, everything else as binary values. Value names match without
// regard to letter case. A read takes the stored bytes whatever kind the value was stored as and
// never creates anything; a write creates the key when needed. Records are written through explicit
// codecs of their 32-bit layouts, never as in-memory structures.
//
// Every function answers 1 on success and 0 on any failure (no value, a buffer of the wrong size, a
// settings file that cannot be written, a null name), and a failure changes nothing: a read leaves
// the buffer as it was, so callers keep their defaults.
#pragma once

#include <cstdint>

// The key all values live under.
inline constexpr char kRegistryKey[] = "SOFTWARE\\KORVANE\\QUORVEL";

// Copies the value's bytes into buffer and ends them with a zero, unless they already end with
// one. Fails when the text and its terminator do not fit in size bytes.
int ReadRegistryString(const char* name, char* buffer, uint32_t size);
// Copies the value's bytes into buffer; fails unless the value holds exactly size bytes.
int ReadRegistryBinary(const char* name, void* buffer, uint32_t size);
// Stores strlen(text) bytes (no terminator) as a string value; a null text stores a single zero
// byte.
int WriteRegistryString(const char* name, const char* text);
// Stores size bytes as a binary value.
int WriteRegistryBinary(const char* name, const void* data, uint32_t size);
