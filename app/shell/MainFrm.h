// CMainFrame: the editor's main window. It splits its client area into the project pane, the 3D
// view and the material pane, carries the status bar with its four panes (object, material,
// selection counts, action factor), the Tools bar docked at the left, the floating Mapping tools
// and Character tools bars (hidden until wanted) and the Selection bar made on demand, keeps one
// pointer per modeless tool dialog, drives the 100 ms redraw timer and routes every command.
//
// Commands. One table (FrameCommand rows: id, kind, menu place and text, keys, handler) is the
// frame's message map: each row of kind Command becomes a QAction with its keys as window-wide
// shortcuts, placed in the menu bar under its family; Update rows are run by the update pass
// (UpdateCommandUI: status panes, bar checks), spin and combo rows by the bars' controls. A bar
// control whose id the table does not route is disabled, as a command without a handler is.
// Shortcuts never take the keys a focused text field or spin box types: printable keys, Tab,
// Space, Enter, Delete, Backspace and Insert without Ctrl or Alt stay with the field.
// The viewport under the mouse is the active one, for keys too: while the mouse is over the 3D
// view, the view's own keys (A, Z, the arrows, Home, End, PgUp, PgDn and the keypad's) go to it
// wherever the focus is in the main window, unless a text field holds the focus; with the mouse
// elsewhere the focused widget keeps them.
//
// A new command is one row of that table (MakeCommandTable in MainFrmCommands.cpp); its bar
// control, if any, is enabled by the row. Tests build a frame over a copy of the table
// (CommandTable()) with handlers of their own.
//
// Life cycle: the constructor creates the window (OnCreate: the splash, the client area with the
// panes when there is a document, the status bar, the bars and the menus). The document must
// outlive the frame; the 3D view goes with the frame.
#pragma once

#include "app/dialogs/PropertySheetFrame.h"
#include "tessera.h"

#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class C3DView;
class CMainFrame;
class CMaterialObject;
class CMView;
class CProjectView;
class CTrellikDoc;
class CWorldObject;
class DocumentManager;
class DocumentView;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class RecentFileList;
class RenderEngine;

// The selection tolerance in degrees before the Selection bar changes it.
inline constexpr int kDefaultSelectionTolerance = 25;

// [SECTION] Ids

// Status panes, in the order they stand after the message area.
inline constexpr uint32_t kPaneObject = 146;
inline constexpr uint32_t kPaneMaterial = 147;
inline constexpr uint32_t kPaneCounts = 145;
inline constexpr uint32_t kPaneActionFactor = 144;

// Bars. The Character tools bar has an id of its own (the Mapping tools bar's is 311).
inline constexpr uint32_t kToolsBarId = 259;
inline constexpr uint32_t kMappingBarId = 311;
inline constexpr uint32_t kCharacterBarId = 536;
inline constexpr uint32_t kSelectionBarId = 305;
inline constexpr uint32_t kSelectionToleranceSpin = 1035;
inline constexpr int kSelectionToleranceMax = 360;

// The redraw timer.
inline constexpr unsigned kRedrawTimerId = 332;
inline constexpr int kRedrawTimerMs = 100;

// The application's own commands.
inline constexpr uint32_t kCmdFileNew = 57600;
inline constexpr uint32_t kCmdFileOpen = 57601;
inline constexpr uint32_t kCmdFileSave = 57603;
inline constexpr uint32_t kCmdFileSaveAs = 57604;
inline constexpr uint32_t kCmdFileMru1 = 57616; // the recent files follow on
inline constexpr uint32_t kCmdAppAbout = 57664;
inline constexpr uint32_t kCmdAppExit = 57665;
inline constexpr uint32_t kCmdNextPane = 57680;
inline constexpr uint32_t kCmdPrevPane = 57681;

