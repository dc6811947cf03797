// CCarMechanicsData: the handling values and the root part, and the turning circle taken from the
// box of the car's subtree.
#include "app/gamedata/CarMechanicsData.h"

#include "ActorTestKit.h"
#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <iterator>
#include <string>

using namespace recordtext;

namespace {

// Checks that a new mechanics record writes six handling lines and then its root part's block, and
// that this text reads back unchanged. It also checks that FromBounds sets only the minimum
// turning circle, dividing the box's length along z by 0.625. An empty box, or one too large to
// measure, returns 0 and leaves the record as it was. FromActor passes in the box of an actor's
// subtree, so children count and the car's own placement does not. Each case compares the whole
// written text with a record set by hand, which shows that nothing else moved.
const char kNewMechanics[] = R"(0.500000                    // Minimum turning circle
1.000000                    // Brake multiplier
1.000000                    // Braking strength multiplier
5                           // Number of gears
200.000000                  // Top gear red line speed
4.000000                    // Top gear acceleration
// Sub member: Root part
normal                      // Type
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

} // namespace

TEST(CarMechanicsData, NewRecordWritesTheListedDefaults)
{
    CCarMechanicsData mechanics;
    EXPECT_EQ(mechanics.GetName(), "CarMechanics");
    EXPECT_EQ(Written(mechanics), Crlf(kNewMechanics));
    CCarMechanicsData copy;
    // Reading the written text into a fresh record must return 0 and write the same text again, so
    // the reader and writer agree line for line.
    EXPECT_EQ(ReadFrom(copy, Crlf(kNewMechanics)), 0);
    EXPECT_EQ(Written(copy), Crlf(kNewMechanics));
    int index = 0;
    // List keys of the embedded part cannot be reached through the mechanics record: adding to
    // "Sub parts" here gives no entry.
    EXPECT_EQ(mechanics.CreateListEntry(ListOperation::Add, "Sub parts", &index), nullptr);

    // The root part counts as a single member with its own code, and its inner members are not
    // listed. Codes are compared as given.
    const std::pair<const char*, uint32_t> kMembers[] = {
        {"Minimum turning circle", 0x1},
        {"Brake multiplier", 0x1},
        {"Braking strength multiplier", 0x1},
        {"Number of gears", 0x2},
        {"Top gear red line speed", 0x1},
        {"Top gear acceleration", 0x1},
        {"Root part", 0x19},
    };
    const auto members = recordkit::CurrentMembers(mechanics);
    ASSERT_EQ(members.size(), std::size(kMembers));
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].first, kMembers[i].first);
        EXPECT_EQ(members[i].second, kMembers[i].second) << kMembers[i].first;
    }

    // The root part is the embedded part record, held by the mechanics record.
    auto* root = dynamic_cast<CCarPartData*>(Sub(mechanics, "Root part"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), &mechanics);
}

TEST(CarMechanicsData, TurningCircleIsTheLengthOverFiveEighths)
{
    struct Case
    {
        const char* name;
        ts_bounds3 box;
        int result;
        float circle;
    };
    // Worked: 2.5 / 0.625 = 4.0; 1.25 / 0.625 = 2.0 although the box starts at z 10; a zero length
    // gives 0. The last two return 0 and keep the default 0.5: the inverted box is what a subtree
    // with no model yields, and FLT_MAX minus -FLT_MAX overflows.
    const Case kCases[] = {
        {"2.5 along z", {{{-1.0f, 0.0f, -1.25f}}, {{1.0f, 1.0f, 1.25f}}}, 1, 4.0f},
        {"off the origin", {{{0.0f, 0.0f, 10.0f}}, {{0.0f, 0.0f, 11.25f}}}, 1, 2.0f},
        {"flat", {{{-1.0f, 0.0f, 3.0f}}, {{1.0f, 1.0f, 3.0f}}}, 1, 0.0f},
        {"empty box", {{{FLT_MAX, FLT_MAX, FLT_MAX}}, {{-FLT_MAX, -FLT_MAX, -FLT_MAX}}}, 0, 0.5f},
        {"too long", {{{0.0f, 0.0f, -FLT_MAX}}, {{0.0f, 0.0f, FLT_MAX}}}, 0, 0.5f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CCarMechanicsData mechanics;
        // A changed brake multiplier must survive FromBounds, showing that only the turning circle
        // is written.
        SetFloat(mechanics, "Brake multiplier", 3.0f);
        EXPECT_EQ(mechanics.FromBounds(c.box), c.result);
        EXPECT_FLOAT_EQ(GetFloat(mechanics, "Minimum turning circle"), c.circle);
        // Nothing else changes, the root part included.
        CCarMechanicsData expected;
        SetFloat(expected, "Brake multiplier", 3.0f);
        SetFloat(expected, "Minimum turning circle", c.circle);
        EXPECT_EQ(Written(mechanics), Written(expected));
    }
    CCarMechanicsData mechanics;
    // A null actor returns 0 and leaves the new record's text intact.
    EXPECT_EQ(mechanics.FromActor(nullptr), 0);
    EXPECT_EQ(Written(mechanics), Crlf(kNewMechanics));
}

class CarMechanicsActor : public actorkit::EngineTest
{
};

TEST_F(CarMechanicsActor, TurningCircleFromTheSubtreeLength)
{
    // The body runs from z -1.5 to 1.5, a bumper child reaches 0.5 further forward: length 3.5.
    // The car's own placement is not part of its box.
    ts_actor* car = Actor("CAR.ACT", nullptr, Model({{{-1.0f, 0.0f, -1.5f}}, {{1.0f, 1.0f, 1.5f}}}),
                          0.0f, 0.0f, 50.0f);
    // The bumper's box, -0.25..0.25 moved to z 1.75, spans 1.5..2.0. With the body's -1.5 that
    // gives a length of 3.5, and 3.5 / 0.625 = 5.6.
    Actor("BUMPER.ACT", car, Model({{{-1.0f, 0.0f, -0.25f}}, {{1.0f, 0.5f, 0.25f}}}), 0.0f, 0.0f,
          1.75f);
    CCarMechanicsData mechanics;
    EXPECT_EQ(mechanics.FromActor(car), 1);
    EXPECT_FLOAT_EQ(GetFloat(mechanics, "Minimum turning circle"), 3.5f / 0.625f);
    // Nothing else changes, the root part included.
    CCarMechanicsData expected;
    SetFloat(expected, "Minimum turning circle", 3.5f / 0.625f);
    EXPECT_EQ(Written(mechanics), Written(expected));

    // A car without a model keeps its turning circle.
    CCarMechanicsData bare;
    // An actor with no model yields the inverted empty box, so FromActor returns 0 rather than
    // writing a circle.
    EXPECT_EQ(bare.FromActor(Actor("BARE.ACT", nullptr)), 0);
    EXPECT_EQ(Written(bare), Crlf(kNewMechanics));
}
