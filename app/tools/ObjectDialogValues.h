// The values of the object family's small dialogs and the rules they follow, without their
// windows: the new object, optimise and optimisation results dialogs the main frame opens, and
// the object save, save options, load options and detach faces dialogs that no command opens.
#pragma once

#include "platform/MessageBox.h"
#include "tessera.h"

#include <string>

// [SECTION] New object

enum NewObjectKind : int {
    kNewModelObject = 0,
    kNewEmptyObject = 1,
};
inline constexpr int kNewObjectDataTypeCount = 6;
// The data-type list: 0 no data, 1 a car record, 2 a track record, the rest none.
extern const char* const kNewObjectDataTypes[kNewObjectDataTypeCount];
inline constexpr const char* kNoModelText = "(none)";
inline constexpr const char* kEmptyObjectModelMessage =
    "Empty objects may not have an associated model.";
inline constexpr const char* kEmptyObjectModelCaption = platform::kCaptionWarningBang;
inline constexpr const char* kNoIdentifierMessage = "Please supply an identifier for this object.";
inline constexpr const char* kObjectDialogErrorCaption = platform::kCaptionErrorBang;

struct NewObjectValues
{
    std::string identifier = "New object";
    std::string modelName = kNoModelText;
    int dataType = 0;
    int kind = kNewModelObject;
    std::string parentName;
    ts_model* chosenModel = nullptr; // the model picked, or null
};

// Takes a model picked in the model selection dialog: its identifier (or "(no identifier)")
// becomes the model name. A null model (nothing picked) leaves the values as they were.
void TakeChosenModel(NewObjectValues* values, ts_model* model);
// Whether OK may close: the identifier is not empty. False with the message to show.
bool CheckNewObjectValues(const NewObjectValues& values, std::string* message);

// [SECTION] Optimise

enum OptimiseScope : int {
    kOptimiseSingleObject = 0,
    kOptimiseObjectTree = 1,
};

struct ObjectOptimiseValues
{
    int scope = kOptimiseObjectTree;
    int vertices = 1; // the three kinds are shown but not chosen: the optimiser does all it can
    int faces = 0;
    int edges = 0;
};

struct ObjectOptimisationResults
{
    int facesRemoved = 0;
    int verticesRemoved = 0;
};

// [SECTION] Object save ("Save")

inline constexpr const char* kNoBaseNameMessage = "Please supply a base filename.";

struct ObjectSaveValues
{
    int actorHierarchy = 0;
    int models = 0;
    int singleModel = 0;
    int materials = 0;
    int pixelmaps = 0;
    int data = 0;
    int useBaseName = 0;
    std::string baseName;
};

// Ticking "Models" clears "Single model", and the reverse.
void TickObjectSaveModels(ObjectSaveValues* values, int ticked);
void TickObjectSaveSingleModel(ObjectSaveValues* values, int ticked);
// Whether OK may close: a base name is given when it is to be used. False with the message.
bool CheckObjectSaveValues(const ObjectSaveValues& values, std::string* message);

// [SECTION] Save options

inline constexpr int kSaveTypeCount = 5;
// The type buttons, in order: actor hierarchy, model, model and children models, everything, no
// actor or model data.
extern const int kSaveTypeControls[kSaveTypeCount];

struct SaveOptionsValues
{
    int type = 2; // model and children models
    int carData = 0;
    int nonCarData = 0;
};

// The type of a checked button: its place among kSaveTypeControls, 0 for any other control.
int SaveTypeOfControl(int control);

// [SECTION] Load options

inline constexpr int kLoadTypeFirstControl = 1433; // "Standard"
inline constexpr int kLoadTypeLastControl = 1438;  // "Fendrel"

struct LoadOptionsValues
{
    int fudge3dsAxis = 0;
    int keepHierarchyCompressed = 0;
    int planeMapping = 0;
    int recentre = 0;
    int typeControl = kLoadTypeFirstControl; // the control id of the type chosen, not an index
};

// [SECTION] Detach faces

inline constexpr const char* kDetachedObjectName = "NEW_DETACHED_OBJECT";
inline constexpr int kDetachIndependentControl = 1151;
inline constexpr int kDetachChildControl = 1152;

// The choice of a checked button: 1 for a new child, 0 for a new independent object or any
// other control.
int DetachChoiceOfControl(int control);
