// Model and material files: the chunks written for each model and material, and the chunk
// handlers that rebuild them, the old chunks included.
//
// Every count and index read is checked against the chunk and the model it fills: a count above
// 16 bits or above what the chunk holds fails the load, and entries beyond a model's arrays are
// skipped, never stored.
#include "v1db/v1dbfile_chunks.h"
#include "v1db/v1dbfile_private.h"

#include <cstring>

// [SECTION] Struct descriptors

// Face records of the old chunks, read whole and then turned into ts_face.
struct v1db_old_face_1
{
    uint16_t vertices[3];
    uint8_t smoothing;
    uint8_t flags;
};

struct v1db_old_face
{
    uint16_t vertices[3];
    uint16_t material;
    uint32_t smoothing;
};

static const ts_file_struct_member model_members[] = {
    {FSM_UINT_16, offsetof(ts_model, flags), "flags", NULL},
    {FSM_ASCIZ, offsetof(ts_model, identifier), "identifier", NULL},
};
static const ts_file_struct model_struct = {"ts_model", V1DB_ASIZE(model_members), model_members,
                                            sizeof(ts_model)};

static const ts_file_struct_member old_model_1_members[] = {
    {FSM_ASCIZ, offsetof(ts_model, identifier), "identifier", NULL},
};
static const ts_file_struct old_model_1_struct = {"ts_old_model_1", V1DB_ASIZE(old_model_1_members),
                                                  old_model_1_members, sizeof(ts_model)};

static const ts_file_struct_member pivot_members[] = {
    {FSM_SCALAR, offsetof(ts_model, pivot) + 0 * sizeof(ts_scalar), "pivot.v[X]", NULL},
    {FSM_SCALAR, offsetof(ts_model, pivot) + 1 * sizeof(ts_scalar), "pivot.v[Y]", NULL},
    {FSM_SCALAR, offsetof(ts_model, pivot) + 2 * sizeof(ts_scalar), "pivot.v[Z]", NULL},
};
static const ts_file_struct pivot_struct = {"ts_pivot", V1DB_ASIZE(pivot_members), pivot_members,
                                            sizeof(ts_model)};

static const ts_file_struct_member vertex_members[] = {
    {FSM_SCALAR, offsetof(ts_vertex, p) + 0 * sizeof(ts_scalar), "p.v[X]", NULL},
    {FSM_SCALAR, offsetof(ts_vertex, p) + 1 * sizeof(ts_scalar), "p.v[Y]", NULL},
    {FSM_SCALAR, offsetof(ts_vertex, p) + 2 * sizeof(ts_scalar), "p.v[Z]", NULL},
};
static const ts_file_struct vertex_struct = {"ts_vertex", V1DB_ASIZE(vertex_members), vertex_members,
                                             sizeof(ts_vertex)};

static const ts_file_struct_member vertex_uv_members[] = {
    {FSM_SCALAR, offsetof(ts_vertex, map) + 0 * sizeof(ts_scalar), "map.v[0]", NULL},
    {FSM_SCALAR, offsetof(ts_vertex, map) + 1 * sizeof(ts_scalar), "map.v[1]", NULL},
};
static const ts_file_struct vertex_uv_struct = {"ts_vertex_uv", V1DB_ASIZE(vertex_uv_members),
                                                vertex_uv_members, sizeof(ts_vertex)};

static const ts_file_struct_member old_vertex_uv_members[] = {
    {FSM_SCALAR, offsetof(ts_vertex, p) + 0 * sizeof(ts_scalar), "p.v[X]", NULL},
    {FSM_SCALAR, offsetof(ts_vertex, p) + 1 * sizeof(ts_scalar), "p.v[Y]", NULL},
    {FSM_SCALAR, offsetof(ts_vertex, p) + 2 * sizeof(ts_scalar), "p.v[Z]", NULL},
    {FSM_SCALAR, offsetof(ts_vertex, map) + 0 * sizeof(ts_scalar), "map.v[0]", NULL},
    {FSM_SCALAR, offsetof(ts_vertex, map) + 1 * sizeof(ts_scalar), "map.v[1]", NULL},
};
static const ts_file_struct old_vertex_uv_struct = {
    "ts_old_vertex_uv", V1DB_ASIZE(old_vertex_uv_members), old_vertex_uv_members, sizeof(ts_vertex)};

static const ts_file_struct_member face_members[] = {
    {FSM_UINT_16, offsetof(ts_face, vertices) + 0 * sizeof(uint16_t), "vertices[0]", NULL},
    {FSM_UINT_16, offsetof(ts_face, vertices) + 1 * sizeof(uint16_t), "vertices[1]", NULL},
    {FSM_UINT_16, offsetof(ts_face, vertices) + 2 * sizeof(uint16_t), "vertices[2]", NULL},
    {FSM_UINT_16, offsetof(ts_face, smoothing), "smoothing", NULL},
    {FSM_UINT_8, offsetof(ts_face, flags), "flags", NULL},
};
static const ts_file_struct face_struct = {"ts_face", V1DB_ASIZE(face_members), face_members,
                                           sizeof(ts_face)};

