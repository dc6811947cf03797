// Model mesh editing: welding coincident vertices, dropping duplicate faces, comparing faces and
// sorting vertex selections.
//
// The weld order compares each of x, y, z, u and v within a tolerance, so "equal" is not transitive
// and the order is not a strict weak order; NaN positions make every comparison "equal". The
// library sorts may read outside the array with such an order, so the sorts here are a merge sort
// of our own: every step reads and writes inside the two halves it merges, whatever the comparator
// answers, and equal items keep their order. Welding then goes through one table (each vertex to
// the first vertex of its run) applied in one pass over the faces.
#include "app/glue/MeshEditing.h"

#include "app/glue/SelectionSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Tolerance of each vertex component in the weld order.
constexpr float kWeldTolerance = 0.001f;
// Corner matching of CompareFaces: squared distance and squared map distance (plus 1e-8) below.
constexpr float kCornerMatch2 = 0.0001f;
constexpr float kMapMatchBias = 0.0001f * 0.0001f;

// Sorts items with cmp (negative: a before b), stably, reading and writing only inside the array
// whatever cmp answers.
template <typename T, typename Compare> void merge_sort(std::vector<T>& items, Compare cmp)
{
    const size_t n = items.size();
    if (n < 2)
        return;
    std::vector<T> buffer(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = cmp(items[j], items[i]) < 0 ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        items.swap(buffer);
    }
}

// A vertex's weld key: x, y, z, u, v.
struct WeldKey
{
    float c[5];
    uint16_t vertex;
};

int weld_order(const WeldKey& a, const WeldKey& b)
{
    for (int k = 0; k < 5; k++) {
        if (a.c[k] > b.c[k] + kWeldTolerance)
            return 1;
        if (a.c[k] < b.c[k] - kWeldTolerance)
            return -1;
    }
    return 0;
}

struct CentroidKey
{
    float c[3];
    uint16_t face;
};

int centroid_order(const CentroidKey& a, const CentroidKey& b)
{
    for (int k = 0; k < 3; k++) {
        if (a.c[k] > b.c[k])
            return 1;
        if (a.c[k] < b.c[k])
            return -1;
    }
    return 0;
}

bool corners_in_range(const ts_model* model, const ts_face& face)
{
    return model->vertices != nullptr && face.vertices[0] < model->nvertices &&
           face.vertices[1] < model->nvertices && face.vertices[2] < model->nvertices;
}

// Steps 1 and 2: every corner on a later vertex of a run moves to the run's first vertex.
void weld_vertices(ts_model* model)
{
    const uint32_t nvertices = model->nvertices;
    std::vector<WeldKey> keys(nvertices);
    for (uint32_t i = 0; i < nvertices; i++) {
        const ts_vertex& v = model->vertices[i];
        keys[i] = WeldKey{{v.p.v[0], v.p.v[1], v.p.v[2], v.map.v[0], v.map.v[1]}, uint16_t(i)};
    }
    merge_sort(keys, weld_order);

    std::vector<uint16_t> remap(nvertices);
    uint16_t first = 0;
    for (uint32_t i = 0; i < nvertices; i++) {
        if (i == 0 || weld_order(keys[i - 1], keys[i]) != 0)
            first = keys[i].vertex;
        remap[keys[i].vertex] = first;
    }
    for (uint32_t f = 0; f < model->nfaces; f++)
        for (uint16_t& v : model->faces[f].vertices)
            if (v < nvertices)
                v = remap[v];
}

// Step 3.
void remove_unused_vertices(ts_model* model)
{
    const uint32_t nvertices = model->nvertices;
    std::vector<uint8_t> used(nvertices, 0);
    const uint32_t nfaces = model->faces != nullptr ? model->nfaces : 0;
    for (uint32_t f = 0; f < nfaces; f++)
        for (uint16_t v : model->faces[f].vertices)
            if (v < nvertices)
                used[v] = 1;
    std::vector<uint16_t> unused;
    for (uint32_t v = 0; v < nvertices; v++)
        if (used[v] == 0)
            unused.push_back(uint16_t(v));
    if (!unused.empty())
        RemoveModelVertices(model, uint16_t(unused.size()), unused.data());
}

