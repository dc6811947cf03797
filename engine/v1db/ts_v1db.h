// Tessera Scene database: models, materials, maps, shade tables, their registries, the renderer
// start and the interface between the database and the renderer. Public API of this subsystem;
// reached through tessera.h.
//
// Everything the database allocates lives under one resource anchor (v1db.res, see
// v1db_private.h) made by TsDbBegin and freed by TsDbEnd. The registries hold bare pointers: an
// item must be removed before it is freed.
//
// The renderer side. The renderer, its facility, its geometry formats and the stored state,
// buffer and geometry objects it makes are engine objects (ts_object) whose class tables extend
// ts_object_dispatch with the operations below. The database only calls these operations; what
// they do with the tokens is the renderer's business. Maps and tables reach the renderer as
// stored buffers (BufferStoredNew, then the buffer's update), materials as stored states (the
// parts in TS_MATERIAL_STATE_MASK), models as the prepared form v11model.
#pragma once

#include "fw/ts_fw.h"
#include "math/ts_math.h"
#include "pixelmap/ts_pixelmap.h"

#include <cstddef>
#include <cstdint>

// [SECTION] Resource classes
#define TS_MEMORY_VERTICES 4
#define TS_MEMORY_FACES 5
#define TS_MEMORY_MODEL 7
#define TS_MEMORY_MATERIAL 8
#define TS_MEMORY_MATERIAL_INDEX 9
#define TS_MEMORY_ACTOR 10
#define TS_MEMORY_LIGHT 13
#define TS_MEMORY_CAMERA 14
#define TS_MEMORY_BOUNDS 15
#define TS_MEMORY_CLIP_PLANE 16
#define TS_MEMORY_TRANSFORM 19
#define TS_MEMORY_ENABLED_ACTORS 40
#define TS_MEMORY_PREPARED_MODEL 42
#define TS_MEMORY_ORDER_TABLE 43

struct ts_material;
struct ts_model;
struct ts_actor; // the actor record belongs to the actors module

// [SECTION] Renderer interface
// Renderer facility: a container (its find gives geometry formats), a reserved slot 27, then
// rendererNew (slot 28), which makes a renderer for the attributes tv (DESTINATION_O: the output
// pixelmap, when one is known).
struct ts_renderer_facility_dispatch
{
    ts_object_container_dispatch container; // slots 0 to 26
    void (*_reserved27)(void);              // 27
    uint32_t (*rendererNew)(ts_object* self, ts_object** prenderer, const ts_token_value* tv); // 28
};

// The renderer: a container (its find gives its own geometry formats), then its operations. Parts
// are named by the tokens SURFACE, PRIMITIVE, CULL, MATRIX, ENABLE, LIGHT, CLIP, BOUNDS,
// HIDDEN_SURFACE and OUTPUT; state masks select parts (2 MATRIX, 0x20 BOUNDS, the material mask
// below). Unknown tokens in a list are ignored, not errors.
struct ts_renderer_dispatch
{
    ts_object_container_dispatch container; // slots 0 to 26
    // A stored state of the parts in mask as they stand (tv: further attributes, may be NULL).
    uint32_t (*stateStoredNew)(ts_object* self, ts_object** pstored, uint32_t mask,
                               const ts_token_value* tv);
    // A stored buffer for pm used as use (COLOUR_MAP_O for maps, UNKNOWN for tables); tv holds
    // PREFER_SHARE_B and CAN_SHARE_B. The object's class is a ts_stored_buffer_dispatch.
    uint32_t (*bufferStoredNew)(ts_object* self, ts_object** pbuffer, ts_token use, ts_pixelmap* pm,
                                const ts_token_value* tv);
    uint32_t (*partSet)(ts_object* self, ts_token part, int32_t index, ts_token token,
                        ts_value value);
    uint32_t (*partSetMany)(ts_object* self, ts_token part, int32_t index, const ts_token_value* tv,
                            uint32_t* pcount);
    uint32_t (*partQueryBuffer)(ts_object* self, ts_token part, int32_t index, ts_value* pvalue,
                                void* buffer, size_t buffer_size, ts_token token);
    uint32_t (*partQueryMany)(ts_object* self, ts_token part, int32_t index, ts_token_value* tv,
                              void* extra, size_t extra_size, uint32_t* pcount);
    // Model-to-view becomes m x model-to-view (m applies first; row vectors).
    uint32_t (*modelMul)(ts_object* self, const ts_matrix34* m);
    uint32_t (*modelInvert)(ts_object* self);
    uint32_t (*statePush)(ts_object* self, uint32_t mask);
    uint32_t (*statePop)(ts_object* self, uint32_t mask);
    uint32_t (*stateSave)(ts_object* self, ts_object* stored, uint32_t mask);
    uint32_t (*stateRestore)(ts_object* self, ts_object* stored, uint32_t mask);
    uint32_t (*stateDefault)(ts_object* self, uint32_t mask);
    // ACCEPT, REJECT or PARTIAL into *presult for the box through the current matrices.
    uint32_t (*boundsTest)(ts_object* self, ts_token* presult, const ts_bounds3* bounds);
    uint32_t (*flush)(ts_object* self, int32_t wait);
};

// A stored buffer: an object (free releases it) that refreshes itself from its pixelmap.
struct ts_stored_buffer_dispatch
{
    ts_object_dispatch object;                                                      // slots 0 to 16
    uint32_t (*update)(ts_object* self, ts_pixelmap* pm, const ts_token_value* tv); // 17
};

// A stored geometry: an object (free releases it; query answers SHARED_B: whether it still reads
// the prepared form) that draws itself with the material state and primitive token given.
struct ts_stored_geometry_dispatch
{
    ts_object_dispatch object; // slots 0 to 16
    uint32_t (*render)(ts_object* self, ts_object* renderer, ts_object* state, ts_token type);
    uint32_t (*renderOnScreen)(ts_object* self, ts_object* renderer, ts_object* state,
                               ts_token type);
};

