// CCarSmashLevelData ("CarSmashLevel"): one level of a car smash record, an entry of its list
// "Smash levels".
//
// Members, always present, in file order: "Trigger threshold", "Flags" (bits "0" 0x0000 and "1"
// 0x0001), the embedded CConnotationData "Connotations" and the pixelmap-name array "Pixelmaps".
// Threshold and flags start at 0. The record owns its connotation record and its pixelmap names;
// it has no lists.
#pragma once

#include "app/gamedata/ConnotationData.h"
#include "app/gamedata/DataObject.h"

#include <cstdint>
#include <string>

class CCarSmashLevelData final : public CDataObject
{
public:
    CCarSmashLevelData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    float m_triggerThreshold = 0.0f;
    uint32_t m_flags = 0;
    CConnotationData m_connotations;
    DataArray m_pixelmaps;
};
