// make-samples: writes the project's sample content.
//
//     make-samples FOLDER                                     car/, track/, ped/ and README.md
//     make-samples --track-only [--track-faces N] FOLDER      track/ alone, of about N faces
#include "tools/make-samples/SampleMaker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

static int Usage()
{
    std::fprintf(stderr,
                 "usage: make-samples FOLDER\n"
                 "       make-samples --track-only [--track-faces N] FOLDER\n"
                 "The first form writes the sample car, track and ped with their README; the "
                 "second only\nthe track, of about N faces (%d to %d, default %d).\n",
                 samples::kMinTrackFaces, samples::kMaxTrackFaces, samples::kDefaultTrackFaces);
    // Exit code 2 marks a usage error, kept apart from 1 for a failed write.
    return 2;
}

int main(int argc, char** argv)
{
    bool trackOnly = false;
    int faces = samples::kDefaultTrackFaces;
    bool facesGiven = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--track-only") {
            trackOnly = true;
        } else if (arg == "--track-faces" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // Rejects an empty value, trailing characters such as "12x" and numbers outside the
            // allowed range; strtol's end pointer catches the first two cases.
            if (end == argv[i] || *end != '\0' || n < samples::kMinTrackFaces ||
                n > samples::kMaxTrackFaces) {
                std::fprintf(stderr, "make-samples: --track-faces takes a number from %d to %d\n",
                             samples::kMinTrackFaces, samples::kMaxTrackFaces);
                return 2;
            }
            faces = int(n);
            facesGiven = true;
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = arg;
        } else {
            return Usage();
        }
    }
    // --track-faces is accepted only together with --track-only, since the full sample run takes
    // no face count.
    if (folder.empty() || (facesGiven && !trackOnly))
        return Usage();

    std::string error;
    bool ok = false;
    // An exception from either maker is reported with the same message format and exit code 1 as a
    // false return.
    try {
        ok = trackOnly ? samples::MakeTrackSample(folder, faces, &error)
                       : samples::MakeSamples(folder, &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) {
        std::fprintf(stderr, "make-samples: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