// A geometry format (GEOMETRY_V1_MODEL, GEOMETRY_V1_BUCKETS or GEOMETRY_LIGHTING). A model format
// draws a prepared model (v11model) with the primitive token TRIANGLE, LINE or POINT; each group
// draws with its material's current stored state, and a group without material with state (the
// actor's material). RenderOnScreen may skip clipping: the whole model is known to be inside.
// storedNew makes a stored geometry from a prepared model (may answer TS_RESULT_NOT_FOUND: not
// supported). A bucket format draws an array of order-table buckets.
struct ts_geometry_format_dispatch
{
    ts_object_dispatch object; // slots 0 to 16
    uint32_t (*render)(ts_object* self, ts_object* renderer, const void* geometry, ts_object* state,
                       ts_token type);
    uint32_t (*renderOnScreen)(ts_object* self, ts_object* renderer, const void* geometry,
                               ts_object* state, ts_token type);
    uint32_t (*storedNew)(ts_object* self, ts_object* renderer, ts_object** pstored,
                          const void* geometry, ts_token type, const ts_token_value* tv);
    uint32_t (*bucketsRender)(ts_object* self, ts_object* renderer, void* const* buckets,
                              uint32_t count);
};

#define TS_RENDERER_DISPATCH(o) ((const ts_renderer_dispatch*)((ts_object*)(o))->dispatch)
#define TS_RENDERER_FACILITY_DISPATCH(o)                                                           \
    ((const ts_renderer_facility_dispatch*)((ts_object*)(o))->dispatch)
#define TS_GEOMETRY_FORMAT_DISPATCH(o)                                                             \
    ((const ts_geometry_format_dispatch*)((ts_object*)(o))->dispatch)
#define TS_STORED_BUFFER_DISPATCH(o) ((const ts_stored_buffer_dispatch*)((ts_object*)(o))->dispatch)
#define TS_STORED_GEOMETRY_DISPATCH(o)                                                             \
    ((const ts_stored_geometry_dispatch*)((ts_object*)(o))->dispatch)

// State masks: the matrix part, the bounds accumulator, and the parts a material sets (SURFACE,
// PRIMITIVE, CULL).
#define TS_STATE_MATRIX 0x2u
#define TS_STATE_BOUNDS 0x20u
#define TS_MATERIAL_STATE_MASK 0x80000041u

// [SECTION] Materials, maps and shade tables
// Material flags.
#define TS_MATF_LIGHT 0x1u
#define TS_MATF_PRELIT 0x2u
#define TS_MATF_SMOOTH 0x4u
#define TS_MATF_ENVIRONMENT_I 0x8u
#define TS_MATF_ENVIRONMENT_L 0x10u
#define TS_MATF_PERSPECTIVE 0x20u
#define TS_MATF_DECAL 0x40u
#define TS_MATF_ALWAYS_VISIBLE 0x800u
#define TS_MATF_TWO_SIDED 0x1000u
#define TS_MATF_FORCE_FRONT 0x2000u
#define TS_MATF_DITHER 0x4000u
#define TS_MATF_MAP_ANTIALIASING 0x10000u
#define TS_MATF_MAP_INTERPOLATION 0x20000u
#define TS_MATF_MIP_INTERPOLATION 0x40000u
#define TS_MATF_FOG 0x80000u
#define TS_MATF_SUBDIVIDE 0x100000u
#define TS_MATF_QUAD_MAPPING_ZTRANSPARENCY 0x200000u
// map_mode bits.
#define TS_MATM_MIRROR_U 0x1u
#define TS_MATM_CLAMP_U 0x2u
#define TS_MATM_MIRROR_V 0x4u
#define TS_MATM_CLAMP_V 0x8u
#define TS_MATM_ANTIALIASING 0x100u

// Update flags of TsMaterialUpdate.
#define TS_MATU_MAP_TRANSFORM 0x1u
#define TS_MATU_PRIMITIVE 0x2u
#define TS_MATU_SURFACE 0x4u
#define TS_MATU_MAPS 0x8u
#define TS_MATU_SCREENDOOR 0x10u
#define TS_MATU_EXTRA_SURFACE 0x20u
#define TS_MATU_EXTRA_PRIMITIVE 0x40u
#define TS_MATU_ALL 0x7FFFu
// Update flag of TsMapUpdate / TsTableUpdate: the renderer may share the pixels.
#define TS_BUFFER_PREFER_SHARE 0x8000u

struct ts_material
{
    void* _reserved0; // left untouched by the database
    char* identifier; // resource string owned by the material, or NULL (default_mat: constant)
    uint32_t colour;  // 0x00RRGGBB
    uint8_t opacity;  // 255 opaque .. 0
    ts_scalar ka;     // ambient
    ts_scalar kd;     // diffuse
    ts_scalar ks;     // specular
    ts_scalar power;  // specular power
    uint32_t flags;   // TS_MATF_...
    ts_matrix23 map_transform;
    uint8_t index_base;  // first palette index of the ramp
    uint8_t index_range; // length of the ramp
    ts_pixelmap* colour_map;
    ts_pixelmap* screendoor;
    ts_pixelmap* index_shade;
    ts_pixelmap* index_blend;
    ts_pixelmap* index_fog;
    ts_token_value* extra_surface;   // extra SURFACE attributes, or NULL
    ts_token_value* extra_primitive; // extra PRIMITIVE attributes, or NULL
    ts_scalar fog_min;
    ts_scalar fog_max;
    uint32_t fog_colour;    // 0x00RRGGBB
    uint32_t map_mode;      // TS_MATM_...
    uint32_t _reserved1[9]; // copied from the default material
    int32_t subdivide_tolerance;
    void* user;              // the application's own
    ts_object* stored_state; // the renderer's stored state, or NULL
};

