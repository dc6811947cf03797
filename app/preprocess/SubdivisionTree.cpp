// The quadtree of the track preprocessor (see the header).
//
// A node is split in x first, into a front half (x > sx) and a back half, then each half in z into
// its two slots. The children's lists are sized by counting beforehand on which sides of the plane
// each polygon falls (in front, behind or cut), so a split into them never runs out of room; the
// two halves, needed only while their node is split, are two lists kept for the whole subdivision
// with room for all the root's polygons. A split that fails (a piece of more than eight corners)
// leaves the node a leaf of all its polygons.
#include "app/preprocess/SubdivisionTree.h"

#include "app/geometry/ClassifyBoundsAgainstPlane.h"
#include "app/glue/InternalObject.h"
#include "app/glue/ModelTransforms.h"
#include "app/preprocess/PreprocessReport.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The most vertices or faces a model's 16-bit counts hold; also the cap on a numbered node's face
// count.
constexpr uint32_t kModelLimit = 0xFFFF;
constexpr const char* kLeafModelName = "NODE";

// [SECTION] Small helpers

ts_bounds3 EmptyBox()
{
    // Minimum at FLT_MAX and maximum at -FLT_MAX, so the first Extend sets both to that point and
    // IsEmpty holds until then.
    ts_bounds3 b;
    for (int k = 0; k < 3; ++k) {
        b.min.v[k] = FLT_MAX;
        b.max.v[k] = -FLT_MAX;
    }
    return b;
}

void Extend(ts_bounds3& b, const ts_vector3& p)
{
    for (int k = 0; k < 3; ++k) {
        b.min.v[k] = std::min(b.min.v[k], p.v[k]);
        b.max.v[k] = std::max(b.max.v[k], p.v[k]);
    }
}

bool IsEmpty(const ts_bounds3& b)
{
    return b.min.v[0] > b.max.v[0] || b.min.v[1] > b.max.v[1] || b.min.v[2] > b.max.v[2];
}

void Union(ts_bounds3& a, const ts_bounds3& b)
{
    // An empty box is skipped, since extending by its min and max would stretch the union out to
    // ±FLT_MAX.
    if (IsEmpty(b))
        return;
    Extend(a, b.min);
    Extend(a, b.max);
}

