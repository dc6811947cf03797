// What the 3D view's left button does, without the window: what a press, a move and a release
// do in the mode the state flags word is in; which actor a press drags and the grab of its tool;
// each move of an object or vertex drag (the document marked for what it moves, the step recorded
// on the undo stack); the release that takes the press's own selection back; the road-map and
// material pens. The maths of the points and of each step are app/render/ViewDrag.h's.
//
// The view turns its events into window points and button flags (kMouse..., ViewInput.h), keeps
// the points of the press and of the last move, tracks the mouse (TrackMouse) before a press or a
// move is handed on, draws fast while dragging and redraws as these answer. The drag actor is the
// drag state's (TheDragState): an actor deleted mid-drag is forgotten there (ClearDragActor) and
// the moves that follow drag nothing. A null document is allowed: nothing is then marked, and a
// press that would drag the scene drags nothing.
//
// A drag of the whole scene (nothing selected, several objects) has the root object's actor as
// its drag actor, but the root's placement is in no file: each step carries every top-level object
// instead, as the moved root would have carried it, and leaves the root where the document put it.
// Each object is marked and its step recorded, all of them one undo step.
#pragma once

#include "app/document/WorldObject.h"
#include "app/render/ViewDrag.h"
#include "tessera.h"

#include <cstdint>
#include <vector>

class CMaterialObject;
class CTrellikDoc;
class CWorldObject;
class RenderEngine;
struct ArcballState;

// A top-level object that a whole-scene drag carries, with its actor.
struct SceneDragObject
{
    WorldObjectRef object;
    CarriedActor carried;
};

// What a whole-scene drag keeps between its events.
struct SceneDrag
{
    bool active = false;
    // The root's own placement, given back after each step, and its matrix at the press.
    ts_transform rootTransform = {};
    ts_matrix34 rootStart = {};
    // Where the root would stand had the drag moved it.
    ts_matrix34 rootNow = {};
    // The root object's children at the press (the drag stops carrying when they change), and
    // those of them whose actors it carries.
    std::vector<WorldObjectRef> tops;
    std::vector<SceneDragObject> carried;
    // The undo step of the drag's records, once a step made one.
    uint32_t undoGroup = 0;
};

// What the view keeps of a left-button drag between its events.
struct ViewMouseDrag
{
    // The press added the drag actor to the object selection; the release takes it out again.
    bool temporarySelection = false;
    // Translation: the actor's position minus the mouse at the depth of its origin. A vertex
    // drag: the first selected vertex minus the mouse at its depth, in model space.
    ts_vector3 grabOffset = {};
    // The trackball in a parallel view: where the press took hold, and the actor's placement then.
    ts_vector3 rotateGrabPoint = {};
    ts_matrix34 startMatrix = {};
    // Scaling: where the press took hold (kept, not read by the steps).
    ts_vector3 scaleGrabPoint = {};
    // The trackball in a perspective view: where the actor stood (it turns in place).
    ts_vector3 arcballPosition = {};
    // A drag of the whole scene; inactive for a drag of one actor.
    SceneDrag scene;
};

// The road-map pen's memory: the last pair of faces it mapped, of which model, and the quarter
// turn it mapped them with. The model is known by the object it was drawn in: the memory holds
// only while that very object's actors still draw the model, so a model made since at the address
// of one freed (its object deleted, its model replaced) is a new pair, not one to turn further.
struct RoadMapPen
{
    uint8_t rotation = 0;
    uint16_t faceA = 0;
    uint16_t faceB = 0;
    const ts_model* model = nullptr; // compared, never read
    WorldObjectRef object;           // the object whose actor drew the model
};

// [SECTION] What the button does

enum class LeftPress {
    None,
    PickStart,  // keep the point: the release picks (or a move drags out a rectangle)
    ObjectDrag, // draw the active viewport (its labels), then BeginObjectDrag
    VertexDrag, // BeginVertexDrag
};
// A press in the mode of the state flags word, with this many vertices selected.
LeftPress LeftPressAction(uint32_t state, uint32_t selectedVertices);
// Every press starts afresh, before anything else: the drag state's actor (that of an earlier
// drag may be gone by now), the press's own selection and any whole-scene drag are forgotten.
void ForgetLastDrag(ViewMouseDrag& drag);

enum class LeftMove {
    None,
    Pick,       // a pick mode: the rectangle, when the mouse went far enough with the button held
    ObjectDrag, // DragObjectMove
    VertexDrag, // DragVerticesMove
};
// A move with the mouse button flags and the drag actor (null: none) in the mode of the word,
// with this many vertices selected.
LeftMove LeftMoveAction(uint32_t state, uint32_t mouseFlags, const ts_actor* dragActor,
                        uint32_t selectedVertices);

enum class LeftRelease {
    Redraw,        // draw every viewport
    EndObjectDrag, // EndObjectDrag, then draw every viewport
    MaterialPen,   // PickMaterialAt the press point
    RoadMapPen,    // MapRoadAt the press point
    Pick,          // pick at the press point
};
// A release in the mode of the word. The material pen's button sets the pick bit with its own,
// but a word holding the pen's bit alone still picks a material once no level claims the release.
LeftRelease LeftReleaseAction(uint32_t state);

