// CGridDialog: "Grid Settings..." (template 297), the modal dialog that shows or hides the
// editor's ground grid and sets its cell counts, cell sizes and colour index.
//
// Controls by id: 1332 "&Enable / disable grid" in the group "Status"; in "Properties" the fields
// "X Tiles" (1325, with its up-down 1035), "Z Tiles" (1330, 1326), "X Size" (1331, 1328) and
// "Z Size" (1036, 1329), each a spin box that holds its edit and its up-down (1 to 100 tiles, 1 to
// 4000 units); the group "Colour" with 1334 "Select...", hidden and disabled as the template has
// them; OK (1) and Cancel (2).
//
// Opening reads the grid from the document (sizes truncated to whole units). OK reads the fields;
// a value out of its range is refused with a message, nothing is applied and the dialog stays
// open; otherwise ApplyGridValues shows or hides the grid, sets the grid material's colour index
// and rebuilds the grid (Hint::GridChanged), and the dialog closes.
#pragma once

#include "app/tools/SceneDisplay.h"

#include <QDialog>

class CTrellikDoc;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

// The dialog and its controls by id (their object names).
enum GridControl : int {
    kGridTemplate = 297,
    kShowGrid = 1332,
    kGridXTiles = 1325,
    kGridXTilesUpDown = 1035,
    kGridZTiles = 1330,
    kGridZTilesUpDown = 1326,
    kGridXSize = 1331,
    kGridXSizeUpDown = 1328,
    kGridZSize = 1036,
    kGridZSizeUpDown = 1329,
    kGridSelectColour = 1334,
};

class CGridDialog : public QDialog
{
    Q_OBJECT

public:
    // The document must be given (asserted).
    explicit CGridDialog(CTrellikDoc* document, QWidget* parent = nullptr);

    // The values read from the document on opening and, after OK, those applied.
    GridValues m_values;

    // Values to controls (save false) or controls to values (save true; false with the range
    // message and the focus on the field when one is out of range, the values then unchanged).
    bool DoDataExchange(bool save);
    // As the dialog opens: the grid read from the document into the fields. Run by the
    // constructor. True.
    bool OnInitDialog();
    // OK: reads and applies the fields and closes, or refuses a field and stays open.
    void OnOK();
    // The colour button (1334): the palette picker chooses the colour index.
    void OnSelectColour();

public slots:
    void accept() override { OnOK(); }

private:
    CTrellikDoc* m_document;
    QCheckBox* m_shown = nullptr;
    QSpinBox* m_xCells = nullptr;
    QSpinBox* m_zCells = nullptr;
    QSpinBox* m_xSize = nullptr;
    QSpinBox* m_zSize = nullptr;
    QGroupBox* m_colourGroup = nullptr;
    QPushButton* m_colourButton = nullptr;
};
