// The data page without its window: value texts, icons, labels, the record tree, button states,
// the hints that choose what is shown, the editing protocol with an editor the test drives, and
// adding and removing list entries.
#include "app/gamedata/DataPageModel.h"

#include "DataPageTestKit.h"
#include "TestRecords.h"

#include "app/gamedata/FlagOptions.h"
#include "platform/ScriptedUi.h"
#include "support/ReusedAddress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace datapage;

namespace {

// Each test gets a fresh scripted UI, fake host, page and one object named OBJECT.ACT; the page is
// built on the host, so host must stay declared before page for the member initialiser to see it
// constructed.
class DataPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any UI call the test did not script, such as a message box with no queued answer, fails
        // the test instead of passing silently; the refusal tests queue an OK answer before each
        // close that should show the error box.
        ui.SetUnexpectedCallHandler(
            [](const std::string& what) { ADD_FAILURE() << "unexpected: " << what; });
    }

    // Shows a fresh CTestRecord through a selected object and returns it.
    CTestRecord* ShowTestRecord()
    {
        // The object owns the record, so replacing it frees any record shown before; callers must
        // not keep pointers from an earlier call.
        object.record = std::make_unique<CTestRecord>();
        // Selection is what builds the tree and rows; until it happens the page shows nothing.
        page.OnSelectionChanged(Handle(object));
        return static_cast<CTestRecord*>(object.record.get());
    }

    DataTreeNode* Root() { return page.Tree().GetRootItem(); }

    // Selects the item as a click in the tree does.
    void Click(DataTreeNode* item)
    {
        // ASSERT_NE returns from this helper only, not from the calling test, so a null item skips
        // the click but the caller carries on.
        ASSERT_NE(item, nullptr);
        page.OnSelchangedTree(item);
    }

    // Opens the editor of the member's row; the editor the host made, or null.
    DataItemEditor* Open(const std::string& member)
    {
        // A missing member is reported as a non-fatal failure, and the call below still runs with
        // row -1.
        const int row = RowOf(page, member);
        EXPECT_GE(row, 0) << member;
        // Either a refusal here or an editor the host did not make leaves the helper returning
        // null.
        if (!page.OpenEditorForRow(row))
            return nullptr;
        return page.OpenEditor();
    }

    // The editor closes itself as OK and Cancel do: apply, then delete and forget.
    void EditorCloses(DataItemEditor* editor)
    {
        // Two call-backs in this order: kCloseApply hands the edited value to the page, which
        // writes it back only if it changed; then delete-and-forget releases the editor, which the
        // tests count as one disposal per close.
        page.EditorDone(editor, kCloseApply);
        page.EditorDone(editor, kCloseDelete | kCloseForget);
    }

    std::string ValueOf(const std::string& member)
    {
        const int row = RowOf(page, member);
        // A missing member gives "<no row>" so a comparison fails with a readable value instead of
        // indexing past the rows.
        return row >= 0 ? page.Rows()[size_t(row)].value : "<no row>";
    }

    platform::ScriptedUi ui;
    FakeHost host;
    DataPageModel page{host};
    FakeObject object{"OBJECT.ACT"};
};

} // namespace

// [SECTION] Value texts, icons and labels

TEST_F(DataPageTest, ValueTextOfEveryKind)
{
    // The fields are set after showing; FormatMemberValue reads the record it is given on each
    // call, so the rows built at selection play no part here.
    CTestRecord* r = ShowTestRecord();
    r->m_float = 1.5f;
    r->m_integer = -42;
    r->m_flags = 0;
    r->m_pair[0] = 1.0f;
    r->m_pair[1] = -2.25f;
    r->m_vector = {{1.0f, 2.0f, 3.0f}};
    const float quad[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    std::memcpy(r->m_quad, quad, sizeof quad);
    // The matrix is filled as twelve consecutive floats, 0.0, 0.5 up to 5.5, which the expected
    // text lists in the same order.
    for (int i = 0; i < 12; ++i)
        reinterpret_cast<float*>(&r->m_matrix)[i] = float(i) * 0.5f;
    r->m_material = "STEEL";
    // ResizeArray sets the element count before Elements is indexed; only the first of the two
    // texts is set, and the text array is still expected to show "(nothing)".
    CDataObject::ResizeArray(&r->m_integers, 3);
    for (int i = 0; i < 3; ++i)
        r->m_integers.Elements<int32_t>()[i] = i + 1;
    CDataObject::ResizeArray(&r->m_floats, 2);
    r->m_floats.Elements<float>()[0] = 0.5f;
    r->m_floats.Elements<float>()[1] = -0.0001f;
    CDataObject::ResizeArray(&r->m_texts, 2);
    r->m_texts.Elements<std::string>()[0] = "a.pix";
    CDataObject::ResizeArray(&r->m_vectors, 2);

    struct Case
    {
        const char* member;
        const char* text;
    };
    // Floats show three decimals, so -0.0001 in the float array reads "-0.000"; arrays join with
    // bare commas, fixed-size values with ", ", and the matrix text ends in a trailing ", ".
    // Sub-records, lists, unknown names and arrays of texts, vectors and rows all show
    // "(nothing)".
    const Case cases[] = {
        {"Float value", "1.500"},
        {"Integer value", "-42"},
        {"Text value", "Default text"},
        {"Flags value", "(nothing)"},
        {"File value", "(nothing)"},
        {"Pair value", "1.000, -2.250"},
        {"Vector value", "1.000, 2.000, 3.000"},
        {"Quad value", "0.500, 1.500, 2.500, 3.500"},
        {"Matrix value", "0.000, 0.500, 1.000, 1.500, 2.000, 2.500, 3.000, 3.500, 4.000, 4.500, "
                         "5.000, 5.500, "},
        {"Material value", "STEEL"},
        {"Shape", "box"},
        {"Integer array", "1,2,3"},
        {"Float array", "0.500,-0.000"},
        {"Text array", "(nothing)"},
        {"Vector array", "(nothing)"},
        {"Rows array", "(nothing)"},
        {"No such member", "(nothing)"},
        {"Detail", "(nothing)"},
        {"Entries", "(nothing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(DataPageModel::FormatMemberValue(c.member, r), c.text);
    }
    // An empty member name and a null record both fall back to "(nothing)" instead of failing.
    EXPECT_EQ(DataPageModel::FormatMemberValue("", r), "(nothing)");
    EXPECT_EQ(DataPageModel::FormatMemberValue("Float value", nullptr), "(nothing)");

    // Flag text lists the names of set options in the order the option text gives them; with
    // Steerable at 0x0001 and Driven at 0x0002, 0x0003 names both.
    r->m_flags = 0x0003;
    EXPECT_EQ(DataPageModel::FormatMemberValue("Flags value", r), "Steerable,Driven");
    r->m_flags = 0x0102; // a bit no option names shows nothing of its own
    EXPECT_EQ(DataPageModel::FormatMemberValue("Flags value", r), "Driven");
}

TEST(FlagOptionsTest, NamesOfTheSetOptions)
{
    struct Case
    {
        const char* name;
        const char* options;
        uint32_t value;
        const char* names;
    };
    // Options come as name,value pairs. An option is named when any of its bits is set, so middle
    // (3) shows for value 1. Values read as C integer literals: 0x10 and 16 are equal, 010 is
    // eight. A value that cannot be read, is missing, is zero or needs more than 32 bits carries
    // no bits and is never named, and reading goes on with the next pair.
    const Case cases[] = {
        {"hex values", "Steerable,0x0001,Driven,0x0002", 2, "Driven"},
        {"decimal and hex alike", "a,0x10,b,16,c,0x20", 16, "a,b"},
        {"overlapping option", "bottom,1,top,2,middle,3", 1, "bottom,middle"},
        {"octal as C reads it", "eight,010,two,2", 8, "eight"},
        {"unreadable value names no bit", "flag1,flag2,x,0x1", 0xFFFFFFFF, "x"},
        {"name without value", "a,0x1,dangling", 0xFFFFFFFF, "a"},
        {"zero value", "test,0x00", 0xFFFFFFFF, ""},
        {"empty text", "", 0xFFFFFFFF, ""},
        {"nothing set", "a,1,b,2", 0, ""},
        {"blanks before a value", "a, 0x4", 4, "a"},
        {"value past 32 bits", "huge,0x1FFFFFFFF,a,1", 0xFFFFFFFF, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlagNames(c.options, c.value), c.names);
    }
    // A trailing name without a value still becomes an option, with zero bits, so the split has
    // two entries.
    const std::vector<FlagOption> split = SplitFlagOptions("a,0x1,b");
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].name, "b");
    EXPECT_EQ(split[1].bits, 0u);
}