// [SECTION] Object drags

// How a press at object level found the actor it drags.
enum class DragChoice {
    None,     // nothing is dragged (nothing to drag, or it would move a locked object)
    Label,    // the object named by the label under the point
    Selected, // the one selected object, which the tool may move
    Picked,   // the object Ctrl picked under the point
    Scene,    // the document's root object (its objects carried), or its one object
};

struct ObjectDragStart
{
    ts_actor* actor = nullptr;
    DragChoice choice = DragChoice::None;
};

// The one selected object's actor when the tool of mask (0x80 translation, 0x40 rotation, 0x100
// scaling) may drag it, else null: an editor actor whose internal type shares no bit with the
// mask; any other actor of a live object that neither is locked nor holds a locked object.
ts_actor* DraggableActor(const RenderEngine& engine, uint32_t mask);

// The press of an object drag at the drag state's viewport point, after TrackMouse and with the
// active viewport drawn last (the label under the point is one of its own). The actor is, in
// this order: the label's (added to the object selection for the drag when it is not in it); the
// selected object the tool may move (DraggableActor); with Ctrl (mouseFlags), what a toggling
// pick under the point leaves as the one selected object (Shift passes over actors drawn as
// edges); else the document's root object, or its one object, added to the selection with its
// highlight on. A choice that would move a locked object ends the press with nothing dragged: the
// root holding one is not dragged at all. The root of several objects starts a whole-scene drag
// (nothing is dragged when its placement has no inverse).
// The actor becomes the drag state's; the grab of the state's tool is taken: a rotation sets the
// word to object level alone and, with the trackball, starts the ball (a perspective camera) or
// keeps the grab point and the placement (a parallel one); a translation keeps the grab offset;
// scaling the grab point. The drag state's actor is left as it was when nothing is chosen.
ObjectDragStart BeginObjectDrag(CTrellikDoc* document, RenderEngine& engine, uint32_t state,
                                uint32_t mouseFlags, ts_actor* camera, const ts_pixelmap* buffer,
                                ViewMouseDrag& drag, ArcballState& arcball);

// What one move of a drag asks of the view.
struct DragMove
{
    bool drawFast = false; // a step ran: draw fast (BeginFastDraw) from now until the release
    bool redraw = false;   // a step changed something: draw the active viewport
};

// One move of an object drag with the left button held, at window point (x, y), (dx, dy) pixels
// from the last move the view processed. While a tool's bit is set the document is marked for the
// drag actor's object (not for an editor actor of its own); then the steps of the set tools run
// in the order translation, scaling, rotation (the rolling ball, else the trackball of the
// camera's kind), a translation or a rotation recorded on the undo stack.
// A whole-scene drag marks each carried object instead, and records every step of each (scaling
// and every turn too) as its new placement, all of the drag in one undo group; it carries nothing
// once the root object's children are no longer those of the press.
DragMove DragObjectMove(CTrellikDoc* document, RenderEngine& engine, uint32_t state,
                        ts_actor* camera, const ts_pixelmap* buffer, int32_t x, int32_t y,
                        int32_t dx, int32_t dy, ViewMouseDrag& drag, ArcballState& arcball);

// The release of an object drag: the trackball's drag ends (rotating with it, without the
// translation tool), and the press's own selection is taken back while the drag actor is there.
// Whether the selection was taken back.
bool EndObjectDrag(RenderEngine& engine, uint32_t state, ViewMouseDrag& drag,
                   ArcballState& arcball);

// [SECTION] Vertex drags

// The press of a vertex drag at window point (x, y): the grab offset of the first selected vertex
// (kept as it was when the mouse cannot be placed at its depth). False, changing nothing, when the
// vertex selection names no vertex of its model or the point is in no viewport.
bool BeginVertexDrag(RenderEngine& engine, ts_actor* camera, const ts_pixelmap* buffer, int32_t x,
                     int32_t y, ViewMouseDrag& drag);
// One move of a vertex drag at the drag state's viewport point: the document is marked for the
// vertex selection's model (every object when the set names none), and every selected vertex
// moves with the mouse. Not recorded on the undo stack.
DragMove DragVerticesMove(CTrellikDoc* document, RenderEngine& engine, ts_actor* camera,
                          const ts_pixelmap* buffer, const ViewMouseDrag& drag);

// [SECTION] Pens

// The road-map pen at window point (x, y) (its viewport made active): the face under it and the
// one across the picked edge are mapped as a road quad with the document's current material
// (MapRoadFacePair) and the document is marked for their model. True when they were (the view
// redraws); false, changing nothing, without a face pair or a current material.
bool MapRoadAt(CTrellikDoc* document, RenderEngine& engine, int32_t x, int32_t y, RoadMapPen& pen);

// The material pen at window point (x, y) (its viewport made active): the material of the nearest
// pick result, when it is an item of the document's material tree, becomes the current material.
// The item, or null when none became current.
CMaterialObject* PickMaterialAt(CTrellikDoc* document, RenderEngine& engine, int32_t x, int32_t y);
