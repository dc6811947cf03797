// CCarDamageData: a record without members.
#include "app/gamedata/CarDamageData.h"

#include "app/gamedata/MemberTransfer.h"

CCarDamageData::CCarDamageData() : CDataObject("CarDamage")
{
    // TransferMembers names no members, so this Define pass registers nothing and leaves no
    // defaults.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarDamageData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCarDamageData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // No member call comes before this, so the result is whatever the transfer reports for an
    // empty pass.
    return t.Result();
}

int CCarDamageData::FromActor(ts_actor*)
{
    return 1;
}
