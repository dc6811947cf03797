// The sample content generator: the project's own car, track and ped, written with the engine's
// and the game records' own writers.
//
// MakeSamples writes the folders car/, track/ and ped/ and README.md under a folder; the same
// options always give the same bytes (the committed samples/ are its output, and a test
// regenerates them). MakeTrackSample writes only track/, at any size, for benchmarks.
//
// Both run the engine for the time of the call: the engine must not be running when they are
// called. Nothing the engine reports is tolerated: a warning or a failure while the samples are
// made fails the call with its text.
#pragma once

#include "tools/make-samples/Output.h"

#include <string>
#include <vector>

namespace samples {

// Faces the track's scene draws: the committed samples' size, and the range a benchmark may ask.
constexpr int kDefaultTrackFaces = 30000;
constexpr int kMinTrackFaces = 20000;
constexpr int kMaxTrackFaces = 250000;

// Writes car/, track/, ped/ and README.md under folder (made when missing). False with the cause
// in *error (when given); what was written by then stays.
bool MakeSamples(const std::string& folder, std::string* error,
                 std::vector<SetSummary>* summaries = nullptr);

// Writes only track/ under folder with about trackFaces faces (kMinTrackFaces..kMaxTrackFaces).
bool MakeTrackSample(const std::string& folder, int trackFaces, std::string* error,
                     SetSummary* summary = nullptr);

} // namespace samples
