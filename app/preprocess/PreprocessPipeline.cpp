// The run of the track preprocessor (see the header).
//
// [SECTION] order: helpers, the run's guards, the run (loading, special materials, map, methods,
// saving, moving into place, clean-up), the entry points.
#include "app/preprocess/PreprocessPipeline.h"

#include "app/document/MaterialObject.h"
#include "app/document/WorldObject.h"
#include "app/glue/ActorTreeCollapse.h"
#include "app/glue/ActorTreeStats.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/InternalObject.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/TiffTexture.h"
#include "app/preprocess/CoplanarEdges.h"
#include "app/preprocess/Preproc.h"
#include "app/preprocess/PreprocPrivate.h"
#include "app/preprocess/PreprocessReport.h"
#include "app/preprocess/SubdivisionTree.h"
#include "app/preprocess/TrackMapImage.h"
#include "app/preprocess/TreeEncoding.h"
#include "app/render/FindHookAnswers.h"
#include "app/tools/SmoothingGroups.h"
#include "platform/AtomicFileGroup.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// [SECTION] Helpers

// The naming options of the saves: extensions forced or stripped, case changed.
constexpr uint32_t kNamingOptionBits = 0x3FF;
// Models from the reg and race folders are registered as updateable. Models from extra files are
// also kept from being welded.
constexpr uint16_t kRegisteredModelFlags = TS_MODF_UPDATEABLE;
constexpr uint16_t kExtraModelFlags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
// The saved files hold their counts in 16 bits. The quadtree path uses this limit to choose
// between collapsing and saving.
constexpr uint32_t kSixteenBitLimit = 0xFFFF;
constexpr const char* kObjectsIdentifier = "OBJECTS";
constexpr const char* kTrackModelIdentifier = "Track";
// mkdtemp replaces the trailing XXXXXX in place, so the folder name is unique inside the output
// folder.
constexpr const char* kTemporaryFolderPattern = ".preprocess-XXXXXX";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Whether the text's last three characters are ending, ignoring case.
bool EndsWithNoCase(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    // Compares as many trailing characters as the ending has, ignoring ASCII case. For example,
    // "ACC.DAT" ends with "dat".
    return text.size() >= n && SameNoCase(text.substr(text.size() - n), ending);
}

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    // The buffer doubles while getcwd reports ERANGE. Any other failure gives the empty string,
    // which the folder keeper then does not restore and SettingPath does not prefix.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// The setting's path made absolute from the folder the run started in and resolved as files made
// on Windows name them; empty stays empty.
std::string SettingPath(const std::string& setting, const std::string& start)
{
    if (setting.empty())
        return std::string();
    std::string path = setting;
    // Backslashes become slashes before the relative test. Worked example: "tracks\a.txt" with
    // start "/home/u" becomes "/home/u/tracks/a.txt" before it is resolved.
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path[0] != '/' && !start.empty())
        path = start + "/" + path;
    return platform::ResolvePath(path);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    // Avoids a doubled slash when the folder already ends with one.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<ts_model*> RegisteredModels()
{
    std::vector<ts_model*> models;
    // Collects every model the enumeration hands over into the vector passed as arg. The snapshot
    // lets the caller diff registrations before and after a load.
    TsModelEnum(
        nullptr,
        [](void* item, void* arg) -> uint32_t {
            static_cast<std::vector<ts_model*>*>(arg)->push_back(static_cast<ts_model*>(item));
            return 0;
        },
        &models);
    return models;
}

uint32_t SortAccessory(ts_actor* actor, void* arg);

struct MungeState
{
    ts_actor* track;
    ts_actor* objects;
    ts_actor* group; // the accessories' group, whose space is the track's
};

// Moves the accessory under its new parent where it stood in the group: one found below an actor
// without a name takes that actor's placement along.
void MoveAccessory(ts_actor* actor, ts_actor* to, const MungeState& state)
{
    // An accessory whose parent is not the group sits below unnamed actors. Its placement relative
    // to the group must be taken before removal, while the path to the group still exists.
    const bool nested = actor->parent != state.group;
    ts_matrix34 placement;
    if (nested)
        TsActorToActorMatrix34(&placement, actor, state.group);
    TsActorRemove(actor);
    TsActorAdd(to, actor);
    if (nested)
        preproc::PlaceActor(actor, placement);
}

