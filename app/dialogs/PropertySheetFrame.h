// PropertySheetFrame: what the modeless property sheets need of the main frame, which lives in a
// library above theirs. The frame implements it; a sheet finds it as its parent window.
#pragma once

class CTrellikDoc;

class PropertySheetFrame
{
public:
    virtual ~PropertySheetFrame() = default;
    // The active document: the one the sheets' pages edit and tell.
    virtual CTrellikDoc* GetDocument() const = 0;
    // A modeless tool dialog closes with its code (119 the light sheet, 118 the camera sheet,
    // ...): the frame draws its views again and forgets the dialog.
    virtual void ToolDialogClosed(unsigned code) = 0;
};
