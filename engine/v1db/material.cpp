// Materials, maps and shade tables: allocation, the default material, and their preparation as
// renderer state (materials) and renderer buffers (maps and tables).
//
// A material's stored_state and a pixelmap's stored_buffer are set only while a renderer is
// loaded; every update is a no-op without one.
#include "v1db/v1db_private.h"

#include <cstring>

const char v1db_default_material_name[] = "default_mat";

// [SECTION] Allocation

ts_material* v1db_default_material_allocate(void)
{
    ts_material* m =
        (ts_material*)TsResAllocate(v1db.res, sizeof(ts_material), TS_MEMORY_MATERIAL);
    if (m == NULL)
        return NULL;
    // identifier points at the static array rather than a copy, so it must not be freed as a
    // string.
    m->identifier = (char*)v1db_default_material_name;
    // The default is white, fully opaque and lit.
    m->colour = 0xFFFFFF;
    m->opacity = 255;
    m->ka = 0.1f;
    m->kd = 0.7f;
    m->ks = 0.0f;
    m->power = 20.0f;
    m->flags = TS_MATF_LIGHT;
    TsMatrix23Identity(&m->map_transform);
    m->index_base = 10;
    m->index_range = 31;
    return m;
}

// A new material starts as a field-by-field copy of the default material, so edits to the default
// change what later allocations receive.
ts_material* TsMaterialAllocate(const char* name)
{
    // This returns NULL unless the database is active and has a default material.
    V1DB_CHECK("TsMaterialAllocate: database not begun", v1db.active && v1db.default_material,
               NULL);
    ts_material* m =
        (ts_material*)TsResAllocate(v1db.res, sizeof(ts_material), TS_MEMORY_MATERIAL);
    if (m == NULL)
        return NULL;
    *m = *v1db.default_material;
    // The copy must not share the default's renderer state, or releasing one material's state
    // would free the other's.
    m->stored_state = NULL;
    // A NULL name gives a NULL identifier instead of the default's name.
    m->identifier = name != NULL ? TsResStrDup(m, name) : NULL;
    return m;
}

void TsMaterialFree(ts_material* m)
{
    V1DB_CHECK_BARE(m != NULL);
    TsResFree(m);
}

// [SECTION] Stored objects

static void object_free(ts_object* o)
{
    // Objects whose dispatch has no free entry are left alone.
    if (o != NULL && TS_OBJECT_DISPATCH(o)->free != NULL)
        TS_OBJECT_DISPATCH(o)->free(o);
}

void TsMaterialReleaseState(ts_material* m)
{
    V1DB_CHECK_BARE(m != NULL);
    ts_object* state = m->stored_state;
    // The field is cleared before the free, so m never points at a freed object.
    m->stored_state = NULL;
    object_free(state);
}

// Creates the renderer buffer for pm on the first call and updates it in place afterwards. Both
// paths receive the same share options.
void TsBufferUpdate(ts_pixelmap* pm, ts_token use, uint16_t flags)
{
    V1DB_CHECK("Invalid TsBufferUpdate pointer", pm != NULL);
    ts_object* r = v1db.renderer;
    if (r == NULL)
        return;
    ts_token_value tv[3];
    tv[0].t = TS_TOKEN_PREFER_SHARE_B;
    tv[0].v.u = 0;
    tv[0].v.b = (flags & TS_BUFFER_PREFER_SHARE) != 0;
    tv[1].t = TS_TOKEN_CAN_SHARE_B;
    tv[1].v.u = 0;
    // CAN_SHARE is always sent as true; only PREFER_SHARE follows the caller's flag.
    tv[1].v.b = 1;
    tv[2].t = 0;
    tv[2].v.u = 0;
    if (pm->stored_buffer == NULL) {
        ts_object* buffer = NULL;
        // On failure stored_buffer stays NULL, so the next call tries to create the buffer again.
        if (TS_RENDERER_DISPATCH(r)->bufferStoredNew(r, &buffer, use, pm, tv) == TS_RESULT_OK)
            pm->stored_buffer = buffer;
    } else {
        ts_object* buffer = (ts_object*)pm->stored_buffer;
        // A buffer type without an update entry keeps its old contents.
        if (TS_STORED_BUFFER_DISPATCH(buffer)->update != NULL)
            TS_STORED_BUFFER_DISPATCH(buffer)->update(buffer, pm, tv);
    }
}

