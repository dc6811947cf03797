// CNCACuboidData: seven members, no conditions.
#include "app/gamedata/NCACuboidData.h"

#include "app/gamedata/MemberTransfer.h"

CNCACuboidData::CNCACuboidData() : CDataObject("NCACuboid")
{
    // Define mode registers the seven members' descriptors on this record and sets the switch to
    // its first choice, "relative".
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CNCACuboidData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CNCACuboidData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // Members go in file order, and reading takes them back in the same order, so moving a line
    // here changes the file layout.
    t.Float("Min delay", m_minDelay);
    t.Float("Max delay", m_maxDelay);
    t.Switch("Coordinate system", m_coordinateSystem, "relative,absolute");
    t.Integer("Non car number", m_nonCarNumber);
    t.Vector("Min extents", m_minExtents);
    t.Vector("Max extents", m_maxExtents);
    t.SubRecord("Initial velocity spec", m_initialVelocity);
    return t.Result();
}

int CNCACuboidData::FromActor(ts_actor*)
{
    return 1;
}
