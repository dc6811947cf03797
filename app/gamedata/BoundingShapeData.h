// CBoundingShapeData ("BoundingShape"): one collision shape of a car part, an entry of the
// part's "Bounding shapes" list.
//
// Members, in file order: the switch "Type" ("box,wireframe,polyhedron"); while it is "box" the
// points "Minimal corner" and "Maximal corner"; while it is "wireframe" the vector array "Points"
// (type code 0x107), while it is "polyhedron" the vector array "Points" with the points hint
// (0x160107). The two "Points" members are two descriptors over one array: lookups by the name
// meet the wireframe one first, and the array's element type is the polyhedron one from the
// start. Changing the type clears nothing: the corners and points come back with their type.
// A type that is none of the three leaves only the "Type" line. The corners start at zero.
#pragma once

#include "app/gamedata/DataObject.h"

#include "tessera.h"

#include <string>

class CBoundingShapeData final : public CDataObject
{
public:
    CBoundingShapeData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_type;
    ts_vector3 m_minimalCorner = {};
    ts_vector3 m_maximalCorner = {};
    DataArray m_points;
};
