// CCarMechanicsData ("CarMechanics"): a car's handling values and its tree of parts, the
// "Mechanics data" sub-record of the car record.
//
// Members, always present, in file order: "Minimum turning circle" (0.5), "Brake multiplier"
// (1.0), "Braking strength multiplier" (1.0), "Number of gears" (5), "Top gear red line speed"
// (200.0), "Top gear acceleration" (4.0) and the sub-record "Root part" (CCarPartData), which the
// record owns. No lists.
//
// Filling it from the car's actor sets only the turning circle: the length of the box of the
// actor's subtree along z, divided by 0.625 (FromBounds). The root part fills itself separately.
#pragma once

#include "app/gamedata/CarPartData.h"
#include "app/gamedata/DataObject.h"

#include "tessera.h"

#include <string>

class CCarMechanicsData final : public CDataObject
{
public:
    // The box length along z that gives a turning circle of 1.
    static constexpr float kLengthPerTurningCircle = 0.625f;

    CCarMechanicsData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Sets "Minimum turning circle" from the box of the actor's subtree (FromBounds). 0 with
    // nothing changed for a null actor or a subtree without a model; 1 otherwise.
    int FromActor(ts_actor* actor) override;

    // The part of FromActor after the engine. 0 with nothing changed when the box's z extent is
    // empty or not finite, else 1. Nothing but the turning circle changes.
    int FromBounds(const ts_bounds3& bounds);

private:
    float m_minimumTurningCircle = 0.0f;
    float m_brakeMultiplier = 0.0f;
    float m_brakingStrengthMultiplier = 0.0f;
    int m_numberOfGears = 0;
    float m_topGearRedLineSpeed = 0.0f;
    float m_topGearAcceleration = 0.0f;
    CCarPartData m_rootPart;
};
