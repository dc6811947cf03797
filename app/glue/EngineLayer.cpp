// The engine layer: start-up, the option word, the last file names, the count and load wrappers,
// the quiet find hooks and the actor pass-throughs. The saves are in EngineLayerSave.cpp.
#include "app/glue/EngineLayer.h"

#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MaterialLocate.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/RegistryQueries.h"

#include <cstring>

// The sphere is drawn at a fifth of the size it is stored at.
static constexpr ts_scalar kStockSphereScale = 0.2f;

// [SECTION] The option word and the last file names

void SetTesseraStateFlags(uint32_t flags)
{
    TheGlueState().tesseraStateFlags = flags;
}

uint32_t GetTesseraStateFlags()
{
    return TheGlueState().tesseraStateFlags;
}

static void remember_file_name(FileKind kind, const char* name)
{
    TheGlueState().lastFileNames[size_t(kind)] = std::string(name);
}

static const char* last_file_name(FileKind kind)
{
    const std::optional<std::string>& name = TheGlueState().lastFileNames[size_t(kind)];
    return name ? name->c_str() : nullptr;
}

const char* GetLastActorFileName()
{
    return last_file_name(FileKind::Actor);
}

const char* GetLastModelFileName()
{
    return last_file_name(FileKind::Model);
}

const char* GetLastMaterialFileName()
{
    return last_file_name(FileKind::Material);
}

const char* GetLastPixelmapFileName()
{
    return last_file_name(FileKind::Pixelmap);
}

// [SECTION] Start-up

int InitTesseraLayer()
{
    GlueState& glue = TheGlueState();
    if (glue.framePool == nullptr)
        glue.framePool =
            TsPoolAllocate(kFramePoolBlockSize, kFramePoolBlocksPerChunk, TS_MEMORY_APPLICATION);

    ts_model* models[size_t(StockModelFile::Count)] = {};
    for (size_t i = 0; i < size_t(StockModelFile::Count); i++) {
        models[i] = LoadSingleModel(kStockModelFileNames[i]);
        if (models[i] == nullptr) {
            for (size_t j = 0; j < i; j++)
                TsModelFree(models[j]);
            return 0;
        }
    }
    for (ts_model* model : models)
        model->flags = TS_MODF_UPDATEABLE;

    ts_matrix34 scale;
    TsMatrix34Scale(&scale, kStockSphereScale, kStockSphereScale, kStockSphereScale);
    TransformModelVertices(models[size_t(StockModelFile::Sphere)], &scale);

    for (size_t i = 0; i < size_t(StockModelFile::Count); i++) {
        TsModelAdd(models[i]);
        glue.stockModels[i] = models[i];
    }
    glue.tesseraStateFlags |=
        BSF_KEEP_FILE_MODELS | BSF_KEEP_FILE_MATERIALS | BSF_STARTED | BSF_ASK_FOR_MATERIALS;
    return 1;
}

int ShutdownTesseraLayer()
{
    GlueState& glue = TheGlueState();
    if (glue.framePool != nullptr) {
        TsPoolEmpty(glue.framePool);
        TsPoolFree(glue.framePool);
        glue.framePool = nullptr;
    }
    // The scene render's labels lived in the pool.
    glue.newestLabel = nullptr;
    glue.oldestLabel = nullptr;
    for (std::optional<std::string>& name : glue.lastFileNames)
        name.reset();
    return 1;
}

// [SECTION] Counting

// Suppresses the locate prompts for a count and, when it ends, puts back what was in force: a
// count run inside another one (a find hook counting a file while an actor file is counted) must
// not let the prompts of the outer count through.
class QuietCount
{
public:
    QuietCount() : m_wasQuiet((GetTesseraStateFlags() & BSF_NO_MATERIAL_PROMPT) != 0)
    {
        SuppressLocatePrompts();
    }
    ~QuietCount()
    {
        if (!m_wasQuiet)
            AllowLocatePrompts();
    }
    QuietCount(const QuietCount&) = delete;
    QuietCount& operator=(const QuietCount&) = delete;

private:
    bool m_wasQuiet;
};

uint32_t CountActorsInFile(const char* name, uint16_t* count)
{
    if (name == nullptr) {
        if (count != nullptr)
            *count = 0;
        return 0;
    }
    remember_file_name(FileKind::Actor, name);
    const QuietCount quiet;
    return TsActorFileCount(name, count);
}

