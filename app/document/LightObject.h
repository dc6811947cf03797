// CLightObject: a light actor of the scene (under the document's "Lights" actor), whether it is
// switched on in the engine, and the marker that shows where it is. The item owns its actor: it
// switches the light off, takes the actor out of the scene and frees it when it goes.
#pragma once

#include "tessera.h"

class Archive;

class CLightObject
{
public:
    // No actor.
    CLightObject() = default;
    // Takes the light actor over: names its light data "LIGHT" and the actor after its light
    // data when they have no identifier, adds it under parent and switches it on.
    CLightObject(ts_actor* parent, ts_actor* light);
    // Switches the light off when on, takes the actor out of the scene and frees it.
    ~CLightObject();
    CLightObject(const CLightObject&) = delete;
    CLightObject& operator=(const CLightObject&) = delete;

    ts_actor* GetActor() const { return m_actor; }
    const char* GetIdentifier() const;
    // The actor's light data, null without an actor.
    ts_light* GetLight() const;
    int IsEnabled() const { return m_enabled; }
    int IsModelShown() const { return m_modelShown; }
    // Switch the light on or off in the engine; nothing without an actor.
    void Enable();
    void Disable();
    // Shows the stock light model (as edges) on a child actor of the light, or takes that child
    // away again; showing twice adds one marker, hiding without one does nothing.
    void SetModelShown(int shown);

    // The archive transfer holds nothing.
    void Serialize(Archive&) {}

private:
    ts_actor* m_actor = nullptr;
    int m_enabled = 0;
    int m_modelShown = 0;
    ts_actor* m_marker = nullptr;
};
