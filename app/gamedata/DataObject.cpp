// CDataObject: member descriptors, generic member access, iteration and arrays.
#include "app/gamedata/DataObject.h"

#include <algorithm>
#include <cstring>

CDataObject::CDataObject(const char* typeName)
{
    // A null type name is stored as an empty name.
    SetName(typeName != nullptr ? typeName : "");
}

CDataObject::~CDataObject() = default;

int CDataObject::Read(CDataFile* file)
{
    // Read and Write share one member walk; only the transfer mode differs.
    return TransferMembers(TransferMode::Read, file);
}

int CDataObject::Write(CDataFile* file)
{
    return TransferMembers(TransferMode::Write, file);
}

// [SECTION] Members

void CDataObject::AddMember(const std::string& key, void* data, uint32_t type,
                            const std::string& optionText)
{
    auto member = std::make_unique<DataMember>();
    member->key = key;
    member->type = type;
    member->data = data;

    const uint32_t kind = DataKind(type);
    // Only switch and flags members keep option text. The other kinds ignore the optionText
    // argument.
    if (kind == kKindSwitch) {
        member->optionText = std::make_unique<std::string>(optionText);
        // A new switch holds its first choice: "box" of "box,wireframe,polyhedron".
        std::string* value = static_cast<std::string*>(data);
        if (value != nullptr) {
            const size_t comma = optionText.find(',');
            // The first choice is the text before the first comma, with trailing spaces and tabs
            // cut off, so "box ,wire" gives "box". A leading comma, or no comma at all, stores the
            // whole option text instead.
            if (comma != std::string::npos && comma >= 1) {
                std::string first = optionText.substr(0, comma);
                const size_t end = first.find_last_not_of(" \t");
                // When the first choice is all blanks, find_last_not_of returns npos and the
                // choice becomes empty.
                first.erase(end == std::string::npos ? 0 : end + 1);
                *value = first;
            } else {
                *value = optionText;
            }
        }
    } else if (kind == kKindFlags) {
        member->optionText = std::make_unique<std::string>(optionText);
    }

    // The raw pointer is taken before the move. The vector owns the descriptor, while the next
    // chain and m_lastMember give definition order and appending in constant time.
    DataMember* raw = member.get();
    m_members.push_back(std::move(member));
    if (m_lastMember != nullptr)
        m_lastMember->next = raw;
    else
        m_firstMember = raw;
    m_lastMember = raw;
}

const DataMember* CDataObject::FindMember(const std::string& key) const
{
    // The search is linear and the first match wins, so a later descriptor with the same key is
    // never found.
    for (const DataMember* m = m_firstMember; m != nullptr; m = m->next)
        if (m->key == key)
            return m;
    return nullptr;
}

int CDataObject::GetMember(const std::string& key, uint32_t mask, void* value, uint32_t* type,
                           std::string* optionText)
{
    const DataMember* member = FindMember(key);
    if (member == nullptr)
        return 0;

    int result = 1;
    const uint32_t kind = DataKind(member->type);
    if ((mask & kMemberValue) != 0 && value != nullptr) {
        // Arrays and sub-records hand out a pointer to the live object, while texts and switches
        // are copied. Other kinds copy KindSize bytes; list, 4x4 matrix and unknown kinds return
        // 0, yet the type and options asked for are still filled in.
        if (IsArrayType(member->type)) {
            *static_cast<DataArray**>(value) = static_cast<DataArray*>(member->data);
        } else if (IsTextKind(kind) || kind == kKindSwitch) {
            *static_cast<std::string*>(value) = *static_cast<const std::string*>(member->data);
        } else if (kind == kKindSubRecord) {
            *static_cast<CDataObject**>(value) = static_cast<CDataObject*>(member->data);
        } else {
            const int size = KindSize(member->type);
            if (kind != kKindList && kind != kKindMatrix44 && size > 0)
                std::memcpy(value, member->data, static_cast<size_t>(size));
            else
                result = 0;
        }
    }
    if ((mask & kMemberType) != 0 && type != nullptr)
        *type = member->type;
    if ((mask & kMemberOptions) != 0 && optionText != nullptr && member->optionText)
        *optionText = *member->optionText;
    return result;
}

int CDataObject::SetMemberValue(const std::string& key, const void* value)
{
    if (value == nullptr)
        return 0;
    const DataMember* member = FindMember(key);
    // Arrays are never set through here. Lists, sub-records, float quads and 4x4 matrices fall to
    // the default case and return 0.
    if (member == nullptr || IsArrayType(member->type))
        return 0;

    const uint32_t kind = DataKind(member->type);
    switch (kind) {
    case kKindFloat:
    case kKindInteger:
    case kKindFlags:
    case kKindFloatPair:
    case kKindVector:
    case kKindMatrix:
        std::memcpy(member->data, value, static_cast<size_t>(KindSize(member->type)));
        return 1;
    default:
        if (IsTextKind(kind) || kind == kKindSwitch) {
            *static_cast<std::string*>(member->data) = *static_cast<const std::string*>(value);
            return 1;
        }
        return 0;
    }
}

void CDataObject::RewindMembers()
{
    m_cursor = m_firstMember;
}

