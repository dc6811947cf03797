// The file set of a world object: its four sibling files loaded and saved in the order materials,
// models, actors, game data (models name their materials and actors name both, and the names are
// resolved as each file is read), every step reporting its own failure (with the system's reason
// when a file cannot be read or written at all); the importers of single actor, model and 3D
// Studio files; the materials an object uses and their removal.
//
// A save never writes less than the set held: a data file the editor could not read is written
// back as it was read, and the models and materials the set's files held are saved even when no
// actor uses them. A save that reports success leaves a set that opens again.
//
// The set is saved as one unit: its files are written beside their targets and put in place only
// when every step succeeded, so a save that fails leaves every file of the set as it was. A save
// that was cut short (the editor ended, or the disk refused to put the old files back) is
// settled when the set is opened next, and the user told what became of it.
#include "app/document/WorldObject.h"

#include "app/document/MaterialObject.h"
#include "app/document/SetSaveQuestions.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/InternalObject.h"
#include "app/render/FindHookAnswers.h"
#include "platform/AtomicFile.h"
#include "platform/AtomicFileGroup.h"
#include "platform/EndedSaves.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// [SECTION] Texts
constexpr const char* kMissingMaterials =
    "Missing materials file.\nMay simply be because the object uses no materials at present.\n"
    "Continue loading...";
constexpr const char* kWarningCaption = platform::kCaptionWarningDots;
constexpr const char* kErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kErrorLoadingMaterials = "Error loading materials!";
constexpr const char* kErrorLoadingModels = "Error loading models!";
constexpr const char* kErrorLoadingActors = "Error loading actor hierachy!";
constexpr const char* kErrorLoadingData = "Error loading data!";
constexpr const char* kErrorSavingMaterials = "Error saving materials!";
constexpr const char* kErrorSavingModels = "Error saving models!";
constexpr const char* kErrorSavingActors = "Error saving actor hierachy!";
constexpr const char* kErrorSavingData = "Error saving data!";
// Every file was written, but they could not all replace the old ones (the rest of the message
// says what became of them).
constexpr const char* kErrorPlacingFiles = "Error saving object files!";
// What the open found of a save of the set that did not finish (EndedSaves.h).
constexpr const char* kEarlierSaveCompleted =
    "An earlier save of %s did not finish; it has been completed.";
constexpr const char* kEarlierSavePutBack =
    "An earlier save of %s did not finish; the files as they were before it have been put back.";
constexpr const char* kEarlierSaveLeft =
    "An earlier save of %s did not finish, and the files it left could not be settled; they are "
    "still there and the set is opened as it is.";
// Another process changed the files while they were being settled: what was done stays done.
constexpr const char* kEarlierSaveChanged =
    "An earlier save of %s did not finish, and its files changed while it was being settled; "
    "the settling stopped there, and the set is opened as it is.";
// The end is why the record was not acted on (platform::RecordRefusalText).
constexpr const char* kEarlierSaveRefused =
    "An earlier save of %s did not finish, and the files it left are left as they are: the record "
    "of that save %s. The set is opened as it is.";
// A data file the editor could not read: its path and why; its text is kept.
constexpr const char* kDataNotRead =
    "The data file '%s' %s.\nThe editor keeps its text and saves it back unchanged.";
constexpr const char* kDataUnknownType = "names the type '%s', which the editor does not know";
constexpr const char* kDataEmpty = "is empty";
constexpr const char* kDataDamaged = "of type '%s' is damaged";
constexpr const char* kNoRecordType = "NONE";
// A set without a model does not open: its models step fails rather than write none.
constexpr const char* kNoModelToSave =
    "The object has no model, and a set without one does not open again.";
// The longest type shown in a message; the rest of a long line is left out.
constexpr size_t kShownTypeLength = 40;

// Model flags the loaders set: loaded models stay editable; imported ones also keep their welds.
constexpr uint16_t kLoadedModelFlags = TS_MODF_UPDATEABLE;
constexpr uint16_t kImportedModelFlags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
// What the face-material clear of RemoveMaterials asks the model to prepare again.
constexpr uint16_t kMaterialUpdateFlag = 0x10;
// The objects a 3D Studio scene may hold.
constexpr uint16_t kMaxAsciiModels = 256;
// Memory class of the collected arrays.
constexpr uint8_t kCollectClass = 1;