static const ts_file_struct_member old_face_1_members[] = {
    {FSM_UINT_16, offsetof(v1db_old_face_1, vertices) + 0 * sizeof(uint16_t), "vertices[0]", NULL},
    {FSM_UINT_16, offsetof(v1db_old_face_1, vertices) + 1 * sizeof(uint16_t), "vertices[1]", NULL},
    {FSM_UINT_16, offsetof(v1db_old_face_1, vertices) + 2 * sizeof(uint16_t), "vertices[2]", NULL},
    {FSM_UINT_8, offsetof(v1db_old_face_1, smoothing), "smoothing", NULL},
    {FSM_UINT_8, offsetof(v1db_old_face_1, flags), "flags", NULL},
};
static const ts_file_struct old_face_1_struct = {"ts_old_face_1", V1DB_ASIZE(old_face_1_members),
                                                 old_face_1_members, sizeof(v1db_old_face_1)};

static const ts_file_struct_member old_face_members[] = {
    {FSM_UINT_16, offsetof(v1db_old_face, vertices) + 0 * sizeof(uint16_t), "vertices[0]", NULL},
    {FSM_UINT_16, offsetof(v1db_old_face, vertices) + 1 * sizeof(uint16_t), "vertices[1]", NULL},
    {FSM_UINT_16, offsetof(v1db_old_face, vertices) + 2 * sizeof(uint16_t), "vertices[2]", NULL},
    {FSM_UINT_16, offsetof(v1db_old_face, material), "material", NULL},
    {FSM_UINT_32, offsetof(v1db_old_face, smoothing), "smoothing", NULL},
};
static const ts_file_struct old_face_struct = {"ts_old_face", V1DB_ASIZE(old_face_members),
                                               old_face_members, sizeof(v1db_old_face)};

#define V1DB_MAT_TRANSFORM_ROW(r) (offsetof(ts_material, map_transform) + (r) * 2 * sizeof(ts_scalar))

static const ts_file_struct_member material_members[] = {
    {FSM_COLOUR, offsetof(ts_material, colour), "colour", NULL},
    {FSM_UINT_8, offsetof(ts_material, opacity), "opacity", NULL},
    {FSM_UFRACTION, offsetof(ts_material, ka), "ka", NULL},
    {FSM_UFRACTION, offsetof(ts_material, kd), "kd", NULL},
    {FSM_UFRACTION, offsetof(ts_material, ks), "ks", NULL},
    {FSM_SCALAR, offsetof(ts_material, power), "power", NULL},
    {FSM_UINT_32, offsetof(ts_material, flags), "flags", NULL},
    {FSM_VECTOR2, V1DB_MAT_TRANSFORM_ROW(0), "map_transform.m[0]", NULL},
    {FSM_VECTOR2, V1DB_MAT_TRANSFORM_ROW(1), "map_transform.m[1]", NULL},
    {FSM_VECTOR2, V1DB_MAT_TRANSFORM_ROW(2), "map_transform.m[2]", NULL},
    {FSM_UINT_8, offsetof(ts_material, index_base), "index_base", NULL},
    {FSM_UINT_8, offsetof(ts_material, index_range), "index_range", NULL},
    {FSM_SCALAR, offsetof(ts_material, fog_min), "fog_min", NULL},
    {FSM_SCALAR, offsetof(ts_material, fog_max), "fog_max", NULL},
    {FSM_COLOUR, offsetof(ts_material, fog_colour), "fog_colour", NULL},
    {FSM_INT_32, offsetof(ts_material, subdivide_tolerance), "subdivide_tolerance", NULL},
    {FSM_ASCIZ, offsetof(ts_material, identifier), "identifier", NULL},
};
static const ts_file_struct material_struct = {"ts_material", V1DB_ASIZE(material_members),
                                               material_members, sizeof(ts_material)};

// The old material's flags are 16 bits: read into the low half of the 32-bit field (cleared
// first), which is where a uint_16 member lands on this little-endian target.
static_assert(sizeof(uint32_t) == 4, "flags are 32 bits");
static const ts_file_struct_member material_old_members[] = {
    {FSM_COLOUR, offsetof(ts_material, colour), "colour", NULL},
    {FSM_UINT_8, offsetof(ts_material, opacity), "opacity", NULL},
    {FSM_UFRACTION, offsetof(ts_material, ka), "ka", NULL},
    {FSM_UFRACTION, offsetof(ts_material, kd), "kd", NULL},
    {FSM_UFRACTION, offsetof(ts_material, ks), "ks", NULL},
    {FSM_SCALAR, offsetof(ts_material, power), "power", NULL},
    {FSM_UINT_16, offsetof(ts_material, flags), "flags", NULL},
    {FSM_VECTOR2, V1DB_MAT_TRANSFORM_ROW(0), "map_transform.m[0]", NULL},
    {FSM_VECTOR2, V1DB_MAT_TRANSFORM_ROW(1), "map_transform.m[1]", NULL},
    {FSM_VECTOR2, V1DB_MAT_TRANSFORM_ROW(2), "map_transform.m[2]", NULL},
    {FSM_UINT_8, offsetof(ts_material, index_base), "index_base", NULL},
    {FSM_UINT_8, offsetof(ts_material, index_range), "index_range", NULL},
    {FSM_ASCIZ, offsetof(ts_material, identifier), "identifier", NULL},
};
static const ts_file_struct material_old_struct = {"ts_material_old", V1DB_ASIZE(material_old_members),
                                                   material_old_members, sizeof(ts_material)};

// [SECTION] Shared helpers

int v1db_file_refuse(ts_datafile* df, const char* text)
{
    if (!df->failed)
        TsWarning("%s", text);
    df->failed = 1;
    return 1;
}

