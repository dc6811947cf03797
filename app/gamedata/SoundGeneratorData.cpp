// CSoundGeneratorData: the members of a sound generator.
#include "app/gamedata/SoundGeneratorData.h"

#include "app/gamedata/MemberTransfer.h"

CSoundGeneratorData::CSoundGeneratorData() : CDataObject("SoundGenerator")
{
    // The Define pass runs with no argument, before any read or write.
    TransferMembers(TransferMode::Define, nullptr);
}

CSoundGeneratorData::~CSoundGeneratorData() = default;

CDataObject* CSoundGeneratorData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CSoundGeneratorData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Switch("Type", m_type, "NONCAR,ACTOR,POINT");
    // CompareSwitch gives 0 when "Type" is the named option. So "Model" belongs to NONCAR and
    // ACTOR, and "Position" only to POINT, and just one of the two is transferred.
    if (t.Present(CompareSwitch("Type", "POINT") != 0))
        t.Text("Model", m_model, kKindModelName);
    if (t.Present(CompareSwitch("Type", "POINT") == 0))
        t.Vector("Position", m_position, kKindVector | kHintPoint);
    // The three specifications go out under one key in array order, so only their position in the
    // file tells them apart.
    for (CSoundSpecData& spec : m_soundSpecs)
        t.SubRecord("Sound specification", spec);
    return t.Result();
}

int CSoundGeneratorData::FromActor(ts_actor*)
{
    return 1;
}
