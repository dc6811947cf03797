// The system configuration: four strings named by tokens, gathered at the framework's begin from
// the settings store, the INI file and the environment, and kept in a small token-keyed array.
//
// The array is a block under the framework's anchor (fw.sys_config); its pairs are a child block,
// and the text values of STRING-typed tokens are STRING blocks under the array, so everything goes
// with the anchor when the framework ends.
#include "host_private.h"
#include "sys_conf_private.h"
#include "token_private.h"

// Pairs are added this many at a time: the array starts with 10 slots, then grows to 20, 30 and so
// on.
#define CONFIG_GROW 10
// Also sizes the settings-store key built at begin; longer values are cut to fit by TsSprintfN.
#define CONFIG_VALUE_MAX 256 // 255 characters and the terminator
#define CONFIG_INI_FILE "Tessera.ini"
#define CONFIG_INI_SECTION "Tessera"
#define CONFIG_REGISTRY_ROOT "SOFTWARE\\Halvorn\\Tessera"
#define CONFIG_VERSION_MAJOR 1
#define CONFIG_VERSION_MINOR 3
#define CONFIG_VERSION_PATCH 0
// Used when no source gives a path. Each ';'-separated element is tried in turn by the standard
// file system's plain-name search, which adds '/' after an element that does not end in a
// separator.
#define CONFIG_DEFAULT_PATH "dat;../dat;../../dat;../../../dat;../../../../dat"

// [SECTION] Associative array

ts_associative_array* TsAssociativeArrayAllocate(void)
{
    ts_associative_array* array = (ts_associative_array*)TsResAllocate(
        fw.res, sizeof(ts_associative_array), TS_MEMORY_SCRATCH);
    if (array == NULL)
        return NULL;
    // The pairs are a child of the array, so freeing the array takes them with it.
    array->tv = (ts_token_value*)TsResAllocate(array, CONFIG_GROW * sizeof(ts_token_value),
                                               TS_MEMORY_SCRATCH);
    if (array->tv == NULL) {
        TsResFree(array);
        return NULL;
    }
    array->max_elements = CONFIG_GROW;
    return array;
}

// Linear search that returns the first pair with the token, or NULL. SetEntry never adds a second
// pair for a token it finds, so the first match is the only one.
static ts_token_value* array_find(ts_associative_array* array, ts_token token)
{
    for (uint16_t i = 0; i < array->num_elements; i++)
        if (array->tv[i].t == token)
            return &array->tv[i];
    return NULL;
}

// Decides whether a pair's value is text the array owns, to be copied in and freed out.
static bool token_is_string(ts_token token)
{
    return TsTokenType(token) == TS_TOKEN_STRING;
}

// Replaces the value of an existing pair, or appends a new pair at the end. Failures from growing
// report TS_RESULT_NOT_FOUND, not TS_RESULT_FAIL.
uint32_t TsAssociativeArraySetEntry(ts_associative_array* array, ts_token token, ts_value value)
{
    FW_UCHECK(array != NULL, TS_RESULT_FAIL);
    FW_UCHECK(array->tv != NULL, TS_RESULT_FAIL);
    ts_token_value* pair = array_find(array, token);
    if (pair == NULL) {
        if (array->num_elements == array->max_elements) {
            // Refuses growth past the uint16_t count: at 65525 slots the next size is 65535, but
            // at 65526 it would be 65536, which wraps.
            if (array->max_elements > UINT16_MAX - CONFIG_GROW)
                return TS_RESULT_NOT_FOUND;
            uint16_t max = (uint16_t)(array->max_elements + CONFIG_GROW);
            ts_token_value* tv = (ts_token_value*)TsResAllocate(array, max * sizeof(ts_token_value),
                                                                TS_MEMORY_SCRATCH);
            if (tv == NULL)
                return TS_RESULT_NOT_FOUND;
            // Grows by copying into a fresh, larger block and freeing the old one; pointers into
            // the old pairs become invalid.
            TsMemCpy(tv, array->tv, array->num_elements * sizeof(ts_token_value));
            TsResFree(array->tv);
            array->tv = tv;
            array->max_elements = max;
        }
        pair = &array->tv[array->num_elements++];
        pair->t = token;
        // Cleared so a new pair has no old text for the string branch to free.
        pair->v.u = 0;
    }
    if (token_is_string(token)) {
        if (pair->v.str != NULL)
            TsResFree(pair->v.str);
        // The array keeps its own copy, so the caller's text need not outlive the call; NULL text
        // leaves an entry with no value.
        pair->v.str = value.cstr != NULL ? TsResStrDup(array, value.cstr) : NULL;
    } else {
        pair->v = value;
    }
    return TS_RESULT_OK;
}

