// Axis matrices and constrained actor transforms: the fixed matrices and vectors of the six axis
// directions and the three mirrors, and the one function through which the 3D view's dragging and
// the undo stack change an actor's placement, honouring the movement locks of the actor's editor
// record (ActorControlRecord.h) and letting the record take the change over.
#pragma once

#include "tessera.h"

#include <cstdint>

// Axis direction codes.
enum AxisDirection : int32_t {
    kAxisPlusX = 0,
    kAxisPlusY = 1,
    kAxisPlusZ = 2,
    kAxisMinusX = 3,
    kAxisMinusY = 4,
    kAxisMinusZ = 5,
    kAxisNone = 6 // what GetOppositeAxisDirection gives for a code that is none of the above
};

// Operation flags of ApplyActorTransform (and of ConstrainActorTransform: 0x8 and 0x10).
inline constexpr uint32_t kTransformSet = 0x1;
inline constexpr uint32_t kTransformPre = 0x2;  // placement = given x placement (given first)
inline constexpr uint32_t kTransformPost = 0x4; // placement = placement x given (given last)
inline constexpr uint32_t kTransformLockTranslation = 0x8;
inline constexpr uint32_t kTransformLockRotation = 0x10;
inline constexpr uint32_t kTransformAboutCentre = 0x100;

// Diagonal (-1, 1, 1), (1, -1, 1) and (1, 1, -1), no translation.
void SetMirrorXMatrix(ts_matrix34* m);
void SetMirrorYMatrix(ts_matrix34* m);
void SetMirrorZMatrix(ts_matrix34* m);

// 0 and 3, 1 and 4, 2 and 5 exchanged; any other code gives 6.
int32_t GetOppositeAxisDirection(int32_t code);
// The unit vector of the direction; any other code gives +X.
void SetAxisDirectionVector(ts_vector3* v, int32_t code);
// The rotation that turns +X onto the direction (rows: code 1 (0, 1, 0), (-1, 0, 0), (0, 0, 1) and
// so on), no translation; any other code leaves the matrix as it was.
void SetAxisRotationMatrix(ts_matrix34* m, int32_t code);

// Applies the actor's record to a proposed placement (nothing without a record): with flag 0x8
// each locked translation component is put back to the actor's current one; with flag 0x10 and a
// single-axis rotation lock (0x8, 0x10, 0x20 tried in that order) the rotation becomes the
// rotation about that axis alone by its angle (Euler XYZ), keeping the translation.
void ConstrainActorTransform(ts_actor* actor, uint32_t flags, ts_transform* transform);

// Changes the actor's placement by the given transform: set (0x1), given first (0x2) or given last
// (0x4), after the record's constraints; with 0x100 a rotation turns about the centre of the
// actor's model. When the record routes changes through its callback (flag 0x80 of the record),
// the actor is not changed: the callback gets the actor and the proposed placement and its byte is
// returned. Otherwise the actor's placement changes (a placement that is not a matrix becomes
// one, except that a set takes the given transform whole) and 0 is returned. The caller's
// transform is never changed. A record that routes changes but has no callback is a caller error
// (an assertion; nothing changes).
uint8_t ApplyActorTransform(ts_actor* actor, uint32_t flags, const ts_transform* transform);
