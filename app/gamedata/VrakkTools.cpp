// Wheel set-up and the car record filled from a car's actor tree (see the header).
#include "app/gamedata/VrakkTools.h"

#include "app/gamedata/DataObject.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/RegistryQueries.h"
#include "platform/Numbers.h"

#include <cassert>
#include <cstring>

// The table is indexed by corner slot, in the order of the dialog's list: slot 0 is front left and
// slot 3 rear right. SetUpWheelCorners gives the actor chosen for corner i the names of slot i.
const WheelCornerNames kWheelCorners[kWheelCornerCount] = {
    {"Front left", "FLWHEEL.ACT", "FLWHEEL.DAT", "FLPIVOT.ACT"},
    {"Front right", "FRWHEEL.ACT", "FRWHEEL.DAT", "FRPIVOT.ACT"},
    {"Rear left", "RLWHEEL.ACT", "RLWHEEL.DAT", "RLPIVOT.ACT"},
    {"Rear right", "RRWHEEL.ACT", "RRWHEEL.DAT", "RRPIVOT.ACT"},
};

namespace {

constexpr uint16_t kVerticesMovedUpdate = 0x40;

const char* NameOf(const ts_actor* actor)
{
    // An actor without an identifier gives an empty name, so FormatC and the record's text members
    // always get a string.
    return actor->identifier != nullptr ? actor->identifier : "";
}

// The walk starts at the actor's parent, so an actor is never strictly below itself: a car chosen
// as its own wheel gives false.
bool IsStrictlyBelow(const ts_actor* actor, const ts_actor* ancestor)
{
    for (const ts_actor* a = actor->parent; a != nullptr; a = a->parent)
        if (a == ancestor)
            return true;
    return false;
}

// This writes only the translation row of the 3x4 matrix, so the transform must already be a
// matrix, as ResetToIdentity makes it.
void SetTranslation(ts_actor* actor, const ts_vector3& at)
{
    for (int k = 0; k < 3; ++k)
        actor->t.t.mat.m[3][k] = at.v[k];
}

// The transform's type is set as well as its value, so whatever kind of transform the actor had is
// replaced by an identity matrix.
void ResetToIdentity(ts_actor* actor)
{
    actor->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&actor->t.t.mat);
}

// Whatever kind of transform the actor has is converted to a matrix, and its translation row is
// read.
ts_vector3 TranslationOf(const ts_actor* actor)
{
    ts_matrix34 m;
    TsTransformToMatrix34(&m, &actor->t);
    return ts_vector3{{m.m[3][0], m.m[3][1], m.m[3][2]}};
}

CDataObject* SubRecord(CDataObject* record, const char* key)
{
    CDataObject* sub = nullptr;
    // A null record or a missing member gives null, so lookups can be chained: once any step
    // fails, the rest stay null.
    if (record == nullptr || !record->GetMember(key, kMemberValue, &sub, nullptr, nullptr))
        return nullptr;
    return sub;
}

} // namespace

// [SECTION] The wheel dialog's values

bool ChangeWheelCorner(WheelsDialogValues& values)
{
    assert(values.sceneRoot != nullptr && "ChangeWheelCorner: no scene root");
    // The name is looked up only when no actor is known and the name is not "(none)", so a
    // "(none)" corner stores a null actor.
    if (values.shownActor == nullptr && values.actorName != kNoWheelActorName) {
        values.shownActor = FindActorByName(values.sceneRoot, values.actorName.c_str());
        if (values.shownActor == nullptr) {
            // Putting the selection back keeps the list on the corner whose name failed, so the
            // name can be corrected there.
            values.listIndex = values.shownSlot;
            return false;
        }
    }
    // The shown corner's actor and flag are stored before switching, so what was entered for it is
    // kept.
    values.corners[size_t(values.shownSlot)] = {values.shownActor, values.steerable};
    // An out-of-range selection, such as -1, keeps the current corner shown.
    if (values.listIndex >= 0 && values.listIndex < kWheelCornerCount)
        values.shownSlot = values.listIndex;
    values.listIndex = values.shownSlot;
    const WheelCorner& shown = values.corners[size_t(values.shownSlot)];
    values.shownActor = shown.actor;
    values.steerable = shown.steerable;
    // A corner with no actor, or an actor without an identifier, shows "(none)", which the next
    // change takes as no actor and does not look up.
    values.actorName = shown.actor != nullptr && shown.actor->identifier != nullptr
                           ? shown.actor->identifier
                           : kNoWheelActorName;
    return true;
}

