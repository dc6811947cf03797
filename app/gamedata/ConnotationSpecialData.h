// CConnotationSpecialData ("ConnotationSpecial"): the special effects of a connotation, its
// member "Special effects".
//
// Members: the list "Explosion groups" (CExplosionGroupData entries), the switch "Slick material
// used" ("yes,none") and the embedded CSlickMaterialData "Slick material data", which belongs to
// the record only while the switch is exactly "yes" (case matters: "YES" hides it as "none"
// does). Hiding the slick material keeps its values. The record owns its explosion groups and its
// slick-material record.
#pragma once

#include "app/gamedata/DataObject.h"
#include "app/gamedata/SlickMaterialData.h"

#include <string>

class CConnotationSpecialData final : public CDataObject
{
public:
    CConnotationSpecialData();

    // The list "Explosion groups" (entries CExplosionGroupData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    DataList m_explosionGroups;
    std::string m_slickMaterialUsed;
    CSlickMaterialData m_slickMaterial;
};