// The frame's commands routed so far.
inline constexpr uint32_t kCmdBrowseMaterialsKey = 167;
inline constexpr uint32_t kCmdBrowseMaterials = 32784;
inline constexpr uint32_t kCmdNewLight = 32785;
inline constexpr uint32_t kCmdPreferences = 32837;
inline constexpr uint32_t kCmdEngineRegistry = 32840;
inline constexpr uint32_t kCmdWorkingFolder = 33001;
inline constexpr uint32_t kCmdGridDialog = 33026;
inline constexpr uint32_t kCmdOpenProject = 33029;
inline constexpr uint32_t kCmdSaveProject = 33030;
inline constexpr uint32_t kCmdSaveProjectAs = 33031;
inline constexpr uint32_t kCmdResetCameras = 33032;
inline constexpr uint32_t kCmdToggleSelectionBar = 33097;
inline constexpr uint32_t kCmdSmoothingGroups2 = 33133;
inline constexpr uint32_t kCmdConfigureViewports = 33161;
inline constexpr uint32_t kCmdTranslateMode = 33167;
inline constexpr uint32_t kCmdRotateMode = 33168;
inline constexpr uint32_t kCmdScaleMode = 33169;
inline constexpr uint32_t kCmdEditSelectionMapping = 33170;
inline constexpr uint32_t kCmdFrameSmoothingGroups = 33244;
inline constexpr uint32_t kCmdRenameObject = 33246;
inline constexpr uint32_t kCmdStartRedrawTimer = 33276;
inline constexpr uint32_t kCmdStopRedrawTimer = 33277;
inline constexpr uint32_t kCmdShowCharacterTools = 33279;

// Objects, lights, materials and palettes, edit modes and the Tools bar, display and imports.
inline constexpr uint32_t kCmdNewObject = 33064;
inline constexpr uint32_t kCmdImportDataFile = 33024;
inline constexpr uint32_t kCmdImportDataFile2 = 33036;
inline constexpr uint32_t kCmdImportDataFileButton = 1030;
inline constexpr uint32_t kCmdSaveObject = 33065;
inline constexpr uint32_t kCmdSaveObjectButton = 1031;
inline constexpr uint32_t kCmdSaveObjectAs = 33038;
inline constexpr uint32_t kCmdRemoveObject = 33156;
inline constexpr uint32_t kCmdLoadMaterial = 32809;
inline constexpr uint32_t kCmdNewMaterial = 32775;
inline constexpr uint32_t kCmdNewMaterialFolder = 33162;
inline constexpr uint32_t kCmdReloadMaterialTextures = 33184;
inline constexpr uint32_t kCmdReloadAllMaterialTextures = 33183;
inline constexpr uint32_t kCmdLoadPalette = 32816;
// The Tools bar's buttons (each also a command) and the mode commands of the keys.
inline constexpr uint32_t kToolPick = 1647;
inline constexpr uint32_t kToolTranslate = 1032;
inline constexpr uint32_t kToolRotate = 1033;
inline constexpr uint32_t kToolScale = 1034;
inline constexpr uint32_t kToolObjects = 1035;
inline constexpr uint32_t kToolFaces = 1611;
inline constexpr uint32_t kToolVertices = 1037;
inline constexpr uint32_t kToolRoadMapPen = 1929;
inline constexpr uint32_t kToolMaterialPen = 1930;
inline constexpr uint32_t kToolAxisX = 1038;
inline constexpr uint32_t kToolAxisY = 1040;
inline constexpr uint32_t kToolAxisZ = 1041;
inline constexpr uint32_t kToolActiveMaterial = 1764;
inline constexpr uint32_t kCmdObjectLevel = 33171;
inline constexpr uint32_t kCmdFaceLevel = 33172;
inline constexpr uint32_t kCmdVertexLevel = 33173;
inline constexpr uint32_t kCmdEdgeLevel = 33174;
inline constexpr uint32_t kCmdCycleAxis = 33175;
inline constexpr uint32_t kCmdToggleModeC = 33176;
inline constexpr uint32_t kCmdToggleModeM = 33177;
inline constexpr uint32_t kCmdToggleRuler = 32979;
inline constexpr uint32_t kCmdSpaceKey = 33185;
inline constexpr uint32_t kCmdToggleWireframe = 33166;
inline constexpr uint32_t kCmdToggleWireframe2 = 33091;
inline constexpr uint32_t kCmdToggleGridShow = 33178;
inline constexpr uint32_t kCmdToggleSelectionHighlight = 33179;
inline constexpr uint32_t kCmdDeselectEverything = 33180;
inline constexpr uint32_t kCmdDeleteSelected = 33181;
inline constexpr uint32_t kCmdGridConfiguration = 33189;
inline constexpr uint32_t kCmdTranslateObjectDialog = 33153;
inline constexpr uint32_t kCmdScaleObjectDialog = 261;
inline constexpr uint32_t kCmdDisplayType = 33163;
inline constexpr uint32_t kCmdObjectMapping = 33164;
inline constexpr uint32_t kCmdImportModelFile = 33197;
inline constexpr uint32_t kCmdImportActorFile = 33198;
inline constexpr uint32_t kCmdImportAsciiFile = 33195;
inline constexpr uint32_t kCmdImport3dsFile = 33196;

