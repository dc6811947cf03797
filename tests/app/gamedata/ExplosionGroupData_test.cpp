// CExplosionGroupData and CFrameData: the fourteen lines of a group, its frames in order, a
// second read and a rotation mode that is no choice.
#include "app/gamedata/ExplosionGroupData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/FrameData.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// The value lines of a new group are padded so every comment starts in the same column. Written
// output ends its lines with \r\n, as the rotation test checks, so expected texts are passed
// through Crlf before they are compared.
const char kNewGroup[] = R"(0                           // Min # explosionettes
0                           // Max # explosionettes
0.000000                    // Min start time
0.000000                    // Max start time
0.000000,0.000000,0.000000  // Offset
0.000000,0.000000           // X min/max factors
0.000000,0.000000           // Y min/max factors
0.000000,0.000000           // Z min/max factors
0                           // Min frame rate
0                           // Max frame rate
0.000000                    // Min scaling factor
0.000000                    // Max scaling factor
randomrotate                // Rotation mode
)";

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. A failed add
// returns null, which the caller can then assert on.
CDataObject* AddFrame(CDataObject& group, int opacity, const char* pixelmap)
{
    CDataObject* frame = AddEntry(group, "Frame data");
    EXPECT_NE(frame, nullptr);
    if (frame != nullptr) {
        SetInt(*frame, "Opacity level", opacity);
        SetText(*frame, "Pixelmap", pixelmap);
    }
    return frame;
}

} // namespace

// A new group is named ExplosionGroup and writes its thirteen defaults, followed by a frame count
// of zero.
TEST(ExplosionGroupData, NewGroupWritesFourteenLines)
{
    CExplosionGroupData group;
    EXPECT_EQ(group.GetName(), "ExplosionGroup");
    EXPECT_EQ(Written(group),
              Crlf(kNewGroup) +
                  Crlf("0                           // Number of 'Frame data' entries.\n"));

    uint32_t type = 0;
    group.GetMember("X min/max factors", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x6u) << "the factor pairs carry no min/max hint";
}

TEST(ExplosionGroupData, FramesAreWrittenAndReadInOrder)
{
    CExplosionGroupData group;
    CDataObject* first = AddFrame(group, 200, "EXPLO1.PIX");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Frame");
    EXPECT_EQ(first->GetParent(), &group);
    // An empty pixelmap is written as "none" and is read back as "none", not as an empty string.
    AddFrame(group, 100, "");

    const std::string text = Written(group);
    EXPECT_EQ(text, Crlf(kNewGroup) +
                        Crlf(R"(2                           // Number of 'Frame data' entries.
// Frame data entry #1
200                         // Opacity level
EXPLO1.PIX                  // Pixelmap
// Frame data entry #2
100                         // Opacity level
none                        // Pixelmap
)"));

    // Reading the written text rebuilds both frames in their order, each with the copy as its
    // parent; Get fetches the entry at the given index.
    CExplosionGroupData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    ASSERT_EQ(recordkit::ListCount(copy, "Frame data"), 2);
    for (int i = 0; i < 2; ++i) {
        int index = i;
        CDataObject* frame = copy.CreateListEntry(ListOperation::Get, "Frame data", &index);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetParent(), &copy);
        EXPECT_EQ(GetInt(*frame, "Opacity level"), i == 0 ? 200 : 100);
        EXPECT_EQ(GetText(*frame, "Pixelmap"), i == 0 ? "EXPLO1.PIX" : "none");
    }
}

// A second read replaces the frame list rather than adding to it. Reading two frames and then one
// leaves one frame, and the target then writes exactly what the one-frame group wrote.
TEST(ExplosionGroupData, ReadingTwiceKeepsOnlyTheLastFrames)
{
    CExplosionGroupData two;
    AddFrame(two, 1, "A.PIX");
    AddFrame(two, 2, "B.PIX");
    CExplosionGroupData one;
    AddFrame(one, 3, "C.PIX");

    CExplosionGroupData target;
    ReadFrom(target, Written(two));
    ReadFrom(target, Written(one));
    EXPECT_EQ(recordkit::ListCount(target, "Frame data"), 1);
    EXPECT_EQ(Written(target), Written(one));
}

// A rotation mode outside the listed choices is written, read back and written again unchanged.
TEST(ExplosionGroupData, RotationModeOutsideItsChoicesIsKept)
{
    CExplosionGroupData group;
    SetText(group, "Rotation mode", "spin");
    const std::string text = Written(group);
    EXPECT_NE(text.find("spin                        // Rotation mode\r\n"), std::string::npos);

    CExplosionGroupData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(GetText(copy, "Rotation mode"), "spin");
    EXPECT_EQ(Written(copy), text);
}

// Only the group's "Frame data" list takes entries. A wrong list name, or the same name asked of a
// frame, gives null. Get at index 0 of an empty list also gives null, and FromActor(nullptr) gives
// 1 for both types.
TEST(ExplosionGroupData, OnlyTheFrameListAnswers)
{
    CExplosionGroupData group;
    CFrameData frame;
    int index = 0;
    EXPECT_EQ(group.CreateListEntry(ListOperation::Add, "Frames", &index), nullptr);
    EXPECT_EQ(frame.CreateListEntry(ListOperation::Add, "Frame data", &index), nullptr);
    EXPECT_EQ(group.CreateListEntry(ListOperation::Get, "Frame data", &index), nullptr);
    EXPECT_EQ(group.FromActor(nullptr), 1);
    EXPECT_EQ(frame.FromActor(nullptr), 1);
}
