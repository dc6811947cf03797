// CCarWheelData ("CarWheel"): one wheel of a car part, an entry of the part's "Wheels" list.
//
// Members, always present, in file order: the switch "Type" ("0,1"), "Identifier" (text, "none"),
// "Actor" (the actor that carries the wheel; the label that names the entry in the data page),
// "Position" (a point), the flags "Steerable flags" ("Steerable", bit 0x0001) and "Driven flags"
// ("Driven", bit 0x0001), then the floats "Suspension give" (0.01), "Damping factor" (1.0),
// "Fractional reduction in friction when slipping" (1.0), the pair "Friction angles" (80.0, 85.5),
// "Traction fractional multiplier" (1.0) and "Rolling resistance" (0.05). The position and both
// flag words start at zero. No lists; it takes nothing from an actor (the car set-up tool sets
// its members by key).
#pragma once

#include "app/gamedata/DataObject.h"

#include "tessera.h"

#include <cstdint>
#include <string>

class CCarWheelData final : public CDataObject
{
public:
    CCarWheelData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_type;
    std::string m_identifier;
    std::string m_actor;
    ts_vector3 m_position = {};
    uint32_t m_steerableFlags = 0;
    uint32_t m_drivenFlags = 0;
    float m_suspensionGive = 0.0f;
    float m_dampingFactor = 0.0f;
    float m_slipFrictionReduction = 0.0f;
    float m_frictionAngles[2] = {};
    float m_tractionMultiplier = 0.0f;
    float m_rollingResistance = 0.0f;
};
