// CSACuboidData: eight members, no conditions.
#include "app/gamedata/SACuboidData.h"

#include "app/gamedata/MemberTransfer.h"

// Runs TransferMembers once in Define mode with no argument, so the record knows all eight members
// from construction on.
CSACuboidData::CSACuboidData() : CDataObject("SACuboid")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CSACuboidData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CSACuboidData::TransferMembers(TransferMode mode, void* argument)
{
    // Each call below handles one member in the given mode, and the order of the calls is the
    // members' order in the file.
    MemberTransfer t(*this, mode, argument);
    t.Float("Min delay", m_minDelay);
    t.Float("Max delay", m_maxDelay);
    t.Text("Item identifier", m_itemIdentifier);
    t.Switch("Coordinate system", m_coordinateSystem, "relative,absolute");
    t.Vector("Min extents", m_minExtents);
    t.Vector("Max extents", m_maxExtents);
    t.Switch("Impact direction", m_impactDirection, "parallel,toward,away");
    t.Float("Impact strength", m_impactStrength);
    // The transfer's own result is returned unchanged.
    return t.Result();
}

int CSACuboidData::FromActor(ts_actor*)
{
    return 1;
}
