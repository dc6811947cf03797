// What the mouse does in the 3D view, without the window: where the mouse is in a viewport and in
// the world (the drag state), where it is at the depth of a point, each step of a drag (an actor
// translated, scaled or turned, selected vertices moved) and the road-map pen's mapping. The view
// turns its events into window points, keeps the points of the press and of the last move, and for
// each step makes the undo record it asks for and redraws.
//
// Window points are pixels of the view; viewport points are pixels from the top-left corner of
// the viewport under them. A mouse point "at the depth of" a reference point is the point under
// the mouse that the camera sees at the same screen depth as the reference, found by carrying the
// viewport point back through the inverse projection.
#pragma once

#include "app/render/ArcballState.h"
#include "tessera.h"

#include <cstdint>

class RenderEngine;
struct SelectionSet;

// The actor's placement as a matrix, and its position (that matrix's translation row).
ts_matrix34 PlacementOf(const ts_actor* actor);
ts_vector3 PositionOf(const ts_actor* actor);
// A transform holding the matrix.
ts_transform MatrixTransformOf(const ts_matrix34& m);

// The viewport point (vx, vy) at the depth of reference (in actor's space), in actor's space:
// false when the camera cannot project, the buffer has no centre or the point is not finite.
bool MouseAtDepth(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                  int32_t vy, const ts_vector3& reference, ts_vector3* out);
// The same at the depth of the actor's origin, carried into the actor's parent space.
bool MouseAtActorOrigin(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                        int32_t vy, ts_vector3* out);

// Updates the drag state (TheDragState) with the window point (x, y): the last points and their
// difference, the viewport under the point (made active when it is another), the point in that
// viewport and the mouse's position in the world (read through that viewport's camera; on a
// parallel view its component along the view axis is 0, on a perspective view all are 0).
void TrackMouse(RenderEngine& engine, ts_actor* world, ts_actor* camera, uint32_t kind,
                ts_pixelmap* buffer, int32_t x, int32_t y);

// What one step of a drag asks of the view.
struct DragStep
{
    enum class Kind {
        None,        // nothing changed (the mouse could not be placed, or two axes locked a turn)
        Applied,     // the actor or the vertices were changed directly: redraw
        Translation, // record change on the undo stack as a translation, then redraw
        Rotation,    // the same as a rotation
    };
    Kind kind = Kind::None;
    // The change of a recorded step, composed before the actor's placement.
    ts_matrix34 change = {};
};

// The trackball's mouse at window point (x, y): the point in the active viewport, given to the
// ball with that viewport's buffer.
void ArcballMouseAt(const RenderEngine& engine, ArcballState& arcball, int32_t x, int32_t y);

// [SECTION] Press

// The translation grab offset of a press: the actor's position minus the mouse at the depth of
// its origin, or zero when the mouse cannot be placed.
ts_vector3 ActorGrabOffset(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                           int32_t vy);
// The grab offset of a vertex drag: the first selected vertex minus the mouse at its depth, in
// model space. The offset is left as it was when the set names no vertex or the mouse cannot be
// placed.
void GrabSelectedVertices(const SelectionSet* set, ts_actor* camera, const ts_pixelmap* buffer,
                          int32_t vx, int32_t vy, ts_vector3* grabOffset);

// [SECTION] Steps

// An editor marker named after its position is named afresh from where it stands.
void RenameMarker(ts_actor* actor);
// The actor follows the mouse (at the depth of its origin) with the grab offset kept, within the
// state's axis locks; a marker held on an axis moves along it alone (its offset is cut to that
// axis too). A translation, or none.
DragStep TranslateStep(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                       int32_t vy, uint32_t state, ts_vector3* grabOffset);
// A move of (dx, dy) pixels left or down shrinks the actor, any other grows it, about its centre
// and within the axis locks. Applied.
DragStep ScaleStep(ts_actor* actor, int32_t dx, int32_t dy, uint32_t state);
// The trackball (a perspective view): the ball's rotation after its last mouse point turns the
// actor where it stood when the drag began (position). Applied.
DragStep TrackballStep(ts_actor* actor, ArcballState& arcball, const ts_vector3& position);
// The trackball of a parallel view: the actor is put back to its placement of the press and
// turned about Y by the angle between the grab point and the mouse, seen from its position. A
// rotation, or none.
DragStep ParallelTurnStep(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                          int32_t vy, const ts_vector3& grabPoint, const ts_matrix34& startMatrix);
// The rolling ball by a move of (dx, dy) pixels, kept to the one locked axis; two locked axes
// turn nothing. A rotation for an actor with a model, else applied.
DragStep RollingBallStep(ts_actor* actor, int32_t dx, int32_t dy, uint32_t state);
// Every selected vertex moves by as much as the first one must to stay at the mouse (at its
// depth) with the grab offset kept. Applied, or none.
DragStep MoveSelectedVertices(const SelectionSet* set, ts_actor* camera, const ts_pixelmap* buffer,
                              int32_t vx, int32_t vy, const ts_vector3& grabOffset);

// An actor changed by a translation or a rotation step as the undo stack carries the step out
// (composed before its placement); nothing for a step of another kind.
void ApplyDragStep(ts_actor* actor, const DragStep& step);

// [SECTION] Whole-scene drags
// A drag of the scene's root moves the actors below it instead, so that the move is held where
// their files keep it; the root's placement stays. The drag's steps run on the root as ever, from
// where the drag would have taken it; each actor below then stands in the world as it would have
// stood had the root been moved.

// An actor carried by a whole-scene drag: its placement at the press, and the matrices from its
// parent's space into the root's and back.
struct CarriedActor
{
    ts_actor* actor = nullptr;
    ts_matrix34 start = {};
    ts_matrix34 parentToRoot = {};
    ts_matrix34 rootToParent = {};
};

// Takes hold of an actor below root for a drag of root. False, changing nothing, when the actor is
// not below root or its parent's space cannot be carried back into its own (no inverse).
bool HoldCarriedActor(ts_actor* actor, ts_actor* root, CarriedActor* carried);
// The motion of the root's space from its placement at the press (start) to where it would stand
// now (now): now x inverse(start), under which a point of the root's space moves to where the
// moved root would have taken it. False when start has no inverse.
bool RootMotion(const ts_matrix34& start, const ts_matrix34& now, ts_matrix34* motion);
// The placement of a carried actor that puts it where the root's motion carries it in the world.
ts_matrix34 CarriedPlacement(const CarriedActor& carried, const ts_matrix34& motion);

// [SECTION] Road-map pen

// Maps a picked face and the face across its picked edge as one road quad: both faces are
// unwelded, mapped turned by *rotation quarters and given the material. The same pair of the same
// model as the last one (in either order) turns a quarter further first; the pair becomes the
// last. False, changing nothing, when no selection set can be made.
bool MapRoadFacePair(ts_actor* actor, ts_model* model, uint16_t face, uint16_t adjacent,
                     ts_material* material, const ts_model** lastModel, uint16_t* lastFaceA,
                     uint16_t* lastFaceB, uint8_t* rotation);