bool IsNumberedAccessory(const char* identifier)
{
    // An ampersand followed by two digits, such as "&01"; the length test makes both digit
    // positions readable.
    return identifier != nullptr && std::strlen(identifier) > 2 && identifier[0] == '&' &&
           IsDigit(identifier[1]) && IsDigit(identifier[2]);
}

// Numbered accessories go into one objects actor, allocated on first need. Any other named actor
// goes into the track. An unnamed actor is not moved, and its children are sorted instead, so
// named actors below it keep their world place through MoveAccessory.
uint32_t SortAccessory(ts_actor* actor, void* arg)
{
    MungeState& state = *static_cast<MungeState*>(arg);
    if (IsNumberedAccessory(actor->identifier)) {
        if (state.objects == nullptr)
            state.objects = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        // If the allocation failed, the numbered accessory stays where it was.
        if (state.objects != nullptr)
            MoveAccessory(actor, state.objects, state);
    } else if (actor->identifier != nullptr && actor->identifier[0] != '\0') {
        MoveAccessory(actor, state.track, state);
    } else {
        TsActorEnum(actor, SortAccessory, arg);
    }
    return 0;
}

// [SECTION] The run's guards

// The progress window, open for the run's life; what the run tells the user and goes on after is
// written into its log meanwhile.
class ProgressWindow
{
public:
    // The bar runs from 0 to 100 in steps of 1 until a step changes the range. The log member
    // keeps the log shown for the window's life.
    ProgressWindow()
    {
        StartProgress();
        SetProgressRange(0, 100, 1);
    }
    ~ProgressWindow() { EndProgress(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

private:
    PreprocessLogShown m_logShown;
};

// The process's current folder, put back when the run ends.
class CurrentFolderKeeper
{
public:
    CurrentFolderKeeper() : m_folder(CurrentFolder()) {}
    ~CurrentFolderKeeper()
    {
        // The run changes the current folder for the track's folder and the race folder. Restoring
        // it here keeps later relative paths in the program pointing where they did before the
        // run.
        if (!m_folder.empty() && chdir(m_folder.c_str()) != 0)
            PreprocessLogf("Could not return to the folder \"%s\".", m_folder.c_str());
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

// The naming options cleared while the outputs are saved.
class NamingOptionsOff
{
public:
    NamingOptionsOff() : m_flags(GetTesseraStateFlags())
    {
        // Only the naming bits are cleared. The other state flags stay, and all of them come back
        // when the guard ends.
        SetTesseraStateFlags(m_flags & ~kNamingOptionBits);
    }
    ~NamingOptionsOff() { SetTesseraStateFlags(m_flags); }
    NamingOptionsOff(const NamingOptionsOff&) = delete;
    NamingOptionsOff& operator=(const NamingOptionsOff&) = delete;

private:
    uint32_t m_flags;
};

// The folder the outputs are written into until the run has succeeded; removed with whatever is
// left in it.
class TemporaryOutput
{
public:
    ~TemporaryOutput() { Remove(); }

    // Makes the folder inside folder; false with the system's reason in *why.
    bool Make(const std::string& folder, std::string* why)
    {
        std::string pattern = Join(folder, kTemporaryFolderPattern);
        // mkdtemp rewrites its argument, so the pattern is copied into a writable, null-terminated
        // buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            *why = std::strerror(errno);
            return false;
        }
        m_path = buffer.data();
        return true;
    }

    // Moves every file made into folder, each over the file of its name there: all of them, or
    // none (the outputs are one result, and a track of mixed runs does not load). False with the
    // reason in *why, and in *mixed what became of the files when the old ones could not all be
    // put back (empty when every file is as it was).
    bool MoveInto(const std::string& folder, std::string* why, std::string* mixed)
    {
        std::error_code error;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_path, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (error) {
            *why = error.message();
            return false;
        }
        // Sorting gives the group a fixed order of files, independent of the directory's listing
        // order.
        std::sort(files.begin(), files.end());
        platform::AtomicFileGroup group;
        for (const fs::path& file : files)
            group.Adopt(file.string(), (fs::path(folder) / file.filename()).string());
        // The file error is cleared first, so after a failed commit LastFileError names this
        // commit's failure and not an older one.
        platform::ClearFileError();
        if (group.Commit())
            return true;
        const platform::FileError failed = platform::LastFileError();
        std::string reason = platform::FileErrorText(failed.code);
        if (reason.empty())
            reason = std::strerror(failed.code);
        *why = platform::FormatC("\"%s\": %s", failed.path.c_str(), reason.c_str());
        if (!group.LeftAsItWas())
            *mixed = "\n" + platform::NotPlacedText(group);
        return false;
    }

    void Remove()
    {
        if (m_path.empty())
            return;
        std::error_code error;
        fs::remove_all(m_path, error);
        // Clearing the path makes later calls do nothing. FreeEverything calls this, and the
        // destructor calls it again.
        m_path.clear();
    }

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// [SECTION] The run

class PreprocessRun
{
public:
    explicit PreprocessRun(const PreprocessSettings& settings) : m_settings(settings) {}
    ~PreprocessRun() { FreeEverything(); }
    PreprocessRun(const PreprocessRun&) = delete;
    PreprocessRun& operator=(const PreprocessRun&) = delete;

    PreprocessOutcome Run();

private:
    // [SECTION] Stopping
    bool Cancelled()
    {
        // Once the user cancels, the answer stays true, so every later check stops without asking
        // the window again.
        if (!m_cancelled && platform::Ui().progress->CheckCancel())
            m_cancelled = true;
        return m_cancelled;
    }
    PreprocessOutcome Fail(const std::string& text)
    {
        ReportPreprocessStop(text);
        return PreprocessOutcome::Failed;
    }
    PreprocessOutcome Stopped()
    {
        PreprocessLog(kPreprocessStopped);
        platform::Ui().messageBox->Show(kPreprocessStopped, kPreprocessStoppedCaption,
                                        platform::kMbOkInformation);
        return PreprocessOutcome::Cancelled;
    }

    // [SECTION] Loading
    bool WillWriteOutput() const
    {
        // Columns and quadtree runs, and a run that generates the map, write files. Only those
        // runs need the output name and the temporary folder.
        return (m_settings.flags & kPreprocessGenerateMap) != 0 ||
               m_settings.method == kPreprocessColumns || m_settings.method == kPreprocessQuadtree;
    }
    bool LoadTrack();
    void LoadRegDirectory(const std::string& regDir);
    void LoadRaceDirectoryExtras(const std::string& raceDir);
    void LoadExtraModels();
    void LoadExtraActors();
    // Counts, reads and registers the materials or models of one file; the read is all or none.
    void LoadMaterials(const std::string& path);
    void LoadModels(const std::string& path);

    // [SECTION] Methods
    void ResolveSpecialMaterials();
    PreprocessOutcome RunColumns();
    PreprocessOutcome RunQuadtree();
    PreprocessOutcome SaveQuadtree(ts_actor* root);

    void FreeEverything();

    const PreprocessSettings& m_settings;
    std::string m_start; // the current folder when the run began
    bool m_cancelled = false;

    CWorldObject m_world;
    ts_actor* m_track = nullptr;
    ts_actor* m_accessories = nullptr;
    ts_actor* m_objects = nullptr;
    ts_actor* m_newRoot = nullptr;
    // Models the track's file set registered, freed with the track.
    std::unordered_set<const ts_model*> m_trackModels;

    std::vector<ts_material*> m_smash;
    std::vector<ts_material*> m_mapIgnore;

    std::string m_outputFolder;
    std::string m_baseName;
    TemporaryOutput m_temporary;
};

PreprocessOutcome PreprocessRun::Run()
{
    // The keeper is made first, so it is destroyed last and restores the folder after the progress
    // window has closed.
    CurrentFolderKeeper folder;
    m_start = folder.Folder();
    ProgressWindow progress;
    // Everything the run loads is one operation: a missing item is asked for once.
    const FindHookAnswers::Operation lookups;
    SetProgressText("Loading track...");
    LogProgressMessage("Testing 1...2...3...");

    if (m_settings.trackFile.empty())
        return Fail(kNoTrackFile);
    if (WillWriteOutput()) {
        const std::string output = SettingPath(m_settings.outputFile, m_start);
        m_baseName = platform::BaseName(output);
        if (output.empty() || m_baseName.empty())
            return Fail(kNoOutputFile);
        m_outputFolder = platform::FolderOf(output);
        if (m_outputFolder.empty())
            m_outputFolder = "/";
        std::string why;
        // The temporary folder is made before anything loads, so an output folder that cannot be
        // written stops the run before the track is read.
        if (!m_temporary.Make(m_outputFolder, &why))
            return Fail(
                platform::FormatC(kOutputFolderNotWritable, m_outputFolder.c_str(), why.c_str()));
    }

    if (!LoadTrack())
        return PreprocessOutcome::Failed;
    if (Cancelled())
        return Stopped();

    SetProgressText("Loading 'reg' directory...");
    if (!m_settings.regDir.empty())
        LoadRegDirectory(SettingPath(m_settings.regDir, m_start));
    if (Cancelled())
        return Stopped();

    SetProgressText("Loading extra files from race directory...");
    if (!m_settings.gameTrackDir.empty()) {
        const std::string raceDir = SettingPath(m_settings.gameTrackDir, m_start);
        // Entering the race folder lets its files resolve by name. When it cannot be entered, the
        // user is told and the extras are skipped.
        if (chdir(raceDir.c_str()) != 0)
            PreprocessNotice(kRaceDirMissing, platform::kCaptionError, platform::kMbOk);
        else
            LoadRaceDirectoryExtras(raceDir);
    }
    if (Cancelled())
        return Stopped();

    SetProgressText("Loading accessory '.dat' files...");
    LoadExtraModels();
    if (Cancelled())
        return Stopped();
    SetProgressText("Loading accessory '.act' files...");
    LoadExtraActors();
    if (Cancelled())
        return Stopped();

    SetProgressText("Munging special materials...");
    ResolveSpecialMaterials();
    if (Cancelled())
        return Stopped();

    if (m_settings.flags & kPreprocessGenerateMap) {
        MapImageRequest map;
        map.track = m_track;
        map.accessories = m_accessories;
        map.ignore = m_mapIgnore;
        map.rotation = m_settings.mapRotation;
        map.buffer = m_settings.mapBuffer;
        // The map goes into the temporary folder, so it is placed together with the other outputs
        // or not at all.
        map.path = Join(m_temporary.Path(), m_baseName + "_map.pix");
        std::string why;
        if (GenerateMapImage(map, &why) == MapImageResult::Failed)
            return Fail(why);
        if (Cancelled())
            return Stopped();
    }

    SetProgressText("Starting preprocessing phase...");
    PreprocessOutcome outcome = PreprocessOutcome::Done;
    if (m_settings.method == kPreprocessColumns)
        outcome = RunColumns();
    else if (m_settings.method == kPreprocessQuadtree)
        outcome = RunQuadtree();
    // A failed or cancelled method has already told the user, so its outcome is passed on as it
    // is.
    if (outcome != PreprocessOutcome::Done)
        return outcome;
    if (Cancelled())
        return Stopped();

    if (WillWriteOutput()) {
        std::string why, mixed;
        // Files are moved into place only after every step has succeeded. Until then the files in
        // the output folder are untouched.
        if (!m_temporary.MoveInto(m_outputFolder, &why, &mixed))
            return Fail("The output files could not be put in place: " + why + "." + mixed);
    }
    platform::Ui().messageBox->Show(kPreprocessDone, kPreprocessDoneCaption, platform::kMbOk);
    return PreprocessOutcome::Done;
}

// [SECTION] Loading

bool PreprocessRun::LoadTrack()
{
    const std::string path = SettingPath(m_settings.trackFile, m_start);
    const std::string folder = platform::FolderOf(path);
    // When the folder cannot be entered, files named relative to the track are looked for where
    // the run started.
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        PreprocessLogf("Could not enter the track's folder \"%s\".", folder.c_str());
    // Models registered before and after the load are compared. The new ones belong to the track's
    // file set and are freed in FreeEverything.
    const std::vector<ts_model*> before = RegisteredModels();
    m_world.LoadObjectFiles(path.c_str());
    // The run reshapes the track's tree: the object's nodes must never free what they wrapped.
    m_world.SetKeepActors(1);
    const std::unordered_set<const ts_model*> old(before.begin(), before.end());
    for (const ts_model* model : RegisteredModels())
        if (old.count(model) == 0)
            m_trackModels.insert(model);
    m_track = m_world.GetActor();
    if (m_track == nullptr) {
        ReportPreprocessStop(platform::FormatC(kTrackNotLoaded, m_settings.trackFile.c_str()));
        return false;
    }
    return true;
}

void PreprocessRun::LoadMaterials(const std::string& path)
{
    uint16_t count = 0;
    // The read is all or none. If fewer materials load than the file counts, every one that did
    // load is freed and none is registered.
    if (CountMaterialsInFile(path.c_str(), &count) != 0 || count == 0)
        return;
    std::vector<ts_material*> materials(count, nullptr);
    const uint32_t n = LoadMaterialFile(path.c_str(), materials.data(), count);
    if (n == count) {
        TsMaterialAddMany(materials.data(), count);
        return;
    }
    for (ts_material* material : materials)
        if (material != nullptr)
            TsMaterialFree(material);
}

void PreprocessRun::LoadModels(const std::string& path)
{
    uint16_t count = 0;
    if (CountModelsInFile(path.c_str(), &count) != 0 || count == 0)
        return;
    std::vector<ts_model*> models(count, nullptr);
    const uint32_t n = ::LoadModelFile(path.c_str(), models.data(), count);
    if (n == count) {
        // The flags are set before registration, so each registered model is already updateable.
        for (ts_model* model : models)
            model->flags |= kRegisteredModelFlags;
        TsModelAddMany(models.data(), count);
        return;
    }
    for (ts_model* model : models)
        if (model != nullptr)
            TsModelFree(model);
}

void PreprocessRun::LoadRegDirectory(const std::string& regDir)
{
    const std::string textures = platform::ResolvePath(Join(regDir, "pixelmap/tiffrgb"));
    for (const std::string& name : platform::ListFolder(textures, "*.tif")) {
        if (Cancelled())
            return;
        if (ts_pixelmap* map = LoadTextureFromPath(Join(textures, name).c_str()))
            TsMapAdd(map);
    }
    const std::string materials = platform::ResolvePath(Join(regDir, "material"));
    for (const std::string& name : platform::ListFolder(materials, "*.mat")) {
        if (Cancelled())
            return;
        LoadMaterials(Join(materials, name));
    }
    const std::string models = platform::ResolvePath(Join(regDir, "models"));
    for (const std::string& name : platform::ListFolder(models, "*.dat")) {
        if (Cancelled())
            return;
        LoadModels(Join(models, name));
    }
}

void PreprocessRun::LoadRaceDirectoryExtras(const std::string& raceDir)
{
    // The track's own pair was loaded with its file set.
    std::string trackBase = platform::FileNameOf(m_settings.trackFile);
    // The track file's last four characters are stripped, for example "oval.txt" to "oval". Its
    // "oval.mat" and "oval.dat" are then skipped with a case-insensitive comparison, because they
    // came with the track.
    trackBase = trackBase.size() >= 4 ? trackBase.substr(0, trackBase.size() - 4) : std::string();
    const std::string ownMaterials = trackBase + ".mat", ownModels = trackBase + ".dat";
    for (const std::string& name : platform::ListFolder(raceDir, "*.mat")) {
        if (Cancelled())
            return;
        if (!SameNoCase(name, ownMaterials))
            LoadMaterials(Join(raceDir, name));
    }
    for (const std::string& name : platform::ListFolder(raceDir, "*.dat")) {
        if (Cancelled())
            return;
        if (!SameNoCase(name, ownModels))
            LoadModels(Join(raceDir, name));
    }
}

void PreprocessRun::LoadExtraModels()
{
    for (const std::string& extra : m_settings.extraFiles) {
        if (!EndsWithNoCase(extra, "dat"))
            continue;
        if (Cancelled())
            return;
        const std::string path = SettingPath(extra, m_start);
        uint16_t count = 0;
        // A file that cannot be counted is logged and skipped. The remaining extra files are still
        // read.
        if (CountModelsInFile(path.c_str(), &count) != 0) {
            LogProgressMessage("Error reading extra model file.");
            continue;
        }
        if (count == 0)
            continue;
        std::vector<ts_model*> models(count, nullptr);
        const uint32_t n = ::LoadModelFile(path.c_str(), models.data(), count);
        if (n != count)
            LogProgressMessage("Error loading extra model file.");
        // Unlike LoadModels, a partial read is kept: every model that did load is flagged and
        // registered.
        std::vector<ts_model*> read;
        for (ts_model* model : models)
            if (model != nullptr) {
                model->flags |= kExtraModelFlags;
                read.push_back(model);
            }
        if (!read.empty())
            TsModelAddMany(read.data(), int32_t(read.size()));
    }
}

void PreprocessRun::LoadExtraActors()
{
    for (const std::string& extra : m_settings.extraFiles) {
        if (!EndsWithNoCase(extra, "act"))
            continue;
        if (Cancelled())
            return;
        const std::string path = SettingPath(extra, m_start);
        uint16_t count = 0;
        if (CountActorsInFile(path.c_str(), &count) != 0) {
            LogProgressMessage("Error loading extra actor file.");
            continue;
        }
        // The accessories actor is made for the first act file that can be counted, even one with
        // no actors.
        if (m_accessories == nullptr)
            m_accessories = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        if (count == 0 || m_accessories == nullptr)
            continue;
        std::vector<ts_actor*> actors(count, nullptr);
        const uint32_t n = ::LoadActorFile(path.c_str(), actors.data(), count);
        if (n != count)
            LogProgressMessage("Error loading extra actor file.");
        for (ts_actor* actor : actors)
            if (actor != nullptr)
                TsActorAdd(m_accessories, actor);
    }
}

// [SECTION] Methods

void PreprocessRun::ResolveSpecialMaterials()
{
    // Without the smash option or any smash names, the user is told and m_smash stays empty. The
    // map ignore names are looked up either way.
    if ((m_settings.flags & kPreprocessWorrySmash) == 0 || m_settings.smashMaterials.empty()) {
        PreprocessNotice(kNoSmashMaterials, kNoSmashMaterialsCaption, platform::kMbOkInformation);
    } else {
        for (const std::string& name : m_settings.smashMaterials)
            m_smash.push_back(FindFirstMaterial(name.c_str()));
    }
    for (const std::string& name : m_settings.mapIgnores)
        m_mapIgnore.push_back(FindFirstMaterial(name.c_str()));
}

ts_material* MaterialNamed(const std::string& name)
{
    // An empty setting gives null without a lookup. For the default material, null makes the
    // column run create "Default material".
    return name.empty() ? nullptr : FindFirstMaterial(name.c_str());
}

PreprocessOutcome PreprocessRun::RunColumns()
{
    ColumnParams params;
    params.baseName = m_baseName;
    params.outputFolder = m_temporary.Path();
    params.ncolumns_x = m_settings.columnsX;
    params.ncolumns_z = m_settings.columnsZ;
    params.bufferSpace = m_settings.bufferSpace;
    params.reserved = 0;
    params.kerbMaxAspect = m_settings.kerbMaxAspect;
    params.kerbMaxHeight = m_settings.kerbMaxHeight;
    params.kerbMaterial = MaterialNamed(m_settings.kerbMaterial);
    params.defaultMaterial = MaterialNamed(m_settings.defaultMaterial);
    params.smoothing = (m_settings.flags & kPreprocessSmoothing) != 0 ? 1 : 0;
    // The accessories are attached to the track, so the column method distributes them. The track
    // now owns them.
    if (m_accessories != nullptr) {
        TsActorAdd(m_track, m_accessories);
        m_accessories = nullptr; // freed with the track now
    }
    const int result =
        PreprocessColumns(m_track, &params, m_smash.data(), uint32_t(m_smash.size()), &m_newRoot);
    // The column run has already told the user why it stopped, so any result but done becomes
    // Failed.
    return result == kColumnRunDone ? PreprocessOutcome::Done : PreprocessOutcome::Failed;
}

// The vertex and face totals the flattened track would hold.
void FlattenedTotals(const ts_actor* actor, uint64_t* vertices, uint64_t* faces)
{
    // The actor's own model is counted even when the actor is internal. Internal children, and
    // everything below them, are left out.
    if (actor->model != nullptr) {
        *vertices += actor->model->nvertices;
        *faces += actor->model->nfaces;
    }
    for (const ts_actor* c = actor->children; c != nullptr; c = c->next)
        if (!IsInternalActor(c))
            FlattenedTotals(c, vertices, faces);
}

PreprocessOutcome PreprocessRun::RunQuadtree()
{
    SetProgressText("Munging accessories...");
    if (m_accessories != nullptr)
        m_objects = MungeAccessories(m_accessories, m_track);
    if (Cancelled())
        return Stopped();

    SetProgressText("Flattening hierarchy...");
    uint64_t vertices = 0, faces = 0;
    FlattenedTotals(m_track, &vertices, &faces);
    const SubdivisionSettings subdivision = {
        kSubdivideQuadtree, m_settings.chopTolerance,
        uint16_t(std::min<uint32_t>(m_settings.maxFaces, kSixteenBitLimit)), m_settings.maxDepth};
    SubdivisionTree* tree = nullptr;
    // When both totals fit 16 bits, the track is collapsed into one model first. Otherwise the
    // subdivision reads the faces of every model in the tree.
    if (vertices <= kSixteenBitLimit && faces <= kSixteenBitLimit) {
        if (CollapseActorTree(m_track) == 0)
            return Fail("The track could not be flattened into one model.");
        ts_model* model = m_track->model;
        if (model == nullptr || model->nfaces == 0)
            return Fail(kTrackHasNoFaces);
        // The collapsed model joins the track's set, so FreeEverything frees it.
        m_trackModels.insert(model);
        // The old identifier is freed only when the model owns it as a resource. The new one is
        // allocated on the model, so it is freed with it.
        if (model->identifier != nullptr && TsResIsChild(model, model->identifier))
            TsResFree(model->identifier);
        model->identifier = TsResStrDup(model, kTrackModelIdentifier);
        if (Cancelled())
            return Stopped();
        SetProgressText("Subdividing track...");
        tree = SubdivideTrack(model, subdivision);
    } else {
        // Too large for one model: the subdivision takes the faces of every model of the tree.
        if (Cancelled())
            return Stopped();
        SetProgressText("Subdividing track...");
        tree = SubdivideTrack(m_track, subdivision);
    }
    if (tree == nullptr)
        return PreprocessOutcome::Failed; // the subdivision told the user
    if (Cancelled()) {
        FreeSubdivisionTree(tree);
        return Stopped();
    }

    SetProgressText("Transforming tree into actor hierachy...");
    m_newRoot = EncodeTreeNode(tree, tree->root);
    FreeSubdivisionTree(tree);
    if (m_newRoot == nullptr)
        return Fail("There is not enough memory to encode the subdivided track.");
    if (Cancelled())
        return Stopped();

    SetProgressText("Zubifying world cunks...");
    ActorTreeStats stats{};
    stats.flags = kStatsModels;
    CollectActorTreeStats(m_newRoot, &stats);
    SetProgressRange(0, int(stats.modelCount), 1);
    // The cancel check is part of the loop test, so a cancel stops the loop between models. The
    // stats are still freed before Stopped returns.
    for (uint32_t i = 0; i < stats.modelCount && !Cancelled(); ++i) {
        MarkCoplanarEdges(stats.models[i]);
        StepProgress();
    }
    if (!m_cancelled && (m_settings.flags & kPreprocessSmoothing) != 0) {
        SetProgressText("Calculating smoothing groups...");
        SetProgressRange(0, int(stats.modelCount), 1);
        for (uint32_t i = 0; i < stats.modelCount && !Cancelled(); ++i) {
            CalculateModelSmoothingGroups(stats.models[i]);
            StepProgress();
        }
    }
    FreeActorTreeStats(&stats);
    if (m_cancelled)
        return Stopped();

    // The numbered accessories are renamed "OBJECTS" and attached to the new root. The pointer is
    // cleared so that FreeEverything does not free them twice.
    if (m_objects != nullptr) {
        if (m_objects->identifier != nullptr && TsResIsChild(m_objects, m_objects->identifier))
            TsResFree(m_objects->identifier);
        m_objects->identifier = TsResStrDup(m_objects, kObjectsIdentifier);
        TsActorAdd(m_newRoot, m_objects);
        m_objects = nullptr; // freed with the new root now
    }
    return SaveQuadtree(m_newRoot);
}

PreprocessOutcome PreprocessRun::SaveQuadtree(ts_actor* root)
{
    // Three StepProgress calls across a range of 1 to 4 advance the bar through materials,
    // pixelmaps and models.
    SetProgressRange(1, 4, 1);
    ActorTreeStats stats{};
    stats.flags = kStatsModels | kStatsMaterials | kStatsMaps;
    CollectActorTreeStats(root, &stats);
    // Each save takes its count as uint16_t, so more than 65,535 of any kind stops the run before
    // anything is written.
    if (stats.modelCount > kSixteenBitLimit || stats.materialCount > kSixteenBitLimit ||
        stats.mapCount > kSixteenBitLimit) {
        FreeActorTreeStats(&stats);
        return Fail("The preprocessed track has more than 65,535 models, materials or "
                    "pixelmaps to save.");
    }
    const std::string base = Join(m_temporary.Path(), m_baseName);
    std::vector<UnsavedOutput> unsaved;
    {
        // The naming options are off only while the four files are saved, and they come back when
        // the block ends.
        NamingOptionsOff naming;
        SetProgressText("Saving: Materials...");
        StepProgress();
        if (stats.materialCount > 0)
            SavePreprocessOutput(
                m_baseName + ".mat",
                [&] {
                    return SaveMaterialFile((base + ".mat").c_str(), stats.materials,
                                            uint16_t(stats.materialCount)) == stats.materialCount;
                },
                &unsaved);
        SetProgressText("Saving: Pixelmaps...");
        StepProgress();
        if (stats.mapCount > 0)
            SavePreprocessOutput(
                m_baseName + ".pix",
                [&] {
                    return SavePixelmapFile((base + ".pix").c_str(), stats.maps,
                                            uint16_t(stats.mapCount)) == stats.mapCount;
                },
                &unsaved);
        SetProgressText("Saving: Custom Models...");
        StepProgress();
        if (stats.modelCount > 0)
            SavePreprocessOutput(
                m_baseName + ".dat",
                [&] {
                    return SaveModelFile((base + ".dat").c_str(), stats.models,
                                         uint16_t(stats.modelCount)) == int(stats.modelCount);
                },
                &unsaved);
        SetProgressText("Saving: Actors...");
        // The actor file is always saved, even when the tree has no models, materials or
        // pixelmaps. Each failed save is added to unsaved instead of stopping the others.
        SavePreprocessOutput(
            m_baseName + ".act", [&] { return SaveActorFile((base + ".act").c_str(), root) == 1; },
            &unsaved);
    }
    FreeActorTreeStats(&stats);
    if (!unsaved.empty())
        return Fail(UnsavedOutputsText(unsaved));
    SetProgressText("Finished...");
    return PreprocessOutcome::Done;
}

// [SECTION] Clean-up

void PreprocessRun::FreeEverything()
{
    m_temporary.Remove();
    // Each actor is detached from any parent before it is freed, so it is freed as a tree of its
    // own. An actor already attached to another one was cleared to null when it was handed over.
    for (ts_actor** actor : {&m_newRoot, &m_objects, &m_accessories, &m_track}) {
        if (*actor == nullptr)
            continue;
        if ((*actor)->parent != nullptr)
            TsActorRemove(*actor);
        TsActorFree(*actor);
        *actor = nullptr;
    }
    // The models the track's file set brought (and the flattened track) go with it; anything
    // that is no longer registered was freed or given up on the way.
    for (ts_model* model : RegisteredModels())
        if (m_trackModels.count(model) != 0) {
            TsModelRemove(model);
            TsModelFree(model);
        }
    m_trackModels.clear();
    // No document takes the track's materials over.
    CMaterialObject::DeleteTree(m_world.GetMaterialFolder());
    m_world.SetMaterialFolder(nullptr);
}

} // namespace

// [SECTION] Entry points

PreprocessOutcome RunTrackPreprocess(const PreprocessSettings& settings)
{
    PreprocessRun run(settings);
    return run.Run();
}

ts_actor* MungeAccessories(ts_actor* group, ts_actor* track)
{
    // Either pointer null gives null and leaves everything in place.
    if (group == nullptr || track == nullptr)
        return nullptr;
    MungeState state = {track, nullptr, group};
    TsActorEnum(group, SortAccessory, &state);
    // The numbered accessories' new group, or null when there were none or the group could not be
    // allocated.
    return state.objects;
}
