// The game's plain-text descriptions of solid bodies, and the names the tools give them.
//
// A physics-shape file gives a body's centre of mass, its convex shapes as point clouds (one
// "polyhedron" per model, every vertex a point) and its extents. A non-car file describes a loose
// object cars can knock about: a version and a number in front of the same geometry, its mass,
// and a fixed tail of settings. Both are computed from one bounding box over every vertex of every
// model listed, started at the first vertex of the first model.
//
// Files are written in the C locale with CRLF line ends, as the game's files always were, through
// an atomic save: a write that fails leaves the old file as it was.
//
// Names: an accessory's data file carries its number after an "&" ("&05barrel.kdf"); its bounding
// shape is "barrel_box.ASC" and its non-car file "05barrel.txt" beside it. A non-car file chosen by
// name carries its number in its first two characters ("12crate.txt"). Numbers are one or two
// decimal digits. Extensions are cut from the file name only, never inside a folder name.
#pragma once

#include "tessera.h"

#include <string>

// [SECTION] Texts
inline constexpr const char* kNoModelToWrite = "There is no model with vertices to write.";
inline constexpr const char* kCouldNotCreateFile = "Could not create '%s'.";

// [SECTION] Writers
// Each writes the file for count models of models (not owned, only read). False, with nothing
// written and the reason in *error (when given), for no model, a null entry, a first model without
// vertices or a model whose vertex array is gone, and when the file cannot be made or written
// (then with the system's reason on a line below, FileErrors.h).
bool WritePhysicsShapeFile(const char* path, int count, ts_model** models,
                           std::string* error = nullptr);
bool WriteNonCarFile(int number, const char* path, int count, ts_model** models,
                     std::string* error = nullptr);

// The texts the writers would write, in memory, with "\n" line ends (the writers turn them into
// CRLF). Empty for the refusals the writers make before opening the file.
std::string PhysicsShapeText(int count, ts_model** models);
std::string NonCarText(int number, int count, ts_model** models);

// [SECTION] Names
// The physics-shape file made from a 3D Studio scene: the path with ".txt" for the extension of
// its file name ("C:\old.cars\wheel.asc" gives "C:\old.cars\wheel.txt").
std::string PhysicsShapeFilePath(const std::string& ascPath);

// What an accessory's data file name says.
struct AccessoryNames
{
    std::string base;     // the path without the extension of its file name
    int number = 0;       // the digits after the "&"
    std::string boxPath;  // base without "&" and its digits, then "_box.ASC"
    std::string textPath; // base without the "&", then ".txt"
};
// False when the file name has no "&" or no digit right after it; up to two digits are read.
// "C:\acc\&05barrel.kdf" gives 5, "C:\acc\barrel_box.ASC" and "C:\acc\05barrel.txt".
bool ParseAccessoryPath(const std::string& kdfPath, AccessoryNames* names);

// The number at the start of a non-car file name (the last component of a path): one or two
// decimal digits ("08crate.txt" gives 8). False when the name does not start with a digit.
bool ParseNonCarNumber(const std::string& path, int* number);

// The identifier an accessory's actor takes: an identifier that begins with "&" is kept, any other
// gets "&" and the number in two places in front ("barrel" and 5 give "& 5barrel"; the game's files
// were named so). A null identifier counts as empty.
std::string AccessoryIdentifier(int number, const char* identifier);
