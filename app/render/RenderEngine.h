// RenderEngine: the editor's window onto the engine. One per 3D view (the editor has one). It
// starts the output device in the view's window with a back and a depth buffer, keeps the
// engine's own root actor with a camera per view kind and two lights, cuts the buffers into up to
// four viewports and renders the scene into them, finds missing materials, models, maps and shade
// tables while the engine loads files, keeps the editor's tool state and selection sets, picks in
// viewports, and keeps its settings across runs.
//
// Ownership. The engine object owns the screen, back and depth buffers and the viewport
// sub-buffers (freed by StopDevice and the device switch) and its four selection sets (freed by
// the destructor). The engine root, cameras and lights are engine actors: once SetWorld hangs the
// engine root under the document's world actor they live and die with that tree. The world actor
// is the document's.
//
// Process-wide state (shared by every render engine, used from the user-interface thread only):
// the state flags word, the find hooks' option word, the internal shade table, the current
// palette, the find-hook target, the suspend flag and the pending quit.
//
// Failures. Engine warnings and failures reach the user through WindowsDiagHandler (a message box
// each); a failure ends nothing by itself. Only StartDevice's own failures (the device, the screen
// format, the buffers, the internal data) also queue a quit request, after which nothing renders;
// the program then ends with kStartFailureExitCode, so whoever started it sees that it failed.
#pragma once

#include "app/render/RenderConstants.h"
#include "tessera.h"

#include <cstdint>
#include <string>

class FindHookTarget;
class SceneDrawStandIn;
class WindowSurface;
struct SelectionSet;
class CSelectionHint;

// [SECTION] Module functions

// The handler installed by RenderEngine::BeginTessera: identifier "Windows Tessera Error Handler",
// warnings through WindowsDiagWarning, failures through WindowsDiagFailure.
extern const ts_diaghandler WindowsDiagHandler;
// A message box without owner: the text, caption "Quorvel2", exclamation icon, OK.
void WindowsDiagWarning(const char* text);
// A message box without owner: the text, caption "Quorvel2", stop icon, OK; then returns to the
// engine, whose operation reports its failure to its caller. The editor goes on.
void WindowsDiagFailure(const char* text);

// The enumeration callback of the find hooks: stores item in the void* that out points at and
// stops the enumeration (returns 1).
uint32_t TakeFirstFound(void* item, void* out);

// A rectangle of pixels, right and bottom exclusive.
struct ViewportRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The exit code of a program whose start failed (a quit request of StartDevice, or no resources).
inline constexpr int kStartFailureExitCode = 1;

class RenderEngine
{
public:
    // Asked to end the application with an exit code; queued, so the caller runs on.
    using QuitRequestHandler = void (*)(int exitCode);

    // [SECTION] Module start and end

    // Begins the engine (TsBegin) and installs WindowsDiagHandler. Returns 1.
    static int BeginTessera();
    // Ends the Z-buffer renderer and the engine (TsZbEnd, TsEnd). Returns 1.
    static int EndTessera();

    // The shell's queued quit (null: none; the request is then only remembered).
    static void SetQuitRequestHandler(QuitRequestHandler handler);
    // Whether a start-up failure asked to quit; rendering draws nothing from then on.
    static bool IsQuitPending();
    // Forgets a pending quit (a new start-up, or a test).
    static void ClearQuitPending();

    // The set-up texts of the window device and of the full-screen device: "DDRAW" and
    // "3DFX_WIN". Tools and tests that render without a window start the headless device
    // instead ("MEMORY,w=641,h=481,b=16"); the token lists given to the start stay as they are.
    static void SetDeviceSetups(const std::string& window, const std::string& fullScreen);
    // Puts the process-wide state back as it is before the first render engine: state flags 0,
    // hook options 0xFF, no shade table, palette, hook target, suspension, pending quit or quit
    // handler, the usual device set-ups. Test fixtures call it with the engine's start.
    static void ResetSharedState();

    // [SECTION] Life cycle (device, buffers, internal data)

    // Every pointer, size and flag 0; sets kConstructorStateFlags in the state flags word (its
    // other bits stay); allocates the four selection sets (capacity 8).
    RenderEngine();
    // Frees the four selection sets; no pixelmap and no actor (StopDevice frees the buffers).
    virtual ~RenderEngine();
    RenderEngine(const RenderEngine&) = delete;
    RenderEngine& operator=(const RenderEngine&) = delete;

