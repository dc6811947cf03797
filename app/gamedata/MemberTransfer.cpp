// MemberTransfer: define, read, write and name-test, member by member.
#include "app/gamedata/MemberTransfer.h"

#include "app/gamedata/DataFile.h"

#include <cassert>
#include <string>

// Members are transferred through raw addresses, and arrays index pairs and quads as flat floats,
// so these sizes must hold.
static_assert(sizeof(float) == 4 && sizeof(int) == 4, "records keep 32-bit floats and integers");
static_assert(sizeof(ts_vector3) == 12, "a vector member is three packed floats");
static_assert(sizeof(ts_matrix34) == 48, "a matrix member is twelve packed floats");

static const char kNoneText[] = "none";
// The characters skipped when deciding whether a text value is blank.
static const char kWhiteSpace[] = " \t\r\n\v\f";

static std::string CountComment(const char* key)
{
    // For example, "Number of 'Frame data' entries."
    return std::string("Number of '") + key + "' entries.";
}

static std::string EntryComment(const char* key, int number)
{
    // List passes i + 1, so entries are numbered from 1: "Frame data entry #1".
    return std::string(key) + " entry #" + std::to_string(number);
}

static std::string SubRecordComment(const char* key)
{
    return std::string("Sub member: ") + key;
}

// The count line of a list or an array. Each entry of a written list has at least its comment
// line and each element of a written array a line of its own: a count beyond the lines left, or
// below 0, is damage, and is cut to what the file can hold.
static int ReadEntryCount(CDataFile* file)
{
    int count = 0;
    // A count line that does not read gives 0.
    if (file->ReadInt(&count) == 0)
        count = 0;
    if (count > file->LinesLeft() || count < 0) {
        file->NoteDamage();
        // For example, with 5 lines left, a count of 12 is cut to 5; a count of -3 becomes 0. Both
        // are noted as damage.
        count = count < 0 ? 0 : file->LinesLeft();
    }
    return count;
}

MemberTransfer::MemberTransfer(CDataObject& record, TransferMode mode, void* argument)
    : m_record(record), m_mode(mode)
{
    // Only the pointer for the mode is set: the file in Read and Write, the asked member in
    // NameTest. Define uses neither, and the other stays null.
    if (mode == TransferMode::Read || mode == TransferMode::Write)
        m_file = static_cast<CDataFile*>(argument);
    else if (mode == TransferMode::NameTest)
        m_asked = static_cast<const DataMember*>(argument);
}

int MemberTransfer::Result() const
{
    switch (m_mode) {
    case TransferMode::NameTest:
        return m_matched ? 1 : 0;
    case TransferMode::Write:
        // A write counts only with a file still in writing state and no failure so far. Define and
        // Read always report 1.
        return m_file != nullptr && m_file->IsWriting() && !m_file->Failed() ? 1 : 0;
    default:
        return 1;
    }
}

std::string MemberTransfer::TextForFile(const std::string& value)
{
    // Written as it is, an empty or blank value leaves a line that readers skip as blank, and one
    // starting with "//" a line they skip as a comment: every later value would be read one line
    // early.
    const size_t start = value.find_first_not_of(kWhiteSpace);
    // For example, "" and "  // x" become "none", while "a//b" is kept. compare looks at no more
    // than two characters from start.
    if (start == std::string::npos || value.compare(start, 2, "//") == 0)
        return kNoneText;
    return value;
}

void MemberTransfer::Test(const char* key)
{
    // Once a key has matched, later keys are not compared.
    if (m_asked != nullptr && !m_matched && m_asked->key == key)
        m_matched = true;
}

// [SECTION] Single values

// The modes of a one-value member differ only in the file call that reads or writes it.
template <typename Read, typename Write>
void MemberTransfer::Single(const char* key, void* address, uint32_t type, const char* options,
                            Read read, Write write)
{
    switch (m_mode) {
    case TransferMode::Define:
        // A null option text is registered as an empty string.
        m_record.AddMember(key, address, type, options != nullptr ? options : "");
        break;
    case TransferMode::Read:
        // With no file, Read and Write do nothing, and Result then reports 0 for Write.
        if (m_file != nullptr)
            read(*m_file);
        break;
    case TransferMode::Write:
        if (m_file != nullptr)
            write(*m_file);
        break;
    case TransferMode::NameTest:
        Test(key);
        break;
    }
}

void MemberTransfer::Float(const char* key, float& value, uint32_t type)
{
    // The lambdas capture by reference and run only inside Single, while value and key are still
    // alive.
    Single(key, &value, type, nullptr, [&](CDataFile& f) { f.ReadFloat(&value, type); },
           [&](CDataFile& f) { f.WriteFloat(value, key, type); });
}

