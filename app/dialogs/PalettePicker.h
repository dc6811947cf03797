// The palette picker the grid dialog's colour button asks for one entry of the 256-colour palette.
//
// PickPaletteEntry runs the picker in force modally with the entry preselected and, when the user
// chooses one and confirms, puts it into *chosen and returns true. Until a picker is installed the
// default one tells the user that it is not available yet and returns false. The application
// installs the real picker at start-up; tests install their own.
#pragma once

#include <functional>

class QWidget;

using PalettePicker = std::function<bool(QWidget* parent, int preselected, int* chosen)>;

// Installs the picker (an empty one puts the default back); returns the one it replaces.
PalettePicker SetPalettePicker(PalettePicker picker);
bool PickPaletteEntry(QWidget* parent, int preselected, int* chosen);

inline constexpr const char* kPalettePickerMissingMessage =
    "The palette picker is not available yet.";
