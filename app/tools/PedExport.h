// The ped export's file work: an object becomes a ped. A new ped record lists the biped's bones
// with the models found for them by name, the part vectors and the bounds come from the template
// "Data/ActivePed.txt" below the first folder of the engine's search path (defaults where it gives
// none), the TIFF textures are copied next to the destination and the object's file set is saved
// there, its game data without the comment column.
#pragma once

#include <string>

class CTrellikDoc;
class CWorldObject;

// Exports the object as a ped to path (the set takes the path's base name, cut at the file name's
// last dot). The face, vertex and edge selections are cleared as the export begins (the object
// selection stays); the record replaces the object's and marks the document changed, and stays
// when a write then fails: the object is a ped from then on. Refused, and told, when the object's
// files have no folder, when that folder is the destination's, or when the template does not open
// (nothing attached then). A path without a folder does nothing. True when the set was saved; the
// object then takes the path's base name (its next save goes there). The textures and the set are
// one export: a texture that is in the source's folder but cannot be copied fails it with the
// system's reason, and a failed export leaves the destination as it was (no file, and no folder it
// made) and the object's base name as it was, so a retry finds the textures where they were.
bool ExportPed(CTrellikDoc& document, CWorldObject& object, const std::string& path);

// Copies the file source to destination (created or replaced, through a temporary file beside it,
// so a failed copy leaves an existing destination as it was). True when the whole source was
// copied and the destination is in place; false when either path is empty, the source cannot be
// read or the destination cannot be written; the system's reason is then noted with the file it
// concerns (FileErrors.h). Both paths are resolved (Paths.h).
bool CopyFileBytes(const std::string& source, const std::string& destination);