void MemberTransfer::Integer(const char* key, int& value, uint32_t type)
{
    Single(key, &value, type, nullptr, [&](CDataFile& f) { f.ReadInt(&value, type); },
           [&](CDataFile& f) { f.WriteInt(value, key, type); });
}

void MemberTransfer::Flags(const char* key, uint32_t& value, const char* options, uint32_t type)
{
    Single(key, &value, type, options, [&](CDataFile& f) { f.ReadUnsigned(&value, type); },
           [&](CDataFile& f) { f.WriteUnsigned(value, key, type); });
}

void MemberTransfer::Text(const char* key, std::string& value, uint32_t type)
{
    // Checked only in builds with assertions; otherwise a wrong kind passes through to the file
    // calls.
    assert(IsTextKind(DataKind(type)) && !IsArrayType(type) && "Text() needs a text kind");
    Single(key, &value, type, nullptr, [&](CDataFile& f) { f.ReadString(&value, type); },
           [&](CDataFile& f) { f.WriteString(TextForFile(value), key, type); });
}

void MemberTransfer::FloatPair(const char* key, float (&value)[2], uint32_t type)
{
    Single(key, value, type, nullptr, [&](CDataFile& f) { f.ReadVector2(value, type); },
           [&](CDataFile& f) { f.WriteVector2(value, key, type); });
}

void MemberTransfer::Vector(const char* key, ts_vector3& value, uint32_t type)
{
    Single(key, &value, type, nullptr, [&](CDataFile& f) { f.ReadVector3(&value, type); },
           [&](CDataFile& f) { f.WriteVector3(&value, key, type); });
}

void MemberTransfer::FloatQuad(const char* key, float (&value)[4], uint32_t type)
{
    Single(key, value, type, nullptr, [&](CDataFile& f) { f.ReadVector4(value, type); },
           [&](CDataFile& f) { f.WriteVector4(value, key, type); });
}

void MemberTransfer::Matrix(const char* key, ts_matrix34& value, uint32_t type)
{
    Single(key, &value, type, nullptr, [&](CDataFile& f) { f.ReadMatrix34(&value, type); },
           [&](CDataFile& f) { f.WriteMatrix34(&value, key, type); });
}

void MemberTransfer::Switch(const char* key, std::string& value, const char* options, uint32_t type)
{
    Single(key, &value, type, options, [&](CDataFile& f) { f.ReadString(&value, type); },
           [&](CDataFile& f) { f.WriteString(TextForFile(value), key, type); });
}

// [SECTION] Sub-records and lists

void MemberTransfer::SubRecord(const char* key, CDataObject& record)
{
    switch (m_mode) {
    case TransferMode::Define:
        m_record.AddMember(key, &record, kTypeSubRecord);
        // After registration the sub-record is given this record as its parent.
        record.SetParent(&m_record);
        break;
    case TransferMode::Read:
        if (m_file != nullptr)
            record.Read(m_file);
        break;
    case TransferMode::Write:
        if (m_file != nullptr) {
            // Readers skip comment lines (see TextForFile), so Read goes straight into the
            // sub-record's members.
            m_file->WriteComment(SubRecordComment(key).c_str());
            record.Write(m_file);
        }
        break;
    case TransferMode::NameTest:
        Test(key);
        break;
    }
}

void MemberTransfer::List(const char* key, DataList& list)
{
    switch (m_mode) {
    case TransferMode::Define:
        // Define empties the list so a fresh record starts with no entries.
        list.Clear();
        m_record.AddMember(key, &list, kTypeList);
        break;
    case TransferMode::Read: {
        if (m_file == nullptr)
            break;
        // Existing entries are cleared through the record's own CreateListEntry, so reading
        // replaces the list rather than appending to it.
        m_record.CreateListEntry(ListOperation::Clear, key, nullptr);
        const int count = ReadEntryCount(m_file);
        // A count of 0 reads nothing and enters no nesting.
        if (count == 0)
            break;
        // Nesting is entered once for all entries. If that fails, it is damage and no entry is
        // read.
        if (!m_file->EnterNesting()) {
            m_file->NoteDamage();
            break;
        }
        for (int i = 0; i < count; ++i) {
            // When an entry cannot be claimed, reading stops; entries read before it stay in the
            // list.
            if (!m_file->ClaimListEntry()) {
                m_file->NoteDamage();
                break;
            }
            int index = 0;
            CDataObject* entry = m_record.CreateListEntry(ListOperation::Add, key, &index);
            // When the record gives no entry for this key, the claimed entry's lines are not read
            // here.
            if (entry != nullptr)
                entry->Read(m_file);
        }
        // Reached after a break from the loop too, so every successful EnterNesting is matched.
        m_file->LeaveNesting();
        break;
    }
    case TransferMode::Write:
        if (m_file == nullptr)
            break;
        // The count line comes first, then each entry's comment and members, which keeps
        // ReadEntryCount's rule that each entry takes at least one line.
        m_file->WriteInt(list.Count(), CountComment(key).c_str());
        for (int i = 0; i < list.Count(); ++i) {
            m_file->WriteComment(EntryComment(key, i + 1).c_str());
            list.Get(i)->Write(m_file);
        }
        break;
    case TransferMode::NameTest:
        Test(key);
        break;
    }
}

