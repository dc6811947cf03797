// CSelectionHint: what a pick or a selection change reports to the views with
// Hint::SelectionChanged. It carries a kind (kHintSetGiven, kHintItemsAdded, kHintItemRemoved,
// kHintNothingPicked) and a selection set: either one of the render engine's own sets, which it
// must not free (not-owned flag 1), or a set made for the hint, which it frees when it goes.
#pragma once

#include <cstdint>

struct SelectionSet;

class CSelectionHint
{
public:
    // No set, owned, kind 0 (left to whoever fills the hint).
    CSelectionHint() = default;
    // Frees the set with FreeSelectionSet unless it is not owned.
    ~CSelectionHint();
    CSelectionHint(const CSelectionHint&) = delete;
    CSelectionHint& operator=(const CSelectionHint&) = delete;

    // Gives the hint a set (null: none). A set the hint owned before is freed first, so a hint
    // filled twice leaks nothing. notOwned 1 marks a set somebody else keeps (the render
    // engine's own).
    void SetSelectionSet(SelectionSet* set, uint32_t notOwned);
    // Gives up the set without freeing it and returns it; the hint is left without a set.
    SelectionSet* ReleaseSelectionSet();

    uint32_t GetKind() const { return m_kind; }
    void SetKind(uint32_t kind) { m_kind = kind; }
    SelectionSet* GetSelectionSet() const { return m_selectionSet; }
    uint32_t IsNotOwned() const { return m_notOwned; }

private:
    uint32_t m_kind = 0;
    SelectionSet* m_selectionSet = nullptr;
    uint32_t m_notOwned = 0;
};
