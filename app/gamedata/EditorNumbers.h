// The numbers of the member editors' edit boxes (the two-float, vector and matrix editors).
//
// A box shows its float with the fewest decimals that read back as the same float, so opening an
// editor and pressing OK gives every value back bit for bit. Reading takes one finite number and
// nothing else (blanks around it allowed), in the C locale whatever the user's locale is.
#pragma once

#include <string>

// What an editor says when a box does not hold a number; it stays open.
inline constexpr const char* kEditorNotANumber = "Please enter a number.";

// True and *value for a text holding one finite number; false (value untouched) otherwise.
bool ReadEditorFloat(const std::string& text, float* value);

// The shortest "%.Nf" text (N up to 9) that reads back as value, else its "%.9g" form.
std::string EditorFloatText(float value);
