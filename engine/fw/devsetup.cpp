// Device set-up: starting an output device from a set-up text "device,token=value,..." with a
// caller's attributes, the last begun device pixelmap, and the searches for the default renderer
// facility, primitive library and geometry format.
//
// The attribute list of a start holds at most TS_DEVICE_TV_MAX pairs and its terminator. The
// pairs parsed from the set-up text come first; a caller's pair replaces the value of the same
// token or is appended.
#include "device_private.h"
#include "pixelmap/ts_pixelmap.h"
#include "token_private.h"

#include <cstring>

// The screen pixelmap of the most recent successful start (cleared when its device goes).
static ts_pixelmap* dev_last_begun;

// Room for the pairs of a parsed set-up text and the strings it copies behind them.
#define SETUP_PARSE_BYTES (FW_SETUP_TEXT_MAX + 1 + (TS_DEVICE_TV_MAX + 1) * sizeof(ts_token_value))
// The most characters of TESSERA_DEVICES_STR searched for a device's arguments.
#define DEVICES_TEXT_MAX 511

ts_pixelmap* TsDevLastBeginQuery(void)
{
    return dev_last_begun;
}

void TsDevLastBeginSet(ts_pixelmap* pm)
{
    dev_last_begun = pm;
}

// [SECTION] Set-up texts

static char* text_trim(char* text)
{
    while (*text != '\0' && TsIsSpace((unsigned char)*text))
        text++;
    size_t n = std::strlen(text);
    while (n > 0 && TsIsSpace((unsigned char)text[n - 1]))
        text[--n] = '\0';
    return text;
}

// The arguments TESSERA_DEVICES_STR ("name,arguments;...") gives for the device name, copied into
// buffer; NULL when no entry names it.
static const char* device_configured_arguments(const char* name, char* buffer, size_t size)
{
    TsSystemConfigQueryString(TS_TOKEN_TESSERA_DEVICES_STR, buffer, size);
    char* entry = buffer;
    while (entry != NULL) {
        char* next = std::strchr(entry, ';');
        if (next != NULL)
            *next++ = '\0';
        char* arguments = std::strchr(entry, ',');
        if (arguments != NULL)
            *arguments++ = '\0';
        if (TsStrICmp(text_trim(entry), name) == 0)
            return arguments != NULL ? arguments : "";
        entry = next;
    }
    return NULL;
}

// Number of pairs before the terminator.
static uint32_t tv_count(const ts_token_value* tv)
{
    uint32_t n = 0;
    while (tv[n].t != 0)
        n++;
    return n;
}

// Merges the caller's pairs into list (n pairs, room for TS_DEVICE_TV_MAX and the terminator).
static uint32_t tv_merge(ts_token_value* list, uint32_t n, const ts_token_value* tv)
{
    for (; tv->t != 0; tv++) {
        uint32_t i = 0;
        while (i < n && list[i].t != tv->t)
            i++;
        if (i == n) {
            if (n == TS_DEVICE_TV_MAX) {
                TsFailure("Too many token value pairs");
                return TS_RESULT_FAIL;
            }
            n++;
            list[n].t = 0;
            list[n].v.u = 0;
        }
        list[i] = *tv;
    }
    return TS_RESULT_OK;
}

