// Preparing an imported car for the game: its four wheels set up, then a car record filled from
// its actor tree.
//
// Wheel set-up works on four corners (front left, front right, rear left, rear right), each a
// wheel actor with a model and a steerable flag. Each wheel model is moved so that it is centred on
// its own bounding box, and the wheel stands where that centre was: a fixed wheel by its own
// translation, a steerable one below a new pivot actor under the car, so that it can turn about its
// centre. Wheel actor, wheel model and pivot are named after the corner ("FLWHEEL.ACT",
// "FLWHEEL.DAT", "FLPIVOT.ACT"). The car record reads that naming back: a direct child of the car
// whose name says PIVOT becomes a steerable wheel, one that says WHEEL a driven wheel, any other a
// crush entry.
//
// What the wheel dialog keeps while it is open (the corner shown, the name typed, the four
// corners chosen so far) is WheelsDialogValues, with the steps its controls trigger.
#pragma once

#include "tessera.h"

#include <array>
#include <string>
#include <vector>

class CDataObject;

// [SECTION] Texts
inline constexpr const char* kNoWheelActorName = "(none)";
inline constexpr const char* kCouldNotLocateActor =
    "Could not locate the specified actor!\nPlease check the actor name and try again.";
inline constexpr const char* kMissingWheelActor = "Missing wheel actor!";
inline constexpr const char* kWheelNotInCar =
    "Wheel actor '%s' is not part of the selected object.";
inline constexpr const char* kWheelWithoutModel = "Wheel actor '%s' has no model.";
inline constexpr const char* kWheelModelEmpty = "The model of wheel actor '%s' has no vertices.";
inline constexpr const char* kWheelChosenTwice = "Actor '%s' is chosen for more than one wheel.";
inline constexpr const char* kWheelModelShared = "Wheel actors '%s' and '%s' share one model.";
inline constexpr const char* kObjectAlreadyHasData = "Object already has data associated with it.";
inline constexpr const char* kFailedToCreateCrushEntry = "Failed to create crush entry!";
inline constexpr const char* kSaveAndRipAdvice =
    "You should probably do a save now and rip the\nappropriate sections out of the .kdf file.";

// [SECTION] Corners
struct WheelCornerNames
{
    const char* listText;   // "Front left"
    const char* wheelActor; // "FLWHEEL.ACT"
    const char* wheelModel; // "FLWHEEL.DAT"
    const char* pivotActor; // "FLPIVOT.ACT"
};
inline constexpr int kWheelCornerCount = 4;
extern const WheelCornerNames kWheelCorners[kWheelCornerCount];

// One corner's choice: the wheel actor (null: none yet) and whether it steers (0 or 1).
struct WheelCorner
{
    ts_actor* actor = nullptr;
    int steerable = 0;
};
using WheelCorners = std::array<WheelCorner, kWheelCornerCount>;

// [SECTION] The wheel dialog's values
struct WheelsDialogValues
{
    int shownSlot = 0;              // the corner the controls show
    ts_actor* shownActor = nullptr; // the actor found for it; null again when the name is edited
    ts_actor* sceneRoot = nullptr;  // names are looked up below it; never null
    int steerable = 1;              // the check box
    std::string actorName = kNoWheelActorName; // the name box
    int listIndex = 0;                         // the corner list's selection
    WheelCorners corners;
};

// The corner list changed (the controls already read into values): the shown corner's name is
// looked up below the scene root unless the shown actor is known or the name is "(none)"; the
// shown actor and flag go into that corner's entry; the corner the list selects becomes the shown
// one, with its entry's actor name ("(none)" without an actor) and flag. False when the name
// matches no actor: nothing is stored and the list's selection is put back to the shown corner.
bool ChangeWheelCorner(WheelsDialogValues& values);
// The name box changed: the typed name is looked up at the next corner change.
void ForgetShownWheelActor(WheelsDialogValues& values);
// The first corner without an actor, or -1 when all four have one.
int FirstCornerWithoutActor(const WheelsDialogValues& values);

// [SECTION] Wheel set-up
// Empty when the corners can be set up on the car; otherwise the refusal's text: a corner without
// an actor, an actor that is not below the car (or is the car), one without a model or whose model
// has no vertices, an actor chosen twice, two corners sharing a model. Nothing is changed.
std::string CheckWheelCorners(const ts_actor* car, const WheelCorners& corners);
// Centres, places, pivots and names the four wheels (corners that CheckWheelCorners accepts). The
// pivots are added as children of the car.
void SetUpWheelCorners(ts_actor* car, const WheelCorners& corners);

// [SECTION] Car record
enum class WheelNameKind { Other, Wheel, Pivot };
// WHEEL or PIVOT at characters 2 to 6 of a name of at least seven characters (letter case counts);
// a null name is Other.
WheelNameKind ClassifyWheelName(const char* name);

// Fills a new car record from the car's actor and its direct children (in the order given): the
// mechanics and the root part from the car, a crush entry for the car first, then per child a
// wheel entry (pivot: steerable, wheel: driven, at the child's translation) or a crush entry.
// False when a list entry cannot be made; the entries made so far stay.
bool FillCarRecord(CDataObject& car, ts_actor* carActor, const std::vector<ts_actor*>& children);