bool v1db_push(v1db_stack_free_fn discard, int type, void* value, uint32_t count)
{
    DfPush(type, value, (int)count + 1);
    if (DfTopType() == type && DfTop(type, NULL) == value)
        return true;
    discard(type, value);
    return false;
}

void* v1db_pop(int type, int* count)
{
    int stored = 0;
    void* value = DfPop(type, &stored);
    if (count != NULL)
        *count = value != NULL ? stored - 1 : 0;
    return value;
}

// What the model handlers leave on the stack.
static void v1db_model_discard(int type, void* value)
{
    if (type == V1DB_DFST_MODEL)
        TsModelFree((ts_model*)value);
    else if (type == V1DB_DFST_MATERIAL)
        TsMaterialFree((ts_material*)value);
    else
        TsResFree(value); // material lists, vertex and face arrays
}

static void v1db_material_discard(int type, void* value)
{
    v1db_model_discard(type, value);
}

// True when count elements of desc (plus the count itself when counted) fit in the chunk's
// length and in 16 bits; else the data file fails.
static bool v1db_count_fits(ts_datafile* df, uint32_t count, const ts_file_struct* desc,
                            uint32_t length, bool counted, const char* what)
{
    if (count > 0xFFFF) {
        v1db_file_refuse(df, what);
        return false;
    }
    // The element's size does not depend on its values for these descriptors (no asciz member).
    alignas(16) unsigned char zero[sizeof(ts_material)] = {};
    uint64_t each = df->prims->struct_size(df, desc, zero);
    uint64_t head = counted ? df->prims->count_size(df) : 0;
    if (head + (uint64_t)count * each > length) {
        v1db_file_refuse(df, what);
        return false;
    }
    return true;
}

// Writes a chunk header. MATERIAL (60) shares its text name with MATERIAL_OLD (4), so in text it
// is written by number, which every reader of the text form takes, and reads back as itself.
static void v1db_chunk_write(ts_datafile* df, uint32_t id, uint32_t length)
{
    if (id == V1DB_CHUNK_MATERIAL && df->h->mode == TS_FS_MODE_TEXT)
        TsFilePrintf(df->h, "*0x%08x %d\n", id, (int)length);
    else
        df->prims->chunk_write(df, id, length);
}

// File convention: smoothing 0 on file means "smooth with every neighbour".
static uint16_t v1db_file_smoothing(uint32_t smoothing)
{
    return smoothing == 0 ? 0xFFFF : (uint16_t)smoothing;
}

void v1db_struct_read_under(ts_datafile* df, const ts_file_struct* desc, void* base, void* owner)
{
    void* saved = df->res;
    df->res = owner;
    df->prims->struct_read(df, desc, base);
    df->res = saved;
}

// [SECTION] Model writing

// The distinct face materials in order of first use (a stable, run-independent order), NULL
// left out. Returns the number; list holds nfaces entries.
static uint32_t v1db_model_material_list(const ts_model* model, ts_material** list)
{
    uint32_t n = 0;
    for (uint32_t f = 0; f < model->nfaces; f++) {
        ts_material* m = model->faces[f].material;
        if (m == NULL)
            continue;
        uint32_t i = 0;
        while (i < n && list[i] != m)
            i++;
        if (i == n)
            list[n++] = m;
    }
    return n;
}

static uint32_t v1db_material_list_index(ts_material* const* list, uint32_t n, const ts_material* m)
{
    if (m == NULL)
        return 0;
    for (uint32_t i = 0; i < n; i++)
        if (list[i] == m)
            return i + 1;
    return 0;
}

// False when the model cannot be written: it lacks its vertex or face array (stripped when it was
// registered, or never read from a cut file). Reported on the warning path: the save goes on
// with the other models and counts only those written.
static bool v1db_model_write(ts_datafile* df, ts_model* model)
{
    const ts_file_primitives* p = df->prims;
    if (model->vertices == NULL || model->faces == NULL) {
        if (model->identifier != NULL)
            TsWarning("%s", model->identifier);
        TsWarning("Model must have vertex and face information to save.");
        TsWarning("This information may have neem stripped on addition to");
        TsWarning("the registry. To prevent this, set the TS_MODF_UPDATEABLE");
        TsWarning("flag before adding the model to the registry.");
        return false;
    }

    ts_material** list = NULL;
    uint32_t nmaterials = 0;
    if (model->nfaces != 0) {
        list = (ts_material**)TsResAllocate(v1db.res, model->nfaces * sizeof(ts_material*),
                                           TS_MEMORY_MATERIAL_INDEX);
        if (list == NULL)
            return false;
        nmaterials = v1db_model_material_list(model, list);
    }

    ts_model out = *model;
    out.flags = (uint16_t)(model->flags & V1DB_FILE_MODEL_FLAGS);
    p->chunk_write(df, V1DB_CHUNK_MODEL, p->struct_size(df, &model_struct, &out));
    p->struct_write(df, &model_struct, &out);

    if (model->nvertices != 0) {
        uint32_t n = model->nvertices;
        p->chunk_write(df, V1DB_CHUNK_VERTICES,
                       p->count_size(df) + n * p->struct_size(df, &vertex_struct, model->vertices));
        p->count_write(df, n);
        DfStructWriteArray(df, &vertex_struct, model->vertices, (int)n);

        bool uv = false;
        for (uint32_t i = 0; i < n && !uv; i++)
            uv = model->vertices[i].map.v[0] != 0 || model->vertices[i].map.v[1] != 0;
        if (uv) {
            p->chunk_write(df, V1DB_CHUNK_VERTEX_UV,
                           p->count_size(df) +
                               n * p->struct_size(df, &vertex_uv_struct, model->vertices));
            p->count_write(df, n);
            DfStructWriteArray(df, &vertex_uv_struct, model->vertices, (int)n);
        }
    }

    if (model->nfaces != 0) {
        uint32_t n = model->nfaces;
        p->chunk_write(df, V1DB_CHUNK_FACES,
                       p->count_size(df) + n * p->struct_size(df, &face_struct, model->faces));
        p->count_write(df, n);
        DfStructWriteArray(df, &face_struct, model->faces, (int)n);

        if (nmaterials != 0) {
            uint32_t size = p->count_size(df);
            for (uint32_t i = 0; i < nmaterials; i++)
                size += p->name_size(df, list[i]->identifier);
            p->chunk_write(df, V1DB_CHUNK_MATERIAL_INDEX, size);
            p->count_write(df, nmaterials);
            for (uint32_t i = 0; i < nmaterials; i++)
                p->name_write(df, list[i]->identifier);

            uint16_t* numbers = (uint16_t*)TsResAllocate(v1db.res, n * sizeof(uint16_t),
                                                          TS_MEMORY_MATERIAL_INDEX);
            if (numbers != NULL) {
                for (uint32_t f = 0; f < n; f++)
                    numbers[f] = (uint16_t)v1db_material_list_index(list, nmaterials,
                                                                   model->faces[f].material);
                p->chunk_write(df, V1DB_CHUNK_FACE_MATERIAL,
                               p->block_size(df, numbers, (int)n, (int)n, 1, sizeof(uint16_t)));
                p->block_write(df, numbers, (int)n, (int)n, 1, sizeof(uint16_t));
                TsResFree(numbers);
            }
        }
    }
    if (list != NULL)
        TsResFree(list);
    DfEndChunkWrite(df);
    return true;
}

