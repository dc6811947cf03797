// Scene database set-up: the v1db record, database begin and end, the renderer start and end, and
// the three rendering modes that load and release the renderer.
//
// The renderer start prepares the defaults and re-prepares every registered item in the order
// tables, maps, materials, models: materials read the stored buffers of their maps, and models
// only name their materials, so this order leaves nothing unprepared.
#include "v1db/v1db_private.h"

#include <cstring>

v1db_state v1db;

// [SECTION] Static data

static void* default_buckets[256];

// Fields in header order: 256 buckets over depth 1 to 10, sort_z 0, scale 1/9, which is 1 / (max_z
// - min_z) = 1 / (10 - 1), type 1 (average) and visits 0 (not listed).
ts_order_table v1db_default_order_table = {default_buckets, 256, NULL, 1.0f, 10.0f, 0.0f,
                                           1.0f / 9.0f, 0, 1, 0};

static ts_resource_class v1db_classes[] = {
    {NULL, "VERTICES", TS_MEMORY_VERTICES, NULL, 0},
    {NULL, "FACES", TS_MEMORY_FACES, NULL, 0},
    {NULL, "MODEL", TS_MEMORY_MODEL, NULL, 0},
    {NULL, "MATERIAL", TS_MEMORY_MATERIAL, NULL, 0},
    {NULL, "MATERIAL_INDEX", TS_MEMORY_MATERIAL_INDEX, NULL, 0},
    {NULL, "ACTOR", TS_MEMORY_ACTOR, NULL, 0},
    {NULL, "LIGHT", TS_MEMORY_LIGHT, NULL, 0},
    {NULL, "CAMERA", TS_MEMORY_CAMERA, NULL, 0},
    {NULL, "BOUNDS", TS_MEMORY_BOUNDS, NULL, 0},
    {NULL, "CLIP_PLANE", TS_MEMORY_CLIP_PLANE, NULL, 0},
    {NULL, "TRANSFORM", TS_MEMORY_TRANSFORM, NULL, 0},
    {NULL, "ENABLED_ACTORS", TS_MEMORY_ENABLED_ACTORS, NULL, 0},
    {NULL, "PREPARED_MODEL", TS_MEMORY_PREPARED_MODEL, NULL, 32},
    {NULL, "ORDER_TABLE", TS_MEMORY_ORDER_TABLE, NULL, 32},
};

// The default model: a cube, smoothing group 1, no materials, the flag bytes alternating 4 and 1.
static const float default_vertices[8][5] = {
    {-1, -1, 1, 0, 0.99f}, {1, -1, 1, 0.99f, 0.99f}, {1, 1, 1, 0.99f, 0.99f},
    {-1, 1, 1, 0, 0.99f},  {-1, -1, -1, 0, 0},       {1, -1, -1, 0.99f, 0},
    {1, 1, -1, 0.99f, 0},  {-1, 1, -1, 0, 0},
};
static const uint16_t default_faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 1},
                                              {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3},
                                              {3, 7, 4}, {3, 4, 0}, {4, 7, 6}, {4, 6, 5}};

// Returns NULL when the model cannot be allocated; TsDbBegin stores that as is, and the renderer
// start and end check the default model for NULL before using it.
static ts_model* default_model_allocate(void)
{
    ts_model* m = TsModelAllocate("default_model", 8, 12);
    if (m == NULL)
        return NULL;
    // The updateable flag keeps the vertex and face arrays; without it they may be stripped when
    // the model is registered.
    m->flags = TS_MODF_UPDATEABLE;
    for (int i = 0; i < 8; i++) {
        for (int k = 0; k < 3; k++)
            m->vertices[i].p.v[k] = default_vertices[i][k];
        // Columns 3 and 4 of each row of default_vertices are the map coordinates; columns 0 to 2
        // are the position.
        m->vertices[i].map.v[0] = default_vertices[i][3];
        m->vertices[i].map.v[1] = default_vertices[i][4];
    }
    for (int i = 0; i < 12; i++) {
        for (int k = 0; k < 3; k++)
            m->faces[i].vertices[k] = default_faces[i][k];
        m->faces[i].smoothing = 1;
        // Even faces get flag 4 and odd faces flag 1, so each pair of triangles that shares a side
        // of the cube gets one of each.
        m->faces[i].flags = (i % 2 == 0) ? 4 : 1;
    }
    return m;
}

