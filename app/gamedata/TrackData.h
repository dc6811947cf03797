// CTrackData ("Track"): the root record of a track's data file, the list of the track's
// smashable things.
//
// One member: the list "Smash entries" of CTrackSmashData entries, which the record owns. A track
// record is always the root of its tree: every member transfer sets its parent link to none
// first. Data files name it by the identifier "Track".
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CTrackData final : public CDataObject
{
public:
    CTrackData();

    // The list "Smash entries" (entries CTrackSmashData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    DataList m_smashEntries;
};