// A copy of the default material under the database anchor, with its own copy of name (NULL
// stays NULL) and no stored state. NULL with a failure when the database is not begun.
ts_material* TsMaterialAllocate(const char* name);
void TsMaterialFree(ts_material* m);
// Sets the parts of the material state for the loaded renderer (no-op without one).
void TsMaterialUpdate(ts_material* m, uint16_t flags);
// Frees the material's stored state, if any.
void TsMaterialReleaseState(ts_material* m);
void TsMapUpdate(ts_pixelmap* map, uint16_t flags);
void TsTableUpdate(ts_pixelmap* table, uint16_t flags);
// Makes or refreshes pm's stored buffer for the loaded renderer (no-op without one).
void TsBufferUpdate(ts_pixelmap* pm, ts_token use, uint16_t flags);
void TsBufferRelease(ts_pixelmap* pm);

// [SECTION] Models
// Model flags.
#define TS_MODF_DONT_WELD 0x1u
#define TS_MODF_KEEP_ORIGINAL 0x2u
#define TS_MODF_GENERATE_TAGS 0x4u
#define TS_MODF_CUSTOM 0x20u
#define TS_MODF_PREPREPARED 0x40u
#define TS_MODF_UPDATEABLE 0x80u
#define TS_MODF_CREASE 0x100u
#define TS_MODF_CUSTOM_NORMALS 0x200u
#define TS_MODF_CUSTOM_BOUNDS 0x400u
#define TS_MODF_CUSTOM_STORED 0x800u
#define TS_MODF_USES_SEE_THROUGH 0x1000u
#define TS_MODF_NULL_MATERIAL 0x8000u

// Update flags of TsModelUpdate. The first five refresh a prepared form in place; any other bit
// rebuilds it.
#define TS_MODU_VERTEX_POSITIONS 0x1u
#define TS_MODU_VERTEX_COLOURS 0x2u
#define TS_MODU_VERTEX_MAPPING 0x4u
#define TS_MODU_VERTEX_NORMALS 0x8u
#define TS_MODU_PRIMITIVE_COLOURS 0x20u
#define TS_MODU_VERTICES 0x40u
#define TS_MODU_FACES 0x80u
#define TS_MODU_GROUPS 0x100u
#define TS_MODU_ALL 0x7FFFu
#define TS_MODU_REBUILD 0xFFD0u

// Face flags: the side is not an edge to draw.
#define TS_FACEF_COULD_HIDE_V0V1 0x1u
#define TS_FACEF_COULD_HIDE_V1V2 0x2u
#define TS_FACEF_COULD_HIDE_V2V0 0x4u

struct ts_vertex
{
    ts_vector3 p;   // position
    ts_vector2 map; // texture u, v
    uint8_t index;  // prelit colour: palette index
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t _reserved[4];
    ts_vector3 normal; // used with TS_MODF_CUSTOM_NORMALS
};

struct ts_face
{
    uint16_t vertices[3];  // indices into the model's vertices, in winding order
    uint16_t smoothing;    // smoothing-group bits
    ts_material* material; // NULL: the actor's material
    uint8_t index;         // prelit face colour
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags; // TS_FACEF_...
    uint8_t _reserved[7];
    ts_vector4 eqn; // plane: unit normal and d (n . p = d), written by preparation
};

// Drawing callback of a model with TS_MODF_CUSTOM (called by the scene render).
typedef void (*ts_model_custom_cbfn)(ts_actor* actor, ts_model* model, ts_material* material,
                                     void* render_data, uint8_t style, int on_screen);

struct ts_model
{
    void* _reserved0;    // left untouched by the database
    char* identifier;    // resource string owned by the model, or NULL
    ts_vertex* vertices; // resource child; NULL after preparation without TS_MODF_UPDATEABLE
    ts_face* faces;
    uint16_t nvertices;
    uint16_t nfaces;
    ts_vector3 pivot; // subtracted from every position when preparing
    uint16_t flags;   // TS_MODF_...
    ts_model_custom_cbfn custom;
    void* _reserved1;
    ts_angle crease_angle;
    ts_scalar radius;
    ts_bounds3 bounds;
    void* prepared;             // the v11model, or NULL
    ts_object* stored_geometry; // the renderer's stored geometry, or NULL
    void* _reserved2[2];
};

// The prepared form the renderer reads: one block (class PREPARED_MODEL, 32-byte aligned) with a
// 32-byte header, then, each area 32-byte aligned, the groups, the faces, the vertices directly
// followed by the vertex colours, the face colours, then vertex_user directly followed by
// face_user. Colours are index << 24 | red << 16 | green << 8 | blue.
struct v11face
{
    uint16_t vertices[3]; // local to the group
    uint16_t edges[3];    // sides v0-v1, v1-v2, v2-v0: 0 no edge, else 1-based within the group
    ts_vector4 eqn;       // plane
};

struct v11vertex
{
    ts_vector3 p;   // position minus pivot
    ts_vector2 map; // u, v
    ts_vector3 n;   // unit normal
};

// One group per distinct face material. The group names its material, not a copy of its state:
// the renderer reads material->stored_state when it draws, so a material re-prepared or removed
// leaves nothing stale. NULL material: the state handed to Render applies.
struct v11group
{
    ts_material* material;
    v11face* faces;
    uint32_t* face_colours;
    uint16_t* face_user; // per prepared face, the ts_face it came from
    v11vertex* vertices;
    uint32_t* vertex_colours;
    uint16_t* vertex_user; // per prepared vertex, the ts_vertex it came from
    uint16_t nfaces;
    uint16_t nvertices;
    uint16_t nedges; // edge numbers used plus one
    uint16_t _reserved;
};

