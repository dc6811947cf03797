// CTrackSmashData: an identifier and its list of levels.
#include "app/gamedata/TrackSmashData.h"

#include "app/gamedata/DTLevelData.h"
#include "app/gamedata/MemberTransfer.h"

// The only list key this record answers to; CreateListEntry and TransferMembers share it.
static const char kLevels[] = "Levels";

CTrackSmashData::CTrackSmashData() : CDataObject("TrackSmash")
{
    // Runs the member transfer in Define mode with no argument, which also gives a new record its
    // placeholder identifier.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CTrackSmashData::CreateListEntry(ListOperation operation, const std::string& listKey,
                                              int* index)
{
    // Only "Levels" holds entries. Any other key makes no entry and returns null.
    if (listKey == kLevels)
        return OperateList<CDTLevelData>(m_levels, operation, index);
    return nullptr;
}

int CTrackSmashData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Text("Identifier", m_identifier);
    t.List(kLevels, m_levels);
    // This is set after the transfer calls, so a defined record starts with the placeholder
    // whatever Text() left in the member.
    if (t.Defining())
        m_identifier = "Smash Name Here";
    return t.Result();
}

int CTrackSmashData::FromActor(ts_actor*)
{
    return 1;
}
