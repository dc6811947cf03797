// The actors the engine fixtures of the tests make (one named actor under a parent, or a new root
// that the fixture frees when the test ends), and the size of a tree of actors.
#pragma once

#include "ActorTrees.h"
#include "tessera.h"

#include <vector>

// An actor of the type named name (null: no identifier) added under parent (children are added in
// front, so the newest child comes first), or, when parent is null, a new root appended to roots.
inline ts_actor* NewTestActor(const char* name, ts_actor* parent, uint8_t type,
                              std::vector<ts_actor*>& roots)
{
    ts_actor* actor = actor_trees::TypedActor(name, type, parent);
    if (parent == nullptr)
        roots.push_back(actor);
    return actor;
}

// The actor and every actor below it.
inline int CountActors(const ts_actor* a)
{
    int n = 1;
    for (const ts_actor* c = a->children; c != nullptr; c = c->next)
        n += CountActors(c);
    return n;
}