struct v11model
{
    uint32_t size; // block size in bytes
    uint32_t _reserved0;
    uint16_t ngroups;
    uint16_t _reserved1[7];
    v11group* groups;
};
static_assert(offsetof(v11model, ngroups) == 8 && offsetof(v11model, groups) == 24 &&
                  sizeof(v11model) == 32,
              "the prepared header is 32 bytes");

// A model of the counts under the database anchor, with zero-filled arrays (none for a count
// of 0) and its own copy of name. NULL with a failure when the database is not begun.
ts_model* TsModelAllocate(const char* name, int32_t nvertices, int32_t nfaces);
void TsModelFree(ts_model* m);
// Prepares the model for drawing or refreshes its prepared form (TS_MODU_... flags). Bad data is
// reported as a warning: a model without faces or vertices gets an empty prepared form (a
// prepared form kept from before stays) and a face naming a vertex beyond the array is left out.
// A material whose faces would overflow the 16-bit counts of one prepared group is dealt over
// several groups, each with its own copies of the vertices it uses.
void TsModelUpdate(ts_model* model, uint16_t flags);
void TsModelClearPrepared(ts_model* model);

#define TS_APPLYMAP_PLANE 0
#define TS_APPLYMAP_SPHERE 1
#define TS_APPLYMAP_CYLINDER 2
#define TS_APPLYMAP_DISC 3
#define TS_APPLYMAP_NONE 4
// Writes the map of every vertex from its position through xform (NULL: identity).
void TsModelApplyMap(ts_model* model, int32_t map_type, const ts_matrix34* xform);

#define TS_FITMAP_PLUS_X 0
#define TS_FITMAP_PLUS_Y 1
#define TS_FITMAP_PLUS_Z 2
#define TS_FITMAP_MINUS_X 3
#define TS_FITMAP_MINUS_Y 4
#define TS_FITMAP_MINUS_Z 5
// Fills transform so that the model's bounds map onto -1..1 along the two axes; returns it.
ts_matrix34* TsModelFitMap(ts_model* model, int32_t axis_0, int32_t axis_1, ts_matrix34* transform);

// [SECTION] Registries
// Adding prepares the item for the renderer; removing releases what the renderer holds for it and
// returns the item, or NULL when it was not registered. Find: the newest item whose identifier
// matches the pattern (TsNamePatternMatch), else the find hook's answer. Enum and FindMany go
// newest first.
#define TS_V1DB_REGISTRY_FAMILY(Name, type)                                                        \
    type* Ts##Name##Add(type* item);                                                               \
    type* Ts##Name##Remove(type* item);                                                            \
    type* Ts##Name##Find(const char* pattern);                                                     \
    ts_find_failed_cbfn Ts##Name##FindHook(ts_find_failed_cbfn hook);                              \
    uint32_t Ts##Name##AddMany(type** items, int32_t n);                                           \
    uint32_t Ts##Name##RemoveMany(type** items, int32_t n);                                        \
    uint32_t Ts##Name##FindMany(const char* pattern, type** items, int32_t max);                   \
    uint32_t Ts##Name##Count(const char* pattern);                                                 \
    uint32_t Ts##Name##Enum(const char* pattern, ts_enum_cbfn callback, void* arg);

TS_V1DB_REGISTRY_FAMILY(Model, ts_model)
TS_V1DB_REGISTRY_FAMILY(Material, ts_material)
TS_V1DB_REGISTRY_FAMILY(Map, ts_pixelmap)
TS_V1DB_REGISTRY_FAMILY(Table, ts_pixelmap)
#undef TS_V1DB_REGISTRY_FAMILY

// [SECTION] Database and renderer start
// The engine: TsCoreBegin then TsDbBegin; TsDbEnd then TsCoreEnd. Result of the core step, else
// of the database step.
uint32_t TsBegin(void);
uint32_t TsEnd(void);
// TS_RESULT_ALREADY_BEGUN / TS_RESULT_NOT_BEGUN when called twice; TsDbEnd frees everything the
// database allocated.
uint32_t TsDbBegin(void);
uint32_t TsDbEnd(void);
// Starts the renderer for destination (may be NULL: headless) or adopts renderer when given,
// finds its geometry formats and prepares the defaults and every registered table, map,
// material and model, in that order.
uint32_t TsDbRendererBegin(ts_pixelmap* destination, ts_object* renderer);
// Releases every stored state, buffer and geometry, then frees the renderer. TS_RESULT_NOT_FOUND
// without a renderer.
uint32_t TsDbRendererEnd(void);
ts_object* TsDbRendererQuery(void);
// Rendering modes: the first begun loads the renderer for the last begun device, the last ended
// releases it.
void TsZbBegin(void);
void TsZsBegin(int32_t reserved, void* primitive_heap, uint32_t size);
void TsZsbBegin(int32_t reserved0, int32_t reserved1, void* primitive_heap, uint32_t size);
void TsZbEnd(void);
void TsZsEnd(void);
void TsZsbEnd(void);

// [SECTION] Actors and cameras
// An actor places a model, light, camera, box or plane in its parent's space. Actors are
// allocated under the database anchor and own their identifier and type data. A tree is linked
// through next/prev/children (intrusive list: prev is the address of the word that points at the
// actor, NULL exactly when the actor is in no tree); depth always equals the number of ancestors.
#define TS_ACTOR_NONE 0
#define TS_ACTOR_MODEL 1
#define TS_ACTOR_LIGHT 2
#define TS_ACTOR_CAMERA 3
#define _TS_ACTOR_RESERVED 4
#define TS_ACTOR_BOUNDS 5
#define TS_ACTOR_BOUNDS_CORRECT 6
#define TS_ACTOR_CLIP_PLANE 7
#define TS_ACTOR_HORIZON_PLANE 8
#define TS_ACTOR_MAX 9

