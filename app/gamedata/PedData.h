// CPedData: the root record of a ped file ("Ped").
//
// A ped file is mostly lines the editor does not model. The record keeps them as four sections
// of text, carried from the file it read to the file it writes, and models only the parts list
// (one CPedPartData per bone) and three vectors between the sections:
//
//     BIPED1                      fixed lines, written plain
//     DEFBIP1
//     START OF BONES
//     <Parts count and entries>
//                                 an empty line before each kept section
//     <bone lines> ... END OF BONES
//     <pre-move lines> ... START OF MOVES
//     <move lines> ... END OF MOVES
//     <Simple bounds min, Simple bounds max, Simple centre>
//     <closing lines, to the end of the file>
//
// Invariants:
// - A section holds each line it read preceded by a line break ("\nA\nB"); empty means it read
//   none. Sections keep their lines' values without comments, blank lines or outer blanks.
// - A section read from a file ends with the line that closes it (its end line). A section that
//   holds nothing but its end line is written as an empty one: the end line alone. A section that
//   ran to the end of the file without one gets its end line when written, so a file that lost a
//   marker settles after one save instead of swallowing the lines after it on every save.
// - The fixed lines and sections are not members: the name test and the data page never see them.
#pragma once

#include "app/gamedata/DataObject.h"
#include "tessera.h"

#include <string>

class CPedData : public CDataObject
{
public:
    // The lines of a ped file that are not members.
    static constexpr const char* kBipedLine = "BIPED1";
    static constexpr const char* kDefaultBipedLine = "DEFBIP1";
    static constexpr const char* kStartOfBonesLine = "START OF BONES";
    static constexpr const char* kEndOfBonesLine = "END OF BONES";
    static constexpr const char* kStartOfMovesLine = "START OF MOVES";
    static constexpr const char* kEndOfMovesLine = "END OF MOVES";

    // No parts, empty sections, zero vectors.
    CPedData();
    ~CPedData() override;

    // The "Parts" list of CPedPartData entries; null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // Members "Parts", "Simple bounds min", "Simple bounds max", "Simple centre"; in Read and
    // Write mode also the fixed lines and the kept sections around them. Reading replaces the
    // sections with the file's.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor; 1.
    int FromActor(ts_actor* actor) override;

private:
    DataList m_parts;
    std::string m_boneLines;
    std::string m_preMoveLines;
    std::string m_moveLines;
    ts_vector3 m_boundsMin = {};
    ts_vector3 m_boundsMax = {};
    ts_vector3 m_centre = {};
    std::string m_closingLines;
};
