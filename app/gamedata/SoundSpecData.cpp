// CSoundSpecData: the members of a sound specification.
#include "app/gamedata/SoundSpecData.h"

#include "app/gamedata/MemberTransfer.h"

CSoundSpecData::CSoundSpecData() : CDataObject("SoundSpec")
{
    // The Define pass runs with no argument, so the members exist from construction on.
    TransferMembers(TransferMode::Define, nullptr);
}

CSoundSpecData::~CSoundSpecData() = default;

CDataObject* CSoundSpecData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CSoundSpecData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Switch("Type", m_type, "RANDOM,PERIODIC,CONTINUOUS");
    // Only a RANDOM specification carries the time pair, as minimum then maximum.
    if (t.Present(CompareSwitch("Type", "RANDOM") == 0))
        t.FloatPair("Min,max between time", m_betweenTime, kKindFloatPair | kHintMinMax);
    // PERIODIC carries the period and then the pitch deviation, in that order, while CONTINUOUS
    // passes both conditions by.
    if (t.Present(CompareSwitch("Type", "PERIODIC") == 0)) {
        t.Integer("Period", m_period);
        t.Integer("Max % pitch deviation", m_pitchDeviation, kKindInteger | kHintPercentage);
    }
    // The sounds array is transferred whatever the type, after any conditional members.
    t.Array("Sounds", m_sounds, kKindInteger | kTypeArray | kHintSound);
    return t.Result();
}

int CSoundSpecData::FromActor(ts_actor*)
{
    return 1;
}
