/*
 * Wraps engine actors in a tree of nodes that mirrors the actor tree. A node either wraps an
 * existing actor, in which case Wrap builds child nodes for that actor's non-internal children, or
 * it allocates a new actor. AddChild passes the world actor down the subtree and, when asked,
 * links the child's actor under the parent's actor. Deleting a node deletes its child nodes first
 * and then frees its actor and, when no other actor uses it, the actor's model. A registry of live
 * nodes lets OfActor turn an actor's user field back into a node, and RebuildChildren remakes
 * child nodes while handing their per-node state across by actor. The transform helpers save,
 * restore, explode and flip placements over a whole subtree.
 */
#include "app/document/WorldObject.h"

#include "app/document/EngineStrings.h"
#include "app/gamedata/DataObject.h"
#include "app/glue/InternalObject.h"
#include "app/glue/RegistryQueries.h"

#include <cassert>
#include <unordered_set>

namespace {

// Wrap gives this identifier to an actor when neither the actor nor its model has one.
constexpr const char* kNoIdentifier = "NO_IDENTIFIER";

// One hook for the process: FreeActor calls it with the actor just before freeing it, and setting
// a new hook replaces the old one.
CWorldObject::ActorTreeReleaseHook g_actorTreeReleaseHook = nullptr;

// Counts the actors strictly below root that use model, not counting root itself or skip; skip's
// own descendants are still counted.
uint32_t CountUsersIn(const ts_actor* root, const ts_model* model, const ts_actor* skip)
{
    uint32_t n = 0;
    for (const ts_actor* child = root->children; child != nullptr; child = child->next) {
        if (child != skip && child->model == model)
            ++n;
        n += CountUsersIn(child, model, skip);
    }
    return n;
}

// Also true when actor is ancestor, because the walk starts at actor itself.
bool IsBelow(const ts_actor* actor, const ts_actor* ancestor)
{
    for (const ts_actor* a = actor; a != nullptr; a = a->parent)
        if (a == ancestor)
            return true;
    return false;
}

// The actor's placement as a matrix transform (other kinds are converted once).
ts_matrix34& PlacementMatrix(ts_actor* actor)
{
    // Rewrites the actor's transform in place, so only the first call for a given actor converts
    // it; later calls find a matrix already there.
    if (actor->t.type != TS_TRANSFORM_MATRIX34) {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &actor->t);
        actor->t.type = TS_TRANSFORM_MATRIX34;
        actor->t.t.mat = m;
    }
    return actor->t.t.mat;
}

// The midpoint on each axis: bounds running from -2 to 4 in x give a centre x of 1.
ts_vector3 BoundsCentre(const ts_model* model)
{
    ts_vector3 c;
    for (int i = 0; i < 3; ++i)
        c.v[i] = (model->bounds.min.v[i] + model->bounds.max.v[i]) / 2.0f;
    return c;
}

// The translation of a transform of any kind (it lies at the same place in every kind).
ts_vector3 TranslationOf(const ts_transform& t)
{
    ts_vector3 v;
    v.v[0] = t.t.mat.m[3][0];
    v.v[1] = t.t.mat.m[3][1];
    v.v[2] = t.t.mat.m[3][2];
    return v;
}

// The node or the first below it, depth first, that matches; null when none does.
template <class Matches> CWorldObject* FindInTree(CWorldObject* node, const Matches& matches)
{
    if (matches(*node))
        return node;
    for (CWorldObject* child : node->GetChildren())
        if (CWorldObject* found = FindInTree(child, matches))
            return found;
    return nullptr;
}

// The nodes that exist, by address: only to tell whether an address met now (an actor's user
// field) is a node. What is kept across a user action is kept by serial (WorldObjectRef).
std::unordered_set<const CWorldObject*>& LiveNodes()
{
    // A function-local static, so the set exists before any node's constructor uses it.
    static std::unordered_set<const CWorldObject*> nodes;
    return nodes;
}

} // namespace

// [SECTION] Construction

CWorldObject::CWorldObject()
{
    // Every other constructor delegates here, so each node is registered before it wraps or
    // allocates an actor.
    LiveNodes().insert(this);
}

CWorldObject* CWorldObject::OfActor(const ts_actor* actor)
{
    if (actor == nullptr || actor->user == nullptr)
        return nullptr;
    // The field is checked against the nodes that exist before it is read as one; a node made
    // since at the address of one gone wraps an actor of its own.
    const auto* node = static_cast<const CWorldObject*>(actor->user);
    if (LiveNodes().count(node) == 0 || node->m_actor != actor)
        return nullptr;
    return const_cast<CWorldObject*>(node);
}

