// Actor files: the chunks written for an actor hierarchy and the chunk handlers that rebuild it.
//
// One hierarchy on file, recursively: ACTOR (type, render style, name); unless the placement is an
// identity, its transform chunk then ACTOR_TRANSFORM; ACTOR_MATERIAL and ACTOR_MODEL by name; the
// type data chunk (LIGHT, CAMERA, BOUNDS or PLANE) then its ACTOR_x chunk; then each child's own
// sequence followed by ACTOR_ADD_CHILD, from the last child back to the first, since adding links
// at the head of the child list: the children read back in their saved order. END closes the
// hierarchy. The ACTOR_x, ACTOR_TRANSFORM and ACTOR_ADD_CHILD chunks are empty (length 0): they
// pop what the chunk before them pushed on the data-file stack and attach it to the actor below.
//
// Reading checks what the handlers build against what the actor can take: types, render styles
// and Euler orders outside their ranges, and type data of the wrong kind for the actor, fail the
// load (a camera actor holding a light record would be read as a camera). Everything a handler
// builds is either on the stack or attached to an actor, so a failed load frees it all.
//
// Conventions kept from the files the game reads: the struct layouts, the chunk order, the colour
// counted as 4 bytes in a LIGHT chunk's length, models and materials stored by name only. Two
// changes to what was written before: a TS_ACTOR_BOUNDS_CORRECT actor's box is written too (its
// BOUNDS and ACTOR_BOUNDS chunks are those of TS_ACTOR_BOUNDS, which every reader takes), so the
// box survives a save and load; and the type data read becomes the actor's own resource child.
#include "v1db/v1dbfile_chunks.h"
#include "v1db/v1dbfile_private.h"

#include <cstring>

// [SECTION] Enumerations

static const ts_file_enum_member actor_type_names[] = {
    {TS_ACTOR_NONE, "TS_ACTOR_NONE"},
    {TS_ACTOR_MODEL, "TS_ACTOR_MODEL"},
    {TS_ACTOR_LIGHT, "TS_ACTOR_LIGHT"},
    {TS_ACTOR_CAMERA, "TS_ACTOR_CAMERA"},
    {_TS_ACTOR_RESERVED, "_TS_ACTOR_RESERVED"},
    {TS_ACTOR_BOUNDS, "TS_ACTOR_BOUNDS"},
    {TS_ACTOR_BOUNDS_CORRECT, "TS_ACTOR_BOUNDS_CORRECT"},
    {TS_ACTOR_CLIP_PLANE, "TS_ACTOR_CLIP_PLANE"},
};
static const ts_file_enum actor_type_enum = {V1DB_ASIZE(actor_type_names), actor_type_names};

static const ts_file_enum_member render_style_names[] = {
    {TS_RSTYLE_DEFAULT, "TS_RSTYLE_DEFAULT"},
    {TS_RSTYLE_NONE, "TS_RSTYLE_NONE"},
    {TS_RSTYLE_POINTS, "TS_RSTYLE_POINTS"},
    {TS_RSTYLE_EDGES, "TS_RSTYLE_EDGES"},
    {TS_RSTYLE_FACES, "TS_RSTYLE_FACES"},
    {TS_RSTYLE_BOUNDING_POINTS, "TS_RSTYLE_BOUNDING_POINTS"},
    {TS_RSTYLE_BOUNDING_EDGES, "TS_RSTYLE_BOUNDING_EDGES"},
    {TS_RSTYLE_BOUNDING_FACES, "TS_RSTYLE_BOUNDING_FACES"},
};
static const ts_file_enum render_style_enum = {V1DB_ASIZE(render_style_names), render_style_names};

