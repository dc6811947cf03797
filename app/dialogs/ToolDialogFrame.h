// ToolDialogFrame: what the modeless tool dialogs tell the main frame. The main frame implements
// it; the dialogs live in a library below the frame's, so they reach it only through this
// interface (a dialog finds it as its parent window, or is given it).
#pragma once

class CMaterialObject;

class ToolDialogFrame
{
public:
    virtual ~ToolDialogFrame() = default;
    // A modeless tool dialog closes: code names its kind (116 the material editor, 167 the
    // material selection window, ...). The frame draws its views again and forgets the dialog.
    virtual void ToolDialogClosed(unsigned code) = 0;
    // The status bar's material text: "Mat: <name>", or "Mat: (no material selected)" for null.
    virtual void SetMaterialStatusText(CMaterialObject* material) = 0;
};

// The codes of the material dialogs.
inline constexpr unsigned kMaterialEditorClosedCode = 116;
inline constexpr unsigned kMaterialSelectionClosedCode = 167;
