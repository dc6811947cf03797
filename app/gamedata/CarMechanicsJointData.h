// CCarMechanicsJointData ("CarMechanicsJoint"): how a car part is jointed to its holder, the
// "Joint data" sub-record of every car part.
//
// One member, the switch "Type", whose only choice is "none". No lists; it takes nothing from an
// actor.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CCarMechanicsJointData final : public CDataObject
{
public:
    CCarMechanicsJointData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_type;
};
