// The smoothing groups dialog's counts, states and rules (see the header).
#include "app/tools/SmoothingGroupStates.h"

#include "app/glue/SelectionSet.h"

namespace {

// A set counts as faces only when its kind bits under kSelectKindMask equal kSelectFaces and it
// has an index array; every function below returns null, false or nothing otherwise.
bool IsFaceSet(const SelectionSet* faces)
{
    return faces != nullptr && (faces->kind & kSelectKindMask) == kSelectFaces &&
           faces->indices != nullptr;
}

// The item's copy in the highlight copy, or null when the set keeps none for it.
ts_face* CopyFace(const SelectionSet* faces, uint32_t item)
{
    // The copy is indexed by the item's position in the set, not by the model face index that
    // indices[item] holds.
    const ts_model* copy = faces->highlightModel;
    if (copy == nullptr || copy->faces == nullptr || item >= copy->nfaces)
        return nullptr;
    return &copy->faces[item];
}

ts_face* ModelFace(const SelectionSet* faces, uint32_t item)
{
    const ts_model* model = faces->model;
    // Bounds-checks the index the set holds for the item, so an index past nfaces gives null
    // rather than a read beyond the face array.
    if (model == nullptr || model->faces == nullptr || faces->indices[item] >= model->nfaces)
        return nullptr;
    return &model->faces[faces->indices[item]];
}

} // namespace

ts_face* SmoothingFaceOfItem(const SelectionSet* faces, uint32_t item)
{
    if (!IsFaceSet(faces) || item >= faces->count)
        return nullptr;
    ts_face* copy = CopyFace(faces, item);
    // A highlighted copy shows the highlight material instead of the face's own (saved) one.
    const ts_material* saved =
        faces->savedMaterials != nullptr ? faces->savedMaterials[item] : nullptr;
    // With no saved materials the saved value is null, so any copy that has a material is taken as
    // highlighted.
    if (copy != nullptr && copy->material != saved)
        return copy;
    return ModelFace(faces, item);
}

bool CountSmoothingGroups(const SelectionSet* faces, SmoothingGroupStates* states)
{
    // Keeps the caller's box states but zeroes the counts and selectedFaces, so a false return
    // still leaves the counts clear.
    SmoothingGroupStates counted;
    for (int bit = 0; bit < kSmoothingDialogBits; ++bit)
        counted.state[bit] = states->state[bit];
    *states = counted;
    if (!IsFaceSet(faces) || faces->count == 0)
        return false;
    for (uint32_t i = 0; i < faces->count; ++i) {
        const ts_face* face = SmoothingFaceOfItem(faces, i);
        if (face == nullptr)
            continue;
        ++counted.selectedFaces;
        for (int bit = 0; bit < kSmoothingDialogBits; ++bit)
            if (face->smoothing & (1u << bit))
                ++counted.count[bit];
    }
    if (counted.selectedFaces == 0)
        return false;
    // An item whose face the model does not have is not counted.
    for (int bit = 0; bit < kSmoothingDialogBits; ++bit) {
        const uint32_t c = counted.count[bit];
        // Example with 4 faces counted: a bit on 0 faces is clear, a bit on all 4 is set, a bit on
        // 2 is mixed.
        counted.state[bit] = c == 0                       ? kSmoothingBitClear
                             : c == counted.selectedFaces ? kSmoothingBitSet
                                                          : kSmoothingBitMixed;
    }
    *states = counted;
    return true;
}

int NextSmoothingBitState(int state)
{
    // Any value other than clear or set, mixed included, wraps back to clear.
    switch (state) {
    case kSmoothingBitClear:
        return kSmoothingBitSet;
    case kSmoothingBitSet:
        return kSmoothingBitMixed;
    default:
        return kSmoothingBitClear;
    }
}

void ApplySmoothingCheckRule(SmoothingGroupStates* states)
{
    for (int bit = 0; bit < kSmoothingDialogBits; ++bit) {
        const uint32_t c = states->count[bit];
        // Only mixed boxes change; a clear or set box stays as it is even when the counts disagree
        // with it.
        if (states->state[bit] == kSmoothingBitMixed && (c == 0 || c == states->selectedFaces))
            states->state[bit] = kSmoothingBitClear;
    }
}

void ApplySmoothingGroupStates(SelectionSet* faces, const SmoothingGroupStates& states)
{
    if (!IsFaceSet(faces))
        return;
    // Mixed bits go into neither mask, so each face keeps whatever it had for them.
    uint16_t setBits = 0, clearBits = 0;
    for (int bit = 0; bit < kSmoothingDialogBits; ++bit) {
        if (states.state[bit] == kSmoothingBitSet)
            setBits |= uint16_t(1u << bit);
        else if (states.state[bit] == kSmoothingBitClear)
            clearBits |= uint16_t(1u << bit);
    }
    for (uint32_t i = 0; i < faces->count; ++i) {
        ts_face* face = SmoothingFaceOfItem(faces, i);
        if (face == nullptr)
            continue;
        // Clear first, then set: word 0b0110 with clearBits 0b0010 and setBits 0b1000 gives
        // 0b1100.
        const uint16_t word = uint16_t((face->smoothing & ~clearBits) | setBits);
        face->smoothing = word;
        // The word goes to both the model face and the copy, whichever of them face pointed at, so
        // the two agree afterwards.
        if (ts_face* model = ModelFace(faces, i); model != nullptr)
            model->smoothing = word;
        if (ts_face* copy = CopyFace(faces, i); copy != nullptr)
            copy->smoothing = word;
    }
}
