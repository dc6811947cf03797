// CCarPartData: a part's values, its joint and its three lists; filling it from a box.
#include "app/gamedata/CarPartData.h"

#include "app/gamedata/BoundingShapeData.h"
#include "app/gamedata/CarWheelData.h"
#include "app/gamedata/MemberTransfer.h"

#include <cmath>

// CreateListEntry and TransferMembers both use these keys, so the names matched by list operations
// are the names the file carries.
static const char kWheels[] = "Wheels";
static const char kBoundingShapes[] = "Bounding shapes";
static const char kSubParts[] = "Sub parts";

CCarPartData::CCarPartData() : CDataObject("CarPart")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarPartData::CreateListEntry(ListOperation operation, const std::string& listKey,
                                           int* index)
{
    // Each key maps to its own member list and entry type. "Sub parts" makes further CCarPartData,
    // which is how the tree nests.
    if (listKey == kWheels)
        return OperateList<CCarWheelData>(m_wheels, operation, index);
    if (listKey == kBoundingShapes)
        return OperateList<CBoundingShapeData>(m_boundingShapes, operation, index);
    if (listKey == kSubParts)
        return OperateList<CCarPartData>(m_subParts, operation, index);
    return nullptr;
}

int CCarPartData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // The call order is the file order: the scalar members and the joint first, then the three
    // lists.
    t.Switch("Type", m_type, "normal");
    t.Text("Identifier", m_identifier);
    t.Text("Actor", m_actor, kKindActorName);
    t.SubRecord("Joint data", m_joint);
    t.Vector("Centre of mass", m_centreOfMass, kKindVector | kHintPoint);
    t.Float("Mass", m_mass);
    t.Vector("Angular momentum proportions", m_angularMomentumProportions,
             kKindVector | kHintProportions);
    t.Float("Downforce-to-weight balance speed", m_balanceSpeed);
    t.List(kWheels, m_wheels);
    t.List(kBoundingShapes, m_boundingShapes);
    t.List(kSubParts, m_subParts);
    // The type and the actor get no value in this block; only the five listed members receive
    // defaults.
    if (t.Defining()) {
        m_identifier = "Part";
        m_centreOfMass = {{0.0f, 0.0f, 0.0f}};
        m_mass = 1.0f;
        m_angularMomentumProportions = {{1.0f, 1.0f, 1.0f}};
        m_balanceSpeed = 50.0f;
    }
    return t.Result();
}

int CCarPartData::FromActor(ts_actor* actor)
{
    if (actor == nullptr)
        return 0;
    ts_bounds3 bounds;
    TsActorToBounds(&bounds, actor);
    // The actor's identifier and the measured box are passed on, and every check happens in
    // FromBounds.
    return FromBounds(actor->identifier, bounds);
}

int CCarPartData::FromBounds(const char* identifier, const ts_bounds3& bounds)
{
    ts_vector3 centre;
    ts_vector3 size;
    // Every axis is checked before any member is stored, so one bad axis leaves the part
    // unchanged.
    for (int axis = 0; axis < 3; ++axis) {
        const float low = bounds.min.v[axis];
        const float high = bounds.max.v[axis];
        // The empty box of a subtree without a model, and a box too large to measure, would give
        // values that are not finite, which no data file can hold.
        if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high))
            return 0;
        // Halving each end before adding keeps the centre finite where low + high would overflow.
        // Example: x from -1 to 3 gives centre 1 and size 4.
        centre.v[axis] = low / 2.0f + high / 2.0f;
        size.v[axis] = high - low;
    }
    // Example: a size of 2 × 1 × 4 gives a mass of 12.5 × 8 = 100.
    const float mass = kBoxDensity * size.v[X] * size.v[Y] * size.v[Z];
    // A size can overflow even with finite ends, and the product can overflow even with finite
    // sizes, so both are tested before anything is stored.
    if (!std::isfinite(size.v[X]) || !std::isfinite(size.v[Y]) || !std::isfinite(size.v[Z]) ||
        !std::isfinite(mass))
        return 0;
    // A null identifier becomes the empty text, and the actor name is copied from it.
    m_identifier = identifier != nullptr ? identifier : "";
    m_actor = m_identifier;
    // Example: a box centre y of 0.5 and a height of 1 give a centre-of-mass y of 0.5 - 0.25 =
    // 0.25; x and z stay at the box centre.
    m_centreOfMass = {{centre.v[X], centre.v[Y] - size.v[Y] / 4.0f, centre.v[Z]}};
    m_mass = mass;
    // The proportions are the raw box size, with no scaling.
    m_angularMomentumProportions = size;
    return 1;
}