    // Starts the window device in window at width x height: search path, screen, back and depth
    // buffers, renderer, engine root with the seven cameras, settings, viewports, internal data,
    // lights and find hooks. hookTarget, when not null, becomes the find-hook target. 1, or 0 when
    // the device, its screen format or a buffer fails (each reported as a failure and queueing a
    // quit). Internal data that does not load is reported the same way, but the start goes on.
    int StartDevice(WindowSurface* window, int32_t width, int32_t height,
                    FindHookTarget* hookTarget);
    // Stores the world actor; the first time the engine root has no parent, hangs it under world.
    void SetWorld(ts_actor* world);
    ts_actor* GetWorld() const { return m_world; }
    // Loads "YellGrid.pix" and "RedGrid.pix" as the maps "YellowGrid" and "RedGrid" and, on an RGB
    // 565 screen, makes "__INTERNAL_SHADE_TABLE" from the palette. 1, or 0 when a grid does not
    // load.
    int LoadInternalData();
    // Ends the renderer, frees the depth buffer, back buffer and screen, saves the settings.
    // Returns 1.
    int StopDevice();
    // The device switch: to the full-screen device (640 x 480, RGB 565, one viewport) and back to
    // the window device. 1 on success, else 0. A full-screen start that fails goes back to the
    // window device so the view keeps a screen; a window device that does not start again is
    // reported and leaves the engine without buffers (nothing renders).
    int Start3DfxDevice();
    int RestartWindowDevice();
    int Is3DfxActive() const { return m_3dfxActive; }
    // While non-zero, RenderViews draws nothing.
    static void SetRenderSuspended(int flag);
    static int IsRenderSuspended();

    // [SECTION] Viewports, cameras and rendering
    // Positions: window points are pixels of the window (= the back buffer); viewport points are
    // pixels from a viewport's top-left corner. Nothing here reports an error: a missing buffer
    // or camera skips the step that needs it.

    // When layout differs from the current one: frees the viewports, stores it, builds them.
    // Returns 1.
    int SetViewportLayout(uint32_t layout);
    uint32_t GetViewportLayout() const { return m_layout; }
    // Resizes the screen and buffers to the stored sizes (each only at 1 x 1 or more), makes the
    // layout's viewport buffers (none above layout 6 or in layout 0) and makes viewport 1 active.
    // Returns 1.
    int BuildViewports();
    // Frees the viewport sub-buffers (never the back and depth buffer) and clears their labels;
    // the active viewport becomes kViewportRebuilding. Returns 1.
    int FreeViewports();
    // New sizes (the 3D view passes its client size twice): viewports freed, built again only when
    // the screen is at least 1 x 1, cameras refitted to their viewports. While the full-screen
    // device runs only the window's size is kept for the way back.
    void Resize(int32_t screenWidth, int32_t screenHeight, int32_t bufferWidth,
                int32_t bufferHeight);
    // Each viewport's camera from its view kind.
    void ResolveViewCameras();
    // The camera actor of a view kind (kViewRight ... kViewBack), or null for any other number.
    ts_actor* GetCameraOfKind(uint32_t kind) const;
    // Gives every viewport of bits the kind and its camera, and refits the camera to the buffer of
    // GetViewportBuffer(bits).
    void AssignViewKind(uint32_t bits, uint32_t kind);
    // The camera of the first of bits 1, 2, 4, 8 that is set, null when that viewport has none or
    // the layout lacks it; the viewport's view kind goes to *kind (may be null) either way.
    ts_actor* GetViewportCamera(uint32_t bit, uint32_t* kind) const;
    // The colour buffer of the first of bits 1, 2, 4, 8 that is set (null when the layout lacks
    // it); in the single layout always the back buffer. The engine keeps it.
    ts_pixelmap* GetViewportBuffer(uint32_t bit) const;
    // Makes the viewport under the window point active (no drawing) and returns its bit; layout 0
    // and layouts above 6 change nothing and return the active bit. A point on a dividing line
    // belongs to the viewport left of or above it.
    uint32_t SetActiveViewportAt(int32_t x, int32_t y);
    // Erases the old active mark, makes the first set bit's viewport active, draws its mark (an
    // outline inset by one pixel) and presents the back buffer. Returns 1.
    int SetActiveViewport(uint32_t bit);
    uint32_t GetActiveViewport() const { return m_activeViewport; }
    // Window point to the point in the viewport under it; 0 (unchanged) in layout 0, else 1.
    int ToViewportPoint(int32_t* x, int32_t* y) const;
    // The viewport bit under a window point (0 in layout 0), plus kViewportOnLabel when the point
    // lies on the camera label the last rendering drew there. Changes nothing.
    uint32_t HitTestViewport(int32_t x, int32_t y) const;
    // Clamps a viewport point into the viewport of the highest set bit; no buffer: unchanged.
    void ClampToViewport(uint32_t bits, int32_t* x, int32_t* y) const;
    // Widens the smaller extent of a parallel camera to the buffer's shape (aspect 1.0); nothing
    // for a buffer of no size.
    void FitCameraExtents(ts_actor* camera);
    // Called on every mouse move; does nothing.
    void TrackPointer(int reserved, int32_t x, int32_t y);
    // Clears, renders and overlays the viewports of bits (0: all; in the single layout any request
    // is the one viewport) and presents the back buffer. Draws nothing without a world, while
    // suspended, after a quit request or without buffers. Returns 1.
    int RenderViews(uint32_t bits);
    // The stand-in look each render of the scene goes through (null: the actors' own look). The
    // caller keeps it and installs null before it goes.
    void SetSceneDrawStandIn(SceneDrawStandIn* standIn) { m_standIn = standIn; }
    SceneDrawStandIn* GetSceneDrawStandIn() const { return m_standIn; }

