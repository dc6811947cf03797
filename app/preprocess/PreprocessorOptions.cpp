// How the preprocessor option dialogs read and show numbers (see the header).
#include "app/preprocess/PreprocessorOptions.h"

#include "platform/Numbers.h"

#include <cctype>
#include <cmath>

bool ReadDialogFloat(const std::string& text, float* value)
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
    const float v = platform::StrtofC(word.c_str(), &stop);
    if (stop != word.c_str() + word.size() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

std::string DialogFloatText(float value)
{
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const std::string text = platform::FormatC("%.*f", decimals, double(value));
        float back = 0;
        if (ReadDialogFloat(text, &back) && back == value)
            return text;
    }
    return platform::FormatC("%.9g", double(value));
}
