// Model and material files: the chunks written for each model and material, and the chunk
// handlers that rebuild them, the old chunks included.
//
// Every count and index read is checked against the chunk and the model it fills: a count above
// 16 bits or above what the chunk holds fails the load, and entries beyond a model's arrays are
// skipped, never stored.
#include "fw/fw_file_hints.h"
#include "v1db/v1dbfile_chunks.h"
#include "v1db/v1dbfile_private.h"

#include <bit>
#include <cstring>
// The bulk writers use 16-byte stores on x86-64 (SSE2 is part of it), and 32-byte stores where
// the processor has AVX2.
#if defined(__SSE2__) && defined(__x86_64__)
#define V1DB_X86 1
#include <immintrin.h>
#else
#define V1DB_X86 0
#endif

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

// [SECTION] Vertices and faces in bulk
//
// The current vertex and face chunks of a binary file with float scalars take their records' wire
// bytes in one piece and write each record whole from them (what the file does not give is zero,
// as in a cleared block), giving the values the descriptors give. The chunks that complete those
// records when they follow as the writer leaves them (the vertices' map coordinates right behind
// the vertices; the material index and the face materials right behind the faces, one material
// number per face) are read with them, so each record is written once; the chunks are read and
// checked as their own handlers would. Everything else goes through the descriptors.

static uint32_t v1db_be32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

static void v1db_store64(uint8_t* p, uint64_t v)
{
    memcpy(p, &v, 8);
}

// Wire sizes of a vertex, its map coordinates, a face and a face's material number.
#define V1DB_VERTEX_WIRE 12
#define V1DB_VERTEX_UV_WIRE 8
#define V1DB_FACE_WIRE 9
#define V1DB_FACE_MATERIAL_WIRE 2

// File convention: smoothing 0 on file means "smooth with every neighbour".
static uint16_t v1db_file_smoothing(uint32_t smoothing)
{
    return smoothing == 0 ? 0xFFFF : (uint16_t)smoothing;
}

// The records as the writers below lay them out, 8-byte words on a little-endian host.
static_assert(offsetof(ts_vertex, p) == 0 && offsetof(ts_vertex, map) == 12 &&
                  sizeof(ts_vertex) == 40,
              "vertex layout");
static_assert(offsetof(ts_face, vertices) == 0 && offsetof(ts_face, smoothing) == 6 &&
                  offsetof(ts_face, material) == 8 && offsetof(ts_face, flags) == 20 &&
                  sizeof(ts_face) == 48,
              "face layout");

static bool v1db_bulk_form(ts_datafile* df)
{
    return std::endian::native == std::endian::little && df_reads_binary(df) &&
           df->scalar_type == TS_DF_SCALAR_FLOAT;
}

#if V1DB_X86
// Each 32-bit lane byte-swapped.
static __m128i v1db_swap32x4(__m128i v)
{
    v = _mm_or_si128(_mm_srli_epi16(v, 8), _mm_slli_epi16(v, 8));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
}

// Two vertices (80 bytes) as five 16-byte words, from their positions' wire bytes and (uv not
// NULL) their map coordinates'.
static inline void v1db_vertex_pair(const uint8_t* pos, const uint8_t* uv, __m128i w[5])
{
    const __m128i lanes012 = _mm_set_epi32(0, -1, -1, -1);
    const __m128i a = v1db_swap32x4(_mm_loadu_si128((const __m128i*)pos));        // x0 y0 z0 x1
    const __m128i b = v1db_swap32x4(_mm_loadl_epi64((const __m128i*)(pos + 16))); // y1 z1
    const __m128i c = _mm_or_si128(_mm_srli_si128(a, 12), _mm_slli_si128(b, 4));  // x1 y1 z1
    w[0] = _mm_and_si128(a, lanes012);                                            // x0 y0 z0 u0
    w[1] = _mm_setzero_si128();                                                   // v0 0 0 0
    w[2] = _mm_slli_si128(c, 8);                                                  // 0 0 x1 y1
    w[3] = _mm_srli_si128(c, 8);                                                  // z1 u1 v1 0
    w[4] = _mm_setzero_si128();
    if (uv != NULL) {
        const __m128i m = v1db_swap32x4(_mm_loadu_si128((const __m128i*)uv)); // u0 v0 u1 v1
        const __m128i r = _mm_srli_si128(m, 4);                               // v0 u1 v1
        w[0] = _mm_or_si128(w[0], _mm_slli_si128(m, 12));
        w[1] = _mm_and_si128(r, _mm_set_epi32(0, 0, 0, -1));
        w[3] = _mm_or_si128(w[3], _mm_and_si128(r, _mm_set_epi32(0, -1, -1, 0)));
    }
}

