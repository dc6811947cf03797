// CSpecialVolumeData: the members of a special volume.
#include "app/gamedata/SpecialVolumeData.h"

#include "app/gamedata/MemberTransfer.h"

CSpecialVolumeData::CSpecialVolumeData() : CDataObject("SpecialVolume")
{
    // The Define pass runs from the constructor, with no argument.
    TransferMembers(TransferMode::Define, nullptr);
}

CSpecialVolumeData::~CSpecialVolumeData() = default;

CDataObject* CSpecialVolumeData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CSpecialVolumeData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Switch("Type", m_type, "DEFAULT WATER,BOX,PLANE");
    // BOX alone brings the matrix, written as rows. PLANE alone brings the four plane numbers, and
    // DEFAULT WATER brings neither.
    if (t.Present(CompareSwitch("Type", "BOX") == 0))
        t.Matrix("Volume", m_volume, kKindMatrix | kHintVolume | kTypeRows);
    if (t.Present(CompareSwitch("Type", "PLANE") == 0))
        t.FloatQuad("Plane", m_plane, kKindFloatQuad | kHintPlane);
    // From here to "Sound type", every member is transferred for every type of volume.
    t.Float("Gravity multiplier", m_gravityMultiplier);
    t.Float("Viscosity multiplier", m_viscosityMultiplier);
    t.Float("Car damage per millisecond", m_carDamagePerMs);
    t.Float("Ped damage per millisecond", m_pedDamagePerMs);
    t.Integer("Camera effect index", m_cameraEffectIndex);
    t.Integer("Sky colour", m_skyColour);
    t.Text("Windscreen material", m_windscreenMaterial, kKindMaterialName);
    t.Integer("Entry sound", m_entrySound, kKindInteger | kHintSound);
    t.Integer("Exit sound", m_exitSound, kKindInteger | kHintSound);
    t.Integer("Engine sound", m_engineSound, kKindInteger | kHintSound);
    t.Integer("Material index", m_materialIndex);
    t.Switch("Sound type", m_soundType, "NONE,SATURATED,SCATTERED");
    // The sub-record is a member only while "Sound type" is SATURATED or SCATTERED, so with NONE
    // the sub-record stays in memory but is no part of the file.
    if (t.Present(CompareSwitch("Sound type", "NONE") != 0))
        t.SubRecord("Sound specification", m_soundSpec);
    // The identity is set only on the Define pass from the constructor, after every member is
    // defined. Reads and writes leave the volume as transferred.
    if (t.Defining())
        TsMatrix34Identity(&m_volume);
    return t.Result();
}

int CSpecialVolumeData::FromActor(ts_actor*)
{
    return 1;
}
