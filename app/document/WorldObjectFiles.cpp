// The file set of a world object: its four sibling files loaded and saved in the order materials,
// models, actors, game data (models name their materials and actors name both, and the names are
// resolved as each file is read), every step reporting its own failure; the importers of single
// actor, model and 3D Studio files; the materials an object uses and their removal.
#include "app/document/WorldObject.h"

#include "app/document/MaterialObject.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/InternalObject.h"
#include "app/render/FindHookAnswers.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <cstring>
#include <sys/stat.h>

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

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(platform::ResolvePath(path).c_str(), &st) == 0;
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
    const std::string mat = m_baseName + ".mat";
    bool ok = true;
    if (!FileExists(mat)) {
        platform::Ui().messageBox->Show(kMissingMaterials, kWarningCaption,
                                        platform::kMbOkInformation);
        m_materialFolder = nullptr;
    } else if (!LoadObjectMaterials(mat.c_str())) {
        ShowError(kErrorLoadingMaterials);
        ok = false;
    }
    if (!LoadObjectModels((m_baseName + ".dat").c_str())) {
        ShowError(kErrorLoadingModels);
        ok = false;
    }
    if (!LoadObjectActors((m_baseName + ".act").c_str())) {
        ShowError(kErrorLoadingActors);
        ok = false;
    }
    if (!LoadObjectData((m_baseName + ".kdf").c_str())) {
        ShowError(kErrorLoadingData);
        ok = false;
    }
    return ok ? 1 : 0;
}

int CWorldObject::SaveObjectFiles()
{
    if (m_baseName.empty())
        return 0;
    bool ok = true;
    if (!SaveObjectMaterials((m_baseName + ".mat").c_str())) {
        ShowError(kErrorSavingMaterials);
        ok = false;
    }
    if (!SaveObjectModels((m_baseName + ".dat").c_str())) {
        ShowError(kErrorSavingModels);
        ok = false;
    }
    if (!SaveObjectActors((m_baseName + ".act").c_str())) {
        ShowError(kErrorSavingActors);
        ok = false;
    }
    if (!SaveObjectData((m_baseName + ".kdf").c_str())) {
        ShowError(kErrorSavingData);
        ok = false;
    }
    return ok ? 1 : 0;
}

int CWorldObject::SaveObjectAs(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    m_baseName = FileSetBaseName(path);
    return SaveObjectFiles();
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
    uint16_t count = 0;
    if (CountModelsInFile(name, &count) != 0 || count == 0)
        return 0;
    std::vector<ts_model*> models(count, nullptr);
    const uint32_t n = ::LoadModelFile(name, models.data(), count);
    if (n < count) {
        // Fewer models than the file announced: none of them is kept.
        for (uint32_t i = 0; i < n; ++i)
            if (models[i] != nullptr)
                TsModelFree(models[i]);
        return 0;
    }
    for (ts_model* model : models)
        model->flags |= kLoadedModelFlags;
    return TsModelAddMany(models.data(), count) == count ? 1 : 0;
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
    uint16_t count = 0;
    if (CountActorsInFile(name, &count) != 0) {
        // The application goes on: the failure is this step's alone.
        const std::string text = std::string("Error loading '") + name + "'";
        ShowError(text.c_str());
        return 0;
    }
    if (count == 0)
        return 0;
    std::vector<ts_actor*> actors(count, nullptr);
    const uint32_t n = ::LoadActorFile(name, actors.data(), count);
    if (n < count) {
        for (uint32_t i = 0; i < n; ++i)
            if (actors[i] != nullptr)
                TsActorFree(actors[i]);
        return 0;
    }
    DropActorTree();
    const std::string base = platform::BaseName(name);
    return TakeLoadedActors(actors.data(), count, base.empty() ? std::string(name) : base);
}

int CWorldObject::LoadObjectData(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    CDataFile file;
    if (!file.OpenRead(name))
        return 0;
    std::unique_ptr<CDataObject> record = file.ReadFile();
    file.Close();
    // A record read from a damaged file (a count it cannot hold, a value that does not parse, an
    // end before the record's end) is partly made of other members' lines: it is not kept, so
    // that saving can never write it over the file.
    if (record != nullptr && file.ReadDamaged())
        return 0;
    SetDataObject(record.release());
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
    int ok = 1;
    if (materialCount > 0) {
        ok = materialCount <= UINT16_MAX && materials != nullptr &&
                     SaveMaterialFile(name, materials, uint16_t(materialCount)) ==
                         uint32_t(materialCount)
                 ? 1
                 : 0;
    }
    if (materials != nullptr)
        TsMemFree(materials);
    if (maps != nullptr)
        TsMemFree(maps);
    return ok;
}

int CWorldObject::SaveObjectModels(const char* name)
{
    if (name == nullptr || name[0] == '\0' || m_actor == nullptr)
        return 0;
    m_modelScratchCount = 0;
    TsActorEnum(m_actor, CountModelsCallback, this);
    if (m_actor->model != nullptr)
        ++m_modelScratchCount;
    m_modelScratch.reserve(m_modelScratchCount);
    TsActorEnum(m_actor, CollectModelsCallback, this);
    if (m_actor->model != nullptr)
        m_modelScratch.push_back(m_actor->model);
    int ok = 1;
    if (m_modelScratch.size() > UINT16_MAX) {
        ok = 0;
    } else if (!m_modelScratch.empty()) {
        const int n = int(m_modelScratch.size());
        ok = SaveModelFile(name, m_modelScratch.data(), uint16_t(n)) == n ? 1 : 0;
    }
    std::vector<ts_model*>().swap(m_modelScratch);
    m_modelScratchCount = 0;
    return ok;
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
    uint16_t count = 0;
    if (CountActorsInFile(path, &count) != 0 || count == 0)
        return 0;
    std::vector<ts_actor*> actors(count, nullptr);
    const uint32_t n = ::LoadActorFile(path, actors.data(), count);
    if (n < count) {
        for (uint32_t i = 0; i < n; ++i)
            if (actors[i] != nullptr)
                TsActorFree(actors[i]);
        return 0;
    }
    DropActorTree();
    return TakeLoadedActors(actors.data(), count, path);
}

int CWorldObject::LoadModelFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    const FindHookAnswers::Operation operation;
    uint16_t count = 0;
    if (CountModelsInFile(path, &count) != 0 || count == 0)
        return 0;
    std::vector<ts_model*> models(count, nullptr);
    const uint32_t n = ::LoadModelFile(path, models.data(), count);
    if (n < count) {
        for (uint32_t i = 0; i < n; ++i)
            if (models[i] != nullptr)
                TsModelFree(models[i]);
        return 0;
    }
    return TakeLoadedModels(models.data(), count, path);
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
