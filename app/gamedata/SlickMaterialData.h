// CSlickMaterialData ("SlickMaterial"): a slick-material spill and the skid it causes, the member
// "Slick material data" of a special-effects record. Eleven members, always present: ten floats
// (spill delay, spill rate range, start size, eventual size range, skid length and skid friction
// ranges; 0 until set) and "Skid material" (written as "none" while empty).
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CSlickMaterialData final : public CDataObject
{
public:
    CSlickMaterialData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    float m_spillDelay = 0.0f;
    float m_minSpillRate = 0.0f;
    float m_maxSpillRate = 0.0f;
    float m_startSize = 0.0f;
    float m_minEventualSize = 0.0f;
    float m_maxEventualSize = 0.0f;
    float m_minSkidLength = 0.0f;
    float m_maxSkidLength = 0.0f;
    float m_minSkidFriction = 0.0f;
    float m_maxSkidFriction = 0.0f;
    std::string m_skidMaterial;
};
