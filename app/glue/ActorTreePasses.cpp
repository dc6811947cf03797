// Model mesh editing over whole actor trees: optimising, counting, updating, transforming and
// scaling every model of a tree.
//
// The walk is depth first in child order, the top actor first, and never enters an internal actor:
// the editor's markers and highlights below a user's actor are not the user's geometry. A model
// that several actors of the tree share is edited once.
#include "app/glue/MeshEditing.h"

#include "app/glue/InternalObject.h"
#include "app/glue/ModelTransforms.h"

#include <unordered_set>
#include <vector>

namespace {

// Calls visit(a) for top and every actor below it, pre-order in child order, skipping internal
// actors with their subtrees. Iterative, so a deep tree needs no deep stack.
template <typename Visit> void walk_tree(ts_actor* top, Visit&& visit)
{
    std::vector<ts_actor*> pending{top};
    std::vector<ts_actor*> children;
    while (!pending.empty()) {
        ts_actor* a = pending.back();
        pending.pop_back();
        if (a == nullptr || IsInternalActor(a))
            continue;
        visit(a);
        children.clear();
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            children.push_back(c);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

bool updateable(const ts_model* m)
{
    return m != nullptr && (m->flags & TS_MODF_UPDATEABLE) != 0;
}

// The placement's translation; an identity has none.
ts_vector3 translation_of(const ts_transform& t)
{
    if (t.type == TS_TRANSFORM_IDENTITY)
        return ts_vector3{{0.0f, 0.0f, 0.0f}};
    return ts_vector3{{t.t.mat.m[3][0], t.t.mat.m[3][1], t.t.mat.m[3][2]}};
}

// Sets the placement's translation, making an identity a translation so that it can hold one.
void set_translation(ts_transform& t, const ts_vector3& v)
{
    if (t.type == TS_TRANSFORM_IDENTITY) {
        if (v.v[0] == 0.0f && v.v[1] == 0.0f && v.v[2] == 0.0f)
            return;
        t = ts_transform{};
        t.type = TS_TRANSFORM_TRANSLATION;
    }
    for (int k = 0; k < 3; k++)
        t.t.mat.m[3][k] = v.v[k];
}

} // namespace

void OptimiseActorTree(ts_actor* actor, int /*ignored*/)
{
    std::unordered_set<ts_model*> done;
    walk_tree(actor, [&](ts_actor* a) {
        if (updateable(a->model) && done.insert(a->model).second)
            OptimiseModel(a->model);
    });
}

void CountActorTreeGeometry(ts_actor* actor, uint32_t* models, uint32_t* faces,
                            uint32_t* vertices)
{
    walk_tree(actor, [&](ts_actor* a) {
        if (!updateable(a->model))
            return;
        if (models != nullptr)
            *models += 1;
        if (faces != nullptr)
            *faces += a->model->nfaces;
        if (vertices != nullptr)
            *vertices += a->model->nvertices;
    });
}

void UpdateActorTreeModels(ts_actor* actor, uint16_t flags)
{
    std::unordered_set<ts_model*> done;
    walk_tree(actor, [&](ts_actor* a) {
        if (updateable(a->model) && done.insert(a->model).second)
            TsModelUpdate(a->model, flags);
    });
}

int TransformActorTree(ts_actor* actor, const ts_matrix34* m, const ts_matrix34* inverse)
{
    TS_UASSERT("NULL pointer to an actor or a matrix" && actor != nullptr && m != nullptr);
    if (actor == nullptr || m == nullptr)
        return 0;
    ts_matrix34 inv;
    if (inverse != nullptr) {
        inv = *inverse;
    } else if (TsMatrix34Inverse(&inv, m) == 0.0f) {
        TsWarning("The transform of the tree of '%s' cannot be undone (no inverse): nothing moved",
                  actor->identifier != nullptr ? actor->identifier : "");
        return 0;
    }
    std::unordered_set<ts_model*> done;
    walk_tree(actor, [&](ts_actor* a) {
        if (a->model != nullptr && done.insert(a->model).second)
            TransformModelVertices(a->model, m);
        if (a == actor)
            return;
        ts_matrix34 t, invT, result;
        TsMatrix34Identity(&t);
        TsTransformToMatrix34(&t, &a->t);
        TsMatrix34Mul(&invT, &inv, &t);
        TsMatrix34Mul(&result, &invT, m);
        a->t = ts_transform{};
        a->t.type = TS_TRANSFORM_MATRIX34;
        a->t.t.mat = result;
    });
    return 1;
}

void ScaleActorTree(ts_actor* actor, ts_scalar sx, ts_scalar sy, ts_scalar sz,
                    const ts_matrix34* matrix)
{
    TS_UASSERT("NULL pointer to an actor" && actor != nullptr);
    if (actor == nullptr)
        return;
    ts_matrix34 m;
    if (matrix != nullptr)
        m = *matrix;
    else
        TsMatrix34Scale(&m, sx, sy, sz);
    std::unordered_set<ts_model*> done;
    walk_tree(actor, [&](ts_actor* a) {
        if (a->model != nullptr && done.insert(a->model).second)
            TransformModelVertices(a->model, &m);
        if (a == actor && matrix == nullptr)
            return;
        const ts_vector3 t = translation_of(a->t);
        ts_vector3 moved;
        TsMatrix34ApplyP(&moved, &t, &m);
        set_translation(a->t, moved);
    });
}
