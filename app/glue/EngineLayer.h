// The engine layer: the editor's start-up of its part of the engine and the wrappers through which
// it loads and saves actors, models, materials and pixelmaps.
//
// The editor never calls the engine's file functions directly. The wrappers keep the name of the
// last file read for each kind, keep the registries' find hooks quiet while material files are
// counted, report a load as failed when the user cancelled a "locate material" prompt during it,
// apply the user's naming options to identifiers and file names before every save, and take the
// editor's own helper actors (internal actors, InternalObject.h) out of actor trees while they are
// written. The state lives in the glue's state record (GlueState.h).
//
// Save results are the engine's counts: the number of objects (or trees) written, so 1 for one
// tree, and 0 when the file could not be written (the old file then stays as it was).
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>

// [SECTION] The option word
// Bits of TesseraStateFlags.
inline constexpr uint32_t BSF_FORCE_ACT_EXT = 0x00000001; // actor identifiers get "ACT"
inline constexpr uint32_t BSF_FORCE_DAT_EXT = 0x00000002; // model identifiers get "DAT"
inline constexpr uint32_t BSF_FORCE_MAT_EXT = 0x00000004; // material identifiers get "MAT"
inline constexpr uint32_t BSF_FORCE_PIX_EXT = 0x00000008; // pixelmap identifiers get "PIX"
inline constexpr uint32_t BSF_STRIP_ACT_EXT = 0x00000010; // ...lose their extension, unless the
inline constexpr uint32_t BSF_STRIP_DAT_EXT = 0x00000020; // matching force bit is set
inline constexpr uint32_t BSF_STRIP_MAT_EXT = 0x00000040;
inline constexpr uint32_t BSF_STRIP_PIX_EXT = 0x00000080;
inline constexpr uint32_t BSF_LOWER_CASE = 0x00000100; // identifiers and the saved file's name
inline constexpr uint32_t BSF_UPPER_CASE = 0x00000200; // (only when BSF_LOWER_CASE is clear)
inline constexpr uint32_t BSF_NO_MATERIAL_PROMPT = 0x00000800;
// Set and cleared together with BSF_NO_MATERIAL_PROMPT; nothing reads them.
inline constexpr uint32_t BSF_LOCATE_QUIET_OTHERS = 0x00000400 | 0x00001000 | 0x00002000;
inline constexpr uint32_t BSF_LOAD_CANCELLED = 0x00004000;
inline constexpr uint32_t BSF_KEEP_FILE_MODELS = 0x00008000;
inline constexpr uint32_t BSF_KEEP_FILE_MATERIALS = 0x00010000;
inline constexpr uint32_t BSF_KEEP_FILE_MAPS = 0x00020000;
inline constexpr uint32_t BSF_KEEP_FILE_TABLES = 0x00040000;
inline constexpr uint32_t BSF_STARTED = 0x00080000; // set at start-up; nothing reads it
inline constexpr uint32_t BSF_ASK_FOR_MATERIALS = 0x00100000;

// Replaces or returns the whole option word (0 before start-up).
void SetTesseraStateFlags(uint32_t flags);
uint32_t GetTesseraStateFlags();

// [SECTION] Start-up
// The stock model files, found along the engine's file search path.
inline constexpr const char* kStockModelFileNames[] = {"eagle3.dat", "lightbox.dat", "camera.dat",
                                                       "TrellikSphere.dat"};

// Starts the layer: makes the frame pool, loads the four stock models through LoadSingleModel,
// gives each the flags TS_MODF_UPDATEABLE alone, scales the sphere by 0.2, registers the four in
// file order and sets BSF_KEEP_FILE_MODELS, BSF_KEEP_FILE_MATERIALS, BSF_STARTED and
// BSF_ASK_FOR_MATERIALS. 1 on success; 0 when a stock model does not load (those loaded before it
// are freed, nothing is registered, the pool stays).
int InitTesseraLayer();
// Frees the frame pool and the last file names; always 1.
int ShutdownTesseraLayer();

// The name last given to a count or load of that kind, or null; it belongs to the layer.
const char* GetLastActorFileName();
const char* GetLastModelFileName();
const char* GetLastMaterialFileName();
const char* GetLastPixelmapFileName();

// [SECTION] Counting
// The number of objects in the file goes to *count; the result is the engine's (0 when counted,
// TS_RESULT_NOT_FOUND when the file does not open). A null name returns 0 with a count of 0.
// Actors and models are counted with the locate prompts suppressed (and left suppressed when a
// count within another count ends); materials with the model, map and table find hooks answering
// null, so counting reads no other file.
uint32_t CountActorsInFile(const char* name, uint16_t* count);
uint32_t CountModelsInFile(const char* name, uint16_t* count);
uint32_t CountMaterialsInFile(const char* name, uint16_t* count);

