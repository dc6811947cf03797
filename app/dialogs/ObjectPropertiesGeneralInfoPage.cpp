#include "app/dialogs/ObjectPropertiesGeneralInfoPage.h"

#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/tools/ObjectPropertiesValues.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CObjectPropertiesGeneralInfoPage::CObjectPropertiesGeneralInfoPage(CWorldObject* object,
                                                                   CTrellikDoc* document,
                                                                   QWidget* parent)
    : CBasePropertiesPage(kObjectGeneralPageTemplate, QStringLiteral("General"), Refill::Always,
                          parent),
      m_object(object), m_document(document)
{
    m_model =
        object != nullptr && object->GetActor() != nullptr ? object->GetActor()->model : nullptr;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Identifier"), MakeEdit(kObjectIdentifierBox, Live::No));
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(MakeReadOnlyEdit(kObjectModelBox));
    QPushButton* select = MakeButton(kObjectSelectModelButton, QStringLiteral("Select..."));
    modelRow->addWidget(select);
    form->addRow(QStringLiteral("Model"), modelRow);
    form->addRow(QStringLiteral("Type"), MakeReadOnlyEdit(kObjectTypeBox));
    QPushButton* apply = MakeButton(kObjectApplyButton, QStringLiteral("Apply"));
    connect(select, &QPushButton::clicked, this, &CObjectPropertiesGeneralInfoPage::OnSelectModel);
    connect(apply, &QPushButton::clicked, this, &CObjectPropertiesGeneralInfoPage::OnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    layout->addStretch();
}

void CObjectPropertiesGeneralInfoPage::SetWorldObject(CWorldObject* object)
{
    m_object = object;
    m_model =
        object != nullptr && object->GetActor() != nullptr ? object->GetActor()->model : nullptr;
    Retarget();
}

CWorldObject* CObjectPropertiesGeneralInfoPage::LiveObject() const
{
    return CWorldObject::IsLive(m_object) ? m_object : nullptr;
}

void CObjectPropertiesGeneralInfoPage::ShowChosenModel()
{
    const std::string text = ObjectIdentifierText(
        m_model != nullptr, m_model != nullptr ? m_model->identifier : nullptr);
    SetStringItem(kObjectModelBox, text.c_str());
}

void CObjectPropertiesGeneralInfoPage::ObjectToControls()
{
    const CWorldObject* object = LiveObject();
    const ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    const char* identifier = actor != nullptr ? actor->identifier : nullptr;
    SetStringItem(kObjectIdentifierBox, identifier != nullptr ? identifier : "");
    ShowChosenModel();
    if (actor == nullptr)
        SetStringItem(kObjectTypeBox, "");
}

void CObjectPropertiesGeneralInfoPage::ControlsToObject()
{
    if (LiveObject() == nullptr || m_object->GetActor() == nullptr)
        return;
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kObjectIdentifierBox));
    const std::string identifier = edit != nullptr ? edit->text().toStdString() : std::string();
    m_object->SetIdentifier(identifier.c_str(), 0);
    ts_actor* actor = m_object->GetActor();
    if (actor->model != m_model)
        actor->model = m_model;
}

void CObjectPropertiesGeneralInfoPage::NotifyDocument()
{
    if (m_document != nullptr && LiveObject() != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, m_object);
}

void CObjectPropertiesGeneralInfoPage::OnSelectModel()
{
    // Cancel, or OK with nothing chosen, leaves the choice as it was.
    ts_model* chosen = RunModelSelection(this, WithoutRunner::RunDialog);
    if (chosen == nullptr)
        return;
    m_model = chosen;
    ShowChosenModel();
}

void CObjectPropertiesGeneralInfoPage::OnApply()
{
    ControlsToObject();
    NotifyDocument();
}
