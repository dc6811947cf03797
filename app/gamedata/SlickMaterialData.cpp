// CSlickMaterialData: ten floats and a material name, no conditions.
#include "app/gamedata/SlickMaterialData.h"

#include "app/gamedata/MemberTransfer.h"

// Runs TransferMembers once in Define mode with no argument, so all eleven members exist from
// construction on.
CSlickMaterialData::CSlickMaterialData() : CDataObject("SlickMaterial")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CSlickMaterialData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CSlickMaterialData::TransferMembers(TransferMode mode, void* argument)
{
    // The calls run in file order, so moving a line here moves that member in the file.
    MemberTransfer t(*this, mode, argument);
    t.Float("Spill delay", m_spillDelay);
    t.Float("Min spill rate", m_minSpillRate);
    t.Float("Max spill rate", m_maxSpillRate);
    t.Float("Start size", m_startSize);
    t.Float("Min eventual size", m_minEventualSize);
    t.Float("Max eventual size", m_maxEventualSize);
    t.Float("Min skid length", m_minSkidLength);
    t.Float("Max skid length", m_maxSkidLength);
    t.Float("Min skid friction", m_minSkidFriction);
    t.Float("Max skid friction", m_maxSkidFriction);
    // Unlike a plain text, the skid material is marked with kKindMaterialName.
    t.Text("Skid material", m_skidMaterial, kKindMaterialName);
    // The result comes from the transfer object, after all members have been handled.
    return t.Result();
}

int CSlickMaterialData::FromActor(ts_actor*)
{
    return 1;
}