// [SECTION] Loading
// A null name gives null or 0 and changes nothing. A load during which the user cancelled a
// locate prompt frees what the engine read and gives null or 0 (the cancel flag is cleared and
// the prompts are allowed again). Loaded objects are neither registered nor prepared; the
// caller owns them.
ts_actor* LoadSingleActor(const char* name);
uint32_t LoadActorFile(const char* name, ts_actor** actors, uint16_t max);
ts_model* LoadSingleModel(const char* name);
uint32_t LoadModelFile(const char* name, ts_model** models, uint16_t max);
ts_material* LoadSingleMaterial(const char* name);
uint32_t LoadMaterialFile(const char* name, ts_material** materials, uint16_t max);
// Pixelmap loads only remember the name and load.
ts_pixelmap* LoadSinglePixelmap(const char* name);
uint32_t LoadPixelmapFile(const char* name, ts_pixelmap** pixelmaps, uint16_t max);

// [SECTION] Saving
// Before every save the naming options apply to the identifiers of what is saved (they stay
// changed afterwards) and the case option to the last component of a copy of the file name. A
// null name or object, or n of 0 for several trees or models, is a caller error (assertion,
// result 0). A file of models or materials replaces the old one only when every object was
// written: one that could not be leaves the old file as it was (inside a group of atomic files,
// the file joins the group on the same terms).
//
// Actors: the internal actors below the root are left out of the file and put back afterwards
// (at the head of their parent's children). Extension and case options apply to actor identifiers
// only when BSF_FORCE_ACT_EXT or BSF_STRIP_ACT_EXT is set. Result: the number of trees written.
uint32_t SaveActorFile(const char* name, ts_actor* root);
uint32_t SaveActorTrees(const char* name, ts_actor** roots, uint16_t n);
// Models: internal models are never written but count as saved. A model that lacks one of its
// vertex and face arrays (read from a file without that chunk) is written with what it has, as it
// was read; one that lacks both may have lost them to the registry and is refused. Result: n when
// every model to write was written, else n less the number not written.
uint32_t SaveSingleModel(const char* name, ts_model* model);
int SaveModelFile(const char* name, ts_model** models, uint16_t n);
// Materials: the document's game values travel in the file (MaterialExtrasAccess below).
uint32_t SaveSingleMaterial(const char* name, ts_material* material);
uint32_t SaveMaterialFile(const char* name, ts_material** materials, uint16_t n);
uint32_t SaveSinglePixelmap(const char* name, ts_pixelmap* pixelmap);
uint32_t SavePixelmapFile(const char* name, ts_pixelmap** pixelmaps, uint16_t n);

// How the material saves reach the game values that the document keeps for a material (the
// record its user field points at). The document installs it; without it no values are written.
struct MaterialExtrasAccess
{
    // The material's extras word (low byte the first value, bits 8-11 the second), 0 for none
    // or when its user field is not the document's record.
    uint32_t (*extrasWord)(const ts_material* material);
    // Marks the material and stores the two values in it for the save.
    ts_material* (*store)(ts_material* material, uint8_t first, uint8_t second);
    // Puts the material back as it was before store; 1 when it had values, else 0.
    int (*extract)(ts_material* material, uint8_t* first, uint8_t* second);
};
// Installs the access (null: none); the caller keeps it alive.
void SetMaterialExtrasAccess(const MaterialExtrasAccess* access);

// [SECTION] Identifiers and file names
// Identifiers are changed only as the object's own strings: one that is a string block of the
// owning object is freed or converted in place; any other (a constant, a string shared with
// another object) is left alone and the object gets a new string of its own.
//
// With ext: the identifier up to its last '.' (all of it when there is none), then "." and ext
// ("wheel.dat" with "DAT" gives "wheel.DAT"); always a new string. Without ext (null): the
// identifier cut at its last '.'; an identifier without '.' comes back as the same pointer. A
// null identifier gives null.
char* FixIdentifierExtension(void* owner, const char* identifier, const char* ext);
// Convert the letters a-z / A-Z and return the identifier (the same pointer when it is the
// owner's own string).
char* LowerCaseIdentifier(void* owner, const char* identifier);
char* UpperCaseIdentifier(void* owner, const char* identifier);
// The name up to (not including) its last '.' followed directly by ext, which carries its own
// dot; a name without '.' gets ext appended. Only the file name's own dot counts, never one in a
// folder name.
std::string ReplaceFileExtension(const char* name, const char* ext);

// [SECTION] Find hooks
// A find hook that finds nothing.
void* NullFindHook(const char* pattern);
// Install NullFindHook for models, maps and shade tables, keeping the hooks in force; then put
// them back. A hook that was none stays NullFindHook (the engine takes no null hook). An install
// inside another keeps the first one's hooks, and only the matching last restore puts them back.
void InstallNullFindHooks();
void RestoreFindHooks();

// [SECTION] Actors
// The engine's actor allocation and free.
ts_actor* CreateActor(uint8_t type, void* typeData);
void DestroyActor(ts_actor* actor);
// Take out every internal actor below root (not root itself; an internal actor's own children
// stay with it) and remember its parent; put them all back.
void DetachInternalActors(ts_actor* root);
void ReattachInternalActors();
// A new free-standing actor like src: type, identifier (its own copy), model, material, render
// style, transform and a copy of the type data of a light, camera, box or clip plane (other type
// data is shared). No children. Null for a null src.
ts_actor* CopyActorRecord(const ts_actor* src);
// The type data of an actor of type 0 or 1 (the editor's own record), else null.
void* GetActorTypeData(const ts_actor* actor);
