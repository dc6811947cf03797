// Finding objects in files and locating missing materials.
#include "app/glue/MaterialLocate.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/GlueState.h"
#include "app/glue/RegistryQueries.h"

#include "platform/Paths.h"
#include "platform/Ui.h"

#include <string>
#include <vector>

// The two bits are set and cleared together; while BSF_NO_MATERIAL_PROMPT is set,
// LocateMaterialFile returns null before any search.
inline constexpr uint32_t kLocatePromptBits = BSF_NO_MATERIAL_PROMPT | BSF_LOCATE_QUIET_OTHERS;
// Models registered from a file are kept editable and are not welded.
inline constexpr uint16_t kFoundModelFlags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
// Pixelmap files have no count: a load takes at most this many.
inline constexpr uint16_t kMaxPixelmapsInFile = 0xFFFF;

inline constexpr char kLocateTitle[] = "Please locate material: '%s'...";
inline constexpr char kLocateFilter[] = "Tessera Material Files (*.mat)|*.mat||";
inline constexpr char kLocateExtension[] = "mat";
inline constexpr char kMaterialFolder[] = "Material\\";
inline constexpr char kMaterialFileExtension[] = ".mat";

void SuppressLocatePrompts()
{
    TheGlueState().tesseraStateFlags |= kLocatePromptBits;
}

void AllowLocatePrompts()
{
    TheGlueState().tesseraStateFlags &= ~kLocatePromptBits;
}

void SetTransparencyOptions(int allow, uint32_t colour)
{
    TheGlueState().allowTransparency = allow;
    TheGlueState().transparencyColour = colour;
}

int GetTransparencyOptions(uint32_t* colour)
{
    if (colour != nullptr)
        *colour = TheGlueState().transparencyColour;
    return TheGlueState().allowTransparency;
}

// [SECTION] Finding in a file

static std::string file_path(const char* folder, const char* file)
{
    // Folder and file are joined as plain text, so a folder must end with a separator, as the
    // folders LocateMaterialFile builds do.
    return platform::ResolvePath(folder != nullptr ? std::string(folder) + file
                                                   : std::string(file));
}

static bool is_named(const char* identifier, const char* name)
{
    // Case-insensitive, and an item with no identifier never matches.
    return identifier != nullptr && TsStrICmp(identifier, name) == 0;
}

// What a load of the file gives of the items its count announces; none when the count does not
// read or is 0. The caller owns the items.
template <class T>
static std::vector<T*> load_counted(const std::string& path,
                                    uint32_t (*count_in_file)(const char*, uint16_t*),
                                    uint32_t (*load_file)(const char*, T**, uint16_t))
{
    uint16_t count = 0;
    if (count_in_file(path.c_str(), &count) != TS_RESULT_OK || count == 0)
        return {};
    std::vector<T*> items(count, nullptr);
    // The load may give fewer items than the count announced; resize keeps only those, so 5
    // announced and 3 loaded leaves 3 items.
    items.resize(load_file(path.c_str(), items.data(), count));
    return items;
}

ts_material* FindMaterialInFile(const char* name, const char* folder, const char* file)
{
    TS_UASSERT("NULL pointer to a name" && name != nullptr);
    TS_UASSERT("NULL pointer to a file name" && file != nullptr);
    if (name == nullptr || file == nullptr)
        return nullptr;
    const std::vector<ts_material*> items =
        load_counted(file_path(folder, file), CountMaterialsInFile, LoadMaterialFile);
    // With BSF_KEEP_FILE_MATERIALS, another material of the file is registered only when one of
    // the same identifier is already registered; every other item is freed.
    const bool keepOthers = (GetTesseraStateFlags() & BSF_KEEP_FILE_MATERIALS) != 0;
    ts_material* found = nullptr;
    for (ts_material* m : items) {
        // When several items carry the name, each is registered and the last one is returned.
        if (is_named(m->identifier, name)) {
            TsMaterialAdd(m);
            found = m;
        } else if (keepOthers && m->identifier != nullptr &&
                   FindFirstMaterial(m->identifier) != nullptr) {
            TsMaterialAdd(m);
        } else {
            TsMaterialFree(m);
        }
    }
    return found;
}

ts_model* FindModelInFile(const char* name, const char* folder, const char* file)
{
    TS_UASSERT("NULL pointer to a name" && name != nullptr);
    TS_UASSERT("NULL pointer to a file name" && file != nullptr);
    if (name == nullptr || file == nullptr)
        return nullptr;
    const std::vector<ts_model*> items =
        load_counted(file_path(folder, file), CountModelsInFile, LoadModelFile);
    // Unlike materials, BSF_KEEP_FILE_MODELS registers every other model in the file with no
    // further check.
    const bool keepOthers = (GetTesseraStateFlags() & BSF_KEEP_FILE_MODELS) != 0;
    ts_model* found = nullptr;
    for (ts_model* m : items) {
        const bool named = is_named(m->identifier, name);
        if (named || keepOthers) {
            // The flags are set before the model is registered.
            m->flags |= kFoundModelFlags;
            TsModelAdd(m);
            if (named)
                found = m;
        } else {
            TsModelFree(m);
        }
    }
    return found;
}

