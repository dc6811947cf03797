// How the preprocessor option dialogs read and show numbers (see the header).
#include "app/preprocess/PreprocessorOptions.h"

#include "platform/Numbers.h"

bool ReadDialogFloat(const std::string& text, float* value)
{
    return platform::ReadFloatC(text, value);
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
