// "Detach Faces..." (see the header).
#include "app/dialogs/DetachFacesDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/tools/ObjectDialogValues.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDetachFacesDialog::CDetachFacesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDetachFacesTemplate));
    setWindowTitle(QStringLiteral("Detach Faces..."));
    auto* question =
        new QLabel(QStringLiteral("What would you like to do with the detached faces?"), this);
    // Each radio button is named by its control id and joins the group under that same id, so the
    // group ids and the object names agree.
    m_independent =
        WithId(new QRadioButton(QStringLiteral("Make a new independent actor/model"), this),
               kDetachIndependentControl);
    m_child =
        WithId(new QRadioButton(QStringLiteral("Make a new child actor/model (if possible)"), this),
               kDetachChildControl);
    auto* group = new QButtonGroup(this);
    group->addButton(m_independent, kDetachIndependentControl);
    group->addButton(m_child, kDetachChildControl);
    // The child choice starts checked, so OK without a click gives the child option.
    m_child->setChecked(true);
    // The identifier field opens holding the default object name from ObjectDialogValues.h.
    m_name =
        WithId(new QLineEdit(QString::fromLatin1(kDetachedObjectName), this), kDetachFacesName);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDetachFacesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDetachFacesDialog::reject);

    // Widgets are added in display order: the question, the two choices, the label and its field,
    // then OK and Cancel.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_independent);
    layout->addWidget(m_child);
    layout->addWidget(new QLabel(QStringLiteral("Identifier for the new actor/model:"), this));
    layout->addWidget(m_name);
    layout->addWidget(buttons);
}

void CDetachFacesDialog::OnOK()
{
    // The id of the checked button, or 0 when neither is checked, is turned into the choice number
    // by DetachChoiceOfControl.
    const int checked = m_child->isChecked()         ? kDetachChildControl
                        : m_independent->isChecked() ? kDetachIndependentControl
                                                     : 0;
    m_choice = DetachChoiceOfControl(checked);
    // The text is kept as typed, without trimming, converted to UTF-8; Cancel leaves m_choice and
    // m_identifier untouched.
    m_identifier = m_name->text().toStdString();
    QDialog::accept();
}
