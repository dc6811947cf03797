// CSoundSpecData: a sound specification ("SoundSpec"): how a sound is triggered and which sound
// numbers it plays.
//
// It lives embedded as a sub-record: one in a special volume, three in a sound generator. A
// "RANDOM" specification carries its time range, a "PERIODIC" one its period and pitch
// deviation, a "CONTINUOUS" one neither; every kind ends with the "Sounds" array.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CSoundSpecData : public CDataObject
{
public:
    // "RANDOM", zero time range, period and deviation, no sounds.
    CSoundSpecData();
    ~CSoundSpecData() override;

    // No lists: null for every key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // "Type", then by type "Min,max between time" or "Period" and "Max % pitch deviation", then
    // the "Sounds" array.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor; 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_type;
    float m_betweenTime[2] = {}; // minimum, maximum
    int m_period = 0;
    int m_pitchDeviation = 0;
    DataArray m_sounds;
};
