/*
 * Owns one light actor for as long as it lives. Construction names the light, can add it under a
 * parent and switches it on. Destruction switches it off only if it is still enabled, takes it out
 * of its parent and frees it. The stock lightbox marker can be shown or hidden on the actor.
 */
#include "app/document/LightObject.h"

#include "app/glue/StockObjects.h"

namespace {

constexpr const char* kDefaultLightName = "LIGHT";

} // namespace

CLightObject::CLightObject(ts_actor* parent, ts_actor* light) : m_actor(light), m_enabled(1)
{
    if (light == nullptr)
        return;
    // Both names are allocated under the actor, which owns the light data: they go with it.
    ts_light* data = GetLight();
    // A light with no name gets the default one.
    if (data != nullptr && data->identifier == nullptr)
        data->identifier = TsResStrDup(light, kDefaultLightName);
    // The actor takes a copy of the light's name only when it has no name of its own.
    if (light->identifier == nullptr && data != nullptr && data->identifier != nullptr)
        light->identifier = TsResStrDup(light, data->identifier);
    if (parent != nullptr)
        TsActorAdd(parent, light);
    // The light is switched on whether or not it was given a parent.
    TsLightEnable(light);
}

CLightObject::~CLightObject()
{
    if (m_actor == nullptr)
        return;
    // A light already disabled is not disabled a second time.
    if (m_enabled)
        TsLightDisable(m_actor);
    // The actor is taken out of its parent before being freed.
    if (m_actor->parent != nullptr)
        TsActorRemove(m_actor);
    TsActorFree(m_actor);
}

const char* CLightObject::GetIdentifier() const
{
    return m_actor != nullptr ? m_actor->identifier : nullptr;
}

ts_light* CLightObject::GetLight() const
{
    // A null actor or an actor that is not a light gives null.
    if (m_actor == nullptr || m_actor->type != TS_ACTOR_LIGHT)
        return nullptr;
    return static_cast<ts_light*>(m_actor->type_data);
}

void CLightObject::Enable()
{
    if (m_actor == nullptr)
        return;
    m_enabled = 1;
    TsLightEnable(m_actor);
}

void CLightObject::Disable()
{
    if (m_actor == nullptr)
        return;
    m_enabled = 0;
    TsLightDisable(m_actor);
}

void CLightObject::SetModelShown(int shown)
{
    // The shown value is kept even without an actor, where no marker is made.
    m_modelShown = shown;
    if (m_actor != nullptr)
        ShowStockMarker(m_actor, &m_marker, shown, kStockLightbox, TS_RSTYLE_EDGES);
}