TEST(DataPageIconTest, IconByKindAndHint)
{
    struct Case
    {
        uint32_t type;
        int icon;
    };
    // In these cases a percentage or vertex-index hint changes the integer icon, while the array
    // flag and an extent hint leave the float icon; text, pair, row matrices, labelled actor names
    // and lists get kIconNothing.
    const Case cases[] = {
        {kKindFloat, kIconFloat},
        {kKindFloat | kTypeArray | kHintExtentX, kIconFloat},
        {kKindInteger, kIconInteger},
        {kKindInteger | kHintPercentage, kIconPercentage},
        {kKindInteger | kHintVertexIndex, kIconVertice},
        {kKindInteger | kTypeArray, kIconInteger},
        {kKindFlags, kIconFlags},
        {kKindVector | kHintPoint, kIconVector3},
        {kKindSwitch, kIconSwitch},
        {kKindText, kIconNothing},
        {kKindMatrix | kTypeRows, kIconNothing},
        {kKindFloatPair, kIconNothing},
        {kKindActorName | kTypeLabel, kIconNothing},
        {kTypeList, kIconNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(DataPageModel::GetMemberIcon(c.type), c.icon);
    }
    // The icon name table is indexed by icon constant; these two entries pin its order.
    EXPECT_STREQ(kDataPageIconNames[kIconList], "IDI_LIST");
    EXPECT_STREQ(kDataPageIconNames[kIconVertice], "IDI_VERTICE");
}

TEST(DataPageLabelTest, LabelFromTheFirstLabelledText)
{
    // GetEntryLabel returns 1 and writes the label when the entry has a labelled text that is not
    // empty; an empty actor name, a record type without a labelled member and a null entry all
    // return 0.
    CTestEntry entry;
    std::string label = "unchanged";
    EXPECT_EQ(DataPageModel::GetEntryLabel(&entry, &label), 0) << "an empty label gives none";
    entry.m_actor = "FLPIVOT.ACT";
    EXPECT_EQ(DataPageModel::GetEntryLabel(&entry, &label), 1);
    EXPECT_EQ(label, "FLPIVOT.ACT");
    CTestSubRecord unlabelled;
    EXPECT_EQ(DataPageModel::GetEntryLabel(&unlabelled, &label), 0);
    EXPECT_EQ(DataPageModel::GetEntryLabel(nullptr, &label), 0);
}

// [SECTION] The tree, the rows and the buttons

TEST_F(DataPageTest, TreeOfSubRecordsListsAndEntries)
{
    // Two entries are added before the record is shown, one named by its actor and one unnamed,
    // and the unnamed one gets a child in its own Children list.
    auto record = std::make_unique<CTestRecord>();
    int index = 0;
    static_cast<CTestEntry*>(record->CreateListEntry(ListOperation::Add, "Entries", &index))
        ->m_actor = "WHEEL.ACT";
    CDataObject* unnamed = record->CreateListEntry(ListOperation::Add, "Entries", &index);
    unnamed->CreateListEntry(ListOperation::Add, "Children", &index);
    object.record = std::move(record);
    page.OnSelectionChanged(Handle(object));

    DataTreeNode* root = Root();
    ASSERT_NE(root, nullptr);
    // The root takes the record's type name, uses the list icon and starts expanded; the window
    // title is built from the same name.
    EXPECT_EQ(root->text, "TestRecord");
    EXPECT_EQ(root->image, kIconList);
    EXPECT_TRUE(root->expanded);
    EXPECT_EQ(page.WindowText(), "Data Editor - TestRecord");
    // Sub-records and lists become tree children while plain members become rows; a sub-record
    // node keeps the record that holds it as parentRecord.
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"Detail", "Entries"}));
    DataTreeNode* detail = Child(root, "Detail");
    EXPECT_EQ(detail->image, kIconSubsection);
    EXPECT_EQ(detail->data->kind, kDataTreeRecord);
    EXPECT_EQ(detail->data->parentRecord, object.record.get());
    EXPECT_EQ(ChildTexts(detail), (std::vector<std::string>{"Sub entries"}));

    DataTreeNode* entries = Child(root, "Entries");
    EXPECT_EQ(entries->image, kIconList);
    EXPECT_EQ(entries->data->kind, kDataTreeList);
    // An entry with a non-empty label shows it, one without falls back to the list name followed
    // by " entry"; each entry node keeps its index in the list, the entry itself and the record
    // owning the list.
    EXPECT_EQ(ChildTexts(entries), (std::vector<std::string>{"WHEEL.ACT", "Entries entry"}));
    DataTreeNode* second = entries->children[1].get();
    EXPECT_EQ(second->image, kIconListEntry);
    EXPECT_EQ(second->data->index, 1);
    EXPECT_EQ(second->data->entry, unnamed);
    EXPECT_EQ(second->data->record, object.record.get());
    // Entries nest their own lists.
    DataTreeNode* children = Child(second, "Children");
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(ChildTexts(children), (std::vector<std::string>{"Children entry"}));
    // The count covers every node built, nested lists and their entries included, which pins that
    // entries are expanded recursively.
    EXPECT_EQ(page.Tree().Count(), 10u);
    // The root is the current item that the rows and tabs follow.
    EXPECT_EQ(page.CurrentTreeItem(), root);
    EXPECT_EQ(page.Tree().GetSelectedItem(), nullptr) << "showing does not select in the tree";
}

TEST_F(DataPageTest, RecordWithoutSubRecordsShowsOnlyItsRoot)
{
    object.record = std::make_unique<CTestEntry>();
    static_cast<CTestEntry*>(object.record.get())->m_weight = 2.0f;
    page.OnSelectionChanged(Handle(object));
    ASSERT_NE(Root(), nullptr);
    // The entry's "Children" list is its one tree child; its plain members are all rows.
    EXPECT_EQ(ChildTexts(Root()), (std::vector<std::string>{"Children"}));
    // Two rows, Actor and Weight, each pointing at the record it edits.
    ASSERT_EQ(page.Rows().size(), 2u);
    EXPECT_EQ(page.Rows()[0].text, "Actor");
    EXPECT_EQ(page.Rows()[1].text, "Weight");
    EXPECT_EQ(page.Rows()[1].value, "2.000");
    EXPECT_EQ(page.Rows()[1].image, kIconFloat);
    EXPECT_EQ(page.Rows()[1].record, object.record.get());
}

