// The four registries of the scene database: models, materials, maps and tables. Adding prepares
// an item for the renderer, removing releases what the renderer holds for it. Enumerations and
// many-finds walk newest first, as finds do.
#include "v1db/v1db_private.h"

// [SECTION] Walks

namespace {

// The registry's entry record (the framework's layout: a list node, then the item).
struct reg_entry
{
    // The node comes first, so a list node pointer can be cast straight to its entry, as the walks
    // below do.
    ts_node node;
    // A pointer to the registered object; the registry does not copy the object.
    void* item;
};

// Reads the item's second pointer-sized field as its name string. Every family kept in these
// registries has to start with that layout for pattern matching to work.
const char* item_identifier(void* item)
{
    return ((const char* const*)item)[1];
}

// The pattern syntax, and what a NULL pattern matches, are decided by TsNamePatternMatch.
bool matches(const char* pattern, void* item)
{
    return TsNamePatternMatch(pattern, item_identifier(item));
}

// Calls the callback for each matching item in list order and stops at the first non-zero result,
// which it returns. A return of 0 means every match was visited or nothing matched.
uint32_t reg_enum(ts_registry* reg, const char* pattern, ts_enum_cbfn callback, void* arg)
{
    ts_node* node = reg->list.head;
    // A node whose next is NULL is never read as an entry; the walk treats it as the end of the
    // list.
    while (node != NULL && node->next != NULL) {
        ts_node* next = node->next; // the callback may remove this item
        void* item = ((reg_entry*)node)->item;
        if (matches(pattern, item)) {
            // The callback's result is its way to stop the walk early; the value is handed back to
            // the Enum caller unchanged.
            uint32_t r = callback(item, arg);
            if (r != 0)
                return r;
        }
        node = next;
    }
    return 0;
}

// Stores up to max matching items in list order and returns how many were stored. A max of 0 or
// less stores nothing and returns 0, which is why the Enum macro lets items be NULL in that case.
uint32_t reg_find_many(ts_registry* reg, const char* pattern, void** items, int32_t max)
{
    uint32_t n = 0;
    for (ts_node* node = reg->list.head; node != NULL && node->next != NULL; node = node->next) {
        // The cap is tested before each node, so the walk stops as soon as max items are stored
        // and later matches are never examined.
        if ((int32_t)n >= max)
            break;
        void* item = ((reg_entry*)node)->item;
        if (matches(pattern, item))
            items[n++] = item;
    }
    // The result can be smaller than TsRegistryCount for the same pattern whenever max cut the
    // walk short.
    return n;
}

} // namespace

// [SECTION] Preparation and release per family

static void model_prepare(ts_model* m)
{
    // A model is prepared with every update flag set.
    TsModelUpdate(m, TS_MODU_ALL);
}

static void material_prepare(ts_material* m)
{
    TsMaterialUpdate(m, TS_MATU_ALL);
}

static void map_prepare(ts_pixelmap* pm)
{
    // Maps and tables are prepared with the masks given here; what each bit updates is decided by
    // TsMapUpdate and TsTableUpdate.
    TsMapUpdate(pm, 0xFFF);
}

static void table_prepare(ts_pixelmap* pm)
{
    TsTableUpdate(pm, 0x7FFF);
}

// [SECTION] Families

#define V1DB_COMMON_FAMILY(Name, type, reg)                                                        \
    type* Ts##Name##Find(const char* pattern)                                                      \
    {                                                                                              \
        return (type*)TsRegistryFind(&v1db.reg, pattern);                                          \
    }                                                                                              \
    uint32_t Ts##Name##FindMany(const char* pattern, type** items, int32_t max)                    \
    {                                                                                              \
        V1DB_CHECK_BARE(items != NULL || max <= 0, 0);                                             \
        return reg_find_many(&v1db.reg, pattern, (void**)items, max);                              \
    }                                                                                              \
    uint32_t Ts##Name##Count(const char* pattern)                                                  \
    {                                                                                              \
        return TsRegistryCount(&v1db.reg, pattern);                                                \
    }                                                                                              \
    uint32_t Ts##Name##Enum(const char* pattern, ts_enum_cbfn callback, void* arg)                 \
    {                                                                                              \
        V1DB_CHECK_BARE(callback != NULL, 0);                                                      \
        return reg_enum(&v1db.reg, pattern, callback, arg);                                        \
    }

