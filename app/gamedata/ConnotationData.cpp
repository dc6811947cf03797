// CConnotationData: sounds, shrapnel effects, special effects and side effects.
#include "app/gamedata/ConnotationData.h"

#include "app/gamedata/ConnotationShrapnelData.h"
#include "app/gamedata/MemberTransfer.h"

// One constant serves both the list member and CreateListEntry, so the key the list is written
// under always matches the key that creates its entries.
static const char kShrapnelEffects[] = "Shrapnel effects";

CConnotationData::CConnotationData() : CDataObject("Connotation")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CConnotationData::CreateListEntry(ListOperation operation, const std::string& listKey,
                                               int* index)
{
    if (listKey == kShrapnelEffects)
        return OperateList<CConnotationShrapnelData>(m_shrapnelEffects, operation, index);
    return nullptr;
}

int CConnotationData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Array("Sounds", m_sounds, kKindInteger | kTypeArray | kHintSound);
    t.List(kShrapnelEffects, m_shrapnelEffects);
    // The two embedded records transfer their own members at this point, after the sounds and the
    // shrapnel list. They are held by value, so they need no list handling here.
    t.SubRecord("Special effects", m_specialEffects);
    t.SubRecord("Side effects", m_sideEffects);
    return t.Result();
}

int CConnotationData::FromActor(ts_actor*)
{
    return 1;
}
