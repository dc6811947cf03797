// CTrackData: the root of a track file, one list of smash entries.
#include "app/gamedata/TrackData.h"

#include "app/gamedata/MemberTransfer.h"
#include "app/gamedata/TrackSmashData.h"

static const char kSmashEntries[] = "Smash entries";

CTrackData::CTrackData() : CDataObject("Track")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CTrackData::CreateListEntry(ListOperation operation, const std::string& listKey,
                                         int* index)
{
    if (listKey == kSmashEntries)
        return OperateList<CTrackSmashData>(m_smashEntries, operation, index);
    return nullptr;
}

int CTrackData::TransferMembers(TransferMode mode, void* argument)
{
    // A track record is never held by another record.
    SetParent(nullptr);
    MemberTransfer t(*this, mode, argument);
    t.List(kSmashEntries, m_smashEntries);
    return t.Result();
}

int CTrackData::FromActor(ts_actor*)
{
    return 1;
}