#define TS_RSTYLE_DEFAULT 0
#define TS_RSTYLE_NONE 1
#define TS_RSTYLE_POINTS 2
#define TS_RSTYLE_EDGES 3
#define TS_RSTYLE_FACES 4
#define TS_RSTYLE_BOUNDING_POINTS 5
#define TS_RSTYLE_BOUNDING_EDGES 6
#define TS_RSTYLE_BOUNDING_FACES 7

struct ts_actor
{
    ts_actor* next;     // next sibling
    ts_actor** prev;    // the word pointing at this actor; NULL when in no tree
    ts_actor* children; // first child (the newest added)
    ts_actor* parent;
    uint16_t depth;
    uint8_t type; // TS_ACTOR_...
    char* identifier;       // resource string owned by the actor, or NULL
    ts_model* model;        // NULL: inherited
    ts_material* material;  // NULL: inherited
    uint8_t render_style;   // TS_RSTYLE_..., 0 inherits
    void* render_data;      // the renderer's (Z-sort: the order table)
    ts_transform t;         // placement in the parent's space
    void* type_data;        // ts_light, ts_camera, ts_bounds3 or ts_vector4 plane; owned
    void* user;             // the application's own, untouched here
};

// Called for each child by TsActorEnum; a non-zero result stops the enumeration.
typedef uint32_t (*ts_actor_enum_cbfn)(ts_actor* a, void* arg);

// Camera kinds. 0 and 1 are the stored kinds; 2 keeps the destination matrix as it is; 3 and 4
// are parallel and perspective without aspect and without the viewport offset.
#define TS_CAMERA_PARALLEL 0
#define TS_CAMERA_PERSPECTIVE 1
#define TS_CAMERA_MATRIX_KEEP 2
#define TS_CAMERA_PARALLEL_PLAIN 3
#define TS_CAMERA_PERSPECTIVE_PLAIN 4

// Type data of a camera actor (stored whole by the editor: the order of the fields is fixed).
struct ts_camera
{
    char* identifier;
    uint8_t type;           // TS_CAMERA_...
    ts_angle field_of_view; // full vertical angle, 65536 to a turn
    ts_scalar hither_z;     // > 0
    ts_scalar yon_z;        // > hither_z
    ts_scalar aspect;       // width / height
    ts_scalar width;        // view size of a parallel camera
    ts_scalar height;
    uint32_t _reserved[2];
};

// An actor of type (< TS_ACTOR_MAX) under the database anchor, free-standing, identity placement
// of kind TS_TRANSFORM_MATRIX34. type_data, when given, is used as it is (the caller keeps it
// alive); else the type's default record is allocated under the actor. NULL when the database
// is not begun or on a bad type.
ts_actor* TsActorAllocate(uint8_t type, void* type_data);
// Frees a free-standing actor with its subtree, identifiers and type data; every freed actor is
// first disabled (lights, planes) and forgotten as the environment. A linked actor is reported
// and nothing is freed.
void TsActorFree(ts_actor* a);
// Links a (free-standing) at the head of parent's children and renumbers its subtree's depths.
ts_actor* TsActorAdd(ts_actor* parent, ts_actor* a);
// Unlinks a with its subtree; a becomes a root of depth 0.
ts_actor* TsActorRemove(ts_actor* a);
// Moves a under parent keeping its world placement. A transform of kind identity or translation
// that cannot hold the new placement becomes a matrix (TS_TRANSFORM_MATRIX34); other kinds keep
// their kind. Nothing when parent already is a's parent.
void TsActorRelink(ts_actor* parent, ts_actor* a);
// Calls callback(child, arg) for each child in list order (the callback may unlink or free the
// child it is given); the first non-zero result stops and is returned.
uint32_t TsActorEnum(ts_actor* parent, ts_actor_enum_cbfn callback, void* arg);
// Path search below root: name patterns separated by "/" (leading and repeated "/" skipped). At
// most max actors are written to actors; returns how many. A NULL path gives every child.
uint32_t TsActorFindManyByPath(ts_actor* root, const char* path, ts_actor** actors, int32_t max);
// The one actor found by the path, or NULL when none or more than one.
ts_actor* TsActorFindByPath(ts_actor* root, const char* path);
// m = the matrix from a's space to b's; returns its transform kind (TS_TRANSFORM_...). b NULL
// means the root of a's tree (the space a's topmost ancestor is placed in). For actors of
// different trees the two roots are taken as placed in one common space.
uint8_t TsActorToActorMatrix34(ts_matrix34* m, ts_actor* a, ts_actor* b);
// m = the transforms from a up to (not including) world. 1 when world was reached, 0 when the
// walk left the tree (m is then the matrix to a's root). The typed form also gives the kind
// (TS_TRANSFORM_IDENTITY when a is world).
uint32_t TsActorToRootMatrix34(ts_actor* a, ts_actor* world, ts_matrix34* m);
uint32_t TsActorToRootMatrix34Typed(ts_actor* a, ts_actor* world, ts_matrix34* m,
                                    uint8_t* type_out);
// mat = the projection (view to homogeneous screen) of the camera actor for the current output
// origin (v1db.origin). Returns TS_TOKEN_PARALLEL or TS_TOKEN_PERSPECTIVE, or 0 when the camera
// cannot be used: a bad camera is reported (a parallel camera of zero width or height with a
// warning, as files do not store its size) and mat is left as it was.
ts_token CameraToScreenMatrix4(ts_matrix4* mat, ts_actor* camera);
// m = a's space to camera's homogeneous screen space. Returns CameraToScreenMatrix4's token.
ts_token TsActorToScreenMatrix4(ts_matrix4* m, ts_actor* a, ts_actor* camera);
// Perspective projection with a screen-centre offset; hither and yon are given negated.
void TsMatrix4PerspectiveOffset(ts_matrix4* mat, ts_angle field_of_view, ts_scalar aspect,
                                ts_scalar hither, ts_scalar yon, ts_scalar ox, ts_scalar oy);