float Distance(const ts_vector3& a, const ts_vector3& b)
{
    const float dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

ts_vector4 Plane(float a, float b, float c, float d)
{
    ts_vector4 p;
    p.v[0] = a;
    p.v[1] = b;
    p.v[2] = c;
    p.v[3] = d;
    return p;
}

SubdivisionNode* NewNode(SubdivisionTree* tree)
{
    // Each node is allocated as a resource of the tree, so freeing the tree with TsResFree frees
    // its nodes with it.
    auto* node = static_cast<SubdivisionNode*>(
        TsResAllocate(tree, sizeof(SubdivisionNode), TS_MEMORY_APPLICATION));
    if (node != nullptr)
        node->bounds = EmptyBox();
    return node;
}

// Hands the list to the node, so that it goes when the node goes.
void GiveList(SubdivisionNode* node, PolygonList* list)
{
    if (list != nullptr)
        TsResAdd(node, list);
    node->polygons = list;
}

void DropList(SubdivisionNode* node)
{
    FreePolygonList(node->polygons);
    node->polygons = nullptr;
}

ts_vertex CornerVertex(const PolygonCorner& c)
{
    // A reference corner reads its vertex from the referenced model; a null model or an index past
    // its vertices gives an all-zero vertex instead.
    if (c.kind != CornerKind::Reference)
        return c.vertex;
    ts_vertex v;
    std::memset(&v, 0, sizeof v);
    const ts_model* m = c.ref.model;
    if (m != nullptr && m->vertices != nullptr && c.ref.index < m->nvertices)
        v = m->vertices[c.ref.index];
    return v;
}

// How many polygons of the list a split by the plane can put in front and behind.
void CountSides(const PolygonList* list, const ts_vector4& plane, float tolerance, uint32_t* front,
                uint32_t* back)
{
    *front = 0;
    *back = 0;
    // A polygon that is cut counts on both sides: one polygon in front, one behind and one cut
    // give front 2 and back 2, the room each child list needs.
    for (uint32_t i = 0; i < list->count; ++i) {
        const int side = ClassifyPolygonAgainstPlane(list->records[i], plane, tolerance);
        if (side != kPolygonBehind)
            ++*front;
        if (side != kPolygonInFront)
            ++*back;
    }
}

// [SECTION] Leaf models

// A vertex compared whole, byte for byte.
struct VertexKey
{
    // Keys are compared with memcmp, so vertices that differ in any byte, for example 0.0f against
    // -0.0f, stay distinct.
    uint32_t words[sizeof(ts_vertex) / 4];
    bool operator==(const VertexKey& o) const
    {
        return std::memcmp(words, o.words, sizeof words) == 0;
    }
};
// The key copies a vertex as whole 32-bit words; a vertex size that is not a multiple of four
// stops the build.
static_assert(sizeof(ts_vertex) % 4 == 0, "a vertex is whole words");

struct VertexKeyHash
{
    size_t operator()(const VertexKey& k) const
    {
        // Each word is xored in and multiplied through 64 bits, then narrowed to size_t.
        uint64_t h = 1469598103934665603ull;
        for (uint32_t w : k.words)
            h = (h ^ w) * 1099511628211ull;
        return size_t(h);
    }
};

// A "NODE" model of a list whose corners carry their own vertices: each distinct vertex once, in
// order of first use, the polygons as fans. Null when it would not fit a model.
ts_model* BuildOwnVertexModel(const PolygonList* list)
{
    // A polygon of n corners fans into n − 2 faces, for example three for a pentagon; the total is
    // checked against the model limit before any vertex work.
    uint64_t faceTotal = 0;
    for (uint32_t r = 0; r < list->count; ++r)
        if (list->records[r].cornerCount >= 3)
            faceTotal += list->records[r].cornerCount - 2u;
    if (faceTotal > kModelLimit)
        return nullptr;
    std::unordered_map<VertexKey, uint16_t, VertexKeyHash> seen;
    std::vector<ts_vertex> vertices;
    std::vector<uint16_t> corners;
    corners.reserve(size_t(list->count) * 3);
    for (uint32_t r = 0; r < list->count; ++r) {
        const PolygonRecord& rec = list->records[r];
        for (int k = 0; k < rec.cornerCount; ++k) {
            const ts_vertex v = CornerVertex(rec.corners[k]);
            VertexKey key;
            std::memcpy(key.words, &v, sizeof key.words);
            auto it = seen.find(key);
            if (it == seen.end()) {
                // The check comes before the insert, so a 65,536th distinct vertex fails the build
                // and every index fits in uint16_t.
                if (vertices.size() >= kModelLimit)
                    return nullptr;
                it = seen.emplace(key, uint16_t(vertices.size())).first;
                vertices.push_back(v);
            }
            // corners holds each corner's model index in record order; the loop below reads it
            // back in the same order.
            corners.push_back(it->second);
        }
    }
    ts_model* model = TsModelAllocate(kLeafModelName, int32_t(vertices.size()), int32_t(faceTotal));
    if (model == nullptr)
        return nullptr;
    model->flags = uint16_t((model->flags | TS_MODF_UPDATEABLE) &
                            ~(TS_MODF_DONT_WELD | TS_MODF_CUSTOM_NORMALS));
    std::copy(vertices.begin(), vertices.end(), model->vertices);
    uint32_t f = 0;
    size_t c = 0;
    for (uint32_t r = 0; r < list->count; ++r) {
        const PolygonRecord& rec = list->records[r];
        // idx walks corners in step with the records, each record's indices starting where the
        // previous one's ended; WritePolygonFan returns the faces it wrote, which advances f.
        const uint16_t* idx = corners.data() + c;
        c += rec.cornerCount;
        f += WritePolygonFan(rec, idx, model->faces + f);
    }
    return model;
}

// [SECTION] Subdivision

class Subdivider
{
public:
    // Depth is clamped to kDeepestNode whatever the settings ask.
    Subdivider(SubdivisionTree* tree, const SubdivisionSettings& settings, bool ownVertices)
        : m_tree(tree), m_settings(settings), m_ownVertices(ownVertices),
          m_maxDepth(std::min<uint32_t>(settings.maxDepth, kDeepestNode))
    {
    }

    ~Subdivider()
    {
        FreePolygonList(m_front);
        FreePolygonList(m_back);
    }
    Subdivider(const Subdivider&) = delete;
    Subdivider& operator=(const Subdivider&) = delete;

    bool Failed() const { return m_failed; }

    void Subdivide(SubdivisionNode* node)
    {
        // One progress step per node visited, split or not.
        platform::Ui().progress->Step();
        // On the model path the root holds only the track model, and its polygon list is built
        // here on the first visit.
        if (node->model != nullptr && node->polygons == nullptr) {
            PolygonList* list = MakePolygonListFromModel(node->model);
            if (list == nullptr)
                return Fail("There is not enough memory to subdivide the track.");
            GiveList(node, list);
        }
        // A node with no list becomes a leaf with no model.
        if (node->polygons == nullptr)
            return MakeLeaf(node);
        const uint32_t kind = m_settings.kind;
        // Split only when over the face limit and above the depth limit: with maxFaces 128 and
        // maxDepth 3, a node of 200 polygons at depth 2 splits, and the same node at depth 3
        // becomes a leaf.
        if ((kind == kSubdivideQuadtree || kind == kSubdivideOctree) &&
            node->polygons->count > m_settings.maxFaces && node->depth < m_maxDepth) {
            const ts_bounds3 box = VertexBox(node);
            node->splitKind = kind;
            if (kind == kSubdivideQuadtree) {
                // Splits at the middle of the vertex box in x and z; y is never split. A box from
                // x = -10 to 30 splits at x = 10.
                node->split[0] = (box.min.v[0] + box.max.v[0]) * 0.5f;
                node->split[1] = (box.min.v[2] + box.max.v[2]) * 0.5f;
                Split(node);
            } else {
                // No octree split exists: the node keeps its polygons and flags 0.
                for (int k = 0; k < 3; ++k)
                    node->split[k] = (box.min.v[k] + box.max.v[k]) * 0.5f;
            }
            // Split sets kNodeInner only when it succeeds; otherwise the node is already a leaf or
            // the run has failed.
            if (m_failed || node->flags != kNodeInner)
                return;
            for (SubdivisionNode*& child : node->children) {
                if (child == nullptr)
                    continue;
                // An empty child is freed and its slot nulled, so the walks and LocatePoint find
                // null there.
                if (child->polygons == nullptr || child->polygons->count == 0) {
                    TsResFree(child);
                    child = nullptr;
                    continue;
                }
                Subdivide(child);
                if (m_failed)
                    return;
            }
        } else {
            MakeLeaf(node);
        }
    }

private:
    // Only the first failure is reported; later ones only keep the flag set.
    void Fail(const std::string& text)
    {
        if (!m_failed)
            ReportPreprocessStop(text);
        m_failed = true;
    }

    // The box of the node's vertices: its model's when it has one, else its polygons' corners.
    static ts_bounds3 VertexBox(const SubdivisionNode* node)
    {
        ts_bounds3 box = EmptyBox();
        // The model's whole vertex array counts, including vertices that no face uses.
        if (node->model != nullptr && node->model->vertices != nullptr) {
            for (uint32_t i = 0; i < node->model->nvertices; ++i)
                Extend(box, node->model->vertices[i].p);
        } else if (node->polygons != nullptr) {
            for (uint32_t r = 0; r < node->polygons->count; ++r) {
                const PolygonRecord& rec = node->polygons->records[r];
                for (int k = 0; k < rec.cornerCount; ++k)
                    Extend(box, PolygonCornerPosition(rec.corners[k]));
            }
        }
        return box;
    }

    // Makes the node a leaf of its polygons: its model built, registered when it has faces and
    // vertices.
    void MakeLeaf(SubdivisionNode* node)
    {
        // The model is taken off the node before the leaf's own is built; on the model path that
        // is the track model, which is dropped from the node here but not freed.
        node->flags = kNodeLeaf;
        node->model = nullptr;
        PolygonList* list = node->polygons;
        ts_model* model = nullptr;
        if (list != nullptr && list->count > 0) {
            model = m_ownVertices ? BuildOwnVertexModel(list) : BuildModelFromPolygonList(list);
            if (model == nullptr) {
                // The face count is worked out again only for the message.
                uint64_t faces = 0;
                for (uint32_t r = 0; r < list->count; ++r)
                    if (list->records[r].cornerCount >= 3)
                        faces += list->records[r].cornerCount - 2u;
                return Fail(platform::FormatC(
                    "A quadtree leaf of %llu faces at depth %u does not fit one model (at most "
                    "65,535 vertices and 65,535 faces): allow a greater depth or fewer faces per "
                    "node.",
                    static_cast<unsigned long long>(faces), unsigned(node->depth)));
            }
        }
        // The polygon list goes whether or not a model was made.
        DropList(node);
        // A model with no faces or no vertices is freed rather than registered, leaving the leaf
        // with no model.
        if (model != nullptr && model->nfaces > 0 && model->nvertices > 0) {
            TsModelAdd(model);
            node->model = model;
        } else if (model != nullptr) {
            TsModelFree(model);
        }
    }

    SubdivisionNode* NewChild(SubdivisionNode* node, int slot, uint32_t capacity, ts_model* source)
    {
        SubdivisionNode* child = NewNode(m_tree);
        if (child == nullptr)
            return nullptr;
        child->depth = uint8_t(node->depth + 1);
        child->parent = node;
        // The capacity comes from CountSides, so splitting a half into this list cannot run out of
        // room.
        PolygonList* list = AllocatePolygonList(capacity, source);
        if (list == nullptr) {
            // The list did not attach, so only the node needs freeing.
            TsResFree(child);
            return nullptr;
        }
        GiveList(child, list);
        node->children[slot] = child;
        return child;
    }

    // Freeing a child also frees the list GiveList attached to it.
    void FreeChildren(SubdivisionNode* node)
    {
        for (SubdivisionNode*& child : node->children) {
            if (child != nullptr)
                TsResFree(child);
            child = nullptr;
        }
        node->slotCount = 0;
    }

    // Splits one half (already cut in x) in z into the slots front (z > sz) and back.
    bool SplitHalf(const PolygonList* half, const ts_vector4& plane, SubdivisionNode* front,
                   SubdivisionNode* back)
    {
        return SplitPolygonList(half, plane, front->polygons, back->polygons,
                                m_settings.tolerance) == kSplitDone;
    }

    void Split(SubdivisionNode* node)
    {
        PolygonList* own = node->polygons;
        ts_model* source = own->sourceModel;
        const float tolerance = m_settings.tolerance;
        // Plane (1,0,0,-sx) gives x − sx, positive on the x > sx side that the front half takes;
        // planeZ works the same in z.
        const ts_vector4 planeX = Plane(1, 0, 0, -node->split[0]);
        const ts_vector4 planeZ = Plane(0, 0, 1, -node->split[1]);

        // The halves: the root's count is the most any node holds.
        if (m_front == nullptr) {
            // Both halves are sized for the root's count and reused for every later split.
            m_front = AllocatePolygonList(own->count, source);
            m_back = AllocatePolygonList(own->count, source);
            if (m_front == nullptr || m_back == nullptr)
                return Fail("There is not enough memory to subdivide the track.");
        }
        PolygonList* front = m_front;
        PolygonList* back = m_back;
        // Cut polygons can make a list outgrow the halves, and a split can fail or yield nothing;
        // any of these makes the node a leaf of its own polygons.
        if (own->count > front->capacity ||
            SplitPolygonList(own, planeX, front, back, tolerance) != kSplitDone ||
            (front->count == 0 && back->count == 0))
            return MakeLeaf(node);

        // Slots 1 and 3 take the front half, 0 and 2 the back half.
        bool made = true;
        // Each count is named for the slot it sizes: n3 and n1 are the front half's polygons in
        // front of and behind planeZ.
        uint32_t n3 = 0, n1 = 0, n2 = 0, n0 = 0;
        if (front->count > 0) {
            CountSides(front, planeZ, tolerance, &n3, &n1);
            // The && stops at the first child that fails, leaving the other slot null for
            // FreeChildren.
            made = NewChild(node, 1, n1, source) && NewChild(node, 3, n3, source);
        }
        if (made && back->count > 0) {
            CountSides(back, planeZ, tolerance, &n2, &n0);
            made = NewChild(node, 0, n0, source) && NewChild(node, 2, n2, source);
        }
        // Four slots are recorded even when one half is empty, whose slots stay null.
        node->slotCount = kQuadtreeSlots;
        if (!made) {
            FreeChildren(node);
            return Fail("There is not enough memory to subdivide the track.");
        }
        bool split = true;
        if (front->count > 0)
            split = SplitHalf(front, planeZ, node->children[3], node->children[1]);
        if (split && back->count > 0)
            split = SplitHalf(back, planeZ, node->children[2], node->children[0]);
        // The node still holds its own polygons, so on a failed split it becomes a leaf of them.
        if (!split) {
            FreeChildren(node);
            return MakeLeaf(node);
        }
        node->flags = kNodeInner;
        // The node's own list is dropped only after both halves are split; the halves are
        // overwritten by the next split.
        DropList(node);
        node->model = nullptr;
    }

    SubdivisionTree* m_tree;
    SubdivisionSettings m_settings;
    bool m_ownVertices;
    uint32_t m_maxDepth;
    bool m_failed = false;
    PolygonList* m_front = nullptr; // the halves of the node being split
    PolygonList* m_back = nullptr;
};

SubdivisionTree* NewTree()
{
    return static_cast<SubdivisionTree*>(
        TsResAllocate(nullptr, sizeof(SubdivisionTree), TS_MEMORY_APPLICATION));
}

void UnregisterLeafModels(SubdivisionNode* node)
{
    if (node == nullptr)
        return;
    // Only leaf models are removed from the engine and freed.
    if (node->flags == kNodeLeaf && node->model != nullptr) {
        TsModelRemove(node->model);
        TsModelFree(node->model);
        node->model = nullptr;
    }
    for (SubdivisionNode* child : node->children)
        UnregisterLeafModels(child);
}

// Allocates both bit sets for the tree's node count.
bool AllocateBitSets(SubdivisionTree* tree)
{
    // One bit per node, rounded up with a spare byte: 21 nodes take 3 bytes, and so do 16.
    const uint32_t bytes = tree->nodeCount / 8 + 1;
    for (BitSet* set : {&tree->visible, &tree->culled}) {
        // The sets are allocated as resources of the tree, so they go when the tree is freed.
        set->bytes = static_cast<uint8_t*>(TsResAllocate(tree, bytes, TS_MEMORY_APPLICATION));
        if (set->bytes == nullptr)
            return false;
        set->byteCount = bytes;
        set->bitCount = tree->nodeCount;
    }
    return true;
}

SubdivisionTree* RunSubdivision(SubdivisionTree* tree, const SubdivisionSettings& settings,
                                bool ownVertices)
{
    platform::IProgress& progress = *platform::Ui().progress;
    progress.SetText("Starting subdivision...");
    progress.SetRange(0, 100, 1);
    Subdivider subdivider(tree, settings, ownVertices);
    subdivider.Subdivide(tree->root);
    // Numbering and bit sets follow only a successful subdivision; on any failure the leaf models
    // are removed, the tree is freed and null is returned.
    if (!subdivider.Failed()) {
        NumberSubdivisionTree(tree);
        if (AllocateBitSets(tree))
            return tree;
        ReportPreprocessStop("There is not enough memory to subdivide the track.");
    }
    UnregisterLeafModels(tree->root);
    TsResFree(tree);
    return nullptr;
}

// [SECTION] Numbering

class Numberer
{
public:
    explicit Numberer(SubdivisionTree* tree) : m_tree(tree) {}

    void Number(SubdivisionNode* node)
    {
        node->faceCount = 0;
        // Indices run in pre-order: root 0, then each child's subtree in slot order. A root with
        // children in slots 0 and 3, both leaves, numbers them 1 and 2.
        node->index = m_tree->nodeCount++;
        node->depth = node->parent != nullptr ? uint8_t(node->parent->depth + 1) : 0;
        // A node with neither flag is numbered but keeps the bounds, centre and radius it had.
        if (node->flags & kNodeLeaf) {
            NumberLeaf(node);
        } else if (node->flags & kNodeInner) {
            NumberInner(node);
        }
    }

private:
    static void NumberLeaf(SubdivisionNode* node)
    {
        node->bounds = EmptyBox();
        const ts_model* m = node->model;
        if (m != nullptr && m->vertices != nullptr)
            for (uint32_t i = 0; i < m->nvertices; ++i)
                Extend(node->bounds, m->vertices[i].p);
        if (IsEmpty(node->bounds)) {
            node->centre = ts_vector3{};
            node->radius = 0;
        } else {
            for (int k = 0; k < 3; ++k)
                node->centre.v[k] = (node->bounds.min.v[k] + node->bounds.max.v[k]) * 0.5f;
            // The radius reaches the box's corner: a box from 0 to 2 on each axis gives centre
            // (1,1,1) and radius √3, about 1.732.
            node->radius = Distance(node->centre, node->bounds.max);
        }
        node->faceCount = m != nullptr && m->faces != nullptr ? m->nfaces : 0;
    }

    void NumberInner(SubdivisionNode* node)
    {
        uint32_t faces = 0;
        uint32_t present = 0;
        // An inner node's centre is the mean of its children's centres, and its radius covers each
        // child's sphere: centres (0,0,0) and (4,0,0) of radius 1 give centre (2,0,0) and radius
        // 3.
        ts_vector3 sum{};
        node->bounds = EmptyBox();
        for (SubdivisionNode* child : node->children) {
            if (child == nullptr)
                continue;
            Number(child);
            faces += child->faceCount;
            ++present;
            for (int k = 0; k < 3; ++k)
                sum.v[k] += child->centre.v[k];
            Union(node->bounds, child->bounds);
        }
        // faceCount is 16-bit, so a larger sum is logged and capped.
        if (faces > kModelLimit) {
            PreprocessLogf("Node %u holds %u faces: its count is held at 65535.", node->index,
                           faces);
            faces = kModelLimit;
        }
        node->faceCount = uint16_t(faces);
        node->centre = ts_vector3{};
        node->radius = 0;
        // An inner node with no children keeps a zero centre, a zero radius and an empty box.
        if (present == 0)
            return;
        for (int k = 0; k < 3; ++k)
            node->centre.v[k] = sum.v[k] / float(present);
        for (SubdivisionNode* child : node->children)
            if (child != nullptr)
                node->radius =
                    std::max(node->radius, Distance(node->centre, child->centre) + child->radius);
    }

    SubdivisionTree* m_tree;
};

// [SECTION] Queries

void SetBit(BitSet& set, uint32_t i)
{
    // An index outside the set is ignored, as it is by GetBit.
    if (i < set.bitCount && i / 8 < set.byteCount)
        set.bytes[i / 8] |= uint8_t(1u << (i % 8));
}

bool GetBit(const BitSet& set, uint32_t i)
{
    return i < set.bitCount && i / 8 < set.byteCount && ((set.bytes[i / 8] >> (i % 8)) & 1u);
}

void ClearBits(SubdivisionTree* tree)
{
    // Both sets are cleared before each classification, so bits from an earlier query do not mix
    // in.
    if (tree->visible.bytes != nullptr)
        std::memset(tree->visible.bytes, 0, tree->visible.byteCount);
    if (tree->culled.bytes != nullptr)
        std::memset(tree->culled.bytes, 0, tree->culled.byteCount);
}

void MarkLeavesVisible(SubdivisionTree* tree, SubdivisionNode* node)
{
    if (node == nullptr)
        return;
    if (node->flags & kNodeLeaf)
        SetBit(tree->visible, node->index);
    for (SubdivisionNode* child : node->children)
        MarkLeavesVisible(tree, child);
}

// kBoundsBehind when the box is wholly behind one of the planes, kBoundsInFront when it is in
// front of all, else kBoundsStraddling.
int ClassifyBox(const ts_bounds3& box, const PlaneSet& planes)
{
    bool allFront = true;
    // At most kMaxPlanes planes are used, whatever count says.
    const uint32_t n = std::min<uint32_t>(planes.count, kMaxPlanes);
    for (uint32_t i = 0; i < n; ++i) {
        const int side = ClassifyBoundsAgainstPlane(box, planes.planes[i]);
        // Behind any one plane puts the box wholly outside the region in front of them all.
        if (side == kBoundsBehind)
            return kBoundsBehind;
        if (side != kBoundsInFront)
            allFront = false;
    }
    return allFront ? kBoundsInFront : kBoundsStraddling;
}

// A whole subtree is decided by one bit at its highest decided node; RenderVisible and EnumVisible
// stop there and go no deeper.
void ClassifyPlanes(SubdivisionTree* tree, SubdivisionNode* node, const PlaneSet& planes)
{
    if (node == nullptr)
        return;
    const int side = ClassifyBox(node->bounds, planes);
    if (side == kBoundsBehind) {
        SetBit(tree->culled, node->index);
    } else if (side == kBoundsInFront) {
        SetBit(tree->visible, node->index);
    } else if (node->flags & kNodeInner) {
        for (SubdivisionNode* child : node->children)
            ClassifyPlanes(tree, child, planes);
    } else if (node->flags & kNodeLeaf) {
        // A straddling leaf counts as visible.
        SetBit(tree->visible, node->index);
    }
}

// Only leaf bits are set here and culled stays clear; a subtree wholly behind is simply left
// unmarked.
void ClassifyLeaves(SubdivisionTree* tree, SubdivisionNode* node, const PlaneSet& planes)
{
    if (node == nullptr)
        return;
    const int side = ClassifyBox(node->bounds, planes);
    if (side == kBoundsBehind)
        return;
    if (side == kBoundsInFront) {
        MarkLeavesVisible(tree, node);
    } else if (node->flags & kNodeInner) {
        for (SubdivisionNode* child : node->children)
            ClassifyLeaves(tree, child, planes);
    } else if (node->flags & kNodeLeaf) {
        SetBit(tree->visible, node->index);
    }
}

void ClassifySphere(SubdivisionTree* tree, SubdivisionNode* node, const ts_vector3& centre,
                    float radius)
{
    if (node == nullptr)
        return;
    const float d = Distance(node->centre, centre);
    // Disjoint when the centres are farther apart than the two radii; inside when d plus the
    // node's radius fits in the query: a query of radius 10 at the origin holds a node at (3,0,0)
    // of radius 2, since 3 + 2 ≤ 10.
    if (d > node->radius + radius) {
        SetBit(tree->culled, node->index);
    } else if (d + node->radius <= radius) {
        SetBit(tree->visible, node->index);
    } else if (node->flags & kNodeInner) {
        for (SubdivisionNode* child : node->children)
            ClassifySphere(tree, child, centre, radius);
    } else if (node->flags & kNodeLeaf) {
        SetBit(tree->visible, node->index);
    }
}

void RenderVisible(SubdivisionTree* tree, SubdivisionNode* node)
{
    // Culled is checked before visible; a culled node hides its whole subtree.
    if (node == nullptr || GetBit(tree->culled, node->index))
        return;
    // A visible node's bit stands for its whole subtree: its actor, if it has one, is drawn and
    // its children are not visited.
    if (GetBit(tree->visible, node->index)) {
        if (node->actor != nullptr)
            TsZsbSceneRenderAdd(node->actor);
        return;
    }
    for (SubdivisionNode* child : node->children)
        RenderVisible(tree, child);
}

uint32_t EnumVisible(SubdivisionTree* tree, SubdivisionNode* node, SubdivisionNodeCallback fn,
                     void* arg)
{
    if (node == nullptr || GetBit(tree->culled, node->index))
        return 0;
    // The first nonzero result from fn stops the walk and is returned.
    if (GetBit(tree->visible, node->index))
        return fn(node, arg);
    for (SubdivisionNode* child : node->children)
        if (uint32_t r = EnumVisible(tree, child, fn, arg))
            return r;
    return 0;
}

uint32_t EnumLeaves(SubdivisionNode* node, SubdivisionNodeCallback fn, void* arg)
{
    if (node == nullptr)
        return 0;
    if (node->flags & kNodeLeaf)
        return fn(node, arg);
    for (SubdivisionNode* child : node->children)
        if (uint32_t r = EnumLeaves(child, fn, arg))
            return r;
    return 0;
}

// [SECTION] The polygons of a whole track

// The material an actor draws its faces with when they have none: its own, else the nearest
// ancestor's up to and including top.
ts_material* InheritedMaterial(const ts_actor* actor, const ts_actor* top)
{
    // The walk goes up the parents and stops after top, so materials above the track are never
    // used.
    for (const ts_actor* a = actor; a != nullptr; a = a->parent) {
        if (a->material != nullptr)
            return a->material;
        if (a == top)
            break;
    }
    return nullptr;
}

bool HasFaces(const ts_model* m)
{
    return m != nullptr && m->faces != nullptr && m->vertices != nullptr && m->nfaces > 0;
}

// Every actor of the tree with a model, internal actors and their subtrees left out, top first.
std::vector<ts_actor*> ModelActors(ts_actor* top)
{
    std::vector<ts_actor*> found;
    std::vector<ts_actor*> pending{top};
    while (!pending.empty()) {
        ts_actor* a = pending.back();
        pending.pop_back();
        // Internal actors are skipped with their subtrees, except top itself.
        if (a != top && IsInternalActor(a))
            continue;
        if (HasFaces(a->model))
            found.push_back(a);
        const size_t mark = pending.size();
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            pending.push_back(c);
        // The children are reversed once pushed, so they pop in list order: a pre-order walk with
        // top first.
        std::reverse(pending.begin() + std::ptrdiff_t(mark), pending.end());
    }
    return found;
}

PolygonList* TrackPolygons(ts_actor* track)
{
    const std::vector<ts_actor*> actors = ModelActors(track);
    // Summed in 64 bits so that a total above UINT32_MAX can be refused.
    uint64_t total = 0;
    for (ts_actor* a : actors)
        total += a->model->nfaces;
    if (total > UINT32_MAX)
        return nullptr;
    PolygonList* list = AllocatePolygonList(uint32_t(total), nullptr);
    if (list == nullptr)
        return nullptr;
    for (ts_actor* a : actors) {
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, a, track);
        // Corners in the opposite order under a mirroring placement, so that faces keep showing
        // the side they showed.
        const bool mirrored = MatrixMirrors(&m);
        ts_material* inherited = InheritedMaterial(a, track);
        const ts_model* model = a->model;
        for (uint32_t f = 0; f < model->nfaces; ++f) {
            const ts_face& face = model->faces[f];
            // A face naming a missing vertex is skipped, so the list can end with count below its
            // capacity.
            if (face.vertices[0] >= model->nvertices || face.vertices[1] >= model->nvertices ||
                face.vertices[2] >= model->nvertices)
                continue;
            PolygonRecord& rec = list->records[list->count++];
            rec.cornerCount = 3;
            for (int k = 0; k < 3; ++k) {
                PolygonCorner& c = rec.corners[k];
                // Under a mirroring placement, k = 0, 1, 2 take vertices 0, 2, 1.
                const uint16_t corner = face.vertices[mirrored ? (3 - k) % 3 : k];
                c.kind = CornerKind::OwnVertex;
                // The whole vertex is copied first, then its position is replaced by the position
                // placed in the track's space, keeping every other field.
                c.vertex = model->vertices[corner];
                TsMatrix34ApplyP(&c.vertex.p, &model->vertices[corner].p, &m);
                c.buildNumber = 0;
            }
            rec.smoothing = face.smoothing;
            // A face without a material takes the one the actor inherits.
            rec.material = face.material != nullptr ? face.material : inherited;
            rec.faceBytes = {face.index, face.red, face.green, face.blue, face.flags};
            rec.mark = 0;
        }
    }
    return list;
}

} // namespace

