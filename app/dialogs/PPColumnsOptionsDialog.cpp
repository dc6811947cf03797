// "Columns options..." (see the header).
#include "app/dialogs/PPColumnsOptionsDialog.h"

#include "app/dialogs/PreprocessNameList.h"
#include "app/preprocess/PreprocessorOptions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cassert>

namespace {

// Makes a spin box named by id, limited to kMinPreprocessColumns through kMaxPreprocessColumns,
// and starting at value.
QSpinBox* ColumnSpin(int id, unsigned value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::number(id));
    spin->setRange(int(kMinPreprocessColumns), int(kMaxPreprocessColumns));
    // setValue clamps to the range, so a stored count outside it is shown at the nearest limit.
    spin->setValue(int(value));
    return spin;
}

} // namespace

CPPColumnsOptionsDialog::CPPColumnsOptionsDialog(QWidget* parent, PreprocessSettings* record)
    : QDialog(parent), m_record(record)
{
    assert(parent != nullptr && record != nullptr &&
           "the columns options need a parent and a record");
    // The dialog edits a copy of the record's column options; the record is written only by a
    // successful OK.
    m_values = ColumnsOptionsOf(*record);
    setObjectName(QString::number(kPPColumnsTemplate));
    setWindowTitle(QStringLiteral("Columns options..."));
    m_columnsX = ColumnSpin(kPPColumnsX, m_values.columnsX, this);
    m_columnsZ = ColumnSpin(kPPColumnsZ, m_values.columnsZ, this);
    m_buffer = PreprocessEdit(kPPColumnsBuffer, this);
    m_buffer->setText(QString::fromStdString(DialogFloatText(m_values.buffer)));

    auto* columns = new QHBoxLayout;
    columns->addWidget(new QLabel(QStringLiteral("X"), this));
    columns->addWidget(m_columnsX);
    columns->addWidget(new QLabel(QStringLiteral("Z"), this));
    columns->addWidget(m_columnsZ);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Number of columns:"), columns);
    form->addRow(QStringLiteral("&Extra buffer room:"), m_buffer);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(PreprocessOkCancel(this, [this] { OnOK(); }));
}

void CPPColumnsOptionsDialog::OnOK()
{
    // The read goes into a copy, so a refused OK leaves m_values as it was.
    ColumnsOptionValues read = m_values;
    for (QSpinBox* spin : {m_columnsX, m_columnsZ}) {
        // hasAcceptableInput is false when the text is not a whole number in range, for example
        // when it is empty. The first such box gets the focus and the dialog stays open.
        if (!spin->hasAcceptableInput()) {
            RefusePreprocessValue(IntegerRangeText(kMinPreprocessColumns, kMaxPreprocessColumns));
            spin->setFocus();
            return;
        }
    }
    read.columnsX = unsigned(m_columnsX->value());
    read.columnsZ = unsigned(m_columnsZ->value());
    // The buffer text must parse as a number. If it does not, the user is asked for a number and
    // the focus moves to that field.
    if (!ReadDialogFloat(m_buffer->text().toStdString(), &read.buffer)) {
        RefusePreprocessValue(kEnterANumber);
        m_buffer->setFocus();
        return;
    }
    // An empty string means the values pass. Any other text is shown as the refusal, the dialog
    // stays open and the focus does not move.
    const std::string refusal = CheckColumnsOptions(read);
    if (!refusal.empty()) {
        RefusePreprocessValue(refusal);
        return;
    }
    // Values are stored in m_values and the record only after every check has passed, and only
    // then does the dialog close with Accepted.
    m_values = read;
    StoreColumnsOptions(m_values, m_record);
    QDialog::accept();
}