TEST_F(DataPageTest, RowsSkipSubRecordsListsAndAbsentMembers)
{
    // Twenty rows; Detail and Entries are missing because they are tree children, and so is any
    // member absent from the record's current shape, such as Wire width, which appears only after
    // the Shape switch changes.
    CTestRecord* r = ShowTestRecord();
    std::vector<std::string> names;
    for (const DataMemberRow& row : page.Rows())
        names.push_back(row.text);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Float value",   "Integer value", "Text value",     "Flags value",
                         "File value",    "Pair value",    "Vector value",   "Quad value",
                         "Matrix value",  "Rows matrix",   "Pixelmap value", "Material value",
                         "Model value",   "Actor",         "Shape",          "Float array",
                         "Integer array", "Text array",    "Vector array",   "Rows array"}));
    // The list record and the single tab both follow the current item, here the root.
    EXPECT_EQ(page.ListRecord(), r);
    EXPECT_EQ(page.Tabs(), (std::vector<std::string>{"TestRecord"}));
}

TEST_F(DataPageTest, ButtonsFollowTheChosenItem)
{
    // One entry is added behind the page's back, and OnRecordChanged rebuilds the tree so the
    // Entries node has a child.
    CTestRecord* r = ShowTestRecord();
    int index = 0;
    r->CreateListEntry(ListOperation::Add, "Entries", &index);
    page.OnRecordChanged(Handle(object));
    DataTreeNode* entries = Child(Root(), "Entries");

    struct Case
    {
        const char* name;
        std::function<DataTreeNode*()> item;
        DataPageButtons buttons;
        int entryIndex;
    };
    // Add and Add multiple need a list or an entry chosen, Remove only an entry; EntryIndex is -1
    // when no list is involved and 0 for both the list holding one entry and that entry.
    const Case cases[] = {
        {"record", [&] { return Root(); }, {false, false, false}, -1},
        {"sub-record", [&] { return Child(Root(), "Detail"); }, {false, false, false}, -1},
        {"list", [&] { return entries; }, {true, true, false}, 0},
        {"entry", [&] { return entries->children[0].get(); }, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataTreeNode* item = c.item();
        Click(item);
        EXPECT_EQ(page.Buttons().add, c.buttons.add);
        EXPECT_EQ(page.Buttons().addMultiple, c.buttons.addMultiple);
        EXPECT_EQ(page.Buttons().remove, c.buttons.remove);
        EXPECT_EQ(page.EntryIndex(), c.entryIndex);
        // The tab names the clicked item, and clicking also selects it in the tree control.
        EXPECT_EQ(page.Tabs(), (std::vector<std::string>{item->text}));
        EXPECT_EQ(page.Tree().GetSelectedItem(), item);
    }
    // A list item lists no record: the page has a list owner and the list, no current item.
    Click(entries);
    EXPECT_EQ(page.CurrentTreeItem(), nullptr);
    EXPECT_EQ(page.ListOwner(), r);
    EXPECT_EQ(page.ListName(), "Entries");
    EXPECT_EQ(page.ListTreeItem(), entries);
    EXPECT_TRUE(page.Rows().empty()) << "a list with entries shows no rows";
}

TEST_F(DataPageTest, EmptyListShowsOneNothingRow)
{
    // The placeholder row of an empty list carries no record and no icon.
    ShowTestRecord();
    Click(Child(Root(), "Entries"));
    ASSERT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(page.Rows()[0].text, "(empty list)");
    EXPECT_EQ(page.Rows()[0].image, kIconNothing);
    EXPECT_EQ(page.Rows()[0].record, nullptr);
    EXPECT_FALSE(page.OpenEditorForRow(0)) << "the (empty list) row opens nothing";
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(DataPageTest, SampleCarTree)
{
    // The car record comes from the sample data; the test stops if it cannot be loaded.
    object.record = LoadSampleCar();
    ASSERT_NE(object.record, nullptr);
    page.OnSelectionChanged(Handle(object));
    DataTreeNode* root = Root();
    EXPECT_EQ(root->text, "Car");
    // Sub-records show their display names; wheels show their actor names as labels, while
    // unlabelled bounding shapes fall back to "Bounding shapes entry".
    EXPECT_EQ(ChildTexts(root),
              (std::vector<std::string>{"Damage data", "Mechanics data", "Master-crush data"}));
    DataTreeNode* part = Child(Child(root, "Mechanics data"), "Root part");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ChildTexts(part),
              (std::vector<std::string>{"Joint data", "Wheels", "Bounding shapes", "Sub parts"}));
    EXPECT_EQ(
        ChildTexts(Child(part, "Wheels")),
        (std::vector<std::string>{"FLPIVOT.ACT", "FRPIVOT.ACT", "RLWHEEL.ACT", "RRWHEEL.ACT"}));
    EXPECT_EQ(ChildTexts(Child(part, "Bounding shapes")),
              (std::vector<std::string>{"Bounding shapes entry", "Bounding shapes entry"}));

    // A wheel's members, as the sample holds them.
    Click(Child(part, "Wheels")->children[2].get());
    // Each component is formatted with three decimals.
    EXPECT_EQ(ValueOf("Suspension give"), "0.025");
    EXPECT_EQ(ValueOf("Position"), "0.780, 0.330, -1.320");
    EXPECT_EQ(ValueOf("Friction angles"), "80.000, 85.500");
    EXPECT_EQ(page.Tabs(), (std::vector<std::string>{"RLWHEEL.ACT"}));
    EXPECT_TRUE(page.Buttons().remove);
}

// [SECTION] What is shown: hints

TEST_F(DataPageTest, SelectionSequences)
{
    // The wheel is adopted by the car and has no record; car and track carry records of different
    // types; loose has none.
    FakeObject car{"CAR.ACT"}, wheel{"WHEEL.ACT"}, track{"TRACK.ACT"}, loose{"LOOSE.ACT"};
    car.record = std::make_unique<CTestRecord>();
    track.record = std::make_unique<CTestEntry>();
    car.Adopt(wheel);

    // A null handle and an object without a record both leave the page empty while nothing is
    // shown.
    page.OnSelectionChanged(DataPageObject());
    EXPECT_EQ(Root(), nullptr) << "nothing selected, nothing shown";
    page.OnSelectionChanged(Handle(loose));
    EXPECT_EQ(Root(), nullptr) << "an object without a record shows nothing";

    page.OnSelectionChanged(Handle(car));
    EXPECT_EQ(page.ShownObject(), Handle(car));
    EXPECT_EQ(page.RootRecord(), car.record.get());
    // The root node id tells a rebuilt tree from a kept one.
    const uint64_t rootId = Root()->id;

    page.OnSelectionChanged(Handle(wheel));
    EXPECT_EQ(page.ShownObject(), Handle(car)) << "the wheel's data owner is the car already shown";
    EXPECT_EQ(Root()->id, rootId) << "not rebuilt";
    page.OnSelectionChanged(Handle(car));
    EXPECT_EQ(Root()->id, rootId) << "selecting the shown object again keeps the tree";

    // A different object with its own record replaces what the page shows.
    page.OnSelectionChanged(Handle(track));
    EXPECT_EQ(page.ShownObject(), Handle(track));
    EXPECT_EQ(Root()->text, "TestEntry");

    page.OnSelectionChanged(Handle(loose));
    EXPECT_EQ(page.ShownObject(), Handle(track)) << "a selection without a record keeps the page";
    page.OnSelectionChanged(Handle(wheel));
    EXPECT_EQ(page.ShownObject(), Handle(track))
        << "the wheel carries no record of its own: the page keeps the track";
}

TEST_F(DataPageTest, ReplacedRecordIsShownAnewWithoutTouchingTheOldOne)
{
    // other starts without a record and gets one later, to check that changes to an object not
    // shown are ignored.
    FakeObject other{"OTHER.ACT"};
    ShowTestRecord();
    // An open editor on the float row lets the test check that it is released when the record
    // under it goes.
    ASSERT_NE(Open("Float value"), nullptr);
    page.OnSelectionChanged(DataPageObject());
    EXPECT_NE(page.OpenEditor(), nullptr) << "no change, the editor stays";

    // A command replaces the record (the old one is freed at once).
    object.record = std::make_unique<CTestEntry>();
    page.Revalidate(); // Hint::ObjectChanged and Hint::GameDataChanged check the shown record
    EXPECT_EQ(page.RootRecord(), object.record.get());
    EXPECT_EQ(Root()->text, "TestEntry");
    EXPECT_EQ(page.OpenEditor(), nullptr) << "let go, not applied";
    // The editor is disposed once and nothing counts as modified, so the freed record is never
    // written.
    EXPECT_EQ(host.log.disposals, 1);
    EXPECT_EQ(host.modified, 0);

    // Replaced again; the next selection hint notices it before anything else.
    object.record = std::make_unique<CTestRecord>();
    // A selection of an object without a record changes nothing by itself, yet the page checks its
    // shown record first, so the replaced record is shown.
    page.OnSelectionChanged(Handle(other));
    EXPECT_EQ(Root()->text, "TestRecord");

    // The record-changed hint re-shows the shown object only.
    const uint64_t rootId = Root()->id;
    other.record = std::make_unique<CTestEntry>();
    // other has a record but is not shown, so its change keeps the tree; the shown object's change
    // rebuilds it with a new root id.
    page.OnRecordChanged(Handle(other));
    EXPECT_EQ(Root()->id, rootId);
    page.OnRecordChanged(Handle(object));
    EXPECT_NE(Root()->id, rootId);
    EXPECT_EQ(page.ShownObject(), Handle(object));

    // The record taken away: the page empties but still follows the object.
    object.record.reset();
    page.OnRecordChanged(Handle(object));
    EXPECT_EQ(Root(), nullptr);
    EXPECT_FALSE(page.Buttons().add);
    // The page kept following the object while empty, so a record given back is shown on the next
    // record-changed hint.
    object.record = std::make_unique<CTestEntry>();
    page.OnRecordChanged(Handle(object));
    EXPECT_EQ(Root()->text, "TestEntry");
}

TEST_F(DataPageTest, ObjectLeavingTheSceneIsForgotten)
{
    // Text is typed but not applied; once the object leaves the scene and its record is gone,
    // Revalidate clears the page and disposes the editor without writing.
    ShowTestRecord();
    ASSERT_NE(Open("Text value"), nullptr);
    page.OpenEditor()->m_value.text = "typed";
    object.inScene = false;
    object.record.reset(); // deleted with the object
    page.Revalidate();
    EXPECT_EQ(page.ShownObject(), DataPageObject());
    EXPECT_EQ(Root(), nullptr);
    EXPECT_TRUE(page.Rows().empty());
    EXPECT_TRUE(page.Tabs().empty());
    EXPECT_EQ(page.OpenEditor(), nullptr);
    EXPECT_EQ(host.log.disposals, 1);
    EXPECT_EQ(host.modified, 0);
}

// A rebuilt hierarchy (or a delete and a new object) makes a new object where the shown one was:
// whichever hint comes next, the page forgets the one it showed, and never shows or edits the new
// one's record as if it were its record; chosen, the new one is shown as the new object it is.
TEST_F(DataPageTest, ANewObjectWhereTheShownOneWasIsNotTakenForIt)
{
    // Each hint is tried after the shown object is destroyed and a new one is built in the same
    // storage with its own record.
    struct Case
    {
        const char* name;
        std::function<void(DataPageModel&, const FakeObject&)> hint;
    };
    const Case cases[] = {
        {"a check of the shown object",
         [](DataPageModel& p, const FakeObject&) { p.Revalidate(); }},
        {"the new object's record changed",
         [](DataPageModel& p, const FakeObject& o) { p.OnRecordChanged(Handle(o)); }},
        {"a selection of nothing",
         [](DataPageModel& p, const FakeObject&) { p.OnSelectionChanged(DataPageObject()); }},
    };
    // ReusedAddress constructs each FakeObject in the same storage, so the new object sits exactly
    // where the shown one was; the assertion below checks that the address really is reused.
    ReusedAddress<FakeObject> place;
    int disposals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeObject* shown = place.Make("CAR.ACT");
        shown->record = std::make_unique<CTestRecord>();
        page.OnSelectionChanged(Handle(*shown));
        ASSERT_NE(Open("Text value"), nullptr);
        // The typed text must not reach the new object's record, which keeps its default text
        // afterwards.
        page.OpenEditor()->m_value.text = "typed";

        place.End();
        FakeObject* intruder = place.Make("INTRUDER.ACT");
        intruder->record = std::make_unique<CTestRecord>();
        const auto* intruderRecord = static_cast<const CTestRecord*>(intruder->record.get());
        ASSERT_EQ(static_cast<void*>(intruder), place.Address());

        // Whatever the hint, the page drops the shown object, the tree and the editor, disposing
        // the editor once per case without applying it.
        c.hint(page, *intruder);
        EXPECT_EQ(page.ShownObject(), DataPageObject());
        EXPECT_EQ(Root(), nullptr) << "the new object's record is not shown for the old one";
        EXPECT_EQ(page.OpenEditor(), nullptr);
        EXPECT_EQ(host.log.disposals, ++disposals) << "the editor is let go, not applied";
        EXPECT_EQ(host.modified, 0);
        EXPECT_EQ(intruderRecord->m_text, "Default text");

        // Chosen explicitly, the new object is shown with its own record.
        page.OnSelectionChanged(Handle(*intruder));
        EXPECT_EQ(page.ShownObject(), Handle(*intruder));
        EXPECT_EQ(page.RootRecord(), intruderRecord);
        // End destroys the new object and Revalidate lets the page forget it, so the next case
        // starts with nothing shown.
        place.End();
        page.Revalidate();
    }
}

