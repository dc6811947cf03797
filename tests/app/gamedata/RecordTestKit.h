// The generic record test kit: checks that any game record class keeps its file format, driven
// only through the CDataObject interface, so that each record class needs one table row
// (RecordTable_test.cpp).
//
// - Fixed point: write, read, write gives the same bytes, and the reader used every data line.
// - Name test against the file: the members the record names now, in iteration order, are the
//   keys of the lines it writes (counts, elements and nested records included).
// - Switch sweep: every choice of every switch (the product for few switches), plus a text that
//   is no choice, keeps the fixed point and the name-test order.
// - List sweep: two entries in every list, two more in every list of those, keep the fixed point.
// - Value fill: every member set to a value exact in six decimals reads back equal.
// - Truncation: the file cut after every line and every character reads without harm. Each cut
//   reads the file anew, so the work grows with the square of its size. A row for a large record
//   (a whole car) may ask for Truncation::SampledLines: then a file longer than
//   kFullTruncationBytes is cut at the start of every line and after every character of an
//   evenly spread sample of kSampledTruncationLines lines (the first and the last among them),
//   which keeps every kind of line under the knife at a bounded cost.
#pragma once

#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"
#include "app/gamedata/RootRecordFactory.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace recordkit {

// Where the truncation check cuts a record's file.
enum class Truncation {
    EveryCharacter, // after every character
    SampledLines,   // a large file: every line start, every character of a sample of lines
};

struct RecordClass
{
    const char* name;                                   // the record's type name
    std::function<std::unique_ptr<CDataObject>()> make; // a new record of the class
    bool root; // read through CDataFile::ReadFile (its type must be a root type)
    Truncation truncation = Truncation::EveryCharacter;
};

// Test names show the class name, not the row's bytes.
inline void PrintTo(const RecordClass& cls, std::ostream* out)
{
    *out << cls.name;
}

// Plain mode (no comments) for as long as it lives.
class PlainMode
{
public:
    explicit PlainMode(bool on) : m_saved(g_bNoDataFileComments) { g_bNoDataFileComments = on; }
    ~PlainMode() { g_bNoDataFileComments = m_saved; }
    PlainMode(const PlainMode&) = delete;
    PlainMode& operator=(const PlainMode&) = delete;

private:
    int m_saved;
};

// [SECTION] Writing and reading in memory

// A root record is written whole (header, identifier, members), any other record alone.
inline std::string WriteRecord(CDataObject& record, bool root, bool plain = false)
{
    PlainMode mode(plain);
    CDataFile::SetClock(FixedClock);
    CDataFile file;
    EXPECT_TRUE(file.OpenWriteText());
    if (root)
        EXPECT_EQ(file.WriteFile(&record), 1);
    else
        EXPECT_EQ(record.Write(&file), 1);
    EXPECT_TRUE(file.Close());
    return file.WrittenText();
}

// Reads text as the class reads it; *dataLinesLeft counts the data lines nobody read.
inline std::unique_ptr<CDataObject> ReadRecord(const RecordClass& cls, const std::string& text,
                                               int* dataLinesLeft = nullptr)
{
    CDataFile file;
    EXPECT_TRUE(file.OpenReadText(text));
    std::unique_ptr<CDataObject> record;
    if (cls.root) {
        record = file.ReadFile();
    } else {
        record = cls.make();
        record->Read(&file);
    }
    int left = 0;
    while (file.ReadDataLine() != 0)
        ++left;
    if (dataLinesLeft != nullptr)
        *dataLinesLeft = left;
    file.Close();
    return record;
}

// [SECTION] Walking a record

inline std::vector<std::string> SplitOptions(const std::string& options)
{
    std::vector<std::string> choices;
    size_t start = 0;
    while (start <= options.size()) {
        size_t comma = options.find(',', start);
        if (comma == std::string::npos)
            comma = options.size();
        std::string choice = options.substr(start, comma - start);
        const size_t first = choice.find_first_not_of(' ');
        const size_t last = choice.find_last_not_of(' ');
        choice = first == std::string::npos ? "" : choice.substr(first, last - first + 1);
        if (!choice.empty())
            choices.push_back(choice);
        start = comma + 1;
    }
    return choices;
}

