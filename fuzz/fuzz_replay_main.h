// The main() of a fuzz target built without libFuzzer (FUZZ_REPLAY_MAIN): it replays the inputs
// named on its command line, each a file or a folder whose files (its sub-folders' too) are taken
// in name order, as libFuzzer takes a corpus folder. Each input is handed over in a heap block of
// exactly its size, so a reader that runs past the end of its input meets the sanitizers, as under
// libFuzzer. A target fails the run by aborting; the replay itself fails (exit status 1) when an
// argument cannot be read or names no input at all, so a seed folder that moved is not taken for a
// clean replay.
#pragma once

#if defined(FUZZ_REPLAY_MAIN)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz_replay {

// The files an argument names: itself, or the regular files below a folder in name order.
inline bool Inputs(const std::filesystem::path& argument, std::vector<std::filesystem::path>* out)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(argument, error)) {
        out->push_back(argument);
        return true;
    }
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(argument, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error))
            found.push_back(it->path());
    if (error)
        return false;
    std::sort(found.begin(), found.end());
    out->insert(out->end(), found.begin(), found.end());
    return true;
}

inline bool ReadWhole(const std::filesystem::path& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace fuzz_replay

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; i++) {
        if (!fuzz_replay::Inputs(argv[i], &inputs)) {
            std::fprintf(stderr, "cannot list %s\n", argv[i]);
            return 1;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const std::filesystem::path& path : inputs) {
        std::string bytes;
        if (!fuzz_replay::ReadWhole(path, &bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        std::fprintf(stderr, "replaying %s\n", path.c_str());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    return 0;
}

#endif