uint32_t CountModelsInFile(const char* name, uint16_t* count)
{
    if (name == nullptr) {
        if (count != nullptr)
            *count = 0;
        return 0;
    }
    remember_file_name(FileKind::Model, name);
    const QuietCount quiet;
    return TsModelFileCount(name, count);
}

uint32_t CountMaterialsInFile(const char* name, uint16_t* count)
{
    if (name == nullptr) {
        if (count != nullptr)
            *count = 0;
        return 0;
    }
    remember_file_name(FileKind::Material, name);
    InstallNullFindHooks();
    const uint32_t result = TsMaterialFileCount(name, count);
    RestoreFindHooks();
    return result;
}

// [SECTION] Loading

// After a load: when the user cancelled a locate prompt meanwhile, clears the flag, allows the
// prompts again and answers true, so the wrapper frees what was read and reports nothing loaded.
static bool load_was_cancelled()
{
    GlueState& glue = TheGlueState();
    if ((glue.tesseraStateFlags & BSF_LOAD_CANCELLED) == 0)
        return false;
    glue.tesseraStateFlags &= ~BSF_LOAD_CANCELLED;
    AllowLocatePrompts();
    NoOpHook();
    return true;
}

// The load wrappers of the three kinds differ only in the engine's functions.
template <typename T> struct LoadKind;

template <> struct LoadKind<ts_actor>
{
    static constexpr FileKind kind = FileKind::Actor;
    static uint32_t LoadMany(const char* n, ts_actor** a, uint16_t m)
    {
        return TsActorLoadMany(n, a, m);
    }
    static void Free(ts_actor* a) { TsActorFree(a); }
};

template <> struct LoadKind<ts_model>
{
    static constexpr FileKind kind = FileKind::Model;
    static uint32_t LoadMany(const char* n, ts_model** a, uint16_t m)
    {
        return TsModelLoadMany(n, a, m);
    }
    static void Free(ts_model* m) { TsModelFree(m); }
};

template <> struct LoadKind<ts_material>
{
    static constexpr FileKind kind = FileKind::Material;
    static uint32_t LoadMany(const char* n, ts_material** a, uint16_t m)
    {
        return TsMaterialLoadMany(n, a, m);
    }
    static void Free(ts_material* m) { TsMaterialFree(m); }
};

template <typename T> static uint32_t load_many(const char* name, T** items, uint16_t max)
{
    if (name == nullptr)
        return 0;
    remember_file_name(LoadKind<T>::kind, name);
    NoOpHook();
    const uint32_t n = LoadKind<T>::LoadMany(name, items, max);
    if (load_was_cancelled()) {
        for (uint32_t i = 0; i < n; i++) {
            LoadKind<T>::Free(items[i]);
            items[i] = nullptr;
        }
        return 0;
    }
    return n;
}

template <typename T> static T* load_single(const char* name)
{
    T* item = nullptr;
    return load_many<T>(name, &item, 1) == 1 ? item : nullptr;
}

ts_actor* LoadSingleActor(const char* name)
{
    return load_single<ts_actor>(name);
}

uint32_t LoadActorFile(const char* name, ts_actor** actors, uint16_t max)
{
    return load_many(name, actors, max);
}

ts_model* LoadSingleModel(const char* name)
{
    return load_single<ts_model>(name);
}

uint32_t LoadModelFile(const char* name, ts_model** models, uint16_t max)
{
    return load_many(name, models, max);
}

ts_material* LoadSingleMaterial(const char* name)
{
    return load_single<ts_material>(name);
}

uint32_t LoadMaterialFile(const char* name, ts_material** materials, uint16_t max)
{
    return load_many(name, materials, max);
}

ts_pixelmap* LoadSinglePixelmap(const char* name)
{
    if (name == nullptr)
        return nullptr;
    remember_file_name(FileKind::Pixelmap, name);
    return TsPixelmapLoad(name);
}

uint32_t LoadPixelmapFile(const char* name, ts_pixelmap** pixelmaps, uint16_t max)
{
    if (name == nullptr)
        return 0;
    remember_file_name(FileKind::Pixelmap, name);
    return TsPixelmapLoadMany(name, pixelmaps, max);
}

// [SECTION] Find hooks

void* NullFindHook(const char* /*pattern*/)
{
    return nullptr;
}

