// C256ColourPaletteDialog: the palette picker's window.
#include "app/dialogs/256ColourPaletteDialog.h"

#include "app/dialogs/PaletteGridWidget.h"
#include "app/dialogs/PalettePicker.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Mode 1 selects a range and mode 2 a range from the first entry; every other value, negatives
// included, falls back to picking one entry.
PalettePickMode ModeOf(int mode)
{
    switch (mode) {
    case 1:
        return PalettePickMode::Range;
    case 2:
        return PalettePickMode::RangeFromFirst;
    default:
        return PalettePickMode::Entry;
    }
}

QLabel* ReadOut(int id, QWidget* parent)
{
    // The label shows the no-entry text until ShowReadOuts fills it from the model. Its object
    // name is "label" plus the id, for example "label1299".
    auto* label = new QLabel(QString::fromLatin1(kNoPaletteEntry), parent);
    label->setObjectName(QStringLiteral("label%1").arg(id));
    label->setMinimumWidth(40);
    return label;
}

} // namespace

C256ColourPaletteDialog::C256ColourPaletteDialog(int mode, int initial, QWidget* parent)
    : QDialog(parent), m_model(ModeOf(mode), initial)
{
    setModal(true);
    auto* paletteBox = new QGroupBox(tr("Palette"), this);
    m_grid = new PaletteGridWidget(m_model, paletteBox);
    (new QVBoxLayout(paletteBox))->addWidget(m_grid);

    auto* infoBox = new QGroupBox(tr("Information"), this);
    auto* info = new QFormLayout(infoBox);
    m_current = ReadOut(kPaletteCurrentLabel, infoBox);
    m_range = ReadOut(kPaletteRangeLabel, infoBox);
    m_to = ReadOut(kPaletteToLabel, infoBox);
    info->addRow(tr("Current :"), m_current);
    info->addRow(tr("Range :"), m_range);
    info->addRow(tr("To :"), m_to);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &C256ColourPaletteDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &C256ColourPaletteDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(infoBox);
    side->addStretch();
    side->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(paletteBox);
    layout->addLayout(side);

    // When the grid reports a change, the read-outs refresh. A choice calls QDialog::accept
    // directly, which skips this class's accept and so the model's OnOK check.
    m_grid->changed = [this] { ShowReadOuts(); };
    m_grid->chosen = [this] { QDialog::accept(); };
}

int C256ColourPaletteDialog::OnInitDialog()
{
    setWindowTitle(QString::fromLatin1(m_model.GetCaption()));
    m_model.OnInitDialog();
    ShowReadOuts();
    return 1;
}

int C256ColourPaletteDialog::DoModal()
{
    // OnInitDialog runs before exec, so the caption and read-outs show the model's state from the
    // first frame.
    OnInitDialog();
    return exec() == QDialog::Accepted ? platform::kIdOk : platform::kIdCancel;
}

void C256ColourPaletteDialog::InstallAsPalettePicker()
{
    SetPalettePicker([](QWidget* parent, int preselected, int* chosen) {
        C256ColourPaletteDialog dialog(0, preselected, parent);
        // An accepted dialog with GetSelected below zero counts as no choice, and *chosen is left
        // untouched.
        if (dialog.DoModal() != platform::kIdOk || dialog.GetSelected() < 0)
            return false;
        *chosen = dialog.GetSelected();
        return true;
    });
}

void C256ColourPaletteDialog::ShowReadOuts()
{
    m_current->setText(QString::fromStdString(m_model.GetCurrentText()));
    m_range->setText(QString::fromStdString(m_model.GetRangeText()));
    m_to->setText(QString::fromStdString(m_model.GetToText()));
}

void C256ColourPaletteDialog::accept()
{
    std::string message;
    // The model decides whether OK is allowed. When it refuses, its message is shown and the
    // dialog stays open.
    if (!m_model.OnOK(&message)) {
        platform::Ui().messageBox->Show(message, std::string(), platform::kMbOk);
        return;
    }
    QDialog::accept();
}

void C256ColourPaletteDialog::reject()
{
    // The model handles the cancel before the window closes, so its results are settled by the
    // time exec returns.
    m_model.OnCancel();
    QDialog::reject();
}