void ShowError(const char* text)
{
    platform::Ui().messageBox->Show(text, kErrorCaption, platform::kMbOkExclamation);
}

// A load step's message, with the reason the system gives when the file cannot be read at all.
void ShowLoadError(const char* text, const std::string& file)
{
    const std::string message = text + platform::FileErrorLine(platform::ReadError(file), file);
    ShowError(message.c_str());
}

// An import that did not load says so when the file named is no regular file (a fifo, a folder),
// which is refused unread; any other failure of an import stays as quiet as it was.
void ShowImportRefusal(const char* path)
{
    const std::string line = platform::NotRegularFileLine(path);
    if (!line.empty())
        ShowError((std::string("Error loading '") + path + "'" + line).c_str());
}

// A save step's message, with the reason of the write that failed in it, when one was noted.
void ShowSaveError(const char* text)
{
    const platform::FileError error = platform::LastFileError();
    const std::string message = text + platform::FileErrorLine(error.code, error.path);
    ShowError(message.c_str());
}

// A type as a message shows it: printable characters only, and not too many of them.
std::string ShownType(const std::string& type)
{
    std::string shown;
    for (char c : type.substr(0, kShownTypeLength))
        shown += c >= 0x20 && c < 0x7f ? c : '?';
    if (type.size() > kShownTypeLength)
        shown += "...";
    return shown;
}

std::string Formatted(const char* format, const std::string& a, const std::string& b = {})
{
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

// The file's bytes, up to one more than a data file may hold (CDataFile refuses such a file).
bool ReadWholeFile(const std::string& path, std::string* text)
{
    FILE* stream = platform::OpenResolved(path, "rb");
    if (stream == nullptr)
        return false;
    text->clear();
    char chunk[65536];
    bool ok = true;
    while (text->size() <= kMaxDataFileBytes) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        text->append(chunk, got);
        if (got < sizeof chunk) {
            ok = std::ferror(stream) == 0;
            break;
        }
    }
    std::fclose(stream);
    return ok;
}

bool IsInternalModelName(const ts_model* model)
{
    // A helper model's name starts "__INTERNAL" (a missing name is not one).
    return model->identifier != nullptr &&
           std::strncmp(model->identifier, kInternalPrefix, 10) == 0;
}

template <class T> T** EngineArray(const std::vector<T*>& items)
{
    if (items.empty())
        return nullptr;
    T** array = static_cast<T**>(TsMemAllocate(items.size() * sizeof(T*), kCollectClass));
    if (array != nullptr)
        std::memcpy(array, items.data(), items.size() * sizeof(T*));
    return array;
}

// Loads every item a file of models or actors announces, or none. False when the file's count
// cannot be read; else *items holds what the file announced, or nothing when it announces none or
// holds fewer (what was read of a short file is freed: none of it is kept). The caller owns the
// items.
template <class T>
bool LoadEveryItem(const char* path, uint32_t (*countInFile)(const char*, uint16_t*),
                   uint32_t (*loadFile)(const char*, T**, uint16_t), void (*freeItem)(T*),
                   std::vector<T*>* items)
{
    items->clear();
    uint16_t count = 0;
    if (countInFile(path, &count) != 0)
        return false;
    if (count == 0)
        return true;
    items->assign(count, nullptr);
    const uint32_t n = loadFile(path, items->data(), count);
    if (n < count) {
        for (uint32_t i = 0; i < n; ++i)
            if ((*items)[i] != nullptr)
                freeItem((*items)[i]);
        items->clear();
    }
    return true;
}

bool LoadEveryModel(const char* path, std::vector<ts_model*>* models)
{
    return LoadEveryItem(path, CountModelsInFile, ::LoadModelFile, TsModelFree, models);
}

bool LoadEveryActor(const char* path, std::vector<ts_actor*>* actors)
{
    return LoadEveryItem(path, CountActorsInFile, ::LoadActorFile, TsActorFree, actors);
}

} // namespace

