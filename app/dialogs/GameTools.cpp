// The game tools the main frame's commands run (see the header): the selected object, the
// dialogs and the hooks; the operations are in app/tools.
#include "app/dialogs/GameTools.h"

#include "app/dialogs/MapDialog.h"
#include "app/dialogs/Vrakk2WheelsDialog.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/tools/CarOperations.h"
#include "app/tools/GameToolOperations.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QDialog>

#include <string>

namespace {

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

int RunModalDialog(QDialog& dialog)
{
    return Runner()(dialog);
}

MaterialAsker FrameMaterialAsker(QWidget* frame, CTrellikDoc& document)
{
    return MaterialAsker{[frame, &document] { return Chooser()(frame, document); },
                         [frame](CMaterialObject* material) { StatusSetter()(frame, material); }};
}

// [SECTION] Car set-up

void SetupWheels(QWidget*, CTrellikDoc& document)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* car = object->GetActor();
    const WorldObjectRef kept(object);
    // The dialog has no owner, as it always had.
    CVrakk2WheelsDialog dialog(document.GetRootWorldObject()->GetActor(), nullptr);
    if (Runner()(dialog) != QDialog::Accepted)
        return;
    // The dialog ran an event loop: the very object must still be there with its car.
    object = kept.Get();
    if (object == nullptr || object->GetActor() != car)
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
    ConvertAscToPhysicsShape(document);
}

void MungeAccessory(QWidget*, CTrellikDoc& document)
{
    MungeAccessory(document);
}

void SaveNonCarTextFile(QWidget*, CTrellikDoc& document)
{
    SaveNonCarTextFile(document);
}

// [SECTION] Track maps

void GenerateTrackMap(QWidget* frame, CTrellikDoc& document)
{
    CWorldObject* object = document.GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    const WorldObjectRef kept(object);
    CMapDialog dialog(frame);
    if (Runner()(dialog) != QDialog::Accepted)
        return;
    // The dialog ran an event loop: the very object must still be there.
    object = kept.Get();
    if (object == nullptr)
        return;
    SaveTrackMap(*object, dialog.m_options);
}

void QuickMapTrack(QWidget* frame, CTrellikDoc& document)
{
    QuickMapTrack(document, FrameMaterialAsker(frame, document));
}
