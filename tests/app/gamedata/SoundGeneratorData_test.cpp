// CSoundGeneratorData: the exact lines of each source type and its three sound specifications,
// kept apart by position although they share one key.
#include "app/gamedata/SoundGeneratorData.h"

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

const std::vector<std::string> kNewSpecLines = {
    "// Sub member: Sound specification",
    "RANDOM                      // Type",
    "0.000000,0.000000           // Min,max between time",
    "0                           // Number of 'Sounds' entries.",
};

std::string GeneratorFile(std::vector<std::string> lines)
{
    for (int i = 0; i < 3; ++i)
        lines.insert(lines.end(), kNewSpecLines.begin(), kNewSpecLines.end());
    return Lines(lines);
}

void SetText(CDataObject& record, const char* key, const std::string& value)
{
    EXPECT_EQ(record.SetMemberValue(key, &value), 1) << key;
}

std::string TextOf(CDataObject& record, const char* key)
{
    std::string value;
    record.GetMember(key, kMemberValue, &value, nullptr, nullptr);
    return value;
}

} // namespace

TEST(SoundGeneratorData, NewGeneratorWritesItsModelAndThreeSpecifications)
{
    CSoundGeneratorData generator;
    EXPECT_EQ(recordkit::WriteRecord(generator, false), GeneratorFile({
                                                            "NONCAR                      // Type",
                                                            "none                        // Model",
                                                        }));
}

TEST(SoundGeneratorData, PointReplacesTheModelByAPosition)
{
    CSoundGeneratorData generator;
    SetText(generator, "Type", "POINT");
    const ts_vector3 position = {{10.0f, -2.5f, 0.0f}};
    EXPECT_EQ(generator.SetMemberValue("Position", &position), 1);
    EXPECT_EQ(recordkit::WriteRecord(generator, false),
              GeneratorFile({
                  "POINT                       // Type",
                  "10.000000,-2.500000,0.000000  // Position",
              }));
}

TEST(SoundGeneratorData, SpecificationsSharingAKeyStayApartInTheFile)
{
    CSoundGeneratorData generator;
    std::vector<CDataObject*> specs = recordkit::SubRecordsOf(generator, "Sound specification");
    ASSERT_EQ(specs.size(), 3u);
    for (CDataObject* spec : specs)
        EXPECT_EQ(spec->GetParent(), &generator);
    // A lookup by key reaches the first.
    EXPECT_EQ(recordkit::SubRecordOf(generator, "Sound specification"), specs[0]);

    SetText(*specs[1], "Type", "PERIODIC");
    SetText(*specs[2], "Type", "CONTINUOUS");
    const std::string text = recordkit::WriteRecord(generator, false);

    CSoundGeneratorData copy;
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText(text));
    EXPECT_EQ(copy.Read(&file), 1);
    EXPECT_EQ(file.ReadDataLine(), 0);
    file.Close();
    std::vector<CDataObject*> copies = recordkit::SubRecordsOf(copy, "Sound specification");
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(TextOf(*copies[0], "Type"), "RANDOM");
    EXPECT_EQ(TextOf(*copies[1], "Type"), "PERIODIC");
    EXPECT_EQ(TextOf(*copies[2], "Type"), "CONTINUOUS");
    EXPECT_EQ(recordkit::WriteRecord(copy, false), text);
}
