// The document's file-set work at the size of a large object: 2,000 actors (a root, 40 groups of
// 50 model actors below it), each model of its own with 25 faces, 50,000 faces in all, drawn in
// 20 materials. The set is written once into a temporary folder; then
// - OpenFileSet: the document clears itself and opens the set (materials, models, actors, data);
// - SaveFileSet: the opened object's four files written again;
// - DeleteFileSet: the document cleared of the opened object (actors, models, material items).
// Goal: each well under a second.
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "tessera.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kGroups = 40;
constexpr int kActorsPerGroup = 50;
constexpr int kFacesPerModel = 25;
constexpr int kMaterials = 20;

void Quiet(const char*) {}
const ts_diaghandler kQuietHandler = {"bench handler", Quiet, Quiet};

// A strip of faces triangles (faces + 2 vertices) along x at height y.
ts_model* Strip(const std::string& name, float y, ts_material* const* materials, int first)
{
    ts_model* m = TsModelAllocate(name.c_str(), kFacesPerModel + 2, kFacesPerModel);
    m->flags = TS_MODF_UPDATEABLE;
    for (int i = 0; i < kFacesPerModel + 2; ++i) {
        m->vertices[i].p.v[0] = float(i / 2);
        m->vertices[i].p.v[1] = y + float(i % 2);
        m->vertices[i].p.v[2] = 0.0f;
    }
    for (int f = 0; f < kFacesPerModel; ++f) {
        m->faces[f].vertices[0] = uint16_t(f);
        m->faces[f].vertices[1] = uint16_t(f + 1);
        m->faces[f].vertices[2] = uint16_t(f + 2);
        m->faces[f].material = materials[(first + f) % kMaterials];
    }
    return m;
}

// The set, written once for the whole run.
struct BigSet
{
    fs::path folder =
        fs::temp_directory_path() / ("trellik-bench-document-" + std::to_string(getpid()));
    fs::path path = folder / "big.kdf";

    BigSet()
    {
        fs::create_directories(folder);
        std::vector<CMaterialObject*> items;
        std::vector<ts_material*> materials;
        for (int i = 0; i < kMaterials; ++i) {
            items.push_back(new CMaterialObject(("mat" + std::to_string(i)).c_str()));
            items.back()->SetGameData(uint32_t(i % 24));
            items.back()->Register();
            materials.push_back(items.back()->GetMaterial());
        }
        ts_actor* root = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        root->identifier = TsResStrDup(root, "big");
        int n = 0;
        for (int g = 0; g < kGroups; ++g) {
            ts_actor* group = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
            const std::string groupName = "group" + std::to_string(g);
            group->identifier = TsResStrDup(group, groupName.c_str());
            group->model = Strip(groupName, float(g), materials.data(), n++);
            TsActorAdd(root, group);
            for (int a = 1; a < kActorsPerGroup; ++a) {
                ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
                const std::string name = groupName + "_" + std::to_string(a);
                actor->identifier = TsResStrDup(actor, name.c_str());
                actor->model = Strip(name, float(a), materials.data(), n++);
                actor->t.t.mat.m[3][2] = float(a);
                TsActorAdd(group, actor);
            }
        }
        {
            CWorldObject object(root);
            object.SaveObjectAs(path.string().c_str());
        }
        for (CMaterialObject* item : items)
            delete item;
    }
    ~BigSet()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

// The engine and one document for the whole run.
struct Editor
{
    fs::path folder = fs::current_path();
    BigSet* set = nullptr;
    CTrellikDoc* doc = nullptr;

    Editor()
    {
        TsDiagHandlerSet(&kQuietHandler);
        TsBegin();
        ResetGlueState();
        InitUndoStack();
        set = new BigSet;
        doc = new CTrellikDoc;
    }
    ~Editor()
    {
        delete doc;
        delete set;
        ExitUndoStack();
        ResetGlueState();
        TsEnd();
        fs::current_path(folder);
    }
};

Editor& TheEditor()
{
    static Editor editor;
    return editor;
}

void OpenFileSet(benchmark::State& state)
{
    Editor& e = TheEditor();
    for (auto _ : state) {
        if (!e.doc->OnOpenDocument(e.set->path.string().c_str()))
            state.SkipWithError("the set did not open");
    }
    e.doc->DeleteContents();
}
BENCHMARK(OpenFileSet)->Unit(benchmark::kMillisecond);

void SaveFileSet(benchmark::State& state)
{
    Editor& e = TheEditor();
    if (!e.doc->OnOpenDocument(e.set->path.string().c_str())) {
        state.SkipWithError("the set did not open");
        return;
    }
    const std::string out = (e.set->folder / "copy.kdf").string();
    for (auto _ : state) {
        if (!e.doc->OnSaveDocument(out.c_str()))
            state.SkipWithError("the set was not saved");
    }
    e.doc->DeleteContents();
}
BENCHMARK(SaveFileSet)->Unit(benchmark::kMillisecond);

void DeleteFileSet(benchmark::State& state)
{
    Editor& e = TheEditor();
    for (auto _ : state) {
        state.PauseTiming();
        const bool opened = e.doc->OnOpenDocument(e.set->path.string().c_str());
        state.ResumeTiming();
        if (!opened)
            state.SkipWithError("the set did not open");
        e.doc->DeleteContents();
    }
}
BENCHMARK(DeleteFileSet)->Unit(benchmark::kMillisecond);

} // namespace
