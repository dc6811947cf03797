// CSoundGeneratorData: the golden listing of each source type and its three sound
// specifications, kept apart by position although they share one key.
#include "app/gamedata/SoundGeneratorData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recordtext;

namespace {

// Each specification opens with a sub-member heading, then the lines of a new RANDOM
// specification.
const char kNewSpec[] = R"(// Sub member: Sound specification
RANDOM                      // Type
0.000000,0.000000           // Min,max between time
0                           // Number of 'Sounds' entries.
)";

// The generator's own lines, then three new specifications.
std::string GeneratorFile(const char* ownLines)
{
    // The three specifications always follow the generator's own lines, whatever its type writes.
    return Crlf(ownLines) + Crlf(kNewSpec) + Crlf(kNewSpec) + Crlf(kNewSpec);
}

} // namespace

TEST(SoundGeneratorData, NewGeneratorWritesItsModelAndThreeSpecifications)
{
    CSoundGeneratorData generator;
    EXPECT_EQ(generator.GetName(), "SoundGenerator");
    // A NONCAR generator writes a Model line between its type and the specifications.
    EXPECT_EQ(Written(generator), GeneratorFile(R"(NONCAR                      // Type
none                        // Model
)"));
}

TEST(SoundGeneratorData, PointReplacesTheModelByAPosition)
{
    CSoundGeneratorData generator;
    // Type is set before the position, because POINT is what makes Position a member at all.
    SetText(generator, "Type", "POINT");
    const ts_vector3 position = {{10.0f, -2.5f, 0.0f}};
    EXPECT_EQ(generator.SetMemberValue("Position", &position), 1);
    // With the type POINT, Model is gone from the member set and so from the file.
    EXPECT_EQ(IsMember(generator, "Model"), 0);
    EXPECT_EQ(Written(generator), GeneratorFile(R"(POINT                       // Type
10.000000,-2.500000,0.000000  // Position
)"));
}

TEST(SoundGeneratorData, SpecificationsSharingAKeyStayApartInTheFile)
{
    CSoundGeneratorData generator;
    // The three specifications share one key, so only a list of all of them, in file order, can
    // tell them apart.
    std::vector<CDataObject*> specs = recordkit::SubRecordsOf(generator, "Sound specification");
    ASSERT_EQ(specs.size(), 3u);
    for (CDataObject* spec : specs)
        EXPECT_EQ(spec->GetParent(), &generator);
    // A lookup by key reaches the first.
    EXPECT_EQ(Sub(generator, "Sound specification"), specs[0]);

    // The second and third get different types so that the copy shows whether their order was
    // kept.
    SetText(*specs[1], "Type", "PERIODIC");
    SetText(*specs[2], "Type", "CONTINUOUS");

    CSoundGeneratorData copy;
    // The read takes each specification heading in turn and leaves no line behind.
    EXPECT_EQ(ReadFrom(copy, Written(generator)), 0);
    std::vector<CDataObject*> copies = recordkit::SubRecordsOf(copy, "Sound specification");
    ASSERT_EQ(copies.size(), 3u);
    // The first keeps its starting type, RANDOM.
    EXPECT_EQ(GetText(*copies[0], "Type"), "RANDOM");
    EXPECT_EQ(GetText(*copies[1], "Type"), "PERIODIC");
    EXPECT_EQ(GetText(*copies[2], "Type"), "CONTINUOUS");
    EXPECT_EQ(Written(copy), Written(generator));
}
