// The quadtree as the game reads it (see the header).
#include "app/preprocess/TreeEncoding.h"

#include "app/preprocess/TreeIdentifiers.h"
#include "platform/Numbers.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// [SECTION] Identifiers

void SetIdentifier(void* owner, char** identifier, const std::string& text)
{
    // The old identifier is freed only when it is a resource child of owner, so a string owned
    // elsewhere is left alone. The new copy belongs to owner.
    if (*identifier != nullptr && TsResIsChild(owner, *identifier))
        TsResFree(*identifier);
    *identifier = TsResStrDup(owner, text.c_str());
}

NodeIdentifier FieldsOf(const SubdivisionNode& node, bool leaf)
{
    // Value-initialised, so a leaf keeps kind 0 and splits 0, which makes the leaf text's last
    // field 0.
    NodeIdentifier id{};
    for (int k = 0; k < 3; ++k)
        id.centre[k] = node.centre.v[k];
    id.radius = node.radius;
    id.index = node.index;
    id.faceCount = node.faceCount;
    if (!leaf) {
        id.kind = node.splitKind;
        id.split[0] = node.split[0];
        id.split[1] = node.split[1];
    }
    return id;
}

bool StartsWith(const char* text, char c)
{
    return text != nullptr && text[0] == c;
}

// Matches exactly what EncodeTreeNode writes for a null child: a TS_ACTOR_NONE actor with no
// identifier and no children.
bool IsEmptySlot(const ts_actor* a)
{
    return a->type == TS_ACTOR_NONE && a->identifier == nullptr && a->children == nullptr;
}

// Copies the list first, so Read can detach a child with TsActorRemove while going through the
// children.
std::vector<ts_actor*> ChildrenOf(ts_actor* a)
{
    std::vector<ts_actor*> children;
    for (ts_actor* c = a->children; c != nullptr; c = c->next)
        children.push_back(c);
    return children;
}

// [SECTION] Reading back

class TreeReader
{
public:
    // Checks the hierarchy and counts its nodes; false with the reason in m_error.
    bool Check(ts_actor* root)
    {
        // The root counts as one node. Check must run before Read, because Read sizes its block
        // from m_nodes and m_leaves and parses identifiers without testing them again.
        m_nodes = 1;
        m_leaves = 0;
        NodeIdentifier id;
        // A leaf text is tried first, so a root that is a single leaf is accepted without its
        // children being looked at.
        if (ParseLeafIdentifier(root->identifier, &id)) {
            m_rootIsLeaf = true;
            m_leaves = 1;
            return true;
        }
        if (!ParseInnerIdentifier(root->identifier, kQuadtreeRootTag, &id))
            return Error("its top actor's identifier is not a quadtree root");
        return CheckChildren(root, 0, true);
    }

    const std::string& ErrorText() const { return m_error; }

