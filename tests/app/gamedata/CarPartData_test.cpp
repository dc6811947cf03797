// CCarPartData, its joint and the records without members: the exact lines of a new part, the
// three lists and their nesting, and filling a part from the box of an actor's subtree.
#include "app/gamedata/CarPartData.h"

#include "ActorTestKit.h"
#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/CarDamageData.h"
#include "app/gamedata/CarDrivableData.h"
#include "app/gamedata/CarGeneralData.h"
#include "app/gamedata/CarMechanicsJointData.h"
#include "app/gamedata/CarSoundData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace recordtext;

namespace {

// Checks the part record that car mechanics nest: its exact new text, its member codes, and the
// three lists that create wheel, bounding-shape and part entries. It also checks how whole entry
// blocks nest when written and read back. FromBounds fills the identifier, actor, centre of mass,
// mass and angular momentum proportions from a box, and leaves the type, the downforce speed and
// the lists alone; FromActor feeds it the box of an actor's subtree. An empty, inverted or
// overflowing box returns 0 and changes nothing. Records with no members must write nothing and
// refuse list keys.
const char kNewPart[] = R"(normal                      // Type
Part                        // Identifier
none                        // Actor
// Sub member: Joint data
none                        // Type
0.000000,0.000000,0.000000  // Centre of mass
1.000000                    // Mass
1.000000,1.000000,1.000000  // Angular momentum proportions
50.000000                   // Downforce-to-weight balance speed
0                           // Number of 'Wheels' entries.
0                           // Number of 'Bounding shapes' entries.
0                           // Number of 'Sub parts' entries.
)";

// Reads a three-float member through GetMember with kMemberValue and fails the test unless the
// call returns 1. The zero-initialised value is returned either way.
ts_vector3 Vector(CDataObject& record, const char* key)
{
    ts_vector3 value = {};
    EXPECT_EQ(record.GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

// Compares each component with EXPECT_FLOAT_EQ and tags any failure with the key.
void ExpectVector(CDataObject& record, const char* key, float x, float y, float z)
{
    const ts_vector3 value = Vector(record, key);
    EXPECT_FLOAT_EQ(value.v[0], x) << key;
    EXPECT_FLOAT_EQ(value.v[1], y) << key;
    EXPECT_FLOAT_EQ(value.v[2], z) << key;
}

// The comment lines of written text, in order.
std::vector<std::string> CommentLines(const std::string& text)
{
    std::vector<std::string> comments;
    size_t start = 0;
    // Walks the text one CRLF-ended line at a time and keeps the lines that start with "// ",
    // minus that prefix. Value lines, whose comments follow the value, are skipped.
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        if (line.compare(0, 3, "// ") == 0)
            comments.push_back(line.substr(3));
        start = end + 2;
    }
    return comments;
}

} // namespace

TEST(CarPartData, NewPartWritesTheListedDefaults)
{
    CCarPartData part;
    EXPECT_EQ(part.GetName(), "CarPart");
    EXPECT_EQ(Written(part), Crlf(kNewPart));

    CCarPartData copy;
    // Reading back returns 0 and keeps "none" as plain text rather than an empty actor.
    EXPECT_EQ(ReadFrom(copy, Crlf(kNewPart)), 0);
    EXPECT_EQ(GetText(copy, "Actor"), "none");
    EXPECT_EQ(Written(copy), Crlf(kNewPart));

    // The joint record is embedded: it exists in a new part, is named CarMechanicsJoint and points
    // back at the part.
    CDataObject* joint = Sub(part, "Joint data");
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetName(), "CarMechanicsJoint");
    EXPECT_EQ(joint->GetParent(), &part);
    EXPECT_EQ(GetText(*joint, "Type"), "none");
}

TEST(CarPartData, MembersCarryTheirCodes)
{
    // Eleven members in written order, with Joint data counted as one. Codes are compared as
    // given, without reading meaning into them.
    const std::pair<const char*, uint32_t> kMembers[] = {
        {"Type", 0x20},
        {"Identifier", 0x3},
        {"Actor", 0x14},
        {"Joint data", 0x19},
        {"Centre of mass", 0x10007},
        {"Mass", 0x1},
        {"Angular momentum proportions", 0x140007},
        {"Downforce-to-weight balance speed", 0x1},
        {"Wheels", 0x21},
        {"Bounding shapes", 0x21},
        {"Sub parts", 0x21},
    };
    CCarPartData part;
    const auto members = recordkit::CurrentMembers(part);
    ASSERT_EQ(members.size(), std::size(kMembers));
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].first, kMembers[i].first);
        EXPECT_EQ(members[i].second, kMembers[i].second) << kMembers[i].first;
    }
}

