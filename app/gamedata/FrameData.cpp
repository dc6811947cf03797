// CFrameData: an opacity and a pixelmap name, no conditions.
#include "app/gamedata/FrameData.h"

#include "app/gamedata/MemberTransfer.h"

CFrameData::CFrameData() : CDataObject("Frame")
{
    // Define mode registers both members with the base record, fixing the order Read and Write
    // follow.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CFrameData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CFrameData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Integer("Opacity level", m_opacityLevel);
    // The pixelmap-name kind tags the member. An empty or blank name is written through
    // TextForFile as "none".
    t.Text("Pixelmap", m_pixelmap, kKindPixelmapName);
    return t.Result();
}

int CFrameData::FromActor(ts_actor*)
{
    return 1;
}
