// RenderEngine: the find hooks. When the engine needs a material, model, shade table or map by name
// and its registry has none, it asks the hook of that kind. The hooks look in the files the user
// has been working with, keep what the hook option flags ask them to keep, and, when the flags
// allow it, ask the user for the file. What they find becomes a document item through the
// find-hook target (FindHookTarget.h); models are registered with the engine only.
//
// Candidate files are tried file by file, each in every folder; a folder is joined to a file name
// as written and the engine resolves the path as files made on Windows write them. All candidates
// are built before the first try, because every load changes the last file names they come from.
// Rendering is suspended while a file dialog is up, so the half-loaded scene is never drawn.
// Within one operation that reads files the user is asked for a name once (FindHookAnswers.h).
// While files are read from a folder other than the current one (an import), that folder is
// searched first, as the current folder is (FindHookFolders.h).
#include "app/render/RenderEngine.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/RegistryQueries.h"
#include "app/render/FindHookAnswers.h"
#include "app/render/FindHookFolders.h"
#include "app/render/FindHookTarget.h"
#include "app/render/RenderEngineShared.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <strings.h>
#include <system_error>
#include <vector>

namespace {

// The fixed folders of the candidate search.
constexpr const char* kMaterialFolder = "Material\\";
constexpr const char* kModelFolder = "Models\\";
constexpr const char* kPixelmapFolder = "Pixelmap\\";

// The file dialogs.
struct HookDialog
{
    const char* title; // "%s" is the wanted name
    const char* filter;
    const char* defaultExtension;
    FindHookAnswers::Kind kind;
};

constexpr HookDialog kModelDialog = {"Please locate the model : '%s'...",
                                     "Tessera Model Files (*.dat)|*.dat||", "dat",
                                     FindHookAnswers::Kind::Model};
constexpr HookDialog kMaterialDialog = {"Please locate the material : '%s'...",
                                        "Tessera Material Files (*.mat)|*.mat||", "mat",
                                        FindHookAnswers::Kind::Material};
constexpr HookDialog kImageDialog = {
    "Please locate the image: '%s'...",
    "Tessera Pixelmap Files (*.pix)|*.pix|TIFF Files (*.tif)|*.tif|Tessera Shade Table Files "
    "(*.tab)|*.tab|BMP Files (*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|IFF Files (*.iff)|*.iff|TGA "
    "Files (*.tga)|*.tga||",
    "pix", FindHookAnswers::Kind::Image};
constexpr HookDialog kTableDialog = {"Please locate the shade table : '%s'...",
                                     "Tessera Shade Table Files (*.tab)|*.tab||", "tab",
                                     FindHookAnswers::Kind::ShadeTable};

// The image dialog's accepted extensions and the file type each is loaded as.
struct ImageExtension
{
    const char* extension;
    int fileType;
};
constexpr ImageExtension kImageExtensions[] = {
    {"pix", kPixelmapFilePix}, {"tga", kPixelmapFileTga}, {"gif", kPixelmapFileGif},
    {"bmp", kPixelmapFileBmp}, {"iff", kPixelmapFileIff}, {"tif", kPixelmapFileTif},
};

// The map hook's tries: the bare base name as a converted texture, then with each extension.
struct MapTry
{
    const char* suffix;
    int fileType;
};
constexpr MapTry kMapTries[] = {
    {"", kPixelmapFileConverted},
    {".tif", kPixelmapFileTif},
    {".pix", kPixelmapFilePix},
    {".tga", kPixelmapFileTga},
};

// The most pixelmaps a pixelmap file is read for (the engine's 16-bit count).
constexpr uint16_t kMaxPixelmapsInFile = 0xFFFF;

bool same_name(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

bool is_empty(const char* name)
{
    return name == nullptr || name[0] == '\0';
}

// Whether the path's last three characters are the extension, in any letter case.
bool ends_with_extension(const std::string& path, const char* extension)
{
    return path.size() >= 3 && strcasecmp(path.c_str() + path.size() - 3, extension) == 0;
}

// The base name of a last file + extension; none when there is no last file.
void add_file_candidate(std::vector<std::string>* files, const char* lastFile,
                        const char* extension)
{
    if (is_empty(lastFile))
        return;
    const std::string base = platform::BaseName(lastFile);
    if (!base.empty())
        files->push_back(base + extension);
}

// The folder of a last file with its separator; the current folder ("") when there is none.
std::string folder_candidate(const char* lastFile)
{
    if (is_empty(lastFile))
        return std::string();
    std::string folder = platform::FolderOf(lastFile);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// The folders of the open FindHookFolders scopes with their separator, each followed by its
// fixed folder of the hook's kind ("Material\" and the like); none outside a scope, nor for the
// current folder.
std::vector<std::string> scope_folders(const char* fixedFolder)
{
    std::vector<std::string> folders;
    for (std::string folder : FindHookFolders::Folders()) {
        // The current folder is searched anyway, once.
        std::error_code error;
        if (folder.empty() || std::filesystem::equivalent(folder, ".", error))
            continue;
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        folders.push_back(folder);
        if (fixedFolder != nullptr)
            folders.push_back(folder + fixedFolder);
    }
    return folders;
}

// Shows a hook's open dialog (several files) with rendering suspended; the chosen paths, or none
// when the user cancelled. A name already asked for in this operation is not asked for again: the
// files chosen then have been read, and after a Cancel the name stays unfound.
std::vector<std::string> ask_for_files(const HookDialog& dialog, const char* name)
{
    if (FindHookAnswers::WasAsked(dialog.kind, name))
        return {};
    FindHookAnswers::NoteAsked(dialog.kind, name);
    char title[512];
    std::snprintf(title, sizeof title, dialog.title, name);
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogMode::Open;
    request.title = title;
    request.filter = dialog.filter;
    request.defaultExtension = dialog.defaultExtension;
    request.severalFiles = true;
    const int suspended = RenderEngine::IsRenderSuspended();
    RenderEngine::SetRenderSuspended(1);
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    RenderEngine::SetRenderSuspended(suspended);
    if (!result.accepted)
        return {};
    return result.paths;
}

// The count wrappers of the engine layer load a file once to count it and again to load it,
// with the locate prompts suppressed for the count: a hook asks only during the load, so the user
// is asked once for a missing item, not twice.
bool prompts_allowed()
{
    return (GetTesseraStateFlags() & BSF_NO_MATERIAL_PROMPT) == 0;
}

template <typename T>
T* first_registered(uint32_t (*enumerate)(const char*, ts_enum_cbfn, void*), const char* name)
{
    void* found = nullptr;
    enumerate(name, TakeFirstFound, &found);
    return static_cast<T*>(found);
}

// Tries every file in every folder until register_from_file finds the item.
// While a hook reads the files it guesses at, their warnings are not shown: a damaged file that
// happens to bear a likely name would otherwise warn once for every name looked up in it, and the
// user is asked for the item when none of the guesses holds it. Failures still reach the handler
// that was in force.
const ts_diaghandler* g_searchOuterHandler = nullptr;

void quiet_search_warning(const char*) {}

void quiet_search_failure(const char* message)
{
    if (g_searchOuterHandler != nullptr && g_searchOuterHandler->failure != nullptr)
        g_searchOuterHandler->failure(message);
}

const ts_diaghandler kQuietSearchHandler = {"Find hook search", quiet_search_warning,
                                            quiet_search_failure};

class QuietSearch
{
public:
    QuietSearch() : m_previous(TsDiagHandlerSet(&kQuietSearchHandler))
    {
        // A search within a search keeps the outermost handler as the one failures go to.
        if (m_previous != &kQuietSearchHandler) {
            m_savedOuter = g_searchOuterHandler;
            g_searchOuterHandler = m_previous;
            m_outermost = true;
        }
    }
    ~QuietSearch()
    {
        TsDiagHandlerSet(m_previous);
        if (m_outermost)
            g_searchOuterHandler = m_savedOuter;
    }
    QuietSearch(const QuietSearch&) = delete;
    QuietSearch& operator=(const QuietSearch&) = delete;

private:
    const ts_diaghandler* m_previous;
    const ts_diaghandler* m_savedOuter = nullptr;
    bool m_outermost = false;
};

template <typename T>
T* search_candidates(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                     const char* name,
                     T* (*register_from_file)(const char*, const char*, const char*))
{
    const QuietSearch quiet;
    for (const std::string& file : files)
        for (const std::string& folder : folders) {
            T* item =
                register_from_file(name, folder.empty() ? nullptr : folder.c_str(), file.c_str());
            if (item != nullptr)
                return item;
        }
    return nullptr;
}

std::string join(const char* folder, const char* file)
{
    return folder != nullptr ? std::string(folder) + file : std::string(file);
}

void* material_hook(const char* name)
{
    return RenderEngine::FindMaterialHook(name);
}

void* model_hook(const char* name)
{
    return RenderEngine::FindModelHook(name);
}

void* table_hook(const char* name)
{
    return RenderEngine::FindTableHook(name);
}

void* map_hook(const char* name)
{
    return RenderEngine::FindMapHook(name);
}

} // namespace

// [SECTION] Target and installation

void RenderEngine::SetFindHookTarget(FindHookTarget* target)
{
    TheRenderShared().findHookTarget = target;
}

FindHookTarget* RenderEngine::GetFindHookTarget()
{
    return TheRenderShared().findHookTarget;
}

void RenderEngine::InstallFindHooks()
{
    TsMaterialFindHook(material_hook);
    TsModelFindHook(model_hook);
    TsTableFindHook(table_hook);
    TsMapFindHook(map_hook);
}

// [SECTION] Reading a file for the item

ts_material* RenderEngine::RegisterMaterialsFromFile(const char* name, const char* folder,
                                                     const char* file)
{
    if (name == nullptr || file == nullptr)
        return nullptr;
    const std::string path = join(folder, file);
    uint16_t count = 0;
    if (CountMaterialsInFile(path.c_str(), &count) != TS_RESULT_OK || count == 0)
        return nullptr;
    std::vector<ts_material*> materials(count, nullptr);
    const uint32_t loaded = LoadMaterialFile(path.c_str(), materials.data(), count);
    FindHookTarget* target = GetFindHookTarget();
    const bool keepOthers = (GetHookOptionFlags() & kHookKeepMaterials) != 0;
    ts_material* found = nullptr;
    for (uint32_t i = 0; i < loaded && i < count; i++) {
        ts_material* m = materials[i];
        if (m == nullptr)
            continue;
        if (same_name(m->identifier, name)) {
            if (found == nullptr)
                found = m;
            else
                TsMaterialFree(m);
        } else if (keepOthers && FindFirstMaterial(m->identifier) == nullptr) {
            if (target != nullptr)
                target->AdoptFoundMaterial(m);
            else
                TsMaterialAdd(m);
        } else {
            TsMaterialFree(m);
        }
    }
    if (found == nullptr)
        return nullptr;
    if (target != nullptr)
        target->AdoptFoundMaterial(found);
    else
        TsMaterialAdd(found);
    return found;
}

ts_model* RenderEngine::RegisterModelsFromFile(const char* name, const char* folder,
                                               const char* file)
{
    if (name == nullptr || file == nullptr)
        return nullptr;
    const std::string path = join(folder, file);
    uint16_t count = 0;
    if (CountModelsInFile(path.c_str(), &count) != TS_RESULT_OK || count == 0)
        return nullptr;
    std::vector<ts_model*> models(count, nullptr);
    const uint32_t loaded = LoadModelFile(path.c_str(), models.data(), count);
    const bool keepOthers = (GetHookOptionFlags() & kHookKeepModels) != 0;
    ts_model* found = nullptr;
    for (uint32_t i = 0; i < loaded && i < count; i++) {
        ts_model* m = models[i];
        if (m == nullptr)
            continue;
        if (same_name(m->identifier, name) && found == nullptr) {
            found = m;
            TsModelAdd(m);
        } else if (keepOthers && !same_name(m->identifier, name) &&
                   FindFirstModel(m->identifier) == nullptr) {
            TsModelAdd(m);
        } else {
            TsModelFree(m);
        }
    }
    return found;
}

ts_pixelmap* RenderEngine::RegisterTablesFromFile(const char* name, const char* folder,
                                                  const char* file)
{
    if (name == nullptr || file == nullptr)
        return nullptr;
    const std::string path = join(folder, file);
    std::vector<ts_pixelmap*> tables(kMaxPixelmapsInFile, nullptr);
    const uint32_t loaded = LoadPixelmapFile(path.c_str(), tables.data(), kMaxPixelmapsInFile);
    FindHookTarget* target = GetFindHookTarget();
    const bool keepOthers = (GetHookOptionFlags() & kHookKeepShadeTables) != 0;
    auto adopt = [target](ts_pixelmap* table) {
        if (target != nullptr)
            target->AdoptFoundShadeTable(table);
        else
            TsTableAdd(table);
    };
    ts_pixelmap* found = nullptr;
    for (uint32_t i = 0; i < loaded && i < kMaxPixelmapsInFile; i++) {
        ts_pixelmap* pm = tables[i];
        if (pm == nullptr)
            continue;
        if (same_name(pm->identifier, name) && found == nullptr)
            found = pm;
        else if (keepOthers)
            adopt(pm);
        else
            TsPixelmapFree(pm);
    }
    if (found != nullptr)
        adopt(found);
    return found;
}

// [SECTION] The hooks

ts_material* RenderEngine::FindMaterialHook(const char* name)
{
    if (is_empty(name))
        return nullptr;
    if (ts_material* m = first_registered<ts_material>(TsMaterialEnum, name))
        return m;

    std::vector<std::string> files = {name};
    add_file_candidate(&files, GetLastModelFileName(), ".mat");
    add_file_candidate(&files, GetLastActorFileName(), ".mat");
    if (ts_material* m = search_candidates(files, scope_folders(kMaterialFolder), name,
                                           RegisterMaterialsFromFile))
        return m;
    const std::vector<std::string> folders = {
        std::string(), folder_candidate(GetLastMaterialFileName()), kMaterialFolder};
    if (ts_material* m = search_candidates(files, folders, name, RegisterMaterialsFromFile))
        return m;

    FindHookTarget* target = GetFindHookTarget();
    if ((GetHookOptionFlags() & kHookAskMaterial) == 0 || target == nullptr || !prompts_allowed())
        return nullptr;
    for (const std::string& path : ask_for_files(kMaterialDialog, name))
        if (ends_with_extension(path, "mat"))
            target->LoadMaterialItem(path);
    return first_registered<ts_material>(TsMaterialEnum, name);
}

ts_model* RenderEngine::FindModelHook(const char* name)
{
    if (is_empty(name))
        return nullptr;
    if (ts_model* m = first_registered<ts_model>(TsModelEnum, name))
        return m;

    std::vector<std::string> files = {name};
    add_file_candidate(&files, GetLastActorFileName(), ".dat");
    if (ts_model* m =
            search_candidates(files, scope_folders(kModelFolder), name, RegisterModelsFromFile))
        return m;
    const std::vector<std::string> folders = {
        std::string(), folder_candidate(GetLastModelFileName()), kModelFolder};
    if (ts_model* m = search_candidates(files, folders, name, RegisterModelsFromFile))
        return m;

    if ((GetHookOptionFlags() & kHookAskModel) == 0 || !prompts_allowed())
        return nullptr;
    for (const std::string& path : ask_for_files(kModelDialog, name))
        if (ends_with_extension(path, "dat"))
            RegisterModelsFromFile(name, nullptr, path.c_str());
    return first_registered<ts_model>(TsModelEnum, name);
}

ts_pixelmap* RenderEngine::FindTableHook(const char* name)
{
    if (is_empty(name))
        return nullptr;
    if (ts_pixelmap* t = first_registered<ts_pixelmap>(TsTableEnum, name))
        return t;

    std::vector<std::string> files = {name};
    add_file_candidate(&files, GetLastModelFileName(), ".tab");
    add_file_candidate(&files, GetLastMaterialFileName(), ".tab");
    if (ts_pixelmap* t =
            search_candidates(files, scope_folders(kPixelmapFolder), name, RegisterTablesFromFile))
        return t;
    const std::vector<std::string> folders = {
        std::string(), folder_candidate(GetLastPixelmapFileName()), kPixelmapFolder};
    if (ts_pixelmap* t = search_candidates(files, folders, name, RegisterTablesFromFile))
        return t;

    FindHookTarget* target = GetFindHookTarget();
    if ((GetHookOptionFlags() & kHookAskShadeTable) == 0 || target == nullptr ||
        !prompts_allowed())
        return nullptr;
    for (const std::string& path : ask_for_files(kTableDialog, name))
        if (ends_with_extension(path, "tab"))
            target->LoadShadeTableItem(path);
    return first_registered<ts_pixelmap>(TsTableEnum, name);
}

ts_pixelmap* RenderEngine::FindMapHook(const char* name)
{
    if (is_empty(name))
        return nullptr;
    FindHookTarget* target = GetFindHookTarget();
    if (target != nullptr) {
        std::string base = platform::BaseName(name);
        if (base.empty())
            base = name;
        // Below each folder searched first, then below the current one.
        std::vector<std::string> places = scope_folders(nullptr);
        places.emplace_back();
        for (const std::string& place : places)
            for (const MapTry& t : kMapTries)
                if (ts_pixelmap* pm = target->LoadPixelmapItem(place + base + t.suffix, t.fileType))
                    return pm;
        if ((GetHookOptionFlags() & kHookAskImage) != 0 && prompts_allowed()) {
            for (const std::string& path : ask_for_files(kImageDialog, name))
                for (const ImageExtension& e : kImageExtensions)
                    if (ends_with_extension(path, e.extension)) {
                        target->LoadPixelmapItem(path, e.fileType);
                        break;
                    }
        }
    }
    return first_registered<ts_pixelmap>(TsMapEnum, name);
}
