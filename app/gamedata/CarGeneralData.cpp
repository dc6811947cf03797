// CCarGeneralData: a record without members.
#include "app/gamedata/CarGeneralData.h"

#include "app/gamedata/MemberTransfer.h"

CCarGeneralData::CCarGeneralData() : CDataObject("CarGeneral")
{
    // Defining registers nothing here, since the transfer below makes no member calls.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarGeneralData::CreateListEntry(ListOperation, const std::string&, int*)
{
    // No list keys exist, so every operation and key falls through to null.
    return nullptr;
}

int CCarGeneralData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // The result comes from the transfer object alone, because no member was visited.
    return t.Result();
}

int CCarGeneralData::FromActor(ts_actor*)
{
    return 1;
}
