// CCharacterBoneEntryData: the members of one character bone.
#include "app/gamedata/CharacterBoneEntryData.h"

#include "app/gamedata/MemberTransfer.h"

CCharacterBoneEntryData::CCharacterBoneEntryData() : CDataObject("CharacterBoneEntry")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CCharacterBoneEntryData::~CCharacterBoneEntryData() = default;

CDataObject* CCharacterBoneEntryData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCharacterBoneEntryData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // kBoneOptions lists the head first, which is why a new entry starts as the head; nothing here
    // refuses two entries that name the same bone.
    t.Switch("Bone name", m_boneName, kBoneOptions);
    t.Text("Model name", m_modelName, kKindModelName);
    // All three sockets are transferred for every entry, unused ones as zero vectors, so each
    // entry always takes five lines.
    t.Vector("Socket0", m_sockets[0]);
    t.Vector("Socket1", m_sockets[1]);
    t.Vector("Socket2", m_sockets[2]);
    return t.Result();
}

int CCharacterBoneEntryData::FromActor(ts_actor*)
{
    return 1;
}
