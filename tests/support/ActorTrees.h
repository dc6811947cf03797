// Builders of the small engine scenes the tests put together: box models and named actors.
// Nothing here registers or frees what it makes; the caller's fixture does.
#pragma once

#include "tessera.h"

namespace actor_trees {

// An updateable box model from min to max: eight corners, two faces (the corners' vertices kept),
// not updated.
inline ts_model* BoxModel(const char* name, ts_vector3 min, ts_vector3 max)
{
    ts_model* m = TsModelAllocate(name, 8, 2);
    m->flags = TS_MODF_UPDATEABLE;
    for (int i = 0; i < 8; ++i)
        m->vertices[i].p = ts_vector3{{(i & 1) ? max.v[0] : min.v[0], (i & 2) ? max.v[1] : min.v[1],
                                       (i & 4) ? max.v[2] : min.v[2]}};
    const uint16_t faces[2][3] = {{0, 1, 3}, {0, 3, 2}};
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k)
            m->faces[f].vertices[k] = faces[f][k];
    return m;
}

// An actor of the type named name (null: no identifier), under parent (children are added in
// front, so the newest child comes first) or, for null, free.
inline ts_actor* TypedActor(const char* name, uint8_t type, ts_actor* parent)
{
    ts_actor* a = TsActorAllocate(type, nullptr);
    if (name != nullptr)
        a->identifier = TsResStrDup(a, name);
    if (parent != nullptr)
        TsActorAdd(parent, a);
    return a;
}

// An actor named name with the model (a model actor; an empty one for null), under parent or,
// for null, free.
inline ts_actor* NamedActor(const char* name, ts_model* model, ts_actor* parent = nullptr)
{
    ts_actor* a = TypedActor(name, model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE, parent);
    a->model = model;
    return a;
}

} // namespace actor_trees