    // The palette: kept, made the current palette and loaded into the screen's colour table.
    void SetPalette(ts_pixelmap* palette);
    ts_pixelmap* GetPalette() const { return m_palette; }
    // A palette item's palette pixelmap and file name (kept for the settings); a null palette does
    // nothing.
    void SetPaletteObject(ts_pixelmap* palette, const char* fileName);
    const std::string& GetPaletteFileName() const { return m_paletteFileName; }
    // The palette last set by any render engine, and the internal shade table (null on 8-bit
    // screens and without a palette). The engine keeps both.
    static ts_pixelmap* GetCurrentPalette();
    static ts_pixelmap* GetInternalShadeTable();
    // The viewports' fill colour (0 at start).
    void SetBackgroundColour(uint32_t colour) { m_backgroundColour = colour; }
    uint32_t GetBackgroundColour() const { return m_backgroundColour; }
    // A background image (null: none); kept, not drawn.
    void SetBackground(ts_pixelmap* background);
    ts_pixelmap* GetBackground() const { return m_background; }

    // Read access for the view and tools; null while no device runs.
    ts_pixelmap* GetScreen() const { return m_screen; }
    ts_pixelmap* GetBackBuffer() const { return m_backBuffer; }
    ts_pixelmap* GetDepthBuffer() const { return m_depthBuffer; }
    ts_pixelmap* GetViewportDepthBuffer(uint32_t bit) const;
    ts_actor* GetEngineRoot() const { return m_engineRoot; }

    // [SECTION] Find hooks
    // Installed by StartDevice for materials, models, shade tables and maps. Each gives the
    // engine item of the name (registered) or null; a null or empty name gives null at once.

    // The document's side of the hooks (null: none; found items are then only registered with
    // the engine and no file dialog is shown, except for models, which need no document).
    static void SetFindHookTarget(FindHookTarget* target);
    static FindHookTarget* GetFindHookTarget();
    static ts_material* FindMaterialHook(const char* name);
    static ts_model* FindModelHook(const char* name);
    static ts_pixelmap* FindTableHook(const char* name);
    static ts_pixelmap* FindMapHook(const char* name);
    // Read the file folder + file (file alone when folder is null) for the named item: the first
    // item of that name (letter case ignored) is kept and returned, the others kept or freed as
    // the option bits say. Null when the file holds none or cannot be read.
    static ts_material* RegisterMaterialsFromFile(const char* name, const char* folder,
                                                  const char* file);
    static ts_model* RegisterModelsFromFile(const char* name, const char* folder, const char* file);
    static ts_pixelmap* RegisterTablesFromFile(const char* name, const char* folder,
                                               const char* file);

    // [SECTION] Settings
    // Write (when the settings were read by a start) and read the values kept across runs
    // (RenderEngineSettings.cpp). Both return 1.
    int SaveRenderSettings();
    int LoadRenderSettings();

    // [SECTION] State flags, selection sets and picking