// Words of a 32-byte store: p picks from the positions (a: x0 y0 z0 x1 y1 z1 x2 y2, b: z2 x3 y3
// z3) and m from the map coordinates (u0 v0 u1 v1 u2 v2 u3 v3), each where its mask is set.
#define V1DB_PICK(a, ia, ka, b, ib, kb, m, im, km)                                                 \
    _mm256_blend_epi32(                                                                            \
        _mm256_blend_epi32(_mm256_blend_epi32(zero, _mm256_permutevar8x32_epi32(a, ia), ka),       \
                           _mm256_permutevar8x32_epi32(b, ib), kb),                                \
        _mm256_permutevar8x32_epi32(m, im), km)

// Four vertices (160 bytes) at a time with 32-byte stores; the number written.
__attribute__((target("avx2"))) static size_t
v1db_vertices_write_wide(uint8_t* out, const uint8_t* pos, const uint8_t* uv, size_t n)
{
    const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3,
                                          2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 4 <= n; i += 4, pos += 4 * V1DB_VERTEX_WIRE, out += 4 * sizeof(ts_vertex)) {
        const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256((const __m256i*)pos), swap);
        const __m256i b = _mm256_shuffle_epi8(
            _mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)(pos + 32))), swap);
        __m256i m = zero;
        if (uv != NULL) {
            m = _mm256_shuffle_epi8(_mm256_loadu_si256((const __m256i*)uv), swap);
            uv += 4 * V1DB_VERTEX_UV_WIRE;
        }
        // Record words: x0 y0 z0 u0 v0 0 0 0 0 0 | x1 ... | x2 ... | x3 ...
        const __m256i s0 =
            V1DB_PICK(a, _mm256_setr_epi32(0, 1, 2, 0, 0, 0, 0, 0), 0x07, b, _mm256_setzero_si256(),
                      0x00, m, _mm256_setr_epi32(0, 0, 0, 0, 1, 0, 0, 0), 0x18);
        const __m256i s1 =
            V1DB_PICK(a, _mm256_setr_epi32(0, 0, 3, 4, 5, 0, 0, 0), 0x1C, b, _mm256_setzero_si256(),
                      0x00, m, _mm256_setr_epi32(0, 0, 0, 0, 0, 2, 3, 0), 0x60);
        const __m256i s2 = V1DB_PICK(a, _mm256_setr_epi32(0, 0, 0, 0, 6, 7, 0, 0), 0x30, b,
                                     _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0), 0x40, m,
                                     _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, 4), 0x80);
        const __m256i s3 =
            V1DB_PICK(a, _mm256_setzero_si256(), 0x00, b, _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 1, 2),
                      0xC0, m, _mm256_setr_epi32(5, 0, 0, 0, 0, 0, 0, 0), 0x01);
        const __m256i s4 =
            V1DB_PICK(a, _mm256_setzero_si256(), 0x00, b, _mm256_setr_epi32(3, 0, 0, 0, 0, 0, 0, 0),
                      0x01, m, _mm256_setr_epi32(0, 6, 7, 0, 0, 0, 0, 0), 0x06);
        _mm256_storeu_si256((__m256i*)out, s0);
        _mm256_storeu_si256((__m256i*)(out + 32), s1);
        _mm256_storeu_si256((__m256i*)(out + 64), s2);
        _mm256_storeu_si256((__m256i*)(out + 96), s3);
        _mm256_storeu_si256((__m256i*)(out + 128), s4);
    }
    return i;
}
#undef V1DB_PICK
#endif

