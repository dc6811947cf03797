// CTrackSmashData ("TrackSmash"): one smashable thing of a track, an entry of the track record's
// list "Smash entries".
//
// Members, always present, in file order: "Identifier" (a text, "Smash Name Here" in a new entry,
// written as "none" while empty) and the list "Levels" of CDTLevelData entries, which the record
// owns.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CTrackSmashData final : public CDataObject
{
public:
    CTrackSmashData();

    // The list "Levels" (entries CDTLevelData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_identifier;
    DataList m_levels;
};
