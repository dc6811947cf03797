// "Kerb options..." (see the header).
#include "app/dialogs/PPKerbDialog.h"

#include "app/dialogs/PreprocessNameList.h"
#include "app/preprocess/PreprocessorOptions.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cassert>

// Copies the record's kerb values once, through KerbOptionsOf, into m_values. It then fills each
// edit from that copy: the two limits go through DialogFloatText and the material is shown as it
// is stored.
PPKerbDialog::PPKerbDialog(QWidget* parent, PreprocessSettings* record)
    : QDialog(parent), m_record(record)
{
    // The assert is compiled out when NDEBUG is defined, so release builds do not check these
    // pointers here.
    assert(parent != nullptr && record != nullptr && "the kerb options need a parent and a record");
    m_values = KerbOptionsOf(*record);
    setObjectName(QString::number(kPPKerbTemplate));
    setWindowTitle(QStringLiteral("Kerb options..."));
    m_aspect = PreprocessEdit(kPPKerbAspectLimit, this);
    m_aspect->setText(QString::fromStdString(DialogFloatText(m_values.aspectLimit)));
    m_height = PreprocessEdit(kPPKerbHeightLimit, this);
    m_height->setText(QString::fromStdString(DialogFloatText(m_values.heightLimit)));
    m_material = PreprocessEdit(kPPKerbMaterial, this);
    m_material->setText(QString::fromStdString(m_values.material));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Aspect ratio limit:"), m_aspect);
    form->addRow(QStringLiteral("K&erb height limit:"), m_height);
    form->addRow(QStringLiteral("&Material:"), m_material);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(PreprocessOkCancel(this, [this] { OnOK(); }));
}

void PPKerbDialog::OnOK()
{
    KerbOptionValues read = m_values;
    const std::pair<QLineEdit*, float*> numbers[] = {{m_aspect, &read.aspectLimit},
                                                     {m_height, &read.heightLimit}};
    // The aspect limit is checked before the height limit. The first edit that fails to parse gets
    // the focus, and the edits after it are not read.
    for (const auto& [edit, value] : numbers) {
        if (!ReadDialogFloat(edit->text().toStdString(), value)) {
            RefusePreprocessValue(kEnterANumber);
            edit->setFocus();
            return;
        }
    }
    // The material is taken as typed, with no check, so an empty text is accepted.
    read.material = m_material->text().toStdString();
    m_values = read;
    // m_values is updated first, so after OK it holds exactly what was written to the record.
    StoreKerbOptions(m_values, m_record);
    QDialog::accept();
}