static const ts_file_enum_member euler_order_names[] = {
    {TS_EULER_XYZ_S, "TS_EULER_XYZ_S"}, {TS_EULER_XYX_S, "TS_EULER_XYX_S"},
    {TS_EULER_XZY_S, "TS_EULER_XZY_S"}, {TS_EULER_XZX_S, "TS_EULER_XZX_S"},
    {TS_EULER_YZX_S, "TS_EULER_YZX_S"}, {TS_EULER_YZY_S, "TS_EULER_YZY_S"},
    {TS_EULER_YXZ_S, "TS_EULER_YXZ_S"}, {TS_EULER_YXY_S, "TS_EULER_YXY_S"},
    {TS_EULER_ZXY_S, "TS_EULER_ZXY_S"}, {TS_EULER_ZXZ_S, "TS_EULER_ZXZ_S"},
    {TS_EULER_ZYX_S, "TS_EULER_ZYX_S"}, {TS_EULER_ZYZ_S, "TS_EULER_ZYZ_S"},
    {TS_EULER_ZYX_R, "TS_EULER_ZYX_R"}, {TS_EULER_XYX_R, "TS_EULER_XYX_R"},
    {TS_EULER_YZX_R, "TS_EULER_YZX_R"}, {TS_EULER_XZX_R, "TS_EULER_XZX_R"},
    {TS_EULER_XZY_R, "TS_EULER_XZY_R"}, {TS_EULER_YZY_R, "TS_EULER_YZY_R"},
    {TS_EULER_ZXY_R, "TS_EULER_ZXY_R"}, {TS_EULER_YXY_R, "TS_EULER_YXY_R"},
    {TS_EULER_YXZ_R, "TS_EULER_YXZ_R"}, {TS_EULER_ZXZ_R, "TS_EULER_ZXZ_R"},
    {TS_EULER_XYZ_R, "TS_EULER_XYZ_R"}, {TS_EULER_ZYZ_R, "TS_EULER_ZYZ_R"},
};
static const ts_file_enum euler_order_enum = {V1DB_ASIZE(euler_order_names), euler_order_names};

static const ts_file_enum_member light_type_names[] = {
    {TS_LIGHT_POINT, "TS_LIGHT_POINT"},
    {TS_LIGHT_POINT_LOCAL_1, "TS_LIGHT_POINT_LOCAL_1"},
    {TS_LIGHT_POINT_LOCAL_2, "TS_LIGHT_POINT_LOCAL_2"},
    {TS_LIGHT_DIRECT, "TS_LIGHT_DIRECT"},
    {TS_LIGHT_SPOT, "TS_LIGHT_SPOT"},
    {TS_LIGHT_VIEW | TS_LIGHT_POINT, "TS_LIGHT_VIEW|TS_LIGHT_POINT"},
    {TS_LIGHT_VIEW | TS_LIGHT_POINT_LOCAL_1, "TS_LIGHT_VIEW|TS_LIGHT_POINT_LOCAL_1"},
    {TS_LIGHT_VIEW | TS_LIGHT_POINT_LOCAL_2, "TS_LIGHT_VIEW|TS_LIGHT_POINT_LOCAL_2"},
    {TS_LIGHT_VIEW | TS_LIGHT_DIRECT, "TS_LIGHT_VIEW|TS_LIGHT_DIRECT"},
    {TS_LIGHT_VIEW | TS_LIGHT_SPOT, "TS_LIGHT_VIEW|TS_LIGHT_SPOT"},
};
static const ts_file_enum light_type_enum = {V1DB_ASIZE(light_type_names), light_type_names};

static const ts_file_enum_member camera_type_names[] = {
    {TS_CAMERA_PARALLEL, "TS_CAMERA_PARALLEL"},
    {TS_CAMERA_PERSPECTIVE, "TS_CAMERA_PERSPECTIVE"},
};
static const ts_file_enum camera_type_enum = {V1DB_ASIZE(camera_type_names), camera_type_names};

// True when the enumeration names value (the text form can write it).
static bool v1db_enum_names(const ts_file_enum* e, int32_t value)
{
    for (uint32_t i = 0; i < e->count; i++)
        if (e->members[i].value == value)
            return true;
    return false;
}

// [SECTION] Struct descriptors

