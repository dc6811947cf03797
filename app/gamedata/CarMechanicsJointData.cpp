// CCarMechanicsJointData: one switch.
#include "app/gamedata/CarMechanicsJointData.h"

#include "app/gamedata/MemberTransfer.h"

CCarMechanicsJointData::CCarMechanicsJointData() : CDataObject("CarMechanicsJoint")
{
    // The Define pass registers the single switch, and no default is assigned after it.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarMechanicsJointData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCarMechanicsJointData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // Choices are one comma-separated string, as in the other records; this one has a single
    // entry.
    t.Switch("Type", m_type, "none");
    return t.Result();
}

int CCarMechanicsJointData::FromActor(ts_actor*)
{
    return 1;
}
