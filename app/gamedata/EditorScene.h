// EditorScene: what the data page's member editors do in the scene, apart from the document.
//
// Three editors place markers in the 3D view: the array editor an axis-aligned plane per extent
// value, the matrix editor a cubic volume carrying the matrix. A marker is an editor-internal
// actor (InternalObject.h) with a new stock model, directly under the actor of the object whose
// record the page shows; the editor finds it again by its identifier, never by a pointer kept
// across user actions (the user may move, or the document free, anything meanwhile).
//
// The document's side (selecting a marker, emptying the object selection, telling the views,
// marking the document modified) goes through EditorSceneHost, which the window half implements
// over the document. Messages go through the platform's message box.
#pragma once

#include "platform/MessageBox.h"
#include "tessera.h"

#include <cstdint>
#include <string>
#include <vector>

struct SelectionSet;

class EditorSceneHost
{
public:
    virtual ~EditorSceneHost() = default;
    // The actor of the object whose record the page shows, as long as that object still exists
    // and still wraps the actor it had when the editor opened; null otherwise (markers placed
    // under an actor that went went with it, and nothing may touch it).
    virtual ts_actor* ShownActor() = 0;
    // A marker was placed: make it the one selected object.
    virtual void SelectMarker(ts_actor* marker) = 0;
    // Empties the object selection (before a marker leaves the scene).
    virtual void ClearObjectSelection() = 0;
    // The marker is about to be freed: nothing may refer to it afterwards (item selections on its
    // model, the undo steps of moving it).
    virtual void ForgetMarker(ts_actor* marker) = 0;
    // Markers were placed or taken back: the views show the scene anew.
    virtual void MarkersChanged() = 0;
    // The editor changed the edited member in the record itself (the array editor's rows).
    virtual void RecordChanged() = 0;
};

// [SECTION] Markers

// A new marker under parent: a model actor with a new stock model of the kind (CreateStockModel
// with the three vectors), registered, carrying placement and the identifier. Null, with nothing
// left behind, when the model or the actor cannot be made.
ts_actor* PlaceMarker(ts_actor* parent, int32_t stockKind, const ts_vector3& first,
                      const ts_vector3& size, const ts_vector3& mapScale,
                      const ts_matrix34& placement, const std::string& identifier);

// Takes a marker out of the scene: its model out of the registry and freed, the actor out of
// its parent and freed with anything below it.
void FreeMarker(ts_actor* marker);

// The models of markers that went with the actor they hung under (the object was deleted): each
// still in the model registry is taken out and freed; the list is emptied. Only the addresses are
// compared, so models freed meanwhile are simply passed by. Call it only when no actor can still
// use these models.
void FreeOrphanedMarkerModels(std::vector<ts_model*>& models);

// The placement of an actor as a matrix, whatever kind of transform it holds.
ts_matrix34 ActorMatrix(const ts_actor* actor);

// [SECTION] Values fetched from the scene

// The message when the vertex selection does not hold one vertex, and its caption.
inline constexpr const char* kSingleVertexNeeded =
    "Must have a SINGLE vertex selected for this operation.";
inline constexpr const char* kSorryCaption = platform::kCaptionSorryDot;
inline constexpr const char* kNoIdentifier = "The selected item has no identifier.";
inline constexpr const char* kNoModelInSelection = "The selected object does not contain a model.";
inline constexpr const char* kErrorCaption = platform::kCaptionErrorDot;

// The text of the one selected vertex's index ("%i"), or, when the set (the render engine's
// vertex selection, null for none) does not hold exactly one vertex, false after saying so.
bool FetchSelectedVertex(const SelectionSet* vertices, std::string* text);

// The name the actor editor takes from a selected actor: the actor's identifier for an actor
// name member, its model's for a model name member (type: the member's type code; only its
// kind byte counts). Empty when there is none (no actor, no model, no identifier) or the kind
// is neither.
std::string SceneNameOf(const ts_actor* actor, uint32_t type);

// The centre of the selected actor's model box, in the space of the shown actor: false after
// saying so when the selected actor has no model; false silently without either actor.
bool FetchObjectCentre(ts_actor* selected, ts_actor* shown, ts_vector3* centre);
