// CSpecialVolumeData: the golden listing of each volume type and of its sound specification.
#include "app/gamedata/SpecialVolumeData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// Members 4 to 14 of a new volume.
const char kMiddle[] = R"(0.000000                    // Gravity multiplier
0.000000                    // Viscosity multiplier
0.000000                    // Car damage per millisecond
0.000000                    // Ped damage per millisecond
0                           // Camera effect index
0                           // Sky colour
none                        // Windscreen material
0                           // Entry sound
0                           // Exit sound
0                           // Engine sound
0                           // Material index
)";

// A new volume's sound type, NONE, which adds no specification lines.
const char kNoSound[] = "NONE                        // Sound type\n";

// The type lines come first, then the eleven members every type shares, then the sound lines.
std::string VolumeFile(const char* typeLines, const char* soundLines)
{
    return Crlf(typeLines) + Crlf(kMiddle) + Crlf(soundLines);
}

} // namespace

TEST(SpecialVolumeData, EachTypeWritesItsOwnShape)
{
    struct Case
    {
        const char* type;
        const char* typeLines;
    };
    // DEFAULT WATER writes only its type; BOX adds a four-row matrix with the comment on its first
    // row only; PLANE adds four floats on one line.
    const Case cases[] = {
        {"DEFAULT WATER", "DEFAULT WATER               // Type\n"},
        {"BOX", R"(BOX                         // Type
1.000000,0.000000,0.000000 // Volume
0.000000,1.000000,0.000000
0.000000,0.000000,1.000000
0.000000,0.000000,0.000000
)"},
        {"PLANE", R"(PLANE                       // Type
0.000000,0.000000,0.000000,0.000000// Plane
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSpecialVolumeData volume;
        SetText(volume, "Type", c.type);
        // Every type shares the middle block and the NONE sound line; only the lines after Type
        // change.
        EXPECT_EQ(Written(volume), VolumeFile(c.typeLines, kNoSound));

        // The type read from the file decides which lines follow it.
        CSpecialVolumeData copy;
        EXPECT_EQ(ReadFrom(copy, Written(volume)), 0);
        EXPECT_EQ(GetText(copy, "Type"), c.type);
        // Writing the copy again gives the original text, so no shape member was lost or added on
        // reading.
        EXPECT_EQ(Written(copy), Written(volume));
    }
}

TEST(SpecialVolumeData, SoundTypeOtherThanNoneAddsTheSoundSpecification)
{
    CSpecialVolumeData volume;
    // While the sound type is NONE, the volume has no sound specification.
    EXPECT_EQ(IsMember(volume, "Sound specification"), 0);
    SetText(volume, "Sound type", "SATURATED");
    EXPECT_EQ(IsMember(volume, "Sound specification"), 1);
    // The specification heading and its RANDOM lines come right after the Sound type line, closing
    // the file.
    EXPECT_EQ(Written(volume), VolumeFile("DEFAULT WATER               // Type\n",
                                          R"(SATURATED                   // Sound type
// Sub member: Sound specification
RANDOM                      // Type
0.000000,0.000000           // Min,max between time
0                           // Number of 'Sounds' entries.
)"));

    // The specification that the sound type brought in is a SoundSpec record held by the volume.
    CDataObject* spec = Sub(volume, "Sound specification");
    ASSERT_TRUE(spec != nullptr);
    EXPECT_EQ(spec->GetParent(), &volume);
    EXPECT_EQ(spec->GetName(), "SoundSpec");
}

TEST(SpecialVolumeData, VolumeStartsAsTheIdentity)
{
    CSpecialVolumeData volume;
    ts_matrix34 matrix = {};
    uint32_t type = 0;
    // Asks for the value and the type word together by joining both flags.
    EXPECT_EQ(volume.GetMember("Volume", kMemberValue | kMemberType, &matrix, &type, nullptr), 1);
    // The type word is checked as a fixed value.
    EXPECT_EQ(type, 0x2130009u);
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    // Exact comparison of all four rows of three, since identity entries are exactly 0 or 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(matrix.m[r][c], identity.m[r][c]);
}