std::string FileSetBaseName(const std::string& path)
{
    return ReplaceFileExtension(path.c_str(), "");
}

// [SECTION] The whole set

int CWorldObject::LoadObjectFiles(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    // The four files are one operation: a name the user was asked for is not asked for again.
    const FindHookAnswers::Operation operation;
    m_baseName = FileSetBaseName(path);
    SettleEndedSaves();
    const std::string mat = m_baseName + ".mat";
    bool ok = true;
    if (!platform::ResolvedPathExists(mat)) {
        platform::Ui().messageBox->Show(kMissingMaterials, kWarningCaption,
                                        platform::kMbOkInformation);
        m_materialFolder = nullptr;
    } else if (!LoadObjectMaterials(mat.c_str())) {
        ShowLoadError(kErrorLoadingMaterials, mat);
        ok = false;
    }
    const std::string dat = m_baseName + ".dat";
    if (!LoadObjectModels(dat.c_str())) {
        ShowLoadError(kErrorLoadingModels, dat);
        ok = false;
    }
    const std::string act = m_baseName + ".act";
    if (!LoadObjectActors(act.c_str())) {
        ShowLoadError(kErrorLoadingActors, act);
        ok = false;
    }
    const std::string kdf = m_baseName + ".kdf";
    if (!LoadObjectData(kdf.c_str())) {
        ShowLoadError(kErrorLoadingData, kdf);
        ok = false;
    }
    return ok ? 1 : 0;
}

void CWorldObject::SettleEndedSaves() const
{
    std::vector<std::string> files;
    for (const std::string& file : SetFilePaths(m_baseName)) {
        files.push_back(file);
        files.push_back(platform::ResolvePath(file));
    }
    const std::string setName = platform::FileNameOf(platform::ResolvePath(m_baseName + ".kdf"));
    std::vector<std::string> shown;
    for (const platform::EndedSave& save : platform::SettleEndedSaves(files)) {
        std::string message;
        unsigned style = platform::kMbOkInformation;
        switch (save.outcome) {
        case platform::EndedSaveOutcome::Completed:
            message = platform::FormatC(kEarlierSaveCompleted, setName.c_str());
            break;
        case platform::EndedSaveOutcome::PutBack:
            message = platform::FormatC(kEarlierSavePutBack, setName.c_str());
            break;
        case platform::EndedSaveOutcome::LeftAsItIs:
            message = platform::FormatC(kEarlierSaveLeft, setName.c_str()) +
                      platform::FileErrorLine(save.error, save.path);
            style = platform::kMbOkExclamation;
            break;
        case platform::EndedSaveOutcome::Refused:
            message = platform::FormatC(kEarlierSaveRefused, setName.c_str(),
                                        platform::RecordRefusalText(save.refusal));
            style = platform::kMbOkExclamation;
            break;
        case platform::EndedSaveOutcome::Changed:
            message = platform::FormatC(kEarlierSaveChanged, setName.c_str());
            style = platform::kMbOkExclamation;
            break;
        }
        // Several saves settled alike are told once.
        if (std::find(shown.begin(), shown.end(), message) != shown.end())
            continue;
        shown.push_back(message);
        platform::Ui().messageBox->Show(message.c_str(), kWarningCaption, style);
    }
}

int CWorldObject::SaveObjectFiles()
{
    return WriteSetFiles(m_baseName);
}