// The project file dialogs.
inline constexpr const char* kProjectFileFilter = "Quorvel Project Files (*.qvp)|*.qvp||";
inline constexpr const char* kProjectFileExtension = "qvp";
// The document's file dialogs (data files of an object's set).
inline constexpr const char* kDataFileFilter = "Data Files (*.kdf)|*.kdf|All Files (*.*)|*.*||";
inline constexpr const char* kDataFileExtension = "kdf";

// The modeless tool dialogs the frame keeps one of each, with the code each passes to
// ToolDialogClosed when it closes.
enum class ToolDialog {
    MaterialSelection,    // 167
    ObjectProperties,     // 139
    LightProperties,      // 119
    TextureProperties,    // 148
    ShadeTableProperties, // 155
    BlendTableProperties, // 156
    CameraProperties,     // 118
    GeneralProperties,    // 235
    ExplodeView,          // 186
    SmoothingGroups,      // 262
    MaterialEditor,       // 116
    ManualMapping,        // 312
    Count
};
unsigned ToolDialogCode(ToolDialog kind);

// [SECTION] The command table

enum class CommandKind { Command, Update, SpinDelta, ComboChange };
enum class MenuFamily { None, File, Edit, View, Object, Material, Mapping, Tools, Help };

// A key chord: a Qt::Key and Qt::KeyboardModifiers (Qt::KeypadModifier for keypad keys).
struct CommandKey
{
    int key;
    unsigned modifiers;
};

// What a notification carries: a spin's position and proposed change, a combo's chosen index.
struct CommandArgs
{
    int position = 0;
    int delta = 0;
    int index = -1;
};

using CommandHandler = std::function<void(CMainFrame&, const CommandArgs&)>;

struct FrameCommand
{
    uint32_t id;
    CommandKind kind;
    MenuFamily menu;  // None: no menu item (keys, bars and tests still reach it)
    const char* text; // the menu item's text
    std::vector<CommandKey> keys;
    CommandHandler handler;
    bool separatorBefore = false;
    bool checkable = false;
};

class CMainFrame : public QMainWindow, public PropertySheetFrame
{
    Q_OBJECT

public:
    // Creates the window over the document (null: no panes, as for a window test that puts a
    // view of its own in it), routing commands by table.
    explicit CMainFrame(CTrellikDoc* document = nullptr, QWidget* parent = nullptr,
                        std::vector<FrameCommand> table = CommandTable());
    ~CMainFrame() override;

    // The editor's command table.
    static const std::vector<FrameCommand>& CommandTable();

    // New, Open, Save and the recent files go through the manager (the application's); without
    // one those commands do nothing.
    void SetDocumentManager(DocumentManager* manager, RecentFileList* recent);
    CTrellikDoc* GetDocument() const override { return m_document; }

    // [SECTION] Views
    // The view that has the user's attention (the 3D view once it exists); not owned.
    void SetActiveView(DocumentView* view);
    DocumentView* GetActiveView() const { return m_activeView; }
    C3DView* Get3DView() const { return m_3dView; }
    CProjectView* GetProjectView() const { return m_projectView; }
    CMView* GetMaterialPane() const { return m_materialPane; }
    QSplitter* GetOuterSplitter() const { return m_outerSplitter; }
    QSplitter* GetNestedSplitter() const { return m_nestedSplitter; }

    // [SECTION] Status texts and panes
    // "Obj: <identifier>", "Obj: (no object selected)" for null, "Obj: (NO IDENTIFIER)" for an
    // object without a name. The pane follows the object selection: the text set here stands
    // until the selection changes, then the pane names the object selected last.
    void SetObjectStatusText(CWorldObject* object);
    const QString& GetObjectStatusText() const { return m_objectText; }
    // "Mat: <name>", "Mat: (no material selected)" for null, "Mat: (NO IDENTIFIER)" for a
    // material without a name. The frame installs it as the game tools' material status setter
    // (GameTools.h), for the tools run with it as their frame. The pane follows the document's
    // current material the same way.
    void SetMaterialStatusText(CMaterialObject* material) override;
    const QString& GetMaterialStatusText() const { return m_materialText; }
    // "X:%.6f Y:%.6f Z:%.6f" of the mouse position, on the project pane's information line.
    void SetCoordinateText(const ts_vector3& position);
    const QString& GetCoordinateText() const { return m_coordinateText; }
    // The 3D view's step of keyboard camera moves, shown in pane 144.
    void SetActionFactor(float factor);
    float GetActionFactor() const { return m_actionFactor; }
    // The counts pane 145 shows; its update reads them afresh from the render engine.
    void SetSelectionCounts(int objects, int faces, int edges, int vertices);
    // Degrees; the 3D view copies it when it starts and on Hint::SelectionToleranceChanged.
    int GetSelectionTolerance() const { return m_selectionTolerance; }
    void SetSelectionTolerance(int degrees) { m_selectionTolerance = degrees; }
    // The four panes' update handlers: each sets its pane's text.
    void OnUpdateObjectPane();
    void OnUpdateMaterialPane();
    void OnUpdateActionFactorPane();
    void OnUpdateCountsPane();
    // The text a status pane shows ("" for an id that is no pane).
    QString GetStatusPaneText(uint32_t pane) const;

