// CSoundSpecData: the exact lines of each trigger type and the sound numbers.
#include "app/gamedata/SoundSpecData.h"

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

} // namespace

TEST(SoundSpecData, EachTypeWritesItsOwnMembers)
{
    struct Case
    {
        const char* type;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"RANDOM",
         {
             "RANDOM                      // Type",
             "0.000000,0.000000           // Min,max between time",
             "0                           // Number of 'Sounds' entries.",
         }},
        {"PERIODIC",
         {
             "PERIODIC                    // Type",
             "0                           // Period",
             "0                           // Max % pitch deviation",
             "0                           // Number of 'Sounds' entries.",
         }},
        {"CONTINUOUS",
         {
             "CONTINUOUS                  // Type",
             "0                           // Number of 'Sounds' entries.",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSoundSpecData spec;
        const std::string type = c.type;
        EXPECT_EQ(spec.SetMemberValue("Type", &type), 1);
        EXPECT_EQ(recordkit::WriteRecord(spec, false), Lines(c.lines));
    }
}

TEST(SoundSpecData, SoundNumbersFollowTheirCount)
{
    CSoundSpecData spec;
    DataArray* sounds = recordkit::ArrayOf(spec, "Sounds");
    ASSERT_TRUE(sounds != nullptr);
    EXPECT_EQ(sounds->count, 0);
    EXPECT_EQ(sounds->elementType, 0x80002u);
    ASSERT_EQ(CDataObject::ResizeArray(sounds, 2), 1);
    sounds->Elements<int>()[0] = 3001;
    sounds->Elements<int>()[1] = 3002;
    const float range[2] = {1.5f, 4.0f};
    EXPECT_EQ(spec.SetMemberValue("Min,max between time", range), 1);

    const std::string text = recordkit::WriteRecord(spec, false);
    EXPECT_EQ(text, Lines({
                        "RANDOM                      // Type",
                        "1.500000,4.000000           // Min,max between time",
                        "2                           // Number of 'Sounds' entries.",
                        "3001                        // Sounds",
                        "3002                        // Sounds",
                    }));

    CSoundSpecData copy;
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText(text));
    EXPECT_EQ(copy.Read(&file), 1);
    file.Close();
    DataArray* read = recordkit::ArrayOf(copy, "Sounds");
    ASSERT_TRUE(read != nullptr);
    ASSERT_EQ(read->count, 2);
    EXPECT_EQ(read->Elements<int>()[1], 3002);
}