// [SECTION] Model reading

static ts_model* v1db_model_top(ts_datafile* df)
{
    (void)df;
    return (ts_model*)DfTop(V1DB_DFST_MODEL, NULL);
}

static int v1db_model_chunk(ts_datafile* df, uint32_t id, uint32_t, uint32_t)
{
    ts_model* model = TsModelAllocate(NULL, 0, 0);
    if (model == NULL)
        return v1db_file_refuse(df, "could not allocate a model");
    v1db_struct_read_under(df, id == V1DB_CHUNK_OLD_MODEL_1 ? &old_model_1_struct : &model_struct,
                           model, model);
    model->flags &= V1DB_FILE_MODEL_FLAGS;
    v1db_push(v1db_model_discard, V1DB_DFST_MODEL, model, 1);
    return 0;
}

static int v1db_pivot_chunk(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_model* model = (ts_model*)v1db_pop(V1DB_DFST_MODEL, NULL);
    if (model == NULL)
        return 1;
    df->prims->struct_read(df, &pivot_struct, model);
    v1db_push(v1db_model_discard, V1DB_DFST_MODEL, model, 1);
    return 0;
}

static int v1db_vertices_chunk(ts_datafile* df, uint32_t, uint32_t length, uint32_t count)
{
    ts_model* model = v1db_model_top(df);
    if (model == NULL)
        return 1;
    if (!v1db_count_fits(df, count, &vertex_struct, length, true, "Vertices: bad count"))
        return 1;
    ts_vertex* v = NULL;
    if (count != 0) {
        v = (ts_vertex*)TsResAllocate(model, count * sizeof(ts_vertex), TS_MEMORY_VERTICES);
        if (v == NULL)
            return v1db_file_refuse(df, "could not allocate vertices");
    }
    if (model->vertices != NULL)
        TsResFree(model->vertices);
    model->vertices = v;
    model->nvertices = (uint16_t)count;
    DfStructReadArray(df, &vertex_struct, v, (int)count);
    return 0;
}

static int v1db_vertex_uv_chunk(ts_datafile* df, uint32_t, uint32_t length, uint32_t count)
{
    ts_model* model = v1db_model_top(df);
    if (model == NULL)
        return 1;
    if (!v1db_count_fits(df, count, &vertex_uv_struct, length, true, "Vertex UV: bad count"))
        return 1;
    uint32_t fit = count;
    if (count > model->nvertices) {
        // The entries beyond the model's vertices are read and dropped. Reported as a warning:
        // a damaged file must not end the editor.
        TsWarning("Vertex UV: too many entries");
        fit = model->nvertices;
    }
    DfStructReadArray(df, &vertex_uv_struct, model->vertices, (int)fit);
    for (uint32_t i = fit; i < count && !df->failed; i++) {
        ts_vertex spare;
        df->prims->struct_read(df, &vertex_uv_struct, &spare);
    }
    return 0;
}