// Steps 4 to 6.
void remove_duplicate_faces(ts_model* model)
{
    const uint32_t nfaces = model->nfaces;
    std::vector<CentroidKey> keys;
    keys.reserve(nfaces);
    for (uint32_t f = 0; f < nfaces; f++) {
        const ts_face& face = model->faces[f];
        if (!corners_in_range(model, face))
            continue;
        CentroidKey key{{0.0f, 0.0f, 0.0f}, uint16_t(f)};
        bool finite = true;
        for (int k = 0; k < 3; k++) {
            float sum = 0.0f;
            for (uint16_t v : face.vertices)
                sum += model->vertices[v].p.v[k];
            key.c[k] = sum / 3.0f;
            finite = finite && !std::isnan(key.c[k]);
        }
        if (finite)
            keys.push_back(key);
    }
    merge_sort(keys, centroid_order);

    std::vector<uint8_t> duplicate(nfaces, 0);
    std::vector<uint16_t> kept;
    size_t start = 0;
    while (start < keys.size()) {
        size_t end = start + 1;
        while (end < keys.size() && centroid_order(keys[end - 1], keys[end]) == 0)
            end++;
        kept.assign(1, keys[start].face);
        for (size_t i = start + 1; i < end; i++) {
            const uint16_t later = keys[i].face;
            bool matched = false;
            for (uint16_t earlier : kept)
                if (CompareFaces(model, earlier, later) != 0) {
                    matched = true;
                    break;
                }
            if (matched)
                duplicate[later] = 1;
            else
                kept.push_back(later);
        }
        start = end;
    }

    std::vector<uint16_t> doomed;
    for (uint32_t f = 0; f < nfaces; f++)
        if (duplicate[f] != 0)
            doomed.push_back(uint16_t(f));
    if (!doomed.empty())
        RemoveModelFaces(model, uint16_t(doomed.size()), doomed.data());
}

} // namespace

int OptimiseModel(ts_model* model)
{
    if (model == nullptr)
        return -1;
    if (model->vertices == nullptr || model->nvertices == 0)
        return 0;
    if (model->faces != nullptr)
        weld_vertices(model);
    remove_unused_vertices(model);
    if (model->faces != nullptr && model->nfaces > 1)
        remove_duplicate_faces(model);
    return 0;
}

int CompareFaces(const ts_model* model, uint16_t faceA, uint16_t faceB)
{
    if (model == nullptr || model->faces == nullptr || faceA >= model->nfaces ||
        faceB >= model->nfaces)
        return 0;
    const ts_face& a = model->faces[faceA];
    const ts_face& b = model->faces[faceB];
    if (a.material != b.material)
        return 0;
    if (!corners_in_range(model, a) || !corners_in_range(model, b))
        return 0;
    int match[3];
    for (int i = 0; i < 3; i++) {
        const ts_vertex& va = model->vertices[a.vertices[i]];
        match[i] = -1;
        for (int j = 0; j < 3 && match[i] < 0; j++) {
            const ts_vertex& vb = model->vertices[b.vertices[j]];
            float d2 = 0.0f;
            for (int k = 0; k < 3; k++)
                d2 += (va.p.v[k] - vb.p.v[k]) * (va.p.v[k] - vb.p.v[k]);
            const float du = va.map.v[0] - vb.map.v[0];
            const float dv = va.map.v[1] - vb.map.v[1];
            if (d2 < kCornerMatch2 && du * du + dv * dv + kMapMatchBias < kCornerMatch2)
                match[i] = j;
        }
        if (match[i] < 0)
            return 0;
    }
    if (match[0] == 0 && match[1] == 1 && match[2] == 2)
        return 1;
    if ((match[0] == 1 && match[1] == 2 && match[2] == 0) ||
        (match[0] == 2 && match[1] == 0 && match[2] == 1))
        return 2;
    return 3;
}

int SortSelectionByAxis(SelectionSet* set, int axis)
{
    if (set == nullptr || (set->kind & kSelectKindMask) != kSelectVertices || axis < 1 ||
        axis > 3)
        return 0;
    const ts_model* model = set->model;
    const bool throughMatrix = (set->kind & kSelectionMatrixValid) != 0 && set->matrix != nullptr;

    // Rank 0: a position, by value; 1: not a number; 2: no such vertex.
    struct Key
    {
        int rank;
        float value;
        uint16_t index;
    };
    std::vector<Key> keys(set->count);
    for (uint32_t i = 0; i < set->count; i++) {
        const uint16_t index = set->indices[i];
        Key key{2, 0.0f, index};
        if (model != nullptr && model->vertices != nullptr && index < model->nvertices) {
            ts_vector3 p = model->vertices[index].p;
            if (throughMatrix) {
                const ts_vector3 local = p;
                TsMatrix34ApplyP(&p, &local, set->matrix);
            }
            key.value = p.v[axis - 1];
            key.rank = std::isnan(key.value) ? 1 : 0;
        }
        keys[i] = key;
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.rank == 0 && a.value < b.value;
    });
    for (uint32_t i = 0; i < set->count; i++)
        set->indices[i] = keys[i].index;
    return 1;
}
