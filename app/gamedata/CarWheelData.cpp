// CCarWheelData: twelve members, no conditions.
#include "app/gamedata/CarWheelData.h"

#include "app/gamedata/MemberTransfer.h"

CCarWheelData::CCarWheelData() : CDataObject("CarWheel")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarWheelData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCarWheelData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    // The choices are the texts "0" and "1"; as a switch, the type is kept as text, not as a
    // number.
    t.Switch("Type", m_type, "0,1");
    t.Text("Identifier", m_identifier);
    t.Text("Actor", m_actor, kKindActorName | kTypeLabel);
    t.Vector("Position", m_position, kKindVector | kHintPoint);
    // Steering and drive are separate flag words, each with the one bit 0x0001, so a wheel can be
    // steerable, driven, both or neither.
    t.Flags("Steerable flags", m_steerableFlags, "Steerable,0x0001");
    t.Flags("Driven flags", m_drivenFlags, "Driven,0x0001");
    t.Float("Suspension give", m_suspensionGive);
    t.Float("Damping factor", m_dampingFactor);
    t.Float("Fractional reduction in friction when slipping", m_slipFrictionReduction);
    t.FloatPair("Friction angles", m_frictionAngles, kKindFloatPair | kHintAngles);
    t.Float("Traction fractional multiplier", m_tractionMultiplier);
    t.Float("Rolling resistance", m_rollingResistance);
    // This runs only in Define mode, that is from the constructor, so these are the starting
    // values of a new wheel; reading or writing a file never resets them. For example, the
    // friction angles start at 80 and 85.5.
    if (t.Defining()) {
        m_identifier = "none";
        m_suspensionGive = 0.01f;
        m_dampingFactor = 1.0f;
        m_slipFrictionReduction = 1.0f;
        m_frictionAngles[0] = 80.0f;
        m_frictionAngles[1] = 85.5f;
        m_tractionMultiplier = 1.0f;
        m_rollingResistance = 0.05f;
    }
    return t.Result();
}

int CCarWheelData::FromActor(ts_actor*)
{
    return 1;
}
