// CConnotationShrapnelData (with CIVSpecData and CActorSpecData): the file of each shrapnel type
// and initial position, the golden listing of a "ghostparts" record, hidden values and lists.
#include "app/gamedata/ConnotationShrapnelData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/ActorSpecData.h"
#include "app/gamedata/IVSpecData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recordtext;

namespace {

using Keys = std::vector<std::string>;

// The six keys of the embedded initial-velocity record. KeysOfType puts them straight after the
// type line for every type except "abstract".
const Keys kIVSpecKeys = {
    "Min/max velocity towards", "Impactee velocity factor", "Max random velocity",
    "Max up velocity",          "Max normal velocity",      "Max random spin rate",
};

// Joins the parts in order and keeps duplicates. For example, {{"a"},{"b","c"}} gives a, b, c.
Keys Join(std::initializer_list<Keys> parts)
{
    Keys keys;
    for (const Keys& part : parts)
        keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// The keys written after "Shrapnel type" for a type, with pos standing for the position group,
// once FillEveryValue has given each array three elements and the actor specifications two
// entries.
Keys KeysOfType(const std::string& type, const Keys& pos)
{
    // Each array is a count line plus three element lines, matching the three elements
    // FillEveryValue gives it. The specifications are two entries of two keys each. Comment-only
    // lines, such as sub-member and entry headers, appear in none of these lists.
    const Keys materials = {"Number of 'Material list' entries.", "Material list", "Material list",
                            "Material list"};
    const Keys actors = {"Number of 'Actor list' entries.", "Actor list", "Actor list",
                         "Actor list"};
    const Keys specs = {"Number of 'Actor specifications' entries.", "Actor name", "Data file name",
                        "Actor name", "Data file name"};
    // Abstract writes only its material list: no velocity record, no position group and no time
    // range.
    if (type == "abstract")
        return materials;
    // Shards has no position group and ends with its own cut length, flags and material name.
    if (type == "shards")
        return Join({kIVSpecKeys, {"Min/max time", "Cut length factor", "Flags", "Material name"}});
    // Ghostparts puts the position group between the velocity keys and the time range. With
    // sphereclumped this gives 6 + 3 + 3 + 4 = 16 keys, or 17 with the type line.
    if (type == "ghostparts")
        return Join({kIVSpecKeys, pos, {"Min/max time", "Min count", "Max count"}, actors});
    // Noncars has no time range. The fire and smoke keys and the actor specifications follow the
    // position group instead.
    if (type == "noncars")
        return Join({kIVSpecKeys,
                     pos,
                     {"Chance of fire/smoke", "Number of smokes/fires", "Min smoke level",
                      "Max smoke level", "Actor hierachy"},
                     specs});
    // Any other type text, "debris" here, gets the velocity keys, the position group and the time
    // range only.
    return Join({kIVSpecKeys, pos, {"Min/max time"}});
}

Keys PositionKeys(const std::string& position)
{
    // Only sphereclumped adds radius and centre, and only boxclumped adds the box factor. Any
    // other text, actorbased included, writes the position type line alone.
    if (position == "sphereclumped")
        return {"Initial position type", "Clumping radius", "Clumping centre"};
    if (position == "boxclumped")
        return {"Initial position type", "Box factor"};
    return {"Initial position type"};
}

// A value in every member of the record and its initial-velocity record, hidden ones too, and
// two actor specifications.
void FillEveryValue(CConnotationShrapnelData& record)
{
    // The seed rises once per member across both records, so no two members are filled with the
    // same seed.
    int seed = 1;
    // The record is walked first, then its velocity record, along the FirstMember/next chain. That
    // chain also reaches members the current type hides.
    for (CDataObject* r :
         {static_cast<CDataObject*>(&record), Sub(record, "Initial velocity spec.")})
        for (const DataMember* m = r->FirstMember(); m != nullptr; m = m->next)
            recordkit::FillMember(*r, m->key, m->type, seed++);
    // The actor specifications are filled through AddEntry instead of FillMember. This gives the
    // two entries that the specs key list expects.
    for (const char* name : {"CONE.ACT", "BARREL.ACT"}) {
        CDataObject* entry = AddEntry(record, "Actor specifications");
        // An ASSERT in a void helper returns from the helper only, so the calling test keeps
        // running after a failure here.
        ASSERT_NE(entry, nullptr);
        SetText(*entry, "Actor name", name);
        SetText(*entry, "Data file name", "PIECE.TXT");
    }
}

} // namespace

TEST(ConnotationShrapnelData, GhostpartsRecordWritesTheGoldenListing)
{
    CConnotationShrapnelData record;
    SetText(record, "Shrapnel type", "ghostparts");
    // Setting only the type shows the record's own defaults: position type sphereclumped, hence
    // the clumping radius and centre lines, and an empty actor list.
    EXPECT_EQ(Written(record), Crlf(R"(ghostparts                  // Shrapnel type
// Sub member: Initial velocity spec.
0.000000,1.000000           // Min/max velocity towards
1.000000                    // Impactee velocity factor
1.000000                    // Max random velocity
1.000000                    // Max up velocity
1.000000                    // Max normal velocity
1.000000                    // Max random spin rate
sphereclumped               // Initial position type
2.000000                    // Clumping radius
impact                      // Clumping centre
1.000000,10.000000          // Min/max time
0                           // Min count
4                           // Max count
0                           // Number of 'Actor list' entries.
)"));
}

TEST(ConnotationShrapnelData, NewRecordIsAbstractAndWritesTwoLines)
{
    CConnotationShrapnelData record;
    // A new record is "abstract", so it writes the type line and the empty material list only.
    EXPECT_EQ(record.GetName(), "ConnotationShrapnel");
    EXPECT_EQ(Written(record),
              Crlf("abstract                    // Shrapnel type\n"
                   "0                           // Number of 'Material list' entries.\n"));
}

// Every shrapnel type (and a text that is none of them) with every initial position and clumping
// centre, every value set: the lines follow the type's member table, the name test agrees, and
// the file reads back into a new record to the same lines.
TEST(ConnotationShrapnelData, EverySwitchCombinationWritesItsMembersAndReadsBack)
{
    // Five type texts times three positions times two centres gives 30 cases, each labelled by
    // SCOPED_TRACE.
    for (const char* type : {"abstract", "shards", "ghostparts", "noncars", "debris"})
        for (const char* position : {"sphereclumped", "boxclumped", "actorbased"})
            for (const char* centre : {"impact", "model"}) {
                SCOPED_TRACE(std::string(type) + " " + position + " " + centre);
                CConnotationShrapnelData record;
                // Filling comes before the switches because FillMember also writes the three
                // switch members. The SetText calls below must override those values.
                FillEveryValue(record);
                SetText(record, "Shrapnel type", type);
                SetText(record, "Initial position type", position);
                // The centre is set even where no centre line is written. In that case it must not
                // change the key list.
                SetText(record, "Clumping centre", centre);
                const std::string text = Written(record);

                const Keys expected =
                    Join({{"Shrapnel type"}, KeysOfType(type, PositionKeys(position))});
                // WrittenKeys compares only the keys, in order, and not the values.
                EXPECT_EQ(recordkit::WrittenKeys(text), expected);
                recordkit::ExpectNameTestMatchesFile(record);

                CConnotationShrapnelData copy;
                // The type read back decides which lines the copy reads. Returning 0 and then
                // writing the same text shows the reader took the same branches as the writer.
                EXPECT_EQ(ReadFrom(copy, text), 0);
                EXPECT_EQ(GetText(copy, "Shrapnel type"), type);
                EXPECT_EQ(Written(copy), text);
            }
}

TEST(ConnotationShrapnelData, NoncarsKeepsItsDefaultsAndDropsTheTimeRange)
{
    CConnotationShrapnelData record;
    // A new record is abstract, so the noncars keys are not yet members.
    EXPECT_EQ(IsMember(record, "Chance of fire/smoke"), 0);
    SetText(record, "Shrapnel type", "noncars");
    SetText(record, "Initial position type", "actorbased");
    EXPECT_EQ(IsMember(record, "Min/max time"), 0);
    EXPECT_EQ(IsMember(record, "Chance of fire/smoke"), 1);

    const std::string text = Written(record);
    // The noncars defaults come from the record itself: 50, 5, 1, 10 and "none". The empty
    // specification count ends the listing.
    const std::string tail = Crlf("actorbased                  // Initial position type\n"
                                  "50                          // Chance of fire/smoke\n"
                                  "5                           // Number of smokes/fires\n"
                                  "1                           // Min smoke level\n"
                                  "10                          // Max smoke level\n"
                                  "none                        // Actor hierachy\n"
                                  "0                           // Number of 'Actor "
                                  "specifications' entries.\n");
    // This guard keeps substr from throwing std::out_of_range if the text is shorter than the
    // tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    uint32_t type = 0;
    record.GetMember("Chance of fire/smoke", kMemberType, nullptr, &type, nullptr);
    // The member type is pinned to an exact value.
    EXPECT_EQ(type, 0x70002u);
}

TEST(ConnotationShrapnelData, HiddenMembersKeepTheirValues)
{
    CConnotationShrapnelData record;
    SetText(record, "Shrapnel type", "noncars");
    SetInt(record, "Chance of fire/smoke", 75);
    SetText(record, "Initial position type", "boxclumped");
    // Box factor can be set here because the position type is boxclumped at this point.
    SetFloat(record, "Box factor", 0.5f);

    // Switching to abstract and sphereclumped hides both members, and their lines disappear from
    // the listing.
    SetText(record, "Shrapnel type", "abstract");
    SetText(record, "Initial position type", "sphereclumped");
    EXPECT_EQ(Written(record).find("75"), std::string::npos);

    SetText(record, "Shrapnel type", "noncars");
    SetText(record, "Initial position type", "boxclumped");
    // Switching back brings back 75 and 0.5. Changing type or position hides members without
    // resetting them.
    const std::string text = Written(record);
    EXPECT_NE(text.find("75                          // Chance of fire/smoke"), std::string::npos);
    EXPECT_NE(text.find("0.500000                    // Box factor"), std::string::npos);
}

// The type line comes first and decides the rest, whatever the reading record held before.
TEST(ConnotationShrapnelData, ReadingTakesTheFilesTypeFirst)
{
    CConnotationShrapnelData source;
    SetText(source, "Shrapnel type", "shards");
    SetFloat(source, "Cut length factor", 2.5f);
    SetText(source, "Material name", "GLASS.MAT");
    // The extra line stands for the first line of whatever follows. The reader must stop before
    // it.
    const std::string text = Written(source) + Crlf("7  // next record\n");

    CConnotationShrapnelData target;
    // The target starts as noncars, so its member table differs from the file's. The reader has to
    // take the type line first and choose the members from it.
    SetText(target, "Shrapnel type", "noncars");
    EXPECT_EQ(ReadFrom(target, text), 1) << "the line after the record stays unread";
    EXPECT_EQ(GetText(target, "Shrapnel type"), "shards");
    EXPECT_FLOAT_EQ(GetFloat(target, "Cut length factor"), 2.5f);
    EXPECT_EQ(GetText(target, "Material name"), "GLASS.MAT");
    // Identical writes show that nothing from the noncars state got into the read.
    EXPECT_EQ(Written(target), Written(source));
}

TEST(ConnotationShrapnelData, ReadingTheActorListTwiceKeepsTheLastRead)
{
    CConnotationShrapnelData source;
    SetText(source, "Shrapnel type", "noncars");
    for (const char* name : {"CONE.ACT", "BARREL.ACT"}) {
        CDataObject* entry = AddEntry(source, "Actor specifications");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), "ActorSpec");
        EXPECT_EQ(entry->GetParent(), &source);
        SetText(*entry, "Actor name", name);
    }
    const std::string two = Written(source);
    // Only the actor name was set, so the second entry writes its data file name as the default
    // "none".
    EXPECT_NE(two.find("// Actor specifications entry #2\r\n"
                       "BARREL.ACT                  // Actor name\r\n"
                       "none                        // Data file name\r\n"),
              std::string::npos);

