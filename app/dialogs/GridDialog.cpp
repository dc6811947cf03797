// "Grid Settings..." (see the header).
#include "app/dialogs/GridDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/PalettePicker.h"
#include "app/document/TrellikDoc.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
#include <climits>

namespace {

// Returns a spin box named by its id, with the up-down's id kept as the "upDown" property and its
// range set from min to max. CorrectToPreviousValue makes Qt restore the last valid value when an
// entry out of range is finished.
QSpinBox* CountField(QWidget* parent, int id, int upDownId, unsigned min, unsigned max)
{
    auto* spin = WithId(new QSpinBox(parent), id);
    spin->setProperty("upDown", upDownId);
    spin->setRange(int(min), int(max));
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    return spin;
}

// The field's value as typed, or false when its text is no whole number.
bool TypedValue(const QSpinBox* spin, unsigned* value)
{
    // The text on display is read, not value(), so DoDataExchange checks exactly what was typed.
    const std::string text = spin->text().trimmed().toStdString();
    char* end = nullptr;
    const long read = platform::StrtolC(text.c_str(), &end, 10);
    // Refused: empty text, trailing characters as in "12a", negative numbers and anything past
    // UINT_MAX. A value such as "  42 " passes after trimming.
    if (text.empty() || *end != '\0' || read < 0 || read > long(UINT_MAX))
        return false;
    *value = unsigned(read);
    return true;
}

} // namespace

CGridDialog::CGridDialog(CTrellikDoc* document, QWidget* parent)
    : QDialog(parent), m_document(document)
{
    // The assert stops only debug builds; OnInitDialog still checks for a null document.
    assert(document != nullptr && "CGridDialog needs a document");
    setObjectName(QString::number(kGridTemplate));
    setWindowTitle(QStringLiteral("Grid Settings..."));

    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    auto* statusLayout = new QVBoxLayout(status);
    m_shown = WithId(new QCheckBox(QStringLiteral("&Enable / disable grid"), status), kShowGrid);
    statusLayout->addWidget(m_shown);

    auto* properties = new QGroupBox(QStringLiteral("Properties"), this);
    auto* form = new QFormLayout(properties);
    m_xCells = CountField(properties, kGridXTiles, kGridXTilesUpDown, kGridCellsMin, kGridCellsMax);
    m_zCells = CountField(properties, kGridZTiles, kGridZTilesUpDown, kGridCellsMin, kGridCellsMax);
    m_xSize = CountField(properties, kGridXSize, kGridXSizeUpDown, kGridSizeMin, kGridSizeMax);
    m_zSize = CountField(properties, kGridZSize, kGridZSizeUpDown, kGridSizeMin, kGridSizeMax);
    form->addRow(QStringLiteral("X Tiles"), m_xCells);
    form->addRow(QStringLiteral("Z Tiles"), m_zCells);
    form->addRow(QStringLiteral("X Size"), m_xSize);
    form->addRow(QStringLiteral("Z Size"), m_zSize);

    m_colourGroup = new QGroupBox(QStringLiteral("Colour"), this);
    auto* colourLayout = new QVBoxLayout(m_colourGroup);
    m_colourButton =
        WithId(new QPushButton(QStringLiteral("Select..."), m_colourGroup), kGridSelectColour);
    m_colourButton->setAutoDefault(false);
    colourLayout->addWidget(m_colourButton);
    connect(m_colourButton, &QPushButton::clicked, this, &CGridDialog::OnSelectColour);
    // The colour group is built but starts hidden and disabled, so its button cannot be clicked
    // unless something enables the group.
    m_colourGroup->setEnabled(false);
    m_colourGroup->hide();

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGridDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGridDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(properties);
    layout->addWidget(m_colourGroup);
    layout->addWidget(buttons);

    // The constructor loads the fields itself, so the dialog already shows the document's grid
    // before it is run.
    OnInitDialog();
}

bool CGridDialog::OnInitDialog()
{
    if (m_document != nullptr)
        m_values = ReadGridValues(*m_document);
    return DoDataExchange(false);
}

bool CGridDialog::DoDataExchange(bool save)
{
    struct Field
    {
        QSpinBox* spin;
        unsigned* value;
    };
    // The work is done on a copy, so a refused field leaves m_values unchanged.
    GridValues v = m_values;
    const Field fields[] = {
        {m_xCells, &v.xCells}, {m_zCells, &v.zCells}, {m_xSize, &v.xSize}, {m_zSize, &v.zSize}};
    if (!save) {
        m_shown->setChecked(v.shown != 0);
        for (const Field& f : fields)
            f.spin->setValue(int(std::min<unsigned>(*f.value, unsigned(f.spin->maximum()))));
        return true;
    }
    v.shown = m_shown->isChecked() ? 1 : 0;
    // In the order of the fields, the first that does not read or lies out of its range stops the
    // reading.
    for (const Field& f : fields) {
        unsigned typed = 0;
        // The fields are checked in the order X Tiles, Z Tiles, X Size, Z Size, and the message
        // names the refused field's own minimum and maximum.
        if (!TypedValue(f.spin, &typed) || typed < unsigned(f.spin->minimum()) ||
            typed > unsigned(f.spin->maximum())) {
            RefuseField(f.spin, platform::FormatC("Please enter an integer between %d and %d.",
                                                  f.spin->minimum(), f.spin->maximum()));
            return false;
        }
        *f.value = typed;
    }
    std::string message;
    // CheckGridValues runs only after all four fields have read. Whatever it rejects, its message
    // is shown on the X Tiles field.
    if (!CheckGridValues(v, &message)) {
        RefuseField(m_xCells, message);
        return false;
    }
    m_values = v;
    return true;
}

void CGridDialog::OnOK()
{
    // A refused exchange returns without closing, so the dialog stays open on the refused field.
    if (!DoDataExchange(true))
        return;
    ApplyGridValues(m_document, m_values);
    // accept() is overridden to call OnOK, so the base QDialog::accept must be called here;
    // calling accept() would loop back into OnOK.
    QDialog::accept();
}

void CGridDialog::OnSelectColour()
{
    int chosen = 0;
    // The picker starts at index 0 rather than at the current colour, and a result outside 0 to
    // 255 is ignored. Only m_values changes here; the document gets the colour when OK runs
    // ApplyGridValues.
    if (PickPaletteEntry(this, 0, &chosen) && chosen >= 0 && chosen <= 255)
        m_values.colourIndex = chosen;
}
