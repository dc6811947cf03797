// CSoundGeneratorData: a sound source of a level ("SoundGenerator"): a non-car object, an actor
// or a fixed point, with three sound specifications.
//
// The three specifications share the key "Sound specification": the file keeps them apart by
// position (each after its own "Sub member" comment line), while lookups by key reach only the
// first.
#pragma once

#include "app/gamedata/DataObject.h"
#include "app/gamedata/SoundSpecData.h"
#include "tessera.h"

#include <string>

class CSoundGeneratorData : public CDataObject
{
public:
    static constexpr int kSoundSpecCount = 3;

    // "NONCAR", no model, position at the origin, three new specifications.
    CSoundGeneratorData();
    ~CSoundGeneratorData() override;

    // No lists: null for every key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // "Type", then "Model" or (for "POINT") "Position", then the three specifications.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor; 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_type;
    std::string m_model;
    ts_vector3 m_position = {};
    CSoundSpecData m_soundSpecs[kSoundSpecCount]; // destroyed last to first
};
