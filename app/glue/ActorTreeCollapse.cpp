// Collapsing actor trees and merging models.
//
// The collapse checks what the merged model would hold before it flattens anything, so a refusal
// leaves the tree as it was. The models that end up merged are exactly those of the non-internal
// actors that can be reached from root without passing through an internal actor: flattening
// brings those up to root and frees the rest. All of them are merged in one MergeModels, which
// gives the same model as merging them pair by pair into root's in sibling order.
#include "app/glue/ActorTreeCollapse.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/StockObjects.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* kMergedModelName = "Model";

uint32_t vertex_count(const ts_model* m)
{
    return m != nullptr && m->vertices != nullptr ? m->nvertices : 0;
}

uint32_t face_count(const ts_model* m)
{
    return m != nullptr && m->faces != nullptr ? m->nfaces : 0;
}

const char* name_of(const ts_actor* a)
{
    return a != nullptr && a->identifier != nullptr ? a->identifier : "";
}

std::vector<ts_actor*> children_of(const ts_actor* a)
{
    std::vector<ts_actor*> out;
    for (ts_actor* c = a->children; c != nullptr; c = c->next)
        out.push_back(c);
    return out;
}

// Calls visit(a) for every actor of the tree below top (top too when withTop), pre-order, entering
// internal actors only when enterInternal.
template <typename Visit>
void walk(ts_actor* top, bool withTop, bool enterInternal, Visit&& visit)
{
    std::vector<ts_actor*> pending;
    if (withTop)
        pending.push_back(top);
    else
        for (ts_actor* c = top->children; c != nullptr; c = c->next)
            pending.push_back(c);
    while (!pending.empty()) {
        ts_actor* a = pending.back();
        pending.pop_back();
        if (!enterInternal && IsInternalActor(a))
            continue;
        visit(a);
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            pending.push_back(c);
    }
}

void unlink_and_free(ts_actor* a)
{
    TsActorRemove(a);
    DestroyActor(a);
}

bool is_stock_model(const ts_model* m)
{
    for (ts_model* stock : TheGlueState().stockModels)
        if (stock == m)
            return true;
    return false;
}

// True when an actor of a's whole scene (the tree of its topmost ancestor) uses model.
bool used_in_scene(ts_actor* a, const ts_model* model)
{
    ts_actor* top = a;
    while (top->parent != nullptr)
        top = top->parent;
    bool used = false;
    walk(top, true, true, [&](ts_actor* x) { used = used || x->model == model; });
    return used;
}

// Flattens what hangs under the direct child c of root, deepest first.
void flatten_below(ts_actor* root, ts_actor* c)
{
    // (actor, its children are done)
    std::vector<std::pair<ts_actor*, bool>> pending;
    const std::vector<ts_actor*> first = children_of(c);
    for (auto it = first.rbegin(); it != first.rend(); ++it)
        pending.emplace_back(*it, false);
    while (!pending.empty()) {
        auto [a, done] = pending.back();
        pending.pop_back();
        if (done) {
            BakeInheritedMaterial(a);
            TsActorRelink(root, a);
            continue;
        }
        if (IsInternalActor(a)) {
            unlink_and_free(a);
            continue;
        }
        pending.emplace_back(a, true);
        const std::vector<ts_actor*> kids = children_of(a);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            pending.emplace_back(*it, false);
    }
}

} // namespace

ts_actor* FlattenActorTree(ts_actor* root)
{
    TS_UASSERT("NULL pointer to an actor" && root != nullptr);
    if (root == nullptr)
        return nullptr;
    for (ts_actor* c : children_of(root)) {
        if (IsInternalActor(c))
            continue;
        flatten_below(root, c);
        BakeInheritedMaterial(c);
    }
    return root;
}

void BakeInheritedMaterial(ts_actor* actor)
{
    if (actor == nullptr || actor->model == nullptr || actor->model->faces == nullptr)
        return;
    ts_material* material = nullptr;
    for (const ts_actor* a = actor; a != nullptr && material == nullptr; a = a->parent)
        material = a->material;
    if (material == nullptr)
        return;
    ts_model* m = actor->model;
    for (uint32_t f = 0; f < m->nfaces; f++)
        if (m->faces[f].material == nullptr)
            m->faces[f].material = material;
}