    // [SECTION] Commands
    // Runs the table's Command row of id; false when there is none.
    bool OnCommand(uint32_t id);
    // Runs the table's row of id and kind (a spin or combo notification); false when none.
    bool OnNotify(uint32_t id, CommandKind kind, const CommandArgs& args);
    // Runs every Update row (status panes, bar checks), as the window does after each command
    // and now and then while idle.
    void UpdateCommandUI();
    // The action of the Command row of id, or null.
    QAction* GetCommandAction(uint32_t id) const;
    bool HasRow(uint32_t id) const;

    // [SECTION] Bars
    QToolBar* GetToolsBar() const { return m_toolsBar; }
    QDockWidget* GetMappingBar() const { return m_mappingBar; }
    QDockWidget* GetCharacterBar() const { return m_characterBar; }
    // The floating Selection bar, null while it is not shown.
    QDockWidget* GetSelectionBar() const { return m_selectionBar; }
    // The control of a bar with the id, or null.
    static QWidget* GetBarControl(const QWidget* bar, uint32_t id);
    // Makes the Selection bar (floating, its spin at the tolerance) or, when it is up, brings it
    // to the front.
    void ShowSelectionBar();
    // Deletes the Selection bar; nothing without one.
    void DestroySelectionBar();
    // The Selection bar's spin moved by delta from position: that is the new tolerance
    // (Hint::SelectionToleranceChanged). Returns 0: the spin takes the change.
    int OnSelectionToleranceSpin(int position, int delta);
    void OnToggleSelectionBar();
    // Shows or hides a bar, by its id (the Tools bar's menu check follows).
    void ToggleControlBar(uint32_t barId);
    // Shows a floating bar and brings it to the front. The first time in a run it stands where the
    // user left it (as stored in the settings), or, when nothing is stored or that place is on no
    // screen, inside the client area over the 3D view's top right, clear of the menu bar and the
    // panes; from then on where it was left.
    void ShowFloatingBar(QDockWidget* bar);
    // Stores where a floating bar that has been shown stands, as an offset from the client area
    // (the settings' "Bars" key). Done as it hides and as the window closes.
    void StoreFloatingBarPlace(const QDockWidget* bar) const;
    void UpdateControlBarCheck(uint32_t barId);

    // [SECTION] Tool dialogs
    // A modeless tool dialog closed with its code: the views are drawn again and the pointer of
    // that code is cleared (an unknown code clears nothing).
    void ToolDialogClosed(unsigned code) override;
    QDialog* GetToolDialog(ToolDialog kind) const;
    // Keeps an open tool dialog of the kind (not owned: it deletes itself when it closes).
    void SetToolDialog(ToolDialog kind, QDialog* dialog);
    // The modeless material selection dialog over the document's material root, made when none
    // is open (nothing without a document) and brought to the front.
    void OnBrowseMaterials();
    // A new light of the document; the Light Properties sheet opens on it unless one is open
    // (which keeps showing its light).
    void NewLight();
    // The rename dialog over the selected object; the object tree is rebuilt after OK.
    void OnRenameObject();

    // [SECTION] Timer and palette
    // Starts (or restarts) the frame timer id at the interval; KillTimer stops it.
    void SetTimer(unsigned id, int milliseconds);
    void KillTimer(unsigned id);
    bool IsTimerRunning(unsigned id) const;
    // Timer 332 asks the document for a redraw (Hint::Redraw); other ids do nothing.
    void OnTimer(unsigned id);
    // The redraw timer: 332 every 100 ms, and stopped. Starting needs the one selected object
    // ("Sorry." otherwise) with a model ("Selected object contains no model data!" otherwise);
    // starting again restarts it, stopping without a start does nothing.
    void OnStartRedrawTimer();
    void OnStopRedrawTimer();
    // The palette of the render engine is set again and the views drawn again. False without a
    // document.
    bool OnQueryNewPalette();
    // A window changed the palette: unless it is this window or one of its children, as above.
    void OnPaletteChanged(QWidget* focus);
    void OnMove(int, int) {}

