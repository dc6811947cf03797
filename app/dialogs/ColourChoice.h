// The colour dialog of the preference pages: the platform's colour chooser, opened on a colour
// and ended by the user.
#pragma once

#include <cstdint>

class QWidget;

// Opens the colour dialog over parent with *rgb (0x00RRGGBB) chosen; on OK stores the user's
// colour in *rgb and returns true. Cancel returns false and leaves *rgb alone.
bool ChooseColour(QWidget* parent, uint32_t* rgb);
