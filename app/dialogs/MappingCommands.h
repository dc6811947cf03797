// The main frame's texture mapping commands over the document and its render engine's face
// selection. Each takes the frame (the owner of the dialogs it shows) and the document; the frame
// keeps the manual mapping view these prepare.
//
// - MappingMaterial: the document's current material, else one the user chooses through the
//   material chooser in force (GameTools.h), which then becomes current and shows in the frame's
//   status bar. Null when there is none (the command then ends without a change).
// - RoadMapSelection: the material to the selected faces, their vertices their own, the highlight
//   off, a redraw (Hint::Redraw), then the road mapping dialog run modally.
// - PrepareManualMapping: the material's flags 0x0800 and 0x2000 set (the view clears again the
//   ones set here when it goes) and the material prepared again, the highlight off, the material
//   to the selected faces, a redraw, the faces' vertices their own; then a new view that lays the
//   faces out afresh. PrepareEditMapping: the highlight off, a redraw and a view that keeps the
//   faces' mapping. Both give the view not yet created (the frame connects it, keeps it and calls
//   Create), or null when there is no render engine or no material.
// - FitObjectMapping: the selected object's whole model mapped with the choices of the object
//   mapping dialog ("Selected object contains no model data!" when it has none), then a redraw.
//
// Road map, manual map and object mapping mark the document modified when they change a model.
#pragma once

#include "app/tools/MappingOperations.h"

class CManualMappingDialog;
class CMaterialObject;
class CTrellikDoc;
class QWidget;

CMaterialObject* MappingMaterial(QWidget* frame, CTrellikDoc& document);
void RoadMapSelection(QWidget* frame, CTrellikDoc& document);
CManualMappingDialog* PrepareManualMapping(QWidget* frame, CTrellikDoc& document);
CManualMappingDialog* PrepareEditMapping(QWidget* frame, CTrellikDoc& document);
void FitObjectMapping(QWidget* frame, CTrellikDoc& document);