    SubdivisionTree* Read(ts_actor* root)
    {
        // The header is rounded up to a multiple of 16 bytes: a size of 40 becomes 48. Then come
        // m_nodes nodes, followed by the two bit sets.
        const size_t head = (sizeof(SubdivisionTree) + 15) / 16 * 16;
        // One byte per eight nodes plus one: 10 nodes give 2 bytes for each set.
        const size_t bits = m_nodes / 8 + 1;
        auto* block = static_cast<uint8_t*>(TsResAllocate(
            nullptr, head + sizeof(SubdivisionNode) * m_nodes + 2 * bits, TS_MEMORY_APPLICATION));
        if (block == nullptr)
            return nullptr;
        m_tree = reinterpret_cast<SubdivisionTree*>(block);
        m_tree->pool = reinterpret_cast<SubdivisionNode*>(block + head);
        uint8_t* bitBytes = block + head + sizeof(SubdivisionNode) * m_nodes;
        m_tree->visible = BitSet{bitBytes, uint32_t(bits), m_nodes};
        m_tree->culled = BitSet{bitBytes + bits, uint32_t(bits), m_nodes};
        m_tree->leafCount = uint16_t(m_leaves);
        m_tree->nextLeaf = 0;
        // Leaves take pool slots 0 to m_leaves - 1, and inner nodes follow them.
        m_tree->nextInner = m_leaves;

        if (m_rootIsLeaf) {
            m_tree->root = ReadLeaf(root, nullptr);
        } else {
            SubdivisionNode* node = &m_tree->pool[m_tree->nextInner++];
            NodeIdentifier id;
            ParseInnerIdentifier(root->identifier, kQuadtreeRootTag, &id);
            FillInner(node, id, root, nullptr);
            m_tree->root = node;
            // The root's objects actor is detached and gets no slot. Every other child takes the
            // next slot in list order, with an empty slot stored as null.
            for (ts_actor* child : ChildrenOf(root)) {
                if (StartsWith(child->identifier, 'O')) {
                    TsActorRemove(child);
                    m_tree->objects = child;
                    continue;
                }
                node->children[node->slotCount++] = ReadNode(child, node);
            }
        }
        // The indexes read from the identifiers are replaced. Leaves are numbered from 0 in
        // depth-first slot order, then inner nodes from m_leaves in pre-order.
        NumberSubdivisionTree(m_tree);
        uint32_t nextLeaf = 0;
        IndexLeaves(m_tree->root, &nextLeaf);
        uint32_t nextInner = m_leaves;
        IndexInner(m_tree->root, &nextInner);
        return m_tree;
    }

private:
    // Keeps only the first reason. It always returns false, so callers can return its result
    // directly.
    bool Error(const std::string& text)
    {
        if (m_error.empty())
            m_error = text;
        return false;
    }

    // depth is the parent's depth. Empty slots count toward the four slots but are not nodes, and
    // they are tested before the depth limit.
    bool CheckChildren(ts_actor* parent, uint32_t depth, bool isRoot)
    {
        uint32_t slots = 0;
        bool objects = false;
        for (ts_actor* c = parent->children; c != nullptr; c = c->next) {
            // Only the root's children may be objects actors; an "O" actor deeper down falls
            // through to the last error.
            if (isRoot && StartsWith(c->identifier, 'O')) {
                if (objects)
                    return Error("it holds two objects actors");
                objects = true;
                continue;
            }
            // The root's objects actor is not counted, so it is the fifth real slot that fails.
            if (++slots > kQuadtreeSlots)
                return Error("a node has more than four slots");
            if (IsEmptySlot(c))
                continue;
            if (depth + 1 > kDeepestNode)
                return Error("it is deeper than 255 levels");
            NodeIdentifier id;
            if (StartsWith(c->identifier, 'I')) {
                if (!ParseInnerIdentifier(c->identifier, kInnerNodeTag, &id))
                    return Error(std::string("identifier '") + c->identifier + "' does not read");
                ++m_nodes;
                if (!CheckChildren(c, depth + 1, false))
                    return false;
            } else if (StartsWith(c->identifier, 'L')) {
                if (!ParseLeafIdentifier(c->identifier, &id))
                    return Error(std::string("identifier '") + c->identifier + "' does not read");
                ++m_nodes;
                // The 65,536th leaf fails, since leafCount is 16 bits.
                if (++m_leaves > 0xFFFF)
                    return Error("it has more than 65,535 leaves");
            } else {
                return Error(std::string("actor '") +
                             (c->identifier != nullptr ? c->identifier : "") +
                             "' is neither a node nor an empty slot");
            }
        }
        return true;
    }

    static void FillInner(SubdivisionNode* node, const NodeIdentifier& id, ts_actor* actor,
                          SubdivisionNode* parent)
    {
        // Zeroing clears the children, slotCount and model, so Read can fill the slots from 0
        // upward.
        std::memset(static_cast<void*>(node), 0, sizeof *node);
        node->flags = kNodeInner;
        for (int k = 0; k < 3; ++k)
            node->centre.v[k] = id.centre[k];
        node->radius = id.radius;
        node->index = id.index;
        node->faceCount = id.faceCount;
        node->splitKind = uint32_t(id.kind);
        node->split[0] = id.split[0];
        node->split[1] = id.split[1];
        node->actor = actor;
        node->parent = parent;
    }