// Wrap names the actor if it has no name and builds nodes for the actor's existing children.
CWorldObject::CWorldObject(ts_actor* actor) : CWorldObject()
{
    assert(actor != nullptr && "CWorldObject: no actor");
    Wrap(actor);
}

CWorldObject::CWorldObject(const char* name, uint8_t type) : CWorldObject()
{
    assert(name != nullptr && "CWorldObject: no name");
    // The allocation may give null; the node then holds no actor, and KeepTransform and the other
    // accessors treat it as empty.
    m_actor = TsActorAllocate(type, nullptr);
    if (m_actor != nullptr && name != nullptr)
        m_actor->identifier = TsResStrDup(m_actor, name);
    KeepTransform();
}

CWorldObject::CWorldObject(CWorldObject* parent, ts_actor* actor) : CWorldObject()
{
    assert(actor != nullptr && "CWorldObject: no actor");
    if (parent != nullptr) {
        // The world is set before Wrap, so the child nodes that BuildChildren adds through
        // AddChild receive it too.
        m_worldActor = parent->m_worldActor;
        m_parent = WorldObjectRef(parent);
    }
    Wrap(actor);
    if (parent != nullptr)
        parent->AddChild(this, 1);
}

CWorldObject::CWorldObject(CWorldObject* parent, const char* name) : CWorldObject()
{
    assert(name != nullptr && "CWorldObject: no name");
    if (parent != nullptr) {
        m_worldActor = parent->m_worldActor;
        m_parent = WorldObjectRef(parent);
    }
    m_actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    if (m_actor != nullptr && name != nullptr)
        m_actor->identifier = TsResStrDup(m_actor, name);
    if (parent != nullptr)
        parent->AddChild(this, 1);
    KeepTransform();
}

void CWorldObject::Wrap(ts_actor* actor)
{
    m_actor = actor;
    if (actor == nullptr)
        return;
    // An unnamed actor takes its model's identifier, or kNoIdentifier when the model has none.
    if (actor->identifier == nullptr || actor->identifier[0] == '\0') {
        const char* name = actor->model != nullptr && actor->model->identifier != nullptr &&
                                   actor->model->identifier[0] != '\0'
                               ? actor->model->identifier
                               : kNoIdentifier;
        actor->identifier = ReplaceEngineString(actor, actor->identifier, name);
    }
    KeepTransform();
    BuildChildren();
}

void CWorldObject::KeepTransform()
{
    if (m_actor == nullptr)
        return;
    // The destination's type is set to the actor's own kind first, so the kept copy is of that
    // same kind.
    m_keptTransform.type = m_actor->t.type;
    TsTransformToTransform(&m_keptTransform, &m_actor->t);
}

CWorldObject::~CWorldObject()
{
    // Child nodes go before this node's actor, and the node leaves the live set last, so OfActor
    // cannot return it afterwards.
    DropActorTree();
    LiveNodes().erase(this);
}

int CWorldObject::CountModelUsers(const ts_model* model) const
{
    // Other users under the world actor, and in the tree the actor itself hangs in (a parent being
    // deleted after its children may share the model and no longer be under the world).
    int n = int(CountUsersIn(m_worldActor, model, m_actor));
    // Example: for a parent that was taken out of the world before its children were deleted, the
    // climb ends at that detached root. The root is then counted too, because CountUsersIn never
    // counts its own root.
    const ts_actor* root = m_actor;
    while (root->parent != nullptr)
        root = root->parent;
    // A root that is the world actor, or lies under it, was already covered by the first count.
    if (root != m_worldActor && !IsBelow(root, m_worldActor)) {
        if (root != m_actor && root->model == model)
            ++n;
        n += int(CountUsersIn(root, model, m_actor));
    }
    return n;
}

void CWorldObject::SetActorTreeReleaseHook(ActorTreeReleaseHook hook)
{
    g_actorTreeReleaseHook = hook;
}

void CWorldObject::FreeActor()
{
    if (m_actor == nullptr)
        return;
    if (g_actorTreeReleaseHook != nullptr)
        g_actorTreeReleaseHook(m_actor);
    ts_model* model = m_actor->model;
    if (model != nullptr) {
        // A node with no world knows of no other users, so the model is only taken out of the
        // registry here and is not freed.
        if (m_worldActor == nullptr) {
            TsModelRemove(model);
            m_actor->model = nullptr;
        } else if (CountModelUsers(model) == 0) {
            TsModelRemove(model);
            m_actor->model = nullptr;
            TsModelFree(model);
        }
    }
    // The field is cleared only when it points at this node, so an actor wrapped again by another
    // node keeps that node's mark.
    if (m_actor->user == this)
        m_actor->user = nullptr;
    // The actor is unlinked from its parent before it is freed.
    if (m_actor->parent != nullptr)
        TsActorRemove(m_actor);
    TsActorFree(m_actor);
    m_actor = nullptr;
}