// [SECTION] Editing

TEST_F(DataPageTest, EditorsByKindAndWhatTheyAreHanded)
{
    // Values are set after showing, then OnRecordChanged rebuilds the rows from them.
    CTestRecord* r = ShowTestRecord();
    r->m_float = 0.0001f;
    r->m_integer = 7;
    r->m_flags = 2;
    r->m_vector = {{1, 2, 3}};
    CDataObject::ResizeArray(&r->m_floats, 2);
    r->m_floats.Elements<float>()[1] = 1.25f;
    page.OnRecordChanged(Handle(object));

    struct Case
    {
        const char* member;
        DataEditorKind kind;
    };
    // String editors serve float, integer, text and file; flags, pair, vector, both matrices,
    // pixelmap and material, model and actor and the switch get their own kinds; of the arrays
    // here only the float array gets the array editor, and quads and the other arrays open none.
    const Case cases[] = {
        {"Float value", DataEditorKind::String},
        {"Integer value", DataEditorKind::String},
        {"Text value", DataEditorKind::String},
        {"File value", DataEditorKind::String},
        {"Flags value", DataEditorKind::Flags},
        {"Pair value", DataEditorKind::Vector2},
        {"Vector value", DataEditorKind::Vector3},
        {"Matrix value", DataEditorKind::Matrix34},
        {"Rows matrix", DataEditorKind::Matrix34},
        {"Pixelmap value", DataEditorKind::Material},
        {"Material value", DataEditorKind::Material},
        {"Model value", DataEditorKind::Actor},
        {"Actor", DataEditorKind::Actor},
        {"Shape", DataEditorKind::Switch},
        {"Float array", DataEditorKind::Array},
        {"Quad value", DataEditorKind::None},
        {"Integer array", DataEditorKind::None},
        {"Text array", DataEditorKind::None},
        {"Vector array", DataEditorKind::None},
        {"Rows array", DataEditorKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The request count taken before opening shows whether a None kind asked the host for
        // anything.
        const size_t asked = host.requests.size();
        DataItemEditor* editor = Open(c.member);
        EXPECT_EQ(page.OpenEditorKind(), c.kind);
        // With no editor the page keeps no edited type; otherwise it remembers the record and
        // member it edits, and the host received a request of the same kind.
        if (c.kind == DataEditorKind::None) {
            EXPECT_EQ(editor, nullptr);
            EXPECT_EQ(host.requests.size(), asked) << "no editor is asked for";
            EXPECT_EQ(page.EditedType(), 0u);
        } else {
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(page.EditedRecord(), r);
            EXPECT_EQ(page.EditedMember(), c.member);
            EXPECT_EQ(host.requests.back().kind, c.kind);
        }
    }
    // The value each editor was handed.
    auto request = [&](const char* member) {
        Open(member);
        return host.requests.back();
    };
    // 0.0001 is handed as "0.000", the same three-decimal text as its row; the flags editor gets
    // the raw bits and the option text, the switch its current option and option list, the array
    // its address and one formatted row per element.
    EXPECT_EQ(request("Float value").value.text, "0.000");
    EXPECT_EQ(request("Integer value").value.text, "7");
    EXPECT_EQ(request("Text value").value.text, "Default text");
    const DataEditorRequest flags = request("Flags value");
    EXPECT_EQ(flags.value.flags, 2u);
    EXPECT_EQ(flags.optionText, "Steerable,0x0001,Driven,0x0002");
    const DataEditorRequest shape = request("Shape");
    EXPECT_EQ(shape.value.text, "box");
    EXPECT_EQ(shape.optionText, "box,wireframe,polyhedron");
    EXPECT_EQ(request("Vector value").value.floats[2], 3.0f);
    const DataEditorRequest array = request("Float array");
    EXPECT_EQ(array.array, &r->m_floats);
    EXPECT_EQ(array.value.rows, (std::vector<std::string>{"0.000", "1.250"}));
    // The Matrix value member hands exactly kKindMatrix as its type.
    EXPECT_EQ(request("Matrix value").type, uint32_t(kKindMatrix));

    // A quad opens nothing and keeps its row text through the next close.
    const std::string quad = ValueOf("Quad value");
    EXPECT_EQ(Open("Quad value"), nullptr);
    page.OnItemchangedList();
    EXPECT_EQ(ValueOf("Quad value"), quad);
    EXPECT_EQ(host.modified, 0) << "opening and closing changed nothing";
    EXPECT_EQ(r->m_float, 0.0001f) << "the float handed as 0.000 was not written back";
}

TEST_F(DataPageTest, NumbersAreTakenBackOnlyWhenReadAndChanged)
{
    CTestRecord* r = ShowTestRecord();
    r->m_float = 0.0001f;
    r->m_integer = 5;
    page.OnRecordChanged(Handle(object));

    // Cases run in order on the same record, each starting from the values the previous one left;
    // a refused case leaves them as they were.
    struct Case
    {
        const char* name;
        const char* member;
        const char* typed;
        bool refused;
        float floatValue;
        int integerValue;
    };
    // A value is read back only if its text differs from what was handed, so "0.000" keeps 0.0001
    // exact. Leading blanks and trailing characters are allowed and integers take hex and octal
    // prefixes; text with no number, empty text, a float that is not finite and an integer past 32
    // bits are refused.
    const Case cases[] = {
        {"unchanged float text keeps the exact value", "Float value", "0.000", false, 0.0001f, 5},
        {"trailing characters are ignored", "Float value", "1.5x", false, 1.5f, 5},
        {"letters are refused", "Float value", "abc", true, 1.5f, 5},
        {"empty is refused", "Float value", "", true, 1.5f, 5},
        {"not finite is refused", "Float value", "1e99", true, 1.5f, 5},
        {"leading blanks read", "Float value", "  -2.25", false, -2.25f, 5},
        {"hex integer", "Integer value", "0x10", false, -2.25f, 16},
        {"octal integer as C reads it", "Integer value", "010", false, -2.25f, 8},
        {"integer past 32 bits refused", "Integer value", "99999999999", true, -2.25f, 8},
        {"integer letters refused", "Integer value", "twelve", true, -2.25f, 8},
        {"negative integer", "Integer value", "-3 apples", false, -2.25f, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataItemEditor* editor = Open(c.member);
        ASSERT_NE(editor, nullptr);
        editor->m_value.text = c.typed;
        // A refusal shows an error box that the test answers OK; the editor is still closed and
        // disposed.
        if (c.refused)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
        const size_t boxes = ui.MessageBox().Calls().size();
        EditorCloses(editor);
        EXPECT_EQ(page.OpenEditor(), nullptr);
        EXPECT_EQ(page.EditedType(), 0u);
        EXPECT_EQ(r->m_float, c.floatValue);
        EXPECT_EQ(r->m_integer, c.integerValue);
        // Exactly one box per refusal and none otherwise.
        ASSERT_EQ(ui.MessageBox().Calls().size(), boxes + (c.refused ? 1 : 0));
        if (c.refused) {
            const platform::MessageBoxCall& box = ui.MessageBox().Calls().back();
            EXPECT_EQ(box.text, "You entered invalid data.\nPlease try again.");
            EXPECT_EQ(box.caption, "Error.");
            EXPECT_EQ(box.type, platform::kMbOk | platform::kMbIconInformation);
        }
    }
    EXPECT_EQ(ValueOf("Float value"), "-2.250");
    EXPECT_EQ(ValueOf("Integer value"), "-3");
    // Five of the eleven closes changed a value, 1.5x, -2.25, 0x10, 010 and -3, and every close
    // disposed its editor.
    EXPECT_EQ(host.modified, 5);
    EXPECT_EQ(host.log.disposals, int(std::size(cases)));
}

TEST_F(DataPageTest, TextsTheFileCannotGiveBackAreRefused)
{
    CTestRecord* r = ShowTestRecord();
    struct Case
    {
        const char* typed;
        bool refused;
    };
    // Text containing "//", a newline or a carriage return, or beginning or ending with a space,
    // tab or vertical tab, is refused; an inner space, empty text and a single trailing slash are
    // accepted.
    const Case cases[] = {
        {"a//b", true},   {"//", true},    {"two\nlines", true}, {"cr\r", true}, {" lead", true},
        {"trail ", true}, {"\ttab", true}, {"vt\v", true},      {"in side", false},
        {"", false},      {"a/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case resets the text and rebuilds the rows, so the editor is handed "before".
        r->m_text = "before";
        page.OnRecordChanged(Handle(object));
        DataItemEditor* editor = Open("Text value");
        ASSERT_NE(editor, nullptr);
        editor->m_value.text = c.typed;
        if (c.refused)
            ui.MessageBox().QueueAnswer(platform::kIdOk);
        EditorCloses(editor);
        EXPECT_EQ(r->m_text, c.refused ? std::string("before") : std::string(c.typed));
        if (c.refused) {
            EXPECT_EQ(ui.MessageBox().Calls().back().caption, "Error.");
        }
    }
}

TEST_F(DataPageTest, SwitchChangeRebuildsTheSubtree)
{
    CTestRecord* r = ShowTestRecord();
    // The Detail node id is kept to prove the subtree is replaced, not updated in place; Wire
    // width is no row while Shape is "box".
    DataTreeNode* detail = Child(Root(), "Detail");
    const uint64_t detailId = detail->id;
    EXPECT_EQ(RowOf(page, "Wire width"), -1);

    DataItemEditor* editor = Open("Shape");
    ASSERT_NE(editor, nullptr);
    editor->m_value.text = "wireframe";
    // RowsVersion changes whenever the rows are refilled.
    const uint64_t rows = page.RowsVersion();
    EditorCloses(editor);
    EXPECT_EQ(r->m_shape, "wireframe");
    EXPECT_NE(page.RowsVersion(), rows) << "the rows were refilled";
    EXPECT_EQ(ValueOf("Shape"), "wireframe");
    EXPECT_NE(RowOf(page, "Wire width"), -1) << "the switch brought a member in";
    EXPECT_EQ(page.Tree().FindById(detailId), nullptr) << "the subtree was rebuilt";
    EXPECT_EQ(ChildTexts(Root()), (std::vector<std::string>{"Detail", "Entries"}));
    // After the rebuild the root is still the current item, and the change counts as one
    // modification.
    EXPECT_EQ(page.CurrentTreeItem(), Root());
    EXPECT_EQ(host.modified, 1);

    // The same option again changes nothing but the row.
    editor = Open("Shape");
    const uint64_t treeVersion = page.Tree().Version();
    const uint64_t rowsBefore = page.RowsVersion();
    EditorCloses(editor);
    EXPECT_EQ(page.Tree().Version(), treeVersion);
    EXPECT_EQ(page.RowsVersion(), rowsBefore);
    EXPECT_EQ(host.modified, 1);
}

TEST_F(DataPageTest, SwitchInACrushEntryOfTheCar)
{
    object.record = LoadSampleCar();
    ASSERT_NE(object.record, nullptr);
    page.OnSelectionChanged(Handle(object));
    // The first entry of the crush list is chosen, so the switch edited lives in a list entry
    // rather than the root record.
    DataTreeNode* crush = Child(Child(Root(), "Master-crush data"), "Crush data");
    ASSERT_NE(crush, nullptr);
    ASSERT_FALSE(crush->children.empty());
    DataTreeNode* entry = crush->children[0].get();
    Click(entry);
    const int before = RowOf(page, "Crush type");
    ASSERT_GE(before, 0);
    const std::string old = ValueOf("Crush type");
    // Whatever the sample holds, the new option differs from it, so the apply always changes the
    // switch.
    const std::string next = old == "detach" ? "flap" : "detach";
    DataItemEditor* editor = Open("Crush type");
    ASSERT_NE(editor, nullptr);
    editor->m_value.text = next;
    EditorCloses(editor);
    EXPECT_EQ(ValueOf("Crush type"), next);
    // The rebuild keeps the edited entry current, and afterwards its only tree child is Smash
    // data.
    EXPECT_EQ(page.CurrentTreeItem(), entry);
    EXPECT_EQ(ChildTexts(entry), (std::vector<std::string>{"Smash data"}));
}

TEST_F(DataPageTest, ClickOnAnItemTheApplyRebuildsSelectsTheCurrentItem)
{
    ShowTestRecord();
    DataTreeNode* detail = Child(Root(), "Detail");
    DataItemEditor* editor = Open("Shape");
    ASSERT_NE(editor, nullptr);
    editor->m_value.text = "polyhedron";
    // The click closes the editor, whose switch change rebuilds the item clicked.
    page.OnSelchangedTree(detail);
    // The clicked Detail node no longer exists after the rebuild, so the page falls back to its
    // current item, the root, and selects that in the tree.
    EXPECT_EQ(page.CurrentTreeItem(), Root());
    EXPECT_EQ(page.Tree().GetSelectedItem(), Root());
}

TEST_F(DataPageTest, OtherKindsTakenBackWhenChanged)
{
    CTestRecord* r = ShowTestRecord();

    // The flags keep bit 0x0100 though no option names it, and the row still names only Driven.
    DataItemEditor* editor = Open("Flags value");
    editor->m_value.flags = 0x0102;
    EditorCloses(editor);
    EXPECT_EQ(r->m_flags, 0x0102u);
    EXPECT_EQ(ValueOf("Flags value"), "Driven");

    editor = Open("Vector value");
    editor->m_value.floats[1] = 4.5f;
    EditorCloses(editor);
    EXPECT_EQ(r->m_vector.v[1], 4.5f);

    editor = Open("Pair value");
    editor->m_value.floats[0] = -1.0f;
    EditorCloses(editor);
    EXPECT_EQ(r->m_pair[0], -1.0f);

    // Index 11 is the last of the twelve floats of the row matrix.
    editor = Open("Rows matrix");
    editor->m_value.floats[11] = 9.0f;
    EditorCloses(editor);
    EXPECT_EQ(reinterpret_cast<const float*>(&r->m_rows)[11], 9.0f);

    editor = Open("Actor");
    editor->m_value.text = "BONNET.ACT";
    EditorCloses(editor);
    EXPECT_EQ(r->m_actor, "BONNET.ACT");

    editor = Open("Pixelmap value");
    editor->m_value.text = "rim.pix";
    EditorCloses(editor);
    EXPECT_EQ(r->m_pixelmap, "rim.pix");
    EXPECT_EQ(ValueOf("Pixelmap value"), "rim.pix");
    // Each of the six closes changed one value, so each counts one modification.
    EXPECT_EQ(host.modified, 6);
    EXPECT_EQ(host.log.commits, 6) << "pending values are brought in before every apply";
}

TEST_F(DataPageTest, FloatArrayRowsTakenBack)
{
    CTestRecord* r = ShowTestRecord();
    CDataObject::ResizeArray(&r->m_floats, 3);
    float* e = r->m_floats.Elements<float>();
    e[0] = 0.0001f;
    e[1] = 1.0f;
    e[2] = 2.0f;
    page.OnRecordChanged(Handle(object));

    // Rows shown "%.3f": only the edited row is read back, and a fourth row is added.
    DataItemEditor* editor = Open("Float array");
    editor->m_value.rows = {"0.000", "1.500", "2.000", "3.25"};
    EditorCloses(editor);
    ASSERT_EQ(r->m_floats.count, 4);
    e = r->m_floats.Elements<float>();
    // Rows 0 and 2 kept their handed text, so 0.0001 stays exact, while the edited 1.500 and the
    // new 3.25 are read.
    EXPECT_EQ(e[0], 0.0001f);
    EXPECT_EQ(e[1], 1.5f);
    EXPECT_EQ(e[3], 3.25f);
    EXPECT_EQ(ValueOf("Float array"), "0.000,1.500,2.000,3.250");

    // Cancel leaves the rows as handed: nothing changes.
    editor = Open("Float array");
    const int modified = host.modified;
    EditorCloses(editor);
    EXPECT_EQ(host.modified, modified);

    // Fewer rows shrink the array.
    editor = Open("Float array");
    editor->m_value.rows.resize(1);
    EditorCloses(editor);
    EXPECT_EQ(r->m_floats.count, 1);
    // Shrinking keeps the first element unrounded, since its row was not edited.
    EXPECT_EQ(r->m_floats.Elements<float>()[0], 0.0001f);
}

TEST_F(DataPageTest, ArrayChangedInPlaceIsNotRounded)
{
    CTestRecord* r = ShowTestRecord();
    CDataObject::ResizeArray(&r->m_floats, 3);
    float* e = r->m_floats.Elements<float>();
    e[0] = 1.23456f;
    e[1] = 2.34567f;
    e[2] = 3.45678f;
    page.OnRecordChanged(Handle(object));

    // The array editor removed the first element itself and its rows mirror what is left: the
    // rows moved up, but none was edited, so no element is read back from its three decimals.
    DataItemEditor* editor = Open("Float array");
    ASSERT_NE(editor, nullptr);
    e[0] = e[1];
    e[1] = e[2];
    CDataObject::ResizeArray(&r->m_floats, 2);
    editor->m_value.rows = {"2.346", "3.457"};
    EditorCloses(editor);
    ASSERT_EQ(r->m_floats.count, 2);
    // The rows match the current elements' text, so nothing is read back and the shifted values
    // keep their full precision.
    EXPECT_EQ(r->m_floats.Elements<float>()[0], 2.34567f);
    EXPECT_EQ(r->m_floats.Elements<float>()[1], 3.45678f);
    EXPECT_EQ(ValueOf("Float array"), "2.346,3.457");
}

TEST_F(DataPageTest, PageClosesTheEditorWithTheFullMask)
{
    CTestRecord* r = ShowTestRecord();
    // Each of these events closes an open editor; the last one opens the quad row, which opens
    // nothing of its own.
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"list item change", [&] { page.OnItemchangedList(); }},
        {"tab change", [&] { page.OnSelchangeTab(); }},
        {"click on the page", [&] { page.OnLButtonDown(); }},
        {"tree selection", [&] { page.OnSelchangedTree(Root()); }},
        {"another double click", [&] { page.OpenEditorForRow(RowOf(page, "Quad value")); }},
    };
    int n = 0;
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        DataItemEditor* editor = Open("Integer value");
        ASSERT_NE(editor, nullptr);
        // A fresh integer each round lets the test see that this round's apply happened.
        editor->m_value.text = std::to_string(++n);
        close();
        EXPECT_EQ(page.OpenEditor(), nullptr);
        EXPECT_EQ(r->m_integer, n) << "applied first";
        // The counts add up over the loop: one finish and one disposal per round.
        EXPECT_EQ(host.log.finishes, n) << "its window destroyed without call-back";
        EXPECT_EQ(host.log.disposals, n);
    }
}