// Each expansion defines Find, FindMany, Count and Enum for one registry. Find and Count go
// straight to the registry, while FindMany and Enum check their arguments and then use the walks
// above.
V1DB_COMMON_FAMILY(Model, ts_model, reg_models)
V1DB_COMMON_FAMILY(Material, ts_material, reg_materials)
V1DB_COMMON_FAMILY(Map, ts_pixelmap, reg_textures)
V1DB_COMMON_FAMILY(Table, ts_pixelmap, reg_tables)

// Models.
ts_model* TsModelAdd(ts_model* model)
{
    // TsResCheck and the class test run before the registry is touched, so a block of another
    // resource class is refused with NULL and nothing is prepared.
    V1DB_CHECK_BARE(TsResCheck(model, 1), NULL);
    V1DB_CHECK_BARE(TsResClass(model) == TS_MEMORY_MODEL, NULL);
    // A NULL from TsRegistryAdd is passed on unchanged, and the model is then left unprepared.
    if (TsRegistryAdd(&v1db.reg_models, model) == NULL)
        return NULL;
    // Preparation follows a successful registration, so the returned model is both registered and
    // ready to draw.
    model_prepare(model);
    return model;
}

ts_model* TsModelRemove(ts_model* model)
{
    V1DB_CHECK("Invalid TsModelRemove pointer", model != NULL, NULL);
    // Prepared data is cleared before the registry removal, so it is cleared even when the model
    // was never registered and NULL is returned.
    TsModelClearPrepared(model);
    return (ts_model*)TsRegistryRemove(&v1db.reg_models, model);
}

ts_find_failed_cbfn TsModelFindHook(ts_find_failed_cbfn hook)
{
    V1DB_CHECK("Invalid TsModelFindHook pointer", hook != NULL, NULL);
    // The previous hook is returned so the caller can restore it later; a NULL hook is refused
    // above and the current one stays.
    ts_find_failed_cbfn old = v1db.reg_models.find_failed;
    v1db.reg_models.find_failed = hook;
    return old;
}

// An n of 0 or less adds nothing and returns 0.
uint32_t TsModelAddMany(ts_model** items, int32_t n)
{
    V1DB_CHECK("Invalid TsModelAddMany pointer", items != NULL, 0);
    uint32_t count = 0;
    for (int32_t i = 0; i < n; i++) {
        // A NULL entry stops the loop and returns the count so far; later entries are neither
        // added nor checked. A failed add is skipped and is not counted.
        V1DB_CHECK("Invalid TsModelAddMany pointer", *items != NULL, count);
        if (TsModelAdd(*items++) != NULL)
            count++;
    }
    return count;
}

// Works like TsModelAddMany, but removes.
uint32_t TsModelRemoveMany(ts_model** items, int32_t n)
{
    V1DB_CHECK("Invalid TsModelRemoveMany pointer to an array of pointers", items != NULL, 0);
    uint32_t count = 0;
    for (int32_t i = 0; i < n; i++) {
        // A NULL entry stops the loop. The count is of entries that TsRegistryRemove actually
        // returned, so models that were not registered are not counted.
        V1DB_CHECK("Invalid TsModelRemoveMany pointer", *items != NULL, count);
        if (TsModelRemove(*items++) != NULL)
            count++;
    }
    return count;
}

// Materials.
ts_material* TsMaterialAdd(ts_material* material)
{
    V1DB_CHECK_BARE(TsResCheck(material, 1), NULL);
    V1DB_CHECK_BARE(TsResClass(material) == TS_MEMORY_MATERIAL, NULL);
    V1DB_CHECK_BARE(material != NULL, NULL);
    if (TsRegistryAdd(&v1db.reg_materials, material) == NULL)
        return NULL;
    // As with models, a material is prepared only after it registers, and then with every material
    // update flag.
    material_prepare(material);
    return material;
}

ts_material* TsMaterialRemove(ts_material* material)
{
    V1DB_CHECK_BARE(material != NULL, NULL);
    // The material's renderer state is released before the registry removal, whether or not the
    // material turns out to be registered.
    TsMaterialReleaseState(material);
    return (ts_material*)TsRegistryRemove(&v1db.reg_materials, material);
}

ts_find_failed_cbfn TsMaterialFindHook(ts_find_failed_cbfn hook)
{
    // Unlike the other FindHook functions, this one stores any value, NULL included, and returns
    // the previous hook.
    ts_find_failed_cbfn old = v1db.reg_materials.find_failed;
    v1db.reg_materials.find_failed = hook;
    return old;
}

