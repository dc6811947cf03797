// CConnotationSideData and CConnotationRTVChangeData: the award members shown for any award code
// but "none", run-time variable changes that take no lines, and the lists.
#include "app/gamedata/ConnotationSideData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/ConnotationData.h"
#include "app/gamedata/ConnotationRTVChangeData.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// The four opening lines of every side-effects listing here: empty cuboid lists and zero flags and
// room index. The tests add only the tail that differs.
const char kHead[] =
    R"(0                           // Number of 'Non-car activation cuboids' entries.
0                           // Number of 'Smash activation cuboids' entries.
0                           // Flags
0                           // Room turn on index
)";

// The singleshot tail has four award lines, then a change count of 2. Each entry is a header
// comment line alone, because the change record has no members to write.
const char kSingleshotTail[] = R"(singleshot                  // Award code
0                           // Points awarded
0                           // Time awarded
0                           // Headup index
0                           // Fancy headup index
2                           // Number of 'Run time variable changes' entries.
// Run time variable changes entry #1
// Run time variable changes entry #2
)";

// These four keys appear only when the award code is not exactly "none".
const char* const kAwardKeys[] = {"Points awarded", "Time awarded", "Headup index",
                                  "Fancy headup index"};

} // namespace

TEST(ConnotationSideData, SingleshotWithTwoChangesEndsAsTheGoldenListing)
{
    CConnotationSideData side;
    SetText(side, "Award code", "singleshot");
    // Each AddEntry creates a ConnotationRTVChange record linked back to the side record.
    for (int i = 0; i < 2; ++i) {
        CDataObject* change = AddEntry(side, "Run time variable changes");
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->GetName(), "ConnotationRTVChange");
        EXPECT_EQ(change->GetParent(), &side);
    }
    EXPECT_EQ(Written(side), Crlf(kHead) + Crlf(kSingleshotTail));

    // The same tail at the end of a whole connotation.
    CConnotationData connotation;
    // Side effects come last in a connotation's listing, so the side record's tail also ends the
    // whole connotation.
    CDataObject* inner = Sub(connotation, "Side effects");
    ASSERT_NE(inner, nullptr);
    SetText(*inner, "Award code", "singleshot");
    AddEntry(*inner, "Run time variable changes");
    AddEntry(*inner, "Run time variable changes");
    const std::string text = Written(connotation);
    const std::string tail = Crlf(kSingleshotTail);
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    CConnotationData copy;
    // The whole connotation, change headers included, reads back to the same text.
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(Written(copy), text);
}

TEST(ConnotationSideData, AwardMembersFollowTheAwardCodeAndKeepTheirValues)
{
    CConnotationSideData side;
    for (const char* key : kAwardKeys)
        EXPECT_EQ(IsMember(side, key), 0) << key;
    // The default listing is the head plus "none" and a zero change count, six keys in all.
    EXPECT_EQ(Written(side),
              Crlf(kHead) + Crlf("none                        // Award code\n"
                                 "0                           // Number of 'Run time variable "
                                 "changes' entries.\n"));

    SetText(side, "Award code", "repeated");
    // Once the code is "repeated", the award members exist and can be set.
    SetInt(side, "Points awarded", 500);
    SetInt(side, "Fancy headup index", 3);
    for (const char* key : kAwardKeys)
        EXPECT_EQ(IsMember(side, key), 1) << key;

    SetText(side, "Award code", "none");
    // Going back to "none" gives 6 keys: the four head lines, the award code and the change count.
    EXPECT_EQ(recordkit::WrittenKeys(Written(side)).size(), 6u);
    SetText(side, "Award code", "repeated");
    // Switching to "repeated" again shows 500 and 3, so the hidden values were kept.
    const std::string text = Written(side);
    EXPECT_NE(text.find("500                         // Points awarded"), std::string::npos);
    EXPECT_NE(text.find("3                           // Fancy headup index"), std::string::npos);

    CConnotationSideData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(GetInt(copy, "Points awarded"), 500);
    EXPECT_EQ(Written(copy), text);
}