uint32_t TsDevBeginTV(ts_pixelmap** ppm, const char* setup, const ts_token_value* tv)
{
    FW_UCHECK(ppm != NULL, TS_RESULT_FAIL);
    FW_CHECK(fw.active, TS_RESULT_NOT_BEGUN);

    char text[FW_SETUP_TEXT_MAX + 1];
    if (setup == NULL)
        TsSystemConfigQueryString(TS_TOKEN_DEFAULT_DEVICE_STR, text, sizeof text);
    else {
        TsStrNCpy(text, setup, FW_SETUP_TEXT_MAX);
        text[FW_SETUP_TEXT_MAX] = '\0';
    }
    char* arguments = std::strchr(text, ',');
    if (arguments != NULL)
        *arguments++ = '\0';
    else
        arguments = text + std::strlen(text);
    const char* name = text_trim(text);
    bool any = name[0] == '\0' || std::strcmp(name, "*") == 0;

    ts_object* dev = NULL;
    if (!any && TsDevFind(&dev, name) != TS_RESULT_OK) {
        char configured[DEVICES_TEXT_MAX + 1];
        const char* device_arguments =
            device_configured_arguments(name, configured, sizeof configured);
        uint32_t result = TsDevAdd(&dev, name, device_arguments);
        if (result != TS_RESULT_OK)
            return result;
    }

    // The parser copies quoted strings behind the pairs, so it gets a buffer of its own and the
    // pairs are copied out: merging never writes over a parsed string.
    ts_token_value parsed[SETUP_PARSE_BYTES / sizeof(ts_token_value) + 1];
    ts_token_value list[TS_DEVICE_TV_MAX + 1];
    const ts_token_value* attributes = tv;
    if (arguments[0] != '\0' &&
        TsStringToTokenValue(parsed, sizeof parsed, arguments) == TS_RESULT_OK) {
        uint32_t n = tv_count(parsed);
        if (n > TS_DEVICE_TV_MAX)
            n = TS_DEVICE_TV_MAX;
        std::memcpy(list, parsed, n * sizeof(ts_token_value));
        list[n].t = 0;
        list[n].v.u = 0;
        if (tv != NULL) {
            uint32_t result = tv_merge(list, n, tv);
            if (result != TS_RESULT_OK)
                return result;
        }
        attributes = list;
    }

    ts_object* facility = NULL;
    uint32_t result;
    if (any)
        result = TsDevContainedFind(&facility, TS_TOKEN_OUTPUT_FACILITY, NULL, attributes);
    else if (TS_CONTAINER_DISPATCH(dev)->find == NULL)
        result = TS_RESULT_NOT_FOUND;
    else
        result = TS_CONTAINER_DISPATCH(dev)->find(dev, &facility, TS_TOKEN_OUTPUT_FACILITY, NULL,
                                                  attributes);
    if (result != TS_RESULT_OK)
        return result;

    const ts_output_facility_dispatch* output =
        (const ts_output_facility_dispatch*)TS_OBJECT_DISPATCH(facility);
    if (output->pixelmapNew == NULL)
        return TS_RESULT_NOT_FOUND;
    ts_pixelmap* pm = NULL;
    result = output->pixelmapNew(facility, &pm, attributes);
    if (result != TS_RESULT_OK)
        return result;
    dev_last_begun = pm;
    *ppm = pm;
    return TS_RESULT_OK;
}

uint32_t TsDevBegin(ts_pixelmap** ppm, const char* setup)
{
    return TsDevBeginTV(ppm, setup, NULL);
}

uint32_t TsDevBeginVar(ts_pixelmap** ppm, const char* setup, ...)
{
    ts_token_value list[TS_DEVICE_TV_MAX + 1];
    uint32_t n = 0;
    va_list args;
    va_start(args, setup);
    for (;;) {
        ts_token token = va_arg(args, unsigned int);
        if (token == 0)
            break;
        if (n == TS_DEVICE_TV_MAX) {
            va_end(args);
            TsFailure("Too many token value pairs");
            return TS_RESULT_FAIL;
        }
        ts_token type = TsTokenType(token);
        ts_value value;
        value.u = 0;
        if (fw_token_type_is_pointer(type))
            value.p = va_arg(args, void*);
        else if (type == TS_TOKEN_FLOAT)
            value.f = (float)va_arg(args, double);
        else
            value.u32 = va_arg(args, unsigned int);
        list[n].t = token;
        list[n].v = value;
        n++;
    }
    va_end(args);
    list[n].t = 0;
    list[n].v.u = 0;
    return TsDevBeginTV(ppm, setup, list);
}

ts_pixelmap* TsDevBeginOld(const char* setup)
{
    if (dev_last_begun != NULL) {
        TsFailure("Device already active");
        return NULL;
    }
    ts_pixelmap* pm = NULL;
    if (TsDevBegin(&pm, setup) != TS_RESULT_OK) {
        TsFailure("Could not start driver");
        return NULL;
    }
    return pm;
}

void TsDevEndOld(void)
{
    ts_pixelmap* pm = dev_last_begun;
    if (pm == NULL)
        return;
    dev_last_begun = NULL;
    TsPixelmapFree(pm);
}

void TsDevPaletteSetOld(ts_pixelmap* palette)
{
    if (dev_last_begun != NULL)
        TsPixelmapPaletteSet(dev_last_begun, palette);
}

void TsDevPaletteEntrySetOld(int32_t index, uint32_t colour)
{
    if (dev_last_begun != NULL)
        TsPixelmapPaletteEntrySet(dev_last_begun, index, colour);
}

// [SECTION] Default facilities

// What one default search looks for.
struct default_search
{
    ts_token type;           // the contained object's type
    const char* name;        // its untyped name, e.g. "Default-Renderer"
    const char* driver_stem; // the typed driver's name without its last letter, e.g. "softrnd"
    const char* driver;      // the untyped driver, e.g. "softrend"
};

static const default_search renderer_search = {TS_TOKEN_RENDERER_FACILITY, "Default-Renderer",
                                               "softrnd", "softrend"};
static const default_search primitives_search = {TS_TOKEN_PRIMITIVE_LIBRARY, "Default-Primitives",
                                                 "softprm", "softprim"};

