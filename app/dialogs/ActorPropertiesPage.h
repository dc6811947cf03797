// CActorPropertiesPage: the "Actor" page of the light and camera sheets. It shows where an engine
// actor stands in the world (location and pitch, roll and yaw in degrees) and writes what the user
// types back into the actor's own transform (ActorPlacement: the inverse of what it shows, the
// actor's scale kept), announcing it with Hint::ActorChanged. The scale boxes are neither filled
// nor read; typing in them writes the placement back as it stands.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CTrellikDoc;

inline constexpr unsigned kActorPageTemplate = 193;

class CActorPropertiesPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    // actor: not owned; document: its world actor is the space shown, and it is told of every
    // change (may be null: the actor's root space is shown then).
    CActorPropertiesPage(ts_actor* actor, CTrellikDoc* document, QWidget* parent = nullptr);

    // Shows another actor: filled at once while the page is active, else when it is
    // shown next.
    void SetActor(ts_actor* actor);
    ts_actor* GetActor() const { return m_actor; }

    void ObjectToControls() override;
    void ControlsToObject() override;
    void NotifyDocument() override;

private:
    ts_actor* World() const;

    ts_actor* m_actor;
    CTrellikDoc* m_document;
};