    int index = 0;
    // Remove at index 0 drops CONE.ACT and leaves BARREL.ACT as the only entry. That is the entry
    // the last check expects in the target.
    ASSERT_NE(source.CreateListEntry(ListOperation::Remove, "Actor specifications", &index),
              nullptr);
    const std::string one = Written(source);

    CConnotationShrapnelData target;
    ReadFrom(target, two);
    // The second read rebuilds the list instead of appending to it, so the count is 1, not 3.
    ReadFrom(target, one);
    EXPECT_EQ(recordkit::ListCount(target, "Actor specifications"), 1);
    index = 0;
    CDataObject* entry = target.CreateListEntry(ListOperation::Get, "Actor specifications", &index);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetText(*entry, "Actor name"), "BARREL.ACT");
}

TEST(ConnotationShrapnelData, ListOperationsAnswerOnlyTheirList)
{
    CConnotationShrapnelData record;
    int index = 0;
    // "Frame data" is not a list of this record, so Add returns null.
    EXPECT_EQ(record.CreateListEntry(ListOperation::Add, "Frame data", &index), nullptr);
    // Get on the still-empty list returns null.
    EXPECT_EQ(record.CreateListEntry(ListOperation::Get, "Actor specifications", &index), nullptr);
    // Index 3 is out of range for the empty list, so Remove returns null.
    index = 3;
    EXPECT_EQ(record.CreateListEntry(ListOperation::Remove, "Actor specifications", &index),
              nullptr);
    CIVSpecData spec;
    CActorSpecData actor;
    // Neither embedded record type has a list of this name.
    EXPECT_EQ(spec.CreateListEntry(ListOperation::Add, "Actor specifications", &index), nullptr);
    EXPECT_EQ(actor.CreateListEntry(ListOperation::Add, "Actor specifications", &index), nullptr);
    EXPECT_EQ(spec.FromActor(nullptr), 1);
    EXPECT_EQ(record.FromActor(nullptr), 1);
}

TEST(ConnotationShrapnelData, InitialVelocityRecordIsEmbeddedWithItsOwnKeys)
{
    CConnotationShrapnelData record;
    SetText(record, "Shrapnel type", "shards");
    CDataObject* spec = Sub(record, "Initial velocity spec.");
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->GetName(), "IVSpec");
    EXPECT_EQ(spec->GetParent(), &record);
    // The velocity keys are answered by the embedded record only, not by the record that holds it.
    EXPECT_EQ(IsMember(record, "Impactee velocity factor"), 0);
    EXPECT_EQ(IsMember(*spec, "Impactee velocity factor"), 1);

    uint32_t type = 0;
    spec->GetMember("Min/max velocity towards", kMemberType, nullptr, &type, nullptr);
    // These type words and the Flags option text are pinned as exact values.
    EXPECT_EQ(type, 0x50006u);
    record.GetMember("Material list", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x112u);
    record.GetMember("Actor list", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x114u);
    std::string options;
    record.GetMember("Flags", kMemberOptions, nullptr, nullptr, &options);
    EXPECT_EQ(options, "flag1,flag2");
}
