// CCarMasterCrushData ("CarMasterCrush"): how a car's body deforms and comes apart, the
// "Master-crush data" sub-record of the car record.
//
// Members, always present, in file order: the float arrays "X mins", "X maxs", "Y mins",
// "Y maxs", "Z mins", "Z maxs" (extents along their axis), "Bendability factor" (1.0),
// "Bend point Z min" (-0.2), "Bend point Z max" (0.2), "Snappability factor" (1.0),
// "Y split position" and "Driver position" (0 until set) and the list "Crush data" of
// CCarCrushData entries, which the record owns. It is never the root of a data file.
#pragma once

#include "app/gamedata/DataObject.h"

#include "tessera.h"

#include <string>

class CCarMasterCrushData final : public CDataObject
{
public:
    CCarMasterCrushData();

    // The list "Crush data" (entries CCarCrushData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    DataArray m_xMins;
    DataArray m_xMaxs;
    DataArray m_yMins;
    DataArray m_yMaxs;
    DataArray m_zMins;
    DataArray m_zMaxs;
    float m_bendability = 0.0f;
    float m_bendPointZMin = 0.0f;
    float m_bendPointZMax = 0.0f;
    float m_snappability = 0.0f;
    float m_ySplitPosition = 0.0f;
    ts_vector3 m_driverPosition = {};
    DataList m_crushData;
};
