// CConnotationRTVChangeData: a record without members.
#include "app/gamedata/ConnotationRTVChangeData.h"

#include "app/gamedata/MemberTransfer.h"

CConnotationRTVChangeData::CConnotationRTVChangeData() : CDataObject("ConnotationRTVChange")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CConnotationRTVChangeData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CConnotationRTVChangeData::TransferMembers(TransferMode mode, void* argument)
{
    // It is const because nothing is transferred. Only Result is asked of it, so in every mode the
    // record reads and writes no line and answers no key.
    const MemberTransfer t(*this, mode, argument);
    return t.Result();
}

int CConnotationRTVChangeData::FromActor(ts_actor*)
{
    return 1;
}
