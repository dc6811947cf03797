// CCarPartData ("CarPart"): one rigid part of a car, in a tree of parts.
//
// Members, always present, in file order: the switch "Type" ("normal"), "Identifier" (text,
// "Part"), "Actor" (the engine actor the part stands for), the sub-record "Joint data"
// (CCarMechanicsJointData), "Centre of mass" (a point, 0), "Mass" (1.0), "Angular momentum
// proportions" (1, 1, 1), "Downforce-to-weight balance speed" (50.0), then three lists that the
// part owns: "Wheels" (CCarWheelData), "Bounding shapes" (CBoundingShapeData) and "Sub parts"
// (further CCarPartData, to any depth; reading caps the depth, see MemberTransfer.h).
//
// Filling a part from an actor takes the actor's identifier and the box of the actor's subtree:
// the centre of mass is the box centre lowered by a quarter of the box height, the mass the box
// volume at a density of 12.5 and the proportions the box size. FromBounds holds that rule apart
// from the engine call that measures the box.
#pragma once

#include "app/gamedata/CarMechanicsJointData.h"
#include "app/gamedata/DataObject.h"

#include "tessera.h"

#include <string>

class CCarPartData final : public CDataObject
{
public:
    // The density that turns the box volume into the part's mass.
    static constexpr float kBoxDensity = 12.5f;

    CCarPartData();

    // The lists "Wheels", "Bounding shapes" and "Sub parts" (keys compared exactly); null for any
    // other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Sets "Identifier" and "Actor" to the actor's identifier and the mass values from the box of
    // its subtree (FromBounds). 0 with nothing changed for a null actor or a subtree without a
    // model (its box is empty); 1 otherwise.
    int FromActor(ts_actor* actor) override;

    // The part of FromActor after the engine: identifier may be null (two empty texts). 0 with
    // nothing changed when the box is empty or not finite (a minimum above its maximum), else 1.
    // Type, joint, balance speed and lists are left as they are.
    int FromBounds(const char* identifier, const ts_bounds3& bounds);

private:
    std::string m_type;
    std::string m_identifier;
    std::string m_actor;
    CCarMechanicsJointData m_joint;
    ts_vector3 m_centreOfMass = {};
    float m_mass = 0.0f;
    ts_vector3 m_angularMomentumProportions = {};
    float m_balanceSpeed = 0.0f;
    DataList m_wheels;
    DataList m_boundingShapes;
    DataList m_subParts;
};
