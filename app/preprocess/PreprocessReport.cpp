// Where the preprocessor's findings go (see the header).
#include "app/preprocess/PreprocessReport.h"

#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <cstdarg>
#include <vector>

void PreprocessLog(const std::string& line)
{
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        const bool carriageReturn = text.back() == '\r';
        text.pop_back();
        if (carriageReturn)
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
    }
    platform::Ui().progress->Log(text);
}

void PreprocessLogf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = platform::VsnprintfC(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(size_t(length) + 1);
        platform::VsnprintfC(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), size_t(length));
    }
    va_end(args);
    PreprocessLog(text);
}

void ReportPreprocessStop(const std::string& text)
{
    PreprocessLog(text);
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    platform::Ui().messageBox->Show(shown, "Error", platform::kMbOk | platform::kMbIconStop);
}
