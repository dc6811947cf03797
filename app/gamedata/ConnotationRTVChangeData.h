// CConnotationRTVChangeData ("ConnotationRTVChange"): one run-time variable change, an entry of a
// side-effects record's list "Run time variable changes".
//
// It has no members: it reads and writes no line (an entry shows in a file only as its entry
// comment line) and answers no name.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CConnotationRTVChangeData final : public CDataObject
{
public:
    CConnotationRTVChangeData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // Touches nothing: 0 in NameTest mode, else as MemberTransfer::Result().
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;
};
