// The object and geometry operations of the main frame's commands, without the window: resetting
// and flipping an object's placement, its game record, stripping and applying materials, deleting,
// detaching, flipping and building faces, the test-plane cut, the axis markers and aligning a model
// with them, and the editor's auxiliary objects. The frame's handlers ask their questions and run
// their dialogs, then call these with what was chosen.
//
// - Each works on what the document and its render engine hold when it runs: a dialog may have run
//   an event loop before, so selections are read afresh.
// - Refusals are told to the user (platform::Ui()) and change nothing.
// - An edit tells the views through the document, which marks it changed (CTrellikDoc's rule);
//   an edit followed by a view-only hint or by no hint marks it itself.
// - No undo step is recorded.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>

class CMaterialObject;
class CTrellikDoc;
class CWorldObject;
class RenderEngine;

// The internal type codes of the editor's auxiliary actors.
inline constexpr uint32_t kAuxPointType = 0x20001;
inline constexpr uint32_t kAuxArbitraryPlaneType = 0x20004;
inline constexpr uint32_t kAuxArbitraryCubicVolumeType = 0x20008;
inline constexpr uint32_t kAuxAxisAlignedCubicVolumeType = 0x20048;
inline constexpr uint32_t kAuxXPlaneType = 0x344;
inline constexpr uint32_t kAuxYPlaneType = 0x544;
inline constexpr uint32_t kAuxZPlaneType = 0x944;
inline constexpr uint32_t kAxisStartMarkerType = 0xA0140;
inline constexpr uint32_t kAxisEndMarkerType = 0x120140;
// FindInternalActor's "any sub-index".
inline constexpr uint32_t kAnySubIndex = 0xFFFFFFFFu;

// [SECTION] Placement

// The object's placement becomes the identity, kept in its transform's own kind (a matrix written
// over a rotation kind would be read back as a turn); then Hint::AimCameras while the road-map pen
// bit is set, else Hint::Redraw.
void ResetObjectMatrix(CTrellikDoc& document, CWorldObject& object);
// The same without the redraw: Hint::AimCameras only while the road-map pen bit is set.
void ResetObjectMatrixQuiet(CTrellikDoc& document, CWorldObject& object);
// Swaps the object's Y and Z axes (CWorldObject::Flip3dStudioAxis); Hint::AimCameras only while
// the road-map pen bit is set.
void FlipObject3dStudioAxis(CTrellikDoc& document, CWorldObject& object);

// [SECTION] Object

// The data type dialog's choices that make a record.
enum DataTypeChoice : int {
    kDataTypeCar = 0,
    kDataTypeTrack = 1,
    kDataTypeCharacterBone = 3,
};
// Gives the object a new, empty record of the chosen type (the one it had is freed) and sends
// Hint::ObjectChanged. Another choice is refused ("Data type not yet supported."); false then.
bool ChangeObjectDataType(CTrellikDoc& document, CWorldObject& object, int chosenType);
// Takes the materials off the object (and its children when recursive) and draws the views again.
void RemoveObjectMaterials(CTrellikDoc& document, CWorldObject& object, bool recursive);
// Cuts the object's model by the test plane through the origin with the normal (1, 1, 1), keeping
// the part in front, after letting go of the face, vertex and edge selections on it; Hint::Redraw.
// Nothing for an object without a model.
void CutByTestPlane(CTrellikDoc& document, CWorldObject& object);

// [SECTION] Materials and faces

// The selection a material goes to: the face selection when faces are selected, else the object
// selection when objects are; null when neither (or the set is empty).
struct SelectionSet* MaterialTarget(RenderEngine& engine);
// Gives the material to MaterialTarget's set (the faces' model is prepared again); Hint::Redraw.
// Nothing when there is no target.
void ApplyMaterialToSelection(CTrellikDoc& document, RenderEngine& engine, ts_material* material);
// Deletes the selected faces of their model: the face selection is announced empty and cleared,
// the edges on the model let go; Hint::Redraw. Nothing without selected faces.
void DeleteSelectedFaces(CTrellikDoc& document, RenderEngine& engine);

// Whether something can be detached: faces or vertices selected, and the set of the current level
// (vertices at the vertex level, else faces) names items of a model actor. Tells "Nothing is
// selected..." otherwise.
bool CheckDetachSelection(RenderEngine& engine);
// Detaches the selected vertices (at the vertex level: the faces with all their corners among
// them, copied) or faces (moved: they leave the source model) into a new model actor named name
// under the source actor, and adds its object under the source's object. The face selection is
// announced empty; Hint::Redraw. Refused when every face of the model is selected or the engine's
// detach fails. The new object, or null.
CWorldObject* DetachSelection(CTrellikDoc& document, RenderEngine& engine, const std::string& name);

// How a flip of the face selection is announced.
enum class FaceFlipHint { Redraw, Object };
// Turns every selected face (its winding reversed) and prepares the model again; Hint::Redraw, or
// Hint::ObjectChanged for the object of the faces' actor (Hint::Redraw without one). False, and
// nothing done, without a face set on a model.
bool FlipFaceSelection(CTrellikDoc& document, RenderEngine& engine, FaceFlipHint hint);
// Turns every face of each model of the object selection, a model that two selected objects share
// once; Hint::Redraw.
void FlipModelsOfObjectSelection(CTrellikDoc& document, RenderEngine& engine);
// Turns every face of the object's model; Hint::ObjectChanged. Refused ("The selected object does
// not contain a model.") without one.
bool FlipObjectModel(CTrellikDoc& document, CWorldObject& object);
// Adds a face on the three selected vertices, in selection order, to their model;
// Hint::ObjectChanged. Refused unless exactly three different vertices of the model are selected,
// or when the actor is one of the editor's own.
bool BuildFaceFromVertices(CTrellikDoc& document, RenderEngine& engine);

// [SECTION] Axis markers

// Whether the object's model can be aligned: the object has a model and both axis markers. Tells
// which is missing otherwise.
bool CheckAlignWithVirtualAxis(CWorldObject& object);
// With turn, rotates the model about the start marker so that the axis from the start marker to
// the end marker points along the direction of choice (ModelAlignmentDirection); either way both
// markers go and the views are told (Hint::ObjectChanged, view only: only a turn marks).
void AlignWithVirtualAxis(CTrellikDoc& document, CWorldObject& object, bool turn, int choice);
// Puts a fresh pair of axis markers (one point model) under the object's actor, replacing any.
void ShowVirtualAxisMarkers(CTrellikDoc& document, CWorldObject& object);
// Removes the object's axis markers; warns ("Marker(s) are not present...") when one is missing.
void RemoveVirtualAxisMarkers(CTrellikDoc& document, CWorldObject& object);

// [SECTION] Auxiliary objects

// The auxiliary objects of the add commands.
enum class AuxiliaryObject {
    Point,
    ArbitraryPlane,
    ArbitraryCubicVolume,
    AxisAlignedCubicVolume,
    XPlane,
    YPlane,
    ZPlane,
};
// Hangs a new auxiliary object of the kind under the object's actor (the editor's own actor: no
// file of the set holds it) and tells the views (a view-only Hint::ObjectChanged; the Y plane
// draws the views without a hint).
void AddAuxiliaryObject(CTrellikDoc& document, CWorldObject& object, AuxiliaryObject kind);
// Hangs a planar-mapped inverted cube in the material under the object's actor, gives the actor
// the material too and makes the cube the object selection (Hint::SelectionChanged).
void AddMappedAuxiliaryCube(CTrellikDoc& document, CWorldObject& object, CMaterialObject& material);