// b = the box, in a's own space, of the model actors of a's subtree (the empty box min +FLT_MAX,
// max -FLT_MAX when there are none). Uses v1db.bounds_matrix: not reentrant.
ts_bounds3* TsActorToBounds(ts_bounds3* b, ts_actor* a);
// d = the axis-aligned box enclosing s transformed by m.
void BoundsTransformMatrix34(ts_bounds3* d, const ts_bounds3* s, const ts_matrix34* m);

// [SECTION] Lights, clip planes, horizon planes and environment
#define TS_LIGHT_POINT 0
#define TS_LIGHT_DIRECT 1
#define TS_LIGHT_SPOT 2
#define TS_LIGHT_VIEW 4
#define TS_LIGHT_POINT_LOCAL_1 8
#define TS_LIGHT_POINT_LOCAL_2 16
#define TS_LIGHT_KIND_MASK 0x1Bu

// Type data of a light actor.
struct ts_light
{
    char* identifier;
    uint8_t type;      // kind (TS_LIGHT_KIND_MASK) plus TS_LIGHT_VIEW
    uint32_t colour;   // 0x00RRGGBB
    ts_scalar attenuation_c;
    ts_scalar attenuation_l;
    ts_scalar attenuation_q;
    ts_angle cone_outer; // spot half-angles
    ts_angle cone_inner;
};

// Enabled actors take part in the next scene render. Enabling twice keeps one slot; enabling
// beyond the slots (16 lights, 6 clip planes, 6 horizon planes) is reported as a warning and the
// actor stays disabled. Disabling an actor that is not enabled does nothing.
void TsLightEnable(ts_actor* l);
void TsLightDisable(ts_actor* l);
void TsClipPlaneEnable(ts_actor* c);
void TsClipPlaneDisable(ts_actor* c);
void TsHorizonPlaneEnable(ts_actor* h);
void TsHorizonPlaneDisable(ts_actor* h);
// Sets the environment actor (NULL: none); returns the previous one.
ts_actor* TsEnvironmentSet(ts_actor* actor);
// Forgets an actor about to be freed: environment and the enable list of its type.
void TsActorEnableCheck(ts_actor* actor);
// Renderer set-up at scene-render begin, in this order: lights and clip planes as numbered
// parts (planes in homogeneous screen space), the environment matrix; horizons do nothing.
// Enabled actors outside world are skipped.
void TsSetupLights(ts_actor* world, const ts_matrix34* world_to_view, uint8_t kind);
void TsSetupClipPlanes(ts_actor* world, const ts_matrix34* world_to_view, uint8_t kind,
                       const ts_matrix4* view_to_screen);
void TsSetupEnvironment(ts_actor* world, const ts_matrix34* world_to_view, uint8_t kind);
void TsSetupHorizons(ts_actor* world, const ts_matrix34* world_to_view, uint8_t kind);

// [SECTION] Screen projection and depth
// The matrix and projection queries run inside a scene render (v1db.rendering, with a renderer);
// the model-to-screen matrix is cached until the render starts the next model. Screen x and y
// are pixels from the colour buffer's own top-left corner (a sub-pixelmap's too; see
// docs/renderer.md); screen z is -32767 Z/W plus the screen-Z bias.
//
// Outcodes: start 0x0FFF0000; 0x1 X < -W, 0x2 X >= W, 0x4 Y >= W, 0x8 Y < -W, 0x10 Z >= W,
// 0x20 Z < -W, each clearing its pair (bit << 16). Inside when (outcode & 0xFFF) == 0.
#define TS_OUTCODE_START 0x0FFF0000u
#define TS_OUTCODE_OUTSIDE_MASK 0xFFFu

void TsModelToViewQuery(ts_matrix34* dest);
void TsModelToScreenQuery(ts_matrix4* dest);
// 1 when the point is in front (Z > 0), else 0; screen x, y are written unless W is 0.
int TsOriginToScreenXY(ts_vector2* screen);
uint32_t TsOriginToScreenXYZO(ts_vector3* screen);
int TsPointToScreenXY(ts_vector2* screen, const ts_vector3* point);
uint32_t TsPointToScreenXYZO(ts_vector3* screen, const ts_vector3* point);
void TsPointToScreenXYMany(ts_vector2* screens, const ts_vector3* points, uint32_t count);
void TsPointToScreenXYZOMany(ts_vector3* screens, uint32_t* outcodes, const ts_vector3* points,
                             uint32_t count);
// Depth conversions; they use only their arguments.
ts_scalar TsZbDepthToScreenZ(uint32_t depth, const ts_camera* camera);
uint32_t TsZbScreenZToDepth(ts_scalar sz, const ts_camera* camera);
ts_scalar TsZsDepthToScreenZ(ts_scalar depth, const ts_camera* camera);
ts_scalar TsZsScreenZToDepth(ts_scalar sz, const ts_camera* camera);
// Camera-space z (negative in front) of a screen z through a parallel or perspective camera.
ts_scalar TsScreenZToCamera(ts_actor* camera, ts_scalar sz);
// The camera-space point under pixel (x, y) of screen at screen z.
void TsScreenXYZToCamera(ts_vector3* point, ts_actor* camera, ts_pixelmap* screen, int16_t x,
                         int16_t y, ts_scalar sz);
// Selects the screen-Z bias: level 0..6 gives 0, -1.5 .. -9; any other level 0.
void TsScreenZOffsetSet(int32_t level);

