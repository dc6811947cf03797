// CSelectionHint: a selection set in transit to the views, freed with the hint unless it belongs
// to the render engine.
#include "app/render/SelectionHint.h"

#include "app/glue/SelectionSet.h"

CSelectionHint::~CSelectionHint()
{
    if (m_selectionSet != nullptr && m_notOwned == 0)
        FreeSelectionSet(m_selectionSet);
}

void CSelectionHint::SetSelectionSet(SelectionSet* set, uint32_t notOwned)
{
    if (m_selectionSet != nullptr && m_selectionSet != set && m_notOwned == 0)
        FreeSelectionSet(m_selectionSet);
    m_selectionSet = set;
    m_notOwned = notOwned != 0 ? 1 : 0;
}

SelectionSet* CSelectionHint::ReleaseSelectionSet()
{
    SelectionSet* set = m_selectionSet;
    m_selectionSet = nullptr;
    m_notOwned = 0;
    return set;
}
