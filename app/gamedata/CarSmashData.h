// CCarSmashData ("CarSmash"): how a crushable car piece looks as it is smashed, an entry of a
// crush entry's list "Smash data".
//
// Members, always present, in file order: "Material" and "Intact pixelmap" (names, written as
// "none" while empty) and the list "Smash levels" of CCarSmashLevelData entries, which the record
// owns.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CCarSmashData final : public CDataObject
{
public:
    CCarSmashData();

    // The list "Smash levels" (entries CCarSmashLevelData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_material;
    std::string m_intactPixelmap;
    DataList m_smashLevels;
};