static int v1db_faces_chunk(ts_datafile* df, uint32_t id, uint32_t length, uint32_t count)
{
    ts_model* model = v1db_model_top(df);
    if (model == NULL)
        return 1;
    bool old = id == V1DB_CHUNK_OLD_FACES_1;
    if (!v1db_count_fits(df, count, old ? &old_face_1_struct : &face_struct, length, true,
                         "Faces: bad count"))
        return 1;
    ts_face* faces = NULL;
    if (count != 0) {
        faces = (ts_face*)TsResAllocate(model, count * sizeof(ts_face), TS_MEMORY_FACES);
        if (faces == NULL)
            return v1db_file_refuse(df, "could not allocate faces");
    }
    if (model->faces != NULL)
        TsResFree(model->faces);
    model->faces = faces;
    model->nfaces = (uint16_t)count;
    if (!old) {
        DfStructReadArray(df, &face_struct, faces, (int)count);
        for (uint32_t f = 0; f < count; f++)
            faces[f].smoothing = v1db_file_smoothing(faces[f].smoothing);
        return 0;
    }
    for (uint32_t f = 0; f < count && !df->failed; f++) {
        v1db_old_face_1 rec = {};
        df->prims->struct_read(df, &old_face_1_struct, &rec);
        memcpy(faces[f].vertices, rec.vertices, sizeof rec.vertices);
        faces[f].flags = rec.flags;
        // Old smoothing numbers name one group each: s becomes bit (s - 1) mod 16.
        faces[f].smoothing =
            rec.smoothing == 0 ? 0xFFFF : (uint16_t)(1u << ((rec.smoothing - 1) % 16));
    }
    return 0;
}

// A list of material pointers under the database anchor; entry 0 is NULL when with_null.
static ts_material** v1db_material_list_allocate(uint32_t n)
{
    return (ts_material**)TsResAllocate(v1db.res, (n == 0 ? 1 : n) * sizeof(ts_material*),
                                        TS_MEMORY_MATERIAL_INDEX);
}

static int v1db_material_index_chunk(ts_datafile* df, uint32_t, uint32_t length, uint32_t count)
{
    // Every name takes at least one byte (binary) or one line (text).
    if (count > 0xFFFF || (uint64_t)count + df->prims->count_size(df) > length)
        return v1db_file_refuse(df, "Material index: bad count");
    ts_material** list = v1db_material_list_allocate(count + 1);
    if (list == NULL)
        return v1db_file_refuse(df, "could not allocate a material index");
    list[0] = NULL;
    char name[256];
    for (uint32_t i = 1; i <= count && !df->failed; i++) {
        df->prims->name_read(df, name);
        list[i] = df->failed ? NULL : TsMaterialFind(name);
    }
    v1db_push(v1db_model_discard, V1DB_DFST_MATERIAL_LIST, list, count + 1);
    return 0;
}

static int v1db_face_material_chunk(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    int nlist = 0;
    if (DfTopType() != V1DB_DFST_MATERIAL_LIST)
        return v1db_file_refuse(df, "Face Materials: no material index");
    ts_material** list = (ts_material**)v1db_pop(V1DB_DFST_MATERIAL_LIST, &nlist);
    ts_model* model = v1db_model_top(df);
    if (model == NULL) {
        TsResFree(list);
        return 1;
    }
    int n = 0;
    uint16_t* numbers = (uint16_t*)df->prims->block_read(df, NULL, &n, sizeof(uint16_t),
                                                         TS_MEMORY_MATERIAL_INDEX);
    if (numbers == NULL) {
        TsResFree(list);
        return v1db_file_refuse(df, "Face Materials: no block");
    }
    int fit = n;
    if (n > (int)model->nfaces) {
        // The numbers beyond the model's faces are dropped (reported as a warning, as above).
        TsWarning("Face Materials: too many entries");
        fit = model->nfaces;
    }
    for (int f = 0; f < fit; f++)
        model->faces[f].material = numbers[f] < nlist ? list[numbers[f]] : NULL;
    TsResFree(numbers);
    TsResFree(list);
    return 0;
}

static int v1db_old_material_index_chunk(ts_datafile* df, uint32_t, uint32_t length, uint32_t)
{
    // A run of names filling the chunk, without the null entry in front.
    uint32_t capacity = 16, n = 0;
    ts_material** list = v1db_material_list_allocate(capacity);
    if (list == NULL)
        return v1db_file_refuse(df, "could not allocate a material index");
    char name[256];
    uint32_t used = 0;
    while (used < length) {
        df->prims->name_read(df, name);
        if (df->failed) {
            TsResFree(list);
            TsWarning("could not read material index");
            return 1;
        }
        used += df->prims->name_size(df, name);
        if (n == capacity) {
            if (capacity >= 0x10000) {
                TsResFree(list);
                return v1db_file_refuse(df, "Material index: too many names");
            }
            ts_material** bigger = v1db_material_list_allocate(capacity * 2);
            if (bigger == NULL) {
                TsResFree(list);
                return v1db_file_refuse(df, "could not allocate a material index");
            }
            memcpy(bigger, list, capacity * sizeof(ts_material*));
            TsResFree(list);
            list = bigger;
            capacity *= 2;
        }
        list[n++] = TsMaterialFind(name);
    }
    v1db_push(v1db_model_discard, V1DB_DFST_MATERIAL_LIST, list, n);
    return 0;
}

// Elements of desc filling a chunk without a count; 0 with the data file failed when more than
// 16 bits hold.
static uint32_t v1db_uncounted_elements(ts_datafile* df, const ts_file_struct* desc, uint32_t length,
                                        bool* ok)
{
    alignas(16) unsigned char zero[sizeof(ts_vertex)] = {};
    uint32_t each = df->prims->struct_size(df, desc, zero);
    uint32_t n = each == 0 ? 0 : length / each;
    *ok = n <= 0xFFFF;
    if (!*ok)
        v1db_file_refuse(df, "Old chunk: too many entries");
    return n;
}

