// CExplosionGroupData ("ExplosionGroup"): a set of small explosions ("explosionettes"), an entry
// of a special-effects record's list "Explosion groups".
//
// Fourteen members, always present, in this order: the ranges of count and start time, the
// offset, per-axis factor pairs, the ranges of frame rate and scaling factor, the switch
// "Rotation mode" ("randomrotate,norotate"; no member depends on it, a text that is no choice is
// kept) and the list "Frame data" of CFrameData entries, which the group owns. Numbers start at 0.
#pragma once

#include "app/gamedata/DataObject.h"

#include "tessera.h"

#include <string>

class CExplosionGroupData final : public CDataObject
{
public:
    CExplosionGroupData();

    // The list "Frame data" (entries CFrameData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    int m_minExplosionettes = 0;
    int m_maxExplosionettes = 0;
    float m_minStartTime = 0.0f;
    float m_maxStartTime = 0.0f;
    ts_vector3 m_offset = {};
    float m_xFactors[2] = {};
    float m_yFactors[2] = {};
    float m_zFactors[2] = {};
    int m_minFrameRate = 0;
    int m_maxFrameRate = 0;
    float m_minScalingFactor = 0.0f;
    float m_maxScalingFactor = 0.0f;
    std::string m_rotationMode;
    DataList m_frames;
};