// Any text but exactly "none" shows the award members, a case variant or a text that is no choice
// included.
TEST(ConnotationSideData, OnlyExactlyNoneHidesTheAward)
{
    // "None" is a case variant and "bonus" is no choice, yet both still show the award lines. The
    // read keeps each text exactly as written.
    for (const char* code : {"singleshot", "repeated", "None", "bonus"}) {
        SCOPED_TRACE(code);
        CConnotationSideData side;
        SetText(side, "Award code", code);
        EXPECT_EQ(IsMember(side, "Points awarded"), 1);
        CConnotationSideData copy;
        // Returning 0 shows the reader expects award lines for exactly the same texts the writer
        // writes them for.
        EXPECT_EQ(ReadFrom(copy, Written(side)), 0);
        EXPECT_EQ(GetText(copy, "Award code"), code);
    }
}

// Read from "none", no award line is taken: the next line is the run-time variable count.
TEST(ConnotationSideData, ReadingNoneTakesNoAwardLines)
{
    CConnotationSideData side;
    SetText(side, "Award code", "repeated");
    // This hidden value is set before the read so its survival can be checked.
    SetInt(side, "Points awarded", 9);
    // The count line says 1, but no entry line follows. The test expects a result of 0 and an
    // empty list.
    EXPECT_EQ(ReadFrom(side, Crlf(kHead) + Crlf("none  // Award code\n1  // count\n")), 0);
    EXPECT_EQ(GetText(side, "Award code"), "none");
    // Reading "none" skips the award lines, so the hidden value set before the read stays 9.
    EXPECT_EQ(GetInt(side, "Points awarded"), 9);
    EXPECT_EQ(recordkit::ListCount(side, "Run time variable changes"), 0)
        << "one line left after the count cannot hold an entry";
}

TEST(ConnotationSideData, RunTimeVariableChangesTakeNoDataLines)
{
    // Three entries, each only a header comment line, are followed by one data line belonging to
    // the next record.
    const std::string text = Crlf(kHead) + Crlf(R"(none                        // Award code
3                           // Number of 'Run time variable changes' entries.
// Run time variable changes entry #1
// Run time variable changes entry #2
// Run time variable changes entry #3
42                          // the next record's line
)");
    CConnotationSideData side;
    EXPECT_EQ(ReadFrom(side, text), 1) << "the line after the entries stays unread";
    // Header lines alone are enough to make three entries.
    EXPECT_EQ(recordkit::ListCount(side, "Run time variable changes"), 3);

    CConnotationRTVChangeData change;
    EXPECT_EQ(change.GetName(), "ConnotationRTVChange");
    // The change record has no members, so it answers no key and writes nothing.
    EXPECT_EQ(change.FirstMember(), nullptr);
    EXPECT_EQ(IsMember(change, "Award code"), 0);
    EXPECT_EQ(Written(change), "");
    int index = 0;
    // It has no lists either, so Add returns null.
    EXPECT_EQ(change.CreateListEntry(ListOperation::Add, "Run time variable changes", &index),
              nullptr);
}

TEST(ConnotationSideData, ListsAreReadAgainFromScratch)
{
    CConnotationSideData two;
    for (const char* list : {"Non-car activation cuboids", "Smash activation cuboids"}) {
        ASSERT_NE(AddEntry(two, list), nullptr);
        ASSERT_NE(AddEntry(two, list), nullptr);
    }
    CConnotationSideData none;

    CConnotationSideData target;
    // The first read fills both cuboid lists with two entries each.
    ReadFrom(target, Written(two));
    EXPECT_EQ(recordkit::ListCount(target, "Non-car activation cuboids"), 2);
    EXPECT_EQ(recordkit::ListCount(target, "Smash activation cuboids"), 2);
    ReadFrom(target, Written(none));
    // Reading a listing with empty lists rebuilds them empty instead of keeping the earlier
    // entries.
    EXPECT_EQ(recordkit::ListCount(target, "Non-car activation cuboids"), 0);
    EXPECT_EQ(recordkit::ListCount(target, "Smash activation cuboids"), 0);

    int index = 0;
    // Shrapnel effects is a list of the enclosing connotation, not of the side record, so Add
    // returns null.
    EXPECT_EQ(target.CreateListEntry(ListOperation::Add, "Shrapnel effects", &index), nullptr);
    std::string options;
    target.GetMember("Flags", kMemberOptions, nullptr, nullptr, &options);
    // The option text of Flags is pinned exactly.
    EXPECT_EQ(options, "test,0x00");
    EXPECT_EQ(target.FromActor(nullptr), 1);
}
