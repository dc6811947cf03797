// CActorSpecData: an actor name and a data file name, no conditions.
#include "app/gamedata/ActorSpecData.h"

#include "app/gamedata/MemberTransfer.h"

// Holds an "ActorSpec" record with two text members, an actor name and a data file name, which
// TransferMembers passes through MemberTransfer in the mode given; the constructor runs it in
// Define mode.
CActorSpecData::CActorSpecData() : CDataObject("ActorSpec")
{
    TransferMembers(TransferMode::Define, nullptr);
}

// The record makes no list entries: every request gets null.
CDataObject* CActorSpecData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CActorSpecData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Text("Actor name", m_actorName, kKindActorName);
    t.Text("Data file name", m_dataFileName, kKindFileName);
    return t.Result();
}

// The actor passed is ignored and the call always returns 1.
int CActorSpecData::FromActor(ts_actor*)
{
    return 1;
}