    // Takes the next leaf slot of the pool and borrows the actor's model. The identifier has
    // already been shown to read by Check.
    SubdivisionNode* ReadLeaf(ts_actor* actor, SubdivisionNode* parent)
    {
        SubdivisionNode* node = &m_tree->pool[m_tree->nextLeaf++];
        std::memset(static_cast<void*>(node), 0, sizeof *node);
        NodeIdentifier id;
        ParseLeafIdentifier(actor->identifier, &id);
        node->flags = kNodeLeaf;
        for (int k = 0; k < 3; ++k)
            node->centre.v[k] = id.centre[k];
        node->radius = id.radius;
        node->index = id.index;
        node->faceCount = id.faceCount;
        node->actor = actor;
        node->model = actor->model;
        node->parent = parent;
        return node;
    }

    SubdivisionNode* ReadNode(ts_actor* actor, SubdivisionNode* parent)
    {
        if (IsEmptySlot(actor))
            return nullptr;
        // Check has ruled out every other kind of actor, so anything that is neither empty nor "I"
        // here is a leaf.
        if (!StartsWith(actor->identifier, 'I'))
            return ReadLeaf(actor, parent);
        SubdivisionNode* node = &m_tree->pool[m_tree->nextInner++];
        NodeIdentifier id;
        ParseInnerIdentifier(actor->identifier, kInnerNodeTag, &id);
        FillInner(node, id, actor, parent);
        for (ts_actor* child : ChildrenOf(actor))
            node->children[node->slotCount++] = ReadNode(child, node);
        return node;
    }

    // Goes through null children too, in pre-order, so leaves are numbered in depth-first slot
    // order.
    static void IndexLeaves(SubdivisionNode* node, uint32_t* next)
    {
        if (node == nullptr)
            return;
        if (node->flags & kNodeLeaf)
            node->index = (*next)++;
        for (SubdivisionNode* child : node->children)
            IndexLeaves(child, next);
    }

    static void IndexInner(SubdivisionNode* node, uint32_t* next)
    {
        // Stops at leaves and empty slots, so only inner nodes take numbers.
        if (node == nullptr || !(node->flags & kNodeInner))
            return;
        node->index = (*next)++;
        for (SubdivisionNode* child : node->children)
            IndexInner(child, next);
    }

    uint32_t m_nodes = 0;
    uint32_t m_leaves = 0;
    bool m_rootIsLeaf = false;
    std::string m_error;
    SubdivisionTree* m_tree = nullptr;
};

// [SECTION] Smash faces

constexpr float kSmashVertexTolerance = 0.001f;

bool SameSmashVertex(const ts_vertex& a, const ts_vertex& b)
{
    // Written in negated form so that NaN never matches. Position and both map co-ordinates must
    // each lie within 0.001.
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(a.p.v[k] - b.p.v[k]) < kSmashVertexTolerance))
            return false;
    return std::fabs(a.map.v[0] - b.map.v[0]) < kSmashVertexTolerance &&
           std::fabs(a.map.v[1] - b.map.v[1]) < kSmashVertexTolerance;
}

float SquaredLength(const ts_vector3& a, const ts_vector3& b)
{
    const float dx = a.v[0] - b.v[0], dy = a.v[1] - b.v[1], dz = a.v[2] - b.v[2];
    return dx * dx + dy * dy + dz * dz;
}

uint64_t EdgeKey(uint16_t from, uint16_t to)
{
    // A directed edge: from in the high 16 bits. (3, 5) gives 196613, which differs from (5, 3).
    return uint64_t(from) << 16 | to;
}

class SmashPlacer
{
public:
    SmashPlacer(SubdivisionTree* tree, ts_model* smash) : m_tree(tree), m_smash(smash) {}

