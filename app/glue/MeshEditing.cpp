// Model mesh editing: the array primitives and the edits of single faces and whole models.
#include "app/glue/MeshEditing.h"

#include "app/geometry/BitSet.h"
#include "app/glue/FlagSet.h"
#include "app/glue/VectorUtilities.h"

#include <cmath>
#include <cstring>
#include <vector>

// Only these six fields move. An appended vertex therefore keeps the zero normal of its new block,
// while vertices moved whole by memcpy or assignment keep theirs.
void CopyModelVertex(ts_vertex* dst, const ts_vertex* src)
{
    if (dst == nullptr || src == nullptr)
        return;
    dst->p = src->p;
    dst->map = src->map;
    dst->index = src->index;
    dst->red = src->red;
    dst->green = src->green;
    dst->blue = src->blue;
}

// Only the named fields move. A face copied into a fresh block keeps that block's zero bytes for
// its plane and any other unnamed field.
void CopyModelFace(ts_face* dst, const ts_face* src)
{
    if (dst == nullptr || src == nullptr)
        return;
    for (int k = 0; k < 3; k++)
        dst->vertices[k] = src->vertices[k];
    dst->smoothing = src->smoothing;
    dst->material = src->material;
    dst->flags = src->flags;
}

// [SECTION] Array blocks

// A new zero-filled block of count items under the model, or null (none for a count of 0).
template <typename T> static T* new_block(ts_model* model, uint32_t count, uint8_t resClass)
{
    // A count of 0 gives a null array, which is how removing every vertex or face leaves the model
    // with a null pointer and a count of 0.
    if (count == 0)
        return nullptr;
    // The model is made the parent of the block, which is what lets free_block later recognise the
    // block as the model's own.
    return static_cast<T*>(TsResAllocate(model, sizeof(T) * count, resClass));
}

// Frees an array the model owns; an array the model does not own (one a caller put there) is left
// to its owner.
static void free_block(ts_model* model, void* block)
{
    // The TsResIsChild test means an array that a caller attached from elsewhere is dropped from
    // the model but not freed.
    if (block != nullptr && TsResIsChild(model, block))
        TsResFree(block);
}

// [SECTION] Appending

int32_t AppendModelVertices(ts_model* model, uint16_t n, const ts_vertex* vertices)
{
    if (model == nullptr || vertices == nullptr)
        return -1;
    // The sum is taken in 32 bits so it cannot wrap. For example, old 65,530 plus n 10 gives
    // 65,540, which is refused, instead of wrapping to a small 16-bit count.
    const uint32_t old = model->nvertices;
    if (n == 0)
        return int32_t(old);
    if (old + n > kMaxModelItems)
        return -1;
    // The new block is built completely before the old one is touched, so a failed allocation
    // returns -1 with the model as it was.
    ts_vertex* block = new_block<ts_vertex>(model, old + n, TS_MEMORY_VERTICES);
    if (block == nullptr)
        return -1;
    // Existing vertices are copied whole, normals included. Only the appended ones go through
    // CopyModelVertex.
    if (old > 0 && model->vertices != nullptr)
        std::memcpy(block, model->vertices, sizeof(ts_vertex) * old);
    for (uint32_t i = 0; i < n; i++)
        CopyModelVertex(&block[old + i], &vertices[i]);
    // The old array is released only after its contents are copied, and only when the model owns
    // it.
    free_block(model, model->vertices);
    model->vertices = block;
    // The cast cannot lose bits because the total was checked against 65,535 above.
    model->nvertices = uint16_t(old + n);
    return int32_t(old);
}

// A single vertex goes through the batch path, so the result is the new vertex's index, or -1.
int32_t AppendModelVertex(ts_model* model, const ts_vertex* vertex)
{
    return AppendModelVertices(model, 1, vertex);
}

