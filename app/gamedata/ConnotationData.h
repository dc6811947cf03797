// CConnotationData ("Connotation"): what goes with one smash level of a car's or a track's smash
// data: its sounds, shrapnel, special effects and side effects.
//
// Holders embed one by value as a sub-record (their member "Connotations"):
//
//     CConnotationData m_connotations;
//     ...
//     t.SubRecord("Connotations", m_connotations);
//
// Members, always present, in file order: "Sounds" (an integer array with the sound hint), the
// list "Shrapnel effects" (CConnotationShrapnelData entries), the embedded
// CConnotationSpecialData "Special effects" and the embedded CConnotationSideData "Side effects".
// The record answers the name test for these four keys only; the keys of the embedded records
// are theirs. It owns its sound array, its shrapnel entries and its two embedded records. It is
// never the root of a data file.
#pragma once

#include "app/gamedata/ConnotationSideData.h"
#include "app/gamedata/ConnotationSpecialData.h"
#include "app/gamedata/DataObject.h"

#include <string>

class CConnotationData final : public CDataObject
{
public:
    CConnotationData();

    // The list "Shrapnel effects" (entries CConnotationShrapnelData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    DataArray m_sounds;
    DataList m_shrapnelEffects;
    CConnotationSpecialData m_specialEffects;
    CConnotationSideData m_sideEffects;
};
