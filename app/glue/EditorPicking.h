// Editor picking: a mouse click or a dragged rectangle turned into a list of picked things (screen
// labels, actors, faces, edges, vertices) ordered by depth, nearest first.
//
// A click goes through the engine's scene and model picks and through the labels of the last
// scene render; a rectangle projects the vertices of every model below the world. Results whose
// actor is internal are left out, unless its internal type code has kPickableInternalBit.
//
// The list is global and lives until FreePickResults: a new pick adds to whatever list is there,
// so callers free it before picking again. The results belong to the list's store, which keeps
// every result made since the last FreePickResults: a caller that drops results from the list only
// unlinks them (and hands the rest back with SetPickResults); FreePickResults frees them all.
#pragma once

#include "tessera.h"

#include <cstdint>

struct ScreenLabel;

// Pick modes.
inline constexpr uint32_t kPickFaces = 1;
inline constexpr uint32_t kPickObjects = 2;
inline constexpr uint32_t kPickVertices = 4;
inline constexpr uint32_t kPickEdges = 8;

// Internal actors whose type code has this bit are picked like any other.
inline constexpr uint32_t kPickableInternalBit = 0x40000;

struct PickResult
{
    uint32_t mode; // the pick's mode
    ts_actor* actor;
    ts_model* model;
    ts_material* material;  // the face's material (or the one it inherits); labels: the actor's
    ts_vector3 rayPosition; // the pick ray in the model's space (point picks)
    ts_vector3 rayDirection;
    ts_scalar tNear, tFar;
    ts_scalar depth; // the order of the list: the hit's t along the ray, 0 for rectangles
    uint32_t face;
    uint32_t edge;    // 0 corners 0-1, 1 corners 1-2, 2 corners 2-0
    uint16_t vertex;  // the vertex index (the hit's nearest corner for point picks)
    ts_vector3 point; // the hit point, or the vertex picked by a rectangle
    ts_vector2 map;
    ScreenLabel* label; // the label hit (the picked item), or null
    PickResult* next;
    PickResult* previous;
};

// Whether faces drawn with the material may be hit by a point pick (0: they are passed over, as if
// the ray missed them). The document installs the query that reads its material items' selectable
// marks; without one (null, the start) every face may be hit.
using MaterialSelectableQuery = int (*)(const ts_material* material);
void SetMaterialSelectableQuery(MaterialSelectableQuery query);

// Picks at the viewport pixel (x, y) (w = h = 0), or in the rectangle of w x h pixels from (x, y):
// first the pickable labels under the point (oldest first, with depths 0.000001, 1.000002, ...,
// so they come after geometry nearer than them); then, for a point, every face the ray hits (any
// mode) whose material the selectable query lets through, or for a rectangle, by mode: each vertex
// inside (4), each face with its three corners inside (1), each actor all of whose vertices in
// front of the camera are inside (2), each face edge with both ends inside (8). Only vertices in
// front of the camera's hither side are inside; none at or behind the eye. Returns the head of the
// list (null when it is empty).
PickResult* PickScene(uint32_t mode, ts_actor* world, ts_actor* camera, ts_pixelmap* viewport,
                      int32_t x, int32_t y, int32_t w, int32_t h);
// Frees every result made since the last call (also those taken out of the list) and empties the
// list. The store keeps its memory for the next pick (ResetGlueState releases it).
void FreePickResults();
// Makes head the list (the caller took the list over and gives back what it keeps).
void SetPickResults(PickResult* head);

// The first pickable label of the last scene render (oldest first) whose box contains (x, y),
// edges included, or null.
ScreenLabel* FindScreenLabelAt(int32_t x, int32_t y);