TEST_F(DataPageTest, CallBackOfAnEditorThatIsNotOpenIsIgnored)
{
    CTestRecord* r = ShowTestRecord();
    EditorLog log;
    // An editor the page never opened, with its own log.
    FakeEditor stranger(DataEditorKind::String, log);
    stranger.m_value.text = "77";
    DataItemEditor* editor = Open("Integer value");
    // Call-backs from an editor other than the open one change nothing: the record keeps 0 and the
    // open editor stays; a null editor with kCloseAll is ignored as well.
    page.EditorDone(&stranger, kCloseApply);
    page.EditorDone(&stranger, kCloseDelete | kCloseForget);
    EXPECT_EQ(page.OpenEditor(), editor);
    EXPECT_EQ(r->m_integer, 0);
    EXPECT_EQ(log.disposals, 0);
    page.EditorDone(nullptr, kCloseAll);
    EXPECT_EQ(page.OpenEditor(), editor);
}

TEST_F(DataPageTest, HostWithoutAnEditorOfTheKindOpensNothing)
{
    ShowTestRecord();
    // With the host making no editors, nothing is open, no type is remembered, and the later close
    // modifies nothing.
    host.makeEditors = false;
    EXPECT_EQ(Open("Float value"), nullptr);
    EXPECT_EQ(page.EditedType(), 0u);
    page.OnItemchangedList();
    EXPECT_EQ(host.modified, 0);
}

