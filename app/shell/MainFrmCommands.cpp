// CMainFrame: the command table, its dispatch, the actions and menus made from it, the rule that
// keeps typing keys with a focused text field, and the one that gives the 3D view its keys while
// the mouse is over it.
#include "app/shell/MainFrm.h"

#include "app/character/BodyCommands.h"
#include "app/document/RecentFileList.h"
#include "app/shell/3DView.h"
#include "app/shell/FrameOperations.h"
#include "app/shell/Splash.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <filesystem>

namespace {

// [SECTION] Table helpers

CommandHandler Call(void (CMainFrame::*member)())
{
    // Wraps a no-argument member of CMainFrame as a handler that ignores its args. The member
    // pointer is captured and no frame is bound when the table is built, so the one static table
    // can serve whichever frame dispatches. For example, Call(&CMainFrame::OnFileNew) runs
    // frame.OnFileNew() on the frame passed to the handler.
    return [member](CMainFrame& frame, const CommandArgs&) { (frame.*member)(); };
}

// A command of the active 3D view (the keys it has in the application's table).
CommandHandler ViewCommand(uint32_t id)
{
    // The active view is looked up when the command runs, not when the table is built. If it is
    // not a C3DView, dynamic_cast gives null and the command does nothing. OnNotify still reports
    // it as handled, because the row has a handler.
    return [id](CMainFrame& frame, const CommandArgs&) {
        if (C3DView* view = dynamic_cast<C3DView*>(frame.GetActiveView()))
            view->OnCommand(id);
    };
}

// A handler that is set but does nothing. Such a row differs from a missing row: OnNotify returns
// true for it and refreshes the command UI, where a missing row or an empty handler makes it
// return false.
CommandHandler Nothing()
{
    return [](CMainFrame&, const CommandArgs&) {};
}

// An auxiliary object's command.
CommandHandler Aux(uint32_t id)
{
    // One member serves every auxiliary kind. The row's own id is passed on, so
    // OnAddAuxiliaryObject must tell the kinds apart by that id.
    return [id](CMainFrame& frame, const CommandArgs&) { frame.OnAddAuxiliaryObject(id); };
}

// Qt's modifier flags kept as plain unsigned values, which is the form CommandKey stores. kNone is
// zero, so Key(k) with no second argument is the bare key.
constexpr unsigned kNone = Qt::NoModifier;
constexpr unsigned kShift = Qt::ShiftModifier;
constexpr unsigned kCtrl = Qt::ControlModifier;
constexpr unsigned kAlt = Qt::AltModifier;
// Alt with a key of the numeric keypad.
constexpr unsigned kAltPad = Qt::AltModifier | Qt::KeypadModifier;

// Builds one key of a row. CreateActionsAndMenus later turns it into a single-key QKeySequence by
// casting the modifiers back to Qt::KeyboardModifiers.
CommandKey Key(int key, unsigned modifiers = kNone)
{
    return CommandKey{key, modifiers};
}

// The application's keys of a 3D view command.
std::vector<CommandKey> ViewKeys(uint32_t id)
{
    // Gathers every entry of kViewAccelerators whose command is this id, in that table's order.
    // This lets a menu row carry the same keys the view itself uses. If no entry matches, the
    // vector is empty and the row gets no shortcut.
    std::vector<CommandKey> keys;
    for (const ViewAccelerator& accelerator : kViewAccelerators)
        if (accelerator.command == id)
            keys.push_back(Key(accelerator.key, accelerator.modifiers));
    // MakeCommandTable runs only once, through the static in CommandTable, so each of these scans
    // happens once per run.
    return keys;
}

// Row fields in order are id, kind, menu family, text, keys, handler, then the optional
// separatorBefore and checkable flags (see the Tools bar row: false, true). Within a family, menu
// items follow table order: the Object menu opens with New light and Rename, then New object. For
// an id with two rows of the same kind, only the first is ever found or given an action. Every
// action is a window shortcut, so a key given to two rows is ambiguous. Rows in M::None get an
// action but no menu.
std::vector<FrameCommand> MakeCommandTable()
{
    using K = CommandKind;
    using M = MenuFamily;
    // One row per command; keep it so (a new command is one row).
    // clang-format off
    std::vector<FrameCommand> t = {
        // File
        {kCmdFileNew, K::Command, M::File, "&New", {Key(Qt::Key_F3, kCtrl)},
         Call(&CMainFrame::OnFileNew)},
        {kCmdFileOpen, K::Command, M::File, "&Open...",
         {Key(Qt::Key_F3), Key(Qt::Key_O, kCtrl)}, Call(&CMainFrame::OnFileOpen)},
        {kCmdFileSave, K::Command, M::File, "&Save", {Key(Qt::Key_F2)},
         Call(&CMainFrame::OnFileSave)},
        {kCmdFileSaveAs, K::Command, M::File, "Save &As...", {Key(Qt::Key_F2, kCtrl)},
         Call(&CMainFrame::OnFileSaveAs)},
        {kCmdOpenProject, K::Command, M::File, "Open &Project...", {},
         Call(&CMainFrame::OnOpenProject), true},
        {kCmdSaveProject, K::Command, M::File, "Save P&roject", {},
         Call(&CMainFrame::OnSaveProject)},
        {kCmdSaveProjectAs, K::Command, M::File, "Save Project As...", {},
         Call(&CMainFrame::OnSaveProjectAs)},
        {kCmdAppExit, K::Command, M::File, "E&xit", {}, Call(&CMainFrame::OnAppExit), true},

        // Edit
        {kCmdTranslateMode, K::Command, M::Edit, "&Translate", {Key(Qt::Key_T)},
         Call(&CMainFrame::OnTranslateMode)},
        {kCmdRotateMode, K::Command, M::Edit, "&Rotate", {Key(Qt::Key_R)},
         Call(&CMainFrame::OnRotateMode)},
        {kCmdScaleMode, K::Command, M::Edit, "&Scale", {Key(Qt::Key_S)},
         Call(&CMainFrame::OnScaleMode)},

        // View
        {kToolsBarId, K::Command, M::View, "&Tools bar", {},
         [](CMainFrame& f, const CommandArgs&) { f.ToggleControlBar(kToolsBarId); }, false,
         true},
        {kToolsBarId, K::Update, M::None, "", {},
         [](CMainFrame& f, const CommandArgs&) { f.UpdateControlBarCheck(kToolsBarId); }},
        {kCmdToggleSelectionBar, K::Command, M::View, "&Selection bar", {},
         Call(&CMainFrame::OnToggleSelectionBar)},
        {kCmdShowCharacterTools, K::Command, M::View, "&Character tools",
         {Key(Qt::Key_J, kCtrl)}, Call(&CMainFrame::OnShowCharacterTools)},
        {kCmdConfigureViewports, K::Command, M::View, "Configure &viewports...",
         {Key(Qt::Key_F9, kShift)}, Call(&CMainFrame::OnConfigureViewports), true},
        {kCmdResetCameras, K::Command, M::View, "&Reset cameras", {Key(Qt::Key_Space, kShift)},
         Call(&CMainFrame::OnResetCameras)},
        {kCmdMinimise, K::Command, M::View, "Restore &viewports", ViewKeys(kCmdMinimise),
         ViewCommand(kCmdMinimise)},
        {kCmdNextPane, K::Command, M::View, "Ne&xt pane", {Key(Qt::Key_F6)},
         Call(&CMainFrame::OnNextPane), true},
        {kCmdPrevPane, K::Command, M::View, "Pre&vious pane", {Key(Qt::Key_F6, kShift)},
         Call(&CMainFrame::OnPrevPane)},

        // Object
        {kCmdNewLight, K::Command, M::Object, "New &light",
         {Key(Qt::Key_0, kShift | Qt::AltModifier)}, Call(&CMainFrame::NewLight)},
        {kCmdRenameObject, K::Command, M::Object, "Re&name...", {Key(Qt::Key_G, kShift)},
         Call(&CMainFrame::OnRenameObject)},

        // Material
        {kCmdBrowseMaterialsKey, K::Command, M::Material, "&Browse materials...",
         {Key(Qt::Key_F8)}, Call(&CMainFrame::OnBrowseMaterials)},
        {kCmdBrowseMaterials, K::Command, M::None, "Browse materials", {},
         Call(&CMainFrame::OnBrowseMaterials)},

        // Mapping
        {kCmdEditSelectionMapping, K::Command, M::Mapping, "&Edit mapping", {Key(Qt::Key_F5)},
         Call(&CMainFrame::EditSelectionMapping)},
        {kCmdManualMap, K::Command, M::Mapping, "&Manual map", ViewKeys(kCmdManualMap),
         ViewCommand(kCmdManualMap)},
        {kCmdRoadMap, K::Command, M::Mapping, "&Road map", ViewKeys(kCmdRoadMap),
         ViewCommand(kCmdRoadMap)},

        // Tools
        {kCmdPreferences, K::Command, M::Tools, "&Preferences...", {Key(Qt::Key_P, kShift)},
         Call(&CMainFrame::OnPreferences)},
        {kCmdEngineRegistry, K::Command, M::Tools, "Engine &registry...",
         {Key(Qt::Key_R, kShift)}, Call(&CMainFrame::OnShowEngineRegistry)},
        {kCmdWorkingFolder, K::Command, M::Tools, "&Working folder...", {},
         Call(&CMainFrame::OnWorkingDirectory)},
        {kCmdGridDialog, K::Command, M::Tools, "&Grid...", {}, Call(&CMainFrame::OnGridDialog)},
        {kCmdStartRedrawTimer, K::Command, M::Tools, "Start re&draw timer", {},
         Call(&CMainFrame::OnStartRedrawTimer), true},
        {kCmdStopRedrawTimer, K::Command, M::Tools, "Stop redra&w timer", {},
         Call(&CMainFrame::OnStopRedrawTimer)},
        {kCmdSmoothingGroups2, K::Command, M::Tools, "S&moothing groups...", {},
         Call(&CMainFrame::OnSmoothingGroups2)},
        {kCmdFrameSmoothingGroups, K::Command, M::None, "Smoothing groups",
         {Key(Qt::Key_Z, kShift)}, Call(&CMainFrame::OnSmoothingGroups)},
        {kCmdToggleDefaultBody, K::Command, M::Tools, "&Biped on or off", {},
         Call(&CMainFrame::OnToggleDefaultBody), true},
        {kCmdImportSkeletonFile, K::Command, M::Tools, "&Import skeleton...",
         {Key(Qt::Key_K, kCtrl)}, Call(&CMainFrame::OnImportSkeletonFile)},
        {kCmdSaveSkeletonFile, K::Command, M::Tools, "Save s&keleton...", {},
         Call(&CMainFrame::OnSaveSkeletonFile)},
        {kCmdQuickSliceActiveBody, K::Command, M::Tools, "&Quick slice body", {},
         Call(&CMainFrame::OnQuickSliceBody)},
        {kCmdQuickExportActiveBody, K::Command, M::Tools, "Quick e&xport body...", {},
         Call(&CMainFrame::OnQuickExportBody)},

        // Help
        {kCmdAppAbout, K::Command, M::Help, "&About Trellik...", {Key(Qt::Key_F1, kCtrl)},
         Call(&CMainFrame::OnAppAbout)},

        // The status panes.
        {kPaneActionFactor, K::Update, M::None, "", {},
         Call(&CMainFrame::OnUpdateActionFactorPane)},
        {kPaneCounts, K::Update, M::None, "", {}, Call(&CMainFrame::OnUpdateCountsPane)},
        {kPaneObject, K::Update, M::None, "", {}, Call(&CMainFrame::OnUpdateObjectPane)},
        {kPaneMaterial, K::Update, M::None, "", {}, Call(&CMainFrame::OnUpdateMaterialPane)},

        // The Selection bar's spin.
        {kSelectionToleranceSpin, K::SpinDelta, M::None, "", {},
         [](CMainFrame& f, const CommandArgs& a) {
             // SpinDelta rows read position and delta from the args. OnNotify passes the args
             // through unchanged, so whoever raises this kind must fill both.
             f.OnSelectionToleranceSpin(a.position, a.delta);
         }},

        // The Character tools bar and the body's tool buttons.
        {kCmdBodyModeBit2, K::Command, M::None, "Body mode 2", {},
         Call(&CMainFrame::OnBodyModeBit2)},
        {kCmdBodyModeBit4, K::Command, M::None, "Body mode 4", {},
         Call(&CMainFrame::OnBodyModeBit4)},
        {kCmdBodyModeBit1, K::Command, M::None, "Body mode 1", {},
         Call(&CMainFrame::OnBodyModeBit1)},
        {kCmdBodyMirroring, K::Command, M::None, "Mirroring", {}, Nothing()},
        {kCmdOpenBodyFile, K::Command, M::None, "Open body", {},
         Call(&CMainFrame::OnOpenBodyFile)},
        {kCmdSaveBodyFile, K::Command, M::None, "Save body", {},
         Call(&CMainFrame::OnSaveBodyFile)},
        {kCmdExportActiveBody, K::Command, M::None, "Export body", {},
         Call(&CMainFrame::OnExportBody)},
        {kCmdSliceActiveBody, K::Command, M::None, "Slice body", {},
         Call(&CMainFrame::OnSliceBody)},
        {kBodyBoneCombo, K::ComboChange, M::None, "", {},
         [](CMainFrame& f, const CommandArgs& a) { f.OnSelectBodyBone(a.index); }},

        // Objects: new, import, save, remove, the imports of one file.
        {kCmdNewObject, K::Command, M::Object, "&New object...", {Key(Qt::Key_Insert)},
         Call(&CMainFrame::NewObject)},
        {kCmdImportDataFileButton, K::Command, M::Object, "&Import data file...",
         {Key(Qt::Key_F3, kShift)}, Call(&CMainFrame::ImportDataFile)},
        {kCmdImportDataFile, K::Command, M::None, "Import data file", {},
         Call(&CMainFrame::ImportDataFile)},
        {kCmdImportDataFile2, K::Command, M::None, "Import data file", {},
         Call(&CMainFrame::ImportDataFile)},
        {kCmdSaveObject, K::Command, M::Object, "&Save object", {}, Call(&CMainFrame::SaveObject)},
        {kCmdSaveObjectButton, K::Command, M::None, "Save object", {},
         Call(&CMainFrame::SaveObject)},
        {kCmdSaveObjectAs, K::Command, M::Object, "Save object &as...", {},
         Call(&CMainFrame::SaveObjectAs)},
        {kCmdRemoveObject, K::Command, M::Object, "&Remove object", {},
         Call(&CMainFrame::RemoveObject)},
        {kCmdImportModelFile, K::Command, M::Object, "Import &model file...",
         {Key(Qt::Key_I, kShift)}, Call(&CMainFrame::OnImportModelFile), true},
        {kCmdImportActorFile, K::Command, M::Object, "Import a&ctor file...",
         {Key(Qt::Key_I, kCtrl)}, Call(&CMainFrame::OnImportActorFile)},
        {kCmdImportAsciiFile, K::Command, M::Object, "Import AS&CII file...",
         {Key(Qt::Key_I, kAlt)}, Call(&CMainFrame::OnImportAsciiFile)},
        {kCmdImport3dsFile, K::Command, M::Object, "Import &3D Studio file...", {},
         Call(&CMainFrame::OnImport3dsFile)},
        {kCmdTranslateObjectDialog, K::Command, M::Object, "&Translate object...",
         {Key(Qt::Key_T, kAlt)}, Call(&CMainFrame::OnTranslateObjectDialog), true},
        {kCmdScaleObjectDialog, K::Command, M::Object, "Sca&le object...", {Key(Qt::Key_Q, kAlt)},
         Call(&CMainFrame::OnScaleObjectDialog)},

        // Materials and palettes.
        {kCmdLoadMaterial, K::Command, M::Material, "&Load material...", {Key(Qt::Key_P, kAlt)},
         Call(&CMainFrame::LoadMaterial), true},
        {kCmdNewMaterial, K::Command, M::Material, "&New material", {Key(Qt::Key_M, kCtrl)},
         Call(&CMainFrame::NewMaterial)},
        {kCmdNewMaterialFolder, K::Command, M::Material, "New &folder...",
         {Key(Qt::Key_F, kShift)}, Call(&CMainFrame::NewMaterialFolder)},
        {kCmdReloadMaterialTextures, K::Command, M::Material, "&Reload textures",
         {Key(Qt::Key_F4)},
         [](CMainFrame& f, const CommandArgs&) { f.ReloadMaterialTextures(0); }},
        {kCmdReloadAllMaterialTextures, K::Command, M::Material, "Reload &all textures",
         {Key(Qt::Key_F4, kShift)},
         [](CMainFrame& f, const CommandArgs&) { f.ReloadMaterialTextures(1); }},
        {kCmdLoadPalette, K::Command, M::Material, "Load &palette...", {Key(Qt::Key_F2, kShift)},
         Call(&CMainFrame::LoadPalette), true},

        // Edit modes: levels, axes, pick mode, the selection.
        {kCmdObjectLevel, K::Command, M::Edit, "&Objects", {Key(Qt::Key_O)},
         Call(&CMainFrame::OnObjectLevel), true},
        {kCmdFaceLevel, K::Command, M::Edit, "&Faces", {Key(Qt::Key_F)},
         Call(&CMainFrame::OnFaceLevel)},
        {kCmdVertexLevel, K::Command, M::Edit, "&Vertices", {Key(Qt::Key_V)},
         Call(&CMainFrame::OnVertexLevel)},
        {kCmdEdgeLevel, K::Command, M::Edit, "&Edges", {Key(Qt::Key_E)},
         Call(&CMainFrame::OnEdgeLevel)},
        {kCmdToggleModeC, K::Command, M::Edit, "Level &C", {Key(Qt::Key_C)},
         Call(&CMainFrame::OnToggleModeC)},
        {kCmdToggleModeM, K::Command, M::Edit, "Level &M", {Key(Qt::Key_M)},
         Call(&CMainFrame::OnToggleModeM)},
        {kCmdCycleAxis, K::Command, M::Edit, "Ne&xt axis", {Key(Qt::Key_Tab)},
         Call(&CMainFrame::OnCycleAxis), true},
        {kCmdSpaceKey, K::Command, M::Edit, "&Pick mode", {Key(Qt::Key_Space)},
         Call(&CMainFrame::OnSpaceKey)},
        {kCmdToggleSelectionHighlight, K::Command, M::Edit, "&Highlight selection",
         {Key(Qt::Key_H)}, Call(&CMainFrame::OnToggleSelectionHighlight), true},
        {kCmdDeselectEverything, K::Command, M::Edit, "&Deselect", {Key(Qt::Key_D)},
         Call(&CMainFrame::OnDeselectEverything)},
        {kCmdDeleteSelected, K::Command, M::Edit, "De&lete", {Key(Qt::Key_Delete)},
         Call(&CMainFrame::OnDeleteSelected)},

        // The Tools bar's buttons.
        {kToolPick, K::Command, M::None, "Pick", {}, Call(&CMainFrame::OnTogglePickMode)},
        {kToolTranslate, K::Command, M::None, "Translate", {}, Call(&CMainFrame::OnToolTranslate)},
        {kToolRotate, K::Command, M::None, "Rotate", {}, Call(&CMainFrame::OnToolRotate)},
        {kToolScale, K::Command, M::None, "Scale", {}, Call(&CMainFrame::OnToolScale)},
        {kToolObjects, K::Command, M::None, "Objects", {}, Call(&CMainFrame::OnToolObjects)},
        {kToolFaces, K::Command, M::None, "Faces", {}, Call(&CMainFrame::OnToolFaces)},
        {kToolVertices, K::Command, M::None, "Vertices", {}, Call(&CMainFrame::OnToolVertices)},
        {kToolActiveMaterial, K::Command, M::None, "Material", {}, Nothing()},

        // Display.
        {kCmdToggleWireframe, K::Command, M::View, "&Wireframe", {Key(Qt::Key_W)},
         Call(&CMainFrame::OnToggleWireframe), true},
        {kCmdToggleWireframe2, K::Command, M::None, "Wireframe", {},
         Call(&CMainFrame::OnToggleWireframe2)},
        {kCmdToggleGridShow, K::Command, M::View, "&Grid", {Key(Qt::Key_G)},
         Call(&CMainFrame::OnToggleGridShow)},
        {kCmdGridConfiguration, K::Command, M::View, "Grid &configuration...",
         {Key(Qt::Key_G, kAlt)}, Call(&CMainFrame::OnGridConfiguration)},
        {kCmdToggleRuler, K::Command, M::View, "R&uler", {}, Call(&CMainFrame::OnToggleRuler)},
        {kCmdDisplayType, K::Command, M::View, "&Display type...", {Key(Qt::Key_F11)},
         Call(&CMainFrame::OnDisplayType)},
        {kCmdObjectMapping, K::Command, M::Mapping, "Map &selection", {Key(Qt::Key_F12)},
         Call(&CMainFrame::OnObjectMapping)},
        // Object and geometry operations, the axis buttons and the Mapping tools bar, the second
        // family of object operations, the ped export, undo and redo, the game tools and the
        // plug-in (FrameOperations.h).
        {kCmdEditUndo, K::Command, M::Edit, "&Undo",
         {Key(Qt::Key_Z, kCtrl), Key(Qt::Key_Backspace, kAlt)}, Call(&CMainFrame::OnEditUndo),
         true},
        {kCmdEditRedo, K::Command, M::Edit, "&Redo", {Key(Qt::Key_Y, kCtrl)},
         Call(&CMainFrame::OnEditRedo)},
        {kCmdUndo, K::Command, M::None, "Undo", {}, Call(&CMainFrame::OnUndo)},
        {kCmdRedo, K::Command, M::None, "Redo", {}, Call(&CMainFrame::OnRedo)},
        {kCmdUndoList, K::Command, M::Edit, "Undo &list...", {}, Call(&CMainFrame::OnUndoList)},
        {kCmdEditCut, K::Command, M::Edit, "&Cut faces", {Key(Qt::Key_X, kCtrl)},
         Call(&CMainFrame::OnEditCut), true},
        {kCmdSelectAllFaces, K::Command, M::Edit, "Select &all faces", {Key(Qt::Key_J, kShift)},
         Call(&CMainFrame::OnSelectAllFaces)},
        {kCmdAxesXY, K::Command, M::Edit, "Axes X &Y", {Key(Qt::Key_6, kCtrl)},
         Call(&CMainFrame::OnAxisXY), true},
        {kCmdAxesXZ, K::Command, M::Edit, "Axes X &Z", {Key(Qt::Key_7, kCtrl)},
         Call(&CMainFrame::OnAxisXZ)},
        {kCmdAxesYZ, K::Command, M::Edit, "Axes Y Z", {Key(Qt::Key_8, kCtrl)},
         Call(&CMainFrame::OnAxisYZ)},
        {kCmdAxisX, K::Command, M::None, "X axis", {}, Call(&CMainFrame::OnAxisX)},
        {kCmdAxisY, K::Command, M::None, "Y axis", {}, Call(&CMainFrame::OnAxisY)},
        {kCmdAxisZ, K::Command, M::None, "Z axis", {}, Call(&CMainFrame::OnAxisZ)},
        {kCmdPlaneMenu, K::Command, M::None, "Two axes", {},
         Call(&CMainFrame::OnAxisMulti)},
        {kCmdPen1, K::Command, M::None, "Road-map pen", {Key(Qt::Key_K)},
         Call(&CMainFrame::OnQuadPaintMode)},
        {kCmdPen2, K::Command, M::None, "Material pen", {Key(Qt::Key_L)},
         Call(&CMainFrame::OnMaterialPickMode)},

        {kCmdResetObjectMatrix, K::Command, M::Object, "&Reset matrix...",
         {Key(Qt::Key_R, kCtrl)}, Call(&CMainFrame::OnResetObjectMatrix), true},
        {kCmdResetObjectMatrixQuiet, K::Command, M::Object, "Reset matrix &quietly", {},
         Call(&CMainFrame::OnResetObjectMatrixQuiet)},
        {kCmdFlip3dStudioAxis, K::Command, M::Object, "Flip 3D &Studio axes...",
         {Key(Qt::Key_S, kAlt)}, Call(&CMainFrame::OnFlip3dStudioAxis)},
        {kCmdExplodeObjectView, K::Command, M::Object, "E&xplode view...",
         {Key(Qt::Key_E, kCtrl)}, Call(&CMainFrame::OnExplodeObjectView)},
        {kCmdChangeObjectDataType, K::Command, M::Object, "Game &data type...",
         {Key(Qt::Key_D, kCtrl)}, Call(&CMainFrame::OnChangeObjectDataType)},
        {kCmdRemoveMaterials, K::Command, M::Object, "Remove &materials...",
         {Key(Qt::Key_Z, kAlt)}, Call(&CMainFrame::OnRemoveMaterials)},
        {kCmdDeleteObjects, K::Command, M::Object, "Delete objects...", {},
         Call(&CMainFrame::OnDeleteObjects)},
        {kCmdModifyGeometry, K::Command, M::Object, "Model &operations...",
         {Key(Qt::Key_T, kShift)}, Call(&CMainFrame::OnModifyGeometry)},
        {kCmdCutByTestPlane, K::Command, M::Object, "Cut by test plane", {},
         Call(&CMainFrame::OnCutByTestPlane)},
        {kCmdFlattenHierarchy, K::Command, M::Object, "&Flatten hierarchy...", {},
         Call(&CMainFrame::OnFlattenHierarchy), true},
        {kCmdAmalgamateModels, K::Command, M::Object, "&Amalgamate...", {Key(Qt::Key_J, kAlt)},
         Call(&CMainFrame::OnAmalgamateModels)},
        {kCmdOptimiseObject, K::Command, M::Object, "O&ptimise...", {Key(Qt::Key_C, kShift)},
         Call(&CMainFrame::OnOptimiseObject)},
        {kCmdCheckObject, K::Command, M::Object, "&Check model", {Key(Qt::Key_C, kCtrl | kShift)},
         Call(&CMainFrame::OnCheckObject)},
        {kCmdFlipTextures, K::Command, M::Object, "Flip &textures", {Key(Qt::Key_K, kShift)},
         Call(&CMainFrame::OnFlipTexturesVertically)},
        {kCmdDeleteSelectedFaces, K::Command, M::Object, "Delete faces...",
         {Key(Qt::Key_N, kAlt)}, [](CMainFrame& f, const CommandArgs&) {
             // The lambda drops the args and calls the member with no arguments, which gives the
             // same effect as a Call() row.
             f.OnDeleteSelectedFaces();
         }, true},
        {kCmdDetachSelection, K::Command, M::Object, "Detac&h selection...",
         {Key(Qt::Key_D, kAlt)}, [](CMainFrame& f, const CommandArgs&) {
             // As above: the args are ignored and the member is called with no arguments.
             f.OnDetachSelection();
         }},
        {kCmdFlipFacesOfSelection, K::Command, M::Object, "Flip faces of selection",
         {Key(Qt::Key_D, kShift)}, Call(&CMainFrame::OnFlipFacesOfSelection)},
        {kCmdFlipSelectedFaces, K::Command, M::Object, "Flip selected faces...",
         {Key(Qt::Key_E, kShift)}, Call(&CMainFrame::OnFlipSelectedFaces)},
        {kCmdBuildFaceFromVertices, K::Command, M::Object, "&Build face",
         {Key(Qt::Key_H, kShift)}, Call(&CMainFrame::OnBuildFaceFromVertices)},
        {kCmdSwapDiagonal, K::Command, M::Object, "S&wap diagonal", {Key(Qt::Key_T, kCtrl)},
         Call(&CMainFrame::OnSwapDiagonal)},
        {kCmdCleanFaces, K::Command, M::None, "Clean faces", {},
         [](CMainFrame& f, const CommandArgs&) { f.OnCleanFaces(); }},
        {kCmdShowVirtualAxisMarkers, K::Command, M::Object, "Axis mar&kers",
         {Key(Qt::Key_9, kCtrl)}, Call(&CMainFrame::OnShowVirtualAxisMarkers), true},
        {kCmdRemoveVirtualAxisMarkers, K::Command, M::Object, "Remove axis markers",
         {Key(Qt::Key_0, kCtrl)}, Call(&CMainFrame::OnRemoveVirtualAxisMarkers)},
        {kCmdAlignWithVirtualAxis, K::Command, M::Object, "A&lign with axis markers...",
         {Key(Qt::Key_Q, kCtrl)}, Call(&CMainFrame::OnAlignWithVirtualAxis)},
        {kCmdAddAxisPoint, K::Command, M::Object, "Add &point", {Key(Qt::Key_4, kCtrl)},
         Aux(kCmdAddAxisPoint), true},
        {kCmdAddArbitraryPlane, K::Command, M::Object, "Add arbitrary plane", {},
         Aux(kCmdAddArbitraryPlane)},
        {kCmdAddArbitraryCubicVolume, K::Command, M::Object, "Add arbitrary cubic volume",
         {Key(Qt::Key_7, kAlt)}, Aux(kCmdAddArbitraryCubicVolume)},
        {kCmdAddAxisAlignedCubicVolume, K::Command, M::Object, "Add axis-aligned cubic volume",
         {Key(Qt::Key_6, kAlt)}, Aux(kCmdAddAxisAlignedCubicVolume)},
        {kCmdAddXPlane, K::Command, M::Object, "Add X plane",
         {Key(Qt::Key_1, kCtrl), Key(Qt::Key_3, kCtrl)}, Aux(kCmdAddXPlane)},
        {kCmdAddYPlane, K::Command, M::Object, "Add Y plane", {}, Aux(kCmdAddYPlane)},
        {kCmdAddZPlane, K::Command, M::Object, "Add Z plane", {Key(Qt::Key_2, kCtrl)},
         Aux(kCmdAddZPlane)},
        {kCmdAddMappedAuxiliaryCube, K::Command, M::Object, "Add mapped cube", {},
         Call(&CMainFrame::OnAddMappedAuxiliaryCube)},

        {kCmdApplyMaterial, K::Command, M::Material, "&Apply material", {Key(Qt::Key_Y, kAlt)},
         [](CMainFrame& f, const CommandArgs&) { f.OnApplyMaterial(); }, true},
        {kCmdFitObjectMapping, K::Command, M::Mapping, "&Object mapping...", {},
         Call(&CMainFrame::OnFitObjectMapping), true},

        {kCmdPreprocessTrack, K::Command, M::Tools, "Preprocess &track...", {Key(Qt::Key_F9)},
         Call(&CMainFrame::OnPreprocessTrack), true},
        {kCmdQuickMapTrack, K::Command, M::Tools, "Quick map trac&k", {Key(Qt::Key_M, kShift)},
         Call(&CMainFrame::OnQuickMapTrack)},
        {kCmdGenerateTrackMap, K::Command, M::Tools, "Track &map...", {Key(Qt::Key_W, kShift)},
         Call(&CMainFrame::OnGenerateTrackMap)},
        {kCmdConvertAscToPhysicsShape, K::Command, M::Tools, "ASC to physics &shape...",
         {Key(Qt::Key_V, kShift)}, Call(&CMainFrame::OnConvertAscToPhysicsShape)},
        {kCmdSetupCar, K::Command, M::Tools, "Set up &car", {Key(Qt::Key_Q, kShift)},
         Call(&CMainFrame::OnSetupCar), true},
        {kCmdSetupWheels, K::Command, M::Tools, "Set up w&heels...", {Key(Qt::Key_W, kCtrl)},
         Call(&CMainFrame::OnSetupWheels)},
        {kCmdMungeAccessory, K::Command, M::Tools, "M&unge accessory...",
         {Key(Qt::Key_A, kShift)}, Call(&CMainFrame::OnMungeAccessory)},
        {kCmdSaveNonCarTextFile, K::Command, M::Tools, "Save &non-car file...",
         {Key(Qt::Key_B, kAlt)}, Call(&CMainFrame::OnSaveNonCarTextFile)},
        {kCmdSavePed, K::Command, M::Tools, "Save pe&d...", {Key(Qt::Key_L, kShift)},
         Call(&CMainFrame::SavePed)},
        {kCmdToggleDevice, K::Command, M::Tools, "Switch output &device", {},
         Call(&CMainFrame::OnToggleDevice), true},
        {kCmdRunPlugin, K::Command, M::Tools, "Run pl&ug-in", {}, Call(&CMainFrame::OnRunPlugin)},

        // The Mapping tools bar: each control reaches the open manual mapping dialog.
        {kMapSpinUTiles, K::SpinDelta, M::None, "", {},
         [](CMainFrame& f, const CommandArgs& a) {
             // The spin's position and delta are passed straight on. What the member does with
             // them is up to OnMappingSpinUTiles.
             f.OnMappingSpinUTiles(a.position, a.delta);
         }},
        {kMapSpinVTiles, K::SpinDelta, M::None, "", {},
         [](CMainFrame& f, const CommandArgs& a) {
             // The same pattern for the V spin: position and delta come from the args unchanged.
             f.OnMappingSpinVTiles(a.position, a.delta);
         }},
        {kMapMirror, K::Command, M::None, "Mirror", {}, Call(&CMainFrame::OnMappingMirror)},
        {kMapFlip, K::Command, M::None, "Flip", {}, Call(&CMainFrame::OnMappingFlip)},
        {kMapNudgeUp, K::Command, M::None, "Nudge up", {Key(Qt::Key_8, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeUp)},
        {kMapNudgeDown, K::Command, M::None, "Nudge down", {Key(Qt::Key_2, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeDown)},
        {kMapNudgeRight, K::Command, M::None, "Nudge right", {Key(Qt::Key_6, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeRight)},
        {kMapNudgeLeft, K::Command, M::None, "Nudge left", {Key(Qt::Key_4, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeLeft)},
        {kMapNudgeUpRight, K::Command, M::None, "Nudge up right", {Key(Qt::Key_9, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeUpRight)},
        {kMapNudgeUpLeft, K::Command, M::None, "Nudge up left", {Key(Qt::Key_7, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeUpLeft)},
        {kMapNudgeDownRight, K::Command, M::None, "Nudge down right", {Key(Qt::Key_3, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeDownRight)},
        {kMapNudgeDownLeft, K::Command, M::None, "Nudge down left", {Key(Qt::Key_1, kAltPad)},
         Call(&CMainFrame::OnMappingNudgeDownLeft)},
        {kMapSlideMode, K::Command, M::None, "Slide", {}, Call(&CMainFrame::OnMappingSlideMode)},
        {kMapSpinMode, K::Command, M::None, "Spin", {}, Call(&CMainFrame::OnMappingSpinMode)},
        {kMapScaleMode, K::Command, M::None, "Scale", {}, Call(&CMainFrame::OnMappingScaleMode)},
        {kMapShearMode, K::Command, M::None, "Shear", {}, Call(&CMainFrame::OnMappingShearMode)},
        {kMapResetMapping, K::Command, M::None, "Reset mapping", {Key(Qt::Key_0, kAltPad)},
         Call(&CMainFrame::OnMappingReset)},
        {kMapLiveUpdate, K::Command, M::None, "Live update", {}, Call(&CMainFrame::OnMappingToggleLiveUpdate)},
        {kMapSnap, K::Command, M::None, "Snap", {}, Call(&CMainFrame::OnMappingSnap)},
        {kMapAlignHoriz, K::Command, M::None, "Align horizontally", {}, Call(&CMainFrame::OnMappingAlignHoriz)},
        {kMapAlignVert, K::Command, M::None, "Align vertically", {}, Call(&CMainFrame::OnMappingAlignVert)},
        {kMapCropKeepIn, K::Command, M::None, "Crop, keep inside", {}, Call(&CMainFrame::OnMappingCropKeepIn)},
        {kMapCropKeepOut, K::Command, M::None, "Crop, keep outside", {},
         Call(&CMainFrame::OnMappingCropKeepOut)},
        {kMapSpin90, K::Command, M::None, "Turn 90 degrees", {}, Call(&CMainFrame::OnMappingSpin90)},
        {kMapSpin90Anti, K::Command, M::None, "Turn back 90 degrees", {},
         Call(&CMainFrame::OnMappingSpin90Anti)},
        {kMapMaxFit, K::Command, M::None, "Fit", {}, Call(&CMainFrame::OnMappingMaxFit)},
        {kMapDecreaseIncrement, K::Command, M::None, "Smaller steps",
         {Key(Qt::Key_Minus, kAltPad)}, Call(&CMainFrame::OnMappingDecreaseIncrement)},
        {kMapIncreaseIncrement, K::Command, M::None, "Larger steps", {Key(Qt::Key_Plus, kAltPad)},
         Call(&CMainFrame::OnMappingIncreaseIncrement)},
        {kMapUnused1307, K::Command, M::None, "", {}, Call(&CMainFrame::OnMappingCommand1307)},
        {kMapUnused1308, K::Command, M::None, "", {}, Call(&CMainFrame::OnMappingCommand1308)},
        {kMapUnusedPS, K::Command, M::None, "", {}, Call(&CMainFrame::OnMappingCommand1693)},
        {kMapProjectionMenu, K::Command, M::None, "Projection", {Key(Qt::Key_5, kAltPad)},
         Call(&CMainFrame::OnMappingSelect)},
        {kProjectXY, K::Command, M::None, "X Y", {}, Call(&CMainFrame::OnMappingProjectFromXY)},
        {kProjectXZ, K::Command, M::None, "X Z", {}, Call(&CMainFrame::OnMappingProjectFromXZ)},
        {kProjectYZ, K::Command, M::None, "Y Z", {}, Call(&CMainFrame::OnMappingProjectFromYZ)},
        {kProjectNegXNegY, K::Command, M::None, "X- Y-", {}, Call(&CMainFrame::OnMappingProjectFromNegXNegY)},
        {kProjectNegXNegZ, K::Command, M::None, "X- Z-", {}, Call(&CMainFrame::OnMappingProjectFromNegXNegZ)},
        {kProjectNegYNegZ, K::Command, M::None, "Y- Z-", {}, Call(&CMainFrame::OnMappingProjectFromNegYNegZ)},
        {kProjectXNegY, K::Command, M::None, "X Y-", {}, Call(&CMainFrame::OnMappingProjectFromXNegY)},
        {kProjectXNegZ, K::Command, M::None, "X Z-", {}, Call(&CMainFrame::OnMappingProjectFromXNegZ)},
        {kProjectYNegZ, K::Command, M::None, "Y Z-", {}, Call(&CMainFrame::OnMappingProjectFromYNegZ)},
        {kProjectNegXY, K::Command, M::None, "X- Y", {}, Call(&CMainFrame::OnMappingProjectFromNegXY)},
        {kProjectNegXZ, K::Command, M::None, "X- Z", {}, Call(&CMainFrame::OnMappingProjectFromNegXZ)},
        {kProjectNegYZ, K::Command, M::None, "Y- Z", {}, Call(&CMainFrame::OnMappingProjectFromNegYZ)},

        // Commands of these families that do nothing.
        {kCmdNothing33208, K::Command, M::None, "", {}, Nothing()},
        {kCmdNothing33236, K::Command, M::None, "", {}, Nothing()},
        {kCmdNothing33275, K::Command, M::None, "", {}, Nothing()},
        {kCmdNothing33286, K::Command, M::None, "", {}, Nothing()},
        {kCmdNothing33289, K::Command, M::None, "", {}, Nothing()},
        {kCmdNothing33291, K::Command, M::None, "", {}, Nothing()},

        // Commands that do nothing.
        {33154, K::Command, M::None, "", {}, Nothing()},
        {33186, K::Command, M::None, "", {Key(Qt::Key_B)}, Nothing()},
        {33187, K::Command, M::None, "", {Key(Qt::Key_Return)}, Nothing()},
        {32807, K::Command, M::None, "", {}, Nothing()},
        {32813, K::Command, M::None, "", {}, Nothing()},
        {32841, K::Command, M::None, "", {}, Nothing()},
        {33025, K::Command, M::None, "", {}, Nothing()},
    };
    // clang-format on
    return t;
}

// [SECTION] Typing keys

// Whether the widget is one the user types text or numbers into.
bool IsTextEntry(const QWidget* w)
{
    // With no focused widget, nothing is typing, so every shortcut is free to fire.
    if (w == nullptr)
        return false;
    // A read-only line edit does not count as typing. Plain keys such as T still reach the
    // window's actions, for example Translate mode.
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    // QAbstractSpinBox covers both integer and floating spin boxes. Only editable ones keep their
    // keys.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    // A combo box takes typed text only when it is editable. A plain drop-down leaves letter keys
    // to the shortcuts.
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    // Any other widget (buttons, trees, the 3D view) leaves its keys to the window's shortcuts.
    return false;
}

// Whether a text field would take the key as typing (or moving through the form).
bool IsTypingKey(const QKeyEvent& event)
{
    // Ctrl, Alt or Meta means the key is never treated as typing, so such combinations stay
    // shortcuts even while a field has focus. Shift is not excluded: Shift+G types a capital G
    // into a field rather than renaming an object.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    // These keys edit or move through a form. Several of them are also table shortcuts (Tab cycles
    // the axis, Space sets pick mode, Delete, Insert, Return). In a text field they do their field
    // job instead, so Tab moves to the next field.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
        return true;
    default:
        // Otherwise the key counts as typing only if its text starts with a printable character.
        // For example "s" is typing, while a key whose text is empty or not printable stays free
        // for shortcuts.
        return !event.text().isEmpty() && event.text().at(0).isPrint();
    }
}

// A menu's mnemonic is an Alt key of the window as the table's keys are: the titles keep clear
// of every Alt+letter the editor binds (Q, T, P, G, S, I, Z, N, D, Y, J, B), else both would be
// ambiguous and neither would work.
QString MenuTitle(MenuFamily family)
{
    switch (family) {
    case MenuFamily::File:
        return QStringLiteral("&File");
    case MenuFamily::Edit:
        return QStringLiteral("&Edit");
    case MenuFamily::View:
        return QStringLiteral("&View");
    case MenuFamily::Object:
        return QStringLiteral("&Object");
    case MenuFamily::Material:
        return QStringLiteral("&Material");
    case MenuFamily::Mapping:
        // "M&apping" takes A because M is already the Material menu's mnemonic.
        return QStringLiteral("M&apping");
    case MenuFamily::Tools:
        // "Too&ls" takes L because Alt+T is bound to the Translate object dialog.
        return QStringLiteral("Too&ls");
    case MenuFamily::Help:
        return QStringLiteral("&Help");
    // M::None has no menu. It and any value outside the switch fall through to an empty title.
    // CreateActionsAndMenus only asks for the eight real families.
    case MenuFamily::None:
        break;
    }
    return QString();
}

} // namespace

// The table is built on the first call; a function-local static is initialised once even across
// threads. Later calls return the same vector.
const std::vector<FrameCommand>& CMainFrame::CommandTable()
{
    static const std::vector<FrameCommand> table = MakeCommandTable();
    return table;
}

// [SECTION] Dispatch

const FrameCommand* CMainFrame::FindRow(uint32_t id, CommandKind kind) const
{
    // A linear scan that returns the first row matching both id and kind. Because kind is part of
    // the match, kToolsBarId can have both a Command row and an Update row. A later row with the
    // same id and kind is never reached.
    for (const FrameCommand& row : m_table)
        if (row.id == id && row.kind == kind)
            return &row;
    return nullptr;
}

// Unlike FindRow, the kind is ignored. An id with only an Update row, such as kPaneCounts, counts
// as present, yet OnCommand on it returns false.
bool CMainFrame::HasRow(uint32_t id) const
{
    for (const FrameCommand& row : m_table)
        if (row.id == id)
            return true;
    return false;
}

// A plain command: the Command kind with default args. A Command row only ever receives empty
// args, so it must not rely on position, delta or index.
bool CMainFrame::OnCommand(uint32_t id)
{
    return OnNotify(id, CommandKind::Command, CommandArgs{});
}

bool CMainFrame::OnNotify(uint32_t id, CommandKind kind, const CommandArgs& args)
{
    // False means nobody handled the id. That happens when no row matches the id and kind, or when
    // the row's std::function is empty. A Nothing() row is not empty and returns true.
    const FrameCommand* row = FindRow(id, kind);
    if (row == nullptr || !row->handler)
        return false;
    // A copy: a handler may be what replaces the table's rows (a test's).
    const CommandHandler handler = row->handler;
    handler(*this, args);
    // Every handled command refreshes check marks and status panes, even if the handler changed
    // nothing. A handler that itself calls OnCommand causes a nested refresh before this one.
    UpdateCommandUI();
    return true;
}

void CMainFrame::UpdateCommandUI()
{
    // Runs every Update row, in table order and with empty args: the Tools bar check and the four
    // status panes. Update rows are reached only here, never through OnCommand.
    for (const FrameCommand& row : m_table)
        if (row.kind == CommandKind::Update && row.handler)
            row.handler(*this, CommandArgs{});
}

QAction* CMainFrame::GetCommandAction(uint32_t id) const
{
    // Returns the first action made for the id. It returns null before CreateActionsAndMenus has
    // run, and for ids without a Command row, such as the status panes.
    for (const auto& [rowId, action] : m_actions)
        if (rowId == id)
            return action;
    return nullptr;
}

// [SECTION] Actions and menus

void CMainFrame::CreateActionsAndMenus()
{
    // The order here is the order of the menu bar. MenuFamily::None is left out, so its rows never
    // land in a menu.
    static const MenuFamily kFamilies[] = {
        MenuFamily::File,     MenuFamily::Edit,    MenuFamily::View,  MenuFamily::Object,
        MenuFamily::Material, MenuFamily::Mapping, MenuFamily::Tools, MenuFamily::Help};
    // Pairs each family with its menu, for lookup while the actions are placed. m_menus keeps the
    // menus afterwards.
    std::vector<std::pair<MenuFamily, QMenu*>> menus;
    for (MenuFamily family : kFamilies) {
        QMenu* menu = menuBar()->addMenu(MenuTitle(family));
        // Each menu refreshes the command UI just before it opens, so its check marks are current.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        menus.emplace_back(family, menu);
        m_menus.push_back(menu);
        if (family == MenuFamily::File)
            m_fileMenu = menu;
    }
    for (const FrameCommand& row : m_table) {
        // Skips rows that are not commands. It also skips an id that already has an action, so
        // only the first Command row of an id gets one.
        if (row.kind != CommandKind::Command || GetCommandAction(row.id) != nullptr)
            continue;
        // The row text is read as Latin-1, and its & marks the item's mnemonic. The action is
        // owned by the frame.
        auto* action = new QAction(QString::fromLatin1(row.text), this);
        // The name is "command" followed by the id, so row 33154 gives "command33154". This lets
        // an action be found by name.
        action->setObjectName(QStringLiteral("command%1").arg(row.id));
        QList<QKeySequence> keys;
        for (const CommandKey& key : row.keys)
            keys.push_back(QKeySequence(
                QKeyCombination(Qt::KeyboardModifiers(key.modifiers), Qt::Key(key.key))));
        // An empty list, for rows without keys, leaves the action with no shortcut.
        action->setShortcuts(keys);
        // A window shortcut fires while this window is active, wherever the focus is in it. The
        // eventFilter's ShortcutOverride rule is what keeps typing keys in text fields.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(row.checkable);
        const uint32_t id = row.id;
        // The id is captured, not the row, so the connection does not depend on where the row is
        // stored. Menu clicks, shortcuts and direct calls all go through OnCommand and share its
        // UI refresh.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // Window-wide: the keys work whether or not the action is in a menu.
        addAction(action);
        // Recorded so that GetCommandAction, and with it the test above, can find the action for
        // its id.
        m_actions.emplace_back(id, action);
        for (auto& [family, menu] : menus)
            if (family == row.menu) {
                // A separator goes in only when the menu already has items, so no menu starts with
                // one. In File, Open Project's flag puts a line after Save As.
                if (row.separatorBefore && !menu->isEmpty())
                    menu->addSeparator();
                menu->addAction(action);
            }
    }
    // A family that ended up with no rows would otherwise show an empty title on the bar.
    for (auto& [family, menu] : menus)
        menu->menuAction()->setVisible(!menu->isEmpty());
    // This second aboutToShow slot runs after the UpdateCommandUI one, since Qt calls slots in the
    // order they were connected.
    if (m_fileMenu != nullptr)
        connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { RebuildRecentFiles(); });
}

void CMainFrame::RebuildRecentFiles()
{
    // The recent-file items and their separator are deleted and made again each time File opens.
    // This way they always match m_recent.
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        delete action;
    }
    m_recentActions.clear();
    // With no list or an empty one, neither items nor a separator are added.
    if (m_recent == nullptr || m_recent->Files().empty())
        return;
    // Exit is the insertion point. If it were null, insertAction would append the items at the end
    // of the menu.
    QAction* exit = GetCommandAction(kCmdAppExit);
    const std::vector<std::string>& files = m_recent->Files();
    for (size_t i = 0; i < files.size(); i++) {
        // Items are numbered from 1 and the digit is the mnemonic. Only the file name is shown:
        // "models/car.obj" at index 0 becomes "&1 car.obj".
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(
            QString::fromStdString(std::filesystem::path(files[i]).filename().string()));
        auto* action = new QAction(text, this);
        // Named from kCmdFileMru1 plus the index, so the third file is named after kCmdFileMru1 +
        // 2. These ids have no table row and no shortcut.
        action->setObjectName(QStringLiteral("command%1").arg(kCmdFileMru1 + i));
        action->setToolTip(QString::fromStdString(files[i]));
        // The index is captured. Because the list is rebuilt on every open, it still matches
        // m_recent's order when the item is clicked.
        connect(action, &QAction::triggered, this, [this, i] { OnOpenRecentFile(i); });
        // Each item goes just before Exit, which keeps them in order: 1, 2, 3, then the separator,
        // then Exit.
        m_fileMenu->insertAction(exit, action);
        m_recentActions.push_back(action);
    }
    QAction* separator = new QAction(this);
    separator->setSeparator(true);
    m_fileMenu->insertAction(exit, separator);
    // The separator is kept with the items, so the next rebuild deletes it as well.
    m_recentActions.push_back(separator);
}

bool CMainFrame::RouteKeyToView(QObject* watched, const QKeyEvent& key)
{
    // No view means nothing to route. An event already addressed to the view is left alone, so the
    // copy sent below is not routed again. Non-widget objects, such as QWindows, are ignored
    // because the code below needs a widget.
    if (m_3dView == nullptr || watched == m_3dView || !watched->isWidgetType())
        return false;
    // Only keys the view maps to a virtual key are routed, and never with Ctrl, Alt or Meta. Those
    // combinations stay window shortcuts.
    if (C3DView::VirtualKeyOf(key.key(), unsigned(key.modifiers())) == 0 ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return false;
    // m_viewKeys holds every key whose press went to the view and has not yet been released.
    const auto held = std::find(m_viewKeys.begin(), m_viewKeys.end(), key.key());
    // A release or an auto-repeat is routed only if its press was. The view then never gets a
    // release without its press, and a key pressed elsewhere is released there too.
    if (key.type() == QEvent::KeyRelease || key.isAutoRepeat()) {
        if (held == m_viewKeys.end())
            return false;
        // A real release forgets the key. An auto-repeat release, which Qt pairs with each
        // repeated press, keeps it until the key is let go. Holding a key over the view gives one
        // routed press, routed repeats, and one final routed release that ends its entry.
        if (key.type() == QEvent::KeyRelease && !key.isAutoRepeat())
            m_viewKeys.erase(held);
    } else {
        // Only keys meant for this window: not those of a dialog, a menu or the splash window
        // over it, nor those a text field types.
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        // Floating dock widgets and tool bars are windows of their own whose parent is this frame.
        // Keys pressed in them still count as this window's.
        const bool ours = window == this || ((qobject_cast<const QDockWidget*>(window) != nullptr ||
                                              qobject_cast<const QToolBar*>(window) != nullptr) &&
                                             window->parentWidget() == this);
        // A new press of a key still listed drops the stale entry first. If the press is turned
        // down below, its later release will not reach the view. If it is taken, it is listed
        // again, only once.
        if (held != m_viewKeys.end())
            m_viewKeys.erase(held);
        // Turned down while a modal dialog, popup or splash window is up, while the view is hidden
        // or not under the mouse, or while a text field has focus. In those cases the key keeps
        // its normal path.
        if (!ours || QApplication::activeModalWidget() != nullptr ||
            QApplication::activePopupWidget() != nullptr || CSplashWnd::Instance() != nullptr ||
            !m_3dView->isVisible() || !m_3dView->underMouse() ||
            IsTextEntry(QApplication::focusWidget()))
            return false;
        m_viewKeys.push_back(key.key());
    }
    // A new event carries the same key, modifiers, native codes, text, repeat flag and count. It
    // is delivered to the view at once by sendEvent, and returning true consumes the original.
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                   key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                   key.count());
    QApplication::sendEvent(m_3dView, &copy);
    return true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The 3D view's keys act on the viewport under the mouse.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        RouteKeyToView(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    // A shortcut is only tried when the focused widget does not want the key: a text field or a
    // spin box keeps whatever it types.
    if (event->type() == QEvent::ShortcutOverride) {
        // Qt sends ShortcutOverride before the key press.
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsTextEntry(QApplication::focusWidget()) && IsTypingKey(*key)) {
            // Accepting the ShortcutOverride tells Qt the focused widget wants the key. No window
            // shortcut fires, and the key arrives as an ordinary KeyPress. Typing S in a spin box
            // writes S instead of switching to Scale mode.
            key->accept();
            return true;
        }
    }
    // Every other event, and any key this rule leaves alone, goes on to QMainWindow's own filter.
    return QMainWindow::eventFilter(watched, event);
}
