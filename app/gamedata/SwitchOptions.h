// The option text of a switch member ("very_soft,soft,normal,hard,very_hard"): the choices the
// switch editor lists.
//
// The split keeps the way the editor has always read these texts: the part before each comma is
// one option, but once the rest of the text has no comma, or begins with one, the whole rest is
// the last option. So "a,,b" lists "a" and ",b", and "a," lists only "a".
#pragma once

#include <string>
#include <vector>

// The options in order; empty options are left out.
std::vector<std::string> SplitSwitchOptions(const std::string& optionText);

// The index of the option equal to value without regard to letter case (ASCII), or -1.
int FindSwitchOption(const std::vector<std::string>& options, const std::string& value);
