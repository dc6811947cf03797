// CDataObject: descriptors, generic member access, iteration, switches, arrays and lists.
#include "app/gamedata/DataObject.h"

#include "TestRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A record whose members are defined by the test; it answers the name test for every
// descriptor except those named in m_hidden.
class CLooseRecord : public CDataObject
{
public:
    // Gives the record the name "Loose". It starts with no members of its own, and each test adds
    // them through AddMember, so the descriptor chain holds exactly what that test added.
    CLooseRecord() : CDataObject("Loose") {}
    CDataObject* CreateListEntry(ListOperation operation, const std::string& key,
                                 int* index) override
    {
        // Only the exact key "List" reaches OperateList, which adds, gets, removes, counts or
        // clears CLooseRecord entries in m_list. Every other key answers nullptr.
        if (key == "List")
            return OperateList<CLooseRecord>(m_list, operation, index);
        return nullptr;
    }
    // Answers 1 for every mode except the name test. For the name test it answers 0 only for the
    // descriptor whose key equals m_hidden, which is how the iteration test makes member B absent.
    int TransferMembers(TransferMode mode, void* argument) override
    {
        if (mode != TransferMode::NameTest)
            return 1;
        // For the name test the argument points at the descriptor whose presence is being asked
        // about.
        const DataMember* asked = static_cast<const DataMember*>(argument);
        // Matching is exact string equality, so a key that differs only in case stays visible.
        return asked->key != m_hidden ? 1 : 0;
    }
    // Reading from an actor always reports success and reads nothing, so these records need no
    // scene.
    int FromActor(ts_actor*) override { return 1; }

    // Key of the one descriptor that the name test reports as absent.
    std::string m_hidden;
    // Holds the entries created through the "List" key. Remove, Clear and the record's own
    // destruction destroy them, as the counted test shows.
    DataList m_list;
};

// Counts live instances, to see entries destroyed.
class CCountedEntry : public CTestEntry
{
public:
    // Each construction adds one and each destruction takes one away, so s_live is the number of
    // entries alive at that moment.
    CCountedEntry() { ++s_live; }
    ~CCountedEntry() override { --s_live; }
    // Shared by every test in the process, so a test that uses it must end with it back at 0.
    static int s_live;
};
int CCountedEntry::s_live = 0;

// Same as CLooseRecord, except that its list builds CCountedEntry objects, so creation and
// destruction through the list show up in s_live.
class CCountedHolder : public CLooseRecord
{
public:
    CDataObject* CreateListEntry(ListOperation operation, const std::string& key,
                                 int* index) override
    {
        if (key == "List")
            return OperateList<CCountedEntry>(m_list, operation, index);
        return nullptr;
    }
};

} // namespace

