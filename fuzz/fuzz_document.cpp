// Fuzz target of the document's open and save: the input is cut into the four files of an object's
// set at the line "@@@@" (materials, models, actors, game data, in that order; a part left out, or
// an empty part before the game data, is a file the set lacks), the files are written to a folder
// of their own, and the set goes through the round trip of tests/support/SetRoundTrip.h: opened
// as File > Open opens it, saved, opened and saved again, twice. A set that opens and then saves
// with a message, fails to open again, shows a new message or does not settle by its second save
// aborts, so the fuzzer reports it; so does any engine failure report.
//
// Built by fuzz/CMakeLists.txt; with FUZZ_REPLAY_MAIN the program replays the files named on its
// command line instead (fuzz_replay_main.h). The seeds in fuzz/corpus/document are the sample
// track's props (materials, models, accessories) cut the same way, one with no record and one with
// the sample car's record.
#include "fuzz_replay_main.h"
#include "tests/support/SetRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char kMarker[] = "\n@@@@\n";

// The run's scratch folder, made at the first input and removed with everything in it by the
// static's own destructor when the program ends (a crash leaves it, with the set that crashed).
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string name = (fs::temp_directory_path() / "fuzz_document.XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            std::abort();
        m_path = name;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

const fs::path& Scratch()
{
    static const ScratchFolder folder;
    return folder.Path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fs::path run = Scratch() / "run";
    std::error_code error;
    fs::remove_all(run, error);
    fs::create_directories(run / "set");
    size_t start = 0;
    for (int part = 0; part < 4 && start <= input.size(); ++part) {
        size_t end = part < 3 ? input.find(kMarker, start) : std::string::npos;
        if (end == std::string::npos)
            end = input.size();
        const std::string bytes = input.substr(start, end - start);
        if (!bytes.empty() || part == 3)
            roundtrip::WriteBytes(
                run / "set" / (std::string("set.") + roundtrip::kSetExtensions[part]), bytes);
        if (end == input.size())
            break;
        start = end + sizeof kMarker - 1;
    }
    std::string problem;
    {
        roundtrip::SetRoundTrip trip(run / "trip");
        if (!trip.Started())
            std::abort();
        problem = trip.Check(run / "set" / "set.kdf");
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "round trip: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