void TsBufferRelease(ts_pixelmap* pm)
{
    V1DB_CHECK_BARE(pm != NULL);
    ts_object* buffer = (ts_object*)pm->stored_buffer;
    pm->stored_buffer = NULL;
    object_free(buffer);
}

void TsMapUpdate(ts_pixelmap* map, uint16_t flags)
{
    V1DB_CHECK("Invalid TsMapUpdate pointer", map != NULL);
    TsBufferUpdate(map, TS_TOKEN_COLOUR_MAP_O, flags);
}

void TsTableUpdate(ts_pixelmap* table, uint16_t flags)
{
    V1DB_CHECK("Invalid TsTableUpdate pointer", table != NULL);
    // Tables are stored with use TS_TOKEN_UNKNOWN, while maps use TS_TOKEN_COLOUR_MAP_O.
    TsBufferUpdate(table, TS_TOKEN_UNKNOWN, flags);
}

// [SECTION] Material state

namespace {

// A token-value list being built on the stack.
struct tv_builder
{
    // The add_ methods do not check n. The largest list built, PRIMITIVE with subdivide and fog,
    // holds 23 entries plus the terminator.
    ts_token_value tv[32];
    int n = 0;

    void add_u(ts_token t, uint32_t u)
    {
        tv[n].t = t;
        tv[n].v.u = 0;
        tv[n].v.u32 = u;
        n++;
    }
    void add_b(ts_token t, bool b) { add_u(t, b ? 1 : 0); }
    void add_t(ts_token t, ts_token value) { add_u(t, value); }
    void add_i(ts_token t, int32_t i)
    {
        tv[n].t = t;
        tv[n].v.u = 0;
        tv[n].v.i32 = i;
        n++;
    }
    void add_f(ts_token t, float f)
    {
        tv[n].t = t;
        tv[n].v.u = 0;
        tv[n].v.f = f;
        n++;
    }
    void add_o(ts_token t, void* p)
    {
        tv[n].t = t;
        tv[n].v.p = p;
        n++;
    }
    // Writes the terminator and returns the list start. It must be called after the last add.
    ts_token_value* end()
    {
        tv[n].t = 0;
        tv[n].v.u = 0;
        return tv;
    }
};

} // namespace

static void* buffer_of(const ts_pixelmap* pm)
{
    // A NULL pixelmap and one without a stored buffer both give NULL, which is sent as no map.
    return pm != NULL ? pm->stored_buffer : NULL;
}

static ts_token map_limit(uint32_t map_mode, uint32_t mirror, uint32_t clamp)
{
    // Clamp wins over mirror when both bits are set, and neither bit gives wrap.
    if (map_mode & clamp)
        return TS_TOKEN_CLAMP;
    if (map_mode & mirror)
        return TS_TOKEN_MIRROR;
    return TS_TOKEN_WRAP;
}

