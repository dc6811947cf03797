// CDTLevelData ("DTLevel"): one level of a track's smash entry, an entry of its list "Levels".
//
// Members in file order: "Trigger threshold", "Flags" (bottom 1, top 2, middle 3),
// "Collision type" ("solid,passthrough,edges"; a text that is no choice is kept), "Force exerted"
// (only while the collision type is "passthrough" or "edges"), the embedded CConnotationData
// "Connotations" and the pixelmap-name array "Pixelmaps". Threshold, flags and force start at 0.
// The record owns its connotation record and its pixelmap names; it has no lists.
#pragma once

#include "app/gamedata/ConnotationData.h"
#include "app/gamedata/DataObject.h"

#include <cstdint>
#include <string>

class CDTLevelData final : public CDataObject
{
public:
    CDTLevelData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    float m_triggerThreshold = 0.0f;
    uint32_t m_flags = 0;
    std::string m_collisionType;
    float m_forceExerted = 0.0f;
    CConnotationData m_connotations;
    DataArray m_pixelmaps;
};
