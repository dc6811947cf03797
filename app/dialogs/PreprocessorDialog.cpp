// "Preprocessor..." (see the header).
#include "app/dialogs/PreprocessorDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CPreprocessorDialog::CPreprocessorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preprocessor..."));
    m_type = new QComboBox(this);
    m_type->setObjectName(QString::number(kPreprocessorTypeList));
    m_maxDepth = new QSpinBox(this);
    m_maxDepth->setObjectName(QString::number(kPreprocessorMaxDepthField));
    // The spins' ranges bound what can be entered, so the values are never negative and the
    // unsigned casts in accept keep them unchanged.
    m_maxDepth->setRange(int(kPreprocessorMinDepth), int(kPreprocessorMaxDepth));
    m_maxFaces = new QSpinBox(this);
    m_maxFaces->setObjectName(QString::number(kPreprocessorMaxFacesField));
    m_maxFaces->setRange(0, int(kPreprocessorMaxFaces));
    // The controls start from the default-constructed m_options, because the constructor runs
    // before any caller can set it.
    m_type->setCurrentIndex(m_options.typeIndex);
    m_maxDepth->setValue(int(m_options.maxDepth));
    m_maxFaces->setValue(int(m_options.maxFaces));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Max tree depth:"), m_maxDepth);
    form->addRow(QStringLiteral("Max polys per node:"), m_maxFaces);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "&OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "&Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreprocessorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreprocessorDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// m_options changes only here, so after Cancel it still holds its defaults.
void CPreprocessorDialog::accept()
{
    m_options.typeIndex = m_type->currentIndex();
    m_options.maxDepth = unsigned(m_maxDepth->value());
    m_options.maxFaces = unsigned(m_maxFaces->value());
    QDialog::accept();
}