// [SECTION] Interface

SubdivisionTree* SubdivideTrack(ts_model* track, const SubdivisionSettings& settings)
{
    if (track == nullptr)
        return nullptr;
    SubdivisionTree* tree = NewTree();
    if (tree == nullptr || (tree->root = NewNode(tree)) == nullptr) {
        TsResFree(tree);
        ReportPreprocessStop("There is not enough memory to subdivide the track.");
        return nullptr;
    }
    // The track model is only pointed to; Subdivide builds the root's list from it on its first
    // visit.
    tree->root->model = track;
    return RunSubdivision(tree, settings, false);
}

SubdivisionTree* SubdivideTrack(ts_actor* track, const SubdivisionSettings& settings)
{
    if (track == nullptr)
        return nullptr;
    SubdivisionTree* tree = NewTree();
    // The polygons are gathered only when the tree exists; on any failure the list and the tree
    // are both freed.
    PolygonList* list = tree != nullptr ? TrackPolygons(track) : nullptr;
    if (tree == nullptr || list == nullptr || (tree->root = NewNode(tree)) == nullptr) {
        FreePolygonList(list);
        TsResFree(tree);
        ReportPreprocessStop("There is not enough memory to subdivide the track.");
        return nullptr;
    }
    // Given to the root, so the list goes when the tree is freed.
    GiveList(tree->root, list);
    return RunSubdivision(tree, settings, true);
}

