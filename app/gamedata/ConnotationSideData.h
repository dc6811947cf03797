// CConnotationSideData ("ConnotationSide"): the side effects of a connotation, its member "Side
// effects".
//
// Members, in file order: the lists "Non-car activation cuboids" (CNCACuboidData) and "Smash
// activation cuboids" (CSACuboidData), "Flags" (option text "test,0x00"), "Room turn on index",
// the switch "Award code" ("none,singleshot,repeated"), the award members "Points awarded", "Time
// awarded", "Headup index" and "Fancy headup index", and the list "Run time variable changes"
// (CConnotationRTVChangeData). The award members belong to the record while the award code is
// anything but exactly "none" (a text that is no choice included); hidden, they keep their
// values. Numbers start at 0. The record owns the entries of its three lists.
#pragma once

#include "app/gamedata/DataObject.h"

#include <cstdint>
#include <string>

class CConnotationSideData final : public CDataObject
{
public:
    CConnotationSideData();

    // The lists "Non-car activation cuboids", "Smash activation cuboids" and "Run time variable
    // changes"; null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    DataList m_nonCarCuboids;
    DataList m_smashCuboids;
    uint32_t m_flags = 0;
    int m_roomTurnOnIndex = 0;
    std::string m_awardCode;
    int m_pointsAwarded = 0;
    int m_timeAwarded = 0;
    int m_headupIndex = 0;
    int m_fancyHeadupIndex = 0;
    DataList m_runTimeVariableChanges;
};
