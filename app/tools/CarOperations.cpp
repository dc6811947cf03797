// The game tools' edits of a car and a track (see the header).
#include "app/tools/CarOperations.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/TrackMap.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kInfoCaption = "Info...";

void Tell(const std::string& text, const char* caption)
{
    platform::Ui().messageBox->Show(text, caption, platform::kMbOkInformation);
}

} // namespace

// CheckWheelCorners gives an empty string for acceptable corners. Any other text is the refusal
// shown to the user, and it comes before the edit scope opens, so nothing is recorded for a
// refused setup.
bool SetUpCarWheels(CTrellikDoc& document, CWorldObject& object, const WheelCorners& corners)
{
    ts_actor* car = object.GetActor();
    if (car == nullptr)
        return false;
    const std::string refusal = CheckWheelCorners(car, corners);
    if (!refusal.empty()) {
        Tell(refusal, kErrorCaption);
        return false;
    }
    // The scope covers the object for the wheel setup and for the rebuild of its children. It is
    // still open when both hints go out, since it ends only at return.
    const CTrellikDoc::EditScope edited(document, {&object});
    SetUpWheelCorners(car, corners);
    // The children are rebuilt after the wheel actors change, so the object tree matches the actor
    // tree before Hint::HierarchyRebuilt is sent.
    object.RebuildChildren();
    document.UpdateAllViews(nullptr, Hint::ObjectChanged, &object);
    document.UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    return true;
}

bool SetUpCarRecord(CTrellikDoc& document, CWorldObject& object)
{
    if (object.GetActor() == nullptr)
        return false;
    if (object.GetDataObject() != nullptr) {
        Tell(kObjectAlreadyHasData, kErrorCaption);
        return false;
    }
    const CTrellikDoc::EditScope edited(document, {&object});
    // SetDataObject gives the object the record. It is not freed here, even on the failure return
    // below, which is why the object stays changed after that message.
    auto* car = new CCarData;
    object.SetDataObject(car);
    // The record is kept whatever follows, and no hint may follow: marked here.
    document.MarkObjectChanged(&object);
    // Only children that have an actor are handed to the filler, in the order GetChildren gives
    // them.
    std::vector<ts_actor*> children;
    for (const CWorldObject* child : object.GetChildren())
        if (child->GetActor() != nullptr)
            children.push_back(child->GetActor());
    if (!FillCarRecord(*car, object.GetActor(), children)) {
        Tell(kFailedToCreateCrushEntry, kErrorCaption);
        return false;
    }
    Tell(kSaveAndRipAdvice, kInfoCaption);
    document.UpdateAllViews(nullptr, Hint::ObjectChanged, &object);
    document.UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    return true;
}

void QuickMapObject(CTrellikDoc& document, CWorldObject& object, ts_material* material)
{
    if (object.GetActor() == nullptr)
        return;
    // This scope is given the actor rather than the object; the mapping changes the actor's model,
    // and only a redraw follows.
    const CTrellikDoc::EditScope edited(document, {object.GetActor()});
    QuickMapActor(object.GetActor(), material);
    document.UpdateAllViews(nullptr, Hint::Redraw);
}
