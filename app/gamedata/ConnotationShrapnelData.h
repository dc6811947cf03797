// CConnotationShrapnelData ("ConnotationShrapnel"): one shrapnel effect, an entry of a
// connotation's list "Shrapnel effects".
//
// The switch "Shrapnel type" ("abstract,shards,ghostparts,noncars") chooses the kind of pieces
// and with it the members that follow it in the file and in the data page; "ghostparts",
// "noncars" and any text that is none of the four also carry the switch "Initial position type"
// ("sphereclumped,boxclumped,actorbased") and its own dependent members:
//
//     abstract     Material list
//     shards       Initial velocity spec., Min/max time, Cut length factor, Flags, Material name
//     ghostparts   Initial velocity spec., <position>, Min/max time, Min count, Max count,
//                  Actor list
//     noncars      Initial velocity spec., <position>, Chance of fire/smoke,
//                  Number of smokes/fires, Min smoke level, Max smoke level, Actor hierachy,
//                  Actor specifications
//     other text   Initial velocity spec., <position>, Min/max time
//
//     <position> = Initial position type, then Clumping radius and Clumping centre when it is
//                  "sphereclumped", Box factor when it is "boxclumped", nothing more otherwise.
//
// Hidden members keep their values. The keys are those the game's files hold, "Actor hierachy"
// spelt so. The record owns its embedded CIVSpecData, its two arrays and its CActorSpecData
// entries.
#pragma once

#include "app/gamedata/DataObject.h"
#include "app/gamedata/IVSpecData.h"

#include <cstdint>
#include <string>

class CConnotationShrapnelData final : public CDataObject
{
public:
    CConnotationShrapnelData();

    // The list "Actor specifications" (entries CActorSpecData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    bool TypeIs(const char* choice);
    bool PositionIs(const char* choice);

    std::string m_shrapnelType;
    DataArray m_materialList;
    CIVSpecData m_initialVelocity;
    std::string m_initialPositionType;
    float m_clumpingRadius = 0.0f;
    std::string m_clumpingCentre;
    float m_boxFactor = 0.0f;
    float m_minMaxTime[2] = {};
    float m_cutLengthFactor = 0.0f;
    uint32_t m_flags = 0;
    std::string m_materialName;
    int m_minCount = 0;
    int m_maxCount = 0;
    DataArray m_actorList;
    int m_chanceOfFireSmoke = 0;
    int m_numberOfSmokesFires = 0;
    int m_minSmokeLevel = 0;
    int m_maxSmokeLevel = 0;
    std::string m_actorHierarchy;
    DataList m_actorSpecifications;
};