// Only the limits and the report name are set; the slot array stays NULL until the first enable
// allocates it.
static void enable_list_set(v1db_enable_list* list, int32_t max, const char* name, int32_t type)
{
    list->max = max;
    list->count = 0;
    list->type = type;
    list->name = name;
    list->enabled = NULL;
}

// [SECTION] Database begin and end

uint32_t TsDbBegin(void)
{
    // A second begin is refused before the memset, so a database that is in use is never wiped.
    if (v1db.active)
        return TS_RESULT_ALREADY_BEGUN;
    // Clearing the record also clears renderer and mode, so a renderer is only ever loaded after
    // the database begins.
    std::memset(&v1db, 0, sizeof v1db);
    v1db.active = 1;
    TsRegistryNew(&v1db.reg_models);
    TsRegistryNew(&v1db.reg_materials);
    TsRegistryNew(&v1db.reg_textures);
    TsRegistryNew(&v1db.reg_tables);
    // The anchor has no parent and no size of its own; everything the database allocates hangs
    // under it, so freeing it in TsDbEnd frees all of it at once.
    v1db.res = TsResAllocate(NULL, 0, TS_MEMORY_ANCHOR);
    // The classes are added once per begin and removed in TsDbEnd, after the anchor that may hold
    // resources of those classes has been freed.
    for (ts_resource_class& rclass : v1db_classes)
        TsResClassAdd(&rclass);
    v1db.default_model = default_model_allocate();
    v1db.default_material = v1db_default_material_allocate();
    // The counts and types match the comments on these fields in v1db_state: lights hold at most
    // 16 actors of type 2, clip and horizon planes at most 6 each.
    enable_list_set(&v1db.enabled_lights, 16, "light", 2);
    enable_list_set(&v1db.enabled_clip_planes, 6, "clip plane", 7);
    enable_list_set(&v1db.enabled_horizon_planes, 6, "horizon plane", 8);
    return TS_RESULT_OK;
}

uint32_t TsDbEnd(void)
{
    if (!v1db.active)
        return TS_RESULT_NOT_BEGUN;
    // The renderer's objects are not resources of the anchor: release them first.
    if (v1db.renderer != NULL)
        TsDbRendererEnd();
    // active is cleared first, so calls made while the registries and the anchor are torn down see
    // a database that has not begun.
    v1db.active = 0;
    TsRegistryClear(&v1db.reg_models);
    TsRegistryClear(&v1db.reg_materials);
    TsRegistryClear(&v1db.reg_textures);
    TsRegistryClear(&v1db.reg_tables);
    if (v1db.res != NULL)
        TsResFree(v1db.res);
    for (ts_resource_class& rclass : v1db_classes)
        TsResClassRemove(&rclass);
    // Zeroing the record leaves it exactly as a fresh TsDbBegin expects to find it.
    std::memset(&v1db, 0, sizeof v1db);
    return TS_RESULT_OK;
}

uint32_t TsBegin(void)
{
    // The core starts first; if it fails, the database is not begun.
    uint32_t r = TsCoreBegin();
    if (r != TS_RESULT_OK)
        return r;
    return TsDbBegin();
}

uint32_t TsEnd(void)
{
    // The core is ended even when the database end fails. For example, if the database was never
    // begun, TsEnd still ends the core but returns NOT_BEGUN.
    uint32_t r = TsDbEnd();
    uint32_t c = TsCoreEnd();
    return r != TS_RESULT_OK ? r : c;
}

// [SECTION] Renderer start and end

static uint32_t update_table(void* item, void*)
{
    // A NULL item is reported and returns 0 like any other item; the same check guards all eight
    // callbacks.
    V1DB_CHECK("TS_CALLBACK updateTable NULL pointer", item !=NULL, 0);
    TsTableUpdate((ts_pixelmap*)item, 0x7FFF);
    return 0;
}

static uint32_t update_map(void* item, void*)
{
    V1DB_CHECK("TS_CALLBACK updateMap NULL pointer", item !=NULL, 0);
    TsMapUpdate((ts_pixelmap*)item, 0xFFF);
    return 0;
}

