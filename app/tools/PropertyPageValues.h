// PropertyPageValues: the conversions behind the object property pages' control helpers, between
// the fields of engine objects and the texts of edit boxes and the states of check boxes.
//
// Texts are written and read in the C locale whatever the user's locale is. A number is written
// with "%f" (six decimals); an angle (65536 units to a turn) as its degrees, units x 360 / 65536.
// A number is read as "%f" reads it from at most the first 31 characters of the text (leading
// blanks skipped, what follows the number ignored), and is taken only when it lies strictly
// between the page's bounds; anything else leaves the field as it was, silently.
#pragma once

#include "tessera.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The characters of a box's text a number is read from, and the longest text a number is shown
// with.
inline constexpr size_t kPropertyItemTextLength = 31;
// What a box shows for a text that is not there.
inline constexpr const char* kNullItemText = "(null)";

// text, or "(null)" for null.
std::string StringItemText(const char* text);
// The value as "%f" writes it ("1.500000"). A value whose "%f" text would be longer than 31
// characters (magnitudes from about 1e23) is written as "%g" writes it ("1e+30"), which reads back.
std::string FloatItemText(float value);
// The angle in degrees, angle x 360 / 65536, as FloatItemText writes a number: "0.000000" up to
// "359.994507".
std::string AngleItemText(ts_angle angle);

// Reads a number from text as described above. When it lies strictly between min and max it is
// stored in *value and the result is true; otherwise *value is left and the result is false.
bool ReadFloatItem(const std::string& text, float min, float max, float* value);
// Reads degrees the same way (min and max in degrees) and stores degrees x 65536 / 360, truncated
// toward zero, keeping its low 16 bits: -90 gives 49152, 359.999 gives 65535.
bool ReadAngleItem(const std::string& text, float min, float max, ts_angle* angle);

// Whether a check box over the mask shows checked: flags AND mask is not 0.
bool IsFlagItemChecked(uint32_t mask, uint32_t flags);
// The flags after reading a check box over the mask: the mask set when checked, cleared when not.
uint8_t FlagItemValue(uint8_t mask, uint8_t flags, bool checked);
uint32_t FlagItemValue32(uint32_t mask, uint32_t flags, bool checked);
