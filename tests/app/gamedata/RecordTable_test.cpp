// Every game record class through the generic record test kit: one row per class.
#include "RecordTestKit.h"
#include "TestRecords.h"

#include "app/gamedata/ActorSpecData.h"
#include "app/gamedata/BoundingShapeData.h"
#include "app/gamedata/CarCrushData.h"
#include "app/gamedata/CarDamageData.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/CarDrivableData.h"
#include "app/gamedata/CarGeneralData.h"
#include "app/gamedata/CarMasterCrushData.h"
#include "app/gamedata/CarMechanicsData.h"
#include "app/gamedata/CarMechanicsJointData.h"
#include "app/gamedata/CarPartData.h"
#include "app/gamedata/CarSmashData.h"
#include "app/gamedata/CarSmashLevelData.h"
#include "app/gamedata/CarSoundData.h"
#include "app/gamedata/CarWheelData.h"
#include "app/gamedata/CharacterBoneData.h"
#include "app/gamedata/CharacterBoneEntryData.h"
#include "app/gamedata/ConnotationData.h"
#include "app/gamedata/ConnotationRTVChangeData.h"
#include "app/gamedata/ConnotationShrapnelData.h"
#include "app/gamedata/ConnotationSideData.h"
#include "app/gamedata/ConnotationSpecialData.h"
#include "app/gamedata/DTLevelData.h"
#include "app/gamedata/ExplosionGroupData.h"
#include "app/gamedata/FrameData.h"
#include "app/gamedata/IVSpecData.h"
#include "app/gamedata/NCACuboidData.h"
#include "app/gamedata/PedData.h"
#include "app/gamedata/PedPartData.h"
#include "app/gamedata/SACuboidData.h"
#include "app/gamedata/SlickMaterialData.h"
#include "app/gamedata/SoundGeneratorData.h"
#include "app/gamedata/SoundSpecData.h"
#include "app/gamedata/SpecialVolumeData.h"
#include "app/gamedata/TrackData.h"
#include "app/gamedata/TrackSmashData.h"

#include <gtest/gtest.h>

namespace {

// Returns a new record of the class as a CDataObject, which is the only interface the kit drives.
// One instance per class fills a row's make.
template <class Record> std::unique_ptr<CDataObject> Make()
{
    return std::unique_ptr<CDataObject>(new Record());
}

// One row per record class: type name, maker, whether files name it as their root type and, for
// a large record, where the truncation check cuts.
const recordkit::RecordClass kRecordClasses[] = {
    {"TestRecord", Make<CTestRecord>, true},
    {"TestSub", Make<CTestSubRecord>, false},
    {"TestEntry", Make<CTestEntry>, false},
    // Connotations: shrapnel, explosions, activation cuboids, special and side effects.
    {"IVSpec", Make<CIVSpecData>, false},
    {"ActorSpec", Make<CActorSpecData>, false},
    {"ConnotationShrapnel", Make<CConnotationShrapnelData>, false},
    {"ExplosionGroup", Make<CExplosionGroupData>, false},
    {"Frame", Make<CFrameData>, false},
    {"NCACuboid", Make<CNCACuboidData>, false},
    {"SACuboid", Make<CSACuboidData>, false},
    {"SlickMaterial", Make<CSlickMaterialData>, false},
    {"ConnotationSpecial", Make<CConnotationSpecialData>, false},
    {"ConnotationRTVChange", Make<CConnotationRTVChangeData>, false},
    {"ConnotationSide", Make<CConnotationSideData>, false},
    {"Connotation", Make<CConnotationData>, false},
    // Peds, character bones, special volumes and sounds.
    {"Ped", Make<CPedData>, true},
    {"PedPart", Make<CPedPartData>, false},
    {"CharacterBone", Make<CCharacterBoneData>, true},
    {"CharacterBoneEntry", Make<CCharacterBoneEntryData>, false},
    {"SpecialVolume", Make<CSpecialVolumeData>, false},
    {"SoundSpec", Make<CSoundSpecData>, false},
    {"SoundGenerator", Make<CSoundGeneratorData>, false},
    // Track smash records, car smash and crush records.
    {"Track", Make<CTrackData>, true},
    {"TrackSmash", Make<CTrackSmashData>, false},
    {"DTLevel", Make<CDTLevelData>, false},
    {"CarSmashLevel", Make<CCarSmashLevelData>, false},
    {"CarSmash", Make<CCarSmashData>, false},
    {"CarCrush", Make<CCarCrushData>, false},
    {"CarMasterCrush", Make<CCarMasterCrushData>, false},
    // Cars: wheels, bounding shapes, parts, mechanics and the car itself.
    {"CarWheel", Make<CCarWheelData>, false},
    {"BoundingShape", Make<CBoundingShapeData>, false},
    {"CarMechanicsJoint", Make<CCarMechanicsJointData>, false},
    {"CarDamage", Make<CCarDamageData>, false},
    {"CarDrivable", Make<CCarDrivableData>, false},
    {"CarSound", Make<CCarSoundData>, false},
    {"CarGeneral", Make<CCarGeneralData>, false},
    {"CarPart", Make<CCarPartData>, false},
    // A whole car's file is large: cut at every character of a sample of its lines.
    {"CarMechanics", Make<CCarMechanicsData>, false, recordkit::Truncation::SampledLines},
    {"Car", Make<CCarData>, true, recordkit::Truncation::SampledLines},
};

// Value-parameterised suite: each TEST_P below runs once for every row of kRecordClasses.
class RecordTable : public testing::TestWithParam<recordkit::RecordClass>
{
};

// The row's type name becomes the last part of the test name, as in
// GameRecords/RecordTable.NewRecordKeepsItsFile/Car. googletest requires these names to be unique
// and made only of letters, digits and underscores, so each row needs a distinct plain name.
std::string RowName(const testing::TestParamInfo<recordkit::RecordClass>& info)
{
    return info.param.name;
}

} // namespace

// Checks the type name of a new record, its fixed point in both comment and plain mode, and that
// its written keys follow its member order.
TEST_P(RecordTable, NewRecordKeepsItsFile)
{
    recordkit::CheckNewRecord(GetParam());
}

// With at most 64 switch combinations, every combination is tried; with more, each choice of each
// switch is tried alone. Every switch also gets a text that is not one of its choices.
TEST_P(RecordTable, EverySwitchChoiceKeepsItsFile)
{
    recordkit::SweepSwitches(GetParam());
}

// Puts two entries in each list and two in each of their lists. The copy read back must hold as
// many sub-records as the original, with equal list counts.
TEST_P(RecordTable, ListEntriesKeepTheirFile)
{
    recordkit::SweepLists(GetParam());
}

// Gives each member a distinct seed-based value, exact in six decimals, which must read back
// equal. Each text member, emptied in turn, must then read back as "none".
TEST_P(RecordTable, FilledValuesReadBack)
{
    recordkit::FillValues(GetParam());
}

// The car and car-mechanics rows use SampledLines: once their file passes kFullTruncationBytes,
// they are cut only at line starts and inside sampled lines. Every other row is cut after every
// character.
TEST_P(RecordTable, TruncatedFilesReadWithoutHarm)
{
    recordkit::ReadTruncated(GetParam());
}

// Each check runs as its own test rather than through one CheckRecordClass call, so every row
// reports every check separately.
INSTANTIATE_TEST_SUITE_P(GameRecords, RecordTable, testing::ValuesIn(kRecordClasses), RowName);
