// CCarGeneralData ("CarGeneral"): a record of the car-record family without members; nothing makes
// one.
//
// No members and no lists: it defines, reads and writes nothing, its name test answers no for
// every name and it takes nothing from an actor.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CCarGeneralData final : public CDataObject
{
public:
    CCarGeneralData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // 1 in Define, Read and Write mode; 0 in NameTest mode.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;
};