// Same steps as AppendModelVertices: check the total in 32 bits, build the new block, copy, then
// free the old array.
int32_t AppendModelFaces(ts_model* model, uint16_t n, const ts_face* faces)
{
    if (model == nullptr || faces == nullptr)
        return -1;
    const uint32_t old = model->nfaces;
    if (n == 0)
        return int32_t(old);
    if (old + n > kMaxModelItems)
        return -1;
    ts_face* block = new_block<ts_face>(model, old + n, TS_MEMORY_FACES);
    if (block == nullptr)
        return -1;
    if (old > 0 && model->faces != nullptr)
        std::memcpy(block, model->faces, sizeof(ts_face) * old);
    for (uint32_t i = 0; i < n; i++)
        CopyModelFace(&block[old + i], &faces[i]);
    free_block(model, model->faces);
    model->faces = block;
    model->nfaces = uint16_t(old + n);
    return int32_t(old);
}

int32_t AppendModelFace(ts_model* model, const ts_face* face)
{
    return AppendModelFaces(model, 1, face);
}

// [SECTION] Removing

// Marks the listed indices in a set of count flags. False (after an assertion) when the list is
// not n distinct indices below count.
static bool mark_listed(CFlagSet& marked, uint32_t count, uint16_t n, const uint16_t* indices)
{
    // Each index is checked before it is set, so an index out of range never reaches the flag set.
    for (uint32_t i = 0; i < n; i++) {
        if (indices[i] >= count) {
            TS_UASSERT("Index beyond the model's array" && indices[i] < count);
            return false;
        }
        marked.Set(indices[i]);
    }
    // Duplicates collapse into one flag, so a short count reveals them. For example, the list {3,
    // 3} with n 2 leaves one flag set and is refused.
    if (marked.CountSet() != n) {
        TS_UASSERT("Indices to remove must be distinct" && marked.CountSet() == n);
        return false;
    }
    return true;
}

// Every path returns 0, refusals included; the assertions and the unchanged model are the only
// sign of an error.
int RemoveModelVertices(ts_model* model, uint16_t n, const uint16_t* indices)
{
    TS_UASSERT("NULL pointer to a model" && model != nullptr);
    TS_UASSERT("NULL pointer to the indices" && indices != nullptr);
    if (model == nullptr || indices == nullptr)
        return 0;
    const uint32_t count = model->nvertices;
    TS_UASSERT("Vertices to remove: 0 < n <= nvertices" && n > 0 && n <= count);
    // A model that claims vertices but has a null array is left alone.
    if (n == 0 || n > count || model->vertices == nullptr)
        return 0;
    CFlagSet marked(count);
    if (!mark_listed(marked, count, n, indices))
        return 0;

    const uint32_t left = count - n;
    ts_vertex* block = nullptr;
    // When every vertex is removed, block stays null and the faces are renumbered to 0 below.
    if (left > 0) {
        block = new_block<ts_vertex>(model, left, TS_MEMORY_VERTICES);
        if (block == nullptr)
            return 0;
        // Kept vertices move by whole-struct assignment in their old order, so their normals
        // survive.
        uint32_t to = 0;
        for (uint32_t i = 0; i < count; i++)
            if (!marked.IsSet(i))
                block[to++] = model->vertices[i];
    }

    // The new index of every old one: minus the removed vertices at or below it. A corner on a
    // removed vertex would land one below the next kept vertex; it is held inside the array.
    std::vector<uint16_t> remap(count);
    // removed counts the marked vertices at or below i. For example, with 5 vertices and {1, 3}
    // removed, the remap is 0→0, 1→0, 2→1, 3→1, 4→2.
    uint32_t removed = 0;
    for (uint32_t i = 0; i < count; i++) {
        if (marked.IsSet(i))
            removed++;
        // The guard keeps the subtraction from wrapping when vertex 0 itself is removed (i 0,
        // removed 1).
        const uint32_t to = i >= removed ? i - removed : 0;
        remap[i] = uint16_t(left == 0 ? 0 : (to < left ? to : left - 1));
    }
    // A corner that already named a vertex outside the old array is set to 0.
    for (uint32_t f = 0; f < model->nfaces && model->faces != nullptr; f++)
        for (uint16_t& v : model->faces[f].vertices)
            if (v < count)
                v = remap[v];
            else
                v = 0;

    // The old array is freed only after the faces have been renumbered through it.
    free_block(model, model->vertices);
    model->vertices = block;
    model->nvertices = uint16_t(left);
    return 0;
}