    void Run()
    {
        const uint32_t nf = m_smash->nfaces;
        std::vector<bool> placed(nf, false);
        std::unordered_map<uint64_t, std::vector<uint32_t>> edges;
        // The first pass indexes each valid face under its three directed edges; invalid faces
        // stay out, so they can never be partners.
        for (uint32_t f = 0; f < nf; ++f) {
            if (!Valid(f))
                continue;
            const uint16_t* v = m_smash->faces[f].vertices;
            for (int k = 0; k < 3; ++k)
                edges[EdgeKey(v[k], v[(k + 1) % 3])].push_back(f);
        }
        uint32_t outside = 0, broken = 0;
        for (uint32_t f = 0; f < nf; ++f) {
            if (placed[f])
                continue;
            // Marking the face placed before the checks means a broken face or an outside face is
            // counted once only.
            placed[f] = true;
            if (!Valid(f)) {
                ++broken;
                continue;
            }
            const uint16_t* v = m_smash->faces[f].vertices;
            const ts_vector3& p0 = m_smash->vertices[v[0]].p;
            const ts_vector3& p1 = m_smash->vertices[v[1]].p;
            const ts_vector3& p2 = m_smash->vertices[v[2]].p;
            const float d01 = SquaredLength(p0, p1), d12 = SquaredLength(p1, p2),
                        d20 = SquaredLength(p2, p0);
            // An edge takes the place of v0-v1 only when it is strictly longer than both others.
            uint16_t a = v[0], b = v[1];
            if (d12 > d01 && d12 > d20) {
                a = v[1];
                b = v[2];
            } else if (d20 > d01 && d20 > d12) {
                a = v[2];
                b = v[0];
            }
            int64_t partner = -1;
            // A partner holds the longest edge in the opposite direction. It is the first such
            // face in face order other than f, and it is skipped if it is already placed.
            const auto it = edges.find(EdgeKey(b, a));
            if (it != edges.end())
                for (uint32_t g : it->second)
                    if (g != f) {
                        partner = g;
                        break;
                    }
            ts_vector3 mean;
            for (int k = 0; k < 3; ++k)
                mean.v[k] = (p0.v[k] + p1.v[k] + p2.v[k]) / 3.0f;
            // Null when no leaf holds the point. The partner is then left unmarked and gets its
            // own turn later.
            SubdivisionNode* leaf = LocatePoint(m_tree, mean);
            if (leaf == nullptr) {
                ++outside;
                continue;
            }
            // A failed model allocation makes Run return at once, with no warnings and no leaf
            // finished.
            if (!Place(leaf, f))
                return;
            if (partner >= 0 && !placed[size_t(partner)]) {
                placed[size_t(partner)] = true;
                if (!Place(leaf, uint32_t(partner)))
                    return;
            }
        }
        if (outside != 0)
            TsWarning("%u smash faces lie where the track has no leaf and were left out", outside);
        if (broken != 0)
            TsWarning("%u smash faces name vertices the smash model does not have", broken);
        EnumerateLeaves(m_tree, &SmashPlacer::FinishLeaf, nullptr);
    }

private:
    bool Valid(uint32_t f) const
    {
        const uint16_t* v = m_smash->faces[f].vertices;
        return v[0] < m_smash->nvertices && v[1] < m_smash->nvertices && v[2] < m_smash->nvertices;
    }

    bool Place(SubdivisionNode* leaf, uint32_t f)
    {
        // On first use, the leaf's model is allocated big enough for the whole smash model, so any
        // share of the faces fits. Its counts start at 0 and grow with each face placed.
        ts_model* m = leaf->smashModel;
        if (m == nullptr) {
            m = TsModelAllocate(platform::FormatC("SMASH%u", leaf->index).c_str(),
                                m_smash->nvertices, m_smash->nfaces);
            if (m == nullptr)
                return false;
            m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
            m->nvertices = 0;
            m->nfaces = 0;
            leaf->smashModel = m;
        }
        // The face is copied whole, so its other fields are kept; only the vertex indexes are
        // rewritten into the leaf's model.
        ts_face face = m_smash->faces[f];
        for (int k = 0; k < 3; ++k) {
            const ts_vertex& v = m_smash->vertices[face.vertices[k]];
            uint16_t found = m->nvertices;
            // Linear search for a matching vertex; when none is found, found stays at nvertices
            // and the vertex is appended there.
            for (uint16_t i = 0; i < m->nvertices; ++i)
                if (SameSmashVertex(m->vertices[i], v)) {
                    found = i;
                    break;
                }
            if (found == m->nvertices)
                m->vertices[m->nvertices++] = v;
            face.vertices[k] = found;
        }
        m->faces[m->nfaces++] = face;
        return true;
    }

