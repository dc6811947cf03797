// CBoundingShapeData: a box, a wireframe or a polyhedron, chosen by its type.
#include "app/gamedata/BoundingShapeData.h"

#include "app/gamedata/MemberTransfer.h"

CBoundingShapeData::CBoundingShapeData() : CDataObject("BoundingShape")
{
    // The constructor runs a Define pass to register the members. Unlike the crush records, no
    // defaults are assigned after it, so the corners keep their zero initializers.
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CBoundingShapeData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CBoundingShapeData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Switch("Type", m_type, "box,wireframe,polyhedron");
    // Each group's condition compares the current type with one choice, tested in the order box,
    // wireframe, polyhedron, as the group is reached.
    if (t.Present(CompareSwitch("Type", "box") == 0)) {
        t.Vector("Minimal corner", m_minimalCorner, kKindVector | kHintPoint);
        t.Vector("Maximal corner", m_maximalCorner, kKindVector | kHintPoint);
    }
    if (t.Present(CompareSwitch("Type", "wireframe") == 0))
        t.Array("Points", m_points, kKindVector | kTypeArray);
    // Both "Points" calls pass the same m_points, so whichever group is present transfers the one
    // array; the two calls differ only by the points hint.
    if (t.Present(CompareSwitch("Type", "polyhedron") == 0))
        t.Array("Points", m_points, kKindVector | kHintPoints | kTypeArray);
    return t.Result();
}

int CBoundingShapeData::FromActor(ts_actor*)
{
    return 1;
}