int RemoveModelFaces(ts_model* model, uint16_t n, const uint16_t* indices)
{
    TS_UASSERT("NULL pointer to a model" && model != nullptr);
    TS_UASSERT("NULL pointer to the indices" && indices != nullptr);
    if (model == nullptr || indices == nullptr)
        return 0;
    const uint32_t count = model->nfaces;
    TS_UASSERT("Faces to remove: 0 < n <= nfaces" && n > 0 && n <= count);
    if (n == 0 || n > count || model->faces == nullptr)
        return 0;
    CFlagSet marked(count);
    if (!mark_listed(marked, count, n, indices))
        return 0;

    const uint32_t left = count - n;
    ts_face* block = nullptr;
    // The kept faces are copied with CopyModelFace, so their planes and unnamed bytes start from
    // the new block's zeros rather than the old values.
    if (left > 0) {
        block = new_block<ts_face>(model, left, TS_MEMORY_FACES);
        if (block == nullptr)
            return 0;
        uint32_t to = 0;
        for (uint32_t i = 0; i < count; i++)
            if (!marked.IsSet(i))
                CopyModelFace(&block[to++], &model->faces[i]);
    }
    free_block(model, model->faces);
    model->faces = block;
    model->nfaces = uint16_t(left);
    return 0;
}

// [SECTION] Small edits

int RemoveModelVertex(ts_model* model, uint16_t index)
{
    return RemoveModelVertices(model, 1, &index);
}

int RemoveModelFace(ts_model* model, uint16_t index)
{
    return RemoveModelFaces(model, 1, &index);
}

// Corners are counted, not faces, so a face with two corners on from adds 2. The value of to is
// not range-checked.
uint32_t ReplaceVertexInFaces(ts_model* model, uint16_t from, uint16_t to)
{
    if (model == nullptr || model->faces == nullptr)
        return 0;
    uint32_t changed = 0;
    for (uint32_t f = 0; f < model->nfaces; f++)
        for (uint16_t& v : model->faces[f].vertices)
            if (v == from) {
                v = to;
                changed++;
            }
    return changed;
}

// Corner 1 stays in place. Only the order of the corners changes, so the winding reverses.
void FlipModelFace(ts_model* model, uint16_t face)
{
    if (model == nullptr || model->faces == nullptr || face >= model->nfaces)
        return;
    uint16_t* v = model->faces[face].vertices;
    const uint16_t first = v[0];
    v[0] = v[2];
    v[2] = first;
}

void FlipModelFaces(ts_model* model)
{
    if (model == nullptr || model->faces == nullptr)
        return;
    for (uint32_t f = 0; f < model->nfaces; f++)
        FlipModelFace(model, uint16_t(f));
}

// The byte halfway between a and b, rounded down.
static uint8_t mid_byte(uint8_t a, uint8_t b)
{
    // The sum is taken in unsigned arithmetic so it does not wrap. For example, 200 and 100 give
    // 300 / 2 = 150.
    return uint8_t((unsigned(a) + unsigned(b)) / 2);
}

// True when every corner of the face names a vertex of the model.
static bool face_in_range(const ts_model* model, const ts_face& face)
{
    // A null vertex array makes every face out of range.
    return model->vertices != nullptr && face.vertices[0] < model->nvertices &&
           face.vertices[1] < model->nvertices && face.vertices[2] < model->nvertices;
}