void CWorldObject::DropActorTree()
{
    std::vector<CWorldObject*> children;
    // The children are swapped out first, so this node already has no children while they are
    // being deleted. Each child takes this node's keep flag, which carries it through the whole
    // subtree.
    children.swap(m_children);
    for (CWorldObject* child : children) {
        child->m_keepActors = m_keepActors;
        delete child;
    }
    if (!m_keepActors)
        FreeActor();
    // Cleared even when the actor is kept, so the node never refers to an actor that now belongs
    // to another node.
    m_actor = nullptr;
}

// [SECTION] Tree

int CWorldObject::AddChild(CWorldObject* child, int attach)
{
    assert(child != nullptr && "CWorldObject::AddChild: no child");
    if (child == nullptr)
        return 0;
    m_children.push_back(child);
    if (m_worldActor != nullptr) {
        child->m_worldActor = m_worldActor;
        // Nodes built below the child before it was added know no world: deleting one would take
        // its model out of the registry even while other objects' actors still draw it (an object
        // that failed to import beside one of the same models, a second copy of an object).
        std::vector<CWorldObject*> below(child->m_children.begin(), child->m_children.end());
        // An iterative walk over the whole subtree; a node that already has a world keeps it, but
        // its children are still visited.
        while (!below.empty()) {
            CWorldObject* node = below.back();
            below.pop_back();
            if (node->m_worldActor == nullptr)
                node->m_worldActor = m_worldActor;
            below.insert(below.end(), node->m_children.begin(), node->m_children.end());
        }
    }
    child->m_parent = WorldObjectRef(this);
    if (attach)
        child->Attach();
    // The placement is kept after any linking, whether or not the child was attached.
    child->KeepTransform();
    return 1;
}

// Removes only the first match and does not delete the child; returns 0 when the child is not one
// of this node's children.
int CWorldObject::RemoveChild(CWorldObject* child, int detach)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it == child) {
            m_children.erase(it);
            if (detach)
                child->Detach();
            return 1;
        }
    }
    return 0;
}

void CWorldObject::Attach()
{
    if (m_actor == nullptr)
        return;
    // This is the mark OfActor reads back.
    m_actor->user = this;
    if (m_actor->model != nullptr) {
        // A model already in the registry is not added a second time.
        if (!IsModelRegistered(m_actor->model))
            TsModelAdd(m_actor->model);
        m_attached = 1;
    }
    CWorldObject* parent = m_parent.Get();
    // Links only an actor that has no parent yet and no fixed link, and only while the parent node
    // still exists.
    if (m_actor->parent == nullptr && !m_fixedLink && parent != nullptr &&
        parent->m_actor != nullptr)
        TsActorAdd(parent->m_actor, m_actor);
}

void CWorldObject::Detach()
{
    // A fixed link is never broken here, but the attached flag is reset in every case.
    if (m_actor != nullptr && m_actor->parent != nullptr && !m_fixedLink)
        TsActorRemove(m_actor);
    m_attached = 0;
}

// Sets the world for this node only, without passing it to its children, and always returns 1.
int CWorldObject::AttachToWorld(ts_actor* parentActor, ts_actor* worldActor)
{
    assert(m_actor != nullptr && "CWorldObject::AttachToWorld: no actor");
    m_worldActor = worldActor;
    if (m_actor != nullptr && parentActor != nullptr && m_actor->parent == nullptr)
        TsActorAdd(parentActor, m_actor);
    return 1;
}

void CWorldObject::BuildChildren()
{
    if (m_actor == nullptr)
        return;
    for (ts_actor* child = m_actor->children; child != nullptr; child = child->next) {
        // Internal actors get no node, so they never appear in the node tree.
        if (IsInternalActor(child))
            continue;
        CWorldObject* node = new CWorldObject(child);
        node->MarkAttached();
        AddChild(node, 1);
    }
}

// What a node carries beyond its actor; RebuildChildren moves it out of the old nodes and into the
// new ones.
struct CWorldObject::NodeState
{
    std::unique_ptr<CDataObject> record;
    std::string baseName;
    CMaterialObject* materialFolder = nullptr;
    int locked = 0;
    std::string keptData;
    bool hasKeptData = false;
    std::vector<std::string> setModels;
};

