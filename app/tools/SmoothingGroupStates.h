// What the smoothing groups dialog shows and applies: for each of the 16 bits of the smoothing word
// a state over the selected faces (0 no face has the bit, 1 every face has it, 2 some have it)
// and the count of faces that have it.
//
// Faces are reached through the face selection set: while an item's copy in the highlight copy is
// highlighted, that copy's face is the one read; otherwise the model's face. A changed word is
// written to the model's face and, where the set keeps a highlight copy, to the item's copy too,
// so that committing the selection later (which copies the copy's words back to the model) keeps
// the change.
#pragma once

#include "tessera.h"

#include <cstdint>

struct SelectionSet;

inline constexpr int kSmoothingDialogBits = 16;

// States of a bit.
inline constexpr int kSmoothingBitClear = 0;
inline constexpr int kSmoothingBitSet = 1;
inline constexpr int kSmoothingBitMixed = 2;

struct SmoothingGroupStates
{
    int state[kSmoothingDialogBits] = {};
    uint32_t count[kSmoothingDialogBits] = {};
    uint32_t selectedFaces = 0;
};

// The face of item i of a face set as the dialog reads it (see the header); null for an item
// beyond the set or a face the model does not have.
ts_face* SmoothingFaceOfItem(const SelectionSet* faces, uint32_t item);

// Clears the counts and the face count, then counts the bits of the set's faces and gives each
// bit its state. False, with the states left as they were (and the counts clear), when no face is
// selected (a null set or one of another kind selects none).
bool CountSmoothingGroups(const SelectionSet* faces, SmoothingGroupStates* states);

// The state a click moves a box to: clear, set, mixed, clear again.
int NextSmoothingBitState(int state);

// The check rule: a bit that is uniform over the selection (its count 0 or every face) cannot be
// mixed; one that is becomes clear.
void ApplySmoothingCheckRule(SmoothingGroupStates* states);

// For every selected face and bit: clear clears it, set sets it, mixed leaves it.
void ApplySmoothingGroupStates(SelectionSet* faces, const SmoothingGroupStates& states);
