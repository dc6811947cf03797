// The palette picker in force (see the header).
#include "app/dialogs/PalettePicker.h"

#include "platform/Ui.h"

#include <utility>

namespace {

// The default picker shows the information box and returns false. It leaves *chosen as it was.
bool DefaultPicker(QWidget*, int, int*)
{
    platform::Ui().messageBox->Show(kPalettePickerMissingMessage, "", platform::kMbOkInformation);
    return false;
}

// A function-local static is built on first use, so the picker is in place whenever
// SetPalettePicker or PickPaletteEntry first runs.
PalettePicker& Picker()
{
    static PalettePicker picker = DefaultPicker;
    return picker;
}

} // namespace

PalettePicker SetPalettePicker(PalettePicker picker)
{
    PalettePicker previous = std::move(Picker());
    // An empty argument puts DefaultPicker back. Picker() is therefore never empty, which
    // PickPaletteEntry relies on when it calls it without a check.
    Picker() = picker ? std::move(picker) : PalettePicker(DefaultPicker);
    return previous;
}

bool PickPaletteEntry(QWidget* parent, int preselected, int* chosen)
{
    return Picker()(parent, preselected, chosen);
}