int32_t SplitModelFaceEdge(ts_model* model, uint16_t face, uint8_t edge)
{
    if (model == nullptr || model->faces == nullptr || face >= model->nfaces || edge > 2)
        return -1;
    if (!face_in_range(model, model->faces[face]))
        return -1;
    // Both counts are checked up front so the two appends below cannot be refused for size.
    if (uint32_t(model->nvertices) + 1 > kMaxModelItems || uint32_t(model->nfaces) + 1 > kMaxModelItems)
        return -1;
    const uint16_t a = model->faces[face].vertices[edge];
    const uint16_t b = model->faces[face].vertices[(edge + 1) % 3];
    const ts_vertex& va = model->vertices[a];
    const ts_vertex& vb = model->vertices[b];
    // The new vertex starts zeroed, so its normal is zero. Every other field is set to the average
    // of the edge's ends.
    ts_vertex mid{};
    for (int k = 0; k < 3; k++)
        mid.p.v[k] = (va.p.v[k] + vb.p.v[k]) * 0.5f;
    for (int k = 0; k < 2; k++)
        mid.map.v[k] = (va.map.v[k] + vb.map.v[k]) * 0.5f;
    mid.index = mid_byte(va.index, vb.index);
    mid.red = mid_byte(va.red, vb.red);
    mid.green = mid_byte(va.green, vb.green);
    mid.blue = mid_byte(va.blue, vb.blue);

    // Both appends are checked above, so neither fails for want of room.
    const int32_t m = AppendModelVertex(model, &mid);
    if (m < 0)
        return -1;
    // The face is copied by value, because appending a face reallocates the face array.
    ts_face rest = model->faces[face];
    if (AppendModelFace(model, &rest) < 0) {
        const uint16_t added = uint16_t(m);
        // The undo removes the just-appended vertex m. No face uses it yet, so no corner is
        // disturbed.
        RemoveModelVertices(model, 1, &added);
        return -1;
    }
    // The face keeps (a, m, c); the new one takes (m, b, c).
    model->faces[face].vertices[(edge + 1) % 3] = uint16_t(m);
    model->faces[model->nfaces - 1].vertices[edge] = uint16_t(m);
    return m;
}

int ModelFacePlaneEquation(const ts_model* model, uint16_t face, ts_vector4* eqn)
{
    if (eqn == nullptr)
        return 0;
    *eqn = ts_vector4{{0.0f, 0.0f, 1.0f, 0.0f}};
    if (model == nullptr || model->faces == nullptr || face >= model->nfaces ||
        !face_in_range(model, model->faces[face]))
        return 0;
    const uint16_t* v = model->faces[face].vertices;
    const int flat = TsPlaneEquation(eqn, &model->vertices[v[0]].p, &model->vertices[v[1]].p,
                                     &model->vertices[v[2]].p);
    // A nonzero result from TsPlaneEquation is reported as 0, and a zero result as 1.
    return flat == 0 ? 1 : 0;
}

// [SECTION] Editing