int CWorldObject::WriteSetFiles(const std::string& base)
{
    if (base.empty())
        return 0;
    // Every step runs and reports whatever happened before it, but nothing replaces the set's
    // files until all four were written. The first failure's reason stays noted afterwards, for
    // a caller that sums up several saves.
    platform::AtomicFileGroup group;
    platform::FileError firstFailure;
    const auto failed = [&] {
        if (firstFailure.code == 0)
            firstFailure = platform::LastFileError();
        return false;
    };
    bool ok = true;
    platform::ClearFileError();
    if (!SaveObjectMaterials((base + ".mat").c_str())) {
        ShowSaveError(kErrorSavingMaterials);
        ok = failed();
    }
    platform::ClearFileError();
    if (!SaveObjectModels((base + ".dat").c_str())) {
        if (m_actor != nullptr && CollectSavedModels().empty())
            ShowError((std::string(kErrorSavingModels) + "\n" + kNoModelToSave).c_str());
        else
            ShowSaveError(kErrorSavingModels);
        ok = failed();
    }
    platform::ClearFileError();
    if (!SaveObjectActors((base + ".act").c_str())) {
        ShowSaveError(kErrorSavingActors);
        ok = failed();
    }
    platform::ClearFileError();
    if (!SaveObjectData((base + ".kdf").c_str())) {
        ShowSaveError(kErrorSavingData);
        ok = failed();
    }
    platform::ClearFileError();
    if (ok && !group.Commit()) {
        ShowError(platform::NotPlacedMessage(kErrorPlacingFiles, group).c_str());
        ok = failed();
    }
    platform::ClearFileError();
    if (!ok && firstFailure.code != 0)
        platform::NoteFileError(firstFailure.code, firstFailure.path);
    return ok ? 1 : 0;
}

// The object takes the new name only once its files are there: a save that fails leaves it where
// it came from, so that neither the next save nor a retry of this one (which looks for the
// object's textures beside its files) goes to the place that failed.
int CWorldObject::SaveObjectAs(const char* path)
{
    if (WriteObjectFilesAs(path) != 1)
        return 0;
    SetBaseNameOf(path);
    return 1;
}

int CWorldObject::WriteObjectFilesAs(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    return WriteSetFiles(FileSetBaseName(path));
}

void CWorldObject::SetBaseNameOf(const char* path)
{
    if (path != nullptr && path[0] != '\0')
        m_baseName = FileSetBaseName(path);
}

// [SECTION] Loading steps

int CWorldObject::LoadObjectMaterials(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    CMaterialObject* folder = new CMaterialObject;
    if (!folder->LoadFile(name)) {
        CMaterialObject::DeleteTree(folder);
        m_materialFolder = nullptr;
        return 0;
    }
    folder->Register();
    m_materialFolder = folder;
    return 1;
}

int CWorldObject::LoadObjectModels(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    std::vector<ts_model*> models;
    if (!LoadEveryModel(name, &models) || models.empty())
        return 0;
    const uint32_t count = uint32_t(models.size());
    m_setModels.clear();
    for (ts_model* model : models) {
        model->flags |= kLoadedModelFlags;
        if (model->identifier != nullptr)
            m_setModels.emplace_back(model->identifier);
    }
    return TsModelAddMany(models.data(), int32_t(count)) == count ? 1 : 0;
}

int CWorldObject::TakeLoadedActors(ts_actor** actors, uint32_t count, const std::string& groupName)
{
    if (count == 1) {
        m_actor = actors[0];
    } else {
        ts_actor* group = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        if (group == nullptr) {
            for (uint32_t i = 0; i < count; ++i)
                TsActorFree(actors[i]);
            return 0;
        }
        group->identifier = TsResStrDup(group, groupName.c_str());
        group->render_style = TS_RSTYLE_DEFAULT;
        // Children are linked at the head: the last first keeps the file's order.
        for (uint32_t i = count; i-- > 0;) {
            actors[i]->render_style = TS_RSTYLE_DEFAULT;
            TsActorAdd(group, actors[i]);
        }
        m_actor = group;
    }
    KeepTransform();
    BuildChildren();
    return 1;
}

int CWorldObject::LoadObjectActors(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    std::vector<ts_actor*> actors;
    if (!LoadEveryActor(name, &actors)) {
        // The application goes on: the failure is this step's alone.
        const std::string text = std::string("Error loading '") + name + "'";
        ShowError(text.c_str());
        return 0;
    }
    if (actors.empty())
        return 0;
    DropActorTree();
    const std::string base = platform::BaseName(name);
    return TakeLoadedActors(actors.data(), uint32_t(actors.size()),
                            base.empty() ? std::string(name) : base);
}

