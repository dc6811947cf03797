// Cutting models by planes, described by a small cut record: replace an actor's model by the part
// of it in front of one plane, or keep the part of a model that lies in front of every plane of a
// list. A plane is (normal x, y, z, d); a point p is in front when n . p + d >= 0. Faces that span
// a plane are cut at it (the polygon lists of the geometry, PolygonList.h).
#pragma once

#include "tessera.h"

#include <cstdint>

// Kinds of cut (the low 4 bits of PlaneCut::type are read).
inline constexpr uint32_t kCutOnePlane = 1;
inline constexpr uint32_t kCutPlaneList = 2;
inline constexpr uint32_t kCutTypeMask = 0xF;

struct PlaneCut
{
    uint32_t type;
    ts_vector4 plane;          // kCutOnePlane
    const ts_vector4* planes;  // kCutPlaneList: count planes
    uint8_t count;
};

// kCutOnePlane: cuts the actor's model by the plane (SplitModelByPlane); the part in front, a new
// model "NODE", is registered and becomes the actor's model, and false is returned. The old model
// is left as it was and stays registered (other actors may use it); the part behind is not kept.
// When the cut cannot be made (a polygon list or a model count would overflow) nothing changes and
// true is returned. Other kinds cut nothing and give true. A null actor, an actor without a model
// or a null record is a caller error (an assertion, true); so is a list (kCutPlaneList).
bool CutActorModelByPlane(ts_actor* actor, uint32_t unused, const PlaneCut* cut);

// kCutPlaneList: a new, unregistered model "NODE" holding the part of the model in front of every
// plane of the list, cut by each plane in turn (tolerance 0); with no part left, a model with no
// vertices and no faces. Null with a warning when a polygon would need more than 8 corners or the
// model more than 65,535 vertices or faces. A null model or record, a list without its planes, or
// another kind is a caller error (an assertion) and gives null.
ts_model* SplitModelByPlanes(ts_model* model, const PlaneCut* cut);