static bool v1db_wide_stores()
{
#if V1DB_X86
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

// n vertices into out from their positions' wire bytes and (uv not NULL) their map
// coordinates'.
static void v1db_vertices_write(uint8_t* out, const uint8_t* pos, const uint8_t* uv, size_t n)
{
    size_t i = 0;
#if V1DB_X86
    if (v1db_wide_stores())
        i = v1db_vertices_write_wide(out, pos, uv, n);
    for (; i + 2 <= n; i += 2) {
        __m128i w[5];
        v1db_vertex_pair(pos + i * V1DB_VERTEX_WIRE,
                         uv != NULL ? uv + i * V1DB_VERTEX_UV_WIRE : NULL, w);
        for (int k = 0; k < 5; k++)
            _mm_storeu_si128((__m128i*)(out + i * sizeof(ts_vertex) + 16 * k), w[k]);
    }
#endif
    for (; i < n; i++) {
        const uint8_t* p = pos + i * V1DB_VERTEX_WIRE;
        const uint8_t* m = uv != NULL ? uv + i * V1DB_VERTEX_UV_WIRE : NULL;
        uint8_t* o = out + i * sizeof(ts_vertex);
        const uint64_t u = m != NULL ? v1db_be32(m) : 0, v = m != NULL ? v1db_be32(m + 4) : 0;
        v1db_store64(o, (uint64_t)v1db_be32(p) | (uint64_t)v1db_be32(p + 4) << 32);
        v1db_store64(o + 8, (uint64_t)v1db_be32(p + 8) | u << 32);
        v1db_store64(o + 16, v);
        v1db_store64(o + 24, 0);
        v1db_store64(o + 32, 0);
    }
}

// A face's first and second 16-byte words (the third is zero), from its wire bytes and material.
static inline void v1db_face_words(const uint8_t* wire, uint64_t material, uint64_t w[3])
{
    // The three vertex numbers and the smoothing: four big-endian 16-bit words.
    uint64_t v;
    memcpy(&v, wire, 8);
    v = (v >> 8 & 0x00FF00FF00FF00FFull) | (v & 0x00FF00FF00FF00FFull) << 8;
    if (v >> 48 == 0)
        v |= (uint64_t)v1db_file_smoothing(0) << 48;
    w[0] = v;
    w[1] = material;
    w[2] = (uint64_t)wire[8] << 32; // the flags
}

// The material of a face's number.
static inline uint64_t v1db_face_material(const uint8_t* numbers, size_t i,
                                          ts_material* const* list, uint32_t nlist)
{
    if (numbers == NULL)
        return 0;
    const uint32_t number = (uint32_t)numbers[2 * i] << 8 | numbers[2 * i + 1];
    return number < nlist ? (uint64_t)(uintptr_t)list[number] : 0;
}

#if V1DB_X86
// Faces two at a time, each a shuffle of its wire bytes, with 32-byte stores; the number written.
__attribute__((target("avx2"))) static size_t
v1db_faces_write_wide(uint8_t* out, const uint8_t* wire, const uint8_t* numbers,
                      ts_material* const* list, uint32_t nlist, size_t n)
{
    // Wire: v0 v1 v2 smoothing (big-endian 16-bit words), flags; 16 bytes are read from the wire
    // while they lie within it.
    const __m128i words = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i flags =
        _mm_setr_epi8(-1, -1, -1, -1, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i smoothing = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, 0);
    const __m128i zero = _mm_setzero_si128();
    // The last face's 16 bytes would pass the wire's end: it is left to the caller.
    size_t i = 0;
    for (; i + 3 <= n; i += 2, wire += 2 * V1DB_FACE_WIRE, out += 2 * sizeof(ts_face)) {
        __m128i w[2], f[2];
        for (int k = 0; k < 2; k++) {
            const __m128i x = _mm_loadu_si128((const __m128i*)(wire + k * V1DB_FACE_WIRE));
            w[k] = _mm_shuffle_epi8(x, words);
            w[k] = _mm_or_si128(w[k], _mm_and_si128(_mm_cmpeq_epi16(w[k], zero), smoothing));
            w[k] = _mm_insert_epi64(w[k],
                                    (long long)v1db_face_material(numbers, i + k, list, nlist), 1);
            f[k] = _mm_shuffle_epi8(x, flags);
        }
        _mm256_storeu_si256((__m256i*)out, _mm256_set_m128i(f[0], w[0]));
        _mm256_storeu_si256((__m256i*)(out + 32), _mm256_set_m128i(w[1], zero));
        _mm256_storeu_si256((__m256i*)(out + 64), _mm256_set_m128i(zero, f[1]));
    }
    return i;
}
#endif

// n faces into out from their wire bytes and (numbers not NULL) their material numbers, which
// index list (nlist entries; a number beyond it gives no material).
static void v1db_faces_write(uint8_t* out, const uint8_t* wire, const uint8_t* numbers,
                             ts_material* const* list, uint32_t nlist, size_t n)
{
    size_t i = 0;
#if V1DB_X86
    if (v1db_wide_stores())
        i = v1db_faces_write_wide(out, wire, numbers, list, nlist, n);
#endif
    for (; i < n; i++) {
        uint64_t w[3];
        v1db_face_words(wire + i * V1DB_FACE_WIRE, v1db_face_material(numbers, i, list, nlist), w);
        uint8_t* o = out + i * sizeof(ts_face);
#if V1DB_X86
        _mm_storeu_si128((__m128i*)o, _mm_set_epi64x((long long)w[1], (long long)w[0]));
        _mm_storeu_si128((__m128i*)(o + 16), _mm_cvtsi64_si128((long long)w[2]));
        _mm_storeu_si128((__m128i*)(o + 32), _mm_setzero_si128());
#else
        v1db_store64(o, w[0]);
        v1db_store64(o + 8, w[1]);
        v1db_store64(o + 16, w[2]);
        v1db_store64(o + 24, 0);
        v1db_store64(o + 32, 0);
        v1db_store64(o + 40, 0);
#endif
    }
}

// Bytes of a block's header in the binary form: the element count and size.
#define V1DB_BLOCK_HEADER 8

// Where a run of the following chunk's entries goes.
struct v1db_bulk
{
    uint8_t* out;        // the next record
    const uint8_t* wire; // its own wire bytes
    ts_material** list;  // face materials: the material index
    uint32_t nlist;
};

static void v1db_vertices_uv_take(const uint8_t* uv, size_t count, void* arg)
{
    v1db_bulk* b = (v1db_bulk*)arg;
    v1db_vertices_write(b->out, b->wire, uv, count);
    b->out += count * sizeof(ts_vertex);
    b->wire += count * V1DB_VERTEX_WIRE;
}

static void v1db_faces_material_take(const uint8_t* numbers, size_t count, void* arg)
{
    v1db_bulk* b = (v1db_bulk*)arg;
    v1db_faces_write(b->out, b->wire, numbers, b->list, b->nlist, count);
    b->out += count * sizeof(ts_face);
    b->wire += count * V1DB_FACE_WIRE;
}

// The header of the chunk that comes next, with (bytes 8 on) what follows it, when the file
// holds that much: the chunk's id, length and the next word.
struct v1db_next_chunk
{
    uint32_t id, length, word;
    uint32_t word2; // the word after that (when asked for)
};

static bool v1db_next(ts_datafile* df, v1db_next_chunk* next, bool two_words)
{
    const uint8_t* p = df_binary_peek(df, two_words ? 16 : 12);
    if (p == NULL)
        return false;
    next->id = v1db_be32(p);
    next->length = v1db_be32(p + 4);
    next->word = v1db_be32(p + 8);
    next->word2 = two_words ? v1db_be32(p + 12) : 0;
    return true;
}

// The wire bytes of a chunk's records are read into the end of their own block, which is then
// written from its start: record i ends at or before record i + 1's wire bytes, as the block
// takes more bytes per record than the file.
static_assert(sizeof(ts_vertex) >= V1DB_VERTEX_WIRE && sizeof(ts_face) >= V1DB_FACE_WIRE,
              "records are written over their wire bytes");

// The current vertices chunk's count vertices into v (not cleared), with the map coordinates
// that follow.
static void v1db_vertices_bulk(ts_datafile* df, ts_vertex* v, uint32_t count)
{
    uint8_t* wire = (uint8_t*)v + (size_t)count * (sizeof(ts_vertex) - V1DB_VERTEX_WIRE);
    if (!df_binary_bytes_read(df, wire, (size_t)count * V1DB_VERTEX_WIRE)) {
        memset(v, 0, count * sizeof(ts_vertex));
        return;
    }
    // A map coordinate chunk of as many entries that fit its length is read here.
    v1db_next_chunk next;
    if (v1db_next(df, &next, false) && next.id == V1DB_CHUNK_VERTEX_UV && next.word == count &&
        (uint64_t)count * V1DB_VERTEX_UV_WIRE + df->prims->count_size(df) <= next.length) {
        uint32_t length;
        df->prims->chunk_read(df, &length);
        df->prims->count_read(df);
        v1db_bulk b = {(uint8_t*)v, wire, NULL, 0};
        df_binary_records_read(df, V1DB_VERTEX_UV_WIRE, count, v1db_vertices_uv_take, &b, NULL);
        // Cut short: the rest without map coordinates (the load fails all the same).
        const size_t rest = (size_t)((uint8_t*)(v + count) - b.out) / sizeof(ts_vertex);
        v1db_vertices_write(b.out, b.wire, NULL, rest);
    } else {
        v1db_vertices_write((uint8_t*)v, wire, NULL, count);
    }
}

static int v1db_material_index_chunk(ts_datafile* df, uint32_t, uint32_t length, uint32_t count);

// The current faces chunk's count faces into faces (not cleared), with the material index and
// face materials that follow; the material index's handler's result (0 when it did not run).
static int v1db_faces_bulk(ts_datafile* df, ts_face* faces, uint32_t count)
{
    uint8_t* wire = (uint8_t*)faces + (size_t)count * (sizeof(ts_face) - V1DB_FACE_WIRE);
    if (!df_binary_bytes_read(df, wire, (size_t)count * V1DB_FACE_WIRE)) {
        memset(faces, 0, count * sizeof(ts_face));
        return 0;
    }
    v1db_next_chunk next;
    if (!v1db_next(df, &next, false) || next.id != V1DB_CHUNK_MATERIAL_INDEX) {
        v1db_faces_write((uint8_t*)faces, wire, NULL, NULL, 0, count);
        return 0;
    }
    uint32_t length;
    df->prims->chunk_read(df, &length);
    const uint32_t n = df->prims->count_read(df);
    const int result = v1db_material_index_chunk(df, V1DB_CHUNK_MATERIAL_INDEX, length, n);
    // A face material chunk of one 16-bit number per face right behind it is read here.
    if (result != 0 || df->failed || DfTopType() != V1DB_DFST_MATERIAL_LIST ||
        !v1db_next(df, &next, true) || next.id != V1DB_CHUNK_FACE_MATERIAL || next.word != count ||
        next.word2 != V1DB_FACE_MATERIAL_WIRE) {
        v1db_faces_write((uint8_t*)faces, wire, NULL, NULL, 0, count);
        return result;
    }
    uint8_t block[V1DB_BLOCK_HEADER];
    df->prims->chunk_read(df, &length);
    df_binary_bytes_read(df, block, sizeof block);
    int nlist = 0;
    ts_material** list = (ts_material**)v1db_pop(V1DB_DFST_MATERIAL_LIST, &nlist);
    v1db_bulk b = {(uint8_t*)faces, wire, list, (uint32_t)nlist};
    // Cut short, it is reported as the block read reports it.
    df_binary_records_read(df, V1DB_FACE_MATERIAL_WIRE, count, v1db_faces_material_take, &b,
                           "DfBlockReadBinary: block too long: %d");
    const size_t rest = (size_t)((uint8_t*)(faces + count) - b.out) / sizeof(ts_face);
    v1db_faces_write(b.out, b.wire, NULL, NULL, 0, rest);
    TsResFree(list);
    return 0;
}

static int v1db_vertices_chunk(ts_datafile* df, uint32_t, uint32_t length, uint32_t count)
{
    ts_model* model = v1db_model_top(df);
    if (model == NULL)
        return 1;
    if (!v1db_count_fits(df, count, &vertex_struct, length, true, "Vertices: bad count"))
        return 1;
    // Read in bulk, every byte of the block is written, so it is not cleared first.
    const bool bulk = count != 0 && v1db_bulk_form(df);
    ts_vertex* v = NULL;
    if (count != 0) {
        const size_t bytes = count * sizeof(ts_vertex);
        v = (ts_vertex*)(bulk ? fw_res_allocate_uncleared(model, bytes, TS_MEMORY_VERTICES)
                              : TsResAllocate(model, bytes, TS_MEMORY_VERTICES));
        if (v == NULL)
            return v1db_file_refuse(df, "could not allocate vertices");
    }
    if (model->vertices != NULL)
        TsResFree(model->vertices);
    model->vertices = v;
    model->nvertices = (uint16_t)count;
    if (bulk)
        v1db_vertices_bulk(df, v, count);
    else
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
    // Read in bulk, every byte of the block is written, so it is not cleared first.
    const bool bulk = !old && count != 0 && v1db_bulk_form(df);
    ts_face* faces = NULL;
    if (count != 0) {
        const size_t bytes = count * sizeof(ts_face);
        faces = (ts_face*)(bulk ? fw_res_allocate_uncleared(model, bytes, TS_MEMORY_FACES)
                                : TsResAllocate(model, bytes, TS_MEMORY_FACES));
        if (faces == NULL)
            return v1db_file_refuse(df, "could not allocate faces");
    }
    if (model->faces != NULL)
        TsResFree(model->faces);
    model->faces = faces;
    model->nfaces = (uint16_t)count;
    if (bulk)
        return v1db_faces_bulk(df, faces, count);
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
