// Exporting a sliced body for the game's character system: one engine model file with the bone
// pieces and joint patches, and the bone text file that names, for each bone of the game's fixed
// biped, its model and where it starts, followed by the joint patches with their vertex ties.
#pragma once

#include "app/character/Body.h"

#include <cstdint>

// The models the export writes: each bone's piece in bone order, then each joint's patch in joint
// order, those that exist.
uint32_t CountBodyExportModels(const Body* body);

// Saves the pieces and patches into one model file (TsModelSaveMany, in the engine's write mode)
// and returns the number written: 0 when there are none (nothing is written), when the body or
// the name is null, or when the file cannot be written (the old file is kept).
uint32_t ExportBodyModel(Body* body, const char* fileName);

// Writes the bone text file (CR LF lines, numbers in the C locale). 0 when it was written whole
// and put in place; 1 when the body or the name is null or the file cannot be written (the old
// file is kept).
int ExportBodyBones(Body* body, const char* fileName);