static bool scalar_typed(ts_token scalar_type)
{
    return scalar_type == TS_TOKEN_FIXED || scalar_type == TS_TOKEN_FLOAT;
}

// The object that obj gives for an object-valued token, or NULL.
static ts_object* object_query(ts_object* obj, ts_token token)
{
    if (obj == NULL || TS_OBJECT_DISPATCH(obj)->query == NULL)
        return NULL;
    ts_value value;
    value.u = 0;
    if (TS_OBJECT_DISPATCH(obj)->query(obj, &value, token) != TS_RESULT_OK)
        return NULL;
    return value.o;
}

// The object of a type that a container finds itself, or NULL.
static ts_object* container_find(ts_object* container, ts_token type)
{
    if (container == NULL || TS_CONTAINER_DISPATCH(container)->find == NULL)
        return NULL;
    ts_object* found = NULL;
    if (TS_CONTAINER_DISPATCH(container)->find(container, &found, type, NULL, NULL) != TS_RESULT_OK)
        return NULL;
    return found;
}

// Steps 3 to 6 of every default search: the contained object by its typed and untyped default
// names, then the same after adding the typed and the untyped standard driver.
static uint32_t default_contained_find(ts_object** pout, ts_token type, const default_search* s,
                                       ts_token scalar_type)
{
    bool typed = scalar_typed(scalar_type);
    const char* suffix = scalar_type == TS_TOKEN_FIXED ? "Fixed" : "Float";
    char typed_name[64];
    char typed_driver[16];
    TsSprintfN(typed_name, sizeof typed_name, "%s-%s", s->name, suffix);
    TsSprintfN(typed_driver, sizeof typed_driver, "%s%c", s->driver_stem,
               scalar_type == TS_TOKEN_FIXED ? 'x' : 'f');

    if (typed && TsDevContainedFind(pout, type, typed_name, NULL) == TS_RESULT_OK)
        return TS_RESULT_OK;
    if (TsDevContainedFind(pout, type, s->name, NULL) == TS_RESULT_OK)
        return TS_RESULT_OK;
    if (typed) {
        TsDevCheckAdd(NULL, typed_driver, NULL);
        if (TsDevContainedFind(pout, type, typed_name, NULL) == TS_RESULT_OK)
            return TS_RESULT_OK;
    }
    TsDevCheckAdd(NULL, s->driver, NULL);
    if (TsDevContainedFind(pout, type, s->name, NULL) == TS_RESULT_OK)
        return TS_RESULT_OK;
    return TS_RESULT_NOT_FOUND;
}

// The renderer facility and primitive library searches: what the destination names, what its
// output facility names, then the contained defaults.
static uint32_t default_destination_find(ts_object** pout, ts_object* destination,
                                         ts_token object_token, const default_search* s,
                                         ts_token scalar_type)
{
    ts_object* found = object_query(destination, object_token);
    if (found == NULL)
        found = object_query(object_query(destination, TS_TOKEN_OUTPUT_FACILITY_O), object_token);
    if (found != NULL) {
        *pout = found;
        return TS_RESULT_OK;
    }
    return default_contained_find(pout, s->type, s, scalar_type);
}

uint32_t TsRendererFacilityFind(ts_object** prf, ts_object* destination, ts_token scalar_type)
{
    FW_UCHECK(prf != NULL, TS_RESULT_NOT_FOUND);
    return default_destination_find(prf, destination, TS_TOKEN_RENDERER_FACILITY_O,
                                    &renderer_search, scalar_type);
}

uint32_t TsPrimitiveLibraryFind(ts_object** ppl, ts_object* destination, ts_token scalar_type)
{
    FW_UCHECK(ppl != NULL, TS_RESULT_NOT_FOUND);
    return default_destination_find(ppl, destination, TS_TOKEN_PRIMITIVE_LIBRARY_O,
                                    &primitives_search, scalar_type);
}

uint32_t TsGeometryFormatFind(ts_object** pgf, ts_object* renderer, ts_object* renderer_facility,
                              ts_token scalar_type, ts_token format_type)
{
    FW_UCHECK(pgf != NULL, TS_RESULT_NOT_FOUND);
    ts_object* found = container_find(renderer, format_type);
    if (found == NULL) {
        ts_object* facility = renderer_facility != NULL
                                  ? renderer_facility
                                  : object_query(renderer, TS_TOKEN_RENDERER_FACILITY_O);
        found = container_find(facility, format_type);
    }
    if (found != NULL) {
        *pgf = found;
        return TS_RESULT_OK;
    }
    static const default_search format_search = {0, "Default-Format", "softfrm", "softform"};
    return default_contained_find(pgf, format_type, &format_search, scalar_type);
}