// [SECTION] List entries

TEST_F(DataPageTest, AddToAnEmptyListThenRemoveIt)
{
    CTestRecord* r = ShowTestRecord();
    DataTreeNode* entries = Child(Root(), "Entries");
    // Add needs the list item chosen.
    Click(entries);
    page.OnAdd();
    // The new entry is unnamed, gets index 0, becomes current and selected, and brings its own
    // Children list; Remove is enabled for it.
    ASSERT_EQ(r->m_entries.Count(), 1);
    ASSERT_EQ(entries->children.size(), 1u);
    DataTreeNode* added = entries->children[0].get();
    EXPECT_EQ(added->text, "Entries entry");
    EXPECT_EQ(added->data->index, 0);
    EXPECT_EQ(added->data->entry, r->m_entries.Get(0));
    EXPECT_EQ(page.CurrentTreeItem(), added);
    EXPECT_EQ(page.Tree().GetSelectedItem(), added);
    EXPECT_EQ(ChildTexts(added), (std::vector<std::string>{"Children"}));
    EXPECT_TRUE(page.Buttons().remove);
    EXPECT_EQ(host.modified, 1);

    // Removing the only entry returns the selection to the list, which shows the placeholder row
    // again; each add or remove counts one modification.
    page.OnRemove();
    EXPECT_EQ(r->m_entries.Count(), 0);
    EXPECT_TRUE(entries->children.empty());
    EXPECT_EQ(page.Tree().GetSelectedItem(), entries) << "the only entry gone, the list is chosen";
    ASSERT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(page.Rows()[0].text, "(empty list)");
    EXPECT_EQ(host.modified, 2);
}