// The members a record has now, in iteration order: (key, type code). A key met again (two
// descriptors of one key) is taken once, as lookups find the first.
inline std::vector<std::pair<std::string, uint32_t>> CurrentMembers(CDataObject& record)
{
    std::vector<std::pair<std::string, uint32_t>> members;
    record.RewindMembers();
    std::string key;
    uint32_t type = 0;
    while (record.NextMember(key, &type) != 0) {
        bool seen = false;
        for (const auto& m : members)
            seen = seen || m.first == key;
        if (!seen)
            members.emplace_back(key, type);
    }
    return members;
}

inline CDataObject* SubRecordOf(CDataObject& record, const std::string& key)
{
    CDataObject* sub = nullptr;
    record.GetMember(key, kMemberValue, &sub, nullptr, nullptr);
    return sub;
}

inline DataArray* ArrayOf(CDataObject& record, const std::string& key)
{
    DataArray* array = nullptr;
    record.GetMember(key, kMemberValue, &array, nullptr, nullptr);
    return array;
}

inline int ListCount(CDataObject& record, const std::string& key)
{
    int count = -1;
    record.CreateListEntry(ListOperation::Count, key, &count);
    return count;
}

// Every sub-record the record holds under the key now, in definition order. One key may name
// several sub-records (each written in its turn), which a lookup by key would not tell apart.
inline std::vector<CDataObject*> SubRecordsOf(CDataObject& record, const std::string& key)
{
    std::vector<CDataObject*> subs;
    for (const DataMember* m = record.FirstMember(); m != nullptr; m = m->next) {
        if (m->key != key || IsArrayType(m->type) || DataKind(m->type) != kKindSubRecord ||
            record.TransferMembers(TransferMode::NameTest, const_cast<DataMember*>(m)) == 0)
            continue;
        auto* sub = static_cast<CDataObject*>(m->data);
        if (std::find(subs.begin(), subs.end(), sub) == subs.end())
            subs.push_back(sub);
    }
    return subs;
}

// The record and its sub-records, depth first in member order (list entries not included).
inline void CollectRecords(CDataObject& record, std::vector<CDataObject*>& out)
{
    out.push_back(&record);
    for (const auto& [key, type] : CurrentMembers(record))
        if (!IsArrayType(type) && DataKind(type) == kKindSubRecord)
            for (CDataObject* sub : SubRecordsOf(record, key))
                CollectRecords(*sub, out);
}

// The comment keys the record's lines should carry, from its members alone.
inline void ExpectedKeys(CDataObject& record, std::vector<std::string>& out)
{
    for (const auto& [key, type] : CurrentMembers(record)) {
        const std::string count = "Number of '" + key + "' entries.";
        if (IsArrayType(type)) {
            out.push_back(count);
            if (DataArray* array = ArrayOf(record, key))
                for (int i = 0; i < array->count; ++i)
                    out.push_back(key);
        } else if (DataKind(type) == kKindSubRecord) {
            for (CDataObject* sub : SubRecordsOf(record, key))
                ExpectedKeys(*sub, out);
        } else if (DataKind(type) == kKindList) {
            out.push_back(count);
            for (int i = 0; i < ListCount(record, key); ++i) {
                int index = i;
                if (CDataObject* entry = record.CreateListEntry(ListOperation::Get, key, &index))
                    ExpectedKeys(*entry, out);
            }
        } else {
            out.push_back(key);
        }
    }
}

// The comment keys of the data lines of written text; data lines without a comment (matrix
// rows, fixed lines) carry none.
inline std::vector<std::string> WrittenKeys(const std::string& text)
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0)
            continue;
        const size_t comment = line.find("//");
        if (comment == std::string::npos)
            continue;
        keys.push_back(line.substr(comment + 3));
    }
    return keys;
}

// [SECTION] Checks

inline void ExpectFixedPoint(const RecordClass& cls, CDataObject& record)
{
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain mode" : "comment mode");
        const std::string first = WriteRecord(record, cls.root, plain);
        int left = -1;
        std::unique_ptr<CDataObject> copy = ReadRecord(cls, first, &left);
        ASSERT_TRUE(copy != nullptr);
        EXPECT_EQ(copy->GetName(), cls.name);
        EXPECT_EQ(left, 0) << "data lines left unread";
        EXPECT_EQ(WriteRecord(*copy, cls.root, plain), first);
    }
}

inline void ExpectNameTestMatchesFile(CDataObject& record)
{
    std::vector<std::string> expected;
    ExpectedKeys(record, expected);
    EXPECT_EQ(WrittenKeys(WriteRecord(record, false)), expected);
}

