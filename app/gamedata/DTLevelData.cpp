// CDTLevelData: a track smash level; "Force exerted" follows the collision type.
//
// The condition is tested when "Force exerted" is reached, so while reading, the collision type
// just read from the same file decides whether its line follows.
#include "app/gamedata/DTLevelData.h"

#include "app/gamedata/MemberTransfer.h"

static const char kCollisionType[] = "Collision type";

CDTLevelData::CDTLevelData() : CDataObject("DTLevel")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CDTLevelData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CDTLevelData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Float("Trigger threshold", m_triggerThreshold);
    t.Flags("Flags", m_flags, "bottom,1,top,2,middle,3");
    t.Switch(kCollisionType, m_collisionType, "solid,passthrough,edges");
    if (t.Present(CompareSwitch(kCollisionType, "passthrough") == 0 ||
                  CompareSwitch(kCollisionType, "edges") == 0))
        t.Float("Force exerted", m_forceExerted);
    t.SubRecord("Connotations", m_connotations);
    t.Array("Pixelmaps", m_pixelmaps, kKindPixelmapName | kTypeArray);
    return t.Result();
}

int CDTLevelData::FromActor(ts_actor*)
{
    return 1;
}