    // [SECTION] Settings, projects and cameras
    // The Preferences sheet, the engine registry browser, the working folder (PreferencesSheet.h,
    // RegistryBrowserSheet.h, WorkingDirectoryDialog.h).
    void OnPreferences();
    void OnShowEngineRegistry();
    void OnWorkingDirectory();
    // The modal grid dialog over the document, which changes the grid itself; nothing without a
    // document.
    void OnGridDialog();
    // Project files (".qvp"): Open and Save As ask for a file; Save writes the project opened or
    // saved last, or asks as Save As when there is none. A file that cannot be read or written is
    // reported and the document stays as it was.
    void OnOpenProject();
    void OnSaveProject();
    void OnSaveProjectAs();
    const std::string& GetProjectPath() const { return m_projectPath; }
    // The viewport cameras aim at the selection (Hint::AimCameras).
    void OnResetCameras();

    // [SECTION] Objects (MainFrmObjects.cpp)
    // Each works on the active document and tells the user through the message box facade.
    // The new object dialog over the first selected object (or none), then an empty or a model
    // object with its game record under it (or at the top).
    void NewObject();
    // A ".kdf" file's set added at the top of the tree, selected, its materials added and the
    // cameras aimed at it; a file of another extension does nothing.
    void ImportDataFile();
    // The one selected object's file set under its stored base name (save-as without one). Faces,
    // vertices and edges selected are cleared first.
    void SaveObject();
    // As SaveObject, under a base name chosen in a save dialog; an existing file of the set is
    // replaced only when the user agrees.
    void SaveObjectAs();
    // Deletes the one selected object, without asking.
    void RemoveObject();
    // The imports of one engine file as a new object at the top of the tree, selected and framed
    // by the cameras: a model file, an actor file, a 3D Studio ASCII file. A file that does not
    // load changes nothing. The 3D Studio binary import only says it is not supported.
    void OnImportModelFile();
    void OnImportActorFile();
    void OnImportAsciiFile();
    void OnImport3dsFile();

    // [SECTION] Materials and palettes (MainFrmMaterials.cpp)
    // Material files and images (several at once): a material item each, an image also a
    // pixelmap item under its material. Files of other extensions are skipped.
    void LoadMaterial();
    // The current material (a folder with its materials) to its file, or through SaveMaterialAs
    // when it has none.
    void SaveMaterial();
    void SaveMaterialAs();
    // "NEW_MATERIAL" in the current folder (or the current material's folder, or the root), made
    // current and shown in the material editor.
    void NewMaterial();
    void RemoveMaterial();
    // The current material in the material editor; a folder: nothing.
    void EditMaterial();
    // A folder of an entered name under the material root.
    void NewMaterialFolder();
    // The current material's textures read again from their files (all: every material's).
    void ReloadMaterialTextures(int all);
    // A ".pal" file as a palette of the document, shown at once.
    void LoadPalette();

    // [SECTION] Edit modes and the Tools bar (MainFrmModes.cpp)
    // Each mode command clears and sets its bits of the state flags word and brings the Tools bar
    // in step; none changes a selection or redraws. Translate: tool 3. Rotate: object level and
    // tool 4 (the Tools bar's rotate keeps the level). Scale: tool 5. Each tool ends the reserved
    // tool and pick modes and the pick mode.
    void OnTranslateMode();
    void OnRotateMode();
    void OnScaleMode();
    void OnToolTranslate();
    void OnToolRotate();
    void OnToolScale();
    // The levels: exactly one level bit afterwards.
    void OnObjectLevel();
    void OnToolObjects();
    void OnFaceLevel();
    void OnToolFaces();
    void OnVertexLevel();
    void OnToolVertices();
    void OnEdgeLevel();
    // C and M: their level, or object level when it is on already.
    void OnToggleModeC();
    void OnToggleModeM();
    // Tab: X, Y, Z, no axis, X again.
    void OnCycleAxis();
    // The measuring ruler on or off; the Tools bar is left as it is.
    void OnToggleRuler();
    // Space and the pick button: pick mode on or off (the tool stays); Hint::PickModeChanged.
    void OnTogglePickMode();
    void OnSpaceKey();
    // Mirrors the state flags word onto the Tools bar's twelve check buttons and shows the most
    // recent material's large thumbnail on the active-material button.
    void SyncToolsBar();
    // The whole scene as edges, or as faces when its root shows edges (Hint::ObjectChanged).
    void ToggleWireframe();
    void OnToggleWireframe();
    void OnToggleWireframe2();
    void OnToggleGridShow();
    // The highlight of the current level's selection on or off.
    void OnToggleSelectionHighlight();
    // Clears the selection the level points at, or every selection (Hint::Redraw and
    // Hint::SelectionChanged).
    void OnDeselectEverything();
    // Delete: the one selected object after the user agrees; at face level it asks and changes
    // nothing (the faces have a command of their own).
    void OnDeleteSelected();
    // The modal grid dialog, and the quick translate and scale dialogs on the one selected
    // object (which redraw after them).
    void OnGridConfiguration();
    void OnTranslateObjectDialog();
    void OnScaleObjectDialog();

