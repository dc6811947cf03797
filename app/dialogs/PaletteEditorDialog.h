// CPaletteEditorDialog: the "Palette" dialog: a palette area, red, green and blue sliders
// (1029 to 1031) with read-only number boxes (1032 to 1034), and the buttons "Load...", "Save..."
// and "Blend". Nothing in the editor opens it and none of its controls does anything.
#pragma once

#include <QDialog>

class CPaletteEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CPaletteEditorDialog(QWidget* parent = nullptr);
};
