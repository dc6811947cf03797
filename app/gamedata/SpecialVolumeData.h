// CSpecialVolumeData: a region of a level with its own physics and effects ("SpecialVolume").
//
// Water by default, or a box ("Volume", a matrix written as four rows) or a plane ("Plane"),
// with multipliers for gravity and viscosity, damage rates, a camera effect, a sky colour, a
// windscreen material, sounds and a material index, and a sound specification that is part of
// the file only while "Sound type" is not "NONE".
#pragma once

#include "app/gamedata/DataObject.h"
#include "app/gamedata/SoundSpecData.h"
#include "tessera.h"

#include <string>

class CSpecialVolumeData : public CDataObject
{
public:
    // "DEFAULT WATER", an identity volume, a zero plane, every number 0, no windscreen
    // material, sound type "NONE" and a new sound specification.
    CSpecialVolumeData();
    ~CSpecialVolumeData() override;

    // No lists: null for every key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // The sixteen members in file order; "Volume", "Plane" and "Sound specification" only while
    // their switch allows them.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor; 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_type;
    ts_matrix34 m_volume = {};
    float m_plane[4] = {};
    float m_gravityMultiplier = 0.0f;
    float m_viscosityMultiplier = 0.0f;
    float m_carDamagePerMs = 0.0f;
    float m_pedDamagePerMs = 0.0f;
    int m_cameraEffectIndex = 0;
    int m_skyColour = 0;
    std::string m_windscreenMaterial;
    int m_entrySound = 0;
    int m_exitSound = 0;
    int m_engineSound = 0;
    int m_materialIndex = 0;
    std::string m_soundType;
    CSoundSpecData m_soundSpec;
};