static int v1db_old_vertices_chunk(ts_datafile* df, uint32_t id, uint32_t length, uint32_t)
{
    const ts_file_struct* desc =
        id == V1DB_CHUNK_OLD_VERTICES ? &vertex_struct : &old_vertex_uv_struct;
    bool ok = false;
    uint32_t n = v1db_uncounted_elements(df, desc, length, &ok);
    if (!ok)
        return 1;
    ts_vertex* v =
        (ts_vertex*)TsResAllocate(v1db.res, (n == 0 ? 1 : n) * sizeof(ts_vertex), TS_MEMORY_VERTICES);
    if (v == NULL)
        return v1db_file_refuse(df, "could not allocate vertices");
    DfStructReadArray(df, desc, v, (int)n);
    v1db_push(v1db_model_discard, V1DB_DFST_VERTEX_ARRAY, v, n);
    return 0;
}

static int v1db_old_faces_chunk(ts_datafile* df, uint32_t, uint32_t length, uint32_t)
{
    bool ok = false;
    uint32_t n = v1db_uncounted_elements(df, &old_face_struct, length, &ok);
    if (!ok)
        return 1;
    int nvertices = 0, nlist = 0;
    ts_vertex* v = (ts_vertex*)v1db_pop(V1DB_DFST_VERTEX_ARRAY, &nvertices);
    if (v == NULL)
        return 1;
    ts_material** list = (ts_material**)v1db_pop(V1DB_DFST_MATERIAL_LIST, &nlist);
    v1db_push(v1db_model_discard, V1DB_DFST_VERTEX_ARRAY, v, nvertices);
    if (list == NULL)
        return 1;
    ts_face* faces =
        (ts_face*)TsResAllocate(v1db.res, (n == 0 ? 1 : n) * sizeof(ts_face), TS_MEMORY_FACES);
    if (faces == NULL) {
        TsResFree(list);
        return v1db_file_refuse(df, "could not allocate faces");
    }
    for (uint32_t f = 0; f < n && !df->failed; f++) {
        v1db_old_face rec = {};
        df->prims->struct_read(df, &old_face_struct, &rec);
        memcpy(faces[f].vertices, rec.vertices, sizeof rec.vertices);
        faces[f].material = rec.material < nlist ? list[rec.material] : NULL;
        faces[f].smoothing = v1db_file_smoothing(rec.smoothing & 0xFFFF);
    }
    TsResFree(list);
    v1db_push(v1db_model_discard, V1DB_DFST_FACE_ARRAY, faces, n);
    return 0;
}

static int v1db_old_model_chunk(ts_datafile* df, uint32_t, uint32_t, uint32_t)
{
    ts_model* model = TsModelAllocate(NULL, 0, 0);
    if (model == NULL)
        return v1db_file_refuse(df, "could not allocate a model");
    v1db_struct_read_under(df, &model_struct, model, model);
    int nfaces = 0, nvertices = 0;
    ts_face* faces = (ts_face*)v1db_pop(V1DB_DFST_FACE_ARRAY, &nfaces);
    ts_vertex* v = faces != NULL ? (ts_vertex*)v1db_pop(V1DB_DFST_VERTEX_ARRAY, &nvertices) : NULL;
    if (faces == NULL || v == NULL) {
        TsModelFree(model);
        return 1;
    }
    model->faces = (ts_face*)TsResAdd(model, faces);
    model->vertices = (ts_vertex*)TsResAdd(model, v);
    model->nfaces = (uint16_t)nfaces;
    model->nvertices = (uint16_t)nvertices;
    model->flags &= V1DB_FILE_MODEL_FLAGS;
    v1db_push(v1db_model_discard, V1DB_DFST_MODEL, model, 1);
    return 0;
}

static const ts_chunks_table_entry model_chunk_entries[] = {
    {V1DB_CHUNK_END, 0, DfEndChunkRead},
    {V1DB_CHUNK_OLD_MATERIAL_INDEX, 0, v1db_old_material_index_chunk},
    {V1DB_CHUNK_OLD_VERTICES, 0, v1db_old_vertices_chunk},
    {V1DB_CHUNK_OLD_VERTICES_UV, 0, v1db_old_vertices_chunk},
    {V1DB_CHUNK_OLD_FACES, 0, v1db_old_faces_chunk},
    {V1DB_CHUNK_OLD_MODEL, 0, v1db_old_model_chunk},
    {V1DB_CHUNK_PIVOT, 0, v1db_pivot_chunk},
    {V1DB_CHUNK_MATERIAL_INDEX, 1, v1db_material_index_chunk},
    {V1DB_CHUNK_VERTICES, 1, v1db_vertices_chunk},
    {V1DB_CHUNK_VERTEX_UV, 1, v1db_vertex_uv_chunk},
    {V1DB_CHUNK_OLD_FACES_1, 1, v1db_faces_chunk},
    {V1DB_CHUNK_FACE_MATERIAL, 0, v1db_face_material_chunk},
    {V1DB_CHUNK_OLD_MODEL_1, 0, v1db_model_chunk},
    {V1DB_CHUNK_FACES, 1, v1db_faces_chunk},
    {V1DB_CHUNK_MODEL, 0, v1db_model_chunk},
};
static const ts_chunks_table model_chunks = {V1DB_ASIZE(model_chunk_entries), model_chunk_entries};

// [SECTION] Material writing and reading

// The map references of a material, in the order they are written.
struct v1db_material_map
{
    uint32_t id;
    size_t offset;
    bool table; // found with TsTableFind, else TsMapFind
};

