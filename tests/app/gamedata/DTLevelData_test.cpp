// CDTLevelData: a new track level, "Force exerted" following the collision type, a collision
// text that is no choice, and the level's pixelmaps.
#include "app/gamedata/DTLevelData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/ConnotationData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace recordtext;

namespace {

// The level lines before the embedded connotation. Collision type "solid" writes no force line, so
// the sub-member header follows directly.
const char kLevelBefore[] = R"(0.000000                    // Trigger threshold
0                           // Flags
solid                       // Collision type
// Sub member: Connotations
)";
// After the connotation, a new level writes only its empty pixelmap list.
const char kLevelAfter[] = R"(0                           // Number of 'Pixelmaps' entries.
)";

// The lines of a new connotation record, which every new level embeds.
std::string NewConnotationLines()
{
    // Writing a fresh connotation gives the block a new level embeds, so this file does not repeat
    // that listing.
    CConnotationData connotations;
    return Written(connotations);
}

} // namespace

TEST(DTLevelData, NewLevelWritesItsMembersInOrder)
{
    CDTLevelData level;
    EXPECT_EQ(level.GetName(), "DTLevel");
    const std::string text = Written(level);
    // The level listing is its opening lines, then the connotation's own lines unchanged, then the
    // pixelmap count.
    EXPECT_EQ(text, Crlf(kLevelBefore) + NewConnotationLines() + Crlf(kLevelAfter));

    CDataObject* connotations = Sub(level, "Connotations");
    ASSERT_NE(connotations, nullptr);
    // The embedded record's name is "Connotation", while its key is "Connotations".
    EXPECT_EQ(connotations->GetName(), "Connotation");
    EXPECT_EQ(connotations->GetParent(), &level);

    uint32_t type = 0;
    std::string options;
    // With both flags set, one call fills in the type and the options and returns 1 for a known
    // key.
    EXPECT_EQ(level.GetMember("Flags", kMemberType | kMemberOptions, nullptr, &type, &options), 1);
    EXPECT_EQ(type, 0x4u);
    EXPECT_EQ(options, "bottom,1,top,2,middle,3");
    EXPECT_EQ(level.GetMember("Collision type", kMemberOptions, nullptr, nullptr, &options), 1);
    EXPECT_EQ(options, "solid,passthrough,edges");
    EXPECT_EQ(level.GetMember("Pixelmaps", kMemberType, nullptr, &type, nullptr), 1);
    EXPECT_EQ(type, 0x111u);
    DataArray* pixelmaps = recordkit::ArrayOf(level, "Pixelmaps");
    ASSERT_NE(pixelmaps, nullptr);
    EXPECT_EQ(pixelmaps->elementType, 0x11u);
    EXPECT_EQ(pixelmaps->count, 0);

    int index = 0;
    // Pixelmaps is an array of names, not a list of records, so CreateListEntry returns null. It
    // grows through ResizeArray instead.
    EXPECT_EQ(level.CreateListEntry(ListOperation::Add, "Pixelmaps", &index), nullptr);
    EXPECT_EQ(level.FromActor(nullptr), 1);
}

TEST(DTLevelData, ForceExertedBelongsOnlyToPassthroughAndEdges)
{
    struct Case
    {
        const char* collision;
        bool force;
    };
    // "Edges" and "bouncy" check that only the exact texts "passthrough" and "edges" bring in the
    // force line.
    const Case kCases[] = {
        {"solid", false}, {"passthrough", true}, {"edges", true},
        {"Edges", false}, {"bouncy", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.collision);
        CDTLevelData level;
        SetText(level, "Collision type", c.collision);
        // The force is set in every case, so a hidden force must still stay out of the written
        // text.
        SetFloat(level, "Force exerted", 2.5f);
        EXPECT_EQ(IsMember(level, "Force exerted"), c.force ? 1 : 0);
        const std::string text = Written(level);
        const std::string forceLine = Crlf("2.500000                    // Force exerted\n");
        // Builds the collision line as the writer pads it: the value, spaces up to column 28, then
        // the key comment. For example, "edges" has 5 characters and gets 23 spaces.
        const std::string collisionLine = std::string(c.collision) +
                                          std::string(28 - std::strlen(c.collision), ' ') +
                                          "// Collision type\r\n";
        if (c.force) {
            // When shown, the force line sits between the collision type and the connotation
            // header.
            EXPECT_NE(text.find(collisionLine + forceLine + Crlf("// Sub member: Connotations\n")),
                      std::string::npos);
        } else {
            EXPECT_EQ(text.find("Force exerted"), std::string::npos);
            EXPECT_NE(text.find(collisionLine + Crlf("// Sub member: Connotations\n")),
                      std::string::npos);
        }

        // Read back, the collision text decides whether the force line is there.
        CDTLevelData copy;
        EXPECT_EQ(ReadFrom(copy, text), 0);
        EXPECT_EQ(GetText(copy, "Collision type"), c.collision);
        // When the force is hidden, its line is not in the text, so the copy keeps its default of
        // 0.
        EXPECT_FLOAT_EQ(GetFloat(copy, "Force exerted"), c.force ? 2.5f : 0.0f);
        EXPECT_EQ(Written(copy), text);
    }
}

TEST(DTLevelData, ValuesAndPixelmapsReadBack)
{
    CDTLevelData level;
    // Every scalar is set, the force to a negative value, so each shows up in the opening lines
    // checked below.
    SetFloat(level, "Trigger threshold", 0.75f);
    SetInt(level, "Flags", 3);
    SetText(level, "Collision type", "edges");
    SetFloat(level, "Force exerted", -4.0f);
    DataArray* pixelmaps = recordkit::ArrayOf(level, "Pixelmaps");
    ASSERT_NE(pixelmaps, nullptr);
    // Resizing to 2 gives two string slots that are then filled directly.
    ASSERT_EQ(CDataObject::ResizeArray(pixelmaps, 2), 1);
    pixelmaps->Elements<std::string>()[0] = "WALL1.PIX";
    pixelmaps->Elements<std::string>()[1] = "WALL2.PIX";

    const std::string text = Written(level);
    // A find result of 0 means the listing opens with these lines, the force line included because
    // the type is "edges".
    EXPECT_EQ(text.find(Crlf(R"(0.750000                    // Trigger threshold
3                           // Flags
edges                       // Collision type
-4.000000                   // Force exerted
// Sub member: Connotations
)")),
              0u);
    const std::string tail = Crlf(R"(2                           // Number of 'Pixelmaps' entries.
WALL1.PIX                   // Pixelmaps
WALL2.PIX                   // Pixelmaps
)");
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    CDTLevelData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_FLOAT_EQ(GetFloat(copy, "Trigger threshold"), 0.75f);
    EXPECT_EQ(GetInt(copy, "Flags"), 3);
    EXPECT_FLOAT_EQ(GetFloat(copy, "Force exerted"), -4.0f);
    DataArray* names = recordkit::ArrayOf(copy, "Pixelmaps");
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->count, 2);
    // The second name read back confirms the elements keep their order.
    EXPECT_EQ(names->Elements<std::string>()[1], "WALL2.PIX");
    EXPECT_EQ(Written(copy), text);
}