// Loads the renderer's material state from defaults plus the stored state, applies only the parts
// selected by flags, then saves the result back into stored_state. Parts not selected keep their
// earlier values, and the first update starts from defaults.
void TsMaterialUpdate(ts_material* m, uint16_t flags)
{
    V1DB_CHECK_BARE(m != NULL);
    ts_object* r = v1db.renderer;
    if (r == NULL)
        return;
    const ts_renderer_dispatch* rd = TS_RENDERER_DISPATCH(r);
    const uint32_t mask = TS_MATERIAL_STATE_MASK;
    const uint32_t mf = m->flags;
    uint32_t count = 0;

    // The push and pop bracket the work, so the renderer's current material state is the same
    // after the call.
    rd->statePush(r, mask);
    rd->stateDefault(r, mask);
    if (m->stored_state != NULL)
        rd->stateRestore(r, m->stored_state, mask);

    if (flags & TS_MATU_MAP_TRANSFORM) {
        ts_value v;
        v.p = &m->map_transform;
        rd->partSet(r, TS_TOKEN_SURFACE, 0, TS_TOKEN_MAP_MATRIX_M23_F, v);
    }
    if (flags & TS_MATU_PRIMITIVE) {
        tv_builder b;
        b.add_u(TS_TOKEN_COLOUR_RGB, m->colour);
        // Opacity 0–255 maps to 0–1. Example: 128 gives about 0.502.
        b.add_f(TS_TOKEN_OPACITY_F, m->opacity / 255.0f);
        b.add_b(TS_TOKEN_MODULATE_B, (mf & (TS_MATF_LIGHT | TS_MATF_PRELIT)) != 0);
        b.add_b(TS_TOKEN_BLEND_B, m->opacity != 255);
        b.add_b(TS_TOKEN_SMOOTH_B, (mf & TS_MATF_SMOOTH) != 0);
        b.add_b(TS_TOKEN_ZTRANSPARENCY_B, (mf & TS_MATF_QUAD_MAPPING_ZTRANSPARENCY) != 0);
        // Subdivision replaces the PERSPECTIVE_B entry with a PERSPECTIVE_T entry and adds its
        // tolerance.
        if (mf & TS_MATF_SUBDIVIDE) {
            b.add_t(TS_TOKEN_PERSPECTIVE_T, TS_TOKEN_SUBDIVIDE);
            b.add_i(TS_TOKEN_SUBDIVIDE_TOLERANCE_I32, m->subdivide_tolerance);
        } else {
            b.add_b(TS_TOKEN_PERSPECTIVE_B, (mf & TS_MATF_PERSPECTIVE) != 0);
        }
        b.add_b(TS_TOKEN_DECAL_B, (mf & TS_MATF_DECAL) != 0);
        b.add_b(TS_TOKEN_DITHER_MAP_B, (mf & TS_MATF_DITHER) != 0);
        b.add_b(TS_TOKEN_DITHER_COLOUR_B, (mf & TS_MATF_DITHER) != 0);
        b.add_i(TS_TOKEN_INDEX_BASE_I32, m->index_base);
        b.add_i(TS_TOKEN_INDEX_RANGE_I32, m->index_range);
        b.add_t(TS_TOKEN_ANTIALIASING_T,
                (m->map_mode & TS_MATM_ANTIALIASING) ? TS_TOKEN_DEFAULT : TS_TOKEN_NONE);
        b.add_t(TS_TOKEN_MAP_ANTIALIASING_T,
                (mf & TS_MATF_MAP_ANTIALIASING) ? TS_TOKEN_LINEAR : TS_TOKEN_NONE);
        b.add_t(TS_TOKEN_MAP_INTERPOLATION_T,
                (mf & TS_MATF_MAP_INTERPOLATION) ? TS_TOKEN_LINEAR : TS_TOKEN_NONE);
        b.add_t(TS_TOKEN_MIP_INTERPOLATION_T,
                (mf & TS_MATF_MIP_INTERPOLATION) ? TS_TOKEN_LINEAR : TS_TOKEN_NONE);
        b.add_t(TS_TOKEN_MAP_WIDTH_LIMIT_T,
                map_limit(m->map_mode, TS_MATM_MIRROR_U, TS_MATM_CLAMP_U));
        b.add_t(TS_TOKEN_MAP_HEIGHT_LIMIT_T,
                map_limit(m->map_mode, TS_MATM_MIRROR_V, TS_MATM_CLAMP_V));
        if (mf & TS_MATF_FOG) {
            b.add_t(TS_TOKEN_FOG_T, TS_TOKEN_LINEAR);
            b.add_f(TS_TOKEN_FOG_MIN_F, m->fog_min);
            b.add_f(TS_TOKEN_FOG_MAX_F, m->fog_max);
            b.add_u(TS_TOKEN_FOG_RGB, m->fog_colour);
        } else {
            b.add_t(TS_TOKEN_FOG_T, TS_TOKEN_NONE);
        }
        rd->partSetMany(r, TS_TOKEN_PRIMITIVE, 0, b.end(), &count);

        ts_value cull;
        cull.u = 0;
        cull.t = TS_TOKEN_ONE_SIDED;
        // The later test wins: two-sided overrides always-visible, which overrides the one-sided
        // default.
        if (mf & TS_MATF_ALWAYS_VISIBLE)
            cull.t = TS_TOKEN_NONE;
        if (mf & TS_MATF_TWO_SIDED)
            cull.t = TS_TOKEN_TWO_SIDED;
        rd->partSet(r, TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, cull);
    }
    if (flags & TS_MATU_SURFACE) {
        tv_builder b;
        b.add_u(TS_TOKEN_COLOUR_RGB, m->colour);
        b.add_f(TS_TOKEN_OPACITY_F, m->opacity / 255.0f);
        b.add_f(TS_TOKEN_AMBIENT_F, m->ka);
        b.add_f(TS_TOKEN_DIFFUSE_F, m->kd);
        b.add_f(TS_TOKEN_SPECULAR_F, m->ks);
        b.add_f(TS_TOKEN_SPECULAR_POWER_F, m->power);
        // PRELIT turns lighting off even when LIGHT is set and takes colour from the geometry.
        b.add_b(TS_TOKEN_LIGHTING_B, (mf & TS_MATF_LIGHT) != 0 && !(mf & TS_MATF_PRELIT));
        b.add_b(TS_TOKEN_FORCE_FRONT_B, (mf & TS_MATF_FORCE_FRONT) != 0);
        b.add_t(TS_TOKEN_COLOUR_SOURCE_T,
                (mf & TS_MATF_PRELIT) ? TS_TOKEN_GEOMETRY : TS_TOKEN_SURFACE);
        ts_token mapping = TS_TOKEN_GEOMETRY_MAP;
        if (mf & TS_MATF_ENVIRONMENT_L)
            mapping = TS_TOKEN_ENVIRONMENT_LOCAL;
        // ENVIRONMENT_I takes precedence over ENVIRONMENT_L.
        if (mf & TS_MATF_ENVIRONMENT_I)
            mapping = TS_TOKEN_ENVIRONMENT_INFINITE;
        b.add_t(TS_TOKEN_MAPPING_SOURCE_T, mapping);
        rd->partSetMany(r, TS_TOKEN_SURFACE, 0, b.end(), &count);
    }
    if (flags & TS_MATU_MAPS) {
        tv_builder b;
        // Maps are sent as their pixelmaps' stored buffers, so a map gives non-NULL only after
        // TsMapUpdate or TsTableUpdate has created its buffer.
        b.add_o(TS_TOKEN_COLOUR_MAP_O, buffer_of(m->colour_map));
        b.add_o(TS_TOKEN_INDEX_SHADE_O, buffer_of(m->index_shade));
        b.add_o(TS_TOKEN_INDEX_BLEND_O, buffer_of(m->index_blend));
        b.add_o(TS_TOKEN_INDEX_FOG_O, buffer_of(m->index_fog));
        rd->partSetMany(r, TS_TOKEN_PRIMITIVE, 0, b.end(), &count);
    }
    if (flags & TS_MATU_SCREENDOOR) {
        tv_builder b;
        b.add_o(TS_TOKEN_SCREEN_DOOR_O, buffer_of(m->screendoor));
        rd->partSetMany(r, TS_TOKEN_PRIMITIVE, 0, b.end(), &count);
    }
    // The extra lists are caller-built, zero-terminated token lists sent as they are.
    if ((flags & TS_MATU_EXTRA_SURFACE) && m->extra_surface != NULL)
        rd->partSetMany(r, TS_TOKEN_SURFACE, 0, m->extra_surface, &count);
    if ((flags & TS_MATU_EXTRA_PRIMITIVE) && m->extra_primitive != NULL)
        rd->partSetMany(r, TS_TOKEN_PRIMITIVE, 0, m->extra_primitive, &count);

    // If creation fails, stored_state stays NULL and the next update starts again from defaults.
    if (m->stored_state == NULL) {
        ts_object* stored = NULL;
        if (rd->stateStoredNew(r, &stored, mask, NULL) == TS_RESULT_OK)
            m->stored_state = stored;
    } else {
        rd->stateSave(r, m->stored_state, mask);
    }
    rd->statePop(r, mask);
}

// [SECTION] See-through test

static bool list_has(const ts_token_value* tv, ts_token token)
{
    // A NULL list counts as empty, and a zero token ends the list.
    for (; tv != NULL && tv->t != 0; tv++)
        if (tv->t == token)
            return true;
    return false;
}

// Counts a material as see-through when its colour map has one of the listed pixelmap types, when
// it has a blend table, or when its extra primitive list sets an opacity.
bool v1db_material_see_through(const ts_material* m)
{
    if (m == NULL)
        return false;
    if (m->colour_map != NULL) {
        switch (m->colour_map->type) {
        case TS_PMT_ALPHA_8:
        case TS_PMT_INDEXA_88:
        case 18: // the further alpha-carrying type numbers

        case 24:
        case 25:
        case 26:
        case 31:
            return true;
        default:
            break;
        }
    }
    if (m->index_blend != NULL)
        return true;
    return list_has(m->extra_primitive, TS_TOKEN_OPACITY_X) ||
           list_has(m->extra_primitive, TS_TOKEN_OPACITY_F);
}