static uint32_t update_material(void* item, void*)
{
    V1DB_CHECK("TS_CALLBACK updateMaterial NULL pointer", item !=NULL, 0);
    TsMaterialUpdate((ts_material*)item, TS_MATU_ALL);
    return 0;
}

static uint32_t update_model(void* item, void*)
{
    V1DB_CHECK("TS_CALLBACK updateModel NULL pointer", item !=NULL, 0);
    TsModelUpdate((ts_model*)item, TS_MODU_ALL);
    return 0;
}

static uint32_t clear_table(void* item, void*)
{
    V1DB_CHECK("TS_CALLBACK clearTable NULL pointer", item !=NULL, 0);
    TsBufferRelease((ts_pixelmap*)item);
    return 0;
}

static uint32_t clear_map(void* item, void*)
{
    V1DB_CHECK("TS_CALLBACK clearMap NULL pointer", item !=NULL, 0);
    TsBufferRelease((ts_pixelmap*)item);
    return 0;
}

static uint32_t clear_material(void* item, void*)
{
    V1DB_CHECK("TS_CALLBACK clearMaterial NULL pointer", item !=NULL, 0);
    TsMaterialReleaseState((ts_material*)item);
    return 0;
}

static uint32_t clear_model(void* item, void*)
{
    V1DB_CHECK("TS_CALLBACK clearModel NULL pointer", item !=NULL, 0);
    TsModelClearPrepared((ts_model*)item);
    return 0;
}

static void renderer_free(ts_object* renderer)
{
    // Renderers whose dispatch has no free function are left alone.
    if (renderer != NULL && TS_OBJECT_DISPATCH(renderer)->free != NULL)
        TS_OBJECT_DISPATCH(renderer)->free(renderer);
}

uint32_t TsDbRendererBegin(ts_pixelmap* destination, ts_object* renderer)
{
    V1DB_CHECK("TsDbRendererBegin: database not begun", v1db.active, TS_RESULT_NOT_BEGUN);
    // A record that has no class yet answers no queries: search as for no destination.
    ts_object* dest = destination != NULL && destination->dispatch != NULL
                          ? (ts_object*)destination
                          : NULL;
    // facility stays NULL when the caller supplies the renderer, and the format searches are then
    // made without a facility.
    ts_object* facility = NULL;
    // made records whether this call created the renderer, so that a failure frees only a renderer
    // this call created and never the caller's.
    bool made = false;
    if (renderer == NULL) {
        uint32_t r = TsRendererFacilityFind(&facility, dest, TS_TOKEN_FLOAT);
        if (r != TS_RESULT_OK)
            return r;
        const ts_renderer_facility_dispatch* fd = TS_RENDERER_FACILITY_DISPATCH(facility);
        if (fd->rendererNew == NULL)
            return TS_RESULT_NOT_FOUND;
        // The token list ends with an entry of type 0. Without a destination, only that end entry
        // (&tv[1]) is passed.
        ts_token_value tv[2];
        tv[0].t = TS_TOKEN_DESTINATION_O;
        tv[0].v.p = destination;
        tv[1].t = 0;
        tv[1].v.u = 0;
        r = fd->rendererNew(facility, &renderer, destination != NULL ? tv : &tv[1]);
        if (r != TS_RESULT_OK)
            return r;
        // A facility that reports success but returns no renderer is treated as a failure.
        if (renderer == NULL)
            return TS_RESULT_FAIL;
        made = true;
    }
    ts_object* model = NULL;
    ts_object* lighting = NULL;
    ts_object* buckets = NULL;
    uint32_t r = TsGeometryFormatFind(&model, renderer, facility, TS_TOKEN_FLOAT,
                                      TS_TOKEN_GEOMETRY_V1_MODEL);
    if (r == TS_RESULT_OK)
        r = TsGeometryFormatFind(&lighting, renderer, facility, TS_TOKEN_FLOAT,
                                 TS_TOKEN_GEOMETRY_LIGHTING);
    if (r != TS_RESULT_OK) {
        // A renderer without its model format is of no use: do not keep one half started.
        if (made)
            renderer_free(renderer);
        return r;
    }
    // The bucket format is optional; its absence is not an error and leaves format_buckets NULL.
    if (TsGeometryFormatFind(&buckets, renderer, facility, TS_TOKEN_FLOAT,
                             TS_TOKEN_GEOMETRY_V1_BUCKETS) != TS_RESULT_OK)
        buckets = NULL;
    v1db.renderer = renderer;
    v1db.format_model = model;
    v1db.format_lighting = lighting;
    v1db.format_buckets = buckets;

    // The defaults are not registry items, so the enumerations below do not reach them; they are
    // prepared here by hand.
    if (v1db.default_model != NULL)
        TsModelUpdate(v1db.default_model, TS_MODU_ALL);
    if (v1db.default_material != NULL)
        TsMaterialUpdate(v1db.default_material, TS_MATU_ALL);
    // Every renderer start points back at the one static default order table, and any primary
    // table from an earlier renderer is forgotten.
    v1db.default_order_table = &v1db_default_order_table;
    v1db.primary_order_table = NULL;
    TsTableEnum(NULL, update_table, NULL);
    TsMapEnum(NULL, update_map, NULL);
    TsMaterialEnum(NULL, update_material, NULL);
    TsModelEnum(NULL, update_model, NULL);
    return TS_RESULT_OK;
}

