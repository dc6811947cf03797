// The steps the scene's edits share: the hints that follow an edit, and letting go of what an edit
// invalidates.
//
// Selections and edits. A face, vertex or edge selection names items of one model by index, and an
// object selection holds actors with highlight actors hung under them. An edit that changes a
// model's faces or vertices, or frees actors, first lets go of every selection that names them
// (ReleaseSelections): the face highlight copies are written back, the sets cleared and the views
// told (Hint::SelectionChanged), and the undo steps of the actors that go are dropped. Nothing is
// left naming a face or an actor that no longer exists.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>
#include <vector>

class CTrellikDoc;
class RenderEngine;

// A message box through the user-interface facade (platform::Ui()); the answer.
int TellUser(const std::string& text, const std::string& caption, unsigned type);

// After an object edit: Hint::AimCameras (the cameras aim at the selection) while the road-map pen
// bit asks for it, else Hint::Redraw.
void AimOrRedraw(CTrellikDoc& document);
// Hint::SelectionChanged, kind 1, with a new empty selection set of the set kind (freed by the
// hint).
void AnnounceEmptySelection(CTrellikDoc& document, uint32_t setKind);
// The model of the actor, or null.
inline ts_model* ModelOf(const ts_actor* actor)
{
    return actor != nullptr ? actor->model : nullptr;
}
// Replaces an engine string owned by owner (freed when there was one) by a copy of text.
char* ReplaceOwnedString(void* owner, char* old, const char* text);

// Lets go of what an edit invalidates: every face, vertex or edge selection (of kinds, selection
// kind bits) on one of models or on one of actors is written back (faces) and cleared, the
// selected actors of removed leave the object selection, each change told with
// Hint::SelectionChanged, and the undo steps of removed are dropped. Nothing without a render
// engine but the undo steps.
void ReleaseSelections(CTrellikDoc& document, const std::vector<const ts_model*>& models,
                       const std::vector<const ts_actor*>& actors,
                       const std::vector<const ts_actor*>& removed, uint32_t kinds);
// The actor and every actor below it, internal ones included.
void CollectActorTree(const ts_actor* actor, std::vector<const ts_actor*>& out);
// Takes an internal actor out of the scene and frees it, after letting go of what names it.
void RemoveInternalActor(CTrellikDoc& document, ts_actor* actor);
// Empties the engine's set of the selection kind: a face set's edited copies are written back to
// their model first, the set is cleared (without a hint), and the model of a face, vertex or edge
// set is prepared again when the clear took place.
void ClearSelectionSet(RenderEngine& engine, uint32_t kind);