// pvalue may be NULL to test for presence only. For string tokens the returned pointer is the
// array's own copy, which becomes invalid when that token is set again or removed.
uint32_t TsAssociativeArrayQuery(ts_associative_array* array, ts_token token, ts_value* pvalue)
{
    FW_UCHECK(array != NULL, TS_RESULT_FAIL);
    FW_UCHECK(array->tv != NULL, TS_RESULT_FAIL);
    ts_token_value* pair = array_find(array, token);
    if (pair == NULL)
        return TS_RESULT_NOT_FOUND;
    if (pvalue != NULL)
        *pvalue = pair->v;
    return TS_RESULT_OK;
}

uint32_t TsAssociativeArrayRemoveEntry(ts_associative_array* array, ts_token token)
{
    FW_UCHECK(array != NULL, TS_RESULT_FAIL);
    FW_UCHECK(array->tv != NULL, TS_RESULT_FAIL);
    ts_token_value* pair = array_find(array, token);
    if (pair == NULL)
        return TS_RESULT_NOT_FOUND;
    // Frees the owned copy, then shifts every later pair down one slot so order is kept; capacity
    // does not shrink.
    if (token_is_string(token) && pair->v.str != NULL)
        TsResFree(pair->v.str);
    ts_token_value* end = array->tv + array->num_elements;
    for (; pair + 1 < end; pair++)
        *pair = pair[1];
    array->num_elements--;
    return TS_RESULT_OK;
}

// [SECTION] Sources

struct config_name
{
    const char* name;
    ts_token token;
};

// The names read at begin, in the order they are applied.
static const config_name config_names[] = {
    {"TESSERA_PATH", TS_TOKEN_TESSERA_PATH_STR},
    {"TESSERA_DRIVERS", TS_TOKEN_TESSERA_DRIVERS_STR},
    {"TS_DRIVERS", TS_TOKEN_TESSERA_DRIVERS_STR},
    {"TESSERA_DEVICES", TS_TOKEN_TESSERA_DEVICES_STR},
    {"TS_DEVICES", TS_TOKEN_TESSERA_DEVICES_STR},
    {"TESSERA_DOS_GFX", TS_TOKEN_DEFAULT_DEVICE_STR},
    {"TESSERA_DEFAULT_DEVICE", TS_TOKEN_DEFAULT_DEVICE_STR},
    {"TS_DEFAULT_DEVICE", TS_TOKEN_DEFAULT_DEVICE_STR},
};

// The names a load from one source reads, in order.
static const config_name config_load_names[] = {
    {"TESSERA_PATH", TS_TOKEN_TESSERA_PATH_STR},
    {"TESSERA_DRIVERS", TS_TOKEN_TESSERA_DRIVERS_STR},
    {"TESSERA_DEVICES", TS_TOKEN_TESSERA_DEVICES_STR},
    {"TESSERA_DOS_GFX", TS_TOKEN_DEFAULT_DEVICE_STR},
    {"TS_DEFAULT_DEVICE", TS_TOKEN_DEFAULT_DEVICE_STR},
};

// The public set and query calls accept only these four tokens, though the associative array
// itself takes any token.
static bool config_token_valid(ts_token token)
{
    return token == TS_TOKEN_TESSERA_PATH_STR || token == TS_TOKEN_TESSERA_DRIVERS_STR ||
           token == TS_TOKEN_DEFAULT_DEVICE_STR || token == TS_TOKEN_TESSERA_DEVICES_STR;
}

// Any failure from the array is ignored here.
static void config_set(ts_token token, const char* text)
{
    ts_value v;
    v.u = 0;
    v.cstr = text;
    TsAssociativeArraySetEntry((ts_associative_array*)fw.sys_config, token, v);
}

// The name's value from the first source that has it: settings store, INI file, environment.
static bool config_read_name(const char* key, const char* name, char* buffer, size_t size)
{
    uint16_t length;
    // Sources are tried in order and the first that has the name wins: settings store, then INI
    // file, then environment.
    if (fw_host_registry_read(key, name, buffer, size, &length) == TS_RESULT_OK)
        return true;
    // An empty INI value reads as zero characters, so it counts as absent and the environment is
    // tried next.
    if (fw_host_ini_read(CONFIG_INI_FILE, CONFIG_INI_SECTION, name, buffer, size) > 0)
        return true;
    const char* env = TsGetEnv(name);
    if (env == NULL)
        return false;
    TsSprintfN(buffer, size, "%s", env);
    return true;
}

