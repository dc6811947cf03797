// The state of the editor's layer over the engine: every global of the glue lives in this one
// record, used from the user-interface thread only.
//
// The record holds engine objects (the frame pool, the stock models) only while the engine runs.
// ResetGlueState() puts everything back as it is before start-up; test fixtures call it before
// the engine ends, so no test sees another's state.
#pragma once

#include "tessera.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MaterialExtrasAccess;
class RenderEngineQueries;
struct RenderHookNode;
struct ScreenLabel;
struct SelectionSet;
struct PickResult;

// The stock models loaded at start-up, in file order.
enum class StockModelFile { Eagle, LightBox, Camera, Sphere, Count };

// The four kinds of object whose last file name is kept.
enum class FileKind { Actor, Model, Material, Pixelmap, Count };

// The frame pool: blocks for the scene render's per-frame records (screen labels), 32 to a
// chunk. A block must hold a label record: 64-bit pointers make it larger than the 176 bytes of
// the original's 32-bit layout, so the size is ours.
inline constexpr size_t kFramePoolBlockSize = 192;
inline constexpr uint32_t kFramePoolBlocksPerChunk = 32;

// An internal actor taken out of its tree for the length of a save, with the parent it goes
// back under.
struct DetachedActor
{
    ts_actor* parent;
    ts_actor* actor;
};

struct GlueState
{
    // The option word (BSF_... bits, EngineLayer.h).
    uint32_t tesseraStateFlags = 0;
    // The file name last given to a count or load of each kind, none before the first.
    std::optional<std::string> lastFileNames[size_t(FileKind::Count)];
    ts_model* stockModels[size_t(StockModelFile::Count)] = {};
    ts_pool* framePool = nullptr;
    // Internal actors detached by the save in progress, the most recent last.
    std::vector<DetachedActor> detachedActors;

    // The find hooks that InstallNullFindHooks replaced, and how many installs are open.
    ts_find_failed_cbfn savedModelFindHook = nullptr;
    ts_find_failed_cbfn savedMapFindHook = nullptr;
    ts_find_failed_cbfn savedTableFindHook = nullptr;
    int nullFindHookDepth = 0;

    // Transparency options of loaded textures: when allowTransparency is 0, the transparent
    // pixels of 16-bit textures take transparencyColour (0xRRGGBB).
    int allowTransparency = 1;
    uint32_t transparencyColour = 0x000100;

    // How the material saves reach the document's game values of a material (none: no values).
    const MaterialExtrasAccess* materialExtras = nullptr;
    // Whether point picks may hit faces drawn with a material (none: every face may be hit).
    int (*materialSelectable)(const ts_material* material) = nullptr;

    // The stock materials (StockObjects.h), each made the first time it is asked for; the engine
    // owns them.
    ts_material* stockMaterials[8] = {};
    // What the render engine answers the glue (RenderEngineQueries.h); null until it installs it.
    RenderEngineQueries* renderEngineQueries = nullptr;

    // The scene render (SceneRender.h): its hooks, newest first (heap nodes); the labels of the
    // last render, in blocks of the frame pool; and, while a render runs, its selections and
    // colour buffer.
    RenderHookNode* renderHooks = nullptr;
    ScreenLabel* newestLabel = nullptr;
    ScreenLabel* oldestLabel = nullptr;
    const SelectionSet* labelObjects = nullptr;
    SelectionSet* labelVertices = nullptr;
    ts_pixelmap* renderColour = nullptr;
    bool sceneRendering = false;

    // The pick result list (EditorPicking.h) and the store its results come from: chunks kept from
    // pick to pick, the first pickResultsUsed results handed out.
    PickResult* pickHead = nullptr;
    PickResult* pickTail = nullptr;
    std::vector<std::unique_ptr<PickResult[]>> pickChunks;
    size_t pickResultsUsed = 0;
};

// The one record.
GlueState& TheGlueState();

// Frees what the record holds (the frame pool, while the engine runs, the render hooks and the
// pick results) and puts every field back to its start-up value. The stock models and materials
// are forgotten, not freed: the engine owns them.
void ResetGlueState();