    // [SECTION] Display (MainFrmModes.cpp)
    // The modal rendering style dialog over the document and its render engine.
    void OnDisplayType();
    // F12: at object level the current material on the selection and the object mapping fitted;
    // at other levels the manual mapping of the selection.
    void OnObjectMapping();

    // [SECTION] Forwarded commands
    // The viewport setup dialog over the active 3D view's render engine; nothing without one.
    void OnConfigureViewports();
    // Whether the manual mapping dialog is open (the 3D view leaves the mouse alone then).
    bool IsManualMappingOpen() const;
    // The mapping tools on the face selection, over the edits of MappingOperations.h, with the
    // material MappingMaterial gives (none: nothing happens): manual map (the material with its
    // mapping flags, which the view clears again when it goes, and a fresh layout) and edit
    // mapping (no material) open the manual mapping view, when none is open, and show the Mapping
    // tools bar; road map gives the faces the material and runs the road mapping dialog. Nothing
    // without a render engine.
    void ManualMapSelection();
    void RoadMapSelection();
    void EditSelectionMapping();
    // Makes the smoothing groups dialog (or brings the open one to the front) and refreshes it
    // from the face selection.
    void OnSmoothingGroups();
    void OnSmoothingGroups2() { OnSmoothingGroups(); }

    // [SECTION] Character tools
    void OnToggleDefaultBody();
    void OnSaveSkeletonFile();
    void OnImportSkeletonFile();
    void OnQuickSliceBody();
    void OnQuickExportBody();
    void OnBodyModeBit1();
    void OnBodyModeBit2();
    void OnBodyModeBit4();
    void OnOpenBodyFile();
    void OnSaveBodyFile();
    void OnExportBody();
    void OnSliceBody();
    // The bar's bone combo chose index.
    void OnSelectBodyBone(int index);
    // Shows the Character tools bar.
    void OnShowCharacterTools();

    // [SECTION] Object and geometry operations (MainFrmGeometry.cpp)
    // Each works on the one selected object (the document says "Sorry." when there is not exactly
    // one) or on the render engine's selection sets, tells the user through the message-box
    // facade, and marks the document modified when it changes the scene. None records an undo
    // step. The numbers are in FrameOperations.h.
    void OnResetObjectMatrix();
    void OnResetObjectMatrixQuiet();
    void OnExplodeObjectView();
    void OnChangeObjectDataType();
    void OnFlip3dStudioAxis();
    void OnRemoveMaterials();
    // Asks, and deletes nothing whatever the answer (Delete deletes the selected object).
    void OnDeleteObjects();
    void OnModifyGeometry();
    void OnCutByTestPlane();
    // The selection page passes 2; the argument is not read.
    void OnApplyMaterial(int unused = 2);
    void OnDeleteSelectedFaces(int unused = 2);
    void OnDetachSelection(int unused = 2);
    // Does nothing.
    void OnCleanFaces(int unused = 2);
    void OnFlipFacesOfSelection();
    void OnFlipSelectedFaces();
    void OnBuildFaceFromVertices();
    void OnAlignWithVirtualAxis();
    void OnShowVirtualAxisMarkers();
    void OnRemoveVirtualAxisMarkers();
    // The auxiliary object of the command (kCmdAddAxisPoint ... kCmdAddZPlane); nothing for
    // another number.
    void OnAddAuxiliaryObject(uint32_t command);
    void OnAddMappedAuxiliaryCube();
    void OnToggleDevice();

