// The scene database's global record and the records of its later parts (enable lists, camera
// path, order tables) that the record holds. Private to engine/v1db; tests may read it.
//
// v1db is zero between TsDbEnd and TsDbBegin. While active, res is the anchor of everything the
// database allocates; renderer and the three formats are set between TsDbRendererBegin and
// TsDbRendererEnd.
#pragma once

#include "v1db/ts_v1db.h"

// The order table of the Z-sort render: bucket heads and the depth range they cover.
struct ts_order_table
{
    void** table;         // size bucket heads
    uint16_t size;        // number of buckets
    ts_order_table* next; // in the per-frame list
    ts_scalar min_z;
    ts_scalar max_z;
    ts_scalar sort_z;
    ts_scalar scale;
    uint32_t flags;  // TS_ORDER_TABLE_RANGE_... and TS_ORDER_TABLE_SORT_...
    uint16_t type;   // 1 average, 2 smallest, 3 largest
    uint16_t visits; // models rendered into it this frame; 0: not listed
};

// One step of the camera's path up to the world: the transform from this actor's space to the
// camera's, the actor, and the transform kind. Indexed by actor depth.
struct v1db_camera_path_entry
{
    ts_matrix34 m;
    ts_actor* a;
    uint8_t transform_type;
};

// Actors enabled as lights, clip planes or horizon planes: max slots (allocated on first enable,
// class ENABLED_ACTORS under res), an empty slot is NULL.
struct v1db_enable_list
{
    int32_t max;
    int32_t count;
    int32_t type;     // the actor type it holds
    const char* name; // for the "too many enabled %ss" report
    ts_actor** enabled;
};

#define V1DB_RENDERING_NONE 0
#define V1DB_RENDERING_ZB 1
#define V1DB_RENDERING_ZS 2
#define V1DB_RENDERING_ZSB 3

#define V1DB_MODE_ZB 0x1u
#define V1DB_MODE_ZS 0x2u
#define V1DB_MODE_ZSB 0x4u

#define V1DB_CAMERA_PATH_MAX 16

typedef ts_render_bounds_cbfn v1db_bounds_cbfn;

struct v1db_state
{
    int32_t active;             // 1 between TsDbBegin and TsDbEnd
    uint32_t mode;              // V1DB_MODE_...
    int32_t rendering;          // V1DB_RENDERING_...: the scene render in progress
    // Above 0 while the engine walks an actor tree in a scene render: the renderer may then go on
    // drawing a model after it is handed over (see renderer_finish in render.cpp).
    int32_t walking;
    ts_object* renderer;        // the loaded renderer, or NULL
    ts_object* format_model;    // GEOMETRY_V1_MODEL
    ts_object* format_buckets;  // GEOMETRY_V1_BUCKETS, or NULL when the renderer has none
    ts_object* format_lighting; // GEOMETRY_LIGHTING
    ts_matrix4 model_to_screen; // projection-query cache
    ts_matrix34 bounds_matrix;  // working matrix of the actor-bounds walk
    int32_t model_to_screen_valid;
    uint32_t ttype; // transform kind of the current model-to-view matrix
    ts_actor* render_root;
    v1db_camera_path_entry camera_path[V1DB_CAMERA_PATH_MAX];
    v1db_enable_list enabled_lights;         // 16, "light", type 2
    v1db_enable_list enabled_clip_planes;    // 6, "clip plane", type 7
    v1db_enable_list enabled_horizon_planes; // 6, "horizon plane", type 8
    int32_t max_light;
    int32_t max_clip;
    ts_actor* enabled_environment;
    ts_registry reg_models;
    ts_registry reg_materials;
    ts_registry reg_textures;
    ts_registry reg_tables;
    void* res;
    ts_model* default_model;
    ts_material* default_material;
    void* default_render_data;
    ts_order_table* default_order_table;
    ts_order_table* primary_order_table;
    ts_order_table* order_table_list;
    struct
    {
        void* base;
        uint32_t size;
    } heap;
    void* heap_current;
    void* insert_function;
    v1db_bounds_cbfn bounds_call;
    ts_vector2 origin;
    ts_scalar vp_ox;
    ts_scalar vp_oy;
    ts_scalar vp_width;
    ts_scalar vp_height;
    ts_pixelmap* colour_buffer;
};

extern v1db_state v1db;

// The static default order table (256 buckets, 1..10).
extern ts_order_table v1db_default_order_table;

// The constant name of the default material.
extern const char v1db_default_material_name[];

// Makes the default material under res (TsDbBegin).
ts_material* v1db_default_material_allocate(void);
// True when the material draws see-through (affects the model flag TS_MODF_USES_SEE_THROUGH).
bool v1db_material_see_through(const ts_material* m);

// A model is drawn at its vertex positions minus its pivot, while its bounds (and its own faces'
// planes) are in the positions as stored. The box of what is drawn: the model's bounds, or, for a
// model with a pivot, those bounds moved by minus the pivot into scratch.
const ts_bounds3* v1db_drawn_bounds(const ts_model* m, ts_bounds3* scratch);

// Argument checks: the report reads "<text> : <condition>"; the function then returns.
#define V1DB_CHECK(text, e, ...)                                                                   \
    do {                                                                                           \
        if (!(e)) {                                                                                \
            _TsUAssert(text " : " #e, TS_SOURCE_NAME, __LINE__);                                   \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (0)
#define V1DB_CHECK_BARE(e, ...)                                                                    \
    do {                                                                                           \
        if (!(e)) {                                                                                \
            _TsUAssert(#e, TS_SOURCE_NAME, __LINE__);                                              \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (0)
// An internal check whose report shows the condition as written in shown.
#define V1DB_CHECK_SHOWN(shown, e, ...)                                                            \
    do {                                                                                           \
        if (!(e)) {                                                                                \
            _TsAssert(shown, TS_SOURCE_NAME, __LINE__);                                            \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (0)
#define V1DB_UCHECK_SHOWN(shown, e, ...)                                                           \
    do {                                                                                           \
        if (!(e)) {                                                                                \
            _TsUAssert(shown, TS_SOURCE_NAME, __LINE__);                                           \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (0)