static ts_pixelmap* find_pixelmap_in_file(const char* name, const char* folder, const char* file,
                                          ts_pixelmap* (*add)(ts_pixelmap*))
{
    TS_UASSERT("NULL pointer to a name" && name != nullptr);
    TS_UASSERT("NULL pointer to a file name" && file != nullptr);
    if (name == nullptr || file == nullptr)
        return nullptr;
    const std::string path = file_path(folder, file);
    // With no count to read, room for 0xFFFF pointers is made and only the first n loaded are
    // examined.
    std::vector<ts_pixelmap*> items(kMaxPixelmapsInFile, nullptr);
    const uint32_t n = LoadPixelmapFile(path.c_str(), items.data(), kMaxPixelmapsInFile);
    ts_pixelmap* found = nullptr;
    for (uint32_t i = 0; i < n; i++) {
        ts_pixelmap* pm = items[i];
        if (is_named(pm->identifier, name)) {
            // add registers the pixelmap as a map or as a table, whichever the caller passed.
            add(pm);
            found = pm;
        } else {
            TsPixelmapFree(pm);
        }
    }
    return found;
}

ts_pixelmap* FindMapInFile(const char* name, const char* folder, const char* file)
{
    return find_pixelmap_in_file(name, folder, file, TsMapAdd);
}

ts_pixelmap* FindTableInFile(const char* name, const char* folder, const char* file)
{
    return find_pixelmap_in_file(name, folder, file, TsTableAdd);
}

// [SECTION] Locating

static size_t last_separator(const std::string& path)
{
    // npos when the path has neither kind of separator.
    return path.find_last_of("/\\");
}

// The file name of a last file name with its extension replaced by ".mat"; none when there is no
// such name or it has no folder.
static void add_material_file_candidate(std::vector<std::string>* files, const char* last)
{
    if (last == nullptr)
        return;
    const std::string path = last;
    const size_t sep = last_separator(path);
    if (sep == std::string::npos)
        return;
    // A last name of "Data\car.act" gives the candidate "car.mat"; a bare "car.act" gives none.
    files->push_back(ReplaceFileExtension(path.substr(sep + 1).c_str(), kMaterialFileExtension));
}

ts_material* LocateMaterialFile(const char* name)
{
    if ((GetTesseraStateFlags() & BSF_NO_MATERIAL_PROMPT) != 0 || name == nullptr)
        return nullptr;
    // A registered material is returned without reading any file.
    if (ts_material* registered = FindFirstMaterial(name))
        return registered;

    // The candidates are made before the first try: trying a file changes the last names.
    std::vector<std::string> files = {name};
    add_material_file_candidate(&files, GetLastMaterialFileName());
    add_material_file_candidate(&files, GetLastActorFileName());
    // The empty folder tries the file as given; then the last model file's folder, separator
    // included; then the material folder.
    std::vector<std::string> folders = {""};
    if (const char* lastModel = GetLastModelFileName()) {
        const std::string path = lastModel;
        const size_t sep = last_separator(path);
        if (sep != std::string::npos)
            folders.push_back(path.substr(0, sep + 1));
    }
    folders.push_back(kMaterialFolder);

    // Each file candidate is tried in every folder before the next one, so three files and three
    // folders mean up to nine loads.
    for (const std::string& file : files) {
        for (const std::string& folder : folders) {
            // An empty folder is passed as null so file_path uses the file alone.
            const char* in = folder.empty() ? nullptr : folder.c_str();
            if (ts_material* found = FindMaterialInFile(name, in, file.c_str()))
                return found;
        }
    }

    // Without BSF_ASK_FOR_MATERIALS the search ends here with no dialog.
    if ((GetTesseraStateFlags() & BSF_ASK_FOR_MATERIALS) == 0)
        return nullptr;
    char title[512];
    TsSprintfN(title, sizeof title, kLocateTitle, name);
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogMode::Open;
    request.title = title;
    request.filter = kLocateFilter;
    request.defaultExtension = kLocateExtension;
    request.severalFiles = true;
    const platform::FileDialogResult chosen = platform::Ui().fileDialog->Show(request);
    // Cancelling marks the load as cancelled and suppresses further prompts, so later missing
    // materials return null at once until AllowLocatePrompts clears the bits.
    if (!chosen.accepted) {
        TheGlueState().tesseraStateFlags |= BSF_LOAD_CANCELLED;
        SuppressLocatePrompts();
        return nullptr;
    }
    for (const std::string& path : chosen.paths) {
        const size_t n = path.size();
        // Only the last three characters are compared, in any case, so paths shorter than 3
        // characters are skipped.
        if (n < 3 || TsStrICmp(path.c_str() + n - 3, kLocateExtension) != 0)
            continue;
        // The first chosen file holding the name ends the search.
        if (FindMaterialInFile(name, nullptr, path.c_str()) != nullptr)
            break;
    }
    // The registry is asked again, so the result is null when no chosen file held the name.
    return FindFirstMaterial(name);
}