static const ts_file_struct_member actor_members[] = {
    {FSM_ENUM_8, offsetof(ts_actor, type), "type", &actor_type_enum},
    {FSM_ENUM_8, offsetof(ts_actor, render_style), "render_style", &render_style_enum},
    {FSM_ASCIZ, offsetof(ts_actor, identifier), "identifier", NULL},
};
static const ts_file_struct actor_struct = {"ts_actor", V1DB_ASIZE(actor_members), actor_members,
                                            sizeof(ts_actor)};

#define V1DB_MAT_ROW(r) (offsetof(ts_transform, t.mat.m) + (r) * sizeof(ts_vector3))
static const ts_file_struct_member matrix34_members[] = {
    {FSM_VECTOR3, V1DB_MAT_ROW(0), "t.mat.m[0]", NULL},
    {FSM_VECTOR3, V1DB_MAT_ROW(1), "t.mat.m[1]", NULL},
    {FSM_VECTOR3, V1DB_MAT_ROW(2), "t.mat.m[2]", NULL},
    {FSM_VECTOR3, V1DB_MAT_ROW(3), "t.mat.m[3]", NULL},
};
static const ts_file_struct matrix34_struct = {
    "ts_transform_matrix34", V1DB_ASIZE(matrix34_members), matrix34_members, sizeof(ts_transform)};

static const ts_file_struct_member quat_members[] = {
    {FSM_SCALAR, offsetof(ts_transform, t.quat.q.x), "t.quat.q.x", NULL},
    {FSM_SCALAR, offsetof(ts_transform, t.quat.q.y), "t.quat.q.y", NULL},
    {FSM_SCALAR, offsetof(ts_transform, t.quat.q.z), "t.quat.q.z", NULL},
    {FSM_SCALAR, offsetof(ts_transform, t.quat.q.w), "t.quat.q.w", NULL},
    {FSM_VECTOR3, offsetof(ts_transform, t.quat.t), "t.quat.t", NULL},
};
static const ts_file_struct quat_struct = {"ts_transform_quat", V1DB_ASIZE(quat_members),
                                           quat_members, sizeof(ts_transform)};

static const ts_file_struct_member euler_members[] = {
    {FSM_ENUM_8, offsetof(ts_transform, t.euler.e.order), "t.euler.e.order", &euler_order_enum},
    {FSM_ANGLE, offsetof(ts_transform, t.euler.e.a), "t.euler.e.a", NULL},
    {FSM_ANGLE, offsetof(ts_transform, t.euler.e.b), "t.euler.e.b", NULL},
    {FSM_ANGLE, offsetof(ts_transform, t.euler.e.c), "t.euler.e.c", NULL},
    {FSM_VECTOR3, offsetof(ts_transform, t.euler.t), "t.euler.t", NULL},
};
static const ts_file_struct euler_struct = {"ts_transform_euler", V1DB_ASIZE(euler_members),
                                            euler_members, sizeof(ts_transform)};

static const ts_file_struct_member look_up_members[] = {
    {FSM_VECTOR3, offsetof(ts_transform, t.look_up.look), "t.look_up.look", NULL},
    {FSM_VECTOR3, offsetof(ts_transform, t.look_up.up), "t.look_up.up", NULL},
    {FSM_VECTOR3, offsetof(ts_transform, t.look_up.t), "t.look_up.t", NULL},
};
static const ts_file_struct look_up_struct = {"ts_transform_look_up", V1DB_ASIZE(look_up_members),
                                              look_up_members, sizeof(ts_transform)};

static const ts_file_struct_member translation_members[] = {
    {FSM_VECTOR3, offsetof(ts_transform, t.translate.t), "t.translate.t", NULL},
};
static const ts_file_struct translation_struct = {"ts_transform_translation",
                                                  V1DB_ASIZE(translation_members),
                                                  translation_members, sizeof(ts_transform)};

static const ts_file_struct_member bounds_members[] = {
    {FSM_VECTOR3, offsetof(ts_bounds3, min), "min", NULL},
    {FSM_VECTOR3, offsetof(ts_bounds3, max), "max", NULL},
};
static const ts_file_struct bounds_struct = {"ts_bounds3", V1DB_ASIZE(bounds_members),
                                             bounds_members, sizeof(ts_bounds3)};