inline void CheckNewRecord(const RecordClass& cls)
{
    std::unique_ptr<CDataObject> record = cls.make();
    EXPECT_EQ(record->GetName(), cls.name);
    ExpectFixedPoint(cls, *record);
    ExpectNameTestMatchesFile(*record);
}

struct SwitchRef
{
    CDataObject* owner;
    std::string key;
    std::vector<std::string> choices;
};

inline std::vector<SwitchRef> CollectSwitches(CDataObject& record)
{
    std::vector<CDataObject*> records;
    CollectRecords(record, records);
    std::vector<SwitchRef> switches;
    for (CDataObject* owner : records) {
        // Every switch descriptor, also one hidden now: its choice may show other members.
        for (const DataMember* m = owner->FirstMember(); m != nullptr; m = m->next) {
            if (DataKind(m->type) != kKindSwitch || IsArrayType(m->type))
                continue;
            std::string options;
            owner->GetMember(m->key, kMemberOptions, nullptr, nullptr, &options);
            switches.push_back({owner, m->key, SplitOptions(options)});
        }
    }
    return switches;
}

inline void SetSwitch(const SwitchRef& s, const std::string& value)
{
    EXPECT_EQ(s.owner->SetMemberValue(s.key, &value), 1) << s.key;
}

// Every choice of every switch; the whole product when it has at most 64 combinations.
inline void SweepSwitches(const RecordClass& cls)
{
    std::unique_ptr<CDataObject> probe = cls.make();
    const size_t switchCount = CollectSwitches(*probe).size();
    size_t product = 1;
    for (const SwitchRef& s : CollectSwitches(*probe))
        product = product > 64 ? product : product * std::max<size_t>(1, s.choices.size());

    if (switchCount > 0 && product <= 64) {
        for (size_t combination = 0; combination < product; ++combination) {
            std::unique_ptr<CDataObject> record = cls.make();
            size_t rest = combination;
            std::string trace;
            for (const SwitchRef& s : CollectSwitches(*record)) {
                if (s.choices.empty())
                    continue;
                const std::string& choice = s.choices[rest % s.choices.size()];
                rest /= s.choices.size();
                SetSwitch(s, choice);
                trace += s.key + "=" + choice + " ";
            }
            SCOPED_TRACE(trace);
            ExpectFixedPoint(cls, *record);
            ExpectNameTestMatchesFile(*record);
        }
    }
    for (size_t i = 0; i < switchCount; ++i) {
        std::unique_ptr<CDataObject> probeRecord = cls.make();
        const SwitchRef probeSwitch = CollectSwitches(*probeRecord)[i];
        std::vector<std::string> values =
            product <= 64 ? std::vector<std::string>{} : probeSwitch.choices;
        values.push_back("not-a-choice");
        for (const std::string& value : values) {
            std::unique_ptr<CDataObject> record = cls.make();
            SetSwitch(CollectSwitches(*record)[i], value);
            SCOPED_TRACE(probeSwitch.key + "=" + value);
            ExpectFixedPoint(cls, *record);
            ExpectNameTestMatchesFile(*record);
        }
    }
}

// Two entries in every list of the record and its sub-records, and recursively in the entries'
// lists down to depth levels.
inline void FillLists(CDataObject& record, int depth)
{
    if (depth <= 0)
        return;
    std::vector<CDataObject*> records;
    CollectRecords(record, records);
    for (CDataObject* owner : records) {
        for (const auto& [key, type] : CurrentMembers(*owner)) {
            if (IsArrayType(type) || DataKind(type) != kKindList)
                continue;
            for (int n = 0; n < 2; ++n) {
                int index = -1;
                CDataObject* entry = owner->CreateListEntry(ListOperation::Add, key, &index);
                ASSERT_TRUE(entry != nullptr) << key;
                EXPECT_EQ(index, n);
                EXPECT_EQ(entry->GetParent(), owner);
                FillLists(*entry, depth - 1);
            }
        }
    }
}

