// CCameraObject: a camera actor with an optional marker that shows the stock camera model, and
// the archive form of a camera: its 52-byte transform record, its 36-byte camera record, then the
// actor's and the camera's names. The item frees nothing: a camera actor belongs to the scene it
// is added to (or, never added, to the engine, which frees it when the database ends).
#pragma once

#include "tessera.h"

class Archive;

class CCameraObject
{
public:
    // No actor (an archive loads one).
    CCameraObject() = default;
    // A new camera actor named name, placed and set up for the view kind (0 perspective from
    // +Z, 1 looking down from +Y, 2 from +Z, 3 from +X; any other kind as 0).
    CCameraObject(const char* name, int viewKind);
    // Wraps an existing camera actor.
    explicit CCameraObject(ts_actor* actor) : m_actor(actor) {}
    CCameraObject(const CCameraObject&) = delete;
    CCameraObject& operator=(const CCameraObject&) = delete;

    ts_actor* GetActor() const { return m_actor; }
    const char* GetIdentifier() const;
    // The actor's camera data, null without an actor.
    ts_camera* GetCamera() const;
    int IsMarkerShown() const { return m_markerShown; }
    // Names the actor and its camera data; nothing for a null name or without an actor.
    void SetName(const char* name);
    // Shows the stock camera model on a child actor of the camera, or takes that child away;
    // showing twice adds one marker, hiding without one does nothing.
    void SetMarkerShown(int shown);

    // Storing writes the camera record; loading makes a new camera actor from one. A record that
    // does not decode fails the archive and leaves the item as it was.
    void Serialize(Archive& archive);

private:
    ts_actor* m_actor = nullptr;
    int m_markerShown = 0;
    ts_actor* m_marker = nullptr;
};