void CWorldObject::TakeNodeStates(NodeStates& states)
{
    for (CWorldObject* child : m_children) {
        if (child->m_actor != nullptr) {
            // Keyed by actor, and operator[] makes the entry; a child without an actor stores
            // nothing, but its children are still visited.
            NodeState& state = states[child->m_actor];
            state.record = std::move(child->m_record);
            state.baseName = std::move(child->m_baseName);
            state.materialFolder = child->m_materialFolder;
            state.locked = child->m_locked;
            state.keptData = std::move(child->m_keptData);
            state.hasKeptData = child->m_hasKeptData;
            state.setModels = std::move(child->m_setModels);
        }
        child->TakeNodeStates(states);
    }
}

void CWorldObject::GiveNodeStates(NodeStates& states)
{
    for (CWorldObject* child : m_children) {
        // An entry is erased once it is handed over, so each state reaches one node only. Entries
        // for actors that got no new node are destroyed with the map.
        const auto found = states.find(child->m_actor);
        if (found != states.end()) {
            NodeState& state = found->second;
            child->m_record = std::move(state.record);
            child->m_baseName = std::move(state.baseName);
            child->m_materialFolder = state.materialFolder;
            child->m_locked = state.locked;
            child->m_keptData = std::move(state.keptData);
            child->m_hasKeptData = state.hasKeptData;
            child->m_setModels = std::move(state.setModels);
            states.erase(found);
        }
        child->GiveNodeStates(states);
    }
}

void CWorldObject::RebuildChildren()
{
    // The nodes go, their actors stay: what the nodes carried is handed to the new nodes.
    NodeStates states;
    TakeNodeStates(states);
    std::vector<CWorldObject*> children;
    children.swap(m_children);
    for (CWorldObject* child : children) {
        // With the keep flag set, deletion frees only the nodes, leaving the actors for
        // BuildChildren to wrap again.
        child->m_keepActors = 1;
        delete child;
    }
    BuildChildren();
    GiveNodeStates(states);
}

// Depth first, starting with this node itself.
CWorldObject* CWorldObject::FindWorldObject(const CWorldObject* node)
{
    return FindInTree(this, [node](const CWorldObject& o) { return &o == node; });
}

CWorldObject* CWorldObject::FindByTreeItem(const void* item)
{
    return FindInTree(this, [item](const CWorldObject& o) { return o.GetTreeItem() == item; });
}

CWorldObject* CWorldObject::FindByActor(const ts_actor* actor)
{
    return FindInTree(this, [actor](const CWorldObject& o) { return o.GetActor() == actor; });
}

// [SECTION] Fields

const char* CWorldObject::GetIdentifier() const
{
    return m_actor != nullptr ? m_actor->identifier : nullptr;
}

void CWorldObject::SetIdentifier(const char* name, int alsoModel)
{
    if (name == nullptr || m_actor == nullptr)
        return;
    m_actor->identifier = ReplaceEngineString(m_actor, m_actor->identifier, name);
    // With alsoModel, the model takes the same name, stored under the model as its owner.
    if (alsoModel && m_actor->model != nullptr)
        m_actor->model->identifier =
            ReplaceEngineString(m_actor->model, m_actor->model->identifier, name);
}

void CWorldObject::SetLocked(int locked, int recursive)
{
    m_locked = locked;
    // A recursive call applies the value to the whole subtree; otherwise the children keep their
    // own value.
    if (recursive)
        for (CWorldObject* child : m_children)
            child->SetLocked(locked, recursive);
}

bool CWorldObject::HoldsLockedObject() const
{
    if (m_locked)
        return true;
    for (const CWorldObject* child : m_children)
        if (child->HoldsLockedObject())
            return true;
    return false;
}

void CWorldObject::SetRenderStyle(uint8_t style)
{
    // A node without an actor stops the walk, so its children keep their style.
    if (m_actor == nullptr)
        return;
    m_actor->render_style = style;
    for (CWorldObject* child : m_children)
        child->SetRenderStyle(style);
}

int CWorldObject::GetRenderStyle() const
{
    // -1 stands for a node without an actor.
    return m_actor != nullptr ? m_actor->render_style : -1;
}

void CWorldObject::SetDataObject(CDataObject* record)
{
    // The same pointer passed again is not reset, since resetting would delete the record the node
    // keeps. Any non-null record drops the kept text; a null record leaves it.
    if (record != m_record.get())
        m_record.reset(record);
    if (record != nullptr)
        DropKeptDataText();
}

void CWorldObject::SetKeptDataText(std::string text)
{
    m_keptData = std::move(text);
    m_hasKeptData = true;
}

void CWorldObject::DropKeptDataText()
{
    m_keptData.clear();
    m_hasKeptData = false;
}

