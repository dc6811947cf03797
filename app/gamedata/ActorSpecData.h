// CActorSpecData ("ActorSpec"): one entry of a shrapnel record's list "Actor specifications",
// naming an actor ("Actor name") and a data file ("Data file name"). Both start empty and are
// written as "none" while empty.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CActorSpecData final : public CDataObject
{
public:
    CActorSpecData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_actorName;
    std::string m_dataFileName;
};