int CDataObject::NextMember(std::string& key, uint32_t* type)
{
    while (m_cursor != nullptr) {
        DataMember* candidate = m_cursor;
        // TransferMembers in NameTest mode tells whether the candidate counts as present. The
        // cursor moves on before the test result is used, so members that are not present are
        // skipped and the next call resumes after the last one returned.
        const int present = TransferMembers(TransferMode::NameTest, candidate);
        m_cursor = candidate->next;
        if (present != 0) {
            key = candidate->key;
            if (type != nullptr)
                *type = candidate->type;
            return 1;
        }
    }
    // At the end the cursor stays null, and later calls keep returning 0 until RewindMembers.
    return 0;
}

CDataObject* CDataObject::FindMemberOwner(const std::string& key)
{
    // Walk up iteratively; a holder chain is short, but a loop cannot overflow the stack.
    for (CDataObject* record = this; record != nullptr; record = record->m_parent)
        if (record->FindMember(key) != nullptr)
            return record;
    return nullptr;
}

int CDataObject::CompareSwitch(const std::string& key, const std::string& text)
{
    // The key is looked up in this record first and then in each parent, and the nearest holder
    // answers.
    CDataObject* owner = FindMemberOwner(key);
    if (owner == nullptr)
        return -2;
    // The kind is checked before the value is taken: only a switch's value is a text.
    uint32_t type = 0;
    // This query asks for the type only, so no value is copied before the kind is known to be a
    // switch.
    owner->GetMember(key, kMemberType, nullptr, &type, nullptr);
    std::string value;
    // An unknown key, a non-switch kind or an array type all give -2. Otherwise the sign of strcmp
    // orders the value against text.
    if (DataKind(type) != kKindSwitch || IsArrayType(type) ||
        owner->GetMember(key, kMemberValue, &value, nullptr, nullptr) == 0)
        return -2;
    return std::strcmp(value.c_str(), text.c_str());
}

// [SECTION] Sizes and arrays

int CDataObject::KindSize(uint32_t type)
{
    // Sizes are in bytes per element. Unknown kinds give -1, which makes ResizeArray refuse
    // non-text elements of that kind.
    const uint32_t kind = DataKind(type);
    switch (kind) {
    case kKindFloat:
    case kKindInteger:
    case kKindFlags:
    case kKindSwitch:
        return 4;
    case kKindFloatPair:
        return 8;
    case kKindVector:
        return 12;
    case kKindFloatQuad:
        return 16;
    case kKindMatrix:
        return 48;
    case kKindMatrix44:
        return 64;
    default:
        return IsTextKind(kind) ? 4 : -1;
    }
}

int CDataObject::ResizeArray(DataArray* array, int count)
{
    if (array == nullptr || count < 0)
        return 0;
    // An unchanged count succeeds without reallocating anything.
    if (count == array->count)
        return 1;

    const bool text = IsTextKind(DataKind(array->elementType));
    const int size = KindSize(array->elementType);
    if (!text && size <= 0)
        return 0;

    // Growing keeps every old element; shrinking keeps the first count and drops the tail.
    const int keep = std::min(count, array->count);
    void* storage = nullptr;
    if (count > 0) {
        if (text) {
            std::string* values = new std::string[static_cast<size_t>(count)];
            // Old elements are moved across only when the old storage held text. Otherwise the new
            // strings start empty.
            if (array->m_textStorage)
                for (int i = 0; i < keep; ++i)
                    values[i] = std::move(static_cast<std::string*>(array->elements)[i]);
            storage = values;
        } else {
            const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(size);
            // The trailing () zero-fills the storage, so the elements a grow adds read as zero.
            unsigned char* values = new unsigned char[bytes]();
            if (!array->m_textStorage && array->elements != nullptr)
                std::memcpy(values, array->elements,
                            static_cast<size_t>(keep) * static_cast<size_t>(size));
            storage = values;
        }
    }
    // The old storage is released only after its contents were copied or moved into the new block.
    array->Release();
    array->elements = storage;
    array->count = count;
    // A count of 0 leaves elements null with the text flag clear. The flag records which form the
    // next Release must free.
    array->m_textStorage = text && storage != nullptr;
    return 1;
}

// [SECTION] Lists

CDataObject* CDataObject::OperateList(DataList& list, ListOperation operation, int* index,
                                      const std::function<std::unique_ptr<CDataObject>()>& make)
{
    switch (operation) {
    case ListOperation::Add:
        // An entry added here gets this record as its parent, so FindMemberOwner can walk up from
        // it.
        return list.Add(make(), this, index);
    case ListOperation::Remove:
        // The entry is gone now; the owner stands for "removed" so that callers can test the
        // result for null without touching freed memory.
        return index != nullptr && list.Remove(*index) ? this : nullptr;
    case ListOperation::Get:
        return index != nullptr ? list.Get(*index) : nullptr;
    case ListOperation::Count:
        // Count reports through *index and returns null, like Clear.
        if (index != nullptr)
            *index = list.Count();
        return nullptr;
    case ListOperation::Clear:
        list.Clear();
        return nullptr;
    }
    return nullptr;
}