int CWorldObject::LoadObjectData(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    std::string text;
    CDataFile file;
    if (!ReadWholeFile(name, &text) || !file.OpenReadText(text))
        return 0;
    std::unique_ptr<CDataObject> record = file.ReadFile();
    const std::string type = file.IdentifierRead();
    const bool damaged = file.ReadDamaged();
    file.Close();
    // What the editor cannot read whole is not taken as read: a record from a damaged file (a
    // count it cannot hold, a value that does not parse, an end before the record's end, lines
    // after it) is partly made of other members' lines, and a type the editor does not know
    // would be saved as no record at all. The file's text is kept instead and saved back as it
    // is, so that a save never writes less than the file held.
    const char* why = nullptr;
    if (record == nullptr && type.empty())
        why = kDataEmpty;
    else if (record == nullptr && type != kNoRecordType)
        why = kDataUnknownType;
    else if (damaged)
        why = kDataDamaged;
    const std::string shownType = ShownType(type);
    if (why == nullptr) {
        DropKeptDataText();
        SetDataObject(record.release());
        return 1;
    }
    SetDataObject(nullptr);
    SetKeptDataText(std::move(text));
    const std::string reason = Formatted(why, shownType);
    const std::string message = Formatted(kDataNotRead, name, reason);
    platform::Ui().messageBox->Show(message, kWarningCaption, platform::kMbOkExclamation);
    return 1;
}

// [SECTION] Saving steps

int CWorldObject::SaveObjectMaterials(const char* name)
{
    if (name == nullptr || name[0] == '\0' || m_actor == nullptr)
        return 0;
    ts_material** materials = nullptr;
    ts_pixelmap** maps = nullptr;
    int materialCount = 0;
    int mapCount = 0;
    CollectMaterials(&materials, &materialCount, &maps, &mapCount);
    std::vector<ts_material*> saved(materials, materials + materialCount);
    if (materials != nullptr)
        TsMemFree(materials);
    if (maps != nullptr)
        TsMemFree(maps);
    // The set keeps what it was loaded with: the faces' materials of the models it keeps unused,
    // then the materials of its materials file still in the document, so that a set whose actors
    // name none of them saves and opens again as it was.
    std::unordered_set<const ts_material*> listed(saved.begin(), saved.end());
    const auto keep = [&](ts_material* material) {
        if (material != nullptr && !IsInternalMaterial(material) && listed.insert(material).second)
            saved.push_back(material);
    };
    for (const ts_model* model : KeptSetModels(CollectSavedModels()))
        for (int f = 0; f < model->nfaces; ++f)
            keep(model->faces[f].material);
    if (m_materialFolder != nullptr) {
        std::vector<const CMaterialObject*> pending = {m_materialFolder};
        while (!pending.empty()) {
            const CMaterialObject* item = pending.front();
            pending.erase(pending.begin());
            if (!item->IsFolder())
                keep(item->GetMaterial());
            pending.insert(pending.begin(), item->GetChildren().begin(), item->GetChildren().end());
        }
    }
    if (saved.empty())
        return 1;
    if (saved.size() > UINT16_MAX)
        return 0;
    return SaveMaterialFile(name, saved.data(), uint16_t(saved.size())) == saved.size() ? 1 : 0;
}

std::vector<ts_model*> CWorldObject::CollectSavedModels()
{
    m_modelScratchCount = 0;
    TsActorEnum(m_actor, CountModelsCallback, this);
    if (m_actor->model != nullptr)
        ++m_modelScratchCount;
    m_modelScratch.reserve(m_modelScratchCount);
    TsActorEnum(m_actor, CollectModelsCallback, this);
    if (m_actor->model != nullptr)
        m_modelScratch.push_back(m_actor->model);
    std::vector<ts_model*> models;
    models.swap(m_modelScratch);
    m_modelScratchCount = 0;
    const std::vector<ts_model*> kept = KeptSetModels(models);
    models.insert(models.end(), kept.begin(), kept.end());
    return models;
}