void NumberSubdivisionTree(SubdivisionTree* tree)
{
    if (tree == nullptr)
        return;
    // The count restarts at zero, so indices restart at 0.
    tree->nodeCount = 0;
    if (tree->root != nullptr)
        Numberer(tree).Number(tree->root);
}

void FreeSubdivisionTree(SubdivisionTree* tree)
{
    if (tree != nullptr)
        TsResFree(tree);
}

void PlanesFromBox(PlaneSet* set, const ts_bounds3& box)
{
    // The six planes face inward, x − min and max − x in each axis, so a point inside the box is
    // in front of all six.
    set->planes[0] = Plane(1, 0, 0, -box.min.v[0]);
    set->planes[1] = Plane(-1, 0, 0, box.max.v[0]);
    set->planes[2] = Plane(0, 1, 0, -box.min.v[1]);
    set->planes[3] = Plane(0, -1, 0, box.max.v[1]);
    set->planes[4] = Plane(0, 0, 1, -box.min.v[2]);
    set->planes[5] = Plane(0, 0, -1, box.max.v[2]);
    set->count = 6;
}

void ClassifyTreeAgainstPlanes(SubdivisionTree* tree, const PlaneSet& planes)
{
    ClearBits(tree);
    ClassifyPlanes(tree, tree->root, planes);
}

