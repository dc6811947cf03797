// Images: named tables of functions found by name or ordinal, the engine's static images, and the
// table of built-in driver images that takes the place of loading driver images from files.
//
// Invariants:
// - fw.images holds the static images that are begun and the loaded images that are referenced;
//   a loaded image is an IMAGE block under the framework's anchor with its own copies of the
//   export arrays, so it never points into a registration that may be replaced or removed.
// - Every image's names are sorted in TsStrCmp order (static tables are written sorted, loaded
//   images are sorted when they are made), so lookups can search them by halves.
// - The built-in table is outside fw: registrations survive framework end and begin.
#include "image_private.h"
#include "ts_image_exports.h"

#include <algorithm>
#include <cstring>

// The longest image name a reference accepts (longer names find nothing).
#define IMAGE_NAME_MAX 260

// [SECTION] Static images

static const char* const core_names[] = {TS_IMAGE_TSCORE1_EXPORTS(TS_IMAGE_EXPORT_NAME)};
static void* const core_functions[] = {TS_IMAGE_TSCORE1_EXPORTS(TS_IMAGE_EXPORT_FUNCTION)};
static const char* const host_names[] = {TS_IMAGE_TSHOST1_EXPORTS(TS_IMAGE_EXPORT_NAME)};
static void* const host_functions[] = {TS_IMAGE_TSHOST1_EXPORTS(TS_IMAGE_EXPORT_FUNCTION)};

static_assert(sizeof core_names / sizeof core_names[0] == 185, "TSCORE1 has 185 functions");
static_assert(sizeof host_names / sizeof host_names[0] == 50, "TSHOST1 has 50 functions");

ts_image fw_core_image;
ts_image fw_host_image;

void TsImageStaticInit(ts_image* image, const char* identifier, const char* const* names,
                       void* const* functions, uint32_t count)
{
    FW_UCHECK(image != NULL);
    *image = ts_image{};
    image->identifier = identifier;
    image->type = TS_IMAGE_TYPE_STATIC;
    image->ordinal_base = 1;
    image->n_functions = count;
    image->functions = functions;
    image->n_names = count;
    image->names = names;
    image->name_ordinals = NULL;
}

void fw_core_image_add(void)
{
    TsImageStaticInit(&fw_core_image, "TSCORE1", core_names, core_functions,
                      sizeof core_names / sizeof core_names[0]);
    TsImageAdd(&fw_core_image);
}

void fw_core_image_remove(void)
{
    if (fw_core_image.node.next != NULL)
        TsImageRemove(&fw_core_image);
    fw_core_image.node = ts_node{};
}

// The host services may begin and end without the framework (their own tests do): the image
// goes into the list only while the framework runs.
void fw_host_image_add(void)
{
    if (!fw.active)
        return;
    TsImageStaticInit(&fw_host_image, "TSHOST1", host_names, host_functions,
                      sizeof host_names / sizeof host_names[0]);
    TsImageAdd(&fw_host_image);
}

void fw_host_image_remove(void)
{
    if (fw.active && fw_host_image.node.next != NULL)
        TsImageRemove(&fw_host_image);
    fw_host_image.node = ts_node{};
}

// [SECTION] Image list

uint32_t TsImageAdd(ts_image* image)
{
    FW_UCHECK(image != NULL, 1);
    TsAddHead(&fw.images, &image->node);
    return 1;
}

uint32_t TsImageRemove(ts_image* image)
{
    FW_UCHECK(image != NULL, 1);
    TsRemove(&image->node);
    image->node = ts_node{};
    return 1;
}

void TsBeginHook(void) {}

void TsEndHook(void) {}

void fw_image_free(void* block, uint8_t, size_t)
{
    // Only a block that holds an image record has imports to release.
    if (TsResSize(block) < sizeof(ts_image))
        return;
    ts_image* image = (ts_image*)block;
    for (uint16_t i = 0; i < image->n_imports; i++)
        if (image->imports != NULL && image->imports[i] != NULL)
            TsImageDereference(image->imports[i]);
    image->n_imports = 0;
}

// [SECTION] Built-in images

struct builtin_image
{
    const char* name;
    const ts_image_export* exports; // NULL: the entry below is the only export
    uint32_t count;
    ts_image_export entry;
};

static builtin_image builtins[TS_IMAGE_BUILTIN_MAX];
static uint32_t builtin_count;