void ForgetShownWheelActor(WheelsDialogValues& values)
{
    values.shownActor = nullptr;
}

int FirstCornerWithoutActor(const WheelsDialogValues& values)
{
    // Slots are scanned in corner order, so with no corner filled yet the result is 0, front left.
    for (int slot = 0; slot < kWheelCornerCount; ++slot)
        if (values.corners[size_t(slot)].actor == nullptr)
            return slot;
    return -1;
}

// [SECTION] Wheel set-up

std::string CheckWheelCorners(const ts_actor* car, const WheelCorners& corners)
{
    // Corners are checked in slot order and the first failure is returned, so only one message is
    // given even when several corners are wrong.
    for (int slot = 0; slot < kWheelCornerCount; ++slot) {
        const ts_actor* wheel = corners[size_t(slot)].actor;
        if (wheel == nullptr)
            return kMissingWheelActor;
        // A wheel elsewhere in the scene would be moved out from under another object's nodes; the
        // car itself or one above it would end up below its own pivot.
        if (car == nullptr || !IsStrictlyBelow(wheel, car))
            return platform::FormatC(kWheelNotInCar, NameOf(wheel));
        const ts_model* model = wheel->model;
        if (model == nullptr)
            return platform::FormatC(kWheelWithoutModel, NameOf(wheel));
        if (model->nvertices == 0 || model->vertices == nullptr)
            return platform::FormatC(kWheelModelEmpty, NameOf(wheel));
        // Only earlier slots are compared, so each pair is tested once. Each earlier actor already
        // passed the null and model checks in its own iteration.
        for (int other = 0; other < slot; ++other) {
            const ts_actor* earlier = corners[size_t(other)].actor;
            if (earlier == wheel)
                return platform::FormatC(kWheelChosenTwice, NameOf(wheel));
            if (earlier->model == model)
                return platform::FormatC(kWheelModelShared, NameOf(earlier), NameOf(wheel));
        }
    }
    return std::string();
}

void SetUpWheelCorners(ts_actor* car, const WheelCorners& corners)
{
    // The check runs only where assert is active. The loop below dereferences every actor and
    // model, so the caller must have had an empty CheckWheelCorners result.
    assert(CheckWheelCorners(car, corners).empty() && "SetUpWheelCorners: corners not checked");
    for (int slot = 0; slot < kWheelCornerCount; ++slot) {
        ts_actor* wheel = corners[size_t(slot)].actor;
        ts_model* model = wheel->model;
        const WheelCornerNames& names = kWheelCorners[slot];

        ts_vector3 centre;
        for (int k = 0; k < 3; ++k)
            centre.v[k] = (model->bounds.min.v[k] + model->bounds.max.v[k]) / 2.0f;
        SubtractFromModelVertices(model, &centre);
        TsModelUpdate(model, kVerticesMovedUpdate);

        // The wheel's own placement is discarded: it (or its pivot) stands at the model's old
        // centre, taken as a position in its parent's space.
        ResetToIdentity(wheel);
        ts_actor* pivot = nullptr;
        if (corners[size_t(slot)].steerable) {
            // A steerable wheel gets a new pivot under the car, placed at the centre. The wheel,
            // now with an identity transform, is moved under the pivot, so it sits at the pivot's
            // origin.
            pivot = TsActorAllocate(TS_ACTOR_NONE, nullptr);
            TsActorAdd(car, pivot);
            ResetToIdentity(pivot);
            SetTranslation(pivot, centre);
            TsActorRemove(wheel);
            TsActorAdd(pivot, wheel);
        } else {
            SetTranslation(wheel, centre);
        }

        // The old identifier is freed before the new one is duplicated into the wheel's resource
        // tree.
        if (wheel->identifier != nullptr)
            TsResFree(wheel->identifier);
        wheel->identifier = TsResStrDup(wheel, names.wheelActor);
        // The model's old name stays in the model's resource tree.
        model->identifier = TsResStrDup(model, names.wheelModel);
        if (pivot != nullptr)
            pivot->identifier = TsResStrDup(pivot, names.pivotActor);
    }
}