static const v1db_material_map MaterialMaps[] = {
    {V1DB_CHUNK_COLOUR_MAP_REF, offsetof(ts_material, colour_map), false},
    {V1DB_CHUNK_INDEX_SHADE_REF, offsetof(ts_material, index_shade), true},
    {V1DB_CHUNK_INDEX_BLEND_REF, offsetof(ts_material, index_blend), true},
    {V1DB_CHUNK_SCREENDOOR_REF, offsetof(ts_material, screendoor), true},
    {V1DB_CHUNK_INDEX_FOG_REF, offsetof(ts_material, index_fog), true},
};

static ts_pixelmap** v1db_material_map_field(ts_material* m, const v1db_material_map* map)
{
    return (ts_pixelmap**)((char*)m + map->offset);
}

static bool v1db_material_write(ts_datafile* df, ts_material* m)
{
    const ts_file_primitives* p = df->prims;
    v1db_chunk_write(df, V1DB_CHUNK_MATERIAL, p->struct_size(df, &material_struct, m));
    p->struct_write(df, &material_struct, m);
    for (const v1db_material_map& map : MaterialMaps) {
        ts_pixelmap* pm = *v1db_material_map_field(m, &map);
        if (pm == NULL)
            continue;
        if (pm->identifier == NULL) {
            // A reference needs a name to be found again.
            TsWarning("A map of material %s has no name: its reference is not saved",
                      m->identifier != NULL ? m->identifier : "");
            continue;
        }
        p->chunk_write(df, map.id, p->name_size(df, pm->identifier));
        p->name_write(df, pm->identifier);
    }
    DfEndChunkWrite(df);
    return true;
}

static int v1db_material_chunk(ts_datafile* df, uint32_t id, uint32_t, uint32_t)
{
    ts_material* m = TsMaterialAllocate(NULL);
    if (m == NULL)
        return v1db_file_refuse(df, "could not allocate a material");
    if (id == V1DB_CHUNK_MATERIAL_OLD) {
        m->flags = 0;
        v1db_struct_read_under(df, &material_old_struct, m, m);
        m->flags &= 0xFFFF;
    } else {
        v1db_struct_read_under(df, &material_struct, m, m);
    }
    v1db_push(v1db_material_discard, V1DB_DFST_MATERIAL, m, 1);
    return 0;
}

static int v1db_material_ref_chunk(ts_datafile* df, uint32_t id, uint32_t, uint32_t)
{
    const v1db_material_map* map = NULL;
    for (const v1db_material_map& each : MaterialMaps)
        if (each.id == id)
            map = &each;
    if (map == NULL)
        return v1db_file_refuse(df, "i < TS_ASIZE(MaterialMaps)");
    ts_material* m = (ts_material*)DfTop(V1DB_DFST_MATERIAL, NULL);
    if (m == NULL)
        return 1;
    char name[256];
    df->prims->name_read(df, name);
    if (df->failed)
        return 1;
    *v1db_material_map_field(m, map) = map->table ? TsTableFind(name) : TsMapFind(name);
    return 0;
}

static const ts_chunks_table_entry material_chunk_entries[] = {
    {V1DB_CHUNK_END, 0, DfEndChunkRead},
    {V1DB_CHUNK_MATERIAL_OLD, 0, v1db_material_chunk},
    {V1DB_CHUNK_COLOUR_MAP_REF, 0, v1db_material_ref_chunk},
    {V1DB_CHUNK_INDEX_BLEND_REF, 0, v1db_material_ref_chunk},
    {V1DB_CHUNK_INDEX_SHADE_REF, 0, v1db_material_ref_chunk},
    {V1DB_CHUNK_SCREENDOOR_REF, 0, v1db_material_ref_chunk},
    {V1DB_CHUNK_INDEX_FOG_REF, 0, v1db_material_ref_chunk},
    {V1DB_CHUNK_MATERIAL, 0, v1db_material_chunk},
};
static const ts_chunks_table material_chunks = {V1DB_ASIZE(material_chunk_entries),
                                                material_chunk_entries};

// [SECTION] Files

static bool v1db_model_write_item(ts_datafile* df, void* item)
{
    return v1db_model_write(df, (ts_model*)item);
}
static bool v1db_material_write_item(ts_datafile* df, void* item)
{
    return v1db_material_write(df, (ts_material*)item);
}
static void v1db_model_free_item(void* item)
{
    TsModelFree((ts_model*)item);
}
static void v1db_material_free_item(void* item)
{
    TsMaterialFree((ts_material*)item);
}

static const v1db_file_kind model_kind = {FILE_TYPE_MODEL,
                                          &model_chunks,
                                          V1DB_DFST_MODEL,
                                          v1db_model_write_item,
                                          v1db_model_free_item,
                                          v1db_model_discard,
                                          "A model in '%s' is not complete"};
static const v1db_file_kind material_kind = {FILE_TYPE_MATERIAL_OLD,
                                             &material_chunks,
                                             V1DB_DFST_MATERIAL,
                                             v1db_material_write_item,
                                             v1db_material_free_item,
                                             v1db_material_discard,
                                             "A material in '%s' is not complete"};

struct v1db_save_run
{
    ts_datafile* df;
    const v1db_file_kind* kind;
    uint32_t asked;   // items handed to the writer
    uint32_t written; // items it wrote
};

static void v1db_save_item(v1db_save_run* run, void* item)
{
    run->asked++;
    if (run->kind->write(run->df, item))
        run->written++;
}

