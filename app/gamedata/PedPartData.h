// CPedPartData: one bone of a ped record ("PedPart"), an entry of CPedData's "Parts" list.
//
// It names the bone, the model that hangs on it and, for every bone but the spine, two vectors.
// A spine part is two lines in the file ("Bone name", "Model name"), every other part four: the
// bone name just read decides whether "Vec1" and "Vec2" follow. The comparison is exact, so a
// bone written "bip01 spine" is not the spine and carries the two vectors.
#pragma once

#include "app/gamedata/DataObject.h"
#include "tessera.h"

#include <string>

class CPedPartData : public CDataObject
{
public:
    // The choices of "Bone name", in the order the ped export appends its parts.
    static constexpr const char* kBoneOptions =
        "Bip01 Spine,Bip01 Head,Bip01 L Leg,Bip01 L Leg1,Bip01 R Leg,Bip01 R Leg1,"
        "Bip01 L Arm1,Bip01 L Arm2,Bip01 R Arm1,Bip01 R Arm2";
    // The bone that has no vectors.
    static constexpr const char* kSpineBone = "Bip01 Spine";

    // A spine part with no model and zero vectors.
    CPedPartData();
    ~CPedPartData() override;

    // No lists: null for every key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // "Bone name", "Model name", then "Vec1" and "Vec2" unless the bone is the spine.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor; 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_boneName;
    std::string m_modelName;
    ts_vector3 m_vec1 = {};
    ts_vector3 m_vec2 = {};
};