inline void SweepLists(const RecordClass& cls)
{
    std::unique_ptr<CDataObject> record = cls.make();
    FillLists(*record, 2);
    ExpectFixedPoint(cls, *record);
    ExpectNameTestMatchesFile(*record);

    std::unique_ptr<CDataObject> copy = ReadRecord(cls, WriteRecord(*record, cls.root));
    ASSERT_TRUE(copy != nullptr);
    std::vector<CDataObject*> before, after;
    CollectRecords(*record, before);
    CollectRecords(*copy, after);
    ASSERT_EQ(before.size(), after.size());
    for (size_t r = 0; r < before.size(); ++r)
        for (const auto& [key, type] : CurrentMembers(*before[r])) {
            if (!IsArrayType(type) && DataKind(type) == kKindList) {
                EXPECT_EQ(ListCount(*after[r], key), ListCount(*before[r], key)) << key;
            }
        }
}

// A value exact in six decimals for each member the generic interface can set; arrays get three
// elements. Empty texts are tried in FillValues' own check.
inline void FillMember(CDataObject& record, const std::string& key, uint32_t type, int seed)
{
    const uint32_t kind = DataKind(type);
    const float base = 0.25f * float(seed);
    if (IsArrayType(type)) {
        DataArray* array = ArrayOf(record, key);
        ASSERT_TRUE(array != nullptr) << key;
        ASSERT_EQ(CDataObject::ResizeArray(array, 3), 1) << key;
        const int size = CDataObject::KindSize(array->elementType);
        for (int i = 0; i < 3; ++i) {
            if (IsTextKind(kind)) {
                array->Elements<std::string>()[i] = "item" + std::to_string(seed + i);
            } else if (kind == kKindInteger || kind == kKindFlags) {
                array->Elements<int>()[i] = seed * 7 - i;
            } else {
                float* values = array->Elements<float>() + i * (size / 4);
                for (int v = 0; v < size / 4; ++v)
                    values[v] = base + 0.5f * float(v) - float(i);
            }
        }
        return;
    }
    if (IsTextKind(kind)) {
        const std::string text = "text" + std::to_string(seed);
        EXPECT_EQ(record.SetMemberValue(key, &text), 1) << key;
    } else if (kind == kKindInteger || kind == kKindFlags) {
        const int value = -3 * seed;
        EXPECT_EQ(record.SetMemberValue(key, &value), 1) << key;
    } else if (kind == kKindFloat || kind == kKindFloatPair || kind == kKindVector ||
               kind == kKindMatrix) {
        float values[12];
        for (int v = 0; v < 12; ++v)
            values[v] = base - 0.5f * float(v);
        EXPECT_EQ(record.SetMemberValue(key, values), 1) << key;
    }
}

// Compares what GetMember gives for a member of two records.
inline void ExpectSameMember(CDataObject& a, CDataObject& b, const std::string& key, uint32_t type)
{
    const uint32_t kind = DataKind(type);
    if (IsArrayType(type)) {
        DataArray* x = ArrayOf(a, key);
        DataArray* y = ArrayOf(b, key);
        ASSERT_TRUE(x != nullptr && y != nullptr) << key;
        ASSERT_EQ(x->count, y->count) << key;
        for (int i = 0; i < x->count; ++i) {
            if (IsTextKind(kind)) {
                EXPECT_EQ(x->Elements<std::string>()[i], y->Elements<std::string>()[i]) << key;
            }
        }
        if (!IsTextKind(kind) && x->count > 0) {
            const size_t bytes = size_t(x->count) * size_t(CDataObject::KindSize(kind));
            EXPECT_EQ(std::memcmp(x->elements, y->elements, bytes), 0) << key;
        }
    } else if (IsTextKind(kind) || kind == kKindSwitch) {
        std::string x, y;
        a.GetMember(key, kMemberValue, &x, nullptr, nullptr);
        b.GetMember(key, kMemberValue, &y, nullptr, nullptr);
        EXPECT_EQ(x, y) << key;
    } else if (CDataObject::KindSize(type) > 0) {
        unsigned char x[64] = {}, y[64] = {};
        EXPECT_EQ(a.GetMember(key, kMemberValue, x, nullptr, nullptr), 1) << key;
        EXPECT_EQ(b.GetMember(key, kMemberValue, y, nullptr, nullptr), 1) << key;
        EXPECT_EQ(std::memcmp(x, y, size_t(CDataObject::KindSize(type))), 0) << key;
    }
}

