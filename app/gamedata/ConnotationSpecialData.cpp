// CConnotationSpecialData: explosion groups and the slick material, shown while used.
#include "app/gamedata/ConnotationSpecialData.h"

#include "app/gamedata/ExplosionGroupData.h"
#include "app/gamedata/MemberTransfer.h"

static const char kExplosionGroups[] = "Explosion groups";
static const char kSlickMaterialUsed[] = "Slick material used";

CConnotationSpecialData::CConnotationSpecialData() : CDataObject("ConnotationSpecial")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CConnotationSpecialData::CreateListEntry(ListOperation operation,
                                                      const std::string& listKey, int* index)
{
    if (listKey == kExplosionGroups)
        return OperateList<CExplosionGroupData>(m_explosionGroups, operation, index);
    return nullptr;
}

int CConnotationSpecialData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.List(kExplosionGroups, m_explosionGroups);
    t.Switch(kSlickMaterialUsed, m_slickMaterialUsed, "yes,none");
    // Tested here, so a read decides by the switch line it has just read.
    if (t.Present(CompareSwitch(kSlickMaterialUsed, "yes") == 0))
        t.SubRecord("Slick material data", m_slickMaterial);
    return t.Result();
}

int CConnotationSpecialData::FromActor(ts_actor*)
{
    return 1;
}
