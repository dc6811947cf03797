// The game tools the main frame's commands run, each over the frame (the owner of its dialogs) and
// the document, with no result; what each does is in app/tools (GameToolOperations.h,
// CarOperations.h) and app/gamedata, tested there without a window. Here are the dialogs they run
// and the hooks of the windows above this library.
//
// - SetupWheels: the selected car's four wheels chosen in the "Wheels" dialog, then set up
//   (SetUpCarWheels).
// - SetupCar: a new car record for the selected object (SetUpCarRecord).
// - ConvertAscToPhysicsShape, MungeAccessory, SaveNonCarTextFile: forward to the operations of
//   the same names, which ask for their files themselves.
// - GenerateTrackMap: the selected track's map options chosen in the "Track Map" dialog, then the
//   map drawn and saved (SaveTrackMap).
// - QuickMapTrack: forwards to the operation of the same name, asking for a material through the
//   chooser in force with the frame as owner.
//
// Two things the tools need belong to windows above this library: choosing a material (the
// material selection dialog) and showing the current material in the frame's status bar. The
// application installs them; until then choosing a material says that it is not available yet
// and the status text is left alone. Modal dialogs run through a runner that tests may replace.
#pragma once

#include "app/tools/MappingOperations.h"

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
// The chooser and the runner in force, for the other commands that choose a material or run a
// modal dialog.
MaterialChoice ChooseMaterial(QWidget* frame, CTrellikDoc& document);
int RunModalDialog(QDialog& dialog);
// The chooser and the status setter in force, bound to the frame, for the operations that ask for
// a material (MappingMaterial). The document must outlive the asker.
MaterialAsker FrameMaterialAsker(QWidget* frame, CTrellikDoc& document);