inline void FillValues(const RecordClass& cls)
{
    std::unique_ptr<CDataObject> record = cls.make();
    std::vector<CDataObject*> records;
    CollectRecords(*record, records);
    int seed = 1;
    for (CDataObject* r : records)
        for (const auto& [key, type] : CurrentMembers(*r))
            FillMember(*r, key, type, seed++);
    ExpectFixedPoint(cls, *record);

    std::unique_ptr<CDataObject> copy = ReadRecord(cls, WriteRecord(*record, cls.root));
    ASSERT_TRUE(copy != nullptr);
    std::vector<CDataObject*> copies;
    CollectRecords(*copy, copies);
    ASSERT_EQ(copies.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
        for (const auto& [key, type] : CurrentMembers(*records[i]))
            ExpectSameMember(*records[i], *copies[i], key, type);

    // An emptied text reads back as "none".
    for (size_t i = 0; i < records.size(); ++i) {
        for (const auto& [key, type] : CurrentMembers(*records[i])) {
            if (IsArrayType(type) || !IsTextKind(DataKind(type)))
                continue;
            const std::string empty;
            records[i]->SetMemberValue(key, &empty);
            std::unique_ptr<CDataObject> again = ReadRecord(cls, WriteRecord(*record, cls.root));
            std::vector<CDataObject*> agains;
            CollectRecords(*again, agains);
            std::string value;
            agains[i]->GetMember(key, kMemberValue, &value, nullptr, nullptr);
            EXPECT_EQ(value, "none") << key;
        }
    }
}

// With Truncation::SampledLines, files up to this size are still cut after every character.
constexpr size_t kFullTruncationBytes = 4096;
// Lines of a larger file that are cut after every character; the others are cut at their start.
constexpr size_t kSampledTruncationLines = 40;

// Where to cut text: every position, or for Truncation::SampledLines and a text longer than
// kFullTruncationBytes the start of every line, every position inside the sampled lines and the
// end.
inline std::vector<size_t> TruncationCuts(const std::string& text, Truncation truncation)
{
    std::vector<size_t> cuts;
    if (truncation == Truncation::EveryCharacter || text.size() <= kFullTruncationBytes) {
        for (size_t cut = 0; cut <= text.size(); ++cut)
            cuts.push_back(cut);
        return cuts;
    }
    std::vector<size_t> starts = {0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && i + 1 < text.size())
            starts.push_back(i + 1);
    const size_t lines = starts.size();
    const size_t stride = std::max<size_t>(1, lines / kSampledTruncationLines);
    for (size_t line = 0; line < lines; ++line) {
        const size_t begin = starts[line];
        const size_t end = line + 1 < lines ? starts[line + 1] : text.size();
        cuts.push_back(begin);
        if (line % stride == 0 || line + 1 == lines)
            for (size_t cut = begin + 1; cut < end; ++cut)
                cuts.push_back(cut);
    }
    cuts.push_back(text.size());
    return cuts;
}

// The written file of a filled record cut after every line and after every character (of a
// sample of lines for a large file when the row asks for it, TruncationCuts).
inline void ReadTruncated(const RecordClass& cls)
{
    std::unique_ptr<CDataObject> record = cls.make();
    FillLists(*record, 2);
    const std::string text = WriteRecord(*record, cls.root);
    // The cut just before the last data line: any earlier cut at a line's end drops that line.
    const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    for (size_t cut : TruncationCuts(text, cls.truncation)) {
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(text.substr(0, cut)));
        std::unique_ptr<CDataObject> copy;
        if (cls.root) {
            copy = file.ReadFile();
        } else {
            copy = cls.make();
            EXPECT_EQ(copy->Read(&file), 1);
        }
        if (cut == text.size()) {
            EXPECT_TRUE(copy != nullptr);
            EXPECT_FALSE(file.ReadDamaged()) << "a written file reads back clean";
        } else if (copy != nullptr && cut > 0 && cut <= lastLine && text[cut - 1] == '\n') {
            EXPECT_TRUE(file.ReadDamaged()) << "cut at " << cut << " of " << text.size();
        }
    }
}

// Every check of the kit on one record class.
inline void CheckRecordClass(const RecordClass& cls)
{
    SCOPED_TRACE(cls.name);
    {
        SCOPED_TRACE("new record");
        CheckNewRecord(cls);
    }
    {
        SCOPED_TRACE("switch sweep");
        SweepSwitches(cls);
    }
    {
        SCOPED_TRACE("list sweep");
        SweepLists(cls);
    }
    {
        SCOPED_TRACE("value fill");
        FillValues(cls);
    }
    {
        SCOPED_TRACE("truncation");
        ReadTruncated(cls);
    }
}

} // namespace recordkit
