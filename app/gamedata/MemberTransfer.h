// MemberTransfer: the one protocol by which a record defines, reads, writes and name-tests its
// members.
//
// Every record class has one TransferMembers routine that names each member once, in file order.
// It builds a MemberTransfer for the mode and calls one method per member; the method does what
// the mode asks, so the n-th value read is always the n-th value written:
//
//     int CSoundData::TransferMembers(TransferMode mode, void* argument)
//     {
//         MemberTransfer t(*this, mode, argument);
//         t.Switch("Type", m_type, "point,ambient");
//         if (t.Present(CompareSwitch("Type", "point") == 0))
//             t.Float("Range", m_range);
//         t.List("Sounds", m_sounds);
//         if (t.Defining())
//             m_name = "Sound";       // defaults come after the members
//         return t.Result();
//     }
//
// Per mode:
// - Define adds the descriptor (AddMember) and empties lists and arrays; a switch takes its first
//   choice, a sub-record's parent link is set to this record. Conditional members are defined too.
// - Read takes each value with the kind's reader; a value that does not parse leaves the field as
//   it was and the next member takes the next line. A list is cleared, then its count and entries
//   are read; an array is resized to its count and its values read.
// - Write writes each value with its key as comment. A text that would not read back as one data
//   line (empty, blank, or starting with "//") is written as "none", switches and array text
//   elements included, so every value keeps its own line. Counts come before lists and arrays,
//   "// <list> entry #<n>" before each entry and "// Sub member: <key>" before a sub-record.
// - NameTest answers whether the descriptor asked about is one of the current members.
//
// Counts read from a file are capped by the lines left in it (each element and each entry of a
// written file has at least one line), list entries by the file's entry budget and their nesting
// by kMaxDataFileNesting, so a damaged file can neither exhaust memory nor overflow the stack.
#pragma once

#include "app/gamedata/DataObject.h"
#include "tessera.h"

#include <cstdint>
#include <string>

class CDataFile;

class MemberTransfer
{
public:
    // argument: null in Define mode, the CDataFile in Read and Write mode, the DataMember asked
    // about in NameTest mode.
    MemberTransfer(CDataObject& record, TransferMode mode, void* argument);

    TransferMode Mode() const { return m_mode; }
    bool Defining() const { return m_mode == TransferMode::Define; }
    // The file in Read and Write mode, for fixed lines that are not members; null otherwise.
    CDataFile* File() const { return m_file; }

    // Whether a conditional member takes part: always while defining, else when its condition
    // holds.
    bool Present(bool condition) const { return Defining() || condition; }

    // [SECTION] One method per kind; type is the member's full type code
    void Float(const char* key, float& value, uint32_t type = kKindFloat);
    void Integer(const char* key, int& value, uint32_t type = kKindInteger);
    void Flags(const char* key, uint32_t& value, const char* options, uint32_t type = kKindFlags);
    // Any text kind: text, file name, pixelmap, material, model or actor name (label or not).
    void Text(const char* key, std::string& value, uint32_t type = kKindText);
    void FloatPair(const char* key, float (&value)[2], uint32_t type = kKindFloatPair);
    void Vector(const char* key, ts_vector3& value, uint32_t type = kKindVector);
    void FloatQuad(const char* key, float (&value)[4], uint32_t type = kKindFloatQuad);
    // kTypeRows in type writes and reads the matrix as four lines.
    void Matrix(const char* key, ts_matrix34& value, uint32_t type = kKindMatrix);
    void Switch(const char* key, std::string& value, const char* options,
                uint32_t type = kKindSwitch);
    void SubRecord(const char* key, CDataObject& record);
    void List(const char* key, DataList& list);
    // type carries kTypeArray and the element kind: float, integer, flags, a text kind, float
    // pair, vector, float quad or matrix.
    void Array(const char* key, DataArray& array, uint32_t type);

    // What TransferMembers returns: 1 in Define and Read mode; in Write mode 1 unless the file
    // failed; in NameTest mode 1 when a member matched.
    int Result() const;

    // The text written for a text value: the value, or "none" when it would not read back as a
    // data line of its own.
    static std::string TextForFile(const std::string& value);

private:
    template <typename Read, typename Write>
    void Single(const char* key, void* address, uint32_t type, const char* options, Read read,
                Write write);
    void Test(const char* key);
    void ReadElement(DataArray& array, int index);
    void WriteElement(const DataArray& array, int index, const char* key);

    CDataObject& m_record;
    TransferMode m_mode;
    CDataFile* m_file = nullptr;
    const DataMember* m_asked = nullptr;
    bool m_matched = false;
};
