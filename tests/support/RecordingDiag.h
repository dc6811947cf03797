// The engine's diagnostic handler as tests install it: every report is kept for the test to read
// instead of reaching the standard handler, which ends the process on a failure. The engine has
// one handler for the process, so the records are process-wide; Install clears them, and a
// fixture installs the handler before it begins the engine.
#pragma once

#include "tessera.h"

#include <string>
#include <vector>

struct RecordingDiag
{
    // The reports as the handler received them ("Warning: ...", "Failure: ...", "FATAL ...",
    // "ASSERTION FAILED ...").
    inline static std::vector<std::string> warnings;
    inline static std::vector<std::string> failures;
    // Both kinds, in the order they came.
    inline static std::vector<std::string> reports;
    // The warnings without their "Warning: " prefix.
    inline static std::vector<std::string> warningTexts;

    static void Warning(const char* message)
    {
        static const std::string kPrefix = "Warning: ";
        const std::string text = message;
        warnings.push_back(text);
        reports.push_back(text);
        warningTexts.push_back(text.rfind(kPrefix, 0) == 0 ? text.substr(kPrefix.size()) : text);
    }

    static void Failure(const char* message)
    {
        failures.emplace_back(message);
        reports.emplace_back(message);
    }

    static void Clear()
    {
        warnings.clear();
        failures.clear();
        reports.clear();
        warningTexts.clear();
    }

    // Forgets what was recorded and installs the handler; returns the one installed before.
    static const ts_diaghandler* Install();
};

inline const ts_diaghandler kRecordingDiagHandler = {
    "test recording handler", RecordingDiag::Warning, RecordingDiag::Failure};

inline const ts_diaghandler* RecordingDiag::Install()
{
    Clear();
    return TsDiagHandlerSet(&kRecordingDiagHandler);
}
