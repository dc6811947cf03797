// CExplosionGroupData: fourteen members and the frame list, no conditions.
#include "app/gamedata/ExplosionGroupData.h"

#include "app/gamedata/FrameData.h"
#include "app/gamedata/MemberTransfer.h"

// CreateListEntry tests incoming keys against this same text that List registers, so both always
// use one spelling.
static const char kFrameData[] = "Frame data";

CExplosionGroupData::CExplosionGroupData() : CDataObject("ExplosionGroup")
{
    // Define mode registers each member with the base record in the order TransferMembers visits
    // them, the same order Read and Write use.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CExplosionGroupData::CreateListEntry(ListOperation operation,
                                                  const std::string& listKey, int* index)
{
    // Any other key, including one that differs only in case, gets null.
    if (listKey == kFrameData)
        return OperateList<CFrameData>(m_frames, operation, index);
    return nullptr;
}

int CExplosionGroupData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Integer("Min # explosionettes", m_minExplosionettes);
    t.Integer("Max # explosionettes", m_maxExplosionettes);
    t.Float("Min start time", m_minStartTime);
    t.Float("Max start time", m_maxStartTime);
    t.Vector("Offset", m_offset);
    // Unlike the shrapnel ranges, the factor pairs carry no min/max hint.
    t.FloatPair("X min/max factors", m_xFactors);
    t.FloatPair("Y min/max factors", m_yFactors);
    t.FloatPair("Z min/max factors", m_zFactors);
    t.Integer("Min frame rate", m_minFrameRate);
    t.Integer("Max frame rate", m_maxFrameRate);
    t.Float("Min scaling factor", m_minScalingFactor);
    t.Float("Max scaling factor", m_maxScalingFactor);
    t.Switch("Rotation mode", m_rotationMode, "randomrotate,norotate");
    // The list comes after the thirteen single members, so in a file its count line and entries
    // come last.
    t.List(kFrameData, m_frames);
    return t.Result();
}

int CExplosionGroupData::FromActor(ts_actor*)
{
    return 1;
}
