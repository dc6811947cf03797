// CConnotationSideData: activation cuboids, flags, the award and run-time variable changes.
#include "app/gamedata/ConnotationSideData.h"

#include "app/gamedata/ConnotationRTVChangeData.h"
#include "app/gamedata/MemberTransfer.h"
#include "app/gamedata/NCACuboidData.h"
#include "app/gamedata/SACuboidData.h"

// Three of these keys name lists and are used again by CreateListEntry; the award code is read
// back through CompareSwitch. Keeping each spelling in one place keeps those uses in step.
static const char kNonCarCuboids[] = "Non-car activation cuboids";
static const char kSmashCuboids[] = "Smash activation cuboids";
static const char kAwardCode[] = "Award code";
static const char kRunTimeVariableChanges[] = "Run time variable changes";

CConnotationSideData::CConnotationSideData() : CDataObject("ConnotationSide")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CConnotationSideData::CreateListEntry(ListOperation operation,
                                                   const std::string& listKey, int* index)
{
    // Each list builds its own entry type, so the key decides whether a new entry is a non-car
    // cuboid, a smash cuboid or a run-time variable change.
    if (listKey == kNonCarCuboids)
        return OperateList<CNCACuboidData>(m_nonCarCuboids, operation, index);
    if (listKey == kSmashCuboids)
        return OperateList<CSACuboidData>(m_smashCuboids, operation, index);
    if (listKey == kRunTimeVariableChanges)
        return OperateList<CConnotationRTVChangeData>(m_runTimeVariableChanges, operation, index);
    return nullptr;
}

int CConnotationSideData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    t.List(kNonCarCuboids, m_nonCarCuboids);
    t.List(kSmashCuboids, m_smashCuboids);
    // The option text gives a single bit name, "test", with the value 0x00.
    t.Flags("Flags", m_flags, "test,0x00");
    t.Integer("Room turn on index", m_roomTurnOnIndex);
    t.Switch(kAwardCode, m_awardCode, "none,singleshot,repeated");
    // Tested here, so a read decides by the award code it has just read.
    if (t.Present(CompareSwitch(kAwardCode, "none") != 0)) {
        // For example, award code "singleshot" or "repeated" brings these four lines, while "none"
        // skips straight to the variable changes; the four members then keep their values.
        t.Integer("Points awarded", m_pointsAwarded);
        t.Integer("Time awarded", m_timeAwarded);
        t.Integer("Headup index", m_headupIndex);
        t.Integer("Fancy headup index", m_fancyHeadupIndex);
    }
    // The variable changes come last, whatever the award code is.
    t.List(kRunTimeVariableChanges, m_runTimeVariableChanges);
    return t.Result();
}

int CConnotationSideData::FromActor(ts_actor*)
{
    return 1;
}
