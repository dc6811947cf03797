// Object transforms (see the header).
#include "app/tools/ObjectTransforms.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/tools/ModelOperations.h"

#include <algorithm>
#include <cmath>

// The list texts in index order, matching the directions ModelAlignmentDirection returns for the
// same index, so index 5 names -Z.
const char* const kModelAlignmentItems[kModelAlignmentCount] = {
    "Positive X axis (X+)", "Negative X axis (X-)", "Positive Y axis (Y+)",
    "Negative Y axis (Y-)", "Positive Z axis (Z+)", "Nagative Z axis (Z-)",
};

namespace {

// The translation of a placement of any kind lies where the matrix's translation row does; a
// placement of kind identity holds none, so it becomes a translation first.
void SetTranslation(ts_actor* actor, const ts_vector3& t)
{
    // Once the kind is translation, the row written below is what the placement carries; an
    // identity placement's row is not read as a translation (TranslateActor treats it as the
    // origin).
    if (actor->t.type == TS_TRANSFORM_IDENTITY)
        actor->t.type = TS_TRANSFORM_TRANSLATION;
    for (int i = 0; i < 3; ++i)
        actor->t.t.mat.m[3][i] = t.v[i];
}

} // namespace

// [SECTION] Translate

TranslateResult TranslateActor(ts_actor* actor, const TranslateValues& values)
{
    // An actor without a parent is refused, as are both world-frame lookups that need a
    // parent-to-root matrix.
    if (actor == nullptr || actor->parent == nullptr)
        return TranslateResult::Cancelled;
    if (!std::isfinite(values.x) || !std::isfinite(values.y) || !std::isfinite(values.z))
        return TranslateResult::Cancelled;
    // Walks up to the topmost ancestor, whose frame is the world frame here.
    ts_actor* root = actor;
    while (root->parent != nullptr)
        root = root->parent;
    const ts_vector3 v = {{values.x, values.y, values.z}};
    ts_vector3 t = {{actor->t.t.mat.m[3][0], actor->t.t.mat.m[3][1], actor->t.t.mat.m[3][2]}};
    // An identity placement starts from the origin, whatever its matrix row holds.
    if (actor->t.type == TS_TRANSFORM_IDENTITY)
        t = ts_vector3{{0.0f, 0.0f, 0.0f}};

    switch (values.frame) {
    case kTranslateWorldFrame: {
        ts_matrix34 parentToRoot, rootToParent;
        TsActorToActorMatrix34(&parentToRoot, actor->parent, root);
        // A result of 0 means parentToRoot has no inverse, so no root point can be taken back into
        // the parent frame.
        if (TsMatrix34Inverse(&rootToParent, &parentToRoot) == 0.0f)
            return TranslateResult::Cancelled;
        ts_vector3 world = v;
        // By offset, the current origin is carried into the root frame and v is added there.
        // Example: a parent scaled by 2, t (1,0,0), v (1,0,0): world (2,0,0) + (1,0,0) = (3,0,0),
        // and back in the parent frame t becomes (1.5,0,0). To a position, world is simply v.
        if (values.how == kTranslateByOffsetHow) {
            TsMatrix34ApplyP(&world, &t, &parentToRoot);
            for (int i = 0; i < 3; ++i)
                world.v[i] += v.v[i];
        }
        // The translation lives in the parent's frame, so the root point is mapped back through
        // the inverse.
        TsMatrix34ApplyP(&t, &world, &rootToParent);
        break;
    }
    case kTranslateParentFrame:
        // The translation already is in parent coordinates, so v applies to it directly.
        if (values.how == kTranslateByOffsetHow)
            for (int i = 0; i < 3; ++i)
                t.v[i] += v.v[i];
        else
            t = v;
        break;
    case kTranslateLocalFrame: {
        const ts_matrix34 placement = ActorPlacementMatrix(actor);
        // The placement maps local points to the parent frame, so v lands where the actor's own
        // axes put it; values.how plays no part here.
        TsMatrix34ApplyP(&t, &v, &placement);
        break;
    }
    // An unknown frame cancels before anything is written.
    default:
        return TranslateResult::Cancelled;
    }
    // Reached only when every check passed, so a cancelled call leaves the placement untouched.
    SetTranslation(actor, t);
    return TranslateResult::Moved;
}

// [SECTION] Quick scale

bool CheckQuickScaleFactor(float factor, std::string* message)
{
    if (std::isfinite(factor) && factor != 0.0f)
        return true;
    if (message != nullptr)
        *message = std::isfinite(factor) ? kZeroScaleMessage : "Please enter a number.";
    return false;
}

bool QuickScaleActor(ts_actor* actor, const ts_matrix34& original, float factor)
{
    if (actor == nullptr || !CheckQuickScaleFactor(factor, nullptr))
        return false;
    // Starting from original each time means factor 2 applied twice still gives a scale of 2, not
    // 4.
    ts_matrix34 m = original;
    TsMatrix34PostScale(&m, factor, factor, factor);
    SetActorPlacementMatrix(actor, m);
    return true;
}

// [SECTION] Model alignment

ts_vector3 ModelAlignmentDirection(int index)
{
    static const ts_vector3 kDirections[kModelAlignmentCount] = {
        {{1, 0, 0}}, {{-1, 0, 0}}, {{0, 1, 0}}, {{0, -1, 0}}, {{0, 0, 1}}, {{0, 0, -1}},
    };
    // Any index outside 0..5 falls back to +X.
    if (index < 0 || index >= kModelAlignmentCount)
        return kDirections[0];
    return kDirections[index];
}

// [SECTION] Explode view

double ExplodeFactor(int position)
{
    const int p = std::clamp(position, kExplodeFirstPosition, kExplodeLastPosition);
    // p 1 gives ln(1)/2 + 1 = 1; p 75 gives ln(100/26)/2 + 1, about 1.6735. The clamp keeps 101 -
    // p at 26 or more, so the division never reaches zero.
    return std::log(100.0 / (101.0 - p)) / 2.0 + 1.0;
}

void BeginExplode(CWorldObject* object)
{
    if (object != nullptr)
        object->SaveTransforms();
}

void ExplodeToPosition(CTrellikDoc* document, CWorldObject* object, int position)
{
    // A null document still explodes the object; it only skips the refresh.
    if (object == nullptr)
        return;
    object->Explode(float(ExplodeFactor(position)), nullptr);
    // A view of the parts apart, put back when the explode view closes: nothing to save.
    if (document != nullptr)
        document->RefreshViews(nullptr, Hint::ObjectChanged, object);
}

void RestoreExplodedLayout(CTrellikDoc* document, CWorldObject* object)
{
    if (object == nullptr)
        return;
    // Only the object is required; a null document leaves the views unrefreshed.
    object->RestoreTransforms(0);
    if (document != nullptr)
        document->RefreshViews(nullptr, Hint::ObjectChanged, object);
}
