// Where the preprocessor's findings go (see the header).
#include "app/preprocess/PreprocessReport.h"

#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <cstdarg>
#include <vector>

namespace {

// How many marks say a run's progress window is up.
int g_logShown = 0;

} // namespace

void PreprocessLog(const std::string& line)
{
    std::string text = line;
    // Trailing line ends are stripped, and a carriage return also takes the spaces before it, so
    // "ab  \r\n" is logged as "ab".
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
    // The length is measured on a copy because a va_list can be walked only once; a format error
    // or an empty result leaves text empty.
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
    // Only the box needs the closing line ends removed here, since PreprocessLog trims its own
    // copy.
    platform::Ui().messageBox->Show(shown, platform::kCaptionError, platform::kMbOkStop);
}

std::string UnsavedOutputsText(const std::vector<UnsavedOutput>& unsaved)
{
    std::string text = "Could not save ";
    std::string reasons;
    for (size_t i = 0; i < unsaved.size(); ++i) {
        // Names are joined with commas and reasons are appended with no separator, so A and B with
        // reasons r1 and r2 give "Could not save A, B.r1r2".
        text += (i == 0 ? "" : ", ") + unsaved[i].name;
        reasons += unsaved[i].reason;
    }
    return text + "." + reasons;
}

PreprocessLogShown::PreprocessLogShown()
{
    // A counter rather than a flag, so overlapping marks keep notices in the log until the last
    // mark ends.
    g_logShown++;
}

PreprocessLogShown::~PreprocessLogShown()
{
    g_logShown--;
}

void PreprocessNotice(const std::string& text, const std::string& caption, unsigned type)
{
    if (g_logShown == 0) {
        platform::Ui().messageBox->Show(text, caption, type);
        return;
    }
    // The box's lines, each a line of the log; the line ends that close the text add none.
    std::string rest = text;
    while (!rest.empty() && rest.back() == '\n')
        rest.pop_back();
    size_t start = 0;
    // The <= makes an empty text log one empty line, and "a\n\nb\n" logs "a", "" and "b".
    while (start <= rest.size()) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos)
            end = rest.size();
        PreprocessLog(rest.substr(start, end - start));
        start = end + 1;
    }
}
