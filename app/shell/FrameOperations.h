// The numbers and the shared steps of the main frame's operations on objects, models and
// selections: the object and geometry commands, the axis buttons and the Mapping tools bar, the
// second family of object commands, the ped export, undo and redo, and the tool forwarders
// (MainFrmGeometry.cpp, MainFrmMapping.cpp, MainFrmOperations.cpp, MainFrmPed.cpp,
// MainFrmUndo.cpp).
//
// The edits themselves are the Qt-free operations of app/tools; the steps they share are in
// app/tools/SceneEdits.h.
#pragma once

#include "app/tools/GeometryOperations.h"
#include "app/tools/SceneEdits.h"
#include "tessera.h"

#include <cstdint>
#include <string>
#include <vector>

class CMainFrame;
class CMaterialObject;
class CTrellikDoc;
class CWorldObject;
class RenderEngine;
struct SelectionSet;

// [SECTION] Object and geometry commands
inline constexpr uint32_t kCmdDeleteObjects = 33042;
inline constexpr uint32_t kCmdChangeObjectDataType = 33192;
inline constexpr uint32_t kCmdFlip3dStudioAxis = 33193;
inline constexpr uint32_t kCmdRemoveMaterials = 33201;
inline constexpr uint32_t kCmdResetObjectMatrix = 33205;
inline constexpr uint32_t kCmdExplodeObjectView = 33206;
inline constexpr uint32_t kCmdNothing33208 = 33208;
inline constexpr uint32_t kCmdModifyGeometry = 33211;
inline constexpr uint32_t kCmdDeleteSelectedFaces = 33212;
inline constexpr uint32_t kCmdDetachSelection = 33213;
inline constexpr uint32_t kCmdCleanFaces = 33214;
inline constexpr uint32_t kCmdApplyMaterial = 33215;
inline constexpr uint32_t kCmdCutByTestPlane = 33216;
inline constexpr uint32_t kCmdResetObjectMatrixQuiet = 33217;
inline constexpr uint32_t kCmdAlignWithVirtualAxis = 33218;
inline constexpr uint32_t kCmdShowVirtualAxisMarkers = 33220;
inline constexpr uint32_t kCmdRemoveVirtualAxisMarkers = 33221;
inline constexpr uint32_t kCmdAddAxisPoint = 33224;
inline constexpr uint32_t kCmdAddAxisAlignedCubicVolume = 33225;
inline constexpr uint32_t kCmdAddArbitraryPlane = 33228;
inline constexpr uint32_t kCmdAddYPlane = 33230;
inline constexpr uint32_t kCmdAddZPlane = 33231;
inline constexpr uint32_t kCmdAddXPlane = 33232;
inline constexpr uint32_t kCmdAddArbitraryCubicVolume = 33234;
inline constexpr uint32_t kCmdNothing33236 = 33236;
inline constexpr uint32_t kCmdAddMappedAuxiliaryCube = 33237;
inline constexpr uint32_t kCmdToggleDevice = 33239;
inline constexpr uint32_t kCmdFlipSelectedFaces = 33240;
inline constexpr uint32_t kCmdBuildFaceFromVertices = 33241;
inline constexpr uint32_t kCmdFlipFacesOfSelection = 33245;

// [SECTION] Axis buttons, pens and the Mapping tools bar
inline constexpr uint32_t kCmdAxesXY = 317;
inline constexpr uint32_t kCmdAxesXZ = 318;
inline constexpr uint32_t kCmdAxesYZ = 319;
inline constexpr uint32_t kCmdAxisX = 1038;
inline constexpr uint32_t kCmdAxisY = 1040;
inline constexpr uint32_t kCmdAxisZ = 1041;
// The Tools bar's button that opens the plane menu (the Character tools bar's bone combo has the
// same number, as a combo notification).
inline constexpr uint32_t kCmdPlaneMenu = 1042;
inline constexpr uint32_t kCmdPen1 = 1929;
inline constexpr uint32_t kCmdPen2 = 1930;

// The Mapping tools bar's controls.
inline constexpr uint32_t kMapSpinUTiles = 1919;
inline constexpr uint32_t kMapSpinVTiles = 1183;
inline constexpr uint32_t kMapMirror = 1918;
inline constexpr uint32_t kMapFlip = 1292;
inline constexpr uint32_t kMapNudgeUp = 1191;
inline constexpr uint32_t kMapNudgeDown = 1188;
inline constexpr uint32_t kMapNudgeRight = 1193;
inline constexpr uint32_t kMapNudgeLeft = 1189;
inline constexpr uint32_t kMapNudgeUpRight = 1187;
inline constexpr uint32_t kMapNudgeUpLeft = 1190;
inline constexpr uint32_t kMapNudgeDownRight = 1198;
inline constexpr uint32_t kMapNudgeDownLeft = 1192;
inline constexpr uint32_t kMapSlideMode = 1200;
inline constexpr uint32_t kMapSpinMode = 1201;
inline constexpr uint32_t kMapScaleMode = 1202;
inline constexpr uint32_t kMapShearMode = 1203;
inline constexpr uint32_t kMapResetMapping = 1197;
inline constexpr uint32_t kMapLiveUpdate = 1249;
inline constexpr uint32_t kMapSnap = 1293;
inline constexpr uint32_t kMapAlignHoriz = 1295;
inline constexpr uint32_t kMapAlignVert = 1294;
inline constexpr uint32_t kMapCropKeepIn = 1296;
inline constexpr uint32_t kMapCropKeepOut = 1297;
inline constexpr uint32_t kMapSpin90 = 1299;
inline constexpr uint32_t kMapSpin90Anti = 1298;
inline constexpr uint32_t kMapMaxFit = 1300;
inline constexpr uint32_t kMapDecreaseIncrement = 1306;
inline constexpr uint32_t kMapIncreaseIncrement = 1305;
inline constexpr uint32_t kMapUnused1307 = 1307;
inline constexpr uint32_t kMapUnused1308 = 1308;
inline constexpr uint32_t kMapUnusedPS = 1693;
inline constexpr uint32_t kMapProjectionMenu = 1868;

