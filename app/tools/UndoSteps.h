// Undo and redo of the editor's steps (the undo stack of app/document/UndoStack.h) as the edit
// commands take them: a step taken back or done again changes the scene as a drag does, and marks
// the object of the step's actor; with no step to take it is a redraw only.
#pragma once

class CTrellikDoc;

// Takes back the last step; then Hint::Redraw, marking the step's object when a step was taken back
// (only the step without a document).
void UndoStep(CTrellikDoc* document);
// Does the last step taken back again; then the redraw as UndoStep.
void RedoStep(CTrellikDoc* document);
