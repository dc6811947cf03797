// CCarCrushData ("CarCrush"): one crushable piece of a car, an entry of the master-crush record's
// list "Crush data".
//
// Members in file order: "Actor" (the piece's actor name, the entry's label, written as "none"
// while empty), "Softness", "Crush type" ("boring,flap,detach"), then
// - the flap group, only while the crush type is exactly "flap": "Hinge point 0" to "Hinge point
//   2" (vertex indices), "Zub-o-flap?" and "Ease of flap";
// - the detach group, only while it is exactly "detach": "Ease of detachment" and "Type";
// and last the list "Smash data" of CCarSmashData entries, which the record owns.
// "Ease of flap" and "Ease of detachment" are two keys over one value, so an ease chosen for a
// flapping piece stays chosen when the piece is made to detach, and the other way round. A crush
// type that is no choice is kept; neither group belongs to it.
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CCarCrushData final : public CDataObject
{
public:
    CCarCrushData();

    // The list "Smash data" (entries CCarSmashData); null for any other key.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    std::string m_actor;
    std::string m_softness;
    int m_hingePoints[3] = {};
    std::string m_crushType;
    std::string m_flap;
    std::string m_ease; // "Ease of flap" and "Ease of detachment"
    std::string m_detachType;
    DataList m_smashData;
};
