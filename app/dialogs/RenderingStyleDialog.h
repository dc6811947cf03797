// CRenderingStyleDialog: the strip of buttons (template 275, no caption) that sets the engine
// render style of the current world object, or of the whole scene when there is none, and of all
// their descendants.
//
// Buttons by id: 3 "Faces", 6 "Edges", 11 "Points", 7 "Bnd.\nFaces", 4 "Bnd.\nEdges",
// 5 "Bnd.\nPoints", 8 "Default", 9 "None" (kRenderStyleButtons) and 2 "Cancel". A style button
// sets its style (ApplyRenderStyle, Hint::ObjectChanged) and closes the dialog with OK; with no
// object at all it says so and the dialog closes as cancelled. Cancel closes without a change.
#pragma once

#include <QDialog>

class CTrellikDoc;
class RenderEngine;

// The dialog and its controls by id (their object names).
enum RenderingStyleControl : int {
    kRenderingStyleTemplate = 275,
};

class CRenderingStyleDialog : public QDialog
{
    Q_OBJECT

public:
    CRenderingStyleDialog(CTrellikDoc* document, RenderEngine* engine, QWidget* parent = nullptr);

    // A style button was pressed.
    void OnStyleButton(int buttonId);

    RenderEngine* GetRenderEngine() const { return m_engine; }

private:
    CTrellikDoc* m_document;
    RenderEngine* m_engine;
};
