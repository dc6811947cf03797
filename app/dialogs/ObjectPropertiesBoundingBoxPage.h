// CObjectPropertiesBoundingBoxPage: the "Bounding Box" page of the object sheet: the minimum and
// maximum corners of the object's box and its proportions, read-only. The box is the model's own,
// or with "Include descendant actors in calculation?." checked the box of the actor's whole
// subtree in the actor's space. The page fills itself each time it is shown and when the check box
// is clicked.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"
#include "app/document/WorldObject.h"

class CTrellikDoc;

inline constexpr unsigned kObjectBoundsPageTemplate = 298;
inline constexpr int kBoundsDescendantsCheck = 1658;
inline constexpr int kBoundsMinBoxes[3] = {1336, 1337, 1338};
inline constexpr int kBoundsMaxBoxes[3] = {1038, 1039, 1040};
inline constexpr int kBoundsSizeBoxes[3] = {1041, 1042, 1043};

class CObjectPropertiesBoundingBoxPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    CObjectPropertiesBoundingBoxPage(CWorldObject* object, CTrellikDoc* document,
                                     QWidget* parent = nullptr);

    void SetWorldObject(CWorldObject* object);
    // The object while it exists, else null.
    CWorldObject* GetWorldObject() const { return m_object.Get(); }

    // Without an actor or a model the boxes keep what they show.
    void ObjectToControls() override;
    // The page writes nothing.
    void ControlsToObject() override {}
    // Hint::ObjectChanged with the object.
    void NotifyDocument() override;

private:
    WorldObjectRef m_object;
    CTrellikDoc* m_document;
};
