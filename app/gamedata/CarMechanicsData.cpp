// CCarMechanicsData: six handling values and the root part.
#include "app/gamedata/CarMechanicsData.h"

#include "app/gamedata/MemberTransfer.h"

#include <cmath>

CCarMechanicsData::CCarMechanicsData() : CDataObject("CarMechanics")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarMechanicsData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCarMechanicsData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Float("Minimum turning circle", m_minimumTurningCircle);
    t.Float("Brake multiplier", m_brakeMultiplier);
    t.Float("Braking strength multiplier", m_brakingStrengthMultiplier);
    t.Integer("Number of gears", m_numberOfGears);
    t.Float("Top gear red line speed", m_topGearRedLineSpeed);
    t.Float("Top gear acceleration", m_topGearAcceleration);
    // The root part is transferred after the six handling values, so its lines follow them.
    t.SubRecord("Root part", m_rootPart);
    // These defaults are set only in the Define pass, after the calls; reading and writing leave
    // the values as they are.
    if (t.Defining()) {
        m_minimumTurningCircle = 0.5f;
        m_brakeMultiplier = 1.0f;
        m_brakingStrengthMultiplier = 1.0f;
        m_numberOfGears = 5;
        m_topGearRedLineSpeed = 200.0f;
        m_topGearAcceleration = 4.0f;
    }
    return t.Result();
}

int CCarMechanicsData::FromActor(ts_actor* actor)
{
    // A null actor returns 0 before the engine is called.
    if (actor == nullptr)
        return 0;
    ts_bounds3 bounds;
    // The engine fills the box of the actor's whole subtree; FromBounds alone decides whether it
    // is usable.
    TsActorToBounds(&bounds, actor);
    return FromBounds(bounds);
}

int CCarMechanicsData::FromBounds(const ts_bounds3& bounds)
{
    const float low = bounds.min.v[Z];
    const float high = bounds.max.v[Z];
    // A subtree without a model has the empty box, whose extent is not finite.
    if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high))
        return 0;
    // Example: z from -1.0 to 1.5 gives 2.5 / 0.625 = 4.0.
    const float circle = (high - low) / kLengthPerTurningCircle;
    // Two finite ends can still overflow: -3e38 to 3e38 gives an infinite difference, so the
    // quotient is tested too.
    if (!std::isfinite(circle))
        return 0;
    // The member is written only after every test passes, so a failed call leaves the previous
    // value.
    m_minimumTurningCircle = circle;
    return 1;
}
