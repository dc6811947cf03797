// CPaletteEditorDialog: the "Palette" dialog: a palette area, red, green and blue sliders
// (1029 to 1031) with read-only number boxes (1032 to 1034), and the buttons "Load...", "Save..."
// and "Blend". Nothing in the editor opens it and none of its controls does anything.
#pragma once

#include <QDialog>

// The dialog and its controls by id (their object names).
enum PaletteEditorControl : int {
    kPaletteEditorTemplate = 138,
    kPaletteEditorRedSlider = 1029,
    kPaletteEditorGreenSlider = 1030,
    kPaletteEditorBlueSlider = 1031,
    kPaletteEditorRedBox = 1032,
    kPaletteEditorGreenBox = 1033,
    kPaletteEditorBlueBox = 1034,
};

class CPaletteEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CPaletteEditorDialog(QWidget* parent = nullptr);
};