std::vector<ts_model*> CWorldObject::KeptSetModels(const std::vector<ts_model*>& used) const
{
    std::vector<ts_model*> kept;
    if (m_setModels.empty())
        return kept;
    // Looked up by exact name among the registered models (a find would take a name as a pattern
    // and ask the find hooks for one that is gone): a model freed since is not saved.
    std::unordered_map<std::string, ts_model*> registered;
    const uint32_t count = TsModelCount(nullptr);
    std::vector<ts_model*> all(count, nullptr);
    const uint32_t found = count > 0 ? TsModelFindMany("*", all.data(), int32_t(count)) : 0;
    for (uint32_t i = 0; i < found; ++i)
        if (all[i] != nullptr && all[i]->identifier != nullptr)
            registered.emplace(all[i]->identifier, all[i]);
    std::unordered_set<const ts_model*> seen(used.begin(), used.end());
    for (const std::string& modelName : m_setModels) {
        const auto it = registered.find(modelName);
        if (it == registered.end())
            continue;
        ts_model* model = it->second;
        if (!IsInternalModel(model) && seen.insert(model).second)
            kept.push_back(model);
    }
    return kept;
}

int CWorldObject::SaveObjectModels(const char* name)
{
    if (name == nullptr || name[0] == '\0' || m_actor == nullptr)
        return 0;
    // The models of the actors, and after them those of the set's models file no actor uses
    // (a set whose actor file names none of them loses nothing by a save).
    const std::vector<ts_model*> models = CollectSavedModels();
    if (models.empty() || models.size() > UINT16_MAX)
        return 0;
    const int n = int(models.size());
    std::vector<ts_model*> list = models;
    if (SaveModelFile(name, list.data(), uint16_t(n)) != n)
        return 0;
    // The saved file is now what the set holds (saving may have renamed models by the naming
    // options).
    m_setModels.clear();
    for (const ts_model* model : models)
        if (model->identifier != nullptr && !IsInternalModel(model))
            m_setModels.emplace_back(model->identifier);
    return 1;
}

uint32_t CWorldObject::CountModelsCallback(ts_actor* actor, void* node)
{
    auto* self = static_cast<CWorldObject*>(node);
    if (actor->model != nullptr && !IsInternalActor(actor))
        ++self->m_modelScratchCount;
    TsActorEnum(actor, CountModelsCallback, node);
    return 0;
}

uint32_t CWorldObject::CollectModelsCallback(ts_actor* actor, void* node)
{
    auto* self = static_cast<CWorldObject*>(node);
    if (actor->model != nullptr && !IsInternalActor(actor))
        self->m_modelScratch.push_back(actor->model);
    TsActorEnum(actor, CollectModelsCallback, node);
    return 0;
}

int CWorldObject::SaveObjectActors(const char* name)
{
    if (name == nullptr || name[0] == '\0' || m_actor == nullptr)
        return 0;
    return SaveActorFile(name, m_actor) == 1 ? 1 : 0;
}

int CWorldObject::SaveObjectData(const char* name)
{
    if (name == nullptr || name[0] == '\0' || m_actor == nullptr)
        return 0;
    if (m_record == nullptr && m_hasKeptData)
        return platform::WriteFileAtomic(platform::ResolvePath(name), m_keptData.data(),
                                         m_keptData.size())
                   ? 1
                   : 0;
    CDataFile file;
    if (!file.OpenWrite(name))
        return 0;
    const int written = file.WriteFile(m_record.get());
    const bool closed = file.Close();
    return written == 1 && closed ? 1 : 0;
}

// [SECTION] Importers

int CWorldObject::TakeLoadedModels(ts_model** models, uint32_t count, const char* path)
{
    std::vector<ts_actor*> actors;
    for (uint32_t i = 0; i < count; ++i) {
        ts_model* model = models[i];
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        if (actor == nullptr) {
            for (ts_actor* made : actors)
                TsActorFree(made);
            return 0;
        }
        actor->model = model;
        actor->material = nullptr;
        actor->render_style = TS_RSTYLE_DEFAULT;
        const char* name =
            model->identifier != nullptr && model->identifier[0] != '\0' ? model->identifier : path;
        actor->identifier = TsResStrDup(actor, name);
        model->flags |= kImportedModelFlags;
        actors.push_back(actor);
    }
    if (TsModelAddMany(models, int32_t(count)) != count) {
        for (ts_actor* made : actors)
            TsActorFree(made);
        return 0;
    }
    DropActorTree();
    return TakeLoadedActors(actors.data(), count, path);
}

