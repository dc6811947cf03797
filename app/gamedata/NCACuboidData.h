// CNCACuboidData ("NCACuboid"): a non-car activation cuboid, an entry of a side-effects record's
// list "Non-car activation cuboids".
//
// A box ("Min extents", "Max extents") in "relative" or "absolute" coordinates ("Coordinate
// system"; no member depends on it, a text that is no choice is kept), a delay range, the non-car
// number and the embedded CIVSpecData "Initial velocity spec" (no full stop, unlike the shrapnel
// record's key). Numbers start at 0; the record owns its initial-velocity record.
#pragma once

#include "app/gamedata/DataObject.h"
#include "app/gamedata/IVSpecData.h"

#include "tessera.h"

#include <string>

class CNCACuboidData final : public CDataObject
{
public:
    CNCACuboidData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    float m_minDelay = 0.0f;
    float m_maxDelay = 0.0f;
    std::string m_coordinateSystem;
    int m_nonCarNumber = 0;
    ts_vector3 m_minExtents = {};
    ts_vector3 m_maxExtents = {};
    CIVSpecData m_initialVelocity;
};
