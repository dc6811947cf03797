// CCarSoundData: a record without members.
#include "app/gamedata/CarSoundData.h"

#include "app/gamedata/MemberTransfer.h"

CCarSoundData::CCarSoundData() : CDataObject("CarSound")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarSoundData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCarSoundData::TransferMembers(TransferMode mode, void* argument)
{
    // There are no member calls, so in every mode the transfer touches nothing and only its result
    // is returned.
    MemberTransfer t(*this, mode, argument);
    return t.Result();
}

// Takes nothing from the actor and reports 1 whatever it is given.
int CCarSoundData::FromActor(ts_actor*)
{
    return 1;
}
