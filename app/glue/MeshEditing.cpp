// Model mesh editing: the array primitives.
#include "app/glue/MeshEditing.h"

#include "app/glue/FlagSet.h"

#include <cstring>
#include <vector>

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
    if (count == 0)
        return nullptr;
    return static_cast<T*>(TsResAllocate(model, sizeof(T) * count, resClass));
}

// Frees an array the model owns; an array the model does not own (one a caller put there) is left
// to its owner.
static void free_block(ts_model* model, void* block)
{
    if (block != nullptr && TsResIsChild(model, block))
        TsResFree(block);
}

// [SECTION] Appending

int32_t AppendModelVertices(ts_model* model, uint16_t n, const ts_vertex* vertices)
{
    if (model == nullptr || vertices == nullptr)
        return -1;
    const uint32_t old = model->nvertices;
    if (n == 0)
        return int32_t(old);
    if (old + n > kMaxModelItems)
        return -1;
    ts_vertex* block = new_block<ts_vertex>(model, old + n, TS_MEMORY_VERTICES);
    if (block == nullptr)
        return -1;
    if (old > 0 && model->vertices != nullptr)
        std::memcpy(block, model->vertices, sizeof(ts_vertex) * old);
    for (uint32_t i = 0; i < n; i++)
        CopyModelVertex(&block[old + i], &vertices[i]);
    free_block(model, model->vertices);
    model->vertices = block;
    model->nvertices = uint16_t(old + n);
    return int32_t(old);
}

int32_t AppendModelVertex(ts_model* model, const ts_vertex* vertex)
{
    return AppendModelVertices(model, 1, vertex);
}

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
    for (uint32_t i = 0; i < n; i++) {
        if (indices[i] >= count) {
            TS_UASSERT("Index beyond the model's array" && indices[i] < count);
            return false;
        }
        marked.Set(indices[i]);
    }
    if (marked.CountSet() != n) {
        TS_UASSERT("Indices to remove must be distinct" && marked.CountSet() == n);
        return false;
    }
    return true;
}

int RemoveModelVertices(ts_model* model, uint16_t n, const uint16_t* indices)
{
    TS_UASSERT("NULL pointer to a model" && model != nullptr);
    TS_UASSERT("NULL pointer to the indices" && indices != nullptr);
    if (model == nullptr || indices == nullptr)
        return 0;
    const uint32_t count = model->nvertices;
    TS_UASSERT("Vertices to remove: 0 < n <= nvertices" && n > 0 && n <= count);
    if (n == 0 || n > count || model->vertices == nullptr)
        return 0;
    CFlagSet marked(count);
    if (!mark_listed(marked, count, n, indices))
        return 0;

    const uint32_t left = count - n;
    ts_vertex* block = nullptr;
    if (left > 0) {
        block = new_block<ts_vertex>(model, left, TS_MEMORY_VERTICES);
        if (block == nullptr)
            return 0;
        uint32_t to = 0;
        for (uint32_t i = 0; i < count; i++)
            if (!marked.IsSet(i))
                block[to++] = model->vertices[i];
    }

    // The new index of every old one: minus the removed vertices at or below it. A corner on a
    // removed vertex would land one below the next kept vertex; it is held inside the array.
    std::vector<uint16_t> remap(count);
    uint32_t removed = 0;
    for (uint32_t i = 0; i < count; i++) {
        if (marked.IsSet(i))
            removed++;
        const uint32_t to = i >= removed ? i - removed : 0;
        remap[i] = uint16_t(left == 0 ? 0 : (to < left ? to : left - 1));
    }
    for (uint32_t f = 0; f < model->nfaces && model->faces != nullptr; f++)
        for (uint16_t& v : model->faces[f].vertices)
            if (v < count)
                v = remap[v];
            else
                v = 0;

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
