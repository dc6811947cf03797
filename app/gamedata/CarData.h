// CCarData ("Car"): the root record of a car's data file.
//
// Members, in file order: the sub-records "Damage data" (CCarDamageData, no members), "Mechanics
// data" (CCarMechanicsData) and "Master-crush data" (CCarMasterCrushData), all owned by the car
// record. Between the damage and the mechanics blocks a car file carries lines the editor does
// not model: the record keeps them as its preamble and writes them back unchanged. Two fixed lines
// frame the mechanics block:
//
//     // Sub member: Damage data
//                                         an empty line, then the kept lines
//     <kept lines> ...
//     START OF MECHANICS STUFF version 1  the last kept line
//     // Sub member: Mechanics data
//     <mechanics lines>
//     END OF MECHANICS STUFF
//     // Sub member: Master-crush data
//     <master-crush lines>
//
// Invariants:
// - The preamble holds each line it read preceded by a line break ("\nA\nB"), up to and including
//   the start line; it keeps the lines' values without comments, blank lines or outer blanks.
//   Empty (a new record) or holding only the start line, it is written as the start line alone.
// - A preamble that ran to the end of the file without a start line gets one when written, so a
//   file that lost its start line settles after one save instead of swallowing the mechanics
//   block into the preamble on every save.
// - The line after the mechanics block is taken only when it is the end line: a file that lost
//   it keeps the first line of its master-crush block.
// - The preamble and the two fixed lines are not members: the name test and the data page never
//   see them. A car record is always the root of its tree: every member transfer sets its parent
//   link to none first.
#pragma once

#include "app/gamedata/CarDamageData.h"
#include "app/gamedata/CarMasterCrushData.h"
#include "app/gamedata/CarMechanicsData.h"
#include "app/gamedata/DataObject.h"

#include <string>

class CCarData final : public CDataObject
{
public:
    // The fixed lines around the mechanics block.
    static constexpr const char* kStartOfMechanicsLine = "START OF MECHANICS STUFF version 1";
    static constexpr const char* kEndOfMechanicsLine = "END OF MECHANICS STUFF";

    // All sub-records at their defaults, an empty preamble.
    CCarData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    // The three sub-records; in Read and Write mode also the preamble and the fixed lines.
    // Reading replaces the preamble with the file's.
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor and passes nothing on to its sub-records: 1.
    int FromActor(ts_actor* actor) override;

private:
    CCarDamageData m_damage;
    std::string m_preamble;
    CCarMechanicsData m_mechanics;
    CCarMasterCrushData m_masterCrush;
};
