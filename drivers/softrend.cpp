// The software renderer's objects: the driver image's device, the renderer facility, the
// geometry formats, the renderer with its state parts, stacks and queries, stored states and
// stored buffers. The drawing itself is in softrend_raster.cpp.
#include "softrend_private.h"
#include "driver_object.h"

#include "v1db/ts_v1db.h"

#include <cstring>
#include <new>

// The driver's name, used both when SoftRendererRegister registers driver_begin with the image and
// as the device's identifier, so the two always match.
#define SOFTREND_DRIVER "softrend"
#define SOFTREND_FACILITY_NAME "Default-Renderer"
// Every geometry format object gets this same identifier from add_named; the three are told apart
// only by the type token each carries.
#define SOFTREND_FORMAT_NAME "Default-Format"

namespace softrend {

// [SECTION] State parts

static float fixed_to_float(int32_t x)
{
    // 16.16 fixed point to float: 65536 becomes 1.0, 32768 becomes 0.5 and -98304 becomes -1.5.
    return (float)x / 65536.0f;
}

// Resets only the parts whose bits are set in mask; other parts keep their values. Each part is
// first value-initialised (zeros, false, null pointers) and then given its non-zero defaults, so
// any field not named below starts at zero. Passing ~0u resets every part, as renderer_new and
// state_stored_new do.
void state_default(state* s, uint32_t mask)
{
    if (mask & kPartSurface) {
        surface_part& p = s->surface;
        p = surface_part{};
        p.colour = 0xFFFFFF;
        p.opacity = 1;
        p.ka = 0.1f;
        p.kd = 0.7f;
        p.ks = 0;
        p.power = 20;
        p.lighting = true;
        p.colour_source = TS_TOKEN_SURFACE;
        p.mapping_source = TS_TOKEN_GEOMETRY_MAP;
        // An identity map matrix leaves mapping coordinates unchanged until
        // TS_TOKEN_MAP_MATRIX_M23_F supplies another.
        TsMatrix23Identity(&p.map_matrix);
    }
    if (mask & kPartPrimitive) {
        primitive_part& p = s->primitive;
        p = primitive_part{};
        p.colour = 0xFFFFFF;
        p.opacity = 1;
        p.modulate = true;
        p.perspective_type = TS_TOKEN_NONE;
        // Default index base and range; set_primitive later accepts any int32 for both without a
        // range check.
        p.index_base = 10;
        p.index_range = 31;
        p.width_limit = TS_TOKEN_WRAP;
        p.height_limit = TS_TOKEN_WRAP;
        p.antialiasing = TS_TOKEN_NONE;
        p.map_antialiasing = TS_TOKEN_NONE;
        p.map_interpolation = TS_TOKEN_NONE;
        p.mip_interpolation = TS_TOKEN_NONE;
        p.fog = TS_TOKEN_NONE;
    }
    if (mask & kPartCull)
        s->cull = TS_TOKEN_ONE_SIDED;
    // Model-to-view and view-to-environment start as 3x4 identities and view-to-screen as a 4x4
    // identity, so model_to_screen answers an identity until a matrix is set.
    if (mask & kPartMatrix) {
        matrix_part& p = s->matrix;
        TsMatrix34Identity(&p.model_to_view);
        TsMatrix4Identity(&p.view_to_screen);
        TsMatrix34Identity(&p.view_to_environment);
        p.model_to_view_hint = TS_TOKEN_NONE;
        p.view_to_screen_hint = TS_TOKEN_NONE;
        p.view_to_environment_hint = TS_TOKEN_DONT_CARE;
    }
    if (mask & kPartLight) {
        // Every light slot is reset, not just one: type NONE, white, constant attenuation 1 with
        // linear and quadratic 0, direction +Z, model space, position zero.
        for (light_slot& l : s->lights) {
            l = light_slot{};
            l.type = TS_TOKEN_NONE;
            l.colour = 0xFFFFFF;
            l.att_c = 1;
            l.direction.v[2] = 1;
            l.space = TS_TOKEN_MODEL;
        }
    }
    if (mask & kPartClip) {
        // All clip slots start with type NONE and a zero plane.
        for (clip_slot& c : s->clips) {
            c = clip_slot{};
            c.type = TS_TOKEN_NONE;
        }
    }
    if (mask & kPartBounds) {
        // The bounds rectangle starts empty: min (65535) is greater than max (-1) on both axes.
        s->bounds.min[0] = s->bounds.min[1] = 65535;
        s->bounds.max[0] = s->bounds.max[1] = -1;
    }
    if (mask & kPartOutput)
        s->output = output_part{};
}

// Copies only the parts named by mask, by value. Lights and clips are whole arrays, so every slot
// travels together: a masked light copy brings all kLightSlots slots, never one. Parts outside
// mask in dst are left untouched.
void state_copy(state* dst, const state* src, uint32_t mask)
{
    if (mask & kPartSurface)
        dst->surface = src->surface;
    if (mask & kPartPrimitive)
        dst->primitive = src->primitive;
    if (mask & kPartCull)
        dst->cull = src->cull;
    if (mask & kPartMatrix)
        dst->matrix = src->matrix;
    if (mask & kPartLight)
        std::memcpy(dst->lights, src->lights, sizeof dst->lights);
    if (mask & kPartClip)
        std::memcpy(dst->clips, src->clips, sizeof dst->clips);
    if (mask & kPartBounds)
        dst->bounds = src->bounds;
    if (mask & kPartOutput)
        dst->output = src->output;
}

static bool set_surface(surface_part& p, ts_token token, ts_value v)
{
    switch (token) {
    case TS_TOKEN_COLOUR_RGB:
        // Only the low 24 bits are kept: 0xAA123456 is stored as 0x123456.
        p.colour = v.u32 & 0xFFFFFF;
        return true;
    case TS_TOKEN_OPACITY_F:
        p.opacity = v.f;
        return true;
    case TS_TOKEN_OPACITY_X:
        p.opacity = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_AMBIENT_F:
        p.ka = v.f;
        return true;
    case TS_TOKEN_AMBIENT_X:
        p.ka = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_DIFFUSE_F:
        p.kd = v.f;
        return true;
    case TS_TOKEN_DIFFUSE_X:
        p.kd = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_SPECULAR_F:
        p.ks = v.f;
        return true;
    case TS_TOKEN_SPECULAR_X:
        p.ks = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_SPECULAR_POWER_F:
        p.power = v.f;
        return true;
    case TS_TOKEN_SPECULAR_POWER_X:
        p.power = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_LIGHTING_B:
        p.lighting = v.b != 0;
        return true;
    case TS_TOKEN_FORCE_FRONT_B:
        p.force_front = v.b != 0;
        return true;
    case TS_TOKEN_COLOUR_SOURCE_T:
        // Only SURFACE and GEOMETRY are accepted; any other token is refused and the previous
        // source stays.
        if (v.t != TS_TOKEN_SURFACE && v.t != TS_TOKEN_GEOMETRY)
            return false;
        p.colour_source = v.t;
        return true;
    case TS_TOKEN_MAPPING_SOURCE_T:
        if (v.t != TS_TOKEN_GEOMETRY_MAP && v.t != TS_TOKEN_ENVIRONMENT_INFINITE &&
            v.t != TS_TOKEN_ENVIRONMENT_LOCAL)
            return false;
        p.mapping_source = v.t;
        return true;
    case TS_TOKEN_MAP_MATRIX_M23_F:
        // A null pointer is refused; otherwise the whole matrix is copied out of the caller's
        // memory, which is not kept after the call.
        if (v.p == NULL)
            return false;
        std::memcpy(&p.map_matrix, v.p, sizeof p.map_matrix);
        return true;
    default:
        return false;
    }
}

static bool limit_token(ts_token t)
{
    // The three map limit tokens both width and height limits accept.
    return t == TS_TOKEN_WRAP || t == TS_TOKEN_MIRROR || t == TS_TOKEN_CLAMP;
}

// Same contract as set_surface. Only the map limits and fog type are checked; other tokens,
// integers and object pointers are stored as given, and the object values are held as plain
// pointers that nothing here checks or frees.
static bool set_primitive(primitive_part& p, ts_token token, ts_value v)
{
    switch (token) {
    case TS_TOKEN_COLOUR_RGB:
        p.colour = v.u32 & 0xFFFFFF;
        return true;
    case TS_TOKEN_OPACITY_F:
        p.opacity = v.f;
        return true;
    case TS_TOKEN_OPACITY_X:
        p.opacity = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_MODULATE_B:
        p.modulate = v.b != 0;
        return true;
    case TS_TOKEN_BLEND_B:
        p.blend = v.b != 0;
        return true;
    case TS_TOKEN_SMOOTH_B:
        p.smooth = v.b != 0;
        return true;
    case TS_TOKEN_ZTRANSPARENCY_B:
        p.ztransparency = v.b != 0;
        return true;
    case TS_TOKEN_PERSPECTIVE_B:
        p.perspective = v.b != 0;
        return true;
    case TS_TOKEN_PERSPECTIVE_T:
        // The perspective type takes any token, unlike fog and the map limits.
        p.perspective_type = v.t;
        return true;
    case TS_TOKEN_SUBDIVIDE_TOLERANCE_I32:
        p.subdivide_tolerance = v.i32;
        return true;
    case TS_TOKEN_DECAL_B:
        p.decal = v.b != 0;
        return true;
    case TS_TOKEN_DITHER_MAP_B:
        p.dither_map = v.b != 0;
        return true;
    case TS_TOKEN_DITHER_COLOUR_B:
        p.dither_colour = v.b != 0;
        return true;
    case TS_TOKEN_INDEX_BASE_I32:
        p.index_base = v.i32;
        return true;
    case TS_TOKEN_INDEX_RANGE_I32:
        p.index_range = v.i32;
        return true;
    case TS_TOKEN_MAP_WIDTH_LIMIT_T:
        if (!limit_token(v.t))
            return false;
        p.width_limit = v.t;
        return true;
    case TS_TOKEN_MAP_HEIGHT_LIMIT_T:
        if (!limit_token(v.t))
            return false;
        p.height_limit = v.t;
        return true;
    case TS_TOKEN_ANTIALIASING_T:
        p.antialiasing = v.t;
        return true;
    case TS_TOKEN_MAP_ANTIALIASING_T:
        p.map_antialiasing = v.t;
        return true;
    case TS_TOKEN_MAP_INTERPOLATION_T:
        p.map_interpolation = v.t;
        return true;
    case TS_TOKEN_MIP_INTERPOLATION_T:
        p.mip_interpolation = v.t;
        return true;
    case TS_TOKEN_FOG_T:
        // Fog accepts only NONE or LINEAR; fog_min and fog_max are stored without any ordering
        // check.
        if (v.t != TS_TOKEN_NONE && v.t != TS_TOKEN_LINEAR)
            return false;
        p.fog = v.t;
        return true;
    case TS_TOKEN_FOG_MIN_F:
        p.fog_min = v.f;
        return true;
    case TS_TOKEN_FOG_MIN_X:
        p.fog_min = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_FOG_MAX_F:
        p.fog_max = v.f;
        return true;
    case TS_TOKEN_FOG_MAX_X:
        p.fog_max = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_FOG_RGB:
        p.fog_colour = v.u32 & 0xFFFFFF;
        return true;
    case TS_TOKEN_COLOUR_MAP_O:
        // The map and table objects are kept as bare pointers; the part does not own them.
        p.colour_map = v.o;
        return true;
    case TS_TOKEN_INDEX_SHADE_O:
        p.index_shade = v.o;
        return true;
    case TS_TOKEN_INDEX_BLEND_O:
        p.index_blend = v.o;
        return true;
    case TS_TOKEN_INDEX_FOG_O:
        p.index_fog = v.o;
        return true;
    case TS_TOKEN_SCREEN_DOOR_O:
        p.screen_door = v.o;
        return true;
    default:
        return false;
    }
}

// Matrices are copied out of pointer values (null refused); hints take any token.
static bool set_matrix(matrix_part& p, ts_token token, ts_value v)
{
    switch (token) {
    case TS_TOKEN_MODEL_TO_VIEW_M34_F:
        if (v.p == NULL)
            return false;
        std::memcpy(&p.model_to_view, v.p, sizeof p.model_to_view);
        return true;
    case TS_TOKEN_VIEW_TO_SCREEN_M4_F:
        if (v.p == NULL)
            return false;
        std::memcpy(&p.view_to_screen, v.p, sizeof p.view_to_screen);
        return true;
    case TS_TOKEN_VIEW_TO_ENVIRONMENT_M34_F:
        if (v.p == NULL)
            return false;
        std::memcpy(&p.view_to_environment, v.p, sizeof p.view_to_environment);
        return true;
    case TS_TOKEN_MODEL_TO_VIEW_HINT_T:
        p.model_to_view_hint = v.t;
        return true;
    case TS_TOKEN_VIEW_TO_SCREEN_HINT_T:
        p.view_to_screen_hint = v.t;
        return true;
    case TS_TOKEN_VIEW_TO_ENVIRONMENT_HINT_T:
        p.view_to_environment_hint = v.t;
        return true;
    default:
        return false;
    }
}

// Works on one slot chosen and bounds-checked by state_set. Only the six listed light types are
// accepted; a refused type leaves the slot's previous type.
static bool set_light(light_slot& l, ts_token token, ts_value v)
{
    switch (token) {
    case TS_TOKEN_TYPE_T:
        switch (v.t) {
        case TS_TOKEN_NONE:
        case TS_TOKEN_POINT:
        case TS_TOKEN_POINT_LOCAL_1:
        case TS_TOKEN_POINT_LOCAL_2:
        case TS_TOKEN_DIRECT:
        case TS_TOKEN_SPOT:
            l.type = v.t;
            return true;
        default:
            return false;
        }
    case TS_TOKEN_COLOUR_RGB:
        l.colour = v.u32 & 0xFFFFFF;
        return true;
    case TS_TOKEN_ATTENUATION_C_F:
        l.att_c = v.f;
        return true;
    case TS_TOKEN_ATTENUATION_C_X:
        l.att_c = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_ATTENUATION_L_F:
        l.att_l = v.f;
        return true;
    case TS_TOKEN_ATTENUATION_L_X:
        l.att_l = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_ATTENUATION_Q_F:
        l.att_q = v.f;
        return true;
    case TS_TOKEN_ATTENUATION_Q_X:
        l.att_q = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_POSITION_V3_F:
        // Copies a whole ts_vector3 out of the caller's memory; null is refused.
        if (v.p == NULL)
            return false;
        std::memcpy(&l.position, v.p, sizeof l.position);
        return true;
    case TS_TOKEN_DIRECTION_V3_F:
        if (v.p == NULL)
            return false;
        std::memcpy(&l.direction, v.p, sizeof l.direction);
        return true;
    case TS_TOKEN_SPOT_OUTER_F:
        l.spot_outer = v.f;
        return true;
    case TS_TOKEN_SPOT_OUTER_X:
        l.spot_outer = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_SPOT_INNER_F:
        l.spot_inner = v.f;
        return true;
    case TS_TOKEN_SPOT_INNER_X:
        l.spot_inner = fixed_to_float(v.x);
        return true;
    case TS_TOKEN_SPACE_T:
        l.space = v.t;
        return true;
    default:
        return false;
    }
}

// A clip slot takes only type NONE or PLANE and a four-component plane copied from a non-null
// pointer.
static bool set_clip(clip_slot& c, ts_token token, ts_value v)
{
    switch (token) {
    case TS_TOKEN_TYPE_T:
        if (v.t != TS_TOKEN_NONE && v.t != TS_TOKEN_PLANE)
            return false;
        c.type = v.t;
        return true;
    case TS_TOKEN_PLANE_V4_F:
        if (v.p == NULL)
            return false;
        std::memcpy(&c.plane, v.p, sizeof c.plane);
        return true;
    default:
        return false;
    }
}

// Buffers are read from v.p and cast to ts_pixelmap*, with no type check; a null value is stored
// as given and leaves the renderer without that buffer.
static bool set_output(output_part& o, ts_token token, ts_value v)
{
    switch (token) {
    case TS_TOKEN_COLOUR_BUFFER_O:
        o.colour = (ts_pixelmap*)v.p;
        return true;
    case TS_TOKEN_DEPTH_BUFFER_O:
        o.depth = (ts_pixelmap*)v.p;
        return true;
    default:
        return false;
    }
}

// Routes one token to its part's setter and returns whether it was accepted. index matters only
// for lights and clips and must lie in [0, slot count): -1 or kLightSlots is refused. Cull accepts
// only TYPE_T with ONE_SIDED, NONE or TWO_SIDED. Bounds and any other part have no setter here and
// are refused.
bool state_set(state* s, ts_token part, int32_t index, ts_token token, ts_value value)
{
    switch (part) {
    case TS_TOKEN_SURFACE:
        return set_surface(s->surface, token, value);
    case TS_TOKEN_PRIMITIVE:
        return set_primitive(s->primitive, token, value);
    case TS_TOKEN_CULL:
        if (token != TS_TOKEN_TYPE_T || (value.t != TS_TOKEN_ONE_SIDED &&
                                         value.t != TS_TOKEN_NONE && value.t != TS_TOKEN_TWO_SIDED))
            return false;
        s->cull = value.t;
        return true;
    case TS_TOKEN_MATRIX:
        return set_matrix(s->matrix, token, value);
    case TS_TOKEN_LIGHT:
        if (index < 0 || index >= kLightSlots)
            return false;
        return set_light(s->lights[index], token, value);
    case TS_TOKEN_CLIP:
        if (index < 0 || index >= kClipSlots)
            return false;
        return set_clip(s->clips[index], token, value);
    case TS_TOKEN_OUTPUT:
        return set_output(s->output, token, value);
    default:
        return false;
    }
}

void model_to_screen(const state* s, ts_matrix4* out)
{
    // Composed fresh on each call from the two stored matrices, so the answer to MODEL_TO_SCREEN
    // never lags a change to either.
    TsMatrix4Mul34(out, &s->matrix.model_to_view, &s->matrix.view_to_screen);
}

// [SECTION] Stored states

static void stored_state_free(ts_object* self)
{
    // Stored states are made with new in state_stored_new, so delete here matches.
    delete (stored_state*)self;
}

static ts_token stored_state_type(ts_object*)
{
    return TS_TOKEN_RENDERER_STATE_STORED;
}

// All other slots stay zero. The table's address is what marks a stored state: stored_state_of,
// state_save and state_restore compare an object's dispatch against it.
static const ts_object_dispatch stored_state_class = [] {
    ts_object_dispatch c = {};
    c.free = stored_state_free;
    c.type = stored_state_type;
    return c;
}();

const stored_state* stored_state_of(const ts_object* o)
{
    // Null for a null pointer or for any object not made by state_stored_new.
    return o != NULL && o->dispatch == &stored_state_class ? (const stored_state*)o : NULL;
}

// [SECTION] Stored buffers

static size_t pixel_bytes(uint8_t type)
{
    // Bytes per pixel for the supported types; 0 for any other type, in which case buffer_fill
    // copies no pixels.
    switch (type) {
    case TS_PMT_INDEX_8:
        return 1;
    case TS_PMT_RGB_555:
    case TS_PMT_RGB_565:
        return 2;
    case TS_PMT_RGB_888:
        return 3;
    case TS_PMT_RGBA_8888:
    case TS_PMT_RGBX_888:
        return 4;
    default:
        return 0;
    }
}

// Copies the pixels (row 0 first, whatever the pixelmap's row order) and the palette.
static uint32_t buffer_fill(stored_buffer* b, ts_pixelmap* pm)
{
    // Every field is cleared first, so an update from an unsupported or empty pixelmap leaves an
    // empty buffer rather than the previous contents.
    b->type = pm->type;
    b->width = 0;
    b->height = 0;
    b->row_bytes = 0;
    b->pixels.clear();
    b->has_palette = false;
    size_t bytes = pixel_bytes(pm->type);
    if (bytes != 0 && pm->pixels != NULL && pm->width > 0 && pm->height > 0) {
        b->width = pm->width;
        b->height = pm->height;
        // Rows are packed without padding: an RGB_565 map 10 wide and 3 high gives row_bytes 20
        // and 60 bytes, row j read from (base_y + j) * pm->row_bytes + base_x * 2 in the source.
        b->row_bytes = bytes * pm->width;
        b->pixels.resize(b->row_bytes * pm->height);
        const uint8_t* base = (const uint8_t*)pm->pixels;
        for (uint16_t j = 0; j < pm->height; j++) {
            const uint8_t* row = base + ((ptrdiff_t)pm->base_y + j) * pm->row_bytes +
                                 (ptrdiff_t)pm->base_x * (ptrdiff_t)bytes;
            std::memcpy(&b->pixels[j * b->row_bytes], row, b->row_bytes);
        }
    }
    ts_pixelmap* pal = pm->map;
    // A palette is taken only from an RGBX_888 map, one colour per row and at most 256. The array
    // is zeroed first, so with a 16-row map entries 0 to 15 are copied and 16 to 255 stay black.
    // The top byte of each colour is dropped.
    if (pal != NULL && pal->pixels != NULL && pal->type == TS_PMT_RGBX_888) {
        b->has_palette = true;
        std::memset(b->palette, 0, sizeof b->palette);
        int n = pal->height < 256 ? pal->height : 256;
        const uint8_t* base = (const uint8_t*)pal->pixels;
        for (int i = 0; i < n; i++) {
            uint32_t c;
            std::memcpy(&c, base + ((ptrdiff_t)pal->base_y + i) * pal->row_bytes +
                                (ptrdiff_t)pal->base_x * 4,
                        4);
            b->palette[i] = c & 0xFFFFFF;
        }
    }
    // Always OK: an unsupported pixelmap yields an empty buffer, not an error.
    return TS_RESULT_OK;
}

static void stored_buffer_free(ts_object* self)
{
    delete (stored_buffer*)self;
}

static ts_token stored_buffer_type(ts_object*)
{
    return TS_TOKEN_BUFFER_STORED;
}

// Refills the same buffer from a new pixelmap; a null pixelmap fails and keeps the old contents.
// The token list is ignored.
static uint32_t stored_buffer_update(ts_object* self, ts_pixelmap* pm, const ts_token_value*)
{
    if (pm == NULL)
        return TS_RESULT_FAIL;
    return buffer_fill((stored_buffer*)self, pm);
}

static const ts_stored_buffer_dispatch stored_buffer_class = [] {
    ts_stored_buffer_dispatch c = {};
    c.object.free = stored_buffer_free;
    c.object.type = stored_buffer_type;
    c.update = stored_buffer_update;
    return c;
}();

const stored_buffer* stored_buffer_of(const ts_object* o)
{
    // The buffer's dispatch points at the object member of the class table, so that member's
    // address is what is compared.
    return o != NULL && o->dispatch == &stored_buffer_class.object ? (const stored_buffer*)o
                                                                    : NULL;
}

// [SECTION] Renderer

static renderer* R(ts_object* o)
{
    // Unchecked cast, valid only for objects whose dispatch is renderer_class; the renderer's
    // object comes first, so both pointers share an address. Format entries call is_renderer
    // before using it.
    return (renderer*)o;
}

static void renderer_free(ts_object* self)
{
    // The same span_end that flush calls runs before the renderer's memory is released.
    span_end();
    delete R(self);
}

static const char* renderer_identifier(ts_object*)
{
    return "Software renderer";
}

static ts_token renderer_type(ts_object*)
{
    return TS_TOKEN_RENDERER;
}

// Only the facility the renderer was made by is answered; every other token is NOT_FOUND.
static uint32_t renderer_query(ts_object* self, ts_value* pvalue, ts_token token)
{
    if (token == TS_TOKEN_RENDERER_FACILITY_O) {
        pvalue->o = R(self)->facility;
        return TS_RESULT_OK;
    }
    return TS_RESULT_NOT_FOUND;
}

static ts_object_list* renderer_list(ts_object*)
{
    return NULL;
}

static uint32_t renderer_find(ts_object*, ts_object**, ts_token, const char*,
                              const ts_token_value*)
{
    return TS_RESULT_NOT_FOUND;
}

// The whole state is defaulted first and then only the masked parts are copied from the current
// state, so unmasked parts hold defaults rather than leftovers. The recorded mask limits what
// state_restore can copy back.
static uint32_t state_stored_new(ts_object* self, ts_object** pstored, uint32_t mask,
                                 const ts_token_value*)
{
    if (pstored == NULL)
        return TS_RESULT_FAIL;
    stored_state* s = new (std::nothrow) stored_state{};
    if (s == NULL)
        return TS_RESULT_NO_MEMORY;
    s->object.dispatch = &stored_state_class;
    s->mask = mask;
    state_default(&s->s, ~0u);
    state_copy(&s->s, &R(self)->current, mask);
    *pstored = &s->object;
    return TS_RESULT_OK;
}

// The buffer snapshots the pixelmap now; later changes to the pixelmap are not seen until update.
// The caller owns the object, freed through stored_buffer_free.
static uint32_t buffer_stored_new(ts_object*, ts_object** pbuffer, ts_token use, ts_pixelmap* pm,
                                  const ts_token_value*)
{
    if (pbuffer == NULL || pm == NULL)
        return TS_RESULT_FAIL;
    stored_buffer* b = new (std::nothrow) stored_buffer{};
    if (b == NULL)
        return TS_RESULT_NO_MEMORY;
    b->object.dispatch = &stored_buffer_class.object;
    b->use = use;
    buffer_fill(b, pm);
    *pbuffer = &b->object;
    return TS_RESULT_OK;
}

// Hidden-surface tokens go to hidden_surface_set, everything else to the current state. Reports
// TS_RESULT_OK whatever the setter returned; only part_set_many counts accepted pairs.
static uint32_t part_set(ts_object* self, ts_token part, int32_t index, ts_token token,
                         ts_value value)
{
    if (part == TS_TOKEN_HIDDEN_SURFACE)
        hidden_surface_set(R(self), token, value);
    else
        state_set(&R(self)->current, part, index, token, value);
    return TS_RESULT_OK;
}

static uint32_t part_set_many(ts_object* self, ts_token part, int32_t index,
                              const ts_token_value* tv, uint32_t* pcount)
{
    uint32_t n = 0;
    // The list ends at a pair whose token is 0. Only accepted pairs are counted: three pairs with
    // one unknown token give a count of 2; a null list gives 0.
    for (; tv != NULL && tv->t != 0; tv++)
        if (part == TS_TOKEN_HIDDEN_SURFACE
                ? hidden_surface_set(R(self), tv->t, tv->v)
                : state_set(&R(self)->current, part, index, tv->t, tv->v))
            n++;
    if (pcount != NULL)
        *pcount = n;
    return TS_RESULT_OK;
}

// Copies size bytes of data into buffer when it fits; the value points at the buffer.
static uint32_t answer_buffer(ts_value* pvalue, void* buffer, size_t buffer_size, const void* data,
                              size_t size)
{
    // A null or too small buffer fails without writing anything, for example a 4x4 matrix offered
    // fewer than sizeof(ts_matrix4) bytes.
    if (buffer == NULL || buffer_size < size)
        return TS_RESULT_FAIL;
    std::memcpy(buffer, data, size);
    pvalue->p = buffer;
    return TS_RESULT_OK;
}

// A value that fits in the value itself (not a buffer).
static bool query_scalar(const state* s, ts_token part, int32_t index, ts_token token,
                         ts_value* pv)
{
    // The whole value is cleared first, so bytes beyond a narrower member such as a bool read as
    // zero. For a token it does not know the value is still left cleared.
    pv->u = 0;
    switch (part) {
    // Only the _F forms of float quantities are answered; the _X tokens that set_surface accepts
    // are not found here.
    case TS_TOKEN_SURFACE: {
        const surface_part& p = s->surface;
        switch (token) {
        case TS_TOKEN_COLOUR_RGB: pv->u32 = p.colour; return true;
        case TS_TOKEN_OPACITY_F: pv->f = p.opacity; return true;
        case TS_TOKEN_AMBIENT_F: pv->f = p.ka; return true;
        case TS_TOKEN_DIFFUSE_F: pv->f = p.kd; return true;
        case TS_TOKEN_SPECULAR_F: pv->f = p.ks; return true;
        case TS_TOKEN_SPECULAR_POWER_F: pv->f = p.power; return true;
        case TS_TOKEN_LIGHTING_B: pv->b = p.lighting; return true;
        case TS_TOKEN_FORCE_FRONT_B: pv->b = p.force_front; return true;
        case TS_TOKEN_COLOUR_SOURCE_T: pv->t = p.colour_source; return true;
        case TS_TOKEN_MAPPING_SOURCE_T: pv->t = p.mapping_source; return true;
        default: return false;
        }
    }
    case TS_TOKEN_PRIMITIVE: {
        const primitive_part& p = s->primitive;
        switch (token) {
        case TS_TOKEN_COLOUR_RGB: pv->u32 = p.colour; return true;
        case TS_TOKEN_OPACITY_F: pv->f = p.opacity; return true;
        case TS_TOKEN_MODULATE_B: pv->b = p.modulate; return true;
        case TS_TOKEN_BLEND_B: pv->b = p.blend; return true;
        case TS_TOKEN_SMOOTH_B: pv->b = p.smooth; return true;
        case TS_TOKEN_ZTRANSPARENCY_B: pv->b = p.ztransparency; return true;
        case TS_TOKEN_PERSPECTIVE_B: pv->b = p.perspective; return true;
        case TS_TOKEN_PERSPECTIVE_T: pv->t = p.perspective_type; return true;
        case TS_TOKEN_DECAL_B: pv->b = p.decal; return true;
        case TS_TOKEN_INDEX_BASE_I32: pv->i32 = p.index_base; return true;
        case TS_TOKEN_INDEX_RANGE_I32: pv->i32 = p.index_range; return true;
        case TS_TOKEN_MAP_WIDTH_LIMIT_T: pv->t = p.width_limit; return true;
        case TS_TOKEN_MAP_HEIGHT_LIMIT_T: pv->t = p.height_limit; return true;
        case TS_TOKEN_FOG_T: pv->t = p.fog; return true;
        case TS_TOKEN_FOG_MIN_F: pv->f = p.fog_min; return true;
        case TS_TOKEN_FOG_MAX_F: pv->f = p.fog_max; return true;
        case TS_TOKEN_FOG_RGB: pv->u32 = p.fog_colour; return true;
        case TS_TOKEN_COLOUR_MAP_O: pv->o = p.colour_map; return true;
        case TS_TOKEN_INDEX_SHADE_O: pv->o = p.index_shade; return true;
        case TS_TOKEN_INDEX_BLEND_O: pv->o = p.index_blend; return true;
        case TS_TOKEN_INDEX_FOG_O: pv->o = p.index_fog; return true;
        case TS_TOKEN_SCREEN_DOOR_O: pv->o = p.screen_door; return true;
        default: return false;
        }
    }
    case TS_TOKEN_CULL:
        if (token != TS_TOKEN_TYPE_T)
            return false;
        pv->t = s->cull;
        return true;
    case TS_TOKEN_MATRIX:
        switch (token) {
        case TS_TOKEN_MODEL_TO_VIEW_HINT_T: pv->t = s->matrix.model_to_view_hint; return true;
        case TS_TOKEN_VIEW_TO_SCREEN_HINT_T: pv->t = s->matrix.view_to_screen_hint; return true;
        case TS_TOKEN_VIEW_TO_ENVIRONMENT_HINT_T:
            pv->t = s->matrix.view_to_environment_hint;
            return true;
        default: return false;
        }
    case TS_TOKEN_LIGHT: {
        // Same slot range check as state_set; an index outside it answers nothing.
        if (index < 0 || index >= kLightSlots)
            return false;
        const light_slot& l = s->lights[index];
        switch (token) {
        case TS_TOKEN_TYPE_T: pv->t = l.type; return true;
        case TS_TOKEN_COLOUR_RGB: pv->u32 = l.colour; return true;
        case TS_TOKEN_ATTENUATION_C_F: pv->f = l.att_c; return true;
        case TS_TOKEN_ATTENUATION_L_F: pv->f = l.att_l; return true;
        case TS_TOKEN_ATTENUATION_Q_F: pv->f = l.att_q; return true;
        case TS_TOKEN_SPOT_OUTER_F: pv->f = l.spot_outer; return true;
        case TS_TOKEN_SPOT_INNER_F: pv->f = l.spot_inner; return true;
        case TS_TOKEN_SPACE_T: pv->t = l.space; return true;
        default: return false;
        }
    }
    case TS_TOKEN_CLIP:
        if (index < 0 || index >= kClipSlots || token != TS_TOKEN_TYPE_T)
            return false;
        pv->t = s->clips[index].type;
        return true;
    case TS_TOKEN_OUTPUT:
        switch (token) {
        case TS_TOKEN_COLOUR_BUFFER_O: pv->p = s->output.colour; return true;
        case TS_TOKEN_DEPTH_BUFFER_O: pv->p = s->output.depth; return true;
        default: return false;
        }
    default:
        return false;
    }
}

// A value answered through a buffer: matrices, vectors and the bounds rectangle.
static bool query_data(const state* s, ts_token part, int32_t index, ts_token token,
                       const void** pdata, size_t* psize, ts_matrix4* scratch)
{
    // Points into the state instead of copying; the caller copies size bytes out. Model-to-screen
    // has no stored field, so it is computed into scratch, which must live until that copy, hence
    // both callers declare it in their own frame.
    switch (part) {
    case TS_TOKEN_SURFACE:
        if (token != TS_TOKEN_MAP_MATRIX_M23_F)
            return false;
        *pdata = &s->surface.map_matrix;
        *psize = sizeof(ts_matrix23);
        return true;
    case TS_TOKEN_MATRIX:
        switch (token) {
        case TS_TOKEN_MODEL_TO_VIEW_M34_F:
            *pdata = &s->matrix.model_to_view;
            *psize = sizeof(ts_matrix34);
            return true;
        case TS_TOKEN_VIEW_TO_SCREEN_M4_F:
            *pdata = &s->matrix.view_to_screen;
            *psize = sizeof(ts_matrix4);
            return true;
        case TS_TOKEN_VIEW_TO_ENVIRONMENT_M34_F:
            *pdata = &s->matrix.view_to_environment;
            *psize = sizeof(ts_matrix34);
            return true;
        case TS_TOKEN_MODEL_TO_SCREEN_M4_F:
            model_to_screen(s, scratch);
            *pdata = scratch;
            *psize = sizeof(ts_matrix4);
            return true;
        default:
            return false;
        }
    case TS_TOKEN_LIGHT:
        if (index < 0 || index >= kLightSlots)
            return false;
        if (token == TS_TOKEN_POSITION_V3_F)
            *pdata = &s->lights[index].position;
        else if (token == TS_TOKEN_DIRECTION_V3_F)
            *pdata = &s->lights[index].direction;
        else
            return false;
        *psize = sizeof(ts_vector3);
        return true;
    case TS_TOKEN_CLIP:
        if (index < 0 || index >= kClipSlots || token != TS_TOKEN_PLANE_V4_F)
            return false;
        *pdata = &s->clips[index].plane;
        *psize = sizeof(ts_vector4);
        return true;
    case TS_TOKEN_BOUNDS:
        // The bounds rectangle can be read but has no setter in state_set; each corner is answered
        // as two floats.
        if (token == TS_TOKEN_MIN_V2_F)
            *pdata = s->bounds.min;
        else if (token == TS_TOKEN_MAX_V2_F)
            *pdata = s->bounds.max;
        else
            return false;
        *psize = 2 * sizeof(float);
        return true;
    default:
        return false;
    }
}

// Buffer-kind tokens are tried first and scalar ones second. A buffer-kind token with a missing or
// small buffer fails and does not fall through to the scalar path.
static uint32_t part_query_buffer(ts_object* self, ts_token part, int32_t index, ts_value* pvalue,
                                  void* buffer, size_t buffer_size, ts_token token)
{
    if (pvalue == NULL)
        return TS_RESULT_FAIL;
    const state* s = &R(self)->current;
    const void* data = NULL;
    size_t size = 0;
    ts_matrix4 scratch;
    if (query_data(s, part, index, token, &data, &size, &scratch))
        return answer_buffer(pvalue, buffer, buffer_size, data, size);
    if (query_scalar(s, part, index, token, pvalue))
        return TS_RESULT_OK;
    return TS_RESULT_NOT_FOUND;
}

// Each pair's value is answered; values that need room are placed one after another in extra.
static uint32_t part_query_many(ts_object* self, ts_token part, int32_t index, ts_token_value* tv,
                                void* extra, size_t extra_size, uint32_t* pcount)
{
    const state* s = &R(self)->current;
    uint32_t n = 0;
    size_t used = 0;
    // Buffered values go at 8-byte boundaries in extra: a 12-byte value sits at 0, so the next
    // starts at 16. Running out of room stops the whole loop, leaving later pairs unanswered and
    // uncounted. Unknown tokens are skipped, uncounted, with their values cleared by query_scalar.
    for (; tv != NULL && tv->t != 0; tv++) {
        const void* data = NULL;
        size_t size = 0;
        ts_matrix4 scratch;
        if (query_data(s, part, index, tv->t, &data, &size, &scratch)) {
            size_t aligned = (used + 7) & ~(size_t)7;
            if (extra == NULL || aligned + size > extra_size)
                break;
            std::memcpy((uint8_t*)extra + aligned, data, size);
            tv->v.p = (uint8_t*)extra + aligned;
            used = aligned + size;
        } else if (!query_scalar(s, part, index, tv->t, &tv->v)) {
            continue;
        }
        n++;
    }
    if (pcount != NULL)
        *pcount = n;
    return TS_RESULT_OK;
}

static uint32_t model_mul(ts_object* self, const ts_matrix34* m)
{
    // Multiplying into a local and storing afterwards keeps the output from overlapping the
    // current matrix that is also an input.
    if (m == NULL)
        return TS_RESULT_FAIL;
    ts_matrix34 out;
    TsMatrix34Mul(&out, m, &R(self)->current.matrix.model_to_view);
    R(self)->current.matrix.model_to_view = out;
    return TS_RESULT_OK;
}

static uint32_t model_invert(ts_object* self)
{
    ts_matrix34 out;
    // When TsMatrix34Inverse reports 0, for example for a singular matrix, the model-to-view
    // matrix is left as it was.
    if (TsMatrix34Inverse(&out, &R(self)->current.matrix.model_to_view) == 0)
        return TS_RESULT_FAIL;
    R(self)->current.matrix.model_to_view = out;
    return TS_RESULT_OK;
}

static uint32_t state_push(ts_object* self, uint32_t mask)
{
    renderer* r = R(self);
    // The whole current state is pushed whatever the mask; the mask goes onto a parallel stack, so
    // entry i of each belongs together.
    r->stack.push_back(r->current);
    r->stack_masks.push_back(mask);
    return TS_RESULT_OK;
}

static uint32_t state_pop(ts_object* self, uint32_t mask)
{
    renderer* r = R(self);
    // Popping an empty stack does nothing and still reports OK.
    if (r->stack.empty())
        return TS_RESULT_OK;
    // Only parts in both the pop mask and the mask given at push come back: pushed with
    // surface|matrix and popped with matrix|light, only the matrix is restored. The entry is
    // removed either way.
    state_copy(&r->current, &r->stack.back(), mask & r->stack_masks.back());
    r->stack.pop_back();
    r->stack_masks.pop_back();
    return TS_RESULT_OK;
}

static uint32_t state_save(ts_object* self, ts_object* stored, uint32_t mask)
{
    // Objects not made by state_stored_new are refused.
    if (stored == NULL || stored->dispatch != &stored_state_class)
        return TS_RESULT_FAIL;
    stored_state* s = (stored_state*)stored;
    state_copy(&s->s, &R(self)->current, mask);
    // Masks accumulate across saves, so a later restore can bring back parts saved at different
    // times.
    s->mask |= mask;
    return TS_RESULT_OK;
}

static uint32_t state_restore(ts_object* self, ts_object* stored, uint32_t mask)
{
    if (stored == NULL || stored->dispatch != &stored_state_class)
        return TS_RESULT_FAIL;
    stored_state* s = (stored_state*)stored;
    // Only parts both requested and ever stored are copied back.
    state_copy(&R(self)->current, &s->s, mask & s->mask);
    return TS_RESULT_OK;
}

static uint32_t state_default_op(ts_object* self, uint32_t mask)
{
    state_default(&R(self)->current, mask);
    return TS_RESULT_OK;
}

static uint32_t renderer_bounds_test(ts_object* self, ts_token* presult, const ts_bounds3* box)
{
    if (presult == NULL || box == NULL)
        return TS_RESULT_FAIL;
    *presult = bounds_test(R(self), box);
    return TS_RESULT_OK;
}

// The argument is ignored.
static uint32_t renderer_flush(ts_object*, int32_t)
{
    span_end(); // the buffers hold every draw's pixels
    return TS_RESULT_OK;
}

// Slots not set here stay null. The address of container.object identifies renderers for
// is_renderer and is set as each renderer's dispatch.
static const ts_renderer_dispatch renderer_class = [] {
    ts_renderer_dispatch c = {};
    c.container.object.free = renderer_free;
    c.container.object.identifier = renderer_identifier;
    c.container.object.type = renderer_type;
    c.container.object.query = renderer_query;
    c.container.listQuery = renderer_list;
    c.container.find = renderer_find;
    c.stateStoredNew = state_stored_new;
    c.bufferStoredNew = buffer_stored_new;
    c.partSet = part_set;
    c.partSetMany = part_set_many;
    c.partQueryBuffer = part_query_buffer;
    c.partQueryMany = part_query_many;
    c.modelMul = model_mul;
    c.modelInvert = model_invert;
    c.statePush = state_push;
    c.statePop = state_pop;
    c.stateSave = state_save;
    c.stateRestore = state_restore;
    c.stateDefault = state_default_op;
    c.boundsTest = renderer_bounds_test;
    c.flush = renderer_flush;
    return c;
}();

// [SECTION] Geometry formats

struct named
{
    // One record type serves all three geometry formats; the object comes first, so the record and
    // its ts_object share an address.
    ts_object object;
    const char* name;
    ts_token type;
};

static void named_free(ts_object* self)
{
    delete (named*)self;
}

static const char* named_identifier(ts_object* self)
{
    return ((named*)self)->name;
}

static ts_token named_type(ts_object* self)
{
    return ((named*)self)->type;
}

static bool is_renderer(ts_object* o)
{
    return o != NULL && o->dispatch == &renderer_class.container.object;
}

static uint32_t format_render(ts_object*, ts_object* r, const void* geometry, ts_object* state,
                              ts_token type)
{
    // The renderer argument must be a renderer of this driver before R() is used; the geometry is
    // read as a v11model and the state object is passed on unchecked.
    if (!is_renderer(r) || geometry == NULL)
        return TS_RESULT_FAIL;
    return model_render(R(r), (const v11model*)geometry, state, type);
}

// Always NOT_FOUND, so no stored geometry is ever made by these formats.
static uint32_t format_stored_new(ts_object*, ts_object*, ts_object**, const void*, ts_token,
                                  const ts_token_value*)
{
    // Prepared models are drawn straight from their prepared form.
    return TS_RESULT_NOT_FOUND;
}

static const ts_geometry_format_dispatch model_format_class = [] {
    ts_geometry_format_dispatch c = {};
    c.object.free = named_free;
    c.object.identifier = named_identifier;
    c.object.type = named_type;
    c.render = format_render;
    c.renderOnScreen = format_render;
    c.storedNew = format_stored_new;
    return c;
}();

// The lighting format draws nothing of its own: lights are state parts.
static const ts_geometry_format_dispatch lighting_format_class = [] {
    ts_geometry_format_dispatch c = {};
    c.object.free = named_free;
    c.object.identifier = named_identifier;
    c.object.type = named_type;
    c.storedNew = format_stored_new;
    return c;
}();

// The buckets format draws the order tables of the Z-sort renders (softrend_buckets.cpp).
static uint32_t format_buckets_render(ts_object*, ts_object* r, void* const* buckets,
                                      uint32_t count)
{
    // A null bucket array is allowed only with a count of zero.
    if (!is_renderer(r) || (buckets == NULL && count != 0))
        return TS_RESULT_FAIL;
    return buckets_render(R(r), buckets, count);
}

static const ts_geometry_format_dispatch buckets_format_class = [] {
    ts_geometry_format_dispatch c = {};
    c.object.free = named_free;
    c.object.identifier = named_identifier;
    c.object.type = named_type;
    c.storedNew = format_stored_new;
    c.bucketsRender = format_buckets_render;
    return c;
}();

// [SECTION] Facility

struct facility
{
    ts_object object;
};

static void facility_free(ts_object* self)
{
    delete (facility*)self;
}

static const char* facility_identifier(ts_object*)
{
    return SOFTREND_FACILITY_NAME;
}

static ts_token facility_type(ts_object*)
{
    return TS_TOKEN_RENDERER_FACILITY;
}

// The destination is taken from the last DESTINATION_O pair, as a later pair overwrites an earlier
// one, and stays null without one. Defaults are applied before the colour buffer is set, since
// state_default would otherwise clear it. The facility is kept so renderer_query can answer it.
static uint32_t renderer_new(ts_object* self, ts_object** prenderer, const ts_token_value* tv)
{
    if (prenderer == NULL)
        return TS_RESULT_FAIL;
    renderer* r = new (std::nothrow) renderer{};
    if (r == NULL)
        return TS_RESULT_NO_MEMORY;
    r->object.dispatch = &renderer_class.container.object;
    r->facility = self;
    state_default(&r->current, ~0u);
    for (; tv != NULL && tv->t != 0; tv++)
        if (tv->t == TS_TOKEN_DESTINATION_O)
            r->destination = (ts_pixelmap*)tv->v.p;
    r->current.output.colour = r->destination;
    *prenderer = &r->object;
    return TS_RESULT_OK;
}

static const ts_renderer_facility_dispatch facility_class = [] {
    ts_renderer_facility_dispatch c = {};
    c.container.object.free = facility_free;
    c.container.object.identifier = facility_identifier;
    c.container.object.type = facility_type;
    c.container.listQuery = renderer_list;
    c.container.find = renderer_find;
    c.rendererNew = renderer_new;
    return c;
}();

// [SECTION] Device

struct device
{
    ts_object object;
    ts_object_list* list;
};

// TsObjectContainerFree runs first, while the list device_list returns is still allocated; the
// list and then the device go after it.
static void device_free(ts_object* self)
{
    device* d = (device*)self;
    TsObjectContainerFree(self, 0, NULL, NULL);
    TsResFree(d->list);
    delete d;
}

static const char* device_identifier(ts_object*)
{
    return SOFTREND_DRIVER;
}

static ts_token device_type(ts_object*)
{
    return TS_TOKEN_DEVICE;
}

static ts_object_list* device_list(ts_object* self)
{
    return ((device*)self)->list;
}

static const ts_object_container_dispatch device_class = [] {
    ts_object_container_dispatch c = {};
    c.object.free = device_free;
    c.object.identifier = device_identifier;
    c.object.type = device_type;
    c.listQuery = device_list;
    // Called last, after the device's own slots are filled.
    driver_container_defaults(c);
    return c;
}();

// Makes one format object with the shared format name and the given type. If it cannot be added it
// is deleted here, since the device would never free it.
static bool add_named(device* d, const ts_object_dispatch* cls, ts_token type)
{
    named* n = new (std::nothrow) named{};
    if (n == NULL)
        return false;
    n->object.dispatch = cls;
    n->name = SOFTREND_FORMAT_NAME;
    n->type = type;
    if (_M_ts_object_container_addFront(&d->object, &n->object) != TS_RESULT_OK) {
        delete n;
        return false;
    }
    return true;
}

// The argument is ignored. Builds the device, its list, the facility and the three formats; the ok
// chain stops at the first failure, and device_free then releases whatever was already added
// before returning null.
static ts_object* driver_begin(const char*)
{
    device* d = new (std::nothrow) device{};
    if (d == NULL)
        return NULL;
    d->object.dispatch = &device_class.object;
    d->list = TsObjectListAllocate(NULL);
    if (d->list == NULL) {
        delete d;
        return NULL;
    }
    facility* f = new (std::nothrow) facility{};
    bool ok = f != NULL;
    if (ok) {
        f->object.dispatch = &facility_class.container.object;
        ok = _M_ts_object_container_addFront(&d->object, &f->object) == TS_RESULT_OK;
        // Deleted here because it was never added, so device_free will not reach it.
        if (!ok)
            delete f;
    }
    ok = ok && add_named(d, &model_format_class.object, TS_TOKEN_GEOMETRY_V1_MODEL);
    ok = ok && add_named(d, &lighting_format_class.object, TS_TOKEN_GEOMETRY_LIGHTING);
    ok = ok && add_named(d, &buckets_format_class.object, TS_TOKEN_GEOMETRY_V1_BUCKETS);
    if (!ok) {
        device_free(&d->object);
        return NULL;
    }
    return &d->object;
}

} // namespace softrend

uint32_t SoftRendererRegister(void)
{
    // Registers driver_begin under the driver name and passes on the result of
    // TsImageBuiltinAddDriver.
    return TsImageBuiltinAddDriver(SOFTREND_DRIVER, softrend::driver_begin);
}
