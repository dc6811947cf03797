// The game tools' commands without the window (see the header): the selected object, the file
// choices, the steps through scratch world objects and the boxes; the writers are in app/gamedata.
#include "app/tools/GameToolOperations.h"

#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/NonCarFiles.h"
#include "app/gamedata/TrackMap.h"
#include "app/glue/ActorTreeStats.h"
#include "app/tools/CarOperations.h"
#include "app/tools/MappingOperations.h"
#include "platform/AtomicFileGroup.h"
#include "platform/FileDialog.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <string>

namespace {

// [SECTION] Texts
constexpr const char* kErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kInfoCaption = "Info...";
constexpr const char* kFinishedCaption = "Finished.";
constexpr const char* kMissingFileCaption = "Missing file!";
constexpr const char* kDone = "Done";
constexpr const char* kErrorLoadingAscii = "Error loading ASCII bounding data file!";
constexpr const char* kIncorrectlyNamedFile = "Incorrectly named file!";
constexpr const char* kMissingBoundingShape =
    "Missing bounding shape file.\nPlease ensure that '%s' exists.";
constexpr const char* kNoModelInSelection = "Selected object does not contain a model!";
constexpr const char* kInvalidNonCarNumber = "Invalid non-car number!";
// Every file was written, but they could not all replace the old ones.
// The rest of the message says what became of the files (AtomicFileGroup.h).
constexpr const char* kAccessoryNotPlaced = "Error munging the accessory!";

constexpr const char* kAscTitle = "Select ASC file to munge...";
constexpr const char* kAscFilter = "ASCII Files (*.asc)|*.asc||";
constexpr const char* kAscExtension = "asc";
constexpr const char* kAccessoryTitle = "Select accessory to munge...";
constexpr const char* kAccessoryFilter = "Korvane Data Files (*.kdf)|*.kdf||";
constexpr const char* kAccessoryExtension = "kdf";
constexpr const char* kNonCarTitle = "Enter non-car filename (with 2 digit index #)";
constexpr const char* kNonCarFilter = "Non-car Text Files (*.txt)|*.txt||";
constexpr const char* kNonCarExtension = "txt";

// [SECTION] Helpers

void Tell(const std::string& text, const char* caption)
{
    platform::Ui().messageBox->Show(text, caption, platform::kMbOkInformation);
}

// A plain OK box captioned with the application's title.
void TellPlain(const std::string& text)
{
    platform::Ui().messageBox->Show(text, std::string(), platform::kMbOk);
}

platform::FileDialogResult ChooseFiles(platform::FileDialogMode mode, const char* title,
                                       const char* filter, const char* extension, bool several)
{
    platform::FileDialogRequest request;
    request.mode = mode;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = extension;
    request.severalFiles = several;
    platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    if (result.paths.empty())
        result.accepted = false;
    return result;
}

// The distinct models of an actor tree, written by write(count, models).
template <class Write> bool WriteModelsOf(ts_actor* actor, const Write& write)
{
    ActorTreeStats stats{};
    stats.flags = kStatsModels;
    CollectActorTreeStats(actor, &stats);
    const bool written = write(int(stats.modelCount), stats.models);
    FreeActorTreeStats(&stats);
    return written;
}

// A world object loaded for a tool and gone with it: it knows the world, so its models are freed
// with it, and it takes the material folder its file set loaded (never added to the document).
class ScratchObject
{
public:
    explicit ScratchObject(CTrellikDoc& document)
    {
        m_object.SetWorldActor(document.GetWorldActor());
    }
    ~ScratchObject() { CMaterialObject::DeleteTree(m_object.GetMaterialFolder()); }
    ScratchObject(const ScratchObject&) = delete;
    ScratchObject& operator=(const ScratchObject&) = delete;

    CWorldObject* operator->() { return &m_object; }

private:
    CWorldObject m_object;
};

} // namespace

// [SECTION] Physics-shape and non-car files

void ConvertAscToPhysicsShape(CTrellikDoc& document)
{
    const platform::FileDialogResult chosen =
        ChooseFiles(platform::FileDialogMode::Open, kAscTitle, kAscFilter, kAscExtension, true);
    if (!chosen.accepted)
        return;
    for (const std::string& path : chosen.paths) {
        ScratchObject scene(document);
        if (!scene->LoadAsciiFile(path.c_str())) {
            Tell(kErrorLoadingAscii, kErrorCaption);
            return;
        }
        const std::string output = PhysicsShapeFilePath(path);
        std::string error;
        if (!WriteModelsOf(scene->GetActor(), [&](int count, ts_model** models) {
                return WritePhysicsShapeFile(output.c_str(), count, models, &error);
            })) {
            Tell(error, kErrorCaption);
            return;
        }
    }
    Tell(kDone, kFinishedCaption);
}