// [SECTION] Model and material files
// Models and materials in the engine's data files, written in the current write mode (binary
// unless TsWriteModeSet chose text) through an atomic save; both forms are read. Names of face
// materials, maps and tables are resolved through the registries' finds (and their hooks); a name
// nothing answers leaves the reference NULL. Loaded items are neither registered nor prepared.
// Model files keep only the flags 0x17; a face smoothing of 0 reads back as 0xFFFF. A file whose
// content is damaged or cut short ("Unexpected end of file in '%s'") fails the load with a
// warning: every item read from it is freed, its slot set back to NULL, and the load gives 0.
//
// Save: a NULL array saves every registered item (newest first), else the n items (NULL entries
// skipped); returns the number written. A model without its vertex or face array cannot be
// written: it is reported with warnings and not counted, and a save that writes none of the items
// it was given returns 0 and keeps the old file. 0 also when the file does not open or cannot be
// put in place. Load: up to max items, the number read. FileCount: the number of items in the
// file (each read and freed; 0 for a damaged file); 0, or 0x1002 with the count 0 when the file
// does not open; a NULL count only tries the open.
uint32_t TsModelSaveMany(const char* filename, ts_model** models, uint16_t n);
uint32_t TsModelSave(const char* filename, ts_model* model);
uint32_t TsModelLoadMany(const char* filename, ts_model** models, uint16_t max);
ts_model* TsModelLoad(const char* filename);
uint32_t TsModelFileCount(const char* filename, uint16_t* count);
uint32_t TsMaterialSaveMany(const char* filename, ts_material** materials, uint16_t n);
uint32_t TsMaterialSave(const char* filename, ts_material* material);
uint32_t TsMaterialLoadMany(const char* filename, ts_material** materials, uint16_t max);
ts_material* TsMaterialLoad(const char* filename);
uint32_t TsMaterialFileCount(const char* filename, uint16_t* count);

// [SECTION] Scene rendering
// A scene render draws an actor tree seen from a camera actor into a colour buffer through the
// loaded renderer: Begin (camera, viewport, lights and clip planes), any number of Add, End. The
// Z-buffer kind is the editor's; the Z-sort kinds insert primitives into order tables drawn far to
// near at End. Begin asserts that a renderer is loaded and no other render is in progress. A
// colour buffer under 2 x 2 pixels or a camera that cannot project is reported as a warning and
// the render draws nothing until its End. A model that is not prepared, or that asks for its
// custom callback without one, is reported as a warning and left out.
#define TS_MODEL_RENDER_CUSTOM 1 // use_custom: a TS_MODF_CUSTOM model calls its callback

// Called after each model drawn while set, with the model-to-screen matrix and the rectangle
// {min_x, min_y, max_x, max_y} of the pixels drawn, relative to the colour buffer's origin
// (only when not empty). It is called while the engine walks the actors: the renderer may still be
// drawing the models handed over so far, so the callback reads the rectangle, not the buffers, and
// leaves the models, materials and maps of the scene as they are. (Everything is drawn when the
// walk returns: at the end of each Add, and before a custom model callback.)
typedef void (*ts_render_bounds_cbfn)(ts_actor* actor, ts_model* model, ts_material* material,
                                      void* render_data, uint8_t style, ts_matrix4* model_to_screen,
                                      int32_t bounds[4]);

void TsZbSceneRenderBegin(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                          ts_pixelmap* depth_buffer);
void TsZbSceneRenderAdd(ts_actor* tree);
void TsZbSceneRenderEnd(void);
void TsZbSceneRender(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                     ts_pixelmap* depth_buffer);
void TsZsSceneRenderBegin(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer);
void TsZsSceneRenderAdd(ts_actor* tree);
void TsZsSceneRenderEnd(void);
void TsZsSceneRender(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer);
void TsZsbSceneRenderBegin(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                           ts_pixelmap* depth_buffer);
void TsZsbSceneRenderAdd(ts_actor* tree);
void TsZsbSceneRenderEnd(void);
void TsZsbSceneRender(ts_actor* world, ts_actor* camera, ts_pixelmap* colour_buffer,
                      ts_pixelmap* depth_buffer);
// The camera and environment set-up shared by the three begins.
void TsDbSceneRenderBegin(ts_actor* world, ts_actor* camera);
// Draws one model in the current model space inside a scene render (style: TS_RSTYLE_...;
// on_screen: ACCEPT, REJECT or PARTIAL as TsOnScreenCheck answers).
void TsDbModelRender(ts_actor* actor, ts_model* model, ts_material* material, void* render_data,
                     uint8_t style, ts_token on_screen, int use_custom);
void TsZbModelRender(ts_actor* actor, ts_model* model, ts_material* material, uint8_t style,
                     ts_token on_screen, int use_custom);
struct ts_order_table;
void TsZsModelRender(ts_actor* actor, ts_model* model, ts_material* material,
                     ts_order_table* order_table, uint8_t style, ts_token on_screen,
                     int use_custom);
// ACCEPT, REJECT or PARTIAL: the renderer's test of a box in the current model space.
ts_token TsOnScreenCheck(const ts_bounds3* bounds);
// Set the render-bounds callback (NULL: none); return the previous one. The Zb and Zs forms need
// their mode begun (else a failure and NULL) and a callback.
ts_render_bounds_cbfn TsDbSetRenderBoundsCallback(ts_render_bounds_cbfn new_cbfn);
ts_render_bounds_cbfn TsZbSetRenderBoundsCallback(ts_render_bounds_cbfn new_cbfn);
ts_render_bounds_cbfn TsZsSetRenderBoundsCallback(ts_render_bounds_cbfn new_cbfn);
// The primitive insert callback handed to the renderer in Z-sort renders; returns the old one.
void* TsZsInsertFunctionSet(void* function);

