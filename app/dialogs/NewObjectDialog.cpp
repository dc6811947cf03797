// The new object dialog (see the header).
#include "app/dialogs/NewObjectDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/ModelSelectionDialog.h"
#include "app/document/WorldObject.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The model chooser defaults to the model selection dialog; SetModelChooser may replace it.
CNewObjectDialog::CNewObjectDialog(CWorldObject* parentObject, QWidget* parent)
    : QDialog(parent), m_parentObject(parentObject), m_chooseModel(&CModelSelectionDialog::Run)
{
    setObjectName(QString::number(kNewObjectTemplate));
    setWindowTitle(QStringLiteral("New object..."));

    m_identifier = WithId(new QLineEdit(this), kNewObjectIdentifier);
    m_modelName = WithId(new QLineEdit(this), kNewObjectModelName);
    m_modelName->setReadOnly(true);
    auto* choose = WithId(new QPushButton(QStringLiteral("..."), this), kNewObjectChooseModel);
    // Without auto-default, Enter in a field triggers OK rather than this button.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &CNewObjectDialog::OnSelectModel);
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(m_modelName, 1);
    modelRow->addWidget(choose);
    m_dataType = WithId(new QComboBox(this), kNewObjectDataType);
    for (const char* type : kNewObjectDataTypes)
        m_dataType->addItem(QString::fromLatin1(type));
    auto* kinds = new QButtonGroup(this);
    m_kinds[kNewModelObject] =
        WithId(new QRadioButton(QStringLiteral("&Model object"), this), kNewObjectModelKind);
    m_kinds[kNewEmptyObject] =
        WithId(new QRadioButton(QStringLiteral("&Empty object"), this), kNewObjectEmptyKind);
    kinds->addButton(m_kinds[kNewModelObject], kNewModelObject);
    kinds->addButton(m_kinds[kNewEmptyObject], kNewEmptyObject);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kinds[0]);
    kindRow->addWidget(m_kinds[1]);
    m_parentName = WithId(new QLineEdit(this), kNewObjectParentName);
    m_parentName->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Identifier:"), m_identifier);
    form->addRow(QStringLiteral("Kind:"), kindRow);
    form->addRow(QStringLiteral("Model:"), modelRow);
    form->addRow(QStringLiteral("&Data:"), m_dataType);
    form->addRow(QStringLiteral("Parent:"), m_parentName);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewObjectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewObjectDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // This must follow the widget creation, since DoDataExchange writes into the widgets.
    OnInitDialog();
}

bool CNewObjectDialog::OnInitDialog()
{
    // A null Get() (no parent object) leaves parentName as it was.
    if (const CWorldObject* parentObject = m_parentObject.Get()) {
        const char* name = parentObject->GetIdentifier();
        // A parent without an identifier shows an empty name.
        m_values.parentName = name != nullptr ? name : "";
    }
    return DoDataExchange(false);
}

bool CNewObjectDialog::DoDataExchange(bool save)
{
    if (!save) {
        m_identifier->setText(QString::fromStdString(m_values.identifier));
        m_modelName->setText(QString::fromStdString(m_values.modelName));
        // A data type outside the list falls back to the first entry: -1 or
        // kNewObjectDataTypeCount both show index 0.
        m_dataType->setCurrentIndex(m_values.dataType >= 0 &&
                                            m_values.dataType < kNewObjectDataTypeCount
                                        ? m_values.dataType
                                        : 0);
        // Any kind other than empty checks the model object button.
        m_kinds[m_values.kind == kNewEmptyObject ? 1 : 0]->setChecked(true);
        m_parentName->setText(QString::fromStdString(m_values.parentName));
        return true;
    }
    // The model and parent names are not read back: they are read-only and come only from
    // m_values.
    m_values.identifier = m_identifier->text().toStdString();
    // currentIndex is -1 for an empty combo, which is stored as 0.
    m_values.dataType = std::max(0, m_dataType->currentIndex());
    m_values.kind = m_kinds[kNewEmptyObject]->isChecked() ? kNewEmptyObject : kNewModelObject;
    return true;
}

void CNewObjectDialog::OnSelectModel()
{
    // The controls are saved first so the kind tested below matches the radio button the user last
    // checked.
    DoDataExchange(true);
    if (m_values.kind == kNewEmptyObject) {
        platform::Ui().messageBox->Show(kEmptyObjectModelMessage, kEmptyObjectModelCaption,
                                        platform::kMbOkInformation);
        return;
    }
    // Gets null after Cancel in the chooser, or when no chooser is set.
    ts_model* model = m_chooseModel ? m_chooseModel(this) : nullptr;
    // The fields are read again after the modal chooser returns, so the values stay current before
    // the model is stored.
    DoDataExchange(true);
    TakeChosenModel(&m_values, model);
    // Shows the values again so the model name field reflects the chosen model.
    DoDataExchange(false);
}

void CNewObjectDialog::OnOK()
{
    DoDataExchange(true);
    std::string message;
    // On failure CheckNewObjectValues fills message with the text to show.
    if (!CheckNewObjectValues(m_values, &message)) {
        platform::Ui().messageBox->Show(message, kObjectDialogErrorCaption,
                                        platform::kMbOkInformation);
        m_identifier->setFocus();
        return;
    }
    // The base accept is called directly because accept() is overridden to call OnOK, and calling
    // it here would recurse.
    QDialog::accept();
}
