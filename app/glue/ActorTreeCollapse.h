// Collapsing an actor tree: the models of a hierarchy of model actors become one model on the
// root, in the root's space, and the children go (used when an object goes to the game as one mesh
// and by the track preprocessor). Actors whose identifiers begin with "__INTERNAL_" (the editor's
// markers and highlights, InternalObject.h) are never merged: an internal direct child of the root
// stays as it is, with everything below it; an internal actor further down goes with the user's
// actor it hangs under.
//
// Counts are 16 bits: a collapse or a merge whose models would pass 65,535 vertices or faces is
// refused, with a warning, before anything changes.
#pragma once

#include "tessera.h"

#include <cstdint>

// Merges the models of root's tree into root's model:
// 1. FlattenActorTree (root).
// 2. The models of root and of its non-internal direct children, each child's copy (DuplicateModel)
//    transformed by the child's placement, become one model: root's model first, then the
//    children's in sibling order, merged by MergeModels ("Model"). A root without a model and one
//    child with a model takes that child's copy as it is; root then becomes a TS_ACTOR_MODEL actor.
// 3. Root's model gets the flags TS_MODF_UPDATEABLE alone and is registered (prepared again when it
//    already was).
// 4. The non-internal direct children are unlinked and freed with their subtrees.
// 5. Root's old model, when replaced, is removed from the registry and freed unless some actor of
//    root's whole scene still uses it, or it is one of the stock models; the children's own models
//    stay as they are.
// 6. Root's type_data is cleared.
// 1 when done; 0 when the merged model would pass 65,535 vertices or faces (a warning; the tree is
// unchanged) or memory ran out. A null root is a caller error (an assertion).
int CollapseActorTree(ts_actor* root);

// Makes every non-internal descendant of root a direct child of root with the same world
// placement (TsActorRelink), deepest first, after giving each one's model the material it inherits
// (BakeInheritedMaterial) while it still hangs under its first parent. An internal actor below a
// direct child is unlinked and freed with its subtree; an internal direct child and what hangs
// under it stay untouched. A selection's highlight copy hangs under the selected actor, so callers
// clear the selections on the tree first. Returns root.
ts_actor* FlattenActorTree(ts_actor* root);

// A new, unregistered model "Model" with TS_MODF_UPDATEABLE holding the vertices of the n models in
// order and their faces, whose corners are moved on by the vertices of the models before; face
// materials, smoothing and flags are kept. Null when n is 0, and null with a warning when the
// totals would pass 65,535 vertices or faces or memory runs out. A null entry is a caller error.
ts_model* MergeModels(uint32_t n, ts_model* const* models);

// Gives the faces of the actor's model that have no material the material the actor draws them
// with: the first material found from the actor itself up through its parents (none: they stay
// without).
void BakeInheritedMaterial(ts_actor* actor);

// Frees the actor's model (out of the registry first) unless another actor of root's tree uses it;
// 1 when freed, 0 when it is still in use. An actor without a model is a caller error.
int ReleaseActorModel(ts_actor* root, ts_actor* actor);
