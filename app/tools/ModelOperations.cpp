// Model operations (see the header).
#include "app/tools/ModelOperations.h"

#include "app/document/TrellikDoc.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/StockObjects.h"
#include "platform/Ui.h"

#include <cassert>
#include <cmath>

// Display names for axis indices 0, 1 and 2, the only values IsAxis accepts.
const char* const kModelAxisNames[3] = {"X", "Y", "Z"};

namespace {

// Box style for the no-model-data refusals, which are shown with kNoModelDataCaption.
constexpr unsigned kErrorBox = platform::kMbOkInformation;

void Refuse(const char* message)
{
    platform::Ui().messageBox->Show(message, kNoModelDataCaption, kErrorBox);
}

bool IsAxis(int axis)
{
    return axis >= 0 && axis < 3;
}

} // namespace

ts_angle DegreesToEngineAngle(float degrees)
{
    // NaN and infinities map to angle 0 before any conversion to an integer, where they would have
    // no defined result.
    if (!std::isfinite(degrees))
        return 0;
    // Truncated toward zero, then taken modulo a full turn so that any size of angle wraps the way
    // a 16-bit angle does.
    const double units = std::trunc(double(degrees) * kAngleUnitsPerDegree);
    const double wrapped = std::fmod(units, 65536.0);
    // fmod keeps the sign, so the value stays within -65535 to 65535 and fits int32; -1 unit
    // becomes 65535 and 70000 units become 4464 once cast to uint16.
    return ts_angle(uint16_t(int32_t(wrapped)));
}

bool CheckModelOperationValues(const ModelOperationValues& v, std::string* message)
{
    // Stores the message only when a place for it was given, and always yields false.
    auto refuse = [message](const char* text) {
        if (message != nullptr)
            *message = text;
        return false;
    };
    // Written as a negated range test so that a NaN radius, which fails every comparison, is
    // refused too.
    if (!(v.fitRadius >= kFitRadiusMin && v.fitRadius <= kFitRadiusMax))
        return refuse(kFitRadiusRangeMessage);
    const float numbers[] = {v.scale[0],  v.scale[1],  v.scale[2],     v.wholeScale,
                             v.offset[0], v.offset[1], v.offset[2],    v.centre[0],
                             v.centre[1], v.centre[2], v.rotationAngle};
    // Every number the pages read must be finite, not just the numbers of the chosen page.
    for (float n : numbers)
        if (!std::isfinite(n))
            return refuse("Please enter a number.");
    // The choice fields must lie within their listed ranges and every axis index from 0 to 2,
    // whatever page is chosen.
    if (v.page < kModelPageTranslation || v.page > kModelPageAxisMunging ||
        v.scaleKind < kScaleWholeModel || v.scaleKind > kScaleToFitRadius ||
        v.translationKind < kTranslateByOffset || v.translationKind > kTranslateRecentreModelData ||
        !IsAxis(v.rotationAxis) ||
        (v.axisOperation != kAxisSwap && v.axisOperation != kAxisInvert) || !IsAxis(v.swapAxisA) ||
        !IsAxis(v.swapAxisB) || !IsAxis(v.invertAxis))
        return refuse("Please choose one of the listed options.");
    return true;
}

ts_matrix34 ActorPlacementMatrix(const ts_actor* actor)
{
    ts_matrix34 m;
    TsMatrix34Identity(&m);
    // The actor's transform, whatever its form, comes back as a 3 x 4 matrix.
    TsTransformToMatrix34(&m, &actor->t);
    return m;
}

void SetActorPlacementMatrix(ts_actor* actor, const ts_matrix34& m)
{
    // The type is switched to a matrix, so whatever form the transform had before is replaced
    // outright.
    actor->t.type = TS_TRANSFORM_MATRIX34;
    actor->t.t.mat = m;
}

void BakeActorTreeTransforms(ts_actor* actor, ts_actor* reference)
{
    // Children first: their matrices to the reference still hold the transforms of the actors
    // above them, which become the identity afterwards.
    for (ts_actor* child = actor->children; child != nullptr; child = child->next)
        if (!IsInternalActor(child))
            BakeActorTreeTransforms(child, reference);
    if (actor->model != nullptr) {
        ts_matrix34 m;
        // The matrix from this actor to the reference takes the vertices into the reference's
        // space, after which the actor's own placement can be the identity without moving
        // anything.
        TsActorToActorMatrix34(&m, actor, reference);
        TransformModelVertices(actor->model, &m);
        TsModelUpdate(actor->model, TS_MODU_ALL);
    }
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    SetActorPlacementMatrix(actor, identity);
}