// The original descriptor gave 4 as the plane's memory size; it is only ever read one at a time,
// so the record's real size is given here.
static const ts_file_struct_member plane_members[] = {
    {FSM_VECTOR4, 0, "eqn", NULL},
};
static const ts_file_struct plane_struct = {"ts_plane", V1DB_ASIZE(plane_members), plane_members,
                                            sizeof(ts_vector4)};

// File order: cone_inner before cone_outer, the reverse of the record's.
static const ts_file_struct_member light_members[] = {
    {FSM_ENUM_8, offsetof(ts_light, type), "type", &light_type_enum},
    {FSM_COLOUR, offsetof(ts_light, colour), "colour", NULL},
    {FSM_SCALAR, offsetof(ts_light, attenuation_c), "attenuation_c", NULL},
    {FSM_SCALAR, offsetof(ts_light, attenuation_l), "attenuation_l", NULL},
    {FSM_SCALAR, offsetof(ts_light, attenuation_q), "attenuation_q", NULL},
    {FSM_ANGLE, offsetof(ts_light, cone_inner), "cone_inner", NULL},
    {FSM_ANGLE, offsetof(ts_light, cone_outer), "cone_outer", NULL},
    {FSM_ASCIZ, offsetof(ts_light, identifier), "identifier", NULL},
};
static const ts_file_struct light_struct = {"ts_light", V1DB_ASIZE(light_members), light_members,
                                            sizeof(ts_light)};

// A camera's width and height are not stored: a parallel camera comes back without its size.
static const ts_file_struct_member camera_members[] = {
    {FSM_ENUM_8, offsetof(ts_camera, type), "type", &camera_type_enum},
    {FSM_ANGLE, offsetof(ts_camera, field_of_view), "field_of_view", NULL},
    {FSM_SCALAR, offsetof(ts_camera, hither_z), "hither_z", NULL},
    {FSM_SCALAR, offsetof(ts_camera, yon_z), "yon_z", NULL},
    {FSM_SCALAR, offsetof(ts_camera, aspect), "aspect", NULL},
    {FSM_ASCIZ, offsetof(ts_camera, identifier), "identifier", NULL},
};
static const ts_file_struct camera_struct = {"ts_camera", V1DB_ASIZE(camera_members),
                                             camera_members, sizeof(ts_camera)};

// Transform chunks, indexed by transform kind; the identity has no structure.
struct v1db_transform_type
{
    uint32_t id;
    const ts_file_struct* desc;
};

static const v1db_transform_type TransformTypes[] = {
    {V1DB_CHUNK_TRANSFORM_MATRIX34, &matrix34_struct},
    {V1DB_CHUNK_TRANSFORM_MATRIX34_LP, &matrix34_struct},
    {V1DB_CHUNK_TRANSFORM_QUAT, &quat_struct},
    {V1DB_CHUNK_TRANSFORM_EULER, &euler_struct},
    {V1DB_CHUNK_TRANSFORM_LOOK_UP, &look_up_struct},
    {V1DB_CHUNK_TRANSFORM_TRANSLATION, &translation_struct},
    {V1DB_CHUNK_TRANSFORM_IDENTITY, NULL},
};
static_assert(V1DB_ASIZE(TransformTypes) == TS_TRANSFORM_MAX, "one chunk per transform kind");

// Type data chunks: the record chunk, the chunk attaching it, its stack type, its record and the
// actor types that take it (a TS_ACTOR_BOUNDS_CORRECT actor keeps a box as TS_ACTOR_BOUNDS does).
struct v1db_type_data_kind
{
    uint32_t record_id;
    uint32_t attach_id;
    int stack_type;
    const ts_file_struct* desc;
    size_t size;
    uint8_t res_class;
    uint8_t actor_type;
    uint8_t other_actor_type;
};