TEST_F(DataPageTest, RemovingTheSecondOfThreeRenumbersAndSelectsTheThird)
{
    CTestRecord* r = ShowTestRecord();
    int index = 0;
    // Three labelled entries, so the remaining labels show which one went.
    for (const char* name : {"A.ACT", "B.ACT", "C.ACT"})
        static_cast<CTestEntry*>(r->CreateListEntry(ListOperation::Add, "Entries", &index))
            ->m_actor = name;
    page.OnRecordChanged(Handle(object));
    DataTreeNode* entries = Child(Root(), "Entries");
    DataTreeNode* third = entries->children[2].get();
    Click(entries->children[1].get());
    // An editor open on the entry about to go is applied before it goes.
    DataItemEditor* editor = Open("Weight");
    editor->m_value.text = "3";
    page.OnRemove();
    EXPECT_EQ(page.OpenEditor(), nullptr);
    ASSERT_EQ(r->m_entries.Count(), 2);
    EXPECT_EQ(ChildTexts(entries), (std::vector<std::string>{"A.ACT", "C.ACT"}));
    // The third entry's node survives with its index renumbered from 2 to 1 and becomes current,
    // and the rows follow it.
    EXPECT_EQ(third->data->index, 1);
    EXPECT_EQ(page.CurrentTreeItem(), third);
    EXPECT_EQ(page.EntryIndex(), 1);
    EXPECT_EQ(ValueOf("Actor"), "C.ACT");

    // The last entry removed selects the one before it.
    page.OnRemove();
    EXPECT_EQ(ChildTexts(entries), (std::vector<std::string>{"A.ACT"}));
    EXPECT_EQ(page.CurrentTreeItem(), entries->children[0].get());
}

