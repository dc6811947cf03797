// CObjectPropertiesGeneralInfoPage: the "General" page of the object sheet: a world object's
// identifier (editable) and the model its actor draws, with "Select..." to choose another model
// and "Apply" to write both (Hint::ObjectChanged with the object). Nothing is written while typing.
// The page fills itself each time it is shown.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"
#include "app/document/WorldObject.h"

#include <string>

class CTrellikDoc;

inline constexpr unsigned kObjectGeneralPageTemplate = 312;
inline constexpr int kObjectIdentifierBox = 1153;
inline constexpr int kObjectModelBox = 1154;
inline constexpr int kObjectSelectModelButton = 1589;
inline constexpr int kObjectTypeBox = 1042;
inline constexpr int kObjectApplyButton = 1106;

class CObjectPropertiesGeneralInfoPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    // object: not owned (may be null); document: told of Apply (may be null).
    CObjectPropertiesGeneralInfoPage(CWorldObject* object, CTrellikDoc* document,
                                     QWidget* parent = nullptr);

    // Shows another object; its actor's model becomes the chosen model.
    void SetWorldObject(CWorldObject* object);
    // The object while it exists, else null.
    CWorldObject* GetWorldObject() const { return m_object.Get(); }
    // The chosen model while it is still one of the engine's models (see LiveChosenModel).
    ts_model* GetChosenModel() const { return LiveChosenModel(); }

    void ObjectToControls() override;
    // The identifier, then the chosen model when it differs from the actor's.
    void ControlsToObject() override;
    void NotifyDocument() override;

    // "Select...": the model selection dialog; on OK its model is chosen and shown.
    void OnSelectModel();
    // "Apply": ControlsToObject, then NotifyDocument.
    void OnApply();

private:
    // The object while it exists (the document may delete it while the sheet is open), else null.
    CWorldObject* LiveObject() const { return m_object.Get(); }
    // The sheet is modeless: the chosen model may be freed while it is open (its object deleted,
    // the object's model replaced). It counts while a registered model of its name is at its
    // address; else null, and it is neither shown nor applied.
    ts_model* LiveChosenModel() const;
    void ChooseModel(ts_model* model);
    void ShowChosenModel();

    WorldObjectRef m_object;
    CTrellikDoc* m_document;
    ts_model* m_model = nullptr;
    std::string m_modelName; // the chosen model's identifier when it was chosen
};
