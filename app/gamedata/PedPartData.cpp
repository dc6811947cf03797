// CPedPartData: the members of one ped bone.
#include "app/gamedata/PedPartData.h"

#include "app/gamedata/MemberTransfer.h"

CPedPartData::CPedPartData() : CDataObject("PedPart")
{
    // Define mode registers all four members, the vectors included, and starts the bone name at
    // its first choice, the spine.
    TransferMembers(TransferMode::Define, nullptr);
}

CPedPartData::~CPedPartData() = default;

CDataObject* CPedPartData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CPedPartData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Switch("Bone name", m_boneName, kBoneOptions);
    t.Text("Model name", m_modelName, kKindModelName);
    // When reading, the bone name has just been read above, so its value decides whether the next
    // two lines are taken as vectors.
    if (t.Present(CompareSwitch("Bone name", kSpineBone) != 0)) {
        t.Vector("Vec1", m_vec1);
        t.Vector("Vec2", m_vec2);
    }
    return t.Result();
}

int CPedPartData::FromActor(ts_actor*)
{
    return 1;
}