static const ts_image_export* builtin_exports(const builtin_image* b)
{
    return b->exports != NULL ? b->exports : &b->entry;
}

static builtin_image* builtin_find(const char* name)
{
    for (uint32_t i = 0; i < builtin_count; i++)
        if (TsStrICmp(builtins[i].name, name) == 0)
            return &builtins[i];
    return NULL;
}

static uint32_t builtin_set(const builtin_image& b)
{
    builtin_image* entry = builtin_find(b.name);
    if (entry == NULL) {
        if (builtin_count == TS_IMAGE_BUILTIN_MAX)
            return TS_RESULT_NO_MEMORY;
        entry = &builtins[builtin_count++];
    }
    *entry = b;
    return TS_RESULT_OK;
}

uint32_t TsImageBuiltinAdd(const char* name, const ts_image_export* exports, uint32_t count)
{
    FW_UCHECK(name != NULL && name[0] != '\0', TS_RESULT_FAIL);
    FW_UCHECK(exports != NULL, TS_RESULT_FAIL);
    FW_UCHECK(count <= 0xFFFF, TS_RESULT_FAIL);
    for (uint32_t i = 0; i < count; i++)
        FW_UCHECK("every export has a name" && exports[i].name != NULL, TS_RESULT_FAIL);
    return builtin_set(builtin_image{name, exports, count, {}});
}

uint32_t TsImageBuiltinAddDriver(const char* name, ts_driver_begin_fn begin)
{
    FW_UCHECK(name != NULL && name[0] != '\0', TS_RESULT_FAIL);
    FW_UCHECK(begin != NULL, TS_RESULT_FAIL);
    return builtin_set(builtin_image{name, NULL, 1, {TS_DRIVER_ENTRY_NAME, (void*)begin}});
}

uint32_t TsImageBuiltinRemove(const char* name)
{
    FW_UCHECK(name != NULL, TS_RESULT_NOT_FOUND);
    builtin_image* entry = builtin_find(name);
    if (entry == NULL)
        return TS_RESULT_NOT_FOUND;
    std::copy(entry + 1, builtins + builtin_count, entry);
    builtin_count--;
    builtins[builtin_count] = builtin_image{};
    return TS_RESULT_OK;
}

// A loaded image made from a registration: its own sorted copies of the export arrays.
static ts_image* builtin_load(const builtin_image* entry)
{
    ts_image* image = (ts_image*)TsResAllocate(fw.res, sizeof(ts_image), TS_MEMORY_IMAGE);
    if (image == NULL)
        return NULL;
    uint32_t n = entry->count;
    const ts_image_export* exports = builtin_exports(entry);
    char* identifier = TsResStrDup(image, entry->name);
    void** functions = (void**)TsResAllocate(image, (n + 1) * sizeof(void*), TS_MEMORY_IMAGE_ARENA);
    const char** names =
        (const char**)TsResAllocate(image, (n + 1) * sizeof(char*), TS_MEMORY_IMAGE_ARENA);
    uint16_t* ordinals =
        (uint16_t*)TsResAllocate(image, (n + 1) * sizeof(uint16_t), TS_MEMORY_IMAGE_ARENA);
    if (identifier == NULL || functions == NULL || names == NULL || ordinals == NULL) {
        TsResFree(image);
        return NULL;
    }
    for (uint32_t i = 0; i < n; i++) {
        functions[i] = exports[i].function;
        ordinals[i] = (uint16_t)i;
    }
    std::stable_sort(ordinals, ordinals + n, [exports](uint16_t a, uint16_t b) {
        return TsStrCmp(exports[a].name, exports[b].name) < 0;
    });
    for (uint32_t i = 0; i < n; i++)
        names[i] = TsResStrDup(image, exports[ordinals[i]].name);
    for (uint32_t i = 0; i < n; i++)
        if (names[i] == NULL) {
            TsResFree(image);
            return NULL;
        }

    char* dot = std::strchr(identifier, '.');
    if (dot != NULL)
        *dot = '\0';
    image->identifier = identifier;
    image->type = TS_IMAGE_TYPE_LOADED;
    image->ref_count = 1;
    image->ordinal_base = 1;
    image->n_functions = n;
    image->functions = functions;
    image->n_names = n;
    image->names = names;
    image->name_ordinals = ordinals;
    return image;
}