static const v1db_type_data_kind TypeDataKinds[] = {
    {V1DB_CHUNK_LIGHT, V1DB_CHUNK_ACTOR_LIGHT, V1DB_DFST_LIGHT, &light_struct, sizeof(ts_light),
     TS_MEMORY_LIGHT, TS_ACTOR_LIGHT, TS_ACTOR_LIGHT},
    {V1DB_CHUNK_CAMERA, V1DB_CHUNK_ACTOR_CAMERA, V1DB_DFST_CAMERA, &camera_struct,
     sizeof(ts_camera), TS_MEMORY_CAMERA, TS_ACTOR_CAMERA, TS_ACTOR_CAMERA},
    {V1DB_CHUNK_BOUNDS, V1DB_CHUNK_ACTOR_BOUNDS, V1DB_DFST_BOUNDS, &bounds_struct,
     sizeof(ts_bounds3), TS_MEMORY_BOUNDS, TS_ACTOR_BOUNDS, TS_ACTOR_BOUNDS_CORRECT},
    {V1DB_CHUNK_PLANE, V1DB_CHUNK_ACTOR_CLIP_PLANE, V1DB_DFST_PLANE, &plane_struct,
     sizeof(ts_vector4), TS_MEMORY_CLIP_PLANE, TS_ACTOR_CLIP_PLANE, TS_ACTOR_CLIP_PLANE},
};

// The type data kind an actor of this type writes, or NULL (types 0, 1, 4 and 8 write none).
static const v1db_type_data_kind* v1db_type_data_kind_of(uint8_t actor_type)
{
    for (const v1db_type_data_kind& k : TypeDataKinds)
        if (k.actor_type == actor_type || k.other_actor_type == actor_type)
            return &k;
    return NULL;
}

// [SECTION] Writing

// The last-first walk over the children steps back through prev, which points at the previous
// sibling's next word (next is an actor's first member) or, for the first child, at the parent's
// children word.
static_assert(offsetof(ts_actor, next) == 0, "prev points at the previous sibling");

static ts_actor* v1db_previous_sibling(ts_actor* parent, ts_actor* a)
{
    return a->prev == &parent->children ? NULL : (ts_actor*)a->prev;
}

static void v1db_name_chunk_write(ts_datafile* df, uint32_t id, const char* name)
{
    df->prims->chunk_write(df, id, df->prims->name_size(df, name));
    df->prims->name_write(df, name);
}