TEST(CarPartData, ListsMakeTheirEntryClasses)
{
    const std::pair<const char*, const char*> kLists[] = {
        {"Wheels", "CarWheel"},
        {"Bounding shapes", "BoundingShape"},
        {"Sub parts", "CarPart"},
    };
    for (const auto& [key, entryName] : kLists) {
        SCOPED_TRACE(key);
        // Each list is tried on a fresh part, so index 0 is the first entry added.
        CCarPartData part;
        int index = -1;
        // Add writes the new entry's position into index and returns the entry itself, parented to
        // the part.
        CDataObject* entry = part.CreateListEntry(ListOperation::Add, key, &index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(entry->GetName(), entryName);
        EXPECT_EQ(entry->GetParent(), &part);

        // Out of range: -1 and the count.
        for (int bad : {-1, 1}) {
            index = bad;
            EXPECT_EQ(part.CreateListEntry(ListOperation::Get, key, &index), nullptr);
            index = bad;
            EXPECT_EQ(part.CreateListEntry(ListOperation::Remove, key, &index), nullptr);
        }
        index = 0;
        EXPECT_EQ(part.CreateListEntry(ListOperation::Get, key, &index), entry);
        // Remove returns a non-null pointer on success, and the count drops to 0.
        EXPECT_NE(part.CreateListEntry(ListOperation::Remove, key, &index), nullptr);
        EXPECT_EQ(recordkit::ListCount(part, key), 0);
        index = -1;
        EXPECT_NE(part.CreateListEntry(ListOperation::Add, key, &index), nullptr);
        EXPECT_EQ(index, 0);
        // Count returns null and reports the count through index instead.
        EXPECT_EQ(part.CreateListEntry(ListOperation::Count, key, &index), nullptr);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(part.CreateListEntry(ListOperation::Clear, key, &index), nullptr);
        EXPECT_EQ(recordkit::ListCount(part, key), 0);
        // Clear needs no index and accepts null.
        EXPECT_EQ(part.CreateListEntry(ListOperation::Clear, key, nullptr), nullptr);
    }

    // Keys are compared exactly.
    CCarPartData part;
    // Case, spacing, a singular form and the empty key all miss. Add gives nothing, and Count
    // leaves index at -1 rather than writing 0.
    for (const char* key : {"wheels", "Sub Parts", "Bounding shape", ""}) {
        SCOPED_TRACE(key);
        int index = 0;
        EXPECT_EQ(part.CreateListEntry(ListOperation::Add, key, &index), nullptr);
        index = -1;
        EXPECT_EQ(part.CreateListEntry(ListOperation::Count, key, &index), nullptr);
        EXPECT_EQ(index, -1);
    }
}

TEST(CarPartData, SubPartsNestTheirWholeBlocks)
{
    CCarPartData part;
    // Two sub parts and a wheel under the second give three levels of nesting to write.
    CDataObject* first = AddEntry(part, "Sub parts");
    CDataObject* second = AddEntry(part, "Sub parts");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    SetText(*first, "Identifier", "Bonnet");
    SetText(*second, "Identifier", "Boot");
    CDataObject* wheel = AddEntry(*second, "Wheels");
    ASSERT_NE(wheel, nullptr);
    SetText(*wheel, "Actor", "RLWHEEL.ACT");

    const std::string text = Written(part);
    // The count line comes first, then each entry's block behind a comment numbered from 1,
    // starting with that entry's own Type line.
    EXPECT_NE(text.find(Crlf("2                           // Number of 'Sub parts' entries.\n"
                             "// Sub parts entry #1\n"
                             "normal                      // Type\n"
                             "Bonnet                      // Identifier\n")),
              std::string::npos);
    // The comment order shows depth-first writing: each sub part writes its joint comment inside
    // its own block, and the boot's wheel follows the boot's joint.
    EXPECT_EQ(CommentLines(text),
              (std::vector<std::string>{"Sub member: Joint data", "Sub parts entry #1",
                                        "Sub member: Joint data", "Sub parts entry #2",
                                        "Sub member: Joint data", "Wheels entry #1"}));
    // The wheel's twelve lines follow its comment, then the boot's two empty lists.
    const size_t wheelAt = text.find("// Wheels entry #1\r\n");
    ASSERT_NE(wheelAt, std::string::npos);
    // Comparing up to the end of the text proves that nothing follows the boot's two lists, so the
    // outer part adds no closing line.
    EXPECT_EQ(text.substr(wheelAt),
              Crlf("// Wheels entry #1\n"
                   "0                           // Type\n"
                   "none                        // Identifier\n"
                   "RLWHEEL.ACT                 // Actor\n"
                   "0.000000,0.000000,0.000000  // Position\n"
                   "0                           // Steerable flags\n"
                   "0                           // Driven flags\n"
                   "0.010000                    // Suspension give\n"
                   "1.000000                    // Damping factor\n"
                   "1.000000                    // Fractional reduction in friction when "
                   "slipping\n"
                   "80.000000,85.500000          // Friction angles\n"
                   "1.000000                    // Traction fractional multiplier\n"
                   "0.050000                    // Rolling resistance\n"
                   "0                           // Number of 'Bounding shapes' entries.\n"
                   "0                           // Number of 'Sub parts' entries.\n"));

    CCarPartData copy;
    // Reading the nested text rebuilds both entries and the wheel, and writing again gives
    // identical text. The boot found by Get has the copy, not the original, as its parent.
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(Written(copy), text);
    int index = 1;
    CDataObject* boot = copy.CreateListEntry(ListOperation::Get, "Sub parts", &index);
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(GetText(*boot, "Identifier"), "Boot");
    EXPECT_EQ(boot->GetParent(), &copy);
    EXPECT_EQ(recordkit::ListCount(*boot, "Wheels"), 1);
}

TEST(CarPartData, BoxOfTheSubtreeGivesTheMassValues)
{
    CCarPartData part;
    // Type, downforce speed and a wheel are set first so the test can see FromBounds leave them
    // alone.
    SetText(part, "Type", "rigid");
    SetFloat(part, "Downforce-to-weight balance speed", 70.0f);
    AddEntry(part, "Wheels");
    const ts_bounds3 box = {{{-1.0f, -0.5f, -2.0f}}, {{1.0f, 0.5f, 2.0f}}};
    // Extents 2, 1, 4: x and z of the centre are the midpoints, 0 and 0, and y is the midpoint 0
    // lowered by a quarter of the height 1, giving -0.25. The proportions are the extents. The
    // mass is 12.5 times the volume in both cases here: 2·1·4 = 8 gives 100.
    EXPECT_EQ(part.FromBounds("BODY.ACT", box), 1);

    EXPECT_EQ(GetText(part, "Identifier"), "BODY.ACT");
    EXPECT_EQ(GetText(part, "Actor"), "BODY.ACT");
    ExpectVector(part, "Centre of mass", 0.0f, -0.25f, 0.0f);
    EXPECT_FLOAT_EQ(GetFloat(part, "Mass"), 100.0f);
    ExpectVector(part, "Angular momentum proportions", 2.0f, 1.0f, 4.0f);
    // What the box does not decide stays.
    EXPECT_EQ(GetText(part, "Type"), "rigid");
    EXPECT_EQ(GetFloat(part, "Downforce-to-weight balance speed"), 70.0f);
    EXPECT_EQ(recordkit::ListCount(part, "Wheels"), 1);

    // A box off the origin: the centre is lowered by a quarter of the height.
    const ts_bounds3 raised = {{{2.0f, 1.0f, 0.0f}}, {{4.0f, 3.0f, 0.5f}}};
    // A null name empties both texts rather than keeping BODY.ACT. Extents 2, 2, 0.5 give the
    // centre (3, 2 − 0.5, 0.25), and the volume 2 gives a mass of 25.
    EXPECT_EQ(part.FromBounds(nullptr, raised), 1);
    EXPECT_EQ(GetText(part, "Identifier"), "");
    EXPECT_EQ(GetText(part, "Actor"), "");
    ExpectVector(part, "Centre of mass", 3.0f, 1.5f, 0.25f);
    EXPECT_FLOAT_EQ(GetFloat(part, "Mass"), 25.0f);
    ExpectVector(part, "Angular momentum proportions", 2.0f, 2.0f, 0.5f);
}

TEST(CarPartData, EmptyOrUnmeasurableBoxChangesNothing)
{
    const ts_bounds3 kBoxes[] = {
        // The box of a subtree without a model.
        {{{FLT_MAX, FLT_MAX, FLT_MAX}}, {{-FLT_MAX, -FLT_MAX, -FLT_MAX}}},
        // Empty along one axis only.
        {{{0.0f, 1.0f, 0.0f}}, {{1.0f, 0.0f, 1.0f}}},
        // Too large to measure.
        {{{-FLT_MAX, 0.0f, 0.0f}}, {{FLT_MAX, 1.0f, 1.0f}}},
    };
    for (const ts_bounds3& box : kBoxes) {
        CCarPartData part;
        // Each rejected box returns 0 and leaves the new part's text, so Identifier and Actor do
        // not become BODY.ACT either.
        EXPECT_EQ(part.FromBounds("BODY.ACT", box), 0);
        EXPECT_EQ(Written(part), Crlf(kNewPart));
    }
    CCarPartData part;
    // A null actor returns 0 and changes nothing.
    EXPECT_EQ(part.FromActor(nullptr), 0);
    EXPECT_EQ(Written(part), Crlf(kNewPart));
}

class CarPartActor : public actorkit::EngineTest
{
};

TEST_F(CarPartActor, ActorTreeGivesTheBoxOfItsSubtree)
{
    // Two unit-half-height boxes, one a child moved forward, one a grandchild under a moved
    // actor without a model; the root's own placement is not part of its box.
    ts_model* box = Model({{{-1.0f, -0.5f, -1.0f}}, {{1.0f, 0.5f, 1.0f}}});
    // FRONT's box spans z 0..2, and AXLE's, moved by REAR's -1, spans z -2..0. Together they make
    // -1..1, -0.5..0.5, -2..2, the same box as the FromBounds test, and so give the same values.
    ts_actor* root = Actor("BODY.ACT", nullptr, nullptr, 100.0f, 7.0f, -3.0f);
    Actor("FRONT.ACT", root, box, 0.0f, 0.0f, 1.0f);
    ts_actor* rear = Actor("REAR.ACT", root, nullptr, 0.0f, 0.0f, -1.0f);
    Actor("AXLE.ACT", rear, box);

    CCarPartData part;
    SetText(part, "Type", "rigid");
    // A sub part entry is added so the test can see FromActor keep the list.
    AddEntry(part, "Sub parts");
    EXPECT_EQ(part.FromActor(root), 1);
    EXPECT_EQ(GetText(part, "Identifier"), "BODY.ACT");
    EXPECT_EQ(GetText(part, "Actor"), "BODY.ACT");
    ExpectVector(part, "Centre of mass", 0.0f, -0.25f, 0.0f);
    EXPECT_FLOAT_EQ(GetFloat(part, "Mass"), 100.0f);
    ExpectVector(part, "Angular momentum proportions", 2.0f, 1.0f, 4.0f);
    EXPECT_EQ(GetText(part, "Type"), "rigid");
    EXPECT_EQ(recordkit::ListCount(part, "Sub parts"), 1);

    // A model actor without an identifier: its own box, two empty texts.
    ts_actor* bare = Actor(nullptr, nullptr, Model({{{2.0f, 1.0f, 0.0f}}, {{4.0f, 3.0f, 0.5f}}}));
    // The values match the raised box of the FromBounds test: centre (3, 1.5, 0.25) and mass 25.
    EXPECT_EQ(part.FromActor(bare), 1);
    EXPECT_EQ(GetText(part, "Identifier"), "");
    EXPECT_EQ(GetText(part, "Actor"), "");
    ExpectVector(part, "Centre of mass", 3.0f, 1.5f, 0.25f);
    EXPECT_FLOAT_EQ(GetFloat(part, "Mass"), 25.0f);
}

TEST_F(CarPartActor, SubtreeWithoutModelChangesNothing)
{
    ts_actor* root = Actor("EMPTY.ACT", nullptr);
    // A child with a placement but no model still yields the inverted empty box, so FromActor
    // returns 0.
    Actor("CHILD.ACT", root, nullptr, 1.0f, 2.0f, 3.0f);
    CCarPartData part;
    EXPECT_EQ(part.FromActor(root), 0);
    EXPECT_EQ(Written(part), Crlf(kNewPart));
}

TEST(CarRecordsWithoutMembers, WriteNothingAndTakeNoLine)
{
    std::vector<std::unique_ptr<CDataObject>> records;
    records.emplace_back(new CCarDamageData());
    records.emplace_back(new CCarDrivableData());
    records.emplace_back(new CCarSoundData());
    records.emplace_back(new CCarGeneralData());
    const char* kNames[] = {"CarDamage", "CarDrivable", "CarSound", "CarGeneral"};
    for (size_t i = 0; i < records.size(); ++i) {
        CDataObject& record = *records[i];
        SCOPED_TRACE(kNames[i]);
        EXPECT_EQ(record.GetName(), kNames[i]);
        // These records have no first member, write no text and take no list key.
        EXPECT_EQ(record.FirstMember(), nullptr);
        EXPECT_EQ(Written(record), "");
        // A one-line input returns 1 here, where full reads elsewhere return 0.
        EXPECT_EQ(ReadFrom(record, "1\r\n"), 1);
        EXPECT_EQ(IsMember(record, "Type"), 0);
        int index = 0;
        EXPECT_EQ(record.CreateListEntry(ListOperation::Add, "Wheels", &index), nullptr);
        // FromActor(nullptr) returns 1 for these records, unlike the part's 0.
        EXPECT_EQ(record.FromActor(nullptr), 1);
    }
}
