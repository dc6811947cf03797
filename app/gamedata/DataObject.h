// CDataObject: the base of every game record.
//
// A record is a named object whose fields are described at run time by member descriptors
// (DataMember): the key that names the member in the data file and the data page, its type code
// (DataTypeCode.h), the field that holds the value and, for flags and switches, the option text.
// Each record class names its members once, in file order, in its TransferMembers routine, which
// defines, reads, writes or name-tests them by mode (MemberTransfer.h); the data file and the data
// page then work on any record through this base.
//
// Invariants:
// - A record is built in three steps: this constructor, the class's own fields (every field
//   zeroed), then TransferMembers(Define), which adds every descriptor, conditional members too.
// - The descriptor list only grows; defining a key twice gives two descriptors and lookups find
//   the first.
// - A record owns its descriptors, its embedded sub-records, its arrays' storage and its list
//   entries. Descriptors point into the record, so records are neither copied nor moved.
// - Every sub-record and list entry links back to the record that holds it (the parent link);
//   conditional members test the switches of their holders through it.
#pragma once

#include "app/gamedata/DataArray.h"
#include "app/gamedata/DataList.h"
#include "app/gamedata/DataMember.h"
#include "app/gamedata/DataTypeCode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDataFile;
struct ts_actor;

// What TransferMembers does with each member.
enum class TransferMode {
    Define = 0,   // add the descriptors and set the defaults (once, from the constructor)
    Read = 1,     // argument: the CDataFile to read from
    Write = 2,    // argument: the CDataFile to write to
    NameTest = 3, // argument: the DataMember asked about; 1 when it is a member now
};

// What CreateListEntry does with a list.
enum class ListOperation {
    Add = 0,    // new entry appended; *index = its position; gives the entry
    Remove = 1, // entry at *index destroyed; gives non-null when removed
    Get = 2,    // gives the entry at *index, null outside the list
    Count = 3,  // *index = the number of entries; gives null
    Clear = 4,  // destroys every entry; gives null
};

// GetMember masks; they combine.
constexpr uint32_t kMemberValue = 0x01;
constexpr uint32_t kMemberType = 0x02;
constexpr uint32_t kMemberOptions = 0x10;

class CDataObject
{
public:
    // Sets the type name; no members, no parent link.
    explicit CDataObject(const char* typeName);
    virtual ~CDataObject();
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;

    // [SECTION] Record slots
    // The list operation on the list named listKey. An unknown key or operation gives null and
    // changes nothing; a record without lists gives null for every call. The entries stay owned
    // by the record. index may be null for Clear.
    virtual CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                         int* index) = 0;
    // Defines, reads, writes or name-tests every member in file order (MemberTransfer.h). Returns
    // 1 in Define and Read mode; in Write mode 0 when the file failed; in NameTest mode 1 when the
    // descriptor is one of the record's current members.
    virtual int TransferMembers(TransferMode mode, void* argument) = 0;
    // TransferMembers(Read, file) and TransferMembers(Write, file).
    virtual int Read(CDataFile* file);
    virtual int Write(CDataFile* file);
    // Fills members from an engine actor; each record decides what it takes. 1 on success.
    virtual int FromActor(ts_actor* actor) = 0;

    // [SECTION] Name and parent link
    void SetName(const std::string& name) { m_name = name; }
    std::string GetName() const { return m_name; }
    CDataObject* GetParent() const { return m_parent; }
    void SetParent(CDataObject* parent) { m_parent = parent; }

    // [SECTION] Members
    // Appends a descriptor. A switch (kind 32) copies optionText and takes its first choice as its
    // value (the text before the first comma, trailing blanks trimmed; the whole option text when
    // there is no comma or it comes first); flags (kind 4) copy optionText; other kinds ignore it.
    void AddMember(const std::string& key, void* data, uint32_t type,
                   const std::string& optionText = std::string());

    // Looks up the first member with the key; 0 when there is none, else 1 unless the value asked
    // for cannot be given. Mask kMemberValue with value non-null: an array member delivers its
    // DataArray* and a sub-record its CDataObject* (value points at that pointer); text kinds and
    // switches assign into the std::string at value; kinds 1, 2, 4, 6, 7, 8, 9 copy 4, 4, 4, 8, 12,
    // 16, 48 bytes; any other kind (a list) gives 0 and delivers nothing. kMemberType delivers the
    // type code into *type; kMemberOptions the option text of a flags or switch member into
    // *optionText.
    int GetMember(const std::string& key, uint32_t mask, void* value, uint32_t* type,
                  std::string* optionText);

    // Sets the first member with the key from value: kinds 1, 2, 4, 6, 7, 9 copy their bytes, text
    // kinds and switches assign from the std::string at value (a switch is not checked against its
    // options). Gives 1 when set; 0 for a null value, an unknown key, an array member and every
    // other kind (8, 25, 33), which are left untouched.
    int SetMemberValue(const std::string& key, const void* value);

    // Iterates the members the record has now: conditional members whose condition fails are
    // skipped. NextMember gives 1 with the key and type code of the next one, 0 when they have run
    // out, and 0 again until RewindMembers. One iteration at a time per record.
    void RewindMembers();
    int NextMember(std::string& key, uint32_t* type);

    // Every descriptor in definition order, conditional ones included.
    const DataMember* FirstMember() const { return m_firstMember; }

    // This record when it has a descriptor with the key, else its parent's answer; null at the top.
    CDataObject* FindMemberOwner(const std::string& key);

    // Compares the value of the switch named key (here or in a holder) with text, case-sensitive:
    // 0 when equal, non-zero when not, -2 when there is no such switch.
    int CompareSwitch(const std::string& key, const std::string& text);

    // [SECTION] Sizes and arrays
    // Bytes of one value of the type code's kind as the records' file layout counts them: 4 for
    // kinds 1, 2, 4, 32 and the text kinds, 8, 12, 16, 48, 64 for kinds 6, 7, 8, 9, 16; -1 else.
    static int KindSize(uint32_t type);
    // Gives the array count values, keeping the leading ones; new values are empty texts or zero
    // bytes. 0 for a null array, a negative count or an element kind that has no size; 1 else.
    static int ResizeArray(DataArray* array, int count);

protected:
    // One CreateListEntry branch: the list operation on list, making new entries with make.
    CDataObject* OperateList(DataList& list, ListOperation operation, int* index,
                             const std::function<std::unique_ptr<CDataObject>()>& make);
    template <class Entry>
    CDataObject* OperateList(DataList& list, ListOperation operation, int* index)
    {
        return OperateList(list, operation, index,
                           [] { return std::unique_ptr<CDataObject>(new Entry()); });
    }

private:
    const DataMember* FindMember(const std::string& key) const;

    std::vector<std::unique_ptr<DataMember>> m_members; // owns the descriptors
    DataMember* m_firstMember = nullptr;
    DataMember* m_lastMember = nullptr;
    DataMember* m_cursor = nullptr;
    CDataObject* m_parent = nullptr;
    std::string m_name;
};
