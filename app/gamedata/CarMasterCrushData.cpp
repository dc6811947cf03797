// CCarMasterCrushData: extents, bend and snap factors and the crush entries, no conditions.
#include "app/gamedata/CarMasterCrushData.h"

#include "app/gamedata/CarCrushData.h"
#include "app/gamedata/MemberTransfer.h"

static const char kCrushData[] = "Crush data";

// These flags are shared by each extent array and each single float measured along the same axis,
// so both carry the same kind and hint.
static constexpr uint32_t kExtentX = kKindFloat | kHintExtentX;
static constexpr uint32_t kExtentY = kKindFloat | kHintExtentY;
static constexpr uint32_t kExtentZ = kKindFloat | kHintExtentZ;

CCarMasterCrushData::CCarMasterCrushData() : CDataObject("CarMasterCrush")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarMasterCrushData::CreateListEntry(ListOperation operation,
                                                  const std::string& listKey, int* index)
{
    // std::string equality is exact, so a key that differs even only in case gets null.
    if (listKey == kCrushData)
        return OperateList<CCarCrushData>(m_crushData, operation, index);
    return nullptr;
}

int CCarMasterCrushData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // The call order is the file order: x, y, z, with each minimum before its maximum.
    t.Array("X mins", m_xMins, kExtentX | kTypeArray);
    t.Array("X maxs", m_xMaxs, kExtentX | kTypeArray);
    t.Array("Y mins", m_yMins, kExtentY | kTypeArray);
    t.Array("Y maxs", m_yMaxs, kExtentY | kTypeArray);
    t.Array("Z mins", m_zMins, kExtentZ | kTypeArray);
    t.Array("Z maxs", m_zMaxs, kExtentZ | kTypeArray);
    t.Float("Bendability factor", m_bendability);
    // The bend points use the z flags and the split position uses the y flags, matching the extent
    // arrays of their axis.
    t.Float("Bend point Z min", m_bendPointZMin, kExtentZ);
    t.Float("Bend point Z max", m_bendPointZMax, kExtentZ);
    t.Float("Snappability factor", m_snappability);
    t.Float("Y split position", m_ySplitPosition, kExtentY);
    t.Vector("Driver position", m_driverPosition, kKindVector | kHintPoint);
    // The list comes after every scalar member, so its entries are the last lines of this block.
    t.List(kCrushData, m_crushData);
    // Defaults are assigned after the calls, so they overwrite whatever the Define pass left. The
    // split position and the driver position keep their zero initializers.
    if (t.Defining()) {
        m_bendability = 1.0f;
        m_bendPointZMin = -0.2f;
        m_bendPointZMax = 0.2f;
        m_snappability = 1.0f;
    }
    return t.Result();
}

int CCarMasterCrushData::FromActor(ts_actor*)
{
    return 1;
}
