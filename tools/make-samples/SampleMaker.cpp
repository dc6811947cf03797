// The generator's two entry points: the engine run around the sets, and the README.
#include "tools/make-samples/SampleMaker.h"

#include "app/gamedata/DataFile.h"
#include "tessera.h"
#include "tools/make-samples/SampleClock.h"
#include "tools/make-samples/Sets.h"

#include <ctime>
#include <fstream>
#include <string>

namespace samples {

namespace {

// [SECTION] The engine run

std::vector<std::string> g_reports;

// Collects each engine diagnostic, in arrival order, for Quiet to inspect. A null message is kept
// as an empty string so the report still counts.
void RecordReport(const char* message)
{
    g_reports.push_back(message != nullptr ? message : "");
}

// The same recorder fills both callbacks, so every kind of report the engine sends is treated
// alike.
const ts_diaghandler kRecordingHandler = {"Sample Generator Handler", RecordReport, RecordReport};

// The engine begun with the recording handler and the data files' clock fixed, for as long as
// it lives.
class EngineRun
{
public:
    // The handler is installed before TsBegin so that reports made while the engine starts are
    // caught too. The list is cleared first so that reports from an earlier run never fail this
    // one.
    EngineRun()
    {
        g_reports.clear();
        m_previous = TsDiagHandlerSet(&kRecordingHandler);
        m_begun = TsBegin() == TS_RESULT_OK;
        CDataFile::SetClock(SampleClock);
    }
    // Undoes the constructor in reverse order. The previous handler comes back only after TsEnd,
    // so reports made while the engine ends are still recorded.
    ~EngineRun()
    {
        CDataFile::SetClock(nullptr);
        if (m_begun)
            TsEnd();
        TsDiagHandlerSet(m_previous);
    }
    // A copy would end the engine and restore the handler a second time when it was destroyed.
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    bool Begun() const { return m_begun; }
    // False (and the output failed) when the engine reported anything.
    bool Quiet(Output& out) const
    {
        // Reports are never cleared here, so once any arrive, every later call fails too; only the
        // first report is quoted.
        return g_reports.empty() || out.Fail("the engine reported \"" + g_reports.front() + "\"");
    }

private:
    const ts_diaghandler* m_previous = nullptr;
    bool m_begun = false;
};

bool Finish(const Output& out, std::string* error)
{
    if (error != nullptr)
        *error = out.Error();
    return out.Ok();
}

// [SECTION] The README

bool WriteReadme(Output& out, const std::vector<SetSummary>& sets)
{
    const std::string path = out.Path("README.md");
    if (path.empty())
        return false;
    // Writing to a side file and then renaming it means README.md is never left half written.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << ReadmeText(sets, kDefaultTrackFaces);
        if (!file.good())
            return out.Fail("cannot write README.md");
    }
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code)
        return out.Fail("cannot write README.md: " + code.message());
    return true;
}

} // namespace

// [SECTION] Entry points

bool MakeSamples(const std::string& folder, std::string* error, std::vector<SetSummary>* summaries)
{
    Output out(folder);
    std::vector<SetSummary> sets(3);
    {
        EngineRun run;
        if (!run.Begun()) {
            out.Fail("the engine could not be begun (is it running already?)");
            return Finish(out, error);
        }
        // sets[0], [1] and [2] are the car, the track and the ped. Quiet runs after each set, so a
        // report stops the chain before the next set begins.
        const bool made = MakeCarSet(out, sets[0]) && run.Quiet(out) &&
                          MakeTrackSet(out, sets[1], kDefaultTrackFaces) && run.Quiet(out) &&
                          MakePedSet(out, sets[2]) && run.Quiet(out);
        if (!made)
            return Finish(out, error);
    }
    // The engine has already ended here. A failure that WriteReadme records through out.Fail is
    // reported by Finish even though the result is ignored.
    WriteReadme(out, sets);
    if (summaries != nullptr)
        *summaries = sets;
    return Finish(out, error);
}

bool MakeTrackSample(const std::string& folder, int trackFaces, std::string* error,
                     SetSummary* summary)
{
    Output out(folder);
    // The size is checked before the engine starts, so a bad size writes nothing.
    if (trackFaces < kMinTrackFaces || trackFaces > kMaxTrackFaces) {
        out.Fail("the track's faces must lie between " + std::to_string(kMinTrackFaces) + " and " +
                 std::to_string(kMaxTrackFaces));
        return Finish(out, error);
    }
    SetSummary set;
    {
        EngineRun run;
        if (!run.Begun()) {
            out.Fail("the engine could not be begun (is it running already?)");
            return Finish(out, error);
        }
        if (!MakeTrackSet(out, set, trackFaces) || !run.Quiet(out))
            return Finish(out, error);
    }
    if (summary != nullptr)
        *summary = set;
    return Finish(out, error);
}

} // namespace samples
