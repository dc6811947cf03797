// C256ColourPaletteDialog: the modal "Palette" dialog that shows the 256 entries of the current
// palette as a 16 x 16 grid and lets the user pick one entry, or a range of entries. It is the
// window of a PalettePickerModel (app/tools): the grid widget passes the mouse to the model and
// paints what it keeps; the three read-outs show the entry under the pointer ("Current :"), the
// selected entry ("Range :") and the range end ("To :"), "----" for none.
//
// After OK the caller reads GetSelected() and GetRangeEnd(); Cancel makes both -1. OK without the
// choice the mode needs shows why and keeps the dialog open.
//
// Controls carry the numbers of the original dialog as object names: "label1299", "label1300",
// "label1301"; the grid is "paletteGrid".
#pragma once

#include "app/tools/PalettePickerModel.h"

#include <QDialog>

class PaletteGridWidget;
class QLabel;

// The read-outs by id (their object names are the id after "label").
enum PaletteDialogControl : int {
    kPaletteCurrentLabel = 1299,
    kPaletteRangeLabel = 1300,
    kPaletteToLabel = 1301,
};

class C256ColourPaletteDialog : public QDialog
{
    Q_OBJECT

public:
    // mode: 0 one entry, 1 a range, 2 a range from the fixed first entry initial.
    C256ColourPaletteDialog(int mode, int initial, QWidget* parent = nullptr);

    // Sets the caption and the read-outs; DoModal calls it. Returns 1.
    int OnInitDialog();
    // Runs the dialog modally: platform::kIdOk (1) after OK, platform::kIdCancel (2) after Cancel.
    int DoModal();
    // Makes the dialog, in mode 0, the palette picker in force (SetPalettePicker): it chooses
    // one entry with the given one preselected. The application calls it once.
    static void InstallAsPalettePicker();

    int GetSelected() const { return m_model.GetSelected(); }
    int GetRangeEnd() const { return m_model.GetRangeEnd(); }
    PalettePickerModel& Model() { return m_model; }
    PaletteGridWidget* GetGrid() const { return m_grid; }

public slots:
    void accept() override;
    void reject() override;

private:
    void ShowReadOuts();

    PalettePickerModel m_model;
    PaletteGridWidget* m_grid = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_range = nullptr;
    QLabel* m_to = nullptr;
};
