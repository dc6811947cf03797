// PropertySheetFrame: what the modeless property sheets need of the main frame, which lives in a
// library above theirs: the tool-dialog interface (close codes, status text) and the active
// document. The frame implements it; a sheet finds it as its parent window.
#pragma once

#include "app/dialogs/ToolDialogFrame.h"

class CTrellikDoc;

class PropertySheetFrame : public ToolDialogFrame
{
public:
    // The active document: the one the sheets' pages edit and tell. The sheets report closing
    // with ToolDialogClosed (119 the light sheet, 118 the camera sheet, ...).
    virtual CTrellikDoc* GetDocument() const = 0;
};
