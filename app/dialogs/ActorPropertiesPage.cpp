/*
 * Lays out three groups of three live edit boxes and moves an actor's placement between them and
 * the actor. Both ObjectToControls and ControlsToObject read the placement through
 * ReadActorPlacement, relative to the document's world actor. WriteActorPlacement stores the
 * edited result. NotifyDocument then sends Hint::ActorChanged inside an edit scope that names the
 * actor. The base class calls the write and the notify in that order on each user edit.
 */
#include "app/dialogs/ActorPropertiesPage.h"

#include "app/document/TrellikDoc.h"
#include "app/tools/ActorPlacement.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

CActorPropertiesPage::CActorPropertiesPage(ts_actor* actor, CTrellikDoc* document, QWidget* parent)
    : CBasePropertiesPage(kActorPageTemplate, QStringLiteral("Actor"), Refill::WhenStale, parent),
      m_actor(actor), m_document(document)
{
    // Each entry holds a group's title, its row labels and its control ids, in the order the rows
    // appear.
    const struct
    {
        const char* title;
        const char* labels[3];
        int ids[3];
    } kGroups[] = {
        {"Location", {"X", "Y", "Z"}, {kActorLocationXBox, kActorLocationYBox, kActorLocationZBox}},
        {"Orientation", {"Pitch", "Roll", "Yaw"}, {kActorPitchBox, kActorRollBox, kActorYawBox}},
        {"Scale", {"X", "Y", "Z"}, {kActorScaleXBox, kActorScaleYBox, kActorScaleZBox}},
    };
    auto* layout = new QVBoxLayout(this);
    for (const auto& g : kGroups) {
        auto* group = new QGroupBox(QString::fromLatin1(g.title), this);
        auto* form = new QFormLayout(group);
        for (int i = 0; i < 3; i++)
            form->addRow(QString::fromLatin1(g.labels[i]), MakeEdit(g.ids[i], Live::Yes));
        layout->addWidget(group);
    }
    layout->addStretch();
}

ts_actor* CActorPropertiesPage::World() const
{
    // With no document the world actor is null, and the actor's root space is used.
    return m_document != nullptr ? m_document->GetWorldActor() : nullptr;
}

void CActorPropertiesPage::SetActor(ts_actor* actor)
{
    m_actor = actor;
    Retarget();
}

void CActorPropertiesPage::ObjectToControls()
{
    if (m_actor == nullptr)
        return;
    const ActorPlacement p = ReadActorPlacement(m_actor, World());
    SetFloatItem(kActorLocationXBox, p.location.v[0]);
    SetFloatItem(kActorLocationYBox, p.location.v[1]);
    SetFloatItem(kActorLocationZBox, p.location.v[2]);
    SetAngleItem(kActorPitchBox, p.angles[0]);
    SetAngleItem(kActorRollBox, p.angles[1]);
    SetAngleItem(kActorYawBox, p.angles[2]);
}

void CActorPropertiesPage::ControlsToObject()
{
    if (m_actor == nullptr)
        return;
    // What the page shows, with each box that holds an accepted value in its place.
    ActorPlacement p = ReadActorPlacement(m_actor, World());
    // Angles are read before location. A box whose text is refused keeps the value just read from
    // the actor, so one bad box leaves the other fields as they were.
    GetAngleItem(kActorPitchBox, kActorPlacementMin, kActorPlacementMax, p.angles[0]);
    GetAngleItem(kActorRollBox, kActorPlacementMin, kActorPlacementMax, p.angles[1]);
    GetAngleItem(kActorYawBox, kActorPlacementMin, kActorPlacementMax, p.angles[2]);
    GetFloatItem(kActorLocationXBox, kActorPlacementMin, kActorPlacementMax, p.location.v[0]);
    GetFloatItem(kActorLocationYBox, kActorPlacementMin, kActorPlacementMax, p.location.v[1]);
    GetFloatItem(kActorLocationZBox, kActorPlacementMin, kActorPlacementMax, p.location.v[2]);
    WriteActorPlacement(m_actor, World(), p);
}

void CActorPropertiesPage::NotifyDocument()
{
    if (m_document == nullptr)
        return;
    // The placement changed is the page's actor's.
    const CTrellikDoc::EditScope edited(*m_document, {m_actor});
    m_document->UpdateAllViews(nullptr, Hint::ActorChanged);
}