    // [SECTION] Axis buttons, pens and the Mapping tools bar (MainFrmMapping.cpp)
    // Each edits the state flags word and brings the Tools bar in step. X, Y, Z: that axis alone,
    // or none when it was on alone. XY, XZ, YZ (Ctrl+6, 7, 8): those two axes.
    void OnAxisX();
    void OnAxisY();
    void OnAxisZ();
    void OnAxisXY();
    void OnAxisXZ();
    void OnAxisYZ();
    // The pens (K and L): the road-map pen, and the material pen that also sets face level.
    void OnQuadPaintMode();
    void OnMaterialPickMode();
    // The plane menu under the Tools bar's button 1042 and the projection menu under the Mapping
    // tools bar's button 1868 (none while no manual mapping dialog is open): popup menus owned by
    // the frame. They return the menu shown (for tests; the frame deletes it when it closes).
    QMenu* OnPlaneMenu();
    QMenu* OnProjectionMenu();
    // Button 1042 and button 1868 (Alt+Keypad 5): the plane and the projection menu.
    void OnAxisMulti();
    void OnMappingSelect();
    // The Mapping tools bar's controls and the projection commands: each runs its operation of
    // the open manual mapping dialog, and does nothing while none is open. The mode buttons then
    // enable the nudge buttons their mode moves by.
    void OnMappingMirror();
    void OnMappingFlip();
    void OnMappingNudgeUp();
    void OnMappingNudgeDown();
    void OnMappingNudgeLeft();
    void OnMappingNudgeRight();
    void OnMappingNudgeUpLeft();
    void OnMappingNudgeUpRight();
    void OnMappingNudgeDownLeft();
    void OnMappingNudgeDownRight();
    void OnMappingSlideMode();
    void OnMappingSpinMode();
    void OnMappingScaleMode();
    void OnMappingShearMode();
    void OnMappingReset();
    void OnMappingToggleLiveUpdate();
    void OnMappingSnap();
    void OnMappingAlignHoriz();
    void OnMappingAlignVert();
    void OnMappingCropKeepIn();
    void OnMappingCropKeepOut();
    void OnMappingSpin90();
    void OnMappingSpin90Anti();
    void OnMappingMaxFit();
    void OnMappingIncreaseIncrement();
    void OnMappingDecreaseIncrement();
    // Buttons whose operations do nothing.
    void OnMappingCommand1307();
    void OnMappingCommand1308();
    void OnMappingCommand1693();
    // The projections: U from the first axis, V from the second, Neg for a negated axis.
    void OnMappingProjectFromXY();
    void OnMappingProjectFromXZ();
    void OnMappingProjectFromYZ();
    void OnMappingProjectFromXNegY();
    void OnMappingProjectFromXNegZ();
    void OnMappingProjectFromYNegZ();
    void OnMappingProjectFromNegXY();
    void OnMappingProjectFromNegXZ();
    void OnMappingProjectFromNegYZ();
    void OnMappingProjectFromNegXNegY();
    void OnMappingProjectFromNegXNegZ();
    void OnMappingProjectFromNegYNegZ();
    // A tile spin (1919 or 1183) moved by delta from position: 0 when the open dialog took it or
    // none is open; 1 when the dialog refused it, and the spin is put back at position.
    int OnMappingTileSpin(uint32_t id, int position, int delta);
    // The U tiles spin (1919) and the V tiles spin (1183), as OnMappingTileSpin.
    int OnMappingSpinUTiles(int position, int delta);
    int OnMappingSpinVTiles(int position, int delta);
    // The positions of the U and V tile spins (the low 16 bits of each).
    void SetMappingSpinPositions(int uTiles, int vTiles);
    // The nudge buttons enabled as the mode button (1200 to 1203) asks.
    void EnableNudgeButtons(uint32_t modeButton);

    // [SECTION] Object operations II (MainFrmOperations.cpp)
    void OnSwapDiagonal();
    void OnPreprocessTrack();
    void OnFlattenHierarchy();
    // Shift+K: v becomes 1 - v at every vertex of the selected object's model.
    void OnFlipTexturesVertically();
    void OnAmalgamateModels();
    void OnOptimiseObject();
    void OnFitObjectMapping();
    void OnSelectAllFaces();
    void OnCheckObject();

    // [SECTION] Ped export (MainFrmPed.cpp)
    // Attaches a new ped record to the scene's first object, fills its parts from the models'
    // names and the template "Data/ActivePed.txt" of the engine's search path, copies its TIFF
    // textures and saves its file set under the chosen name, the game data without comments.
    void SavePed();