// The projection commands: U from the first axis, V from the second, a minus for a negated axis.
inline constexpr uint32_t kProjectXZ = 292;
inline constexpr uint32_t kProjectXY = 293;
inline constexpr uint32_t kProjectYZ = 294;
inline constexpr uint32_t kProjectXNegZ = 295;
inline constexpr uint32_t kProjectYNegZ = 296;
inline constexpr uint32_t kProjectXNegY = 297;
inline constexpr uint32_t kProjectNegXY = 298;
inline constexpr uint32_t kProjectNegXZ = 299;
inline constexpr uint32_t kProjectNegYZ = 300;
inline constexpr uint32_t kProjectNegXNegY = 301;
inline constexpr uint32_t kProjectNegXNegZ = 302;
inline constexpr uint32_t kProjectNegYNegZ = 303;

// The eight nudge buttons, in the order of the enabling table, and whether each is enabled after
// a mode button (slide, spin, scale, shear); false for any other id.
inline constexpr uint32_t kNudgeButtons[8] = {kMapNudgeUp,        kMapNudgeDown,    kMapNudgeRight,
                                              kMapNudgeLeft,      kMapNudgeUpRight, kMapNudgeUpLeft,
                                              kMapNudgeDownRight, kMapNudgeDownLeft};
bool NudgeButtonEnabled(uint32_t modeButton, uint32_t nudgeButton);

// A menu item of the plane or projection menu.
struct MenuItemRow
{
    const char* text;
    uint32_t command;
};
inline constexpr MenuItemRow kPlaneMenu[3] = {
    {"X Y", kCmdAxesXY}, {"X Z", kCmdAxesXZ}, {"Y Z", kCmdAxesYZ}};
inline constexpr MenuItemRow kProjectionMenu[12] = {
    {"X Y", kProjectXY},         {"X Z", kProjectXZ},         {"Y Z", kProjectYZ},
    {"X- Y-", kProjectNegXNegY}, {"X- Z-", kProjectNegXNegZ}, {"Y- Z-", kProjectNegYNegZ},
    {"X- Y", kProjectNegXY},     {"X- Z", kProjectNegXZ},     {"Y- Z", kProjectNegYZ},
    {"X Y-", kProjectXNegY},     {"X Z-", kProjectXNegZ},     {"Y Z-", kProjectYNegZ}};

// [SECTION] Object operations II
inline constexpr uint32_t kCmdSwapDiagonal = 33249;
inline constexpr uint32_t kCmdPreprocessTrack = 33253;
inline constexpr uint32_t kCmdFlattenHierarchy = 33254;
inline constexpr uint32_t kCmdFlipTextures = 33258;
inline constexpr uint32_t kCmdAmalgamateModels = 33263;
inline constexpr uint32_t kCmdOptimiseObject = 33269;
inline constexpr uint32_t kCmdFitObjectMapping = 33272;
inline constexpr uint32_t kCmdNothing33275 = 33275;
inline constexpr uint32_t kCmdSelectAllFaces = 33278;
inline constexpr uint32_t kCmdCheckObject = 33288;

// [SECTION] Ped export
inline constexpr uint32_t kCmdSavePed = 33257;

// [SECTION] Undo, redo, forwarders and the plug-in
inline constexpr uint32_t kCmdEditCut = 57635;
inline constexpr uint32_t kCmdEditUndo = 57643;
inline constexpr uint32_t kCmdEditRedo = 57644;
inline constexpr uint32_t kCmdUndo = 33283;
inline constexpr uint32_t kCmdUndoList = 33284;
inline constexpr uint32_t kCmdRedo = 33285;
inline constexpr uint32_t kCmdGenerateTrackMap = 33260;
inline constexpr uint32_t kCmdSetupCar = 33264;
inline constexpr uint32_t kCmdSetupWheels = 33265;
inline constexpr uint32_t kCmdSaveNonCarTextFile = 33266;
inline constexpr uint32_t kCmdMungeAccessory = 33271;
inline constexpr uint32_t kCmdRunPlugin = 33280;
inline constexpr uint32_t kCmdNothing33286 = 33286;
inline constexpr uint32_t kCmdNothing33289 = 33289;
inline constexpr uint32_t kCmdQuickMapTrack = 33290;
inline constexpr uint32_t kCmdNothing33291 = 33291;
inline constexpr uint32_t kCmdConvertAscToPhysicsShape = 33292;

// The plug-in library, looked for in the program's own folder only, and its entry.
inline constexpr const char* kPluginLibraryName = "libPlugin.so";
inline constexpr const char* kPluginEntryName = "Plugin_Init";

// What RunPluginLibrary found.
enum class PluginResult { NotLoaded, NoEntry, Called };
// Loads folder/libPlugin.so (an absolute folder; a relative one, as the current folder, loads
// nothing), calls its "Plugin_Init" with no arguments when it has one, and releases the library
// once. Silent.
PluginResult RunPluginLibrary(const std::string& folder);

// [SECTION] Shared steps

// The document's current material; when there is none, one the user chooses (the material
// chooser in force), which then becomes current and shows in the frame's status bar. Null when
// there is still none.
CMaterialObject* CurrentOrChosenMaterial(CMainFrame& frame, CTrellikDoc& document);
