// CConnotationShrapnelData: twenty members, gated by "Shrapnel type" and "Initial position type".
//
// Each condition is tested when its step is reached, so while reading, the switch texts that
// decide which lines follow are the ones just read from the same file.
#include "app/gamedata/ConnotationShrapnelData.h"

#include "app/gamedata/ActorSpecData.h"
#include "app/gamedata/MemberTransfer.h"

// Each key is used both to transfer its member and to look it up again, through CompareSwitch or
// CreateListEntry, so one spelling serves both.
static const char kShrapnelType[] = "Shrapnel type";
static const char kInitialPositionType[] = "Initial position type";
static const char kActorSpecifications[] = "Actor specifications";

CConnotationShrapnelData::CConnotationShrapnelData() : CDataObject("ConnotationShrapnel")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CConnotationShrapnelData::CreateListEntry(ListOperation operation,
                                                       const std::string& listKey, int* index)
{
    if (listKey == kActorSpecifications)
        return OperateList<CActorSpecData>(m_actorSpecifications, operation, index);
    return nullptr;
}

// Compares the current text of "Shrapnel type" with one choice; a text that is not in the list
// equals none of the choices.
bool CConnotationShrapnelData::TypeIs(const char* choice)
{
    return CompareSwitch(kShrapnelType, choice) == 0;
}

bool CConnotationShrapnelData::PositionIs(const char* choice)
{
    return CompareSwitch(kInitialPositionType, choice) == 0;
}

int CConnotationShrapnelData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.Switch(kShrapnelType, m_shrapnelType, "abstract,shards,ghostparts,noncars");
    if (t.Present(TypeIs("abstract")))
        t.Array("Material list", m_materialList, kKindMaterialName | kTypeArray);
    // Every type except "abstract" has a velocity spec. A text that is none of the four choices
    // also lands here, so it gets the velocity and position members.
    if (t.Present(!TypeIs("abstract"))) {
        t.SubRecord("Initial velocity spec.", m_initialVelocity);
        // "shards" skips the position members: for shards, the line after the velocity spec is
        // "Min/max time".
        if (t.Present(!TypeIs("shards"))) {
            t.Switch(kInitialPositionType, m_initialPositionType,
                     "sphereclumped,boxclumped,actorbased");
            if (t.Present(PositionIs("sphereclumped"))) {
                t.Float("Clumping radius", m_clumpingRadius);
                t.Switch("Clumping centre", m_clumpingCentre, "impact,model");
            }
            // "boxclumped" gives just "Box factor"; "actorbased", or any other text, adds nothing
            // after the switch line.
            if (t.Present(PositionIs("boxclumped")))
                t.Float("Box factor", m_boxFactor);
        }
        // For example, "noncars" skips the time pair and goes straight to its own members, while
        // "ghostparts" writes velocity, position and time, then its counts and actors.
        if (t.Present(!TypeIs("noncars")))
            t.FloatPair("Min/max time", m_minMaxTime, kKindFloatPair | kHintMinMax);
        if (t.Present(TypeIs("shards"))) {
            t.Float("Cut length factor", m_cutLengthFactor);
            t.Flags("Flags", m_flags, "flag1,flag2");
            t.Text("Material name", m_materialName, kKindMaterialName);
        }
        if (t.Present(TypeIs("ghostparts"))) {
            t.Integer("Min count", m_minCount);
            t.Integer("Max count", m_maxCount);
            t.Array("Actor list", m_actorList, kKindActorName | kTypeArray);
        }
        // Only noncars write the entry list, but CreateListEntry still answers its key whatever
        // the type.
        if (t.Present(TypeIs("noncars"))) {
            t.Integer("Chance of fire/smoke", m_chanceOfFireSmoke, kKindInteger | kHintPercentage);
            t.Integer("Number of smokes/fires", m_numberOfSmokesFires);
            t.Integer("Min smoke level", m_minSmokeLevel);
            t.Integer("Max smoke level", m_maxSmokeLevel);
            t.Text("Actor hierachy", m_actorHierarchy, kKindActorName);
            t.List(kActorSpecifications, m_actorSpecifications);
        }
    }
    // These are the starting values of a new entry, set only from the constructor: times 1 to 10,
    // counts 0 to 4, a 50 per cent chance of fire or smoke, five smokes or fires, and smoke levels
    // 1 to 10.
    if (t.Defining()) {
        m_clumpingRadius = 2.0f;
        m_minMaxTime[0] = 1.0f;
        m_minMaxTime[1] = 10.0f;
        m_cutLengthFactor = 1.0f;
        m_minCount = 0;
        m_maxCount = 4;
        m_chanceOfFireSmoke = 50;
        m_numberOfSmokesFires = 5;
        m_minSmokeLevel = 1;
        m_maxSmokeLevel = 10;
    }
    return t.Result();
}

int CConnotationShrapnelData::FromActor(ts_actor*)
{
    return 1;
}