int UnweldSelectedFaces(ts_model* model, uint16_t n, const uint16_t* faces)
{
    if (model == nullptr || faces == nullptr || n == 0)
        return -1;
    if (model->faces == nullptr || model->vertices == nullptr)
        return -1;
    const uint32_t nfaces = model->nfaces;
    const uint32_t nvertices = model->nvertices;
    CFlagSet chosen(nfaces);
    // A face listed twice is simply set twice. Only range errors are refused, and they are refused
    // before anything changes.
    for (uint32_t i = 0; i < n; i++) {
        if (faces[i] >= nfaces) {
            TS_UASSERT("Face to unweld beyond the model's faces" && faces[i] < nfaces);
            return -1;
        }
        chosen.Set(faces[i]);
    }
    CFlagSet usedBySelected(nvertices), usedByOthers(nvertices), shared(nvertices);
    for (uint32_t f = 0; f < nfaces; f++)
        for (uint16_t v : model->faces[f].vertices)
            (chosen.IsSet(f) ? usedBySelected : usedByOthers).Set(v);
    // A shared vertex is one that is used by both a listed face and an unlisted face. Vertices
    // used only by listed faces are left in place.
    shared.And(&usedBySelected, &usedByOthers);
    const uint32_t nShared = shared.CountSet();
    if (nShared == 0)
        return 0;
    if (nvertices + nShared > kMaxModelItems)
        return -1;

    std::vector<ts_vertex> copies;
    copies.reserve(nShared);
    // rank numbers the shared vertices in index order. For example, with shared {2, 5, 7} in 10
    // vertices, the copies land at 10, 11 and 12, and corners on vertex 5 move to 11.
    std::vector<uint16_t> rank(nvertices, 0);
    for (uint32_t v = 0; v < nvertices; v++)
        if (shared.IsSet(v)) {
            rank[v] = uint16_t(copies.size());
            copies.push_back(model->vertices[v]);
        }
    // The copies enter through CopyModelVertex, so their normals start at zero.
    const int32_t first = AppendModelVertices(model, uint16_t(nShared), copies.data());
    if (first < 0)
        return -1;
    // Only the original faces are scanned, and the v < nvertices test keeps rank from being read
    // out of range.
    for (uint32_t f = 0; f < nfaces; f++)
        if (chosen.IsSet(f))
            for (uint16_t& v : model->faces[f].vertices)
                if (v < nvertices && shared.IsSet(v))
                    v = uint16_t(first + rank[v]);
    return 0;
}

// Squared distance below which two corners are the same point.
static constexpr float kSamePointDistance2 = 0.01f * 0.01f;

static float distance2(const ts_vector3& a, const ts_vector3& b)
{
    const float dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
    return dx * dx + dy * dy + dz * dz;
}

// The same vertex, or two vertices of the model less than 0.01 apart.
static bool same_point(const ts_model* model, uint16_t a, uint16_t b)
{
    // Identical indices match before any range check, so an out-of-range vertex still matches
    // itself.
    if (a == b)
        return true;
    if (a >= model->nvertices || b >= model->nvertices || model->vertices == nullptr)
        return false;
    // This test uses position only; map co-ordinates are not compared.
    return distance2(model->vertices[a].p, model->vertices[b].p) < kSamePointDistance2;
}

// The first corner of face a that is the same point as no corner of face b, or -1.
static int lone_corner(const ts_model* model, const ts_face& a, const ts_face& b)
{
    // For example, with A (0, 1, 2) and B (2, 1, 3) sharing no positions beyond those indices, A's
    // lone corner is 0 and B's is corner 2 (vertex 3).
    for (int k = 0; k < 3; k++) {
        bool shared = false;
        for (uint16_t other : b.vertices)
            shared = shared || same_point(model, a.vertices[k], other);
        if (!shared)
            return k;
    }
    return -1;
}

int SwapFaceDiagonal(ts_model* model, uint16_t faceA, uint16_t faceB)
{
    if (model == nullptr || model->faces == nullptr || faceA >= model->nfaces ||
        faceB >= model->nfaces || faceA == faceB)
        return -1;
    ts_face& A = model->faces[faceA];
    ts_face& B = model->faces[faceB];
    // Matching goes by same_point, so faces that share positions through distinct vertex indices
    // still count as adjacent.
    const int a = lone_corner(model, A, B);
    const int b = lone_corner(model, B, A);
    if (a < 0 || b < 0)
        return -1;
    // Traced for A (p, q, r) and B (r, q, s): a0 is p, a1 is q, b0 is s and b1 is r. A becomes (r,
    // p, s) and B becomes (q, s, p), so the diagonal turns from q-r to p-s.
    const uint16_t a0 = A.vertices[a], a1 = A.vertices[(a + 1) % 3];
    const uint16_t b0 = B.vertices[b], b1 = B.vertices[(b + 1) % 3];
    A.vertices[0] = b1;
    A.vertices[1] = a0;
    A.vertices[2] = b0;
    B.vertices[0] = a1;
    B.vertices[1] = b0;
    B.vertices[2] = a0;
    return 0;
}