// At AddMember a switch takes the text before the first comma, with trailing blanks trimmed, so
// "on  ,off" gives "on". With no comma, or a comma at the very start, the whole option text is
// kept.
TEST(DataObject, NewSwitchHoldsItsFirstChoice)
{
    struct Case
    {
        const char* name;
        const char* options;
        const char* value;
    };
    static const Case kCases[] = {
        {"first of three", "box,wireframe,polyhedron", "box"},
        {"no comma holds all", "normal", "normal"},
        {"single word none", "none", "none"},
        {"leading comma holds all", ",a", ",a"},
        {"trailing blanks trimmed", "on  ,off", "on"},
        {"empty options", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CLooseRecord record;
        // Starts as "old" so each case shows that AddMember overwrote it, even with empty options,
        // which leave an empty string.
        std::string value = "old";
        record.AddMember("Switch", &value, kKindSwitch, c.options);
        EXPECT_EQ(value, c.value);
        std::string options;
        // Asking for both bits fills the value and copies the option text unchanged. The call
        // answers 1 when the key is found.
        EXPECT_EQ(
            record.GetMember("Switch", kMemberValue | kMemberOptions, &value, nullptr, &options),
            1);
        EXPECT_EQ(options, c.options);
    }
}

// Unlike a switch, a flags member keeps its current value at AddMember (5 stays 5) and still
// reports its option text.
TEST(DataObject, FlagsKeepTheirOptionsAndValue)
{
    CLooseRecord record;
    uint32_t flags = 5;
    record.AddMember("Flags", &flags, kKindFlags, "Steerable,0x0001");
    EXPECT_EQ(flags, 5u);
    std::string options;
    uint32_t value = 0;
    EXPECT_EQ(record.GetMember("Flags", kMemberValue | kMemberOptions, &value, nullptr, &options),
              1);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(options, "Steerable,0x0001");
}

TEST(DataObject, OtherKindsGiveNoOptionText)
{
    CLooseRecord record;
    float f = 0;
    record.AddMember("Float", &f, kKindFloat, "ignored");
    std::string options = "unchanged";
    // A float member answers 1 for a found key but leaves the options string as it was, even
    // though "ignored" was passed at AddMember.
    EXPECT_EQ(record.GetMember("Float", kMemberOptions, nullptr, nullptr, &options), 1);
    EXPECT_EQ(options, "unchanged");
}

// Each kind copies its full size into the caller's buffer: 4 bytes for float, integer and flags, 8
// for a pair, 12 for a vector, 16 for a quad and 48 for a matrix. A file name fills a std::string.
TEST(DataObject, GetMemberCopiesEachKind)
{
    CTestRecord record;
    record.m_float = 1.5f;
    record.m_integer = -7;
    record.m_flags = 0x12;
    record.m_pair[1] = 2.0f;
    record.m_vector.v[2] = 3.0f;
    record.m_quad[3] = 4.0f;
    record.m_matrix.m[3][2] = 5.0f;
    record.m_file = "A.TXT";

    float f = 0;
    EXPECT_EQ(record.GetMember("Float value", kMemberValue, &f, nullptr, nullptr), 1);
    EXPECT_EQ(f, 1.5f);
    int i = 0;
    EXPECT_EQ(record.GetMember("Integer value", kMemberValue, &i, nullptr, nullptr), 1);
    EXPECT_EQ(i, -7);
    uint32_t u = 0;
    EXPECT_EQ(record.GetMember("Flags value", kMemberValue, &u, nullptr, nullptr), 1);
    EXPECT_EQ(u, 0x12u);
    float pair[2] = {};
    EXPECT_EQ(record.GetMember("Pair value", kMemberValue, pair, nullptr, nullptr), 1);
    EXPECT_EQ(pair[1], 2.0f);
    ts_vector3 v = {};
    EXPECT_EQ(record.GetMember("Vector value", kMemberValue, &v, nullptr, nullptr), 1);
    EXPECT_EQ(v.v[2], 3.0f);
    float quad[4] = {};
    EXPECT_EQ(record.GetMember("Quad value", kMemberValue, quad, nullptr, nullptr), 1);
    EXPECT_EQ(quad[3], 4.0f);
    ts_matrix34 m = {};
    EXPECT_EQ(record.GetMember("Matrix value", kMemberValue, &m, nullptr, nullptr), 1);
    EXPECT_EQ(m.m[3][2], 5.0f);
    std::string text;
    EXPECT_EQ(record.GetMember("File value", kMemberValue, &text, nullptr, nullptr), 1);
    EXPECT_EQ(text, "A.TXT");
    CDataObject* sub = nullptr;
    // For a sub-record the value written is the address of the embedded m_detail, not a copy of
    // it.
    EXPECT_EQ(record.GetMember("Detail", kMemberValue, &sub, nullptr, nullptr), 1);
    EXPECT_EQ(sub, &record.m_detail);
}

TEST(DataObject, ArrayMemberGivesItsArrayNotItsValues)
{
    CTestRecord record;
    // Makes room for two floats and sets the first to 9, so the refused set below can be seen to
    // change nothing.
    ASSERT_EQ(CDataObject::ResizeArray(&record.m_floats, 2), 1);
    record.m_floats.Elements<float>()[0] = 9.0f;

    DataArray* array = nullptr;
    uint32_t type = 0;
    EXPECT_EQ(record.GetMember("Float array", kMemberValue | kMemberType, &array, &type, nullptr),
              1);
    EXPECT_EQ(array, &record.m_floats);
    // The member type is the element type plus kTypeArray. The array's own elementType lacks that
    // bit.
    EXPECT_EQ(type, kKindFloat | kTypeArray | kHintExtentX);
    EXPECT_EQ(array->elementType, kKindFloat | kHintExtentX);

    const float values[2] = {1.0f, 2.0f};
    // SetMemberValue refuses an array member with 0, leaving both its count and its values as they
    // were.
    EXPECT_EQ(record.SetMemberValue("Float array", values), 0);
    EXPECT_EQ(record.m_floats.count, 2);
    EXPECT_EQ(record.m_floats.Elements<float>()[0], 9.0f);
}

TEST(DataObject, ListMemberGivesTypeButNoValue)
{
    CTestRecord record;
    uint32_t type = 0;
    int dummy = 0;
    // A list has no value that can be copied, so asking for one with a pointer given answers 0.
    // The type is still written first.
    EXPECT_EQ(record.GetMember("Entries", kMemberValue | kMemberType, &dummy, &type, nullptr), 0);
    EXPECT_EQ(type, kTypeList);
    EXPECT_EQ(record.GetMember("Entries", kMemberType, nullptr, &type, nullptr), 1);
    EXPECT_EQ(record.GetMember("Entries", kMemberValue, nullptr, nullptr, nullptr), 1)
        << "no value pointer, nothing asked";
}

TEST(DataObject, UnknownKeysAnswerNothing)
{
    CTestRecord record;
    float f = 3.0f;
    uint32_t type = 77;
    // Keys match case-sensitively, so "float value" misses "Float value". On a miss neither output
    // is written.
    EXPECT_EQ(record.GetMember("float value", kMemberValue | kMemberType, &f, &type, nullptr), 0);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(record.SetMemberValue("No such key", &f), 0);
    EXPECT_EQ(record.FindMemberOwner("No such key"), nullptr);
    // -2 is the answer for a key that names no switch, here because it names nothing at all.
    EXPECT_EQ(record.CompareSwitch("No such key", "box"), -2);
}

TEST(DataObject, SetMemberValueByKind)
{
    struct Case
    {
        const char* key;
        bool accepted;
    };
    // Refused kinds are the quad, the sub-record, the list and the array. Each of these answers 0
    // and keeps its old value.
    static const Case kCases[] = {
        {"Float value", true},  {"Integer value", true}, {"Flags value", true},
        {"Text value", true},   {"File value", true},    {"Pair value", true},
        {"Vector value", true}, {"Matrix value", true},  {"Pixelmap value", true},
        {"Actor", true},        {"Shape", true},         {"Quad value", false},
        {"Detail", false},      {"Entries", false},      {"Float array", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        CTestRecord record;
        uint32_t type = 0;
        ASSERT_EQ(record.GetMember(c.key, kMemberType, nullptr, &type, nullptr), 1);
        // Text-like kinds and switches take a std::string. Every other kind reads its bytes from
        // numbers, whose values 1 to 12 fill even a 48-byte matrix.
        const bool text = IsTextKind(DataKind(type)) || DataKind(type) == kKindSwitch;
        const std::string newText = "set";
        float numbers[12];
        for (int i = 0; i < 12; ++i)
            numbers[i] = float(i + 1);
        const void* value = text ? static_cast<const void*>(&newText) : numbers;
        EXPECT_EQ(record.SetMemberValue(c.key, value), c.accepted ? 1 : 0);
        if (!c.accepted || IsArrayType(type))
            continue;
        if (text) {
            std::string got;
            record.GetMember(c.key, kMemberValue, &got, nullptr, nullptr);
            EXPECT_EQ(got, "set");
        } else {
            // 48 bytes holds the largest value read here. Only the first KindSize bytes are
            // compared, e.g. 12 for the vector.
            unsigned char got[48] = {};
            record.GetMember(c.key, kMemberValue, got, nullptr, nullptr);
            EXPECT_EQ(std::memcmp(got, numbers, size_t(CDataObject::KindSize(type))), 0);
        }
    }
    CTestRecord record;
    // A null value pointer is refused with 0, even for a kind that would otherwise be accepted.
    EXPECT_EQ(record.SetMemberValue("Float value", nullptr), 0);
    float quad[4] = {1, 2, 3, 4};
    record.SetMemberValue("Quad value", quad);
    EXPECT_EQ(record.m_quad[0], 0.0f) << "a refused kind is left untouched";
}

TEST(DataObject, SwitchIsSetWithoutCheckingItsOptions)
{
    CTestRecord record;
    const std::string value = "sphere";
    // The value is stored without any check against the switch's option list, so an unlisted
    // choice like "sphere" is kept.
    EXPECT_EQ(record.SetMemberValue("Shape", &value), 1);
    EXPECT_EQ(record.m_shape, "sphere");
}

// AddMember does not merge a repeated key. Both descriptors stay in the chain linked through next,
// while GetMember and SetMemberValue act only on the first, so the second float keeps 2.
TEST(DataObject, DuplicateKeysGiveTwoDescriptorsAndLookupsFindTheFirst)
{
    CLooseRecord record;
    float first = 1.0f, second = 2.0f;
    record.AddMember("Points", &first, kKindFloat);
    record.AddMember("Points", &second, kKindFloat);
    int descriptors = 0;
    for (const DataMember* m = record.FirstMember(); m != nullptr; m = m->next)
        ++descriptors;
    EXPECT_EQ(descriptors, 2);
    float got = 0;
    record.GetMember("Points", kMemberValue, &got, nullptr, nullptr);
    EXPECT_EQ(got, 1.0f);
    const float set = 5.0f;
    record.SetMemberValue("Points", &set);
    EXPECT_EQ(first, 5.0f);
    EXPECT_EQ(second, 2.0f);
}

TEST(DataObject, IterationSkipsAbsentMembersAndStaysEnded)
{
    CLooseRecord record;
    float a = 0, b = 0, c = 0;
    record.AddMember("A", &a, kKindFloat);
    record.AddMember("B", &b, kKindInteger);
    record.AddMember("C", &c, kKindFloat);
    record.m_hidden = "B";

    std::string key;
    uint32_t type = 0;
    // NextMember answers 0 until RewindMembers starts a pass.
    EXPECT_EQ(record.NextMember(key, &type), 0) << "no iteration before the rewind";
    record.RewindMembers();
    // The pass skips any descriptor whose name test answers 0 (B here).
    ASSERT_EQ(record.NextMember(key, &type), 1);
    EXPECT_EQ(key, "A");
    ASSERT_EQ(record.NextMember(key, &type), 1);
    EXPECT_EQ(key, "C");
    EXPECT_EQ(type, kKindFloat);
    // After the last member every further call keeps answering 0, until a new rewind starts again
    // from the first.
    EXPECT_EQ(record.NextMember(key, &type), 0);
    EXPECT_EQ(record.NextMember(key, &type), 0);
    record.RewindMembers();
    EXPECT_EQ(record.NextMember(key, &type), 1);
    EXPECT_EQ(key, "A");
}

TEST(DataObject, IterationFollowsTheSwitches)
{
    CTestRecord record;
    // Runs one full pass from a rewind and joins the keys with ";", so their order can be checked
    // as a substring.
    auto keys = [&record] {
        std::string all, key;
        record.RewindMembers();
        while (record.NextMember(key, nullptr) != 0)
            all += key + ";";
        return all;
    };
    EXPECT_EQ(keys().find("Wire width"), std::string::npos);
    record.m_shape = "wireframe";
    // Which members iteration yields depends on switch values. "Wire width" appears only once
    // Shape is "wireframe", and then it comes right after Shape and before Detail.
    EXPECT_NE(keys().find("Shape;Wire width;Detail;"), std::string::npos);
}

TEST(DataObject, CompareSwitchAnswersFromTheHolder)
{
    CTestRecord record;
    // A sub-record's parent is the record that holds it. FindMemberOwner looks in the object
    // first, then upwards to its holder.
    EXPECT_EQ(record.m_detail.GetParent(), &record);
    EXPECT_EQ(record.m_detail.FindMemberOwner("Shape"), &record);
    EXPECT_EQ(record.m_detail.FindMemberOwner("Mode"), &record.m_detail);
    // CompareSwitch answers 0 on an exact, case-sensitive match, a non-zero value for another
    // choice, and -2 when the key is not a switch.
    EXPECT_EQ(record.m_detail.CompareSwitch("Shape", "box"), 0);
    EXPECT_NE(record.m_detail.CompareSwitch("Shape", "Box"), 0) << "case matters";
    EXPECT_NE(record.m_detail.CompareSwitch("Shape", "wireframe"), 0);
    EXPECT_EQ(record.CompareSwitch("Float value", "1"), -2) << "not a switch";
    EXPECT_EQ(record.m_detail.CompareSwitch("Mode", "on"), 0);
    EXPECT_EQ(record.CompareSwitch("Mode", "on"), -2) << "switches are found upwards only";
}

TEST(DataObject, KindSizes)
{
    struct Case
    {
        uint32_t type;
        int size;
    };
    // Text-like kinds, flags and switches count 4 bytes. Sub-records, lists and kinds 0 and 10
    // give -1. Array and hint bits are ignored, so a vector array still gives 12.
    static const Case kCases[] = {
        {kKindFloat, 4},
        {kKindInteger, 4},
        {kKindText, 4},
        {kKindFlags, 4},
        {kKindFileName, 4},
        {kKindFloatPair, 8},
        {kKindVector, 12},
        {kKindFloatQuad, 16},
        {kKindMatrix, 48},
        {kKindMatrix44, 64},
        {kKindPixelmapName, 4},
        {kKindActorName, 4},
        {kKindSwitch, 4},
        {kKindSubRecord, -1},
        {kKindList, -1},
        {0, -1},
        {10, -1},
        {kKindVector | kTypeArray | kHintPoint, 12},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CDataObject::KindSize(c.type), c.size) << c.type;
}

TEST(DataObject, ResizeTextArrayKeepsLeadingValues)
{
    DataArray array;
    array.elementType = kKindPixelmapName;
    ASSERT_EQ(CDataObject::ResizeArray(&array, 3), 1);
    array.Elements<std::string>()[0] = "one";
    array.Elements<std::string>()[2] = "three";
    // Shrinking from 3 to 1 drops the trailing strings and keeps "one".
    ASSERT_EQ(CDataObject::ResizeArray(&array, 1), 1);
    EXPECT_EQ(array.count, 1);
    EXPECT_EQ(array.Elements<std::string>()[0], "one");
    // Growing again adds empty strings after the kept ones.
    ASSERT_EQ(CDataObject::ResizeArray(&array, 3), 1);
    EXPECT_EQ(array.Elements<std::string>()[0], "one");
    EXPECT_EQ(array.Elements<std::string>()[1], "");
    EXPECT_EQ(array.Elements<std::string>()[2], "");
    std::string* before = array.Elements<std::string>();
    EXPECT_EQ(CDataObject::ResizeArray(&array, 3), 1);
    EXPECT_EQ(array.Elements<std::string>(), before) << "the same count changes nothing";
    // Resizing to 0 frees the storage, leaving elements null and count 0.
    ASSERT_EQ(CDataObject::ResizeArray(&array, 0), 1);
    EXPECT_EQ(array.elements, nullptr);
    EXPECT_EQ(array.count, 0);
}

TEST(DataObject, ResizeNumberArrayZeroesNewValues)
{
    DataArray array;
    array.elementType = kKindVector;
    ASSERT_EQ(CDataObject::ResizeArray(&array, 1), 1);
    array.Elements<ts_vector3>()[0] = {{1, 2, 3}};
    // For number kinds, values already present carry over and new slots are zero-filled. Growing
    // from 1 to 4 vectors keeps {1,2,3} in slot 0 and zeros in slots 1 to 3.
    ASSERT_EQ(CDataObject::ResizeArray(&array, 4), 1);
    EXPECT_EQ(array.Elements<ts_vector3>()[0].v[2], 3.0f);
    for (int i = 1; i < 4; ++i)
        for (float c : array.Elements<ts_vector3>()[i].v)
            EXPECT_EQ(c, 0.0f);
}

TEST(DataObject, ResizeRefusesBadArguments)
{
    DataArray array;
    array.elementType = kKindFloat;
    // ResizeArray answers 0 for a null array, a negative count, or an element kind with no size
    // (KindSize -1, as for a sub-record). In every refused case the count stays 0.
    EXPECT_EQ(CDataObject::ResizeArray(nullptr, 2), 0);
    EXPECT_EQ(CDataObject::ResizeArray(&array, -1), 0);
    array.elementType = kKindSubRecord;
    EXPECT_EQ(CDataObject::ResizeArray(&array, 2), 0);
    EXPECT_EQ(array.count, 0);
}

TEST(DataObject, ListOperations)
{
    CTestRecord record;
    int index = -1;
    // Add appends a new entry whose parent is the record and writes its position to index, here 0.
    CDataObject* first = record.CreateListEntry(ListOperation::Add, "Entries", &index);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(first->GetParent(), &record);
    EXPECT_EQ(first->GetName(), "TestEntry");
    CDataObject* second = record.CreateListEntry(ListOperation::Add, "Entries", &index);
    EXPECT_EQ(index, 1);
    CDataObject* third = record.CreateListEntry(ListOperation::Add, "Entries", &index);

    // Count writes the number of entries to index and returns nullptr.
    EXPECT_EQ(record.CreateListEntry(ListOperation::Count, "Entries", &index), nullptr);
    EXPECT_EQ(index, 3);
    index = 1;
    EXPECT_EQ(record.CreateListEntry(ListOperation::Get, "Entries", &index), second);
    // Get and Remove accept only indexes from 0 to count-1. Both -1 and 3 are refused without
    // changing the list.
    for (int bad : {-1, 3}) {
        index = bad;
        EXPECT_EQ(record.CreateListEntry(ListOperation::Get, "Entries", &index), nullptr);
        EXPECT_EQ(record.CreateListEntry(ListOperation::Remove, "Entries", &index), nullptr);
    }
    index = 1;
    // Removing index 1 returns a non-null pointer and closes the gap, leaving first then third.
    EXPECT_NE(record.CreateListEntry(ListOperation::Remove, "Entries", &index), nullptr);
    EXPECT_EQ(record.m_entries.Count(), 2);
    EXPECT_EQ(record.m_entries.Get(0), first);
    EXPECT_EQ(record.m_entries.Get(1), third);

    index = 0;
    // List keys match case-sensitively. A key that exists but is not a list (Detail) is refused
    // like an unknown one.
    EXPECT_EQ(record.CreateListEntry(ListOperation::Add, "entries", &index), nullptr);
    EXPECT_EQ(record.CreateListEntry(ListOperation::Count, "Detail", &index), nullptr);
    EXPECT_EQ(index, 0) << "an unknown key changes nothing";
    // An operation value outside the enum also gives nullptr.
    EXPECT_EQ(record.CreateListEntry(static_cast<ListOperation>(9), "Entries", &index), nullptr);

    // Clear takes no index pointer and empties the list.
    EXPECT_EQ(record.CreateListEntry(ListOperation::Clear, "Entries", nullptr), nullptr);
    EXPECT_EQ(record.m_entries.Count(), 0);
    // Lists are not looked up through the parent, so the sub-record has no "Entries" and refuses.
    EXPECT_EQ(record.m_detail.CreateListEntry(ListOperation::Add, "Entries", &index), nullptr);
}

TEST(DataObject, RemovingOrClearingDestroysEntries)
{
    {
        CCountedHolder holder;
        int index = 0;
        for (int i = 0; i < 3; ++i)
            holder.CreateListEntry(ListOperation::Add, "List", &index);
        EXPECT_EQ(CCountedEntry::s_live, 3);
        index = 0;
        // Remove destroys the entry it takes out, and Clear destroys all the rest.
        holder.CreateListEntry(ListOperation::Remove, "List", &index);
        EXPECT_EQ(CCountedEntry::s_live, 2);
        holder.CreateListEntry(ListOperation::Clear, "List", nullptr);
        EXPECT_EQ(CCountedEntry::s_live, 0);
        holder.CreateListEntry(ListOperation::Add, "List", &index);
        EXPECT_EQ(CCountedEntry::s_live, 1);
    }
    EXPECT_EQ(CCountedEntry::s_live, 0) << "the record destroys what its lists hold";
}

TEST(DataObject, NewRecordStartsZeroed)
{
    CTestRecord record;
    // A new record starts with its numbers and matrix at zero, its text and switches at their
    // default values, no list entries, and an empty array with no storage.
    EXPECT_EQ(record.GetName(), "TestRecord");
    EXPECT_EQ(record.GetParent(), nullptr);
    EXPECT_EQ(record.m_float, 0.0f);
    EXPECT_EQ(record.m_integer, 0);
    EXPECT_EQ(record.m_flags, 0u);
    for (float c : record.m_matrix.m[3])
        EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(record.m_text, "Default text");
    EXPECT_EQ(record.m_shape, "box");
    EXPECT_EQ(record.m_detail.m_name, "Sub Name Here");
    EXPECT_EQ(record.m_detail.m_mode, "on");
    EXPECT_EQ(record.m_entries.Count(), 0);
    EXPECT_EQ(record.m_floats.count, 0);
    EXPECT_EQ(record.m_floats.elements, nullptr);
}