static void v1db_actor_write(ts_datafile* df, ts_actor* a)
{
    const ts_file_primitives* p = df->prims;
    p->chunk_write(df, V1DB_CHUNK_ACTOR, p->struct_size(df, &actor_struct, a));
    p->struct_write(df, &actor_struct, a);

    if (a->t.type != TS_TRANSFORM_IDENTITY) {
        V1DB_CHECK_SHOWN("t->type < TS_ASIZE(TransformTypes)", a->t.type < TS_TRANSFORM_MAX);
        const v1db_transform_type& tt = TransformTypes[a->t.type];
        p->chunk_write(df, tt.id, p->struct_size(df, tt.desc, &a->t));
        p->struct_write(df, tt.desc, &a->t);
        p->chunk_write(df, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
    }

    // A reference is stored by name: an unnamed model or material cannot be found again.
    const char* actor_name = a->identifier != NULL ? a->identifier : "";
    if (a->material != NULL) {
        if (a->material->identifier != NULL)
            v1db_name_chunk_write(df, V1DB_CHUNK_ACTOR_MATERIAL, a->material->identifier);
        else
            TsWarning("The material of actor %s has no name: its reference is not saved",
                      actor_name);
    }
    if (a->model != NULL) {
        if (a->model->identifier != NULL)
            v1db_name_chunk_write(df, V1DB_CHUNK_ACTOR_MODEL, a->model->identifier);
        else
            TsWarning("The model of actor %s has no name: its reference is not saved", actor_name);
    }

    const v1db_type_data_kind* kind = v1db_type_data_kind_of(a->type);
    if (kind != NULL && a->type_data != NULL) {
        p->chunk_write(df, kind->record_id, p->struct_size(df, kind->desc, a->type_data));
        p->struct_write(df, kind->desc, a->type_data);
        p->chunk_write(df, kind->attach_id, 0);
    }

    ts_actor* last = a->children;
    while (last != NULL && last->next != NULL)
        last = last->next;
    for (ts_actor* c = last; c != NULL; c = v1db_previous_sibling(a, c)) {
        v1db_actor_write(df, c);
        p->chunk_write(df, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);
    }
}

static bool v1db_hierarchy_write(ts_datafile* df, void* item)
{
    v1db_actor_write(df, (ts_actor*)item);
    DfEndChunkWrite(df);
    return true;
}

// The text form names every enumerated value: a value without a name (a horizon plane, a camera
// kind other than parallel or perspective, an Euler order or light kind beyond the table) cannot
// be written there. Such a hierarchy is refused before the file is touched, so an earlier file
// of the same name stays as it was. False (the value reported) when one is found.
static bool v1db_text_nameable(const ts_actor* a)
{
    int32_t bad = -1;
    if (!v1db_enum_names(&actor_type_enum, a->type))
        bad = a->type;
    else if (!v1db_enum_names(&render_style_enum, a->render_style))
        bad = a->render_style;
    else if (a->t.type == TS_TRANSFORM_EULER &&
             !v1db_enum_names(&euler_order_enum, a->t.t.euler.e.order))
        bad = a->t.t.euler.e.order;
    else if (a->type == TS_ACTOR_LIGHT && a->type_data != NULL &&
             !v1db_enum_names(&light_type_enum, ((const ts_light*)a->type_data)->type))
        bad = ((const ts_light*)a->type_data)->type;
    else if (a->type == TS_ACTOR_CAMERA && a->type_data != NULL &&
             !v1db_enum_names(&camera_type_enum, ((const ts_camera*)a->type_data)->type))
        bad = ((const ts_camera*)a->type_data)->type;
    if (bad >= 0) {
        TsWarning("Unknown enum %d", (int)bad);
        return false;
    }
    for (const ts_actor* c = a->children; c != NULL; c = c->next)
        if (!v1db_text_nameable(c))
            return false;
    return true;
}

// [SECTION] Reading

static void v1db_actor_discard(int type, void* value)
{
    if (type == V1DB_DFST_ACTOR)
        TsActorFree((ts_actor*)value); // on the stack an actor is always a free-standing root
    else
        TsResFree(value); // transforms and type data records
}

static bool v1db_actor_read_ok(const ts_actor* a)
{
    return a->type < TS_ACTOR_MAX && a->render_style <= TS_RSTYLE_BOUNDING_FACES;
}

static int v1db_actor_chunk(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_actor* a = TsActorAllocate(TS_ACTOR_NONE, NULL);
    if (a == NULL)
        return v1db_file_refuse(df, "could not allocate an actor");
    v1db_struct_read_under(df, &actor_struct, a, a);
    a->t.type = TS_TRANSFORM_IDENTITY;
    if (!df->failed && !v1db_actor_read_ok(a)) {
        TsActorFree(a);
        return v1db_file_refuse(df, "Actor: bad type or render style");
    }
    v1db_push(v1db_actor_discard, V1DB_DFST_ACTOR, a, 1);
    return 0;
}

static int v1db_transform_chunk(ts_datafile* df, uint32_t id, uint32_t, uint32_t)
{
    uint16_t kind = 0;
    while (kind < TS_TRANSFORM_MAX && TransformTypes[kind].id != id)
        kind++;
    if (kind == TS_TRANSFORM_MAX)
        return v1db_file_refuse(df, "t < TS_ASIZE(TransformTypes)");
    ts_transform* t =
        (ts_transform*)TsResAllocate(v1db.res, sizeof(ts_transform), TS_MEMORY_TRANSFORM);
    if (t == NULL)
        return v1db_file_refuse(df, "could not allocate a transform");
    std::memset(t, 0, sizeof *t);
    t->type = kind;
    if (TransformTypes[kind].desc != NULL)
        df->prims->struct_read(df, TransformTypes[kind].desc, t);
    // The Euler functions take only the orders of the table.
    if (!df->failed && kind == TS_TRANSFORM_EULER &&
        !v1db_enum_names(&euler_order_enum, t->t.euler.e.order)) {
        TsResFree(t);
        return v1db_file_refuse(df, "Transform: bad Euler order");
    }
    v1db_push(v1db_actor_discard, V1DB_DFST_TRANSFORM, t, 1);
    return 0;
}

static int v1db_actor_transform_chunk(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_transform* t = (ts_transform*)v1db_pop(V1DB_DFST_TRANSFORM, NULL);
    if (t == NULL)
        return 1;
    ts_actor* a = (ts_actor*)DfTop(V1DB_DFST_ACTOR, NULL);
    if (a != NULL)
        a->t = *t;
    TsResFree(t);
    return a == NULL || df->failed ? 1 : 0;
}

static int v1db_actor_name_chunk(ts_datafile* df, uint32_t id, uint32_t, uint32_t)
{
    ts_actor* a = (ts_actor*)DfTop(V1DB_DFST_ACTOR, NULL);
    if (a == NULL)
        return 1;
    char name[256];
    df->prims->name_read(df, name);
    if (df->failed)
        return 1;
    // The find may call a hook that loads the item from another file; the actor stays on the
    // stack meanwhile, below that file's own entries.
    if (id == V1DB_CHUNK_ACTOR_MODEL)
        a->model = TsModelFind(name);
    else
        a->material = TsMaterialFind(name);
    return 0;
}

static const v1db_type_data_kind* v1db_type_data_kind_by_chunk(uint32_t id)
{
    for (const v1db_type_data_kind& k : TypeDataKinds)
        if (k.record_id == id || k.attach_id == id)
            return &k;
    return NULL;
}

static int v1db_type_data_chunk(ts_datafile* df, uint32_t id, uint32_t, uint32_t)
{
    const v1db_type_data_kind* kind = v1db_type_data_kind_by_chunk(id);
    if (kind == NULL)
        return v1db_file_refuse(df, "unknown type data chunk");
    void* record = TsResAllocate(v1db.res, kind->size, kind->res_class);
    if (record == NULL)
        return v1db_file_refuse(df, "could not allocate type data");
    std::memset(record, 0, kind->size);
    v1db_struct_read_under(df, kind->desc, record, record);
    v1db_push(v1db_actor_discard, kind->stack_type, record, 1);
    return 0;
}

static int v1db_actor_type_data_chunk(ts_datafile* df, uint32_t id, uint32_t, uint32_t)
{
    const v1db_type_data_kind* kind = v1db_type_data_kind_by_chunk(id);
    if (kind == NULL)
        return v1db_file_refuse(df, "unknown type data chunk");
    void* record = v1db_pop(kind->stack_type, NULL);
    if (record == NULL)
        return 1;
    ts_actor* a = (ts_actor*)DfTop(V1DB_DFST_ACTOR, NULL);
    if (a == NULL) {
        TsResFree(record);
        return 1;
    }
    if (a->type != kind->actor_type && a->type != kind->other_actor_type) {
        TsResFree(record);
        return v1db_file_refuse(df, "Actor: type data does not match the actor's type");
    }
    // The record becomes the actor's own, so freeing the actor frees it; one read before it
    // (a second chunk of the same kind) is replaced.
    if (a->type_data != NULL && TsResIsChild(a, a->type_data))
        TsResFree(a->type_data);
    a->type_data = TsResAdd(a, record);
    return 0;
}

static int v1db_actor_add_child_chunk(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_actor* child = (ts_actor*)v1db_pop(V1DB_DFST_ACTOR, NULL);
    if (child == NULL)
        return 1;
    ts_actor* parent = (ts_actor*)DfTop(V1DB_DFST_ACTOR, NULL);
    if (parent == NULL) {
        TsActorFree(child);
        return 1;
    }
    TsActorAdd(parent, child);
    return df->failed ? 1 : 0;
}

static const ts_chunks_table_entry actor_chunk_entries[] = {
    {V1DB_CHUNK_END, 0, DfEndChunkRead},
    {V1DB_CHUNK_ACTOR, 0, v1db_actor_chunk},
    {V1DB_CHUNK_ACTOR_MODEL, 0, v1db_actor_name_chunk},
    {V1DB_CHUNK_ACTOR_TRANSFORM, 0, v1db_actor_transform_chunk},
    {V1DB_CHUNK_ACTOR_MATERIAL, 0, v1db_actor_name_chunk},
    {V1DB_CHUNK_ACTOR_LIGHT, 0, v1db_actor_type_data_chunk},
    {V1DB_CHUNK_ACTOR_CAMERA, 0, v1db_actor_type_data_chunk},
    {V1DB_CHUNK_ACTOR_BOUNDS, 0, v1db_actor_type_data_chunk},
    {V1DB_CHUNK_ACTOR_ADD_CHILD, 0, v1db_actor_add_child_chunk},
    {V1DB_CHUNK_TRANSFORM_MATRIX34, 0, v1db_transform_chunk},
    {V1DB_CHUNK_TRANSFORM_MATRIX34_LP, 0, v1db_transform_chunk},
    {V1DB_CHUNK_TRANSFORM_QUAT, 0, v1db_transform_chunk},
    {V1DB_CHUNK_TRANSFORM_EULER, 0, v1db_transform_chunk},
    {V1DB_CHUNK_TRANSFORM_LOOK_UP, 0, v1db_transform_chunk},
    {V1DB_CHUNK_TRANSFORM_TRANSLATION, 0, v1db_transform_chunk},
    {V1DB_CHUNK_TRANSFORM_IDENTITY, 0, v1db_transform_chunk},
    {V1DB_CHUNK_BOUNDS, 0, v1db_type_data_chunk},
    {V1DB_CHUNK_LIGHT, 0, v1db_type_data_chunk},
    {V1DB_CHUNK_CAMERA, 0, v1db_type_data_chunk},
    {V1DB_CHUNK_ACTOR_CLIP_PLANE, 0, v1db_actor_type_data_chunk},
    {V1DB_CHUNK_PLANE, 0, v1db_type_data_chunk},
};
static const ts_chunks_table actor_chunks = {V1DB_ASIZE(actor_chunk_entries), actor_chunk_entries};

// [SECTION] Files

static void v1db_actor_free_item(void* item)
{
    TsActorFree((ts_actor*)item);
}

static const v1db_file_kind actor_kind = {FILE_TYPE_ACTORS,
                                          &actor_chunks,
                                          V1DB_DFST_ACTOR,
                                          v1db_hierarchy_write,
                                          v1db_actor_free_item,
                                          v1db_actor_discard,
                                          "An actor hierarchy in '%s' is not closed"};

// The form the next file is written in (setting it returns the one before; it is put back).
static int v1db_write_mode(void)
{
    int mode = TsWriteModeSet(TS_FS_MODE_BINARY);
    TsWriteModeSet(mode);
    return mode;
}

uint32_t TsActorSaveMany(const char* filename, ts_actor** actors, uint16_t n)
{
    // Actors have no registry: there is no form that saves every actor.
    if (actors == NULL)
        return 0;
    if (v1db_write_mode() == TS_FS_MODE_TEXT) {
        for (uint16_t i = 0; i < n; i++)
            if (actors[i] != NULL && !v1db_text_nameable(actors[i]))
                return 0;
    }
    return v1db_file_save(&actor_kind, filename, (void**)actors, n, v1db_registry::none);
}

uint32_t TsActorSave(const char* filename, ts_actor* actor)
{
    return TsActorSaveMany(filename, &actor, 1);
}

uint32_t TsActorLoadMany(const char* filename, ts_actor** actors, uint16_t max)
{
    bool opened = false;
    if (actors == NULL)
        return 0;
    return v1db_file_load(&actor_kind, filename, (void**)actors, max, &opened);
}

ts_actor* TsActorLoad(const char* filename)
{
    ts_actor* actor = NULL;
    return TsActorLoadMany(filename, &actor, 1) == 1 ? actor : NULL;
}

uint32_t TsActorFileCount(const char* filename, uint16_t* count)
{
    return v1db_file_count(&actor_kind, filename, count);
}
