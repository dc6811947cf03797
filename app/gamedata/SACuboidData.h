// CSACuboidData ("SACuboid"): a smash activation cuboid, an entry of a side-effects record's list
// "Smash activation cuboids".
//
// A box ("Min extents", "Max extents") in "relative" or "absolute" coordinates, a delay range,
// the identifier of the item it smashes ("Item identifier", written as "none" while empty) and
// the impact it gives ("Impact direction" "parallel,toward,away", "Impact strength"). No member
// depends on the switches; texts that are no choice are kept. Numbers start at 0.
#pragma once

#include "app/gamedata/DataObject.h"

#include "tessera.h"

#include <string>

class CSACuboidData final : public CDataObject
{
public:
    CSACuboidData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    float m_minDelay = 0.0f;
    float m_maxDelay = 0.0f;
    std::string m_itemIdentifier;
    std::string m_coordinateSystem;
    ts_vector3 m_minExtents = {};
    ts_vector3 m_maxExtents = {};
    std::string m_impactDirection;
    float m_impactStrength = 0.0f;
};
