// The selection dialogs' runners (see the header).
#include "app/dialogs/SelectionDialogRunners.h"

#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <string>

namespace {

void SayNotAvailable(const char* dialog)
{
    platform::Ui().messageBox->Show(std::string("The ") + dialog + " is not available yet.",
                                    std::string(), platform::kMbOk | platform::kMbIconInformation);
}

ModelSelectionRunner& ModelRunner()
{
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

} // namespace

void SetModelSelectionRunner(ModelSelectionRunner runner)
{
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

ts_model* RunModelSelection(QWidget* parent)
{
    if (!ModelRunner()) {
        SayNotAvailable("model selection dialog");
        return nullptr;
    }
    // A copy: the dialog's own event loop may see the runner replaced.
    const ModelSelectionRunner runner = ModelRunner();
    return runner(parent);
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

CPixelmapObject* RunPixelmapSelection(CPixelmapObject* root, CTrellikDoc& document, QWidget* parent)
{
    if (!PixelmapRunner()) {
        SayNotAvailable("material selection dialog");
        return nullptr;
    }
    const PixelmapSelectionRunner runner = PixelmapRunner();
    return runner(root, document, parent);
}
