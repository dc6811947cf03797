// The column method of the track preprocessor: the track cut into a regular grid of columns over
// the ground plane (x and z), each column's geometry merged into one model, a binary hierarchy of
// bounding actors over the columns, the grid written into the root's identifier ("PP01 ..."), and
// the actors, models, materials and pixelmaps saved. With it, the face checks that run before the
// track is distributed and after.
//
// Everything the run reports goes to the progress window's log (platform::Ui()). A run that cannot
// go on (a face outside the grid, an ampersand actor too large for a column or past the digits of
// its number, a column that would not fit one model, an empty grid) tells the user, leaves the
// editor running and returns kColumnRunStopped.
//
// Generated model and actor names ("%08d") continue from run to run while the program runs, so
// they stay unique in the engine's registries; the numbers of ampersand-digit actors start at 0 in
// every run.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>
#include <vector>

// What the pipeline fills from the preprocess settings.
struct ColumnParams
{
    std::string baseName;     // of the output files
    std::string outputFolder; // they are written into
    uint8_t ncolumns_x = 0;
    uint8_t ncolumns_z = 0;
    float bufferSpace = 0;   // extra room on every side of the track
    uint32_t reserved = 0;   // always 0, not read
    float kerbMaxAspect = 0; // 0 turns the kerb test off
    float kerbMaxHeight = 0;
    ts_material* kerbMaterial = nullptr;
    ts_material* defaultMaterial = nullptr; // null: the run makes "Default material"
    uint32_t smoothing = 0;                 // 1: compute smoothing groups
};

// The run's grid.
struct TrackSpec
{
    ts_actor* root = nullptr; // the track's root while distributing, the new root afterwards
    uint8_t ncolumns_x = 0;
    uint8_t ncolumns_z = 0;
    float cellSizeX = 0;
    float cellSizeZ = 0;
    float originX = 0; // the low corner of column (0, 0)
    float originZ = 0;
    // ncolumns_z rows of ncolumns_x cells: each column's actor, null while it is empty.
    std::vector<ts_actor*> columns;

    ts_actor*& Column(uint32_t x, uint32_t z) { return columns[size_t(z) * ncolumns_x + x]; }
};

// Results of PreprocessColumns.
inline constexpr int kColumnRunDone = 0;
inline constexpr int kColumnRunStopped = 1;

// Runs the whole method on the track's root actor and writes base + ".act", ".dat", ".mat" and
// ".pix" into the output folder. The smash materials are not read; their count only chooses the
// optimisation step. kColumnRunDone, or kColumnRunStopped after telling the user. The new
// hierarchy, its models and the moved actors stay in the engine's registries and memory; the track
// root keeps what was not moved. When newRoot is given it receives the new hierarchy's root (a
// free-standing actor the caller may free), or null when the run stopped before making one.
int PreprocessColumns(ts_actor* track, ColumnParams* params, ts_material** smash,
                      uint32_t smashCount, ts_actor** newRoot = nullptr);

// [SECTION] Face checks
// What the face checks read and raise during a run.
struct ColumnCheckState
{
    ts_material* defaultMaterial = nullptr; // given to faces without a material
    bool noMaterialFound = false;           // raised by ReportMissingMaterials
    uint32_t degenerateFaces = 0;           // counted by CheckTrackFaces
};

// Over the actor and everything below it: every face of a model actor whose resolved material
// (its own, else its actor's, else the nearest ancestor's) is none gets the default material; the
// first of a model is reported ("Warning: no material on face at (x y z).") and raises the flag;
// more than one add "Number of other faces with no material on the same model: %u".
void ReportMissingMaterials(ts_actor* actor, ColumnCheckState& state);

// Over the actor and everything below it, leaving out every actor whose identifier begins with
// "&" with its subtree: thin upright faces (kerbs) get the kerb material ("Note: greyed thin"),
// faces whose texture is stretched over 1000 texels per unit are reported ("Warning: highly
// compressed texture on"), and textured faces with an edge under 0.001 are deleted (counted in
// the state; the model is updated once, as updateable). A model with more than one note or warning
// adds "Concerning other faces on the same model: notes: %u, warnings %u.".
void CheckTrackFaces(ts_actor* actor, const ColumnParams& params, ColumnCheckState& state);

// Over the actor and everything below it: every face whose own material is null is reported
// ("BUG: still no material on face at (x y z).").
void CheckFaceMaterials(ts_actor* actor);