// A NULL entry ends the loop early with the count of materials added so far; failed adds are not
// counted.
uint32_t TsMaterialAddMany(ts_material** items, int32_t n)
{
    V1DB_CHECK("Invalid TsMaterialAddMany pointer", items != NULL, 0);
    uint32_t count = 0;
    for (int32_t i = 0; i < n; i++) {
        V1DB_CHECK("Invalid TsMaterialAddMany pointer", *items != NULL, count);
        if (TsMaterialAdd(*items++) != NULL)
            count++;
    }
    return count;
}

// The count is of materials the registry actually removed; a NULL entry stops the loop with the
// count so far.
uint32_t TsMaterialRemoveMany(ts_material** items, int32_t n)
{
    V1DB_CHECK("Invalid TsMaterialRemoveMany pointer", items != NULL, 0);
    uint32_t count = 0;
    for (int32_t i = 0; i < n; i++) {
        V1DB_CHECK("Invalid TsMaterialRemoveMany pointer", *items != NULL, count);
        if (TsMaterialRemove(*items++) != NULL)
            count++;
    }
    return count;
}

// Maps and tables differ only in their registry, preparation and texts.
#define V1DB_PIXELMAP_FAMILY(Name, reg, prepare)                                                   \
    ts_pixelmap* Ts##Name##Add(ts_pixelmap* pixelmap)                                              \
    {                                                                                              \
        V1DB_CHECK("Invalid Ts" #Name "Add pointer", pixelmap != NULL, NULL);                      \
        if (TsRegistryAdd(&v1db.reg, pixelmap) == NULL)                                            \
            return NULL;                                                                           \
        prepare(pixelmap);                                                                         \
        return pixelmap;                                                                           \
    }                                                                                              \
    ts_pixelmap* Ts##Name##Remove(ts_pixelmap* pixelmap)                                           \
    {                                                                                              \
        V1DB_CHECK("Invalid Ts" #Name "Remove pointer", pixelmap != NULL, NULL);                   \
        TsBufferRelease(pixelmap);                                                                 \
        return (ts_pixelmap*)TsRegistryRemove(&v1db.reg, pixelmap);                                \
    }                                                                                              \
    ts_find_failed_cbfn Ts##Name##FindHook(ts_find_failed_cbfn hook)                               \
    {                                                                                              \
        V1DB_CHECK("Invalid Ts" #Name "FindHook pointer", hook != NULL, NULL);                     \
        ts_find_failed_cbfn old = v1db.reg.find_failed;                                            \
        v1db.reg.find_failed = hook;                                                               \
        return old;                                                                                \
    }                                                                                              \
    uint32_t Ts##Name##AddMany(ts_pixelmap** items, int32_t n)                                     \
    {                                                                                              \
        V1DB_CHECK("Invalid Ts" #Name "AddMany pointer", items != NULL, 0);                        \
        uint32_t count = 0;                                                                        \
        for (int32_t i = 0; i < n; i++) {                                                          \
            V1DB_CHECK("Invalid Ts" #Name "AddMany pointer", *items != NULL, count);               \
            if (Ts##Name##Add(*items++) != NULL)                                                   \
                count++;                                                                           \
        }                                                                                          \
        return count;                                                                              \
    }                                                                                              \
    uint32_t Ts##Name##RemoveMany(ts_pixelmap** items, int32_t n)                                  \
    {                                                                                              \
        V1DB_CHECK("Invalid Ts" #Name "RemoveMany pointer", items != NULL, 0);                     \
        uint32_t count = 0;                                                                        \
        for (int32_t i = 0; i < n; i++) {                                                          \
            V1DB_CHECK("Invalid Ts" #Name "RemoveMany pointer", *items != NULL, count);            \
            if (Ts##Name##Remove(*items++) != NULL)                                                \
                count++;                                                                           \
        }                                                                                          \
        return count;                                                                              \
    }

// Each expansion defines Add, Remove, FindHook, AddMany and RemoveMany for one pixelmap registry.
// Add prepares with the given function only after registering succeeds, and Remove releases the
// pixelmap's buffer before unregistering it.
V1DB_PIXELMAP_FAMILY(Map, reg_textures, map_prepare)
V1DB_PIXELMAP_FAMILY(Table, reg_tables, table_prepare)
