// CConnotationData: the golden listing of a new connotation, its sounds and shrapnel effects,
// and which keys it answers.
#include "app/gamedata/ConnotationData.h"

#include "RecordTestKit.h"
#include "RecordText.h"

#include "app/gamedata/RootRecordFactory.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtext;

namespace {

// The listing of a new connotation. It starts with the empty sound and shrapnel lists. Next comes
// the embedded special-effects record, whose slick material block is written because "Slick
// material used" starts as "yes". Last comes the embedded side-effects record, whose award code
// "none" leaves out the award lines. Values are padded to a 28-character column, and Crlf gives
// the CRLF line ends that Written produces.
const char kNewConnotation[] = R"(0                           // Number of 'Sounds' entries.
0                           // Number of 'Shrapnel effects' entries.
// Sub member: Special effects
0                           // Number of 'Explosion groups' entries.
yes                         // Slick material used
// Sub member: Slick material data
0.000000                    // Spill delay
0.000000                    // Min spill rate
0.000000                    // Max spill rate
0.000000                    // Start size
0.000000                    // Min eventual size
0.000000                    // Max eventual size
0.000000                    // Min skid length
0.000000                    // Max skid length
0.000000                    // Min skid friction
0.000000                    // Max skid friction
none                        // Skid material
// Sub member: Side effects
0                           // Number of 'Non-car activation cuboids' entries.
0                           // Number of 'Smash activation cuboids' entries.
0                           // Flags
0                           // Room turn on index
none                        // Award code
0                           // Number of 'Run time variable changes' entries.
)";

} // namespace

TEST(ConnotationData, NewConnotationWritesTheGoldenListing)
{
    CConnotationData record;
    EXPECT_EQ(record.GetName(), "Connotation");
    // The write must match the golden text byte for byte, padding and line ends included.
    EXPECT_EQ(Written(record), Crlf(kNewConnotation));

    CConnotationData copy;
    // A result of 0 means the reader used up every line. Where a line of a following record is
    // left unread, as in the shrapnel and side tests, the same call gives 1.
    EXPECT_EQ(ReadFrom(copy, Crlf(kNewConnotation)), 0);
    // Writing the copy again must give the same bytes, so nothing was lost or reordered in the
    // read.
    EXPECT_EQ(Written(copy), Crlf(kNewConnotation));
}

TEST(ConnotationData, EmbeddedRecordsLinkBackAndKeepTheirOwnKeys)
{
    CConnotationData record;
    // Sub looks up an embedded record by its member key. The record's own name
    // ("ConnotationSpecial", "ConnotationSide") differs from that key.
    CDataObject* special = Sub(record, "Special effects");
    CDataObject* side = Sub(record, "Side effects");
    ASSERT_NE(special, nullptr);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(special->GetName(), "ConnotationSpecial");
    EXPECT_EQ(side->GetName(), "ConnotationSide");
    // Each embedded record points back to the connotation that holds it.
    EXPECT_EQ(special->GetParent(), &record);
    EXPECT_EQ(side->GetParent(), &record);

    // The connotation answers only its own four keys, lists and sub-members alike.
    for (const char* key : {"Sounds", "Shrapnel effects", "Special effects", "Side effects"})
        EXPECT_EQ(IsMember(record, key), 1) << key;
    // These keys are written inside the connotation's listing but belong to the embedded special
    // and side records, so the connotation itself answers 0.
    EXPECT_EQ(IsMember(record, "Slick material used"), 0);
    EXPECT_EQ(IsMember(record, "Award code"), 0);

    uint32_t type = 0;
    // The list's member type and its element type are pinned to exact values. They differ, so the
    // array keeps an element type of its own.
    record.GetMember("Sounds", kMemberType, nullptr, &type, nullptr);
    EXPECT_EQ(type, 0x80102u);
    DataArray* sounds = recordkit::ArrayOf(record, "Sounds");
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->elementType, 0x80002u);
}

TEST(ConnotationData, SoundsAndShrapnelEffectsReadBack)
{
    CConnotationData record;
    DataArray* sounds = recordkit::ArrayOf(record, "Sounds");
    ASSERT_NE(sounds, nullptr);
    // ResizeArray returns 1 when it succeeds. The two new int elements are then set directly
    // through Elements<int>.
    ASSERT_EQ(CDataObject::ResizeArray(sounds, 2), 1);
    sounds->Elements<int>()[0] = 5000;
    sounds->Elements<int>()[1] = 5001;
    // AddEntry appends a ConnotationShrapnel record to the list and links it back to the
    // connotation.
    CDataObject* shrapnel = AddEntry(record, "Shrapnel effects");
    ASSERT_NE(shrapnel, nullptr);
    EXPECT_EQ(shrapnel->GetName(), "ConnotationShrapnel");
    EXPECT_EQ(shrapnel->GetParent(), &record);
    SetText(*shrapnel, "Shrapnel type", "ghostparts");

    const std::string text = Written(record);
    // A find result of 0 means the listing opens with exactly these lines. The rest of the
    // ghostparts entry and the embedded records follow and go unchecked here.
    EXPECT_EQ(text.find(Crlf(R"(2                           // Number of 'Sounds' entries.
5000                        // Sounds
5001                        // Sounds
1                           // Number of 'Shrapnel effects' entries.
// Shrapnel effects entry #1
ghostparts                  // Shrapnel type
)")),
              0u);

    CConnotationData copy;
    EXPECT_EQ(ReadFrom(copy, text), 0);
    EXPECT_EQ(Written(copy), text);
    ASSERT_EQ(recordkit::ListCount(copy, "Shrapnel effects"), 1);
    int index = 0;
    // Get with index 0 returns the existing first entry without adding one.
    CDataObject* entry = copy.CreateListEntry(ListOperation::Get, "Shrapnel effects", &index);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetText(*entry, "Shrapnel type"), "ghostparts");
}

TEST(ConnotationData, IsNeverARootRecord)
{
    // The factory builds no record for this name, so a connotation only exists embedded in another
    // record, such as a track level.
    EXPECT_EQ(RootRecordFactory::Create("Connotation"), nullptr);
    CConnotationData record;
    int index = 0;
    // "Explosion groups" is a list of the embedded special-effects record. Add on the connotation
    // returns null, so list operations are not passed on to sub-records.
    EXPECT_EQ(record.CreateListEntry(ListOperation::Add, "Explosion groups", &index), nullptr);
    // The test expects FromActor with a null actor to return 1.
    EXPECT_EQ(record.FromActor(nullptr), 1);
}
