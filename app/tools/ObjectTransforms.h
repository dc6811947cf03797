// Object transforms: what the translate, quick-scale, model alignment and explode dialogs compute
// and apply, without their windows. They change actors' placements directly and record no undo
// step; the translate and quick-scale dialogs send no hint (the main frame draws the views again
// when they close), the explode view sends Hint::ObjectChanged with its object after each change.
#pragma once

#include "platform/MessageBox.h"
#include "tessera.h"

#include <string>

class CTrellikDoc;
class CWorldObject;

// [SECTION] Translate

enum TranslateHow : int {
    kTranslateByOffsetHow = 0, // add the vector
    kTranslateToPosition = 1,  // put the origin at the vector
};
enum TranslateFrame : int {
    kTranslateWorldFrame = 0,
    kTranslateParentFrame = 1,
    kTranslateLocalFrame = 2,
};

struct TranslateValues
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int how = kTranslateByOffsetHow;
    int frame = kTranslateWorldFrame;
};

enum class TranslateResult { Moved, Cancelled };

// Moves the actor; only the translation of its placement changes (a placement of kind identity
// becomes a translation, so that it can hold one):
// - world frame: the frame of the actor's topmost ancestor. By offset the actor's origin moves by
//   v in that frame; to a position its origin lands at the point v of that frame;
// - parent frame: by offset v is added to the translation; to a position it becomes v;
// - local frame: the translation becomes v taken as a point through the actor's own placement,
//   so the actor moves by v along its own axes (by offset and to a position alike).
// Cancelled, with nothing changed, for a null actor, an actor without a parent, a world frame
// whose matrix has no inverse, or a vector that is not finite.
TranslateResult TranslateActor(ts_actor* actor, const TranslateValues& values);

// [SECTION] Quick scale

inline constexpr const char* kZeroScaleMessage =
    "A scale of 0 would flatten the object. Please enter another factor.";

// Whether the factor can scale a placement: finite and not 0. False with the message to show.
bool CheckQuickScaleFactor(float factor, std::string* message);
// The actor's placement becomes original (its placement when the dialog opened) followed by a
// uniform scale of factor (TsMatrix34PostScale), so the translation scales too and applying again
// does not compound. Nothing for a null actor or a factor CheckQuickScaleFactor refuses (false).
bool QuickScaleActor(ts_actor* actor, const ts_matrix34& original, float factor);

// [SECTION] Model alignment

inline constexpr int kModelAlignmentCount = 6;
// The list's texts, in index order (the last as the editor has always spelt it).
extern const char* const kModelAlignmentItems[kModelAlignmentCount];
// The target direction of an index: +X, -X, +Y, -Y, +Z, -Z; any other index gives +X.
ts_vector3 ModelAlignmentDirection(int index);

// [SECTION] Explode view

// The slider's range.
inline constexpr int kExplodeFirstPosition = 1;
inline constexpr int kExplodeLastPosition = 75;
// The main frame's refusal of a second explode view.
inline constexpr const char* kExplodeBusyMessage = "Object already being exploded.";
inline constexpr const char* kExplodeBusyCaption = platform::kCaptionSorryDots;

// ln(100 / (101 - p)) / 2 + 1 for the slider position p (kept within the slider's range): 1 at
// the first position, about 1.6735 at the last.
double ExplodeFactor(int position);
// Saves the transforms of the object and its descendants (the layout the view starts from).
void BeginExplode(CWorldObject* object);
// Spreads the object's descendants by the factor of the position, from the saved layout, and
// sends Hint::ObjectChanged with the object.
void ExplodeToPosition(CTrellikDoc* document, CWorldObject* object, int position);
// Puts the descendants' saved transforms back (the object's own is untouched) and sends
// Hint::ObjectChanged with the object: Reset and closing the view.
void RestoreExplodedLayout(CTrellikDoc* document, CWorldObject* object);