static uint32_t v1db_enum_write(void* item, void* arg)
{
    v1db_save_item((v1db_save_run*)arg, item);
    return 0;
}

uint32_t v1db_file_save(const v1db_file_kind* kind, const char* filename, void** items, uint32_t n,
                        v1db_registry registry)
{
    if (filename == NULL)
        return 0;
    ts_datafile* df = DfOpen(filename, 1, TS_DF_SCALAR_FLOAT);
    if (df == NULL)
        return 0;
    DfFileInfoChunkWrite(df, kind->file_type);
    v1db_save_run run = {df, kind, 0, 0};
    if (items == NULL) {
        if (registry == v1db_registry::models)
            TsModelEnum(NULL, v1db_enum_write, &run);
        else if (registry == v1db_registry::materials)
            TsMaterialEnum(NULL, v1db_enum_write, &run);
    } else {
        for (uint32_t i = 0; i < n; i++)
            if (items[i] != NULL)
                v1db_save_item(&run, items[i]);
    }
    // Nothing of what was asked could be written: the save fails and the old file stays.
    if (run.asked != 0 && run.written == 0)
        df->failed = 1;
    // A save that failed leaves the old file and counts nothing saved.
    return DfClose(df) ? run.written : 0;
}

// Pops and frees whatever the handlers left above the data file's own stack entry.
static void v1db_stack_discard(const v1db_file_kind* kind)
{
    for (int type = DfTopType(); type != DFST_NONE && type != DFST_DATAFILE; type = DfTopType())
        kind->discard(type, DfPop(type, NULL));
}

uint32_t v1db_file_load(const v1db_file_kind* kind, const char* filename, void** items,
                        uint32_t max, bool* opened)
{
    *opened = false;
    if (filename == NULL)
        return 0;
    ts_datafile* df = DfOpen(filename, 0, TS_DF_SCALAR_FLOAT);
    if (df == NULL)
        return 0;
    *opened = true;
    uint32_t n = 0;
    while (items == NULL || n < max) {
        int result = DfChunksInterpret(df, kind->table);
        void* item = NULL;
        if (DfTopType() == kind->stack_type) {
            item = DfPop(kind->stack_type, NULL);
            if (DfTopType() == kind->stack_type && !DfFailed(df)) {
                TsWarning(kind->unclosed, filename);
                df->failed = 1;
            }
        }
        v1db_stack_discard(kind);
        if (DfFailed(df)) {
            // A damaged or cut file is refused whole: nothing half-read is handed back.
            if (item != NULL)
                kind->free(item);
            for (uint32_t i = 0; items != NULL && i < n; i++) {
                kind->free(items[i]);
                items[i] = NULL;
            }
            n = 0;
            break;
        }
        if (item != NULL) {
            if (items != NULL)
                items[n] = item;
            else
                kind->free(item);
            n++;
        }
        if (result == 0)
            break;
    }
    DfClose(df);
    return n;
}

uint32_t v1db_file_count(const v1db_file_kind* kind, const char* filename, uint16_t* count)
{
    if (count == NULL) {
        ts_datafile* df = filename != NULL ? DfOpen(filename, 0, TS_DF_SCALAR_FLOAT) : NULL;
        if (df == NULL)
            return V1DB_FILE_COUNT_NOT_OPEN;
        DfClose(df);
        return 0;
    }
    bool opened = false;
    uint32_t n = v1db_file_load(kind, filename, NULL, 0, &opened);
    *count = (uint16_t)(n > 0xFFFF ? 0xFFFF : n);
    return opened ? 0 : V1DB_FILE_COUNT_NOT_OPEN;
}

uint32_t TsModelSaveMany(const char* filename, ts_model** models, uint16_t n)
{
    return v1db_file_save(&model_kind, filename, (void**)models, n, v1db_registry::models);
}

uint32_t TsModelSave(const char* filename, ts_model* model)
{
    return TsModelSaveMany(filename, &model, 1);
}

uint32_t TsModelLoadMany(const char* filename, ts_model** models, uint16_t max)
{
    bool opened = false;
    if (models == NULL)
        return 0;
    return v1db_file_load(&model_kind, filename, (void**)models, max, &opened);
}

ts_model* TsModelLoad(const char* filename)
{
    ts_model* model = NULL;
    return TsModelLoadMany(filename, &model, 1) == 1 ? model : NULL;
}

uint32_t TsModelFileCount(const char* filename, uint16_t* count)
{
    return v1db_file_count(&model_kind, filename, count);
}

uint32_t TsMaterialSaveMany(const char* filename, ts_material** materials, uint16_t n)
{
    return v1db_file_save(&material_kind, filename, (void**)materials, n,
                          v1db_registry::materials);
}

uint32_t TsMaterialSave(const char* filename, ts_material* material)
{
    return TsMaterialSaveMany(filename, &material, 1);
}

uint32_t TsMaterialLoadMany(const char* filename, ts_material** materials, uint16_t max)
{
    bool opened = false;
    if (materials == NULL)
        return 0;
    return v1db_file_load(&material_kind, filename, (void**)materials, max, &opened);
}

ts_material* TsMaterialLoad(const char* filename)
{
    ts_material* material = NULL;
    return TsMaterialLoadMany(filename, &material, 1) == 1 ? material : NULL;
}

uint32_t TsMaterialFileCount(const char* filename, uint16_t* count)
{
    return v1db_file_count(&material_kind, filename, count);
}
