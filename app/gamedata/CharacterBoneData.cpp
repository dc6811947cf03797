// CCharacterBoneData: the list of a character's bones.
#include "app/gamedata/CharacterBoneData.h"

#include "app/gamedata/CharacterBoneEntryData.h"
#include "app/gamedata/MemberTransfer.h"

CCharacterBoneData::CCharacterBoneData() : CDataObject("CharacterBone")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CCharacterBoneData::~CCharacterBoneData() = default;

CDataObject* CCharacterBoneData::CreateListEntry(ListOperation operation,
                                                 const std::string& listKey, int* index)
{
    // Only "Bones" names a list here. Its entries are made and removed as CCharacterBoneEntryData
    // by OperateList, and any other key gets null.
    if (listKey == "Bones")
        return OperateList<CCharacterBoneEntryData>(m_bones, operation, index);
    return nullptr;
}

int CCharacterBoneData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // The list is the record's one member, so a file of this kind holds the bone entries and
    // nothing else.
    t.List("Bones", m_bones);
    return t.Result();
}

int CCharacterBoneData::FromActor(ts_actor*)
{
    return 1;
}
