// The numbers of the member editors' edit boxes (see the header).
#include "app/gamedata/EditorNumbers.h"

#include "platform/Numbers.h"

#include <cmath>

namespace {

// Longer fixed-point texts (huge values) are shown in exponent form.
constexpr size_t kLongestFixedText = 20;

} // namespace

bool ReadEditorFloat(const std::string& text, float* value)
{
    return platform::ReadFloatC(text, value);
}

std::string EditorFloatText(float value)
{
    if (std::isfinite(value)) {
        for (int decimals = 0; decimals <= 9; ++decimals) {
            const std::string text = platform::FormatC("%.*f", decimals, double(value));
            float back = 0.0f;
            if (text.size() <= kLongestFixedText && ReadEditorFloat(text, &back) && back == value &&
                std::signbit(back) == std::signbit(value))
                return text;
        }
    }
    return platform::FormatC("%.9g", double(value));
}