void ClassifyTreeMarkingLeaves(SubdivisionTree* tree, const PlaneSet& planes)
{
    ClearBits(tree);
    ClassifyLeaves(tree, tree->root, planes);
}

void ClassifyTreeAgainstSphere(SubdivisionTree* tree, const ts_vector3& centre, float radius)
{
    ClearBits(tree);
    ClassifySphere(tree, tree->root, centre, radius);
}

bool IsNodeVisible(const SubdivisionTree* tree, const SubdivisionNode* node)
{
    return node != nullptr && GetBit(tree->visible, node->index);
}

bool IsNodeCulled(const SubdivisionTree* tree, const SubdivisionNode* node)
{
    return node != nullptr && GetBit(tree->culled, node->index);
}

void RenderVisibleNodes(SubdivisionTree* tree)
{
    RenderVisible(tree, tree->root);
}

uint32_t EnumerateVisibleNodes(SubdivisionTree* tree, SubdivisionNodeCallback fn, void* arg)
{
    return EnumVisible(tree, tree->root, fn, arg);
}

uint32_t EnumerateLeaves(SubdivisionTree* tree, SubdivisionNodeCallback fn, void* arg)
{
    return EnumLeaves(tree->root, fn, arg);
}

SubdivisionNode* LocatePoint(SubdivisionTree* tree, const ts_vector3& point)
{
    SubdivisionNode* node = tree != nullptr ? tree->root : nullptr;
    while (node != nullptr && !(node->flags & kNodeLeaf)) {
        if (!(node->flags & kNodeInner))
            return nullptr;
        // The slot rule matches Split's: a point with x ≥ split[0] and z < split[1] goes to slot
        // 1. A null slot, left by an empty child, gives null.
        const int slot =
            (point.v[0] >= node->split[0] ? 1 : 0) + (point.v[2] >= node->split[1] ? 2 : 0);
        node = node->children[slot];
    }
    return node;
}

