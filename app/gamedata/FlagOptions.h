// The option text of a flags member: comma-separated name, value pairs ("Steerable,0x0001,
// Driven,0x0002"), each value naming the bits its option stands for.
//
// Values read with base 0, as C reads an integer literal: "0x10" and "16" are both sixteen, "010"
// is eight. A value that does not read (missing, or no digits) names no bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FlagOption
{
    std::string name;
    uint32_t bits = 0;
};

// The pairs in order. A name without a value ends the text with an option of no bits.
std::vector<FlagOption> SplitFlagOptions(const std::string& optionText);

// The names of the options with any of their bits set in value, in option order, joined by ","
// (no blank); empty when none is set.
std::string FlagNames(const std::string& optionText, uint32_t value);
