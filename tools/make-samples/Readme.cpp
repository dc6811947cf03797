// The README of the samples folder, with the counts of what was written.
#include "tools/make-samples/SampleMaker.h"
#include "tools/make-samples/Sets.h"

#include <string>

namespace samples {

namespace {

// "12345" -> "12,345".
std::string Thousands(int n)
{
    // Groups the digits in threes from the right: a comma goes before digit i when the digits from
    // i onward, size minus i, are a multiple of three. For 1234567 (seven digits) that is before i
    // = 1 and i = 4, giving "1,234,567"; 999 gets none.
    const std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

// Returns the first set whose name matches, or null when none does. The pointer is into sets, so
// it lasts only while that vector is unchanged. A null result drops that set's whole section from
// the README.
const SetSummary* Find(const std::vector<SetSummary>& sets, const std::string& name)
{
    for (const SetSummary& s : sets)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Builds one Markdown table per set: a header row, the separator row Markdown needs to read it as
// a table, and a single row of the set's counts, each grouped by Thousands.
std::string Counts(const SetSummary& s)
{
    std::string text = "| actors | models | faces in the models | faces drawn | materials | "
                       "engine pixelmaps | TIFF files |\n"
                       "|---|---|---|---|---|---|---|\n";
    text += "| " + Thousands(s.actors) + " | " + Thousands(s.models) + " | " +
            Thousands(s.modelFaces) + " | " + Thousands(s.drawnFaces) + " | " +
            Thousands(s.materials) + " | " + Thousands(s.pixelmaps) + " | " + Thousands(s.tiffs) +
            " |\n";
    return text;
}

} // namespace

// Builds the whole README as one string. The car, track and ped sections appear only for sets Find
// locates, and always in that order whatever the order of sets. The palette section always closes
// the text.
std::string ReadmeText(const std::vector<SetSummary>& sets, int trackFaces)
{
    std::string text;
    text += "# Sample content\n\n";
    // Every character here, line breaks included, lands in README.md as written. The \n inside
    // each sentence are the README's own line wraps, so any edit to this text changes the file's
    // bytes.
    text += "Everything in this folder is the project's own: `tools/make-samples` builds the "
            "geometry and\nthe textures procedurally and writes them with the engine's and the "
            "game records' own writers.\nNothing here comes from a game or from another "
            "editor. `make samples` writes the folder again;\na test regenerates it and "
            "compares every byte, so a change to a writer shows at once.\n\n";
    text += "Units are metres (the ped: the units of the character tools' biped), y is up. "
            "Every set is an\nobject file set: materials (`.mat`), models (`.dat`), the "
            "actor hierarchy (`.act`) and the\ngame data (`.kdf`), in the order and forms "
            "in which the editor saves them (a model that several\nactors share is stored "
            "once). Data files carry the date \"Sunday, December 06, 2026\". The\ncounts "
            "below are what the files hold; a shared model is drawn once per actor.\n\n";

    // car is passed to Counts only inside this branch, where Find has made it non-null.
    if (const SetSummary* car = Find(sets, "car")) {
        text += "## car/\n\n";
        text += "A simple car in the engine's binary form: the body (`CAR.ACT`) with a bonnet "
                "and a rear bumper\nof their own, four wheels named and placed as the car "
                "set-up tools leave them (`FLPIVOT.ACT`\nand `FRPIVOT.ACT` carrying the "
                "steerable `FLWHEEL.ACT` and `FRWHEEL.ACT`; `RLWHEEL.ACT` and\n"
                "`RRWHEEL.ACT` placed directly), and a driver marker (`DRIVER.ACT`). `car.kdf` "
                "holds its \"Car\"\nrecord: mechanics, the root part with four wheels and "
                "two bounding shapes, and the crush\ndata (the bonnet flaps, the bumper "
                "detaches, the windows crack).\n\n";
        text += "The textures (`*.pix`) are 8-bit indexed, each with the palette nested; "
                "the materials draw\nthem through the shade table `shade.tab`. `car.pal` is "
                "the 256-colour palette on its own.\n\n";
        text += Counts(*car) + "\n";
    }
    if (const SetSummary* track = Find(sets, "track")) {
        text += "## track/\n\n";
        // trackFaces is the size the caller built the track with, so the figure quoted matches the
        // set described.
        text += "A short circuit of about " + Thousands(trackFaces) +
                " faces: the road ribbon with its kerbs and the start\nline, rolling grass, "
                "a few buildings, a grandstand, a start gantry and trees. Its actors and\n"
                "materials are in text form, its models in binary. `TRACK.KDF` holds its "
                "\"Track\" record (the\nbuildings' windows and the cones are smashable).\n\n";
        // The doubled back-slash in the C++ string puts a single one in the README.
        text += "This set is written as a Windows tool leaves one: file names in upper case "
                "on disk that the\nfiles name in lower case (the material \"asphalt\" uses "
                "`ASPHALT.PIX`), CRLF line ends in text,\nand back-slashes in the paths its "
                "record holds (`models\\props.dat`).\n\n";
        text += "It is laid out as the track preprocessor reads a game's data folder:\n\n";
        text += "| path | holds |\n|---|---|\n";
        text += "| `TRACK.MAT`, `TRACK.DAT`, `TRACK.ACT`, `TRACK.KDF` | the track's object "
                "file set |\n";
        text += "| `*.PIX` | its textures, RGB 565, found by name when its materials load |\n";
        text += "| `PIXELMAP/TIFFRGB/*.TIF` | the same textures as RGB TIFF files |\n";
        text += "| `MATERIAL/PROPS.MAT`, `MODELS/PROPS.DAT` | shared props: traffic cones "
                "and tyre stacks |\n";
        text += "| `PROPS.ACT` | accessories placed on the track (`&01cone`, `&02tyres`), "
                "using the props |\n\n";
        text += "The counts take in the props and the accessories.\n\n";
        text += Counts(*track) + "\n";
        // The range quoted comes from the same constants MakeTrackSample checks its argument
        // against, so the README and the tool state the same bounds.
        text += "A larger track for benchmarks is made when they run, not kept here: "
                "`make-samples\n--track-only --track-faces N FOLDER` writes `FOLDER/track/` "
                "with about N faces (" +
                Thousands(kMinTrackFaces) + " to\n" + Thousands(kMaxTrackFaces) + ").\n\n";
    }
    if (const SetSummary* ped = Find(sets, "ped")) {
        text += "## ped/\n\n";
        text += "A low-polygon standing figure in one model (`PED.DAT` on `PED.ACT`), in "
                "text form, shaped round\nthe character tools' default biped so that a new "
                "biped fits it as it stands. `ped.kdf` holds\nits \"Ped\" record. Its "
                "texture is a TIFF, `tiffrgb/pedskin.tif`, read through the\n"
                "converted-texture path; `palette/default.act` is the palette that path "
                "uses for 8-bit textures.\n\n";
        text += Counts(*ped) + "\n";
    }
    // This section is written whatever sets holds, even when it is empty.
    text += "## The palette\n\n";
    text += "Entry 0 is black and no other entry is, so index 0 can mean \"transparent\". "
            "Entries 1 to 31 are\ngreys up to white; then 14 ramps of 16 entries (red, "
            "orange, yellow, lime, green, olive, teal,\nsky, blue, purple, magenta, brown, "
            "skin, brick), each from near black through its colour to\nnear white.\n";
    return text;
}

} // namespace samples
