/*
 * Builds the General page: an editable identifier, the chosen model's name beside "Select...", a
 * type field and "Apply". The page keeps its own chosen model, separate from the actor's. It
 * starts as the actor's model, "Select..." replaces it, and Apply writes the identifier and then
 * that model into the actor before notifying the document. Because the sheet is modeless, the
 * chosen model is stored with its identifier and trusted only while LiveChosenModel finds it
 * registered under that name. The object is held by WorldObjectRef and read through LiveObject, so
 * a deleted object reads as null.
 */
#include "app/dialogs/ObjectPropertiesGeneralInfoPage.h"

#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/RegistryQueries.h"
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
    // The chosen model starts as the actor's, or null when there is no object or no actor.
    ChooseModel(object != nullptr && object->GetActor() != nullptr ? object->GetActor()->model
                                                                   : nullptr);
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
    m_object = WorldObjectRef(object);
    ChooseModel(object != nullptr && object->GetActor() != nullptr ? object->GetActor()->model
                                                                   : nullptr);
    Retarget();
}

void CObjectPropertiesGeneralInfoPage::ChooseModel(ts_model* model)
{
    m_model = model;
    // The name is copied now, so a later model at the same address under another name is not taken
    // for this one; a null identifier is stored as empty.
    m_modelName = model != nullptr && model->identifier != nullptr ? model->identifier : "";
}

ts_model* CObjectPropertiesGeneralInfoPage::LiveChosenModel() const
{
    // Registered first: only then may the model's name be read.
    if (m_model == nullptr || !IsModelRegistered(m_model))
        return nullptr;
    // A null identifier compares as empty, matching how ChooseModel stored it.
    const char* name = m_model->identifier != nullptr ? m_model->identifier : "";
    // If the chosen model "tree" was freed and a model "rock" was registered at the same address,
    // the names differ and the result is null.
    return m_modelName == name ? m_model : nullptr;
}

void CObjectPropertiesGeneralInfoPage::ShowChosenModel()
{
    const ts_model* model = LiveChosenModel();
    // With no live model, the first argument is false and the name null, so the field shows what
    // ObjectIdentifierText gives for no model.
    const std::string text =
        ObjectIdentifierText(model != nullptr, model != nullptr ? model->identifier : nullptr);
    SetStringItem(kObjectModelBox, text.c_str());
}

void CObjectPropertiesGeneralInfoPage::ObjectToControls()
{
    const CWorldObject* object = LiveObject();
    const ts_actor* actor = object != nullptr ? object->GetActor() : nullptr;
    const char* identifier = actor != nullptr ? actor->identifier : nullptr;
    SetStringItem(kObjectIdentifierBox, identifier != nullptr ? identifier : "");
    ShowChosenModel();
    // The type field is cleared only when there is no actor; otherwise this method leaves it as it
    // was.
    if (actor == nullptr)
        SetStringItem(kObjectTypeBox, "");
}

void CObjectPropertiesGeneralInfoPage::ControlsToObject()
{
    CWorldObject* object = LiveObject();
    // Without a live object and actor nothing is written, not even the identifier.
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kObjectIdentifierBox));
    // If the edit cannot be found, the identifier written is empty.
    const std::string identifier = edit != nullptr ? edit->text().toStdString() : std::string();
    // The identifier is written before the model check, so it still applies when the model step
    // returns early below.
    object->SetIdentifier(identifier.c_str(), 0);
    ts_actor* actor = object->GetActor();
    // A chosen model freed meanwhile is never put into the actor: it keeps the one it draws.
    ts_model* model = LiveChosenModel();
    // When no model was ever chosen, m_model and model are both null and the actor's model is set
    // to null below.
    if (m_model != nullptr && model == nullptr)
        return;
    if (actor->model != model)
        actor->model = model;
}

void CObjectPropertiesGeneralInfoPage::NotifyDocument()
{
    if (CWorldObject* object = LiveObject(); m_document != nullptr && object != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
}

void CObjectPropertiesGeneralInfoPage::OnSelectModel()
{
    // Cancel, or OK with nothing chosen, leaves the choice as it was.
    ts_model* chosen = RunModelSelection(this, WithoutRunner::RunDialog);
    if (chosen == nullptr)
        return;
    ChooseModel(chosen);
    // Only the field changes here; the actor keeps its model until Apply.
    ShowChosenModel();
}

void CObjectPropertiesGeneralInfoPage::OnApply()
{
    // The change is written first, so the views are told only after the object holds the new
    // values.
    ControlsToObject();
    NotifyDocument();
}
