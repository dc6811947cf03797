// CCarSmashLevelData: threshold, flags, connotations and pixelmaps, no conditions.
#include "app/gamedata/CarSmashLevelData.h"

#include "app/gamedata/MemberTransfer.h"

CCarSmashLevelData::CCarSmashLevelData() : CDataObject("CarSmashLevel")
{
    // Define mode sets up the four members once at construction, so a new level starts with
    // threshold and flags at 0 and with empty connotations and pixelmaps.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarSmashLevelData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCarSmashLevelData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Float("Trigger threshold", m_triggerThreshold);
    // The option text pairs each bit name with its value: bit "0" is 0x0000 and bit "1" is 0x0001.
    t.Flags("Flags", m_flags, "0,0x0000,1,0x0001");
    t.SubRecord("Connotations", m_connotations);
    t.Array("Pixelmaps", m_pixelmaps, kKindPixelmapName | kTypeArray);
    return t.Result();
}

int CCarSmashLevelData::FromActor(ts_actor*)
{
    return 1;
}
