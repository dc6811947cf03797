// "Quadtree options..." (see the header).
#include "app/dialogs/PPQuadtreeOptionsDialog.h"

#include "app/dialogs/PreprocessNameList.h"
#include "app/preprocess/PreprocessorOptions.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cassert>

CPPQuadtreeOptionsDialog::CPPQuadtreeOptionsDialog(QWidget* parent, PreprocessSettings* record)
    : QDialog(parent), m_record(record)
{
    assert(parent != nullptr && record != nullptr &&
           "the quadtree options need a parent and a record");
    m_values = QuadtreeOptionsOf(*record);
    setObjectName(QString::number(kPPQuadtreeTemplate));
    setWindowTitle(QStringLiteral("Quadtree options..."));
    m_maxDepth = new QSpinBox(this);
    m_maxDepth->setObjectName(QString::number(kPPQuadtreeMaxDepth));
    m_maxDepth->setRange(int(kMinQuadtreeDepth), int(kMaxQuadtreeDepth));
    m_maxDepth->setValue(int(m_values.maxDepth));
    m_maxFaces = PreprocessEdit(kPPQuadtreeMaxFaces, this);
    // The face count is shown as a plain whole number. It is read back through ReadDialogUnsigned,
    // not through a spin box.
    m_maxFaces->setText(QString::number(m_values.maxFaces));
    m_tolerance = PreprocessEdit(kPPQuadtreeTolerance, this);
    m_tolerance->setText(QString::fromStdString(DialogFloatText(m_values.tolerance)));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Max tree depth:"), m_maxDepth);
    form->addRow(QStringLiteral("Max polys per node:"), m_maxFaces);
    form->addRow(QStringLiteral("Chop tollerance:"), m_tolerance);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(PreprocessOkCancel(this, [this] { OnOK(); }));
}

// OnOK makes four checks in this order: depth, faces, tolerance, then CheckQuadtreeOptions over
// the whole copy. The first failure shows a box and returns, leaving both m_values and the record
// untouched.
void CPPQuadtreeOptionsDialog::OnOK()
{
    QuadtreeOptionValues read = m_values;
    // The spin box's acceptability is checked before value() is read. A half-typed entry is
    // refused this way, instead of the spin box's last valid value being used silently.
    if (!m_maxDepth->hasAcceptableInput()) {
        RefusePreprocessValue(IntegerRangeText(kMinQuadtreeDepth, kMaxQuadtreeDepth));
        m_maxDepth->setFocus();
        return;
    }
    read.maxDepth = unsigned(m_maxDepth->value());
    // ReadDialogUnsigned is given the same bounds that the refusal text names, so the message
    // matches the rule that was applied.
    if (!ReadDialogUnsigned(m_maxFaces->text().toStdString(), kMinQuadtreeFaces, kMaxQuadtreeFaces,
                            &read.maxFaces)) {
        RefusePreprocessValue(IntegerRangeText(kMinQuadtreeFaces, kMaxQuadtreeFaces));
        m_maxFaces->setFocus();
        return;
    }
    if (!ReadDialogFloat(m_tolerance->text().toStdString(), &read.tolerance)) {
        RefusePreprocessValue(kEnterANumber);
        m_tolerance->setFocus();
        return;
    }
    // An empty string means the copy passed the check; any other text is shown as the refusal. No
    // control gets the focus here, because this check covers the values together.
    const std::string refusal = CheckQuadtreeOptions(read);
    if (!refusal.empty()) {
        RefusePreprocessValue(refusal);
        return;
    }
    m_values = read;
    StoreQuadtreeOptions(m_values, m_record);
    QDialog::accept();
}
