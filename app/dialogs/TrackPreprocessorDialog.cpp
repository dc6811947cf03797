// "Track Preprocessor Options" (see the header).
#include "app/dialogs/TrackPreprocessorDialog.h"

#include "app/dialogs/DialogFields.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Makes a line edit named by its control id. Parenting it to the dialog lets Qt delete it with the
// dialog.
QLineEdit* Edit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// The range makes setValue clamp, so a column count in m_options outside it is shown clamped, and
// OK then stores the clamped number.
QSpinBox* Spin(int id, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::number(id));
    spin->setRange(int(kTrackPreprocessorMinColumns), int(kTrackPreprocessorMaxColumns));
    return spin;
}

} // namespace

// Widgets are made first, laid out next and filled last from the default m_options. A caller that
// changes m_options afterwards must call OptionsToControls again.
CTrackPreprocessorDialog::CTrackPreprocessorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Track Preprocessor Options"));
    m_baseName = Edit(kTrackPreprocessorBaseName, this);
    m_columnsX = Spin(kTrackPreprocessorColumnsX, this);
    m_columnsY = Spin(kTrackPreprocessorColumnsY, this);
    m_buffer = Edit(kTrackPreprocessorBuffer, this);
    m_maxAspect = Edit(kTrackPreprocessorMaxAspect, this);
    m_kerbHeight = Edit(kTrackPreprocessorKerbHeight, this);
    m_kerbMaterial = Edit(kTrackPreprocessorKerbMaterial, this);

    // The X and Y spin boxes share the single "Number of columns:" row.
    auto* columns = new QHBoxLayout;
    columns->addWidget(new QLabel(QStringLiteral("X"), this));
    columns->addWidget(m_columnsX);
    columns->addWidget(new QLabel(QStringLiteral("Y"), this));
    columns->addWidget(m_columnsY);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Base output name:"), m_baseName);
    form->addRow(QStringLiteral("Number of columns:"), columns);
    form->addRow(QStringLiteral("Extra buffer room around scene:"), m_buffer);
    form->addRow(QStringLiteral("Max aspect ratio before greying:"), m_maxAspect);
    form->addRow(QStringLiteral("Max 'kerb' height:"), m_kerbHeight);
    form->addRow(QStringLiteral("'Kerb' material:"), m_kerbMaterial);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "&OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "&Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTrackPreprocessorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTrackPreprocessorDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    OptionsToControls();
}

void CTrackPreprocessorDialog::OptionsToControls()
{
    m_baseName->setText(QString::fromStdString(m_options.baseName));
    m_columnsX->setValue(int(m_options.columnsX));
    m_columnsY->setValue(int(m_options.columnsY));
    // The three distances are written with DialogFloatText so that accept can read them back with
    // ReadDialogFloat.
    m_buffer->setText(QString::fromStdString(DialogFloatText(m_options.buffer)));
    m_maxAspect->setText(QString::fromStdString(DialogFloatText(m_options.maxAspect)));
    m_kerbHeight->setText(QString::fromStdString(DialogFloatText(m_options.kerbHeight)));
    m_kerbMaterial->setText(QString::fromStdString(m_options.kerbMaterial));
}

void CTrackPreprocessorDialog::accept()
{
    // The controls are read into a copy, so a refused number leaves m_options as it was, and
    // fields with no control keep their current values.
    TrackPreprocessorOptions read = m_options;
    read.baseName = m_baseName->text().toStdString();
    read.columnsX = unsigned(m_columnsX->value());
    read.columnsY = unsigned(m_columnsY->value());
    read.kerbMaterial = m_kerbMaterial->text().toStdString();
    // Each numeric edit is paired with the field it fills, so one loop reads and refuses them all.
    // The order decides which bad field is reported first: buffer, then aspect, then kerb height.
    const std::pair<QLineEdit*, float*> numbers[] = {
        {m_buffer, &read.buffer}, {m_maxAspect, &read.maxAspect}, {m_kerbHeight, &read.kerbHeight}};
    for (const auto& [edit, value] : numbers) {
        if (!ReadDialogFloat(edit->text().toStdString(), value)) {
            // The loop stops at the first edit that does not read and selects its text so the user
            // can type over it.
            platform::Ui().messageBox->Show(kEnterANumber, "", platform::kMbOkExclamation);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // The copy is committed only once every number has read.
    m_options = read;
    QDialog::accept();
}