int CWorldObject::LoadActorFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    const FindHookAnswers::Operation operation;
    std::vector<ts_actor*> actors;
    if (!LoadEveryActor(path, &actors) || actors.empty()) {
        ShowImportRefusal(path);
        return 0;
    }
    DropActorTree();
    return TakeLoadedActors(actors.data(), uint32_t(actors.size()), path);
}

int CWorldObject::LoadModelFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    const FindHookAnswers::Operation operation;
    std::vector<ts_model*> models;
    if (!LoadEveryModel(path, &models) || models.empty()) {
        ShowImportRefusal(path);
        return 0;
    }
    return TakeLoadedModels(models.data(), uint32_t(models.size()), path);
}

int CWorldObject::LoadAsciiFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    const FindHookAnswers::Operation operation;
    std::vector<ts_model*> models(kMaxAsciiModels, nullptr);
    const uint32_t n =
        TsFmtASCLoad(platform::ResolvePath(path).c_str(), models.data(), kMaxAsciiModels);
    if (n == 0)
        return 0;
    return TakeLoadedModels(models.data(), n, path);
}

// [SECTION] Materials

void CWorldObject::CollectMaterials(ts_material*** materials, int* materialCount,
                                    ts_pixelmap*** maps, int* mapCount)
{
    m_collectedMaterials.clear();
    m_collectedMaps.clear();
    m_collectedSeen.clear();
    if (m_actor != nullptr) {
        TsActorEnum(m_actor, CollectMaterialsCallback, this);
        // The node's own actor is never a helper's: it is not tested.
        AddCollectedActor(m_actor);
    }
    *materials = EngineArray(m_collectedMaterials);
    *materialCount = *materials != nullptr ? int(m_collectedMaterials.size()) : 0;
    *maps = EngineArray(m_collectedMaps);
    *mapCount = *maps != nullptr ? int(m_collectedMaps.size()) : 0;
    std::vector<ts_material*>().swap(m_collectedMaterials);
    std::vector<ts_pixelmap*>().swap(m_collectedMaps);
    std::unordered_set<const void*>().swap(m_collectedSeen);
}

uint32_t CWorldObject::CollectMaterialsCallback(ts_actor* actor, void* node)
{
    if (IsInternalActor(actor))
        return 0;
    static_cast<CWorldObject*>(node)->AddCollectedActor(actor);
    TsActorEnum(actor, CollectMaterialsCallback, node);
    return 0;
}

void CWorldObject::AddCollectedActor(const ts_actor* actor)
{
    AddCollectedMaterial(actor->material);
    if (const ts_model* model = actor->model)
        for (int f = 0; f < model->nfaces; ++f)
            AddCollectedMaterial(model->faces[f].material);
}

void CWorldObject::AddCollectedMaterial(ts_material* material)
{
    if (material == nullptr || IsInternalMaterial(material) || m_collectedSeen.count(material) != 0)
        return;
    m_collectedSeen.insert(material);
    AddCollectedMap(material->colour_map);
    m_collectedMaterials.push_back(material);
}

void CWorldObject::AddCollectedMap(ts_pixelmap* map)
{
    if (map != nullptr && m_collectedSeen.insert(map).second)
        m_collectedMaps.push_back(map);
}

void CWorldObject::RemoveMaterials(int recursive)
{
    if (m_actor != nullptr) {
        m_actor->material = nullptr;
        ts_model* model = m_actor->model;
        if (model != nullptr && !IsInternalModelName(model)) {
            for (int f = 0; f < model->nfaces; ++f)
                model->faces[f].material = nullptr;
            TsModelUpdate(model, kMaterialUpdateFlag);
        }
    }
    if (recursive)
        for (CWorldObject* child : m_children)
            child->RemoveMaterials(recursive);
}
