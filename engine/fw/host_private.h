// The host layer's services to the configuration: the default device name, and reads of the
// settings store (in place of the registry) and of INI files. Private to engine/fw.
#pragma once

#include "fw_state.h"

// The host's default output device, "DDRAW".
const char* fw_host_default_device(void);

// Reads the text value name of the settings-store key into buffer (size bytes, cut and always
// terminated); its length in bytes goes to *plength (16 bits, as the registry reported it).
// TS_RESULT_NOT_FOUND when the key or value is missing, or (with the failure "Registry entry type
// is not a string") when the value is not text.
uint32_t fw_host_registry_read(const char* key, const char* name, char* buffer, size_t size,
                               uint16_t* plength);

// Reads key name of section section of the INI file file_name with the profile rules: section and
// key names match without regard to ASCII case, the first match wins, the value is trimmed of
// blanks. The value goes to buffer (cut and terminated; "" when missing); returns the number of
// characters stored. A bare file name is looked for in the settings folder.
uint16_t fw_host_ini_read(const char* file_name, const char* section, const char* name,
                          char* buffer, size_t size);

// Whether the INI file has a section of that name holding at least one entry.
bool fw_host_ini_section_exists(const char* file_name, const char* section);
