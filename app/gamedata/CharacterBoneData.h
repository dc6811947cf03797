// CCharacterBoneData: the root record of a character-bone file ("CharacterBone").
//
// Its one member is the "Bones" list of CCharacterBoneEntryData, one entry per bone of the
// character's biped. The change-data-type command makes an empty one for its pedestrian choice;
// entries are then added and edited in the data page.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CCharacterBoneData : public CDataObject
{
public:
    // No bones.
    CCharacterBoneData();
    ~CCharacterBoneData() override;

    // The "Bones" list of CCharacterBoneEntryData entries; null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // The "Bones" list.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor; 1.
    int FromActor(ts_actor* actor) override;

private:
    DataList m_bones;
};
