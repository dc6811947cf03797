// Switch option texts (see the header).
#include "app/gamedata/SwitchOptions.h"

#include <cctype>

std::vector<std::string> SplitSwitchOptions(const std::string& optionText)
{
    // Example: "x,y" takes "x", then finds no further comma and takes "y" as the rest; ",x" gives
    // the single option ",x", and an empty text gives none.
    std::vector<std::string> options;
    size_t pos = 0;
    while (pos < optionText.size()) {
        const size_t comma = optionText.find(',', pos);
        if (comma == std::string::npos || comma == pos) {
            options.push_back(optionText.substr(pos));
            break;
        }
        options.push_back(optionText.substr(pos, comma - pos));
        pos = comma + 1;
    }
    std::erase_if(options, [](const std::string& option) { return option.empty(); });
    return options;
}

int FindSwitchOption(const std::vector<std::string>& options, const std::string& value)
{
    // Lengths must match first. Letters are then compared after tolower, each char cast to
    // unsigned char because tolower is undefined for negative values other than EOF.
    auto same = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    // The first equal option wins, so for the options "Soft,soft" the value "SOFT" gives 0.
    for (size_t i = 0; i < options.size(); ++i)
        if (same(options[i], value))
            return static_cast<int>(i);
    return -1;
}