ts_model* MergeModels(uint32_t n, ts_model* const* models)
{
    TS_UASSERT("NULL pointer to the models to merge" && (n == 0 || models != nullptr));
    if (n == 0 || models == nullptr)
        return nullptr;
    uint32_t nv = 0, nf = 0;
    for (uint32_t i = 0; i < n; i++) {
        TS_UASSERT("NULL pointer to a model to merge" && models[i] != nullptr);
        if (models[i] == nullptr)
            return nullptr;
        nv += vertex_count(models[i]);
        nf += face_count(models[i]);
    }
    if (nv > kMaxModelItems || nf > kMaxModelItems) {
        TsWarning("Merged model would hold %u vertices and %u faces (at most %u of each)", nv, nf,
                  kMaxModelItems);
        return nullptr;
    }
    ts_model* merged = TsModelAllocate(kMergedModelName, int32_t(nv), int32_t(nf));
    if (merged == nullptr)
        return nullptr;
    merged->flags = TS_MODF_UPDATEABLE;
    uint32_t vertexOffset = 0, faceOffset = 0;
    for (uint32_t i = 0; i < n; i++) {
        const ts_model* m = models[i];
        for (uint32_t v = 0; v < vertex_count(m); v++)
            CopyModelVertex(&merged->vertices[vertexOffset + v], &m->vertices[v]);
        for (uint32_t f = 0; f < face_count(m); f++) {
            ts_face& out = merged->faces[faceOffset + f];
            CopyModelFace(&out, &m->faces[f]);
            for (uint16_t& corner : out.vertices)
                corner = uint16_t(corner + vertexOffset);
        }
        vertexOffset += vertex_count(m);
        faceOffset += face_count(m);
    }
    return merged;
}

int CollapseActorTree(ts_actor* root)
{
    TS_UASSERT("NULL pointer to an actor" && root != nullptr);
    if (root == nullptr)
        return 0;

    // What the merged model will hold: root's model and every model that flattening brings up.
    uint32_t nv = vertex_count(root->model), nf = face_count(root->model);
    walk(root, false, false, [&](ts_actor* a) {
        nv += vertex_count(a->model);
        nf += face_count(a->model);
    });
    if (nv > kMaxModelItems || nf > kMaxModelItems) {
        TsWarning("'%s' was not collapsed: its models hold %u vertices and %u faces (at most %u "
                  "in one model)",
                  name_of(root), nv, nf, kMaxModelItems);
        return 0;
    }

    FlattenActorTree(root);

    std::vector<ts_actor*> absorbed;
    std::vector<ts_model*> models;
    if (root->model != nullptr)
        models.push_back(root->model);
    const size_t firstCopy = models.size();
    for (ts_actor* c : children_of(root)) {
        if (IsInternalActor(c))
            continue;
        absorbed.push_back(c);
        if (c->model == nullptr)
            continue;
        ts_model* copy = DuplicateModel(c->model);
        if (copy == nullptr) {
            for (size_t i = firstCopy; i < models.size(); i++)
                TsModelFree(models[i]);
            return 0;
        }
        ts_matrix34 placement;
        TsMatrix34Identity(&placement);
        TsTransformToMatrix34(&placement, &c->t);
        TransformModelVertices(copy, &placement);
        // A mirroring placement would otherwise leave the faces showing their backs.
        if (MatrixMirrors(&placement))
            FlipModelFaces(copy);
        models.push_back(copy);
    }
    ts_model* old = root->model;
    ts_model* result = old;
    if (models.size() == firstCopy + 1 && old == nullptr) {
        result = models.back();
        root->type = TS_ACTOR_MODEL;
    } else if (models.size() > firstCopy) {
        result = MergeModels(uint32_t(models.size()), models.data());
        for (size_t i = firstCopy; i < models.size(); i++)
            TsModelFree(models[i]);
        if (result == nullptr)
            return 0;
    }
    root->model = result;

    if (result != nullptr) {
        result->flags = TS_MODF_UPDATEABLE;
        if (IsModelRegistered(result))
            TsModelUpdate(result, TS_MODU_ALL);
        else
            TsModelAdd(result);
    }

    for (ts_actor* c : absorbed)
        unlink_and_free(c);

    if (old != nullptr && old != result && !is_stock_model(old) && !IsInternalModel(old) &&
        !used_in_scene(root, old)) {
        TsModelRemove(old);
        TsModelFree(old);
    }
    root->type_data = nullptr;
    return 1;
}

int ReleaseActorModel(ts_actor* root, ts_actor* actor)
{
    TS_UASSERT("ReleaseActorModel needs a root and an actor with a model" && root != nullptr &&
               actor != nullptr && actor->model != nullptr);
    if (root == nullptr || actor == nullptr || actor->model == nullptr)
        return 0;
    ts_model* model = actor->model;
    bool shared = false;
    walk(root, true, true, [&](ts_actor* a) { shared = shared || (a != actor && a->model == model); });
    if (shared)
        return 0;
    TsModelRemove(model);
    TsModelFree(model);
    actor->model = nullptr;
    return 1;
}