ts_model* ClipModelByPlanes(ts_model* model, const PlaneSet& planes)
{
    // Each plane in turn keeps only what is in front of it; the back side is thrown away, with no
    // tolerance.
    PolygonList* list = MakePolygonListFromModel(model);
    if (list == nullptr)
        return nullptr;
    const uint32_t n = std::min<uint32_t>(planes.count, kMaxPlanes);
    // The loop stops early once nothing is left in front.
    for (uint32_t i = 0; i < n && list->count > 0; ++i) {
        uint32_t nFront = 0, nBack = 0;
        CountSides(list, planes.planes[i], 0.0f, &nFront, &nBack);
        PolygonList* front = AllocatePolygonList(nFront, list->sourceModel);
        PolygonList* back = AllocatePolygonList(nBack, list->sourceModel);
        const int result = front != nullptr && back != nullptr
                               ? SplitPolygonList(list, planes.planes[i], front, back, 0.0f)
                               : kSplitListFull;
        FreePolygonList(back);
        // The previous list is freed each round; on a failed split the front list is freed too,
        // and the result is null.
        FreePolygonList(list);
        list = front;
        if (result != kSplitDone) {
            FreePolygonList(list);
            return nullptr;
        }
    }
    ts_model* clipped = BuildModelFromPolygonList(list);
    FreePolygonList(list);
    return clipped;
}
