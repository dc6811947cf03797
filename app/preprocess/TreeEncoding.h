// The quadtree as the game reads it: an ordinary actor hierarchy whose identifiers carry each
// node's summary (TreeIdentifiers.h).
//
// - An inner node is an actor of kind TS_ACTOR_NONE with one child per slot, slots 0 to 3 in the
//   child list's order; an empty slot is a TS_ACTOR_NONE actor with no identifier and no children.
//   The root's identifier is the "PP02" text, any other inner node's the "I" text.
// - A leaf is a model actor holding the leaf's model; actor and model carry the same "L" text
//   (its last field is written 0). A root that is a leaf is written as a leaf.
//
// EncodeTreeNode() builds the hierarchy after a subdivision. DecodeTree() and
// DistributeSmashFaces() are the reference of the format: no command of the editor runs them.
#pragma once

#include "app/preprocess/SubdivisionTree.h"
#include "tessera.h"

// The actor of node and, for an inner node, of everything below it; a null node gives an empty
// TS_ACTOR_NONE actor. Each node's actor is stored in it. The actors are new, free-standing
// engine actors (matrix transforms, as allocated); the caller owns the root it gets.
ts_actor* EncodeTreeNode(SubdivisionTree* tree, SubdivisionNode* node);

// Reads a hierarchy written by EncodeTreeNode() (root "PP02", or a single "L" leaf) back into a
// tree of one block, freed by FreeSubdivisionTree(). A child of the root whose identifier begins
// with "O" is taken out of the hierarchy and kept as the tree's objects actor. The tree is then
// numbered from its leaves' models (sphere, box and face counts recomputed) and indexed leaves
// first: leaves 0 to leafCount - 1 in depth-first slot order, then the inner nodes in pre-order.
// Leaves borrow their actors' models. Null, with a warning and nothing changed, when the hierarchy
// is not of that form (an identifier that does not read, an actor that is neither a node nor an
// empty slot, more than four slots, a second objects actor, deeper than 255 levels, more than
// 65,535 leaves).
SubdivisionTree* DecodeTree(ts_actor* root);

// Places the faces of the smash model into the leaves: each face not yet placed goes, with its
// partner (the first other face holding the face's longest edge in the opposite direction, when
// not placed already), into the leaf holding the mean of the face's three vertices. Each leaf
// gets a model "SMASH<leaf index>" (flags 0x81) of its faces, vertices within 0.001 in position
// and map co-ordinates shared; once all are placed, each such model is cut to its size, held by a
// new model actor "SMASH" under the leaf's actor and added to the model registry, leaves in
// depth-first slot order. A face whose point lies in an empty slot, or that names a vertex the
// model does not have, is left out with a warning.
void DistributeSmashFaces(SubdivisionTree* tree, ts_model* smash);
