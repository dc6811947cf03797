// Flags option texts (see the header).
#include "app/gamedata/FlagOptions.h"

#include "platform/Numbers.h"

#include <cerrno>

namespace {

uint32_t ReadBits(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // errno is cleared first because strtoul sets it only on failure; an ERANGE left over from an
    // earlier call would otherwise reject a good value.
    errno = 0;
    const unsigned long value = platform::StrtoulC(start, &end, 0);
    // No digits (end == start), overflow, or a value above 32 bits all give 0, so the option names
    // no bit.
    if (end == start || errno == ERANGE || value > 0xFFFFFFFFul)
        return 0;
    return static_cast<uint32_t>(value);
}

} // namespace

std::vector<FlagOption> SplitFlagOptions(const std::string& optionText)
{
    std::vector<FlagOption> options;
    size_t pos = 0;
    while (pos < optionText.size()) {
        FlagOption option;
        // The text alternates name and value: the first comma after pos ends the name, and the
        // next one ends the value.
        const size_t nameEnd = optionText.find(',', pos);
        // With no comma left, the rest is a name with no value and gets 0 bits. For example,
        // "A,1,B" gives A=1 and B=0.
        if (nameEnd == std::string::npos) {
            option.name = optionText.substr(pos);
            options.push_back(option);
            break;
        }
        option.name = optionText.substr(pos, nameEnd - pos);
        const size_t valueStart = nameEnd + 1;
        const size_t valueEnd = optionText.find(',', valueStart);
        option.bits = ReadBits(optionText.substr(
            valueStart, valueEnd == std::string::npos ? std::string::npos : valueEnd - valueStart));
        options.push_back(option);
        // A value that runs to the end finishes the text. With a trailing comma, "A,1," moves pos
        // to the size and the loop ends without an empty option.
        if (valueEnd == std::string::npos)
            break;
        pos = valueEnd + 1;
    }
    return options;
}

std::string FlagNames(const std::string& optionText, uint32_t value)
{
    std::string names;
    for (const FlagOption& option : SplitFlagOptions(optionText)) {
        // Any shared bit counts. With "bottom,1,top,2,middle,3" and value 1, both bottom and
        // middle are listed: "bottom,middle".
        if ((option.bits & value) == 0)
            continue;
        if (!names.empty())
            names += ',';
        names += option.name;
    }
    return names;
}

std::vector<bool> TickedFlagOptions(const std::vector<FlagOption>& options, uint32_t value)
{
    std::vector<bool> ticked;
    ticked.reserve(options.size());
    for (const FlagOption& option : options)
        ticked.push_back((option.bits & value) != 0);
    return ticked;
}

uint32_t FlagsAfterTicks(const std::vector<FlagOption>& options, uint32_t value,
                         const std::vector<bool>& ticked)
{
    // Only ticks that differ from the opening state touch bits. With "bottom,1,top,2,middle,3" and
    // value 1, opened is [1,0,1]; unticking only bottom clears bit 1 and gives 0.
    const std::vector<bool> opened = TickedFlagOptions(options, value);
    uint32_t result = value;
    // Stops at the shorter of the two lists, so the extra options keep their bits.
    for (size_t i = 0; i < options.size() && i < ticked.size(); ++i) {
        if (ticked[i] && !opened[i])
            result |= options[i].bits;
        else if (!ticked[i] && opened[i])
            result &= ~options[i].bits;
    }
    return result;
}
