// CCarDrivableData: a record without members.
#include "app/gamedata/CarDrivableData.h"

#include "app/gamedata/MemberTransfer.h"

CCarDrivableData::CCarDrivableData() : CDataObject("CarDrivable")
{
    // The Define pass runs an empty transfer, and the record has no fields that could need
    // defaults.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarDrivableData::CreateListEntry(ListOperation, const std::string&, int*)
{
    // This record has no lists, so every list operation, whatever its key or index, gets null.
    return nullptr;
}

int CCarDrivableData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // No member calls precede this, so each mode gets the result of an empty pass.
    return t.Result();
}

int CCarDrivableData::FromActor(ts_actor*)
{
    return 1;
}