// Each name in config_names that some source has overwrites its token's value. The last name
// present therefore wins: with both TESSERA_DRIVERS and TS_DRIVERS set, the drivers token holds
// the TS_DRIVERS value.
uint32_t TsSystemConfigBegin(void)
{
    ts_associative_array* array = TsAssociativeArrayAllocate();
    if (array == NULL) {
        TsFailure("System config associative array allocate failed.\n");
        return TS_RESULT_NOT_FOUND;
    }
    // Stored before reading, because config_set and the queries below work through fw.sys_config.
    fw.sys_config = array;

    char key[CONFIG_VALUE_MAX];
    // The key is the root, a backslash, then major.minor.patch from the version macros.
    TsSprintfN(key, sizeof key, "%s\\%d.%d.%d", CONFIG_REGISTRY_ROOT, CONFIG_VERSION_MAJOR,
               CONFIG_VERSION_MINOR, CONFIG_VERSION_PATCH);
    char value[CONFIG_VALUE_MAX];
    for (const config_name& n : config_names)
        if (config_read_name(key, n.name, value, sizeof value))
            config_set(n.token, value);

    // A missing token clears value, so this one test covers both missing and empty values.
    TsSystemConfigQueryString(TS_TOKEN_DEFAULT_DEVICE_STR, value, sizeof value);
    if (value[0] == '\0')
        config_set(TS_TOKEN_DEFAULT_DEVICE_STR, fw_host_default_device());
    TsSystemConfigQueryString(TS_TOKEN_TESSERA_PATH_STR, value, sizeof value);
    if (value[0] == '\0')
        config_set(TS_TOKEN_TESSERA_PATH_STR, CONFIG_DEFAULT_PATH);
    return TS_RESULT_OK;
}

uint32_t TsSystemConfigLoad(ts_token source, const char* param1, const char* param2)
{
    FW_UCHECK(fw.sys_config, TS_RESULT_NOT_FOUND);
    FW_UCHECK(param1, TS_RESULT_NOT_FOUND);
    char value[CONFIG_VALUE_MAX];
    // Settings store: each name must be present. The first missing name stops the load with
    // TS_RESULT_NOT_FOUND, and names read before it stay set.
    if (source == TS_TOKEN_REGISTRY_STR) {
        // Only the machine root exists in the settings store.
        if (param2 != NULL)
            return TS_RESULT_NOT_FOUND;
        // TS_DEFAULT_DEVICE comes after TESSERA_DOS_GFX, so when both are present it is the one
        // that stays.
        for (const config_name& n : config_load_names) {
            uint16_t length;
            if (fw_host_registry_read(param1, n.name, value, sizeof value, &length) != TS_RESULT_OK)
                return TS_RESULT_NOT_FOUND;
            config_set(n.token, value);
        }
        return TS_RESULT_OK;
    }
    // INI: the section must exist, but names missing from it are skipped and leave their tokens as
    // they were.
    if (source == TS_TOKEN_INI_STR) {
        FW_UCHECK(param2 != NULL, TS_RESULT_NOT_FOUND);
        if (!fw_host_ini_section_exists(param1, param2))
            return TS_RESULT_NOT_FOUND;
        for (const config_name& n : config_load_names)
            if (fw_host_ini_read(param1, param2, n.name, value, sizeof value) > 0)
                config_set(n.token, value);
        return TS_RESULT_OK;
    }
    TsFailure("Invalid system config load token. Must be REGISTRY or INI");
    return TS_RESULT_NOT_FOUND;
}

// The text is copied into the array, so the caller may reuse its buffer afterwards.
uint32_t TsSystemConfigSetString(ts_token token, const char* text)
{
    FW_UCHECK(fw.sys_config, TS_RESULT_NOT_FOUND);
    FW_UCHECK(text, TS_RESULT_NOT_FOUND);
    if (!config_token_valid(token)) {
        TsFailure("Not a valid system configuration token.\n");
        return TS_RESULT_NOT_FOUND;
    }
    ts_value v;
    v.u = 0;
    v.cstr = text;
    return TsAssociativeArraySetEntry((ts_associative_array*)fw.sys_config, token, v);
}

// The buffer is always terminated. A missing or valueless token gives an empty string and
// TS_RESULT_NOT_FOUND, and a longer value is cut to size - 1 characters.
uint32_t TsSystemConfigQueryString(ts_token token, char* buffer, size_t size)
{
    FW_UCHECK(fw.sys_config, TS_RESULT_NOT_FOUND);
    FW_UCHECK(buffer != NULL && size >= 1, TS_RESULT_NOT_FOUND);
    if (!config_token_valid(token)) {
        TsFailure("Not a valid system configuration token.\n");
        return TS_RESULT_NOT_FOUND;
    }
    ts_value v;
    if (TsAssociativeArrayQuery((ts_associative_array*)fw.sys_config, token, &v) != TS_RESULT_OK ||
        v.cstr == NULL) {
        buffer[0] = '\0';
        return TS_RESULT_NOT_FOUND;
    }
    TsSprintfN(buffer, size, "%s", v.cstr);
    return TS_RESULT_OK;
}

// Reports a missing configuration or path quietly, with no failure message, so a caller can use it
// before begin or after the configuration is gone.
uint32_t fw_system_config_search_path(char* buffer, size_t size)
{
    if (fw.sys_config == NULL || buffer == NULL || size == 0)
        return TS_RESULT_NOT_FOUND;
    ts_value v;
    if (TsAssociativeArrayQuery((ts_associative_array*)fw.sys_config, TS_TOKEN_TESSERA_PATH_STR,
                                &v) != TS_RESULT_OK ||
        v.cstr == NULL)
        return TS_RESULT_NOT_FOUND;
    TsSprintfN(buffer, size, "%s", v.cstr);
    return TS_RESULT_OK;
}
