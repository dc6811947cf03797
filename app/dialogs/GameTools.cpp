// The game tools the main frame's commands run (see the header): the selected object, the
// dialogs, the steps through world objects and the hints; the work itself is in app/gamedata.
#include "app/dialogs/GameTools.h"

#include "app/dialogs/MapDialog.h"
#include "app/dialogs/Vrakk2WheelsDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/gamedata/NonCarFiles.h"
#include "app/gamedata/TrackMap.h"
#include "app/gamedata/VrakkTools.h"
#include "app/glue/ActorTreeStats.h"
#include "app/tools/CarOperations.h"
#include "platform/AtomicFileGroup.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QDialog>

#include <string>
#include <sys/stat.h>
#include <vector>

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
constexpr const char* kAccessoryNotPlaced =
    "Error munging the accessory!\nThe new files could not replace the old ones, which are kept.";

constexpr const char* kAscTitle = "Select ASC file to munge...";
constexpr const char* kAscFilter = "ASCII Files (*.asc)|*.asc||";
constexpr const char* kAscExtension = "asc";
constexpr const char* kAccessoryTitle = "Select accessory to munge...";
constexpr const char* kAccessoryFilter = "Korvane Data Files (*.kdf)|*.kdf||";
constexpr const char* kAccessoryExtension = "kdf";
constexpr const char* kNonCarTitle = "Enter non-car filename (with 2 digit index #)";
constexpr const char* kNonCarFilter = "Non-car Text Files (*.txt)|*.txt||";
constexpr const char* kNonCarExtension = "txt";

// [SECTION] What the application installs

MaterialChoice MaterialSelectionNotAvailable(QWidget*, CTrellikDoc&)
{
    platform::Ui().messageBox->Show(kMaterialSelectionNotAvailable, std::string(),
                                    platform::kMbOkInformation);
    return {};
}

MaterialChooser& Chooser()
{
    static MaterialChooser chooser = MaterialSelectionNotAvailable;
    return chooser;
}

MaterialStatusSetter& StatusSetter()
{
    static MaterialStatusSetter setter = [](QWidget*, CMaterialObject*) {};
    return setter;
}

ModalDialogRunner& Runner()
{
    static ModalDialogRunner runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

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

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(platform::ResolvePath(path).c_str(), &st) == 0;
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

void SetMaterialChooser(MaterialChooser chooser)
{
    Chooser() = chooser ? std::move(chooser) : MaterialChooser(MaterialSelectionNotAvailable);
}

void SetMaterialStatusSetter(MaterialStatusSetter setter)
{
    StatusSetter() =
        setter ? std::move(setter) : MaterialStatusSetter([](QWidget*, CMaterialObject*) {});
}

void SetModalDialogRunner(ModalDialogRunner runner)
{
    Runner() = runner ? std::move(runner)
                      : ModalDialogRunner([](QDialog& dialog) { return dialog.exec(); });
}

MaterialChoice ChooseMaterial(QWidget* frame, CTrellikDoc& document)
{
    return Chooser()(frame, document);
}

void ShowMaterialStatus(QWidget* frame, CMaterialObject* material)
{
    StatusSetter()(frame, material);
}

int RunModalDialog(QDialog& dialog)
{
    return Runner()(dialog);
}

// [SECTION] Car set-up

void SetupWheels(QWidget*, CTrellikDoc& document)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* car = object->GetActor();
    // The dialog has no owner, as it always had.
    CVrakk2WheelsDialog dialog(document.GetRootWorldObject()->GetActor(), nullptr);
    if (Runner()(dialog) != QDialog::Accepted)
        return;
    // The dialog ran an event loop: the object must still be there with its car.
    if (!CWorldObject::IsLive(object) || object->GetActor() != car)
        return;
    SetUpCarWheels(document, *object, dialog.m_values.corners);
}

void SetupCar(QWidget*, CTrellikDoc& document)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    SetUpCarRecord(document, *object);
}

// [SECTION] Physics-shape and non-car files

void ConvertAscToPhysicsShape(QWidget*, CTrellikDoc& document)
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

void MungeAccessory(QWidget*, CTrellikDoc& document)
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
    if (!FileExists(names.boxPath)) {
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
        const platform::FileError failed = platform::LastFileError();
        Tell(kAccessoryNotPlaced + platform::FileErrorLine(failed.code, failed.path),
             kErrorCaption);
        return;
    }
    Tell(kDone, kFinishedCaption);
}

void SaveNonCarTextFile(QWidget*, CTrellikDoc& document)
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

void GenerateTrackMap(QWidget* frame, CTrellikDoc& document)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    CMapDialog dialog(frame);
    if (Runner()(dialog) != QDialog::Accepted)
        return;
    ts_matrix34 transform;
    const TrackMapResult result =
        GenerateTrackMapImage(object->GetActor(), dialog.m_options, &transform);
    // The track is back in its place before any box shows.
    if (result == TrackMapResult::Saved)
        Tell(FormatMapTransform(transform), kInfoCaption);
    else
        TellPlain(TrackMapResultText(result));
}

void QuickMapTrack(QWidget* frame, CTrellikDoc& document)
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
    CMaterialObject* current = document.GetRecentMaterial(-1);
    ts_material* material = current != nullptr ? current->GetMaterial() : nullptr;
    if (material == nullptr) {
        const MaterialChoice choice = Chooser()(frame, document);
        if (!choice.accepted || choice.material == nullptr ||
            choice.material->GetMaterial() == nullptr)
            return;
        document.SelectMaterial(choice.material);
        StatusSetter()(frame, choice.material);
        material = choice.material->GetMaterial();
    }
    if (!CWorldObject::IsLive(object) || object->GetActor() != actor)
        return;
    QuickMapObject(document, *object, material);
}