TEST_F(DataPageTest, ButtonsOutOfStateDoNothing)
{
    CTestRecord* r = ShowTestRecord();
    int index = 0;
    r->CreateListEntry(ListOperation::Add, "Entries", &index);
    page.OnRecordChanged(Handle(object));
    // With the root chosen there is no list, so Add, Remove and Add multiple are ignored.
    page.OnAdd(); // the record item is chosen: no list
    page.OnRemove();
    page.OnAddMultiple(MultipleListElementAddValues{3, kAddCountElements, true});
    Click(Child(Root(), "Entries"));
    page.OnRemove(); // a list item is chosen: Remove is off
    EXPECT_EQ(r->m_entries.Count(), 1);
    EXPECT_EQ(host.modified, 0);
}

TEST_F(DataPageTest, AddMultipleByCountAndByChildActor)
{
    FakeObject bonnet{"BONNET.ACT"}, bumper{"BUMPER.ACT"};
    CTestRecord* r = ShowTestRecord();
    DataTreeNode* entries = Child(Root(), "Entries");
    Click(entries);

    struct Case
    {
        const char* name;
        MultipleListElementAddValues values;
        std::vector<std::string> labels; // of all entries afterwards
    };
    // Counts of 0 and 256 add nothing while 255 is accepted later, so counts run from 1 to 255;
    // per child actor adds one entry per child, labelled by its actor, plus the base object's own
    // entry when the third value is set.
    const std::vector<Case> cases = {
        {"no children, base actor left out", {1, kAddElementPerChildActor, false}, {}},
        {"no children, base actor in", {1, kAddElementPerChildActor, true}, {"OBJECT.ACT"}},
        {"count of two",
         {2, kAddCountElements, false},
         {"OBJECT.ACT", "Entries entry", "Entries entry"}},
        {"count out of range", {0, kAddCountElements, true}, {}},
        {"count past the top", {256, kAddCountElements, true}, {}},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.OnAddMultiple(c.values);
        // An empty label list means nothing was added, so the previous expectation still holds.
        if (!c.labels.empty())
            expected = c.labels;
        EXPECT_EQ(ChildTexts(entries), expected);
        EXPECT_EQ(r->m_entries.Count(), int(expected.size()));
        EXPECT_EQ(page.Tree().GetSelectedItem(), entries) << "nothing new is selected";
    }
    EXPECT_TRUE(page.Rows().empty()) << "the summary no longer says the list is empty";
    // Only the second and third cases added entries, one modification each.
    EXPECT_EQ(host.modified, 2);

    object.Adopt(bonnet);
    object.Adopt(bumper);
    // Children adopted by the object give entries in adoption order, labelled by actor, with the
    // object itself last.
    page.OnAddMultiple({1, kAddElementPerChildActor, true});
    EXPECT_EQ(ChildTexts(entries),
              (std::vector<std::string>{"OBJECT.ACT", "Entries entry", "Entries entry",
                                        "BONNET.ACT", "BUMPER.ACT", "OBJECT.ACT"}));
    // Appended entries get consecutive indexes: BUMPER.ACT is at 4 and BONNET.ACT at 3.
    EXPECT_EQ(entries->children[4]->data->index, 4);
    EXPECT_EQ(static_cast<CTestEntry*>(r->m_entries.Get(3))->m_actor, "BONNET.ACT");

    // 255 is the largest count accepted.
    page.OnAddMultiple({255, kAddCountElements, true});
    EXPECT_EQ(r->m_entries.Count(), 6 + 255);
}

// [SECTION] Layout

TEST(DataPageLayoutTest, HalvesAndThirds)
{
    struct Case
    {
        int cx, cy;
        int tabY, listY, listHeight, treeHeight, thirdX;
    };
    // For 300 x 400 the tab sits at cy/2 = 200, the list at 220 just under the 20-high tab with
    // height 400 - 220 = 180, the tree fills 200 - 24 = 176 above the buttons, and the button
    // thirds start at 0, 100 and 200. For 100 x 31 the heights 31 - 35 and 15 - 24 would be
    // negative and are clamped to 0.
    const Case cases[] = {
        {300, 400, 200, 220, 180, 176, 100},
        {301, 401, 200, 220, 180, 176, 100}, // odd sizes round towards zero
        {100, 31, 15, 35, 0, 0, 33},         // too small: no negative heights
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cy);
        // 24 is the button height and 20 the tab height; the add button sits right above the tab,
        // so with cy 31 its y is -9 while heights stop at zero.
        const DataPageLayout l = DataPageModel::Layout(c.cx, c.cy, 24, 20);
        EXPECT_EQ(l.tab.y, c.tabY);
        EXPECT_EQ(l.tab.width, c.cx);
        EXPECT_EQ(l.tab.height, 20);
        EXPECT_EQ(l.list.y, c.listY);
        EXPECT_EQ(l.list.height, c.listHeight);
        EXPECT_EQ(l.tree.height, c.treeHeight);
        EXPECT_EQ(l.addMultiple.x, c.thirdX);
        EXPECT_EQ(l.remove.x, 2 * c.thirdX);
        EXPECT_EQ(l.add.width, c.thirdX);
        EXPECT_EQ(l.add.y, c.tabY - 24);
    }
}

TEST(DataPageLayoutTest, AButtonTooNarrowForItsTextTakesWhatItNeeds)
{
    struct Case
    {
        const char* name;
        int cx;
        std::array<int, 3> minimums;
        std::array<int, 3> x, width;
    };
    // Each button starts with a third; one whose minimum exceeds it takes its minimum and the rest
    // split what remains. At 240 the third is 80, the middle takes 95 and the others get 145/2 =
    // 72. At 210 the third is 70; after the middle's 95, 115/2 = 57 is below Remove's 70, so
    // Remove takes 70 and Add keeps 45. At 150 the minimums sum to 205, so each gets its own.
    const Case cases[] = {
        {"every text fits its third", 300, {40, 95, 70}, {0, 100, 200}, {100, 100, 100}},
        {"one needs more, two share", 240, {40, 95, 60}, {0, 72, 167}, {72, 95, 72}},
        {"two need more", 210, {40, 95, 70}, {0, 45, 140}, {45, 95, 70}},
        {"too narrow for all: each its own", 150, {40, 95, 70}, {0, 40, 135}, {40, 95, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataPageLayout l = DataPageModel::Layout(c.cx, 400, 24, 20, c.minimums);
        const DataPageRect buttons[3] = {l.add, l.addMultiple, l.remove};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(buttons[i].x, c.x[i]) << i;
            EXPECT_EQ(buttons[i].width, c.width[i]) << i;
            EXPECT_GE(buttons[i].width, c.minimums[i]) << i;
            // Buttons stay at cy/2 minus the button height, whatever their widths.
            EXPECT_EQ(buttons[i].y, 200 - 24);
        }
        EXPECT_EQ(l.tree.width, c.cx);
    }
}