    // The state flags word (kState... bits) and the find hooks' option word (kHook... bits).
    static uint32_t GetStateFlags();
    static void SetStateFlags(uint32_t flags);
    static uint32_t GetHookOptionFlags();
    static void SetHookOptionFlags(uint32_t flags);
    // The engine's set of a kind (only the low 16 bits are read): kSelectionObjects, Faces,
    // Vertices or Edges; null for any other kind. The engine keeps it.
    SelectionSet* GetSelection(uint32_t kind) const;
    // The item counts of the four sets into the out-counts (each may be null); returns the edges'.
    uint32_t GetSelectionCounts(uint32_t* objects, uint32_t* faces, uint32_t* vertices,
                                uint32_t* edges) const;
    // code = kind | kSelectionAdd (the items of items, a set of that kind; refused items are left
    // out), kSelectionRemove, kSelectionClear. Faces removed or cleared first hand what their
    // highlight copy holds to the model (CommitSelectionFaces). 1; 0 when clearing an empty set
    // or for a kind that names no set.
    int EditSelection(uint32_t code, const SelectionSet* items);
    // code = kind | kSelectionHighlightOn or Off: every item of the set; an empty set: nothing.
    void HighlightSelection(uint32_t code);
    // kSelectionHighlightOn (all), Off (none), Mixed, 0 (empty or another kind), 1 (unreadable).
    uint32_t GetSelectionHighlight(uint32_t kind) const;
    // Picks in viewport bits at the viewport point (x, y) (x2 or y2 = -1), or in the rectangle
    // with corners (x, y) and (x2, y2), and changes the kind's set by the mode of code
    // (kPickToggle, kPickCycle, kPickReport, kSelectionAdd; kPickSkipStyle3; kPickFillHint fills
    // hint, which may be null). 1 when handled, 0 for no mode, a kind that names no set, or a
    // viewport without camera or buffer.
    int PickInViewport(uint32_t code, uint32_t bits, int32_t x, int32_t y, int32_t x2, int32_t y2,
                       CSelectionHint* hint);
    // The material of the nearest thing under the viewport point (a label's actor's, else the
    // face's own or inherited one), or null.
    ts_material* PickItemAt(uint32_t bits, int32_t x, int32_t y);
    // The first face of the model other than skip with both vertices a and b, or null.
    static ts_face* FindFaceWithEdge(ts_model* model, const ts_face* skip, uint16_t a, uint16_t b);
    // The index of face in the model's faces, or -1 (null, or another model's face).
    static int32_t FaceIndex(const ts_model* model, const ts_face* face);

private:
    enum class StartFailure { Quit, Report };
    static constexpr uint32_t kSelectionSetCapacity = 8;

    // Starts the device of setup (window or full-screen form) with its back and depth buffers,
    // begins the renderer and installs the label callback. On failure everything made is freed,
    // the failure reported, and with StartFailure::Quit a quit queued.
    bool BeginDeviceBuffers(const std::string& setup, bool fullScreen, StartFailure onFailure);
    void FreeDeviceBuffers();
    // Ends the renderer, frees the buffers and removes every device.
    void EndDevice();
    void MakeCameras();
    void InstallFindHooks();
    // The viewport index (0 to 3) of a single bit, else -1.
    static int ViewportIndex(uint32_t bit);
    // The rectangle of viewport index i in the back buffer for the current layout; false when the
    // layout has no such viewport.
    bool ViewportRectangle(int index, ViewportRect* rect) const;
    void RefitCamera(ts_actor* camera, const ts_pixelmap* buffer);
    void DrawActiveMark(ts_pixelmap* buffer, uint32_t colour);

    // Camera slots, in the order of the fields: Right, Top, Front, Left, Bottom, Back, 3D.
    enum CameraSlot {
        kCamRight,
        kCamTop,
        kCamFront,
        kCamLeft,
        kCamBottom,
        kCamBack,
        kCam3D,
        kCameraCount
    };

    ts_pixelmap* m_backBuffer = nullptr;
    ts_pixelmap* m_palette = nullptr;
    ts_pixelmap* m_screen = nullptr;
    ts_pixelmap* m_depthBuffer = nullptr;
    ts_pixelmap* m_viewportColour[4] = {};
    ts_pixelmap* m_viewportDepth[4] = {};
    std::string m_paletteFileName; // empty: none
    WindowSurface* m_window = nullptr;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_bufferWidth = 0;
    int32_t m_bufferHeight = 0;
    uint32_t m_backgroundColour = 0;
    int m_backgroundShown = 0;
    ts_pixelmap* m_background = nullptr;
    ts_actor* m_world = nullptr;
    ts_actor* m_engineRoot = nullptr;
    ts_actor* m_viewportCameras[4] = {};
    ts_actor* m_cameras[kCameraCount] = {};
    uint32_t m_viewKinds[4] = {};
    ViewportRect m_labelRects[4];
    float m_hither = 0.0f;
    float m_yon = 0.0f;
    SelectionSet* m_selections[4] = {};
    uint32_t m_layout = 0;
    uint32_t m_activeViewport = 0;
    ts_pixelmap* m_activeBuffer = nullptr;
    int m_3dfxActive = 0;
    // The window's size, kept while the full-screen device runs.
    int32_t m_windowWidth = 0;
    int32_t m_windowHeight = 0;
    bool m_lightsMade = false;
    // Whether LoadRenderSettings ran: only then are there settings to save.
    bool m_settingsLoaded = false;
    SceneDrawStandIn* m_standIn = nullptr;
};