// [SECTION] References

static bool extension_is_driver(const char* dot)
{
    return TsStrNICmp(dot, ".dll", 4) == 0 || TsStrNICmp(dot, ".bdd", 4) == 0 ||
           TsStrNICmp(dot, ".bed", 4) == 0;
}

ts_image* TsImageReference(const char* name)
{
    FW_UCHECK(name != NULL, NULL);
    FW_CHECK(fw.active, NULL);
    // The cut is made on a copy: callers pass names they do not expect to change, literals too.
    char cut[IMAGE_NAME_MAX + 1];
    if (TsStrLen(name) > IMAGE_NAME_MAX)
        return NULL;
    TsStrCpy(cut, name);
    char* dot = TsStrRChr(cut, '.');
    if (dot != NULL && extension_is_driver(dot))
        *dot = '\0';

    for (ts_node* n = fw.images.head; n != (ts_node*)&fw.images.null; n = n->next) {
        ts_image* image = (ts_image*)n;
        if (image->identifier != NULL && TsNamePatternMatch(cut, image->identifier)) {
            image->ref_count++;
            return image;
        }
    }

    // In place of the file loads ("name.BDD", the host's library, "name.DLL"; or the name as it is
    // when it has another extension): the built-in image registered under that name. The host
    // loads no libraries, so it is not asked.
    const builtin_image* entry = builtin_find(cut);
    if (entry == NULL)
        return NULL;
    ts_image* image = builtin_load(entry);
    if (image == NULL)
        return NULL;
    TsImageAdd(image);
    return image;
}

void TsImageDereference(ts_image* image)
{
    FW_UCHECK(image != NULL);
    if (image->type == TS_IMAGE_TYPE_STATIC) {
        // Static images stay whatever their count; it does not go below 0.
        if (image->ref_count > 0)
            image->ref_count--;
        return;
    }
    FW_UCHECK("image is referenced" && image->ref_count > 0);
    if (--image->ref_count > 0)
        return;
    if (image->type == TS_IMAGE_TYPE_HOST)
        HostImageUnload(image->type_pointer);
    TsImageRemove(image);
    TsResFree(image);
}

// [SECTION] Lookups

// The index in names of name, or -1.
static int64_t image_name_index(const ts_image* image, const char* name, uint32_t hint)
{
    if (image->names == NULL)
        return -1;
    if (hint < image->n_names && TsStrCmp(image->names[hint], name) == 0)
        return hint;
    uint32_t lo = 0, hi = image->n_names;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        int c = TsStrCmp(image->names[mid], name);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

static bool image_name_function(const ts_image* image, const char* name, uint32_t hint,
                                void** pfunction)
{
    int64_t i = image_name_index(image, name, hint);
    if (i < 0)
        return false;
    uint32_t index = image->name_ordinals != NULL ? image->name_ordinals[i] : (uint32_t)i;
    *pfunction = index < image->n_functions ? image->functions[index] : NULL;
    return true;
}

void* TsImageLookupName(ts_image* image, const char* name, uint32_t hint)
{
    FW_UCHECK(image != NULL && name != NULL, NULL);
    if (image->type == TS_IMAGE_TYPE_HOST) {
        FW_CHECK(image->type_pointer, NULL);
        return HostImageLookupName(image->type_pointer, name, hint);
    }
    void* function = NULL;
    if (image_name_function(image, name, hint, &function))
        return function;
    if (name[0] == '_' && image_name_function(image, name + 1, hint, &function))
        return function;
    char prefixed[IMAGE_NAME_MAX + 2];
    if (TsStrLen(name) > IMAGE_NAME_MAX)
        return NULL;
    prefixed[0] = '_';
    TsStrCpy(prefixed + 1, name);
    if (image_name_function(image, prefixed, hint, &function))
        return function;
    return NULL;
}

void* TsImageLookupOrdinal(ts_image* image, uint32_t ordinal)
{
    FW_UCHECK(image != NULL, NULL);
    if (image->type == TS_IMAGE_TYPE_HOST)
        return HostImageLookupOrdinal(image->type_pointer, ordinal);
    if (ordinal < image->ordinal_base)
        return NULL;
    uint32_t index = ordinal - image->ordinal_base;
    return index < image->n_functions ? image->functions[index] : NULL;
}
