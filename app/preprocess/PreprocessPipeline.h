// The run of the track preprocessor: from the settings to the output files.
//
// The run loads the track's object file set into a world object of its own, the shared textures,
// materials and models of the reg folder, the race folder's other materials and models files and
// the extra model and actor files ("accessories"); resolves the smashable and map-ignore
// materials; draws the map image when asked (TrackMapImage.h); and runs the chosen method: the
// column method (Preproc.h), or the quadtree (subdivide, encode into actors, mark coplanar edges,
// smoothing groups, save the actors, models, materials and pixelmaps). The document is never
// touched.
//
// Invariants:
// - No half-written output: every output file goes into a temporary folder inside the output
//   folder and is moved into place only when the whole run succeeded; a run that fails or is
//   stopped removes it, leaving the old outputs as they were.
// - Saves run with the naming options (the first ten bits of TesseraStateFlags) cleared, since
//   extension or case fixing would spoil identifiers such as "PP01 ..." and "L ...", and restored
//   after.
// - The progress window is open from the start of the run to its end on every way out, and
//   Cancel stops the run between stages and between the steps of a stage (the column method and
//   the subdivision run to their end once started).
// - The process's current folder is the one the run started in when it returns.
// - What the run loads and makes is freed at its end, except the textures, materials and models
//   registered from the reg folder, the race folder and the extra files, and the models the
//   methods make, which stay registered.
//
// Paths in the settings may be written as on Windows (back-slashes, any letter case); a relative
// path is taken from the current folder at the start of the run. A setting left empty is not set.
#pragma once

#include "app/preprocess/PreprocessSettings.h"
#include "tessera.h"

#include <string>

// [SECTION] Texts
inline constexpr const char* kPreprocessDone = "Done";
inline constexpr const char* kPreprocessDoneCaption = "Ok";
inline constexpr const char* kRaceDirMissing =
    "Could not find the given race directory - Continuing...";
inline constexpr const char* kNoSmashMaterials =
    "You have not specified any smashable materials.\nThings will go POP-FIZZLE if you try and "
    "run the game with smashable\nwindows/fences etc. having not specified them here.\nYou have "
    "been warned.\nContinue....";
inline constexpr const char* kNoSmashMaterialsCaption = "WARNING!";
inline constexpr const char* kNoTrackFile = "No track file is set.";
inline constexpr const char* kNoOutputFile = "No main output file is set.";
inline constexpr const char* kTrackNotLoaded = "The track could not be loaded from \"%s\".";
inline constexpr const char* kTrackHasNoFaces = "The track has no faces to preprocess.";
inline constexpr const char* kOutputFolderNotWritable =
    "The output files cannot be written into \"%s\": %s.";
inline constexpr const char* kPreprocessStopped =
    "Preprocessing stopped. The output files were left as they were.";
inline constexpr const char* kPreprocessStoppedCaption = "Stopped";

// [SECTION] The run
enum class PreprocessOutcome {
    Done,      // every output written and in place; "Done" was shown
    Failed,    // the user was told why; no output changed
    Cancelled, // the user stopped it; no output changed
};

// The whole run on settings the settings dialog accepted.
PreprocessOutcome RunTrackPreprocess(const PreprocessSettings& settings);

// [SECTION] Accessories
// Sorts the accessories group's direct children, in order: one whose identifier is longer than two
// characters, begins with "&" and has digits as its second and third characters goes into the
// "OBJECTS" group (an actor of type none, made when first needed, without identifier); one with any
// other non-empty identifier goes under track (and is flattened into the track); one without
// identifier has its children sorted the same way, and stays. Returns the "OBJECTS" group or null.
ts_actor* MungeAccessories(ts_actor* group, ts_actor* track);
