// CSpecialVolumeData: the exact lines of each volume type and of its sound specification.
#include "app/gamedata/SpecialVolumeData.h"

#include "RecordTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Members 4 to 15 of a new volume.
const std::vector<std::string> kMiddleLines = {
    "0.000000                    // Gravity multiplier",
    "0.000000                    // Viscosity multiplier",
    "0.000000                    // Car damage per millisecond",
    "0.000000                    // Ped damage per millisecond",
    "0                           // Camera effect index",
    "0                           // Sky colour",
    "none                        // Windscreen material",
    "0                           // Entry sound",
    "0                           // Exit sound",
    "0                           // Engine sound",
    "0                           // Material index",
};

std::string VolumeFile(const std::vector<std::string>& typeLines,
                       const std::vector<std::string>& soundLines)
{
    std::vector<std::string> lines = typeLines;
    lines.insert(lines.end(), kMiddleLines.begin(), kMiddleLines.end());
    lines.insert(lines.end(), soundLines.begin(), soundLines.end());
    return Lines(lines);
}

void SetSwitch(CDataObject& record, const char* key, const std::string& value)
{
    EXPECT_EQ(record.SetMemberValue(key, &value), 1) << key;
}

} // namespace

TEST(SpecialVolumeData, EachTypeWritesItsOwnShape)
{
    struct Case
    {
        const char* type;
        std::vector<std::string> typeLines;
    };
    const Case cases[] = {
        {"DEFAULT WATER", {"DEFAULT WATER               // Type"}},
        {"BOX",
         {
             "BOX                         // Type",
             "1.000000,0.000000,0.000000 // Volume",
             "0.000000,1.000000,0.000000",
             "0.000000,0.000000,1.000000",
             "0.000000,0.000000,0.000000",
         }},
        {"PLANE",
         {
             "PLANE                       // Type",
             "0.000000,0.000000,0.000000,0.000000// Plane",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSpecialVolumeData volume;
        SetSwitch(volume, "Type", c.type);
        const std::string text = recordkit::WriteRecord(volume, false);
        EXPECT_EQ(text, VolumeFile(c.typeLines, {"NONE                        // Sound type"}));

        // The type read from the file decides which lines follow it.
        CSpecialVolumeData copy;
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(text));
        EXPECT_EQ(copy.Read(&file), 1);
        EXPECT_EQ(file.ReadDataLine(), 0);
        file.Close();
        EXPECT_EQ(recordkit::WriteRecord(copy, false), text);
    }
}

TEST(SpecialVolumeData, SoundTypeOtherThanNoneAddsTheSoundSpecification)
{
    CSpecialVolumeData volume;
    SetSwitch(volume, "Sound type", "SATURATED");
    EXPECT_EQ(recordkit::WriteRecord(volume, false),
              VolumeFile({"DEFAULT WATER               // Type"},
                         {
                             "SATURATED                   // Sound type",
                             "// Sub member: Sound specification",
                             "RANDOM                      // Type",
                             "0.000000,0.000000           // Min,max between time",
                             "0                           // Number of 'Sounds' entries.",
                         }));

    CDataObject* spec = recordkit::SubRecordOf(volume, "Sound specification");
    ASSERT_TRUE(spec != nullptr);
    EXPECT_EQ(spec->GetParent(), &volume);
    EXPECT_EQ(spec->GetName(), "SoundSpec");
}

TEST(SpecialVolumeData, VolumeStartsAsTheIdentity)
{
    CSpecialVolumeData volume;
    ts_matrix34 matrix = {};
    uint32_t type = 0;
    EXPECT_EQ(volume.GetMember("Volume", kMemberValue | kMemberType, &matrix, &type, nullptr), 1);
    EXPECT_EQ(type, 0x2130009u);
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(matrix.m[r][c], identity.m[r][c]);
}
