// The numbers of the member editors' edit boxes (see the header).
#include "app/gamedata/EditorNumbers.h"

#include "platform/Numbers.h"

#include <cctype>
#include <cmath>

namespace {

// Longer fixed-point texts (huge values) are shown in exponent form.
constexpr size_t kLongestFixedText = 20;

} // namespace

bool ReadEditorFloat(const std::string& text, float* value)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end)
        return false;
    const std::string word = text.substr(begin, end - begin);
    char* stop = nullptr;
    const float read = platform::StrtofC(word.c_str(), &stop);
    if (stop != word.c_str() + word.size() || !std::isfinite(read))
        return false;
    *value = read;
    return true;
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
