/*
 * Builds the read-only Bounding Box page: three groups of X, Y and Z fields for the minimum
 * corner, the maximum corner and their difference, plus a check box choosing whether descendants
 * count. Each time the page is filled, ObjectToControls asks ObjectBoundingBox for the actor's box
 * and writes it into the nine fields; clicking the check box refills them at once. The object is
 * held by WorldObjectRef, so a deleted object reads as null and the fields are left as they were.
 * NotifyDocument tells the document's views that the object changed.
 */
#include "app/dialogs/ObjectPropertiesBoundingBoxPage.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/tools/ObjectPropertiesValues.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

CObjectPropertiesBoundingBoxPage::CObjectPropertiesBoundingBoxPage(CWorldObject* object,
                                                                   CTrellikDoc* document,
                                                                   QWidget* parent)
    : CBasePropertiesPage(kObjectBoundsPageTemplate, QStringLiteral("Bounding Box"), Refill::Always,
                          parent),
      m_object(object), m_document(document)
{
    // Each group pairs its title with the three field ids it owns, in X, Y, Z order.
    const struct
    {
        const char* title;
        const int* ids;
    } kGroups[] = {{"Minimal", kBoundsMinBoxes},
                   {"Maximal", kBoundsMaxBoxes},
                   {"Proportions", kBoundsSizeBoxes}};
    auto* layout = new QVBoxLayout(this);
    for (const auto& g : kGroups) {
        auto* group = new QGroupBox(QString::fromLatin1(g.title), this);
        auto* form = new QFormLayout(group);
        const char* axes[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; i++)
            form->addRow(QString::fromLatin1(axes[i]), MakeReadOnlyEdit(g.ids[i]));
        layout->addWidget(group);
    }
    QCheckBox* descendants =
        MakeCheck(kBoundsDescendantsCheck,
                  QStringLiteral("Include descendant actors in calculation?."), Live::No);
    // The click refills the fields directly, so the box is recomputed with the new setting without
    // waiting for the page to be shown again.
    connect(descendants, &QCheckBox::clicked, this, [this] { FillControls(); });
    layout->addWidget(descendants);
    layout->addStretch();
}

void CObjectPropertiesBoundingBoxPage::SetWorldObject(CWorldObject* object)
{
    m_object = WorldObjectRef(object);
    Retarget();
}

void CObjectPropertiesBoundingBoxPage::ObjectToControls()
{
    auto* descendants = qobject_cast<QCheckBox*>(GetDlgItem(kBoundsDescendantsCheck));
    // box is read only after ObjectBoundingBox has returned true.
    ts_bounds3 box;
    // The document may delete the object while the sheet is open.
    const CWorldObject* object = m_object.Get();
    // If the object is gone or no box can be computed, the nine fields keep the numbers they
    // showed before.
    if (object == nullptr ||
        !ObjectBoundingBox(object->GetActor(), descendants != nullptr && descendants->isChecked(),
                           &box))
        return;
    for (int i = 0; i < 3; i++) {
        SetFloatItem(kBoundsMinBoxes[i], box.min.v[i]);
        SetFloatItem(kBoundsMaxBoxes[i], box.max.v[i]);
        // Proportions are max minus min on each axis: min (-1, 0, 2) and max (3, 0, 5) show 4, 0,
        // 3.
        SetFloatItem(kBoundsSizeBoxes[i], box.max.v[i] - box.min.v[i]);
    }
}

void CObjectPropertiesBoundingBoxPage::NotifyDocument()
{
    // Nothing is sent when there is no document or the object has been deleted.
    if (CWorldObject* object = m_object.Get(); m_document != nullptr && object != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::ObjectChanged, object);
}
