// CCarDamageData ("CarDamage"): the "Damage data" sub-record of the car record. It has no members,
// so a car file carries only the comment line that announces it.
//
// No members and no lists: it defines, reads and writes nothing, its name test answers no for
// every name and it takes nothing from an actor.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CCarDamageData final : public CDataObject
{
public:
    CCarDamageData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // 1 in Define, Read and Write mode; 0 in NameTest mode.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;
};
