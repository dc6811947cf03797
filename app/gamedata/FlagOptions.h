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

// Which options the flags editor shows ticked for value: those with any of their bits set.
std::vector<bool> TickedFlagOptions(const std::vector<FlagOption>& options, uint32_t value);

// The value after the user changed the ticks of the options from TickedFlagOptions(value) to
// ticked: an option ticked since sets its bits, one unticked since clears them, in option order;
// every other bit keeps what value had. So bits no option names survive, an option without bits
// changes nothing, and ticks left as they were give value back even where options overlap
// ("bottom,1,top,2,middle,3"). A ticked list shorter than the options leaves the rest as they were.
uint32_t FlagsAfterTicks(const std::vector<FlagOption>& options, uint32_t value,
                         const std::vector<bool>& ticked);