// Length of a turn axis at or below which the two directions count as parallel.
static constexpr float kParallelAxisLength = 2.3841858e-7f;

static ts_vector3 cross(const ts_vector3& a, const ts_vector3& b)
{
    return ts_vector3{{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2],
                       a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

static float length(const ts_vector3& v)
{
    return std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]);
}

void RotateModelOntoVector(ts_model* model, const ts_vector3* pivot, const ts_vector3* from,
                           const ts_vector3* translation, const ts_vector3* to)
{
    if (model == nullptr || model->vertices == nullptr || pivot == nullptr || from == nullptr ||
        translation == nullptr || to == nullptr)
        return;
    // The angle comes back on the engine's angle steps, so the product is a whole number of steps
    // up to rounding; rounding keeps the exact step.
    const double degrees = AngleBetweenVectors(from, to);
    // For example, 90 degrees gives 16,384 steps and 180 degrees gives 32,768. The + 0.5 with
    // floor rounds to the nearest step.
    const ts_angle angle = ts_angle(uint32_t(std::floor(degrees * 65536.0 / 360.0 + 0.5)));
    ts_vector3 axis = cross(*from, *to);
    float len = length(axis);
    // A tiny axis with a nonzero angle means from and to point in opposite directions.
    if (len <= kParallelAxisLength && angle != 0) {
        // Opposite directions: any axis across from turns it onto to; the unit axis from leans on
        // least gives a well-sized one.
        int least = 0;
        // For example, from (0, 0, 2) picks x. The cross product with (1, 0, 0) is (0, 2, 0),
        // which normalises to (0, 1, 0).
        for (int k = 1; k < 3; k++)
            if (std::fabs(from->v[k]) < std::fabs(from->v[least]))
                least = k;
        ts_vector3 unit{{0.0f, 0.0f, 0.0f}};
        unit.v[least] = 1.0f;
        axis = cross(*from, unit);
        len = length(axis);
    }
    // A parallel pair with angle 0, or a non-finite length, falls back to the x axis. With angle 0
    // that axis produces no turn at all.
    if (len <= kParallelAxisLength || !std::isfinite(len))
        axis = ts_vector3{{1.0f, 0.0f, 0.0f}};
    else
        for (float& c : axis.v)
            c /= len;
    ts_matrix34 r;
    TsMatrix34Rotate(&r, angle, &axis);
    // The pivot is subtracted but not added back; only translation is added after the turn.
    for (uint32_t i = 0; i < model->nvertices; i++) {
        ts_vector3 p;
        for (int k = 0; k < 3; k++)
            p.v[k] = model->vertices[i].p.v[k] - pivot->v[k];
        TsMatrix34ApplyV(&model->vertices[i].p, &p, &r);
        for (int k = 0; k < 3; k++)
            model->vertices[i].p.v[k] += translation->v[k];
    }
}

// Face windings are left as they are.
void SwapModelAxes(ts_model* model, int axisA, int axisB)
{
    if (model == nullptr || model->vertices == nullptr || axisA == axisB || axisA < 0 ||
        axisA > 2 || axisB < 0 || axisB > 2)
        return;
    for (uint32_t i = 0; i < model->nvertices; i++) {
        float* p = model->vertices[i].p.v;
        const float a = p[axisA];
        p[axisA] = p[axisB];
        p[axisB] = a;
    }
}

// Only positions change. Normals and face windings are left as they are.
void MirrorModelAxis(ts_model* model, int axis)
{
    if (model == nullptr || model->vertices == nullptr || axis < 0 || axis > 2)
        return;
    for (uint32_t i = 0; i < model->nvertices; i++)
        model->vertices[i].p.v[axis] = -model->vertices[i].p.v[axis];
}

// [SECTION] Degenerate faces and neighbours

