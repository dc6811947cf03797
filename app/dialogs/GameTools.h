// The game tools the main frame's commands run: each takes the frame (the owner of its dialogs)
// and the document, and gives no result. Messages and file choices go through the platform
// facades; the work on engine objects and records is in app/gamedata (VrakkTools.h,
// NonCarFiles.h, TrackMap.h).
//
// - SetupWheels: the selected car's four wheels chosen in the "Wheels" dialog, then centred,
//   pivoted and named; the car's child objects are built again.
// - SetupCar: a new car record for the selected object, filled from its actor tree.
// - ConvertAscToPhysicsShape: chosen 3D Studio ASCII files written as physics-shape files.
// - MungeAccessory: a chosen accessory's non-car file written from its bounding shape, its actor
//   named with its number, its file set saved again.
// - SaveNonCarTextFile: the selected object's model written as a non-car file.
// - GenerateTrackMap: the selected track drawn from above into a pixelmap file, and its map
//   transform shown.
// - QuickMapTrack: the current material (chosen when there is none) plane-mapped onto the selected
//   object's model.
//
// Two things the tools need belong to windows above this library: choosing a material (the
// material selection dialog) and showing the current material in the frame's status bar. The
// application installs them; until then choosing a material says that it is not available yet
// and the status text is left alone. Modal dialogs run through a runner that tests may replace.
#pragma once

#include <functional>

class CMaterialObject;
class CTrellikDoc;
class QDialog;
class QWidget;

// [SECTION] Commands
void SetupWheels(QWidget* frame, CTrellikDoc& document);
void SetupCar(QWidget* frame, CTrellikDoc& document);
void ConvertAscToPhysicsShape(QWidget* frame, CTrellikDoc& document);
void MungeAccessory(QWidget* frame, CTrellikDoc& document);
void SaveNonCarTextFile(QWidget* frame, CTrellikDoc& document);
void GenerateTrackMap(QWidget* frame, CTrellikDoc& document);
void QuickMapTrack(QWidget* frame, CTrellikDoc& document);

// [SECTION] What the application installs
// The answer of a material choice: accepted false for Cancel; material null for OK without one.
struct MaterialChoice
{
    bool accepted = false;
    CMaterialObject* material = nullptr;
};
inline constexpr const char* kMaterialSelectionNotAvailable =
    "The material selection is not available yet.";
// Chooses one material of the tree under the document's material root, modally over frame.
using MaterialChooser = std::function<MaterialChoice(QWidget* frame, CTrellikDoc& document)>;
// Shows the material (null: none) as the current one in the frame's status bar.
using MaterialStatusSetter = std::function<void(QWidget* frame, CMaterialObject* material)>;
// Runs a dialog modally and gives its result (QDialog::Accepted or Rejected).
using ModalDialogRunner = std::function<int(QDialog& dialog)>;

// Each replaces the one in force; an empty function puts the default back (the chooser: the box
// kMaterialSelectionNotAvailable, information icon, then Cancel; the status setter: nothing; the
// runner: QDialog::exec()).
void SetMaterialChooser(MaterialChooser chooser);
void SetMaterialStatusSetter(MaterialStatusSetter setter);
void SetModalDialogRunner(ModalDialogRunner runner);
// The chooser, the status setter and the runner in force, for the other commands that choose a
// material or run a modal dialog.
MaterialChoice ChooseMaterial(QWidget* frame, CTrellikDoc& document);
void ShowMaterialStatus(QWidget* frame, CMaterialObject* material);
int RunModalDialog(QDialog& dialog);
