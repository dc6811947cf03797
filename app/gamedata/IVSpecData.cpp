// CIVSpecData: six launch values, no conditions.
#include "app/gamedata/IVSpecData.h"

#include "app/gamedata/MemberTransfer.h"

CIVSpecData::CIVSpecData() : CDataObject("IVSpec")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CIVSpecData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CIVSpecData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // The min/max hint bit is ORed into the float-pair kind, unlike the explosion group's factor
    // pairs.
    t.FloatPair("Min/max velocity towards", m_velocityTowards, kKindFloatPair | kHintMinMax);
    t.Float("Impactee velocity factor", m_impacteeVelocityFactor);
    t.Float("Max random velocity", m_maxRandomVelocity);
    t.Float("Max up velocity", m_maxUpVelocity);
    t.Float("Max normal velocity", m_maxNormalVelocity);
    t.Float("Max random spin rate", m_maxRandomSpinRate);
    // The defaults are set only in Define mode, after the members are registered. A fresh record
    // holds them, while Read and Write pass by and keep the file's values.
    if (t.Defining()) {
        m_velocityTowards[0] = 0.0f;
        m_velocityTowards[1] = 1.0f;
        m_impacteeVelocityFactor = 1.0f;
        m_maxRandomVelocity = 1.0f;
        m_maxUpVelocity = 1.0f;
        m_maxNormalVelocity = 1.0f;
        m_maxRandomSpinRate = 1.0f;
    }
    return t.Result();
}

int CIVSpecData::FromActor(ts_actor*)
{
    return 1;
}