static bool zero_edge(const ts_vector3& a, const ts_vector3& b)
{
    // The differences are compared exactly, so two vertices 1e-9 apart do not make an edge
    // degenerate, and a NaN co-ordinate never does.
    return a.v[0] - b.v[0] == 0.0f && a.v[1] - b.v[1] == 0.0f && a.v[2] - b.v[2] == 0.0f;
}

static bool face_is_degenerate(const ts_model* model, const ts_face& face)
{
    // A face with a corner out of range is never counted as degenerate, so it is never removed
    // here.
    if (!face_in_range(model, face))
        return false;
    const ts_vector3& p0 = model->vertices[face.vertices[0]].p;
    const ts_vector3& p1 = model->vertices[face.vertices[1]].p;
    const ts_vector3& p2 = model->vertices[face.vertices[2]].p;
    return zero_edge(p0, p1) || zero_edge(p0, p2) || zero_edge(p1, p2);
}

int ModelHasDegenerateFaces(const ts_model* model)
{
    if (model == nullptr || model->faces == nullptr)
        return 0;
    for (uint32_t f = 0; f < model->nfaces; f++)
        if (face_is_degenerate(model, model->faces[f]))
            return 1;
    return 0;
}

int RemoveDegenerateFaces(ts_model* model)
{
    if (model == nullptr || model->faces == nullptr || model->nfaces == 0)
        return 0;
    const uint32_t nfaces = model->nfaces;
    // One bit per face, rounded up. For example, 16 faces take 3 bytes.
    std::vector<uint8_t> bytes((nfaces >> 3) + 1, 0);
    for (uint32_t f = 0; f < nfaces; f++)
        if (face_is_degenerate(model, model->faces[f]))
            bytes[f >> 3] |= uint8_t(1u << (f & 7));
    const uint32_t count = CountSetBits(BitSet{bytes.data(), uint32_t(bytes.size()), nfaces});
    if (count == 0)
        return 0;
    // The list is built in ascending order with no repeats, which meets RemoveModelFaces'
    // requirement of distinct indices.
    std::vector<uint16_t> doomed;
    doomed.reserve(count);
    for (uint32_t f = 0; f < nfaces; f++)
        if ((bytes[f >> 3] >> (f & 7)) & 1u)
            doomed.push_back(uint16_t(f));
    // count is at most nfaces, which is at most 65,535, so the cast cannot lose bits.
    RemoveModelFaces(model, uint16_t(count), doomed.data());
    return 0;
}

uint32_t CountModelsWithDegenerateFaces(uint32_t n, ts_model* const* models)
{
    uint32_t count = 0;
    for (uint32_t i = 0; models != nullptr && i < n; i++)
        count += uint32_t(ModelHasDegenerateFaces(models[i]));
    return count;
}

int RemoveDegenerateFacesFromModels(uint32_t n, ts_model* const* models)
{
    for (uint32_t i = 0; models != nullptr && i < n; i++)
        RemoveDegenerateFaces(models[i]);
    return 0;
}

int FindAdjacentFace(const ts_model* model, uint16_t face, uint8_t edge, uint32_t* found)
{
    if (model == nullptr || model->faces == nullptr || face >= model->nfaces || edge > 2 ||
        found == nullptr)
        return -1;
    const uint16_t a = model->faces[face].vertices[edge];
    const uint16_t b = model->faces[face].vertices[(edge + 1) % 3];
    for (uint32_t f = 0; f < model->nfaces; f++) {
        if (f == face)
            continue;
        const uint16_t* v = model->faces[f].vertices;
        for (int i = 0; i < 3; i++) {
            // Any two distinct corners may match the ends in either order, so a neighbour is found
            // whichever way it winds the shared edge.
            if (!same_point(model, v[i], a))
                continue;
            for (int j = 0; j < 3; j++)
                if (j != i && same_point(model, v[j], b)) {
                    *found = f;
                    return 0;
                }
        }
    }
    return -1;
}
