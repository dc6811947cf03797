// CIVSpecData ("IVSpec"): the initial velocity and spin of launched pieces.
//
// Embedded by value in the shrapnel record (CConnotationShrapnelData, key "Initial velocity
// spec.") and in the non-car activation cuboid (CNCACuboidData, key "Initial velocity spec"). Its
// six members are always present, in this order: "Min/max velocity towards" (0, 1), then
// "Impactee velocity factor", "Max random velocity", "Max up velocity", "Max normal velocity" and
// "Max random spin rate" (each 1).
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CIVSpecData final : public CDataObject
{
public:
    CIVSpecData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    float m_velocityTowards[2] = {};
    float m_impacteeVelocityFactor = 0.0f;
    float m_maxRandomVelocity = 0.0f;
    float m_maxUpVelocity = 0.0f;
    float m_maxNormalVelocity = 0.0f;
    float m_maxRandomSpinRate = 0.0f;
};