void MungeAccessory(CTrellikDoc& document)
{
    const platform::FileDialogResult chosen =
        ChooseFiles(platform::FileDialogMode::Open, kAccessoryTitle, kAccessoryFilter,
                    kAccessoryExtension, false);
    if (!chosen.accepted)
        return;
    const std::string& path = chosen.paths.front();
    AccessoryNames names;
    if (!ParseAccessoryPath(path, &names)) {
        TellPlain(kIncorrectlyNamedFile);
        return;
    }
    if (!platform::ResolvedPathExists(names.boxPath)) {
        Tell(platform::FormatC(kMissingBoundingShape, names.boxPath.c_str()), kMissingFileCaption);
        return;
    }
    // The set's loader reports what fails; a set that did not load whole is not saved back, which
    // would lose the parts that are missing.
    ScratchObject accessory(document);
    if (!accessory->LoadObjectFiles(path.c_str()))
        return;
    ScratchObject box(document);
    if (!box->LoadAsciiFile(names.boxPath.c_str())) {
        Tell(kErrorLoadingAscii, kErrorCaption);
        return;
    }
    const char* identifier = accessory->GetIdentifier();
    if (identifier == nullptr || identifier[0] != '&')
        accessory->SetIdentifier(AccessoryIdentifier(names.number, identifier).c_str(), 0);
    // The non-car file and the renamed set are one result: neither replaces a file unless both
    // were written.
    platform::AtomicFileGroup group;
    std::string error;
    if (!WriteModelsOf(box->GetActor(), [&](int count, ts_model** models) {
            return WriteNonCarFile(names.number, names.textPath.c_str(), count, models, &error);
        })) {
        Tell(error, kErrorCaption);
        return;
    }
    // The save reports each part that fails.
    if (!accessory->SaveObjectFiles())
        return;
    platform::ClearFileError();
    if (!group.Commit()) {
        Tell(platform::NotPlacedMessage(kAccessoryNotPlaced, group),
             kErrorCaption);
        return;
    }
    Tell(kDone, kFinishedCaption);
}

void SaveNonCarTextFile(CTrellikDoc& document)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_model* model = object->GetActor()->model;
    if (model == nullptr) {
        Tell(kNoModelInSelection, kErrorCaption);
        return;
    }
    // A new name may be typed: the file need not exist.
    const platform::FileDialogResult chosen = ChooseFiles(
        platform::FileDialogMode::Save, kNonCarTitle, kNonCarFilter, kNonCarExtension, false);
    if (!chosen.accepted)
        return;
    const std::string& path = chosen.paths.front();
    int number = 0;
    if (!ParseNonCarNumber(path, &number)) {
        Tell(kInvalidNonCarNumber, kErrorCaption);
        return;
    }
    std::string error;
    if (!WriteNonCarFile(number, path.c_str(), 1, &model, &error))
        Tell(error, kErrorCaption);
}

// [SECTION] Track maps

void QuickMapTrack(CTrellikDoc& document, const MaterialAsker& asker)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* actor = object->GetActor();
    // A model whose vertex array the engine let go cannot be mapped either.
    if (actor->model == nullptr || actor->model->vertices == nullptr) {
        TellPlain(kObjectContainsNoModel);
        return;
    }
    const WorldObjectRef kept(object);
    ts_material* material = MappingMaterial(document, asker);
    if (material == nullptr)
        return;
    // Choosing may have run a dialog: the very object must still be there with its actor.
    object = kept.Get();
    if (object == nullptr || object->GetActor() != actor)
        return;
    QuickMapObject(document, *object, material);
}

void SaveTrackMap(CWorldObject& track, const MapOptions& options)
{
    if (track.GetActor() == nullptr)
        return;
    ts_matrix34 transform;
    // Only the image's write notes a reason: the other refusals come before it.
    platform::ClearFileError();
    const TrackMapResult result = GenerateTrackMapImage(track.GetActor(), options, &transform);
    // The track is back in its place before any box shows.
    if (result == TrackMapResult::Saved)
        Tell(FormatMapTransform(transform), kInfoCaption);
    else
        TellPlain(TrackMapResultText(result) + platform::LastFileErrorLine());
}