// [SECTION] Car record

WheelNameKind ClassifyWheelName(const char* name)
{
    // A name shorter than seven characters cannot hold two leading characters plus WHEEL or PIVOT.
    // "FLWHEEL.ACT", for example, has WHEEL at characters 2 to 6 and is a Wheel.
    if (name == nullptr || std::strlen(name) < 7)
        return WheelNameKind::Other;
    if (std::strncmp(name + 2, "WHEEL", 5) == 0)
        return WheelNameKind::Wheel;
    if (std::strncmp(name + 2, "PIVOT", 5) == 0)
        return WheelNameKind::Pivot;
    return WheelNameKind::Other;
}

bool FillCarRecord(CDataObject& car, ts_actor* carActor, const std::vector<ts_actor*>& children)
{
    // All three sub-records are looked up before anything is written, so a record missing any of
    // them is left unchanged and the result is false.
    CDataObject* mechanics = SubRecord(&car, "Mechanics data");
    CDataObject* rootPart = SubRecord(mechanics, "Root part");
    CDataObject* masterCrush = SubRecord(&car, "Master-crush data");
    if (mechanics == nullptr || rootPart == nullptr || masterCrush == nullptr)
        return false;
    // A car without models leaves both at their defaults.
    mechanics->FromActor(carActor);
    rootPart->FromActor(carActor);

    int index = 0;
    CDataObject* crush = masterCrush->CreateListEntry(ListOperation::Add, "Crush data", &index);
    if (crush == nullptr)
        return false;
    // The first crush entry names the car itself; with no car actor its name is empty.
    const std::string carName = carActor != nullptr ? NameOf(carActor) : "";
    crush->SetMemberValue("Actor", &carName);

    for (ts_actor* child : children) {
        const std::string name = NameOf(child);
        // The raw identifier is classified, so a null name is Other, while name holds the empty
        // text that the entry is given.
        const WheelNameKind kind = ClassifyWheelName(child->identifier);
        if (kind == WheelNameKind::Other) {
            CDataObject* entry =
                masterCrush->CreateListEntry(ListOperation::Add, "Crush data", &index);
            if (entry == nullptr)
                return false;
            entry->SetMemberValue("Actor", &name);
            continue;
        }
        // Wheel entries go into the root part's "Wheels" list in the order of children, crush
        // entries into the master-crush list.
        CDataObject* wheel = rootPart->CreateListEntry(ListOperation::Add, "Wheels", &index);
        if (wheel == nullptr)
            return false;
        const ts_vector3 position = TranslationOf(child);
        // A pivot is steerable and not driven, a wheel driven and not steerable. In both cases the
        // child's translation is the position SetUpWheelCorners gave the pivot or the fixed wheel.
        const uint32_t steerable = kind == WheelNameKind::Pivot ? 1u : 0u;
        const uint32_t driven = kind == WheelNameKind::Pivot ? 0u : 1u;
        wheel->SetMemberValue("Identifier", &name);
        wheel->SetMemberValue("Actor", &name);
        wheel->SetMemberValue("Position", &position);
        wheel->SetMemberValue("Steerable flags", &steerable);
        wheel->SetMemberValue("Driven flags", &driven);
    }
    return true;
}