ModelOperationResult ApplyModelOperation(CTrellikDoc* document, ts_actor* actor,
                                         const ModelOperationValues& v)
{
    // The assert catches a missing document or actor in debug builds; the test after it refuses
    // quietly where asserts are compiled out.
    assert(document != nullptr && actor != nullptr &&
           "a model operation needs its document and actor");
    if (document == nullptr || actor == nullptr)
        return ModelOperationResult::Refused;
    std::string message;
    if (!CheckModelOperationValues(v, &message)) {
        // A refused value shows the checker's message with an empty caption, and nothing is
        // changed.
        platform::Ui().messageBox->Show(message, "", platform::kMbOkExclamation);
        return ModelOperationResult::Refused;
    }
    // What a bare hint below reaches: the actor's object (and those sharing its model).
    const CTrellikDoc::EditScope edited(*document, {actor});
    ts_model* model = actor->model;
    const bool tree = v.hierarchy != 0;
    // Without a model only the hierarchy form can go on; pages that need the actor's own model
    // check again below.
    if (model == nullptr && !tree) {
        Refuse(kNoModelDataMessage);
        return ModelOperationResult::Refused;
    }

    ts_matrix34 m;
    TsMatrix34Identity(&m);
    bool applyMatrix = false;
    // Each page either builds m and sets applyMatrix, leaving the vertex work to the end, or does
    // its own work in place.
    switch (v.page) {
    case kModelPageTranslation:
        switch (v.translationKind) {
        case kTranslateByOffset:
            TsMatrix34Translate(&m, v.offset[0], v.offset[1], v.offset[2]);
            applyMatrix = true;
            break;
        case kTranslateRecentreOn:
            // Translating by the negated centre moves that point to the origin: with centre (1, 2,
            // 3) a vertex at (1, 2, 3) ends at (0, 0, 0).
            TsMatrix34Translate(&m, -v.centre[0], -v.centre[1], -v.centre[2]);
            applyMatrix = true;
            break;
        case kTranslateForceIdentity:
            if (tree) {
                // Into the space the actor is placed in, as the single-object form does.
                BakeActorTreeTransforms(actor, actor->parent);
            } else {
                // The vertices take on the placement and the placement becomes the identity, so
                // the model stays where it was in the scene.
                const ts_matrix34 placement = ActorPlacementMatrix(actor);
                TransformModelVertices(model, &placement);
                TsMatrix34Identity(&m);
                SetActorPlacementMatrix(actor, m);
                TsModelUpdate(model, TS_MODU_ALL);
            }
            break;
        case kTranslateRecentreModelData:
            if (tree) {
                CentreActorTreeModels(actor);
                UpdateActorTreeModels(actor, TS_MODU_VERTICES);
            } else {
                CentreActorModel(actor);
                TsModelUpdate(model, TS_MODU_VERTICES);
            }
            break;
        }
        break;

    case kModelPageScaling: {
        // The whole-model scale is the default; the per-axis and fit-radius kinds overwrite it.
        float s[3] = {v.wholeScale, v.wholeScale, v.wholeScale};
        if (v.scaleKind == kScaleByAxis) {
            for (int i = 0; i < 3; ++i)
                s[i] = v.scale[i];
        } else if (v.scaleKind == kScaleToFitRadius) {
            if (model == nullptr) {
                Refuse(kNoModelDataMessage);
                return ModelOperationResult::Refused;
            }
            // The model is brought up to date before its radius is read, as the scale is derived
            // from that radius.
            TsModelUpdate(model, TS_MODU_ALL);
            // A model of no size would need an infinite scale.
            if (!(model->radius > 0.0f) || !std::isfinite(model->radius)) {
                Refuse(kZeroRadiusMessage);
                return ModelOperationResult::Refused;
            }
            // For a fit radius of 10 and a model radius of 4 the factor is 2.5 on every axis; in
            // the hierarchy form the actor's own model's radius sets the scale for the whole tree.
            const float f = v.fitRadius / model->radius;
            s[0] = s[1] = s[2] = f;
        }
        TsMatrix34Scale(&m, s[0], s[1], s[2]);
        if (tree) {
            ScaleActorTree(actor, s[0], s[1], s[2], &m);
            UpdateActorTreeModels(actor, TS_MODU_ALL);
        } else {
            TransformModelVertices(model, &m);
            TsModelUpdate(model, TS_MODU_ALL);
        }
        break;
    }

    case kModelPageRotation:
        // Any other rotation kind builds no matrix, and the call ends with only the redraw.
        if (v.rotationKind == kRotateAboutAxis) {
            const ts_angle a = DegreesToEngineAngle(v.rotationAngle);
            if (v.rotationAxis == 0)
                TsMatrix34RotateX(&m, a);
            else if (v.rotationAxis == 1)
                TsMatrix34RotateY(&m, a);
            else
                TsMatrix34RotateZ(&m, a);
            applyMatrix = true;
        }
        break;

    case kModelPageAxisMunging:
        // Always the actor's own model, whatever the hierarchy flag.
        if (model == nullptr) {
            Refuse(kNoModelDataMessage);
            return ModelOperationResult::Refused;
        }
        if (v.axisOperation == kAxisSwap) {
            // Swapping an axis with itself changes nothing and sends no object hint.
            if (v.swapAxisA != v.swapAxisB) {
                SwapModelAxes(model, v.swapAxisA, v.swapAxisB);
                TsModelUpdate(model, TS_MODU_ALL);
                document->UpdateAllViews(nullptr, Hint::ObjectChanged);
            }
        } else {
            // A mirror turns the faces inside out; reversing them keeps them facing outward.
            MirrorModelAxis(model, v.invertAxis);
            FlipModelFaces(model);
            TsModelUpdate(model, TS_MODU_ALL);
            document->UpdateAllViews(nullptr, Hint::ObjectChanged);
        }
        break;
    }

    if (applyMatrix) {
        // The single-object form needs the actor's own model; the hierarchy form transforms the
        // actor tree instead.
        if (!tree) {
            if (model == nullptr) {
                Refuse(kNoModelDataMessage);
                return ModelOperationResult::Refused;
            }
            TransformModelVertices(model, &m);
            TsModelUpdate(model, TS_MODU_ALL);
        } else {
            TransformActorTree(actor, &m, nullptr);
            UpdateActorTreeModels(actor, TS_MODU_ALL);
        }
    }
    // Every applied operation ends with a redraw hint, including those that changed nothing.
    document->UpdateAllViews(nullptr, Hint::Redraw);
    return ModelOperationResult::Applied;
}
