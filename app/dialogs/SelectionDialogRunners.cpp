// The selection dialogs' registry (see the header).
#include "app/dialogs/SelectionDialogRunners.h"

#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/dialogs/ModelSelectionDialog.h"
#include "app/dialogs/SelectTextureDialog.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <string>

namespace {

// The message has an empty caption, the information icon and OK only; for "model selection dialog"
// it reads "The model selection dialog is not available yet."
void SayNotAvailable(const char* dialog)
{
    platform::Ui().messageBox->Show(std::string("The ") + dialog + " is not available yet.",
                                    std::string(), platform::kMbOkInformation);
}

ModelSelectionRunner& ModelRunner()
{
    // A function-local static is built on first use, so a Set call made from another file's static
    // initialisation still finds it constructed; it starts empty, which the Run functions treat as
    // no runner.
    static ModelSelectionRunner runner;
    return runner;
}

MaterialSelectionRunner& MaterialRunner()
{
    static MaterialSelectionRunner runner;
    return runner;
}

PixelmapSelectionRunner& PixelmapRunner()
{
    static PixelmapSelectionRunner runner;
    return runner;
}

TableSelectionRunner& TableRunner()
{
    static TableSelectionRunner runner;
    return runner;
}

} // namespace

void SetModelSelectionRunner(ModelSelectionRunner runner)
{
    // Moving an empty std::function in makes the runner test false again, which brings back the
    // fallback behaviour.
    ModelRunner() = std::move(runner);
}

void SetMaterialSelectionRunner(MaterialSelectionRunner runner)
{
    MaterialRunner() = std::move(runner);
}

void SetPixelmapSelectionRunner(PixelmapSelectionRunner runner)
{
    PixelmapRunner() = std::move(runner);
}

void SetTableSelectionRunner(TableSelectionRunner runner)
{
    TableRunner() = std::move(runner);
}

// Each runs a copy of its runner: the dialog's own event loop may see the runner replaced.

ts_model* RunModelSelection(QWidget* parent, WithoutRunner without)
{
    // A std::function converts to true only when it holds a callable.
    if (ModelRunner()) {
        const ModelSelectionRunner runner = ModelRunner();
        return runner(parent);
    }
    // Here the model dialog's own Run takes the place of a runner; SayNotAvailable ends in the
    // message.
    if (without == WithoutRunner::RunDialog)
        return CModelSelectionDialog::Run(parent);
    SayNotAvailable("model selection dialog");
    return nullptr;
}

CMaterialObject* RunMaterialSelection(CMaterialObject* root, CTrellikDoc& document, QWidget* parent)
{
    if (!MaterialRunner()) {
        SayNotAvailable("material selection dialog");
        return nullptr;
    }
    const MaterialSelectionRunner runner = MaterialRunner();
    return runner(root, document, parent);
}

CPixelmapObject* RunPixelmapSelection(CPixelmapObject* root, CTrellikDoc* document, QWidget* parent,
                                      WithoutRunner without)
{
    // A runner takes the document by reference, so with a null document it is skipped even when
    // one is installed.
    if (PixelmapRunner() && document != nullptr) {
        const PixelmapSelectionRunner runner = PixelmapRunner();
        return runner(root, *document, parent);
    }
    // A null document runs the dialog whatever without says: with SayNotAvailable and no document
    // the dialog still opens, with no main frame.
    if (without == WithoutRunner::RunDialog || document == nullptr) {
        CMaterialSelectionDialog dialog(root, document, nullptr, parent);
        // Anything but OK gives null, and so does OK with nothing picked.
        return dialog.DoModal() == platform::kIdOk ? dialog.GetPickedPixelmap() : nullptr;
    }
    SayNotAvailable("material selection dialog");
    return nullptr;
}

ts_pixelmap* RunTableSelection(QWidget* parent, int kind, WithoutRunner without)
{
    if (TableRunner()) {
        const TableSelectionRunner runner = TableRunner();
        return runner(parent, kind);
    }
    // Unlike the other selections, without has no default here, so each caller states what happens
    // while no runner is installed.
    if (without == WithoutRunner::SayNotAvailable) {
        SayNotAvailable("texture chooser");
        return nullptr;
    }
    // Selected() is read only after Accepted; any other result returns null.
    CSelectTextureDialog dialog(parent, kind);
    return dialog.exec() == QDialog::Accepted ? dialog.Selected() : nullptr;
}
