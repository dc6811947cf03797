// CCharacterBoneEntryData: one bone of a character-bone record ("CharacterBoneEntry"), an entry
// of CCharacterBoneData's "Bones" list.
//
// It names the bone, the model that belongs to it and up to three sockets on it; every entry is
// five lines in the file, whatever its bone. Entries may name the same bone.
#pragma once

#include "app/gamedata/DataObject.h"
#include "tessera.h"

#include <string>

class CCharacterBoneEntryData : public CDataObject
{
public:
    // The choices of "Bone name": the ped bones with the head first, so a new entry is the head.
    static constexpr const char* kBoneOptions =
        "Bip01 Head,Bip01 Spine,Bip01 L Leg,Bip01 L Leg1,Bip01 R Leg,Bip01 R Leg1,"
        "Bip01 L Arm1,Bip01 L Arm2,Bip01 R Arm1,Bip01 R Arm2";

    // A head entry with no model and zero sockets.
    CCharacterBoneEntryData();
    ~CCharacterBoneEntryData() override;

    // No lists: null for every key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // "Bone name", "Model name", "Socket0", "Socket1", "Socket2".
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor; 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_boneName;
    std::string m_modelName;
    ts_vector3 m_sockets[3] = {};
};
