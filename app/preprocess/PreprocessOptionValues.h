// What the five preprocess option dialogs edit: each copies its fields of the settings record on
// opening and stores them back only on OK, after checking them. A value out of range is refused
// with a text for the user, never cut to fit: the record keeps only what it can hold.
#pragma once

#include "app/preprocess/PreprocessSettings.h"

#include <string>
#include <vector>

// [SECTION] Ranges
inline constexpr unsigned kMinPreprocessColumns = 1;
inline constexpr unsigned kMaxPreprocessColumns = 64;
inline constexpr unsigned kMinQuadtreeDepth = 1;
inline constexpr unsigned kMaxQuadtreeDepth = 8;
inline constexpr unsigned kMinQuadtreeFaces = 1;
inline constexpr unsigned kMaxQuadtreeFaces = 65535;

// "Please enter an integer between 1 and 64."
std::string IntegerRangeText(unsigned low, unsigned high);
// The text of a list that already holds kMaxPreprocessListEntries entries.
inline constexpr const char* kPreprocessListFull = "The list already holds 255 entries, its most.";

// A whole number typed in a dialog (blanks around it allowed) within [low, high]; false for
// anything else.
bool ReadDialogUnsigned(const std::string& text, unsigned low, unsigned high, unsigned* value);

// [SECTION] Columns options
struct ColumnsOptionValues
{
    unsigned columnsX = 0;
    unsigned columnsZ = 0;
    float buffer = 0;
};
ColumnsOptionValues ColumnsOptionsOf(const PreprocessSettings& settings);
// Checks both counts against the range; the empty text when they hold, else the refusal.
std::string CheckColumnsOptions(const ColumnsOptionValues& values);
// Stores values that passed the check.
void StoreColumnsOptions(const ColumnsOptionValues& values, PreprocessSettings* settings);

// [SECTION] Quadtree options
struct QuadtreeOptionValues
{
    unsigned maxFaces = 0;
    unsigned maxDepth = 0;
    float tolerance = 0;
};
QuadtreeOptionValues QuadtreeOptionsOf(const PreprocessSettings& settings);
std::string CheckQuadtreeOptions(const QuadtreeOptionValues& values);
void StoreQuadtreeOptions(const QuadtreeOptionValues& values, PreprocessSettings* settings);

// [SECTION] Kerb options
struct KerbOptionValues
{
    float aspectLimit = 0;
    float heightLimit = 0;
    std::string material; // empty: none
};
KerbOptionValues KerbOptionsOf(const PreprocessSettings& settings);
void StoreKerbOptions(const KerbOptionValues& values, PreprocessSettings* settings);

// [SECTION] Map options
inline constexpr int kMapRotationChoices = 4;
// The list's entries: 0, 90, 180 and 270 degrees.
extern const uint16_t kMapRotationDegrees[kMapRotationChoices];

struct MapOptionValues
{
    std::vector<std::string> ignores;
    int rotationIndex = 0;
    float zoomPercent = 0;
};
// The entry of a rotation; a rotation that is none of them gives entry 0.
int MapRotationIndex(uint16_t rotation);
// The rotation of an entry; any other index gives 0.
uint16_t MapRotationOfIndex(int index);
// Zoom percent = map buffer x 100.
MapOptionValues MapOptionsOf(const PreprocessSettings& settings);
// The ignore names (at most kMaxPreprocessListEntries), the rotation of the entry and the map
// buffer = zoom percent / 100.
void StoreMapOptions(const MapOptionValues& values, PreprocessSettings* settings);

// [SECTION] Name lists (the map and smash dialogs)
// Appends the name; false (nothing changed) when the list already holds
// kMaxPreprocessListEntries names.
bool AddListName(std::vector<std::string>* names, const std::string& name);
// Removes the entry at selected, or the last entry when selected is not an entry's index (none
// selected); an empty list is left alone. The index removed, or -1.
int RemoveListName(std::vector<std::string>* names, int selected);
