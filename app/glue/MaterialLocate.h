// Finding and locating materials, models, maps and shade tables in engine files.
//
// The find-in-file functions load one named object out of a file and register it. The locate
// function is a material find hook: it looks for a material that no registered one answers in the
// files the user has been working with and then, when allowed, asks the user to point at the
// file. It reads and sets bits of the option word (EngineLayer.h): BSF_NO_MATERIAL_PROMPT (and
// its three companions) suppress it, BSF_ASK_FOR_MATERIALS lets it show the file dialog, and a
// cancel raises BSF_LOAD_CANCELLED, by which the load wrappers report the load as cancelled.
//
// Identifiers match without regard to letter case, as registry finds do. Paths made from a folder
// and a file name are joined as written (folders end in a separator) and resolved as files made on
// Windows write them.
#pragma once

#include "tessera.h"

#include <cstdint>

// The named object out of the file folder + file (file alone when folder is null), registered;
// null when the file holds none or cannot be counted. Every object of the file whose identifier is
// the name is registered and the last of them returned. The other objects of the file are freed,
// except:
// - materials, with BSF_KEEP_FILE_MATERIALS: one whose identifier a registered material already
//   has is registered too;
// - models, with BSF_KEEP_FILE_MODELS: all of them are registered.
// Models registered here get the flags 0x81 (updateable, not welded). Maps and tables are read as
// pixelmaps and registered as maps or shade tables. A null name or file is a caller error
// (assertion, null).
ts_material* FindMaterialInFile(const char* name, const char* folder, const char* file);
ts_model* FindModelInFile(const char* name, const char* folder, const char* file);
ts_pixelmap* FindMapInFile(const char* name, const char* folder, const char* file);
ts_pixelmap* FindTableInFile(const char* name, const char* folder, const char* file);

// A registered material of that identifier, else one found in a file, else (when allowed) one from
// the files the user chooses; null when none. Suppressed prompts (or a null name) give null at
// once. The files tried, file names in the outer loop and folders in the inner:
// - names: the name itself; the file name of the last material file with its extension replaced by
//   ".mat"; the same of the last actor file;
// - folders: none (the current folder); the folder of the last model file; "Material\".
// The dialog ("Please locate material: '<name>'...", several ".mat" files) is shown when
// BSF_ASK_FOR_MATERIALS is set. Cancel raises BSF_LOAD_CANCELLED and suppresses further prompts;
// of the files chosen, those whose names end in "mat" (any case) are searched.
ts_material* LocateMaterialFile(const char* name);

// Set / clear BSF_NO_MATERIAL_PROMPT with its three companions.
void SuppressLocatePrompts();
void AllowLocatePrompts();

// The transparency options of textures loaded later (TiffTexture.h): with allow 0, the
// transparent pixels of 16-bit textures get colour (0xRRGGBB). Start: allow 1, colour 0x000100.
void SetTransparencyOptions(int allow, uint32_t colour);
// The allow flag; the colour goes to *colour when colour is not null.
int GetTransparencyOptions(uint32_t* colour);