    // [SECTION] Undo, redo, forwarders and the plug-in (MainFrmUndo.cpp)
    // Undo (Ctrl+Z) and redo (Ctrl+Y) always redraw (Hint::Redraw), whether or not there was a step
    // to take. OnUndo and OnRedo are the same commands under the undo stack's own ids.
    void OnEditUndo();
    void OnEditRedo();
    void OnUndo();
    void OnRedo();
    void OnUndoList();
    // The face deletion (with its question), then a redraw.
    void OnEditCut();
    // The game tools, each with the frame and the document.
    void OnQuickMapTrack();
    void OnConvertAscToPhysicsShape();
    void OnGenerateTrackMap();
    void OnSetupWheels();
    void OnSetupCar();
    void OnMungeAccessory();
    void OnSaveNonCarTextFile();
    // "libPlugin.so" of the program's own folder: its "Plugin_Init" called when it has one.
    // Silent when there is none.
    void OnRunPlugin();

    // [SECTION] Files and panes
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    // The recent file of the index (0 the newest).
    void OnOpenRecentFile(size_t index);
    void OnAppAbout();
    void OnAppExit();
    // F6 and Shift+F6: the focus goes to the next or previous pane.
    void OnNextPane();
    void OnPrevPane();
    // With the document changed since it was last saved, asks whether to save it first. False
    // when the user cancels (or the save fails): the command stops.
    bool SaveModified();

protected:
    // Window creation: the splash, the client area, the status bar, the bars, the menus. 0.
    int OnCreate();
    // The splitters and the three panes (none without a document). True.
    bool OnCreateClient();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The render engine of the active 3D view, or null.
    RenderEngine* ActiveRenderEngine() const;
    // The object pane's text for the object selection, and the material pane's for the
    // document's current material.
    QString SelectedObjectText() const;
    QString CurrentMaterialText() const;
    const FrameCommand* FindRow(uint32_t id, CommandKind kind) const;
    void CreateStatusBar();
    void CreateToolsBar();
    void CreateMappingBar();
    void CreateCharacterBar();
    // Where a floating bar stands the first time: the 3D view's top right, in screen points.
    QPoint FloatingBarHome(const QDockWidget* bar) const;
    // Stores the places of the floating bars that are shown.
    void StoreFloatingBarPlaces() const;
    void CreateActionsAndMenus();
    void RebuildRecentFiles();
    // A button of a bar that sends id; disabled when the table does not route id.
    QWidget* AddBarButton(QWidget* bar, uint32_t id, const char* icon, int size, const char* text,
                          const char* tip = nullptr);
    void EnableRoutedControl(QWidget* control, uint32_t id) const;
    void UpdateTitle();
    // The focus goes step panes on (1 or -1) from the one holding it.
    void FocusPane(int step);
    // Sends a key of the 3D view's that reached another widget of the window to the view, when
    // the mouse is over the view; true when it went there. A key's release goes where its press
    // went.
    bool RouteKeyToView(QObject* watched, const QKeyEvent& key);

    std::vector<FrameCommand> m_table;
    CTrellikDoc* m_document = nullptr;
    DocumentManager* m_manager = nullptr;
    RecentFileList* m_recent = nullptr;

    // Fields in the order the editor has always kept them.
    std::array<QPointer<QDialog>, size_t(ToolDialog::Count)> m_toolDialogs;
    QSplitter* m_outerSplitter = nullptr;
    QSplitter* m_nestedSplitter = nullptr;
    QString m_objectText;
    QString m_materialText;
    // What the selection and the current material gave when the texts were last set.
    QString m_followedObjectText;
    QString m_followedMaterialText;
    float m_actionFactor = 1.0f;
    int m_objectCount = 0;
    int m_faceCount = 0;
    int m_vertexCount = 0;
    int m_edgeCount = 0;
    int m_selectionTolerance = kDefaultSelectionTolerance;
    QToolBar* m_toolsBar = nullptr;
    QDockWidget* m_mappingBar = nullptr;
    QDockWidget* m_characterBar = nullptr;
    QPointer<QDockWidget> m_selectionBar;

    // Ours.
    DocumentView* m_activeView = nullptr;
    CProjectView* m_projectView = nullptr;
    C3DView* m_3dView = nullptr;
    CMView* m_materialPane = nullptr;
    QString m_coordinateText;
    std::array<QLabel*, 4> m_panes = {}; // 146, 147, 145, 144
    std::vector<std::pair<uint32_t, QAction*>> m_actions;
    std::vector<QMenu*> m_menus;
    QMenu* m_fileMenu = nullptr;
    std::vector<QAction*> m_recentActions;
    // The frame timers: our id and Qt's.
    std::vector<std::pair<unsigned, int>> m_timers;
    int m_updateTimer = 0;
    int m_toleranceSpinValue = kDefaultSelectionTolerance;
    std::string m_projectPath;
    // The keys pressed while the mouse was over the 3D view and sent to it, until let go.
    std::vector<int> m_viewKeys;
};
