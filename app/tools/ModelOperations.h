// Model operations: what the model operations dialog does to the geometry of the selected actor's
// model, or of every model of the actor's tree, without the window. The dialog fills a
// ModelOperationValues from its four pages; Apply hands the values, the document and the actor to
// ApplyModelOperation.
//
// - Every refusal is told to the user (platform::Ui()) and changes nothing; a refusal sends no
//   hint. Everything else ends with Hint::Redraw (redraw, no object); the axis operations that
//   change the model also send Hint::ObjectChanged (no object) before it.
// - Matrices are the engine's row-vector 3x4 matrices: a vertex p becomes p x M.
// - Models are prepared again after each change (TsModelUpdate: 0x7FFF after a vertex transform,
//   0x40 after re-centring).
// - No undo step is recorded.
#pragma once

#include "platform/MessageBox.h"
#include "tessera.h"

#include <string>

class CTrellikDoc;

// The four pages, in the order of their buttons.
enum ModelOperationPage : int {
    kModelPageTranslation = 0,
    kModelPageScaling = 1,
    kModelPageRotation = 2,
    kModelPageAxisMunging = 3,
};
enum ModelTranslationKind : int {
    kTranslateByOffset = 0,
    kTranslateRecentreOn = 1,
    kTranslateForceIdentity = 2,
    kTranslateRecentreModelData = 3,
};
enum ModelScaleKind : int {
    kScaleWholeModel = 0,
    kScaleByAxis = 1,
    kScaleToFitRadius = 2,
};
enum ModelAxisOperation : int {
    kAxisSwap = 0,
    kAxisInvert = 1,
};

// The range of the fit radius, checked when the controls are read.
inline constexpr float kFitRadiusMin = 0.00001f;
inline constexpr float kFitRadiusMax = 100000.0f;
// Engine angle units per degree typed by the user (65536 / 360).
inline constexpr double kAngleUnitsPerDegree = 65536.0 / 360.0;
// The only rotation kind: about one of the three axes.
inline constexpr int kRotateAboutAxis = 0;

inline constexpr const char* kNoModelDataMessage = "Selected object contains no model data.";
inline constexpr const char* kNoModelDataCaption = platform::kCaptionErrorBang;
inline constexpr const char* kFitRadiusRangeMessage =
    "Please enter a number between 0.00001 and 100000.";
inline constexpr const char* kZeroRadiusMessage =
    "The selected model has no size, so it cannot be scaled to fit a radius.";
// The three axis names of the drop-down lists, in index order.
extern const char* const kModelAxisNames[3];

struct ModelOperationValues
{
    int page = kModelPageTranslation;
    int scaleKind = kScaleWholeModel;
    float scale[3] = {1.0f, 1.0f, 1.0f}; // by axis
    float wholeScale = 1.0f;
    float fitRadius = 1.0f;
    int translationKind = kTranslateByOffset;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float centre[3] = {0.0f, 0.0f, 0.0f};
    int rotationKind = kRotateAboutAxis;
    int rotationAxis = 0;        // 0 X, 1 Y, 2 Z
    float rotationAngle = 90.0f; // degrees
    int axisOperation = kAxisSwap;
    int swapAxisA = 0;
    int swapAxisB = 1;
    int invertAxis = 0;
    int hierarchy = 0; // apply to the actor's whole tree
};

// Degrees to engine angle units: degrees x 65536 / 360 truncated toward zero, kept to 16 bits
// (-90 gives 49152). A value that is not finite gives 0.
ts_angle DegreesToEngineAngle(float degrees);

// Whether the values can be applied: the fit radius lies in kFitRadiusMin to kFitRadiusMax, every
// number is finite and every choice is one of its list. False with the message to show.
bool CheckModelOperationValues(const ModelOperationValues& values, std::string* message);

// What Apply did.
enum class ModelOperationResult { Applied, Refused };

// Applies the operation the values choose to the actor's model (hierarchy off) or to its tree:
// - translation by offset or re-centring on a point: a translation (minus the point);
// - force identity matrix: the actor's matrix is baked into its model and becomes the identity,
//   or, for the tree, BakeTreeTransforms into the actor's parent's space;
// - re-centre model data: CentreActorModel or CentreActorTreeModels;
// - scaling: whole model, by axis or to fit the radius (f = radius / the model's radius), through
//   ScaleActorTree for the tree;
// - rotation about X, Y or Z; for the tree through TransformActorTree;
// - axis munging: swapping two co-ordinates, or negating one and reversing every face so that
//   faces keep facing outward; always on the actor's own model.
// Refused with kNoModelDataMessage when the operation needs the actor's model and it has none
// (fitting and axis munging always need it, the others only with the hierarchy off); refused
// with kZeroRadiusMessage when fitting a model whose radius is 0; refused with the check's message
// when CheckModelOperationValues refuses the values. The document and the actor must be given.
ModelOperationResult ApplyModelOperation(CTrellikDoc* document, ts_actor* actor,
                                         const ModelOperationValues& values);

// Bakes the transforms of the tree into its models, children first in list order, skipping
// editor-internal actors and everything below them: each model's vertices are taken into the
// space of reference (null: the space the tree's topmost actor is placed in) and prepared again
// (0x7FFF), then each actor's matrix becomes the identity (also without a model). The geometry
// keeps its place relative to reference.
void BakeActorTreeTransforms(ts_actor* actor, ts_actor* reference);

// The actor's placement as a matrix (any kind of transform).
ts_matrix34 ActorPlacementMatrix(const ts_actor* actor);
// Makes the actor's placement a matrix (kind TS_TRANSFORM_MATRIX34) holding m.
void SetActorPlacementMatrix(ts_actor* actor, const ts_matrix34& m);