void InstallNullFindHooks()
{
    GlueState& glue = TheGlueState();
    if (glue.nullFindHookDepth++ > 0)
        return;
    glue.savedModelFindHook = TsModelFindHook(NullFindHook);
    glue.savedMapFindHook = TsMapFindHook(NullFindHook);
    glue.savedTableFindHook = TsTableFindHook(NullFindHook);
}

void RestoreFindHooks()
{
    GlueState& glue = TheGlueState();
    if (glue.nullFindHookDepth == 0 || --glue.nullFindHookDepth > 0)
        return;
    // The engine takes no null hook: a hook that was none stays the one that finds nothing.
    TsModelFindHook(glue.savedModelFindHook ? glue.savedModelFindHook : NullFindHook);
    TsMapFindHook(glue.savedMapFindHook ? glue.savedMapFindHook : NullFindHook);
    TsTableFindHook(glue.savedTableFindHook ? glue.savedTableFindHook : NullFindHook);
    glue.savedModelFindHook = glue.savedMapFindHook = glue.savedTableFindHook = nullptr;
}

// [SECTION] Actors

ts_actor* CreateActor(uint8_t type, void* typeData)
{
    return TsActorAllocate(type, typeData);
}

void DestroyActor(ts_actor* actor)
{
    TsActorFree(actor);
}

static uint32_t collect_internal_actors(ts_actor* child, void* arg)
{
    std::vector<DetachedActor>* found = static_cast<std::vector<DetachedActor>*>(arg);
    if (IsInternalActor(child))
        found->push_back({child->parent, child});
    else
        TsActorEnum(child, collect_internal_actors, arg);
    return 0;
}

void DetachInternalActors(ts_actor* root)
{
    TS_UASSERT("NULL pointer to an actor" && root != nullptr);
    if (root == nullptr)
        return;
    std::vector<DetachedActor> found;
    TsActorEnum(root, collect_internal_actors, &found);
    std::vector<DetachedActor>& detached = TheGlueState().detachedActors;
    for (const DetachedActor& d : found) {
        TsActorRemove(d.actor);
        detached.push_back(d);
    }
}

void ReattachInternalActors()
{
    std::vector<DetachedActor>& detached = TheGlueState().detachedActors;
    // The list is worked from its most recent entry, as a list pushed at its head would be.
    for (auto it = detached.rbegin(); it != detached.rend(); ++it)
        TsActorAdd(it->parent, it->actor);
    detached.clear();
}

// The size of the type data an actor of each type owns; 0 for data the engine does not know.
static size_t type_data_size(uint8_t type)
{
    switch (type) {
    case TS_ACTOR_LIGHT:
        return sizeof(ts_light);
    case TS_ACTOR_CAMERA:
        return sizeof(ts_camera);
    case TS_ACTOR_BOUNDS:
    case TS_ACTOR_BOUNDS_CORRECT:
        return sizeof(ts_bounds3);
    case TS_ACTOR_CLIP_PLANE:
        return sizeof(ts_vector4);
    default:
        return 0;
    }
}

ts_actor* CopyActorRecord(const ts_actor* src)
{
    if (src == nullptr)
        return nullptr;
    const size_t size = type_data_size(src->type);
    ts_actor* copy = TsActorAllocate(src->type, size == 0 ? src->type_data : nullptr);
    if (copy == nullptr)
        return nullptr;
    if (size != 0 && src->type_data != nullptr && copy->type_data != nullptr) {
        std::memcpy(copy->type_data, src->type_data, size);
        // The identifier inside a light's or camera's record is the source's; the copy has none.
        if (src->type == TS_ACTOR_LIGHT)
            static_cast<ts_light*>(copy->type_data)->identifier = nullptr;
        else if (src->type == TS_ACTOR_CAMERA)
            static_cast<ts_camera*>(copy->type_data)->identifier = nullptr;
    }
    if (src->identifier != nullptr)
        copy->identifier = TsResStrDup(copy, src->identifier);
    copy->model = src->model;
    copy->material = src->material;
    copy->render_style = src->render_style;
    copy->t = src->t;
    copy->user = src->user;
    return copy;
}

void* GetActorTypeData(const ts_actor* actor)
{
    if (actor == nullptr || (actor->type != TS_ACTOR_NONE && actor->type != TS_ACTOR_MODEL))
        return nullptr;
    return actor->type_data;
}
