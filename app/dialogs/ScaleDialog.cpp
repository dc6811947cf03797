// "Scale object..." (see the header).
#include "app/dialogs/ScaleDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/document/WorldObject.h"
#include "app/tools/ModelOperations.h"
#include "app/tools/ObjectTransforms.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cassert>

CScaleDialog::CScaleDialog(CWorldObject* object, QWidget* parent)
    : QDialog(parent), m_object(object)
{
    // A null object or actor fails the assert in debug builds; otherwise the saved placement would
    // stay the identity.
    ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    assert(actor != nullptr && "CScaleDialog needs an object with an actor");
    TsMatrix34Identity(&m_original);
    if (actor != nullptr)
        m_original = ActorPlacementMatrix(actor);

    setObjectName(QString::number(kScaleTemplate));
    setWindowTitle(QStringLiteral("Scale object..."));
    m_edit = WithId(new QLineEdit(this), kScaleFactor);
    m_edit->setText(FloatFieldText(m_factor));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Quick scaley hack"), m_edit);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    QPushButton* apply =
        AddDialogButton(buttons, "Apply", kScaleApply, QDialogButtonBox::ApplyRole);
    // Apply exists as a control but is hidden, so ApplyScale runs through OK unless the button is
    // shown.
    apply->hide();
    connect(apply, &QPushButton::clicked, this, &CScaleDialog::ApplyScale);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScaleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScaleDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CScaleDialog::ApplyScale()
{
    // The object is resolved anew on each use; a null result, such as when the object has gone,
    // means nothing is scaled.
    CWorldObject* object = m_object.Get();
    ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    if (actor == nullptr)
        return false;
    float factor = m_factor;
    // Text that does not read as a number gets the generic message; a number that reads but is
    // refused gets CheckQuickScaleFactor's own message.
    if (!ReadFloatField(m_edit, &factor)) {
        RefuseField(m_edit, kEnterANumberMessage);
        return false;
    }
    std::string message;
    if (!CheckQuickScaleFactor(factor, &message)) {
        RefuseField(m_edit, message);
        return false;
    }
    // m_factor changes only after both checks pass; the result is QuickScaleActor's.
    m_factor = factor;
    return QuickScaleActor(actor, m_original, m_factor);
}

void CScaleDialog::accept()
{
    CWorldObject* object = m_object.Get();
    ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    // With an actor, OK closes only if the scale succeeds; without one, the dialog closes and
    // nothing is done.
    if (actor != nullptr && !ApplyScale())
        return;
    QDialog::accept();
}