// [SECTION] Order tables
// Z-sort buckets: a table of size singly linked lists of renderer primitives (the first word of a
// primitive is the link). An actor's render data names its table. The tables visited in a frame
// are listed by sort_z, far first; a primary table draws the others interleaved with its own
// buckets. Tables live under the database anchor.
#define TS_ORDER_TABLE_RANGE_EVERY_MODEL 0x01u
#define TS_ORDER_TABLE_RANGE_FIRST_MODEL 0x02u
#define TS_ORDER_TABLE_SORT_MIN 0x08u
#define TS_ORDER_TABLE_SORT_MAX 0x10u
#define TS_ORDER_TABLE_SORT_MIDDLE 0x20u
#define TS_ORDER_TABLE_SORT_AVERAGE 1
#define TS_ORDER_TABLE_SORT_NEAREST 2
#define TS_ORDER_TABLE_SORT_FARTHEST 3

// A table of size (> 0) empty buckets, or NULL.
ts_order_table* TsZsOrderTableAllocate(uint16_t size, uint32_t flags, uint16_t type);
void TsZsOrderTableFree(ts_order_table* order_table);
ts_order_table* TsZsActorOrderTableSet(ts_actor* actor, ts_order_table* order_table);
ts_order_table* TsZsActorOrderTableGet(ts_actor* actor);
ts_order_table* TsZsOrderTableClear(ts_order_table* order_table);
void TsZsOrderTablePrimitiveInsert(ts_order_table* order_table, void* primitive, uint16_t bucket);
// The bucket of a POINT, LINE or TRIANGLE with vertex depths z, for a table of size buckets over
// min_z..max_z; depths outside go to the first or last bucket.
uint16_t TsZsPrimitiveBucketSelect(const ts_scalar* z, ts_token type, ts_scalar min_z,
                                   ts_scalar max_z, uint16_t size, uint16_t sort_type);
// NULL makes the default table primary.
void TsZsOrderTablePrimaryEnable(ts_order_table* order_table);
void TsZsOrderTablePrimaryDisable(void);

// [SECTION] Picking
// Picks go through the actor tree with a ray through a viewport pixel. Ray and t are in the
// model's space: the ray is ray_pos + t ray_dir, t growing away from the camera. A non-zero result
// of a callback stops the walk and is returned.
typedef int (*ts_pick2d_cbfn)(ts_actor* actor, ts_model* model, ts_material* material,
                              ts_vector3* ray_pos, ts_vector3* ray_dir, ts_scalar t_near,
                              ts_scalar t_far, void* arg);
// edge 0..2 is the nearest side (0 v0-v1, 1 v1-v2, 2 v2-v0), vertex 0..2 the nearest corner.
typedef int (*ts_modelpick2d_cbfn)(ts_model* model, ts_material* material, ts_vector3* ray_pos,
                                   ts_vector3* ray_dir, ts_scalar t, int face, int edge, int vertex,
                                   ts_vector3* point, ts_vector2* map, void* arg);
// model_to_pick: the model's space to the reference actor's.
typedef int (*ts_pick3d_cbfn)(ts_actor* actor, ts_model* model, ts_material* material,
                              ts_matrix34* model_to_pick, ts_bounds3* bounds, void* arg);

// Calls back for every model under pixel (pick_x, pick_y) of viewport, counted from the
// viewport's origin (y down), whose box the ray crosses: the ray through the centre of the pixel
// (pick_x + origin_x, pick_y + origin_y), which is where the renderer draws and the projection
// queries put what lies on it. A viewport under 2 x 2 pixels is reported as a warning (0).
int TsScenePick2D(ts_actor* world, ts_actor* camera, ts_pixelmap* viewport, int32_t pick_x,
                  int32_t pick_y, ts_pick2d_cbfn callback, void* arg);
// Calls back for every face of model the ray hits for t in t_near..t_far; material stands for
// faces without one. A face with no area under the ray is reported as a warning and skipped.
int TsModelPick2D(ts_model* model, ts_material* material, ts_vector3* ray_pos, ts_vector3* ray_dir,
                  ts_scalar t_near, ts_scalar t_far, ts_modelpick2d_cbfn callback, void* arg);
// Calls back for every model whose box overlaps bounds, given in actor's space.
int TsScenePick3D(ts_actor* world, ts_actor* actor, ts_bounds3* bounds, ts_pick3d_cbfn callback,
                  void* arg);

// [SECTION] Actor files
// Actor hierarchies in the engine's data files (FILE_INFO type FILE_TYPE_ACTORS), written in the
// current write mode through an atomic save; both forms are read. Each actor keeps its name,
// type, render style, transform, the names of its model and material, its type data (light,
// camera, box or plane) and its children in their order. Models and materials are not stored:
// their names are resolved through TsModelFind and TsMaterialFind (and their hooks) when reading;
// a name nothing answers leaves the reference NULL. An identity transform is not written and
// reads back as TS_TRANSFORM_IDENTITY; a camera's width and height are not stored (0 after
// reading); a TS_ACTOR_BOUNDS_CORRECT actor keeps its box. Loaded actors are free-standing roots
// that own their type data (TsActorFree frees it). A file whose content is damaged or cut short
// (one that ends before a hierarchy is closed included) fails the load with a warning: every
// hierarchy read from it is freed, its slot set back to NULL, and the load gives 0.
//
// SaveMany writes the n hierarchies (NULL entries skipped) and returns the number written; 0 when
// the array is NULL (actors have no registry), the file does not open, or (text form) a value
// cannot be named in text, or the save failed (the old file is kept). Load: up to max
// hierarchies, the number read. FileCount: as TsModelFileCount.
uint32_t TsActorSaveMany(const char* filename, ts_actor** actors, uint16_t n);
uint32_t TsActorSave(const char* filename, ts_actor* actor);
uint32_t TsActorLoadMany(const char* filename, ts_actor** actors, uint16_t max);
ts_actor* TsActorLoad(const char* filename);
uint32_t TsActorFileCount(const char* filename, uint16_t* count);
