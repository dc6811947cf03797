// "Orientation Tollerance..." (see the header).
#include "app/dialogs/GrowSelectionByOrientationDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CGrowSelectionByOrientationDialog::CGrowSelectionByOrientationDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kGrowSelectionTemplate));
    setWindowTitle(QStringLiteral("Orientation Tollerance..."));
    // The header says each control is known by its id as its object name, and callers find the
    // angle field by 1169.
    m_field = WithId(new QSpinBox(this), kGrowSelectionAngle);
    // Records the id of the field's up-down control as a property, since the spin box's arrows
    // stand in for a separate control.
    m_field->setProperty("upDown", kGrowSelectionAngleUpDown);
    m_field->setRange(0, 90);
    m_field->setValue(4);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGrowSelectionByOrientationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGrowSelectionByOrientationDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Please enter the tollerance factor for the selection (in degrees):"),
        this));
    layout->addWidget(m_field);
    layout->addWidget(buttons);
}

void CGrowSelectionByOrientationDialog::accept()
{
    // Read from the shown text before QDialog::accept ends the dialog, so m_tolerance is set when
    // the caller looks at it. At most three characters are kept; for a value of 45 this gives
    // "45".
    m_tolerance = m_field->text().left(3).toStdString();
    QDialog::accept();
}