    // Called for each leaf by EnumerateLeaves. The trimmed arrays belong to the model; if either
    // allocation fails, the model keeps its full-size arrays.
    static uint32_t FinishLeaf(SubdivisionNode* leaf, void*)
    {
        ts_model* m = leaf->smashModel;
        if (m == nullptr)
            return 0;
        // Cut the arrays down to what is used.
        auto* vertices = static_cast<ts_vertex*>(
            TsResAllocate(m, sizeof(ts_vertex) * m->nvertices, TS_MEMORY_VERTICES));
        auto* faces =
            static_cast<ts_face*>(TsResAllocate(m, sizeof(ts_face) * m->nfaces, TS_MEMORY_FACES));
        if (vertices != nullptr && faces != nullptr) {
            std::memcpy(vertices, m->vertices, sizeof(ts_vertex) * m->nvertices);
            std::memcpy(faces, m->faces, sizeof(ts_face) * m->nfaces);
            TsResFree(m->vertices);
            TsResFree(m->faces);
            m->vertices = vertices;
            m->faces = faces;
        } else {
            TsResFree(vertices);
            TsResFree(faces);
        }
        // A leaf with no actor still gets its model registered.
        if (leaf->actor != nullptr) {
            ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
            if (actor != nullptr) {
                actor->identifier = TsResStrDup(actor, "SMASH");
                actor->model = m;
                TsActorAdd(leaf->actor, actor);
            }
        } else {
            TsWarning("Leaf %u has no actor to hold its smash faces", leaf->index);
        }
        TsModelAdd(m);
        return 0;
    }

    SubdivisionTree* m_tree;
    ts_model* m_smash;
};

} // namespace

ts_actor* EncodeTreeNode(SubdivisionTree* tree, SubdivisionNode* node)
{
    // A null child becomes the empty slot actor that IsEmptySlot recognises.
    if (node == nullptr)
        return TsActorAllocate(TS_ACTOR_NONE, nullptr);
    if (node->flags & kNodeInner) {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        if (actor == nullptr)
            return nullptr;
        node->actor = actor;
        // slotCount is capped at kQuadtreeSlots, and slots are added from the last to the first.
        const int slots = node->slotCount < kQuadtreeSlots ? node->slotCount : kQuadtreeSlots;
        for (int s = slots - 1; s >= 0; --s)
            if (ts_actor* child = EncodeTreeNode(tree, node->children[s]))
                TsActorAdd(actor, child);
        // The root is known by pointer equality with tree->root; with a null tree, every inner
        // node gets kInnerNodeTag.
        const bool isRoot = tree != nullptr && node == tree->root;
        SetIdentifier(actor, &actor->identifier,
                      FormatInnerIdentifier(isRoot ? kQuadtreeRootTag : kInnerNodeTag,
                                            FieldsOf(*node, false)));
        return actor;
    }
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (actor == nullptr)
        return nullptr;
    node->actor = actor;
    actor->model = node->model;
    const std::string text = FormatLeafIdentifier(FieldsOf(*node, true));
    // The same leaf text goes on the model, owned by the model, and on the actor, owned by the
    // actor.
    if (node->model != nullptr)
        SetIdentifier(node->model, &node->model->identifier, text);
    SetIdentifier(actor, &actor->identifier, text);
    return actor;
}

SubdivisionTree* DecodeTree(ts_actor* root)
{
    if (root == nullptr) {
        TsWarning("There is no quadtree to read");
        return nullptr;
    }
    TreeReader reader;
    // Check runs over the whole hierarchy first, so a hierarchy that fails leaves even the objects
    // actor attached.
    if (!reader.Check(root)) {
        TsWarning("The quadtree '%s' cannot be read: %s",
                  root->identifier != nullptr ? root->identifier : "", reader.ErrorText().c_str());
        return nullptr;
    }
    SubdivisionTree* tree = reader.Read(root);
    if (tree == nullptr)
        TsWarning("There is not enough memory to read the quadtree");
    return tree;
}

void DistributeSmashFaces(SubdivisionTree* tree, ts_model* smash)
{
    // Does nothing when any input is missing or the smash model has no faces.
    if (tree == nullptr || smash == nullptr || smash->faces == nullptr ||
        smash->vertices == nullptr || smash->nfaces == 0)
        return;
    SmashPlacer(tree, smash).Run();
}
