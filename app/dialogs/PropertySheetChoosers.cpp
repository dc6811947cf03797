/*
 * Keeps one settable function per chooser in a function-local static. Each Choose call uses that
 * function when one is set and otherwise runs its modal dialog. An empty function falls back to
 * the dialog. The out-parameter is written only after OK.
 */
#include "app/dialogs/PropertySheetChoosers.h"

#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/dialogs/ModelSelectionDialog.h"
#include "app/dialogs/SelectTextureDialog.h"
#include "app/document/TrellikDoc.h"
#include "platform/MessageBox.h"

namespace {

// Built on first use and shared by the setter and the chooser for the rest of the run.
ModelChooser& Models()
{
    static ModelChooser chooser;
    return chooser;
}

PixelmapChooser& Pixelmaps()
{
    static PixelmapChooser chooser;
    return chooser;
}

TableChooser& Tables()
{
    static TableChooser chooser;
    return chooser;
}

} // namespace

void SetModelChooser(ModelChooser chooser)
{
    Models() = std::move(chooser);
}

void SetPixelmapChooser(PixelmapChooser chooser)
{
    Pixelmaps() = std::move(chooser);
}

void SetTableChooser(TableChooser chooser)
{
    Tables() = std::move(chooser);
}

bool ChooseModel(QWidget* parent, ts_model** model)
{
    if (Models())
        return Models()(parent, model);
    // A null result is taken as no choice: the function returns false and *model is left as it
    // was.
    ts_model* chosen = CModelSelectionDialog::Run(parent);
    if (chosen == nullptr)
        return false;
    *model = chosen;
    return true;
}

bool ChoosePixelmap(QWidget* parent, CTrellikDoc* document, CPixelmapObject** pixelmap)
{
    if (Pixelmaps())
        return Pixelmaps()(parent, document, pixelmap);
    // The pixelmap tabs of the document's tree; without a document, one empty "General" tab.
    CPixelmapObject* root = document != nullptr ? document->GetPixelmapRoot() : nullptr;
    CMaterialSelectionDialog dialog(root, document, nullptr, parent);
    // Only platform::kIdOk counts as OK; the picked pixelmap, which may be null, is stored then.
    if (dialog.DoModal() != platform::kIdOk)
        return false;
    *pixelmap = dialog.GetPickedPixelmap();
    return true;
}

bool ChooseTable(QWidget* parent, int kind, ts_pixelmap** table)
{
    if (Tables())
        return Tables()(parent, kind, table);
    CSelectTextureDialog dialog(parent, kind);
    // Rejected leaves *table as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *table = dialog.Selected();
    return true;
}
