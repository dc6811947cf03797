// CCarCrushData: a crushable piece; its flap and detach groups follow "Crush type".
//
// The conditions are tested when each group is reached, so while reading, the crush type just
// read from the same file decides which lines follow. Both ease keys are defined over m_ease.
#include "app/gamedata/CarCrushData.h"

#include "app/gamedata/CarSmashData.h"
#include "app/gamedata/MemberTransfer.h"

static const char kCrushType[] = "Crush type";
static const char kSmashData[] = "Smash data";
static const char kEaseOptions[] = "very_easy,easy,normal,difficult,very_difficult";

CCarCrushData::CCarCrushData() : CDataObject("CarCrush")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarCrushData::CreateListEntry(ListOperation operation, const std::string& listKey,
                                            int* index)
{
    if (listKey == kSmashData)
        return OperateList<CCarSmashData>(m_smashData, operation, index);
    return nullptr;
}

int CCarCrushData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Text("Actor", m_actor, kKindActorName | kTypeLabel);
    t.Switch("Softness", m_softness, "very_soft,soft,normal,hard,very_hard");
    t.Switch(kCrushType, m_crushType, "boring,flap,detach");
    if (t.Present(CompareSwitch(kCrushType, "flap") == 0)) {
        t.Integer("Hinge point 0", m_hingePoints[0], kKindInteger | kHintVertexIndex);
        t.Integer("Hinge point 1", m_hingePoints[1], kKindInteger | kHintVertexIndex);
        t.Integer("Hinge point 2", m_hingePoints[2], kKindInteger | kHintVertexIndex);
        t.Switch("Zub-o-flap?", m_flap, "0,1");
        t.Switch("Ease of flap", m_ease, kEaseOptions);
    }
    if (t.Present(CompareSwitch(kCrushType, "detach") == 0)) {
        t.Switch("Ease of detachment", m_ease, kEaseOptions);
        t.Switch("Type", m_detachType, "normal,stubborn,fully_detach");
    }
    t.List(kSmashData, m_smashData);
    if (t.Defining()) {
        m_softness = "normal";
        m_crushType = "boring";
        m_hingePoints[0] = m_hingePoints[1] = m_hingePoints[2] = 0;
        m_flap = "0";
        m_ease = "normal";
        m_detachType = "normal";
    }
    return t.Result();
}

int CCarCrushData::FromActor(ts_actor*)
{
    return 1;
}