// [SECTION] Transforms

void CWorldObject::SaveTransforms()
{
    // A node without an actor keeps whatever transform it saved earlier.
    if (m_actor != nullptr)
        m_savedTransform = m_actor->t;
    for (CWorldObject* child : m_children)
        child->SaveTransforms();
}

void CWorldObject::RestoreTransforms(int includeSelf)
{
    if (includeSelf && m_actor != nullptr)
        m_actor->t = m_savedTransform;
    // includeSelf applies only to the top node; every node below it is always restored.
    for (CWorldObject* child : m_children)
        child->RestoreTransforms(1);
}

void CWorldObject::Explode(float factor, CWorldObject* parentNode)
{
    // Without a parent model there is no centre to spread from: this node keeps its placement, but
    // its children still explode about it.
    if (m_actor != nullptr && parentNode != nullptr && parentNode->m_actor != nullptr &&
        parentNode->m_actor->model != nullptr) {
        // Every step starts from the saved layout, so moving the explode slider back and forth
        // never compounds.
        m_actor->t = m_savedTransform;
        ts_matrix34& placement = PlacementMatrix(m_actor);
        ts_matrix34 m;
        // m maps this actor's space into its parent actor's space.
        TsActorToActorMatrix34(&m, m_actor, parentNode->m_actor);
        const ts_model* model = m_actor->model;
        const ts_vector3 saved = TranslationOf(m_savedTransform);
        // The point that is moved: the model's bounds centre in the actor's own space, or the
        // saved translation when the actor has no model.
        const ts_vector3 c = model != nullptr ? BoundsCentre(model) : saved;
        ts_vector3 p;
        TsMatrix34ApplyP(&p, &c, &m);
        const ts_vector3 q = BoundsCentre(parentNode->m_actor->model);
        // The exploded point lies factor times as far from the parent's centre: q + (p - q) f.
        ts_vector3 d;
        // Example: with q = (0,0,0), p = (2,0,0) and factor 1.5, d comes out as (3,0,0).
        for (int i = 0; i < 3; ++i)
            d.v[i] = q.v[i] + (p.v[i] - q.v[i]) * factor;
        ts_matrix34 inverse;
        if (TsMatrix34Inverse(&inverse, &m) == 0.0f) {
            // A placement that flattens space cannot be spread: the node keeps its saved one.
            for (CWorldObject* child : m_children)
                child->Explode(factor, this);
            return;
        }
        ts_vector3 r;
        // r is the spread point brought back into this actor's own space.
        TsMatrix34ApplyP(&r, &d, &inverse);
        ts_vector3 offset;
        if (model != nullptr) {
            ts_vector3 e;
            for (int i = 0; i < 3; ++i)
                e.v[i] = r.v[i] - c.v[i];
            // The move of the centre within the actor's space, turned by the placement into a
            // change of the parent-space translation.
            TsMatrix34ApplyV(&offset, &e, &placement);
        } else {
            for (int i = 0; i < 3; ++i)
                offset.v[i] = r.v[i] - saved.v[i];
        }
        // Only the translation changes; the rotation and scale kept from the saved placement stay
        // as they are.
        for (int i = 0; i < 3; ++i)
            placement.m[3][i] = saved.v[i] + offset.v[i];
    }
    for (CWorldObject* child : m_children)
        child->Explode(factor, this);
}

void CWorldObject::Flip3dStudioAxis()
{
    if (m_actor != nullptr) {
        if (ts_model* model = m_actor->model) {
            // Each vertex goes from (x, y, z) to (x, z, -y): for example (1, 2, 3) becomes (1, 3,
            // -2).
            for (int i = 0; i < model->nvertices; ++i) {
                ts_vector3& p = model->vertices[i].p;
                const float y = p.v[1];
                p.v[1] = p.v[2];
                p.v[2] = -y;
            }
            // The model is updated after its vertices change.
            TsModelUpdate(model, TS_MODU_ALL);
        }
        ts_matrix34& m = PlacementMatrix(m_actor);
        // The rows and then the columns are changed in the same way as the vertices, so the
        // placement acts in the new axes. The translation row (row 3) gets only the column change,
        // the same as a point.
        for (int j = 0; j < 3; ++j) {
            const float row1 = m.m[1][j];
            m.m[1][j] = m.m[2][j];
            m.m[2][j] = -row1;
        }
        for (int i = 0; i < 4; ++i) {
            const float y = m.m[i][1];
            m.m[i][1] = m.m[i][2];
            m.m[i][2] = -y;
        }
    }
    for (CWorldObject* child : m_children)
        child->Flip3dStudioAxis();
}
