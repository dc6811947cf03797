// The track preprocessor's settings: the record the settings dialog edits and the run reads, its
// "pp_" registry values, and the values the settings dialog shows.
//
// The record holds plain strings and lists: an empty string is a setting that is not set. Lists
// hold at most kMaxPreprocessListEntries names, since their counts are stored in one byte.
//
// Registry values (under the application's key, Registry.h): strings are string values (an empty
// string for one not set); everything else is a binary value of exactly its width, numbers low byte
// first and floats as their four IEEE bytes. A binary value of another width reads as missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// [SECTION] The record
// Method values.
inline constexpr uint8_t kPreprocessNoMethod = 0; // load the track and make the map, nothing more
inline constexpr uint8_t kPreprocessColumns = 1;
inline constexpr uint8_t kPreprocessQuadtree = 2;

// Flag bits.
inline constexpr uint8_t kPreprocessSmoothing = 0x01;   // calculate smoothing groups
inline constexpr uint8_t kPreprocessUnusedFlag = 0x02;  // no control; cleared by the dialog's OK
inline constexpr uint8_t kPreprocessTidyKerbs = 0x04;   // read by nothing
inline constexpr uint8_t kPreprocessGenerateMap = 0x08; // draw the map image
inline constexpr uint8_t kPreprocessWorrySmash = 0x10;  // worry about smashable materials

inline constexpr size_t kMaxPreprocessListEntries = 255;

struct PreprocessSettings
{
    uint8_t method = kPreprocessColumns;
    uint8_t flags = kPreprocessSmoothing | kPreprocessUnusedFlag | kPreprocessGenerateMap;
    std::string trackFile; // the track's data file (".kdf"); its file set is the track
    std::vector<std::string> extraFiles; // extra model (".dat") and actor (".act") files
    std::string regDir;                  // holds "pixelmap\tiffrgb", "material" and "models"
    std::string gameTrackDir;            // the race folder
    std::string outputFile;              // the main output (".act"); its folder and base name
    std::string defaultMaterial;         // column method
    uint8_t columnsX = 16;
    uint8_t columnsZ = 16;
    float bufferSpace = 1.0f;
    uint8_t maxDepth = 3;
    uint32_t maxFaces = 128;
    float chopTolerance = 0.0f;
    float kerbMaxAspect = 80.0f;
    float kerbMaxHeight = 0.08f;
    std::string kerbMaterial;
    std::vector<std::string> smashMaterials;
    std::vector<std::string> mapIgnores;
    uint16_t mapRotation = 0; // degrees: 0, 90, 180 or 270
    float mapBuffer = 0.05f;  // margin of the map on each side, a fraction of the size
};

// [SECTION] Registry values
// Reads every value into settings. A string that does not read, or reads empty, is not set; a
// binary value that does not read leaves the field as it was (the defaults, for a new record). A
// list whose count does not read is empty; otherwise it has that many names, and a name that does
// not read is empty.
void LoadPreprocessSettings(PreprocessSettings* settings);
// Writes every value in the order: method, flags; track file, reg dir, game track dir, output file,
// default material; each list's count, then its names ("pp_extra%i", "pp_smashmat%i",
// "pp_mapIgnore%i"); map rotation, map buffer; kerb aspect, kerb height, kerb material; buffer
// space, columns in x and z, maximum depth, maximum faces, chop tolerance. Names beyond a list's
// new count are left in the registry. Every value is tried; false when any write failed.
bool SavePreprocessSettings(const PreprocessSettings& settings);
// What the method "Options..." button writes after the column or quadtree options: the buffer
// space and both column counts; the maximum depth and maximum faces. False when a write failed.
bool SaveColumnOptionSettings(const PreprocessSettings& settings);
bool SaveQuadtreeOptionSettings(const PreprocessSettings& settings);

// [SECTION] What the settings dialog shows
// Entries of the method list, in order.
inline constexpr int kMethodIndexStandard = 0;
inline constexpr int kMethodIndexQuadtree = 1;
inline constexpr int kMethodIndexNone = 2;

struct PreprocessDialogValues
{
    int methodIndex = kMethodIndexStandard;
    std::string trackFile;
    std::vector<std::string> extraFiles;
    std::string regDir;
    std::string gameTrackDir;
    std::string outputFile;
    std::string defaultMaterial;
    bool generateMap = false;
    bool worrySmash = false;
    bool smoothing = false;
    bool tidyKerbs = false;
};

// The record into the values: method 1, 2, 0 select the entries Standard, Quadtree, None (any
// other method leaves the index); each check from its flag; the paths, extra files and default
// material as they are.
void SettingsToDialogValues(const PreprocessSettings& settings, PreprocessDialogValues* values);
// The values into the record: the entries give methods 1, 2, 0 (any other index leaves the
// method); the flags are rebuilt from the four checks alone; paths, extra files (at most
// kMaxPreprocessListEntries) and default material are copied.
void DialogValuesToSettings(const PreprocessDialogValues& values, PreprocessSettings* settings);
// Reset: method Quadtree, no paths, no extra files, no default material; the checks stay.
void ResetDialogValues(PreprocessDialogValues* values);
