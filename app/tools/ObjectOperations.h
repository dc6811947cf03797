// The second family of object operations of the main frame's commands, without the window:
// swapping a triangle pair's diagonal, flipping texture co-ordinates, selecting all faces, checking
// a model for degenerate faces, flattening a hierarchy, amalgamating objects and optimising. The
// frame's handlers ask their questions and run their dialogs, then call these with what was chosen.
//
// As for the geometry operations (GeometryOperations.h): selections are read when the operation
// runs, refusals are told to the user (platform::Ui()) and change nothing, edits tell the views
// through the document (which marks it changed), and no undo step is recorded.
#pragma once

#include "app/tools/ObjectDialogValues.h"
#include "tessera.h"

#include <optional>
#include <string>
#include <vector>

class CTrellikDoc;
class CWorldObject;
class RenderEngine;

// A new object of the new object dialog's values under parent (null: none): an empty object, or a
// model actor on the chosen model (which takes the new model flags: updateable, the unprepared
// data kept, no welding) with a car or track record as chosen. Announced with
// Hint::WorldObjectAdded (added at the top of the tree without a parent). The object, or null.
CWorldObject* AddNewObject(CTrellikDoc& document, CWorldObject* parent,
                           const NewObjectValues& values);

// Deletes the object of the first selected actor: the object selection's highlight goes off, the
// selection is cleared and the document deletes the object (and tells the views). Nothing without
// a selected object.
void DeleteSelectedObject(CTrellikDoc& document, RenderEngine& engine);

// Swaps the shared diagonal of the two selected faces; the face selection is cleared and announced
// empty, and Hint::Redraw follows. Refused unless exactly two faces of a model are selected;
// nothing without a face set.
void SwapSelectedDiagonal(CTrellikDoc& document, RenderEngine& engine);
// Mirrors the V co-ordinate of every vertex of the object's model about the texture's middle;
// Hint::Redraw. Nothing without a model.
void FlipTexturesVertically(CTrellikDoc& document, CWorldObject& object);
// Makes every face of the object's model the face selection (highlighted), after writing back and
// clearing the faces selected so far and clearing the object selection (announced empty); the new
// set is announced (Hint::SelectionChanged). Refused ("Selected object contains no model data!")
// without a model; nothing else without the document's render engine.
void SelectAllFaces(CTrellikDoc& document, CWorldObject& object);

// What CheckObjectModel found.
enum class ModelCheck { NoModel, Sound, Degenerate };
// Whether the object's model has degenerate faces; without a model ("Object contains no model!")
// and for a sound one ("Model seemed OK.") the user is told.
ModelCheck CheckObjectModel(CWorldObject& object);
// With remove, removes the degenerate faces of the object's model (after letting go of the
// selections on it) and tells whether any is left; either way the model is prepared again and
// Hint::Redraw follows.
void RepairDegenerateFaces(CTrellikDoc& document, CWorldObject& object, bool remove);

// Collapses the object's actor tree into one model (the editor's own helpers stay), named name
// like its actor, after letting go of every selection on what changes or goes; the object's
// children are rebuilt (Hint::HierarchyRebuilt) and Hint::Redraw follows. False when the engine's
// collapse fails (it has told the user; the tree is as it was).
bool FlattenHierarchy(CTrellikDoc& document, CWorldObject& object, const std::string& name);

// The selected actors with models that an amalgamation joins. Refused (told, empty list) with fewer
// than two objects selected, with a selected object that has children other than the editor's
// helpers, or with fewer than two models among them.
std::vector<ts_actor*> AmalgamationActors(RenderEngine& engine);
// Joins the models of the actors, each taken into the space of the document's root, into one new
// model actor named name under the root; the actors' objects are deleted and the object selection
// cleared; Hint::HierarchyRebuilt. Nothing when an actor no longer belongs to an object or the
// models do not fit into one (the engine has said so). The new actor, or null.
ts_actor* AmalgamateModels(CTrellikDoc& document, RenderEngine& engine,
                           const std::vector<ts_actor*>& actors, const std::string& name);

// Optimises the object's model (welding and dropping faces) or, for any other scope
// (kOptimiseObjectTree), every model of its tree, after letting go of the selections on them;
// Hint::Redraw. What went, or nothing when the single object has no model (refused: "Selected
// object does not contain a model!").
std::optional<ObjectOptimisationResults> OptimiseObject(CTrellikDoc& document, CWorldObject& object,
                                                        int scope);
