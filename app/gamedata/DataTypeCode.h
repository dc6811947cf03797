// The type code of a game-record member: the one vocabulary shared by the records, the data file,
// the data page and its editors.
//
// A type code is layout << 24 | hint << 16 | flags << 8 | kind. The kind says what one value is;
// the flags say whether the member is a counted array and whether it captions a list entry; the
// hint only guides the data page's editors; the layout bit `rows` makes a matrix take four lines.
#pragma once

#include <cstdint>

// [SECTION] Kinds (bits 0-7)
constexpr uint32_t kKindFloat = 1;         // 32-bit float
constexpr uint32_t kKindInteger = 2;       // signed 32-bit
constexpr uint32_t kKindText = 3;          // std::string
constexpr uint32_t kKindFlags = 4;         // unsigned 32-bit bit set, option text "Name,0x0001,..."
constexpr uint32_t kKindFileName = 5;      // std::string
constexpr uint32_t kKindFloatPair = 6;     // float[2]
constexpr uint32_t kKindVector = 7;        // ts_vector3
constexpr uint32_t kKindFloatQuad = 8;     // float[4]
constexpr uint32_t kKindMatrix = 9;        // ts_matrix34, rows 0-2 linear, row 3 translation
constexpr uint32_t kKindMatrix44 = 16;     // a 4x4 float matrix; sized, never a member
constexpr uint32_t kKindPixelmapName = 17; // std::string
constexpr uint32_t kKindMaterialName = 18; // std::string
constexpr uint32_t kKindModelName = 19;    // std::string
constexpr uint32_t kKindActorName = 20;    // std::string
constexpr uint32_t kKindSubRecord = 25;    // an embedded CDataObject subclass held by value
constexpr uint32_t kKindSwitch = 32;       // std::string holding the chosen option
constexpr uint32_t kKindList = 33;         // a DataList of owned entries

// [SECTION] Flags (bits 8-15), layout (bits 24-31)
constexpr uint32_t kTypeArray = 0x00000100; // the value is a counted DataArray of the kind
constexpr uint32_t kTypeLabel = 0x00000400; // a text whose value captions its list entry
constexpr uint32_t kTypeRows = 0x02000000;  // a matrix written as four lines of three values

// [SECTION] Editing hints (bits 16-23), used by the data page only
constexpr uint32_t kHintPoint = 0x01u << 16;
constexpr uint32_t kHintVertexIndex = 0x03u << 16;
constexpr uint32_t kHintMinMax = 0x05u << 16;
constexpr uint32_t kHintPercentage = 0x07u << 16;
constexpr uint32_t kHintSound = 0x08u << 16;
constexpr uint32_t kHintPlane = 0x09u << 16;
constexpr uint32_t kHintExtentX = 0x10u << 16;
constexpr uint32_t kHintExtentY = 0x11u << 16;
constexpr uint32_t kHintExtentZ = 0x12u << 16;
constexpr uint32_t kHintVolume = 0x13u << 16;
constexpr uint32_t kHintProportions = 0x14u << 16;
constexpr uint32_t kHintPoints = 0x16u << 16;
constexpr uint32_t kHintAngles = 0x17u << 16;

// [SECTION] Fixed codes and helpers
constexpr uint32_t kTypeSubRecord = kKindSubRecord; // a sub-record is always defined as 0x19
constexpr uint32_t kTypeList = kKindList;           // a list is always defined as 0x21

constexpr uint32_t DataKind(uint32_t type)
{
    return type & 0xFFu;
}
constexpr uint32_t DataHint(uint32_t type)
{
    return type & 0x00FF0000u;
}
constexpr bool IsArrayType(uint32_t type)
{
    return (type & kTypeArray) != 0;
}

// The kinds whose value is one text: text, file name and the four scene names.
constexpr bool IsTextKind(uint32_t kind)
{
    return kind == kKindText || kind == kKindFileName ||
           (kind >= kKindPixelmapName && kind <= kKindActorName);
}