// [SECTION] Arrays

static bool IsArrayElementKind(uint32_t kind)
{
    // The kinds that ReadElement and WriteElement handle; text kinds are accepted through
    // IsTextKind.
    switch (kind) {
    case kKindFloat:
    case kKindInteger:
    case kKindFlags:
    case kKindFloatPair:
    case kKindVector:
    case kKindFloatQuad:
    case kKindMatrix:
        return true;
    default:
        return IsTextKind(kind);
    }
}

void MemberTransfer::ReadElement(DataArray& array, int i)
{
    const uint32_t type = array.elementType;
    switch (DataKind(type)) {
    case kKindFloat:
        m_file->ReadFloat(array.Elements<float>() + i, type);
        break;
    case kKindInteger:
        m_file->ReadInt(array.Elements<int>() + i, type);
        break;
    case kKindFlags:
        m_file->ReadUnsigned(array.Elements<uint32_t>() + i, type);
        break;
    case kKindFloatPair:
        // Pairs and quads are stored as flat floats, so element i starts at float 2*i or 4*i. For
        // example, pair 3 starts at float 6.
        m_file->ReadVector2(array.Elements<float>() + 2 * i, type);
        break;
    case kKindVector:
        m_file->ReadVector3(array.Elements<ts_vector3>() + i, type);
        break;
    case kKindFloatQuad:
        m_file->ReadVector4(array.Elements<float>() + 4 * i, type);
        break;
    case kKindMatrix:
        m_file->ReadMatrix34(array.Elements<ts_matrix34>() + i, type);
        break;
    default:
        if (IsTextKind(DataKind(type)))
            m_file->ReadString(array.Elements<std::string>() + i, type);
        break;
    }
}

void MemberTransfer::WriteElement(const DataArray& array, int i, const char* key)
{
    const uint32_t type = array.elementType;
    switch (DataKind(type)) {
    case kKindFloat:
        m_file->WriteFloat(array.Elements<float>()[i], key, type);
        break;
    case kKindInteger:
        m_file->WriteInt(array.Elements<int>()[i], key, type);
        break;
    case kKindFlags:
        m_file->WriteUnsigned(array.Elements<uint32_t>()[i], key, type);
        break;
    case kKindFloatPair:
        m_file->WriteVector2(array.Elements<float>() + 2 * i, key, type);
        break;
    case kKindVector:
        m_file->WriteVector3(array.Elements<ts_vector3>() + i, key, type);
        break;
    case kKindFloatQuad:
        m_file->WriteVector4(array.Elements<float>() + 4 * i, key, type);
        break;
    case kKindMatrix:
        m_file->WriteMatrix34(array.Elements<ts_matrix34>() + i, key, type);
        break;
    default:
        if (IsTextKind(DataKind(type)))
            m_file->WriteString(TextForFile(array.Elements<std::string>()[i]), key, type);
        break;
    }
}

void MemberTransfer::Array(const char* key, DataArray& array, uint32_t type)
{
    switch (m_mode) {
    case TransferMode::Define:
        assert(IsArrayType(type) && IsArrayElementKind(DataKind(type)) &&
               "Array() needs the array flag and an element kind with a reader");
        // Old elements are released, and elementType keeps the type without the array flag, so the
        // element kind alone drives reading and writing.
        array.Release();
        array.elementType = type & ~kTypeArray;
        m_record.AddMember(key, &array, type);
        break;
    case TransferMode::Read: {
        if (m_file == nullptr)
            break;
        const int count = ReadEntryCount(m_file);
        // A count of 0, an element kind without a reader, or a failed resize leaves the array
        // released and empty.
        if (count <= 0 || !IsArrayElementKind(DataKind(array.elementType)) ||
            CDataObject::ResizeArray(&array, count) == 0) {
            array.Release();
            break;
        }
        for (int i = 0; i < count; ++i)
            ReadElement(array, i);
        break;
    }
    case TransferMode::Write: {
        if (m_file == nullptr)
            break;
        // An element kind without a writer is written as count 0, matching Read, which releases
        // such an array.
        const int count = IsArrayElementKind(DataKind(array.elementType)) ? array.count : 0;
        m_file->WriteInt(count, CountComment(key).c_str());
        for (int i = 0; i < count; ++i)
            WriteElement(array, i, key);
        break;
    }
    case TransferMode::NameTest:
        Test(key);
        break;
    }
}
