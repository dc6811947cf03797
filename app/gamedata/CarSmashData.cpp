// CCarSmashData: a material, its intact pixelmap and the list of smash levels.
#include "app/gamedata/CarSmashData.h"

#include "app/gamedata/CarSmashLevelData.h"
#include "app/gamedata/MemberTransfer.h"

static const char kSmashLevels[] = "Smash levels";

CCarSmashData::CCarSmashData() : CDataObject("CarSmash")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarSmashData::CreateListEntry(ListOperation operation, const std::string& listKey,
                                            int* index)
{
    // The key is compared exactly; any other key, including "Smash data", gets null.
    if (listKey == kSmashLevels)
        return OperateList<CCarSmashLevelData>(m_smashLevels, operation, index);
    return nullptr;
}

int CCarSmashData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // This record has no Defining block, so neither the material nor the pixelmap is given a value
    // here. Each is text tagged with its name kind.
    t.Text("Material", m_material, kKindMaterialName);
    t.Text("Intact pixelmap", m_intactPixelmap, kKindPixelmapName);
    // The levels list follows the two texts, so its entries are the last lines of the entry.
    t.List(kSmashLevels, m_smashLevels);
    return t.Result();
}

int CCarSmashData::FromActor(ts_actor*)
{
    // Nothing is taken from the actor, and the lists are left as they are.
    return 1;
}