uint32_t TsDbRendererEnd(void)
{
    if (v1db.renderer == NULL)
        return TS_RESULT_NOT_FOUND;
    // Release runs in the same order as preparation: tables, maps, materials, then models.
    TsTableEnum(NULL, clear_table, NULL);
    TsMapEnum(NULL, clear_map, NULL);
    TsMaterialEnum(NULL, clear_material, NULL);
    TsModelEnum(NULL, clear_model, NULL);
    if (v1db.default_material != NULL)
        TsMaterialReleaseState(v1db.default_material);
    if (v1db.default_model != NULL)
        TsModelClearPrepared(v1db.default_model);
    // These pointers all depend on the renderer and are cleared before it goes away.
    v1db.default_order_table = NULL;
    v1db.default_render_data = NULL;
    v1db.primary_order_table = NULL;
    v1db.format_model = NULL;
    v1db.format_buckets = NULL;
    v1db.format_lighting = NULL;
    ts_object* renderer = v1db.renderer;
    // The field is cleared before the free, so the record never names a renderer that has been
    // freed.
    v1db.renderer = NULL;
    renderer_free(renderer);
    return TS_RESULT_OK;
}

ts_object* TsDbRendererQuery(void)
{
    return v1db.renderer;
}

// [SECTION] Rendering modes

static void mode_begin(uint32_t bit)
{
    // Only the first mode to begin loads a renderer, onto the destination of the last device
    // begin. For example, after ZB begins (mode 0x1), a ZS begin (0x3) reuses the renderer already
    // loaded.
    if (v1db.mode == 0 && TsDbRendererBegin(TsDevLastBeginQuery(), NULL) != TS_RESULT_OK)
        TsFailure("Failed to load renderer\n");
    v1db.mode |= bit;
}

static void mode_end(uint32_t bit)
{
    // The renderer is unloaded when the last mode ends. For example, from mode 0x3, ending ZB
    // leaves 0x2 and keeps the renderer; ending ZS then leaves 0 and unloads it.
    v1db.mode &= ~bit;
    if (v1db.mode == 0 && v1db.renderer != NULL)
        TsDbRendererEnd();
}

void TsZbBegin(void)
{
    mode_begin(V1DB_MODE_ZB);
}

void TsZsBegin(int32_t, void* primitive, uint32_t size)
{
    // With a NULL block, the function reports and returns before the mode or the heap is changed.
    V1DB_CHECK("TsZsBegin NULL pointer to an allocated block of memory", primitive != NULL);
    mode_begin(V1DB_MODE_ZS);
    // The block is recorded as given; its size is not checked here.
    v1db.heap.base = primitive;
    v1db.heap.size = size;
}

void TsZsbBegin(int32_t, int32_t, void* primitive, uint32_t size)
{
    V1DB_CHECK("TsZsbBegin NULL pointer to an allocated block of memory", primitive != NULL);
    mode_begin(V1DB_MODE_ZSB);
    v1db.heap.base = primitive;
    v1db.heap.size = size;
}

void TsZbEnd(void)
{
    mode_end(V1DB_MODE_ZB);
}

void TsZsEnd(void)
{
    mode_end(V1DB_MODE_ZS);
}

void TsZsbEnd(void)
{
    mode_end(V1DB_MODE_ZSB);
}
