// ManualMappingModel: what the manual mapping view edits and computes, without a window. It holds
// one MappingPoint per vertex of the face selection's highlight copy, the tile window the texture
// is shown in (tile counts and offsets), the screen layout of a client area, picking, the mouse's
// drags and rubber band, every editing operation of the mapping tools bar, what finishing each
// operation changes in the document and the model, and the material flags the view's opener set
// for it. The view (CManualMappingDialog) paints what this model lays out, feeds it the mouse,
// repaints and re-renders the 3D views as ApplyFinish answers, and restores the flags as it goes.
//
// Co-ordinates. The texture co-ordinates are the map (u, v) of the highlight copy's vertices; every
// edit writes them there at once (they reach the real model when the face selection is
// committed). A point (u, v) is drawn at margin + (u + uOffset) x pu across and margin + (v +
// vOffset) x pv down, a tile being pu x pv pixels; the window shows u from -uOffset to uTiles -
// uOffset.
//
// Attachment. The model edits the highlight copy of the face selection it was built from, and
// only while that selection still holds the very same copy with the same number of vertices:
// another selection frees or rebuilds the copy behind the view's back. Every entry point checks
// this first; once the copy is gone the model lets go of its points for good and everything it is
// asked does nothing (the view shows its plain backdrop).
//
// Angles are engine angles (65536 to a turn). The mouse's spin and the nudges take 182 units to a
// degree, a quarter turn is exactly 16384, and Reset turns vectors by their angle in degrees times
// 65536 / 360, cut to 16 bits.
#pragma once

#include "app/tools/MappingPoint.h"
#include "tessera.h"

#include <cstdint>
#include <vector>

class CTrellikDoc;
struct SelectionSet;

// [SECTION] Constants

// Action modes of the nudges and of a drag.
inline constexpr int kMappingSlide = 0;
inline constexpr int kMappingSpin = 1;
inline constexpr int kMappingScale = 2;
inline constexpr int kMappingShear = 3;

inline constexpr int kMappingMinTiles = 1;
inline constexpr int kMappingMaxTiles = 100;
// The border round the tile area once the client area is at least kMappingMarginMinSize each way.
inline constexpr int kMappingMargin = 10;
inline constexpr int kMappingMarginMinSize = 23;
// A point is under the cursor when both distances are below this many pixels.
inline constexpr int kMappingPickDistance = 4;
// Engine angle units per degree of the mapping tools (drag spin, nudge spin).
inline constexpr float kMappingAngleUnitsPerDegree = 182.0f;
// A drag turns a tenth of a degree per pixel.
inline constexpr float kMappingSpinPixelsPerDegree = 10.0f;
// A quarter turn, both ways.
inline constexpr ts_angle kMappingQuarterTurn = 16384;
inline constexpr ts_angle kMappingQuarterTurnBack = 49152;
// The increment of the nudges: from 1.0 by factors of 5, kept within these limits.
inline constexpr float kMappingStartIncrement = 1.0f;
inline constexpr float kMappingIncrementFactor = 5.0f;
inline constexpr float kMappingIncrementCeiling = 10.0f; // multiplied only while below
inline constexpr float kMappingIncrementFloor = 0.01f;   // divided only while above
// The nudges scale and shear by a tenth of the increment.
inline constexpr float kMappingNudgeFraction = 0.1f;
// The largest extents (before any point is seen).
inline constexpr float kMappingNoExtent = 3.4028235e38f;

// What the view does after an operation.
enum class MappingFinish {
    Nothing,     // nothing changed that shows
    Repaint,     // repaint the view only
    RepaintLive, // repaint, then the live step (when live update is on)
    UpdateModel, // prepare the model's mapping again in any case, repaint, re-render the 3D
                 // views when live update is on
};

// What a left-button press started.
enum class MappingPress {
    Nothing,       // the model is not attached
    DragSelection, // a selection in force will be dragged
    Picked,        // a point under the cursor was picked and will be dragged
    StartBand,     // nothing under the cursor: the caller runs a rubber band
};

enum class NudgeDirection { Up, Down, Right, Left, UpRight, UpLeft, DownRight, DownLeft };

// Axis codes of the projections: u or v taken from a position's x, y or z, negated from 3 on.
enum MappingAxis { kAxisX = 0, kAxisY, kAxisZ, kAxisNegX, kAxisNegY, kAxisNegZ };

// The tile window in client pixels.
struct MappingLayout
{
    int margin = 0;
    int areaWidth = 0; // the tile area (W' and H')
    int areaHeight = 0;
    int tileWidth = 0; // pu and pv; 0 when the area is narrower than the tile count
    int tileHeight = 0;
};

// A rectangle in client pixels, normalised: left <= right, top <= bottom.
struct MappingRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What finishing an operation changes (ManualMappingModel::FinishEffects).
struct MappingFinishEffects
{
    bool markDocument = false; // the faces' model marked changed in the document
    bool updateModel = false;  // the model's mapping prepared again (while attached)
    bool repaint = false;      // the view repaints
    bool renderViews = false;  // the 3D views are rendered again
};

struct MappingExtents
{
    float minU = kMappingNoExtent;
    float maxU = -kMappingNoExtent;
    float minV = kMappingNoExtent;
    float maxV = -kMappingNoExtent;
};

class ManualMappingModel
{
public:
    ManualMappingModel() = default;
    ManualMappingModel(const ManualMappingModel&) = delete;
    ManualMappingModel& operator=(const ManualMappingModel&) = delete;

    // [SECTION] Building

    // Builds one point per vertex of the set's highlight copy, in the order of the copy's faces and
    // corners, each corner joined to the face's other two. The material is the first non-null
    // saved face material in selection order, else the material of the set's actor. Live update
    // goes on; the tile window is not fitted (FitTilesToPoints). False, leaving the model empty
    // and detached, for a null set, a set of another kind or one without a highlight copy. Corners
    // naming no vertex of the copy are left out.
    bool Build(SelectionSet* faces);
    // Joins points a and b both ways, each list growing by one only when it lacks the other.
    void LinkPoints(uint32_t a, uint32_t b);
    // Whether the model still edits the highlight copy of its selection (see the header); once
    // that is lost the points are dropped and this stays false.
    bool IsAttached();

    ts_model* GetModel() const { return m_model; }
    ts_material* GetMaterial() const { return m_material; }
    SelectionSet* GetSelection() const { return m_set; }
    const std::vector<MappingPoint>& Points() const { return m_points; }
    std::vector<MappingPoint>& Points() { return m_points; }
    // The texture co-ordinates and position of a point's vertex (null when detached or beyond
    // the points).
    ts_vector2* PointMap(uint32_t point);
    const ts_vector3* PointPosition(uint32_t point);

    // [SECTION] Tile window and layout

    // Fits the tile counts and offsets to the uncropped points: from the whole numbers at or
    // below the least co-ordinate to the first whole number above the greatest, 1 to 100 tiles,
    // the window starting at that least whole number. With no uncropped point: one tile each way,
    // offsets 0.
    void FitTilesToPoints();
    int GetUTiles() const { return m_uTiles; }
    int GetVTiles() const { return m_vTiles; }
    float GetUOffset() const { return m_uOffset; }
    float GetVOffset() const { return m_vOffset; }
    void SetTiles(int uTiles, int vTiles);
    void SetOffsets(float uOffset, float vOffset);

    // The client area's size in pixels (the layout, drags and nudges use it).
    void SetClientSize(int width, int height);
    int GetClientWidth() const { return m_width; }
    int GetClientHeight() const { return m_height; }
    MappingLayout GetLayout() const;
    // Lays every point out at its screen position (as a paint does before drawing).
    void UpdateScreenPositions();
    // The origin of tile column c and row r.
    int TileX(int column) const;
    int TileY(int row) const;

    // [SECTION] Extents

    // The box of the uncropped points' co-ordinates; false (extents as they start) when there is
    // none.
    bool GetUVExtents(MappingExtents* extents);
    // The centre of that box.
    void GetUVCentre(float* cu, float* cv);

    // [SECTION] Picking and the mouse
    // Positions are client pixels; picking uses the positions of the last layout.

    // Marks the first uncropped point under (x, y) in list order; its index, or -1.
    int SelectFirstAt(int x, int y);
    // Marks every uncropped point under (x, y); the index of the last one, or -1.
    int SelectAllAt(int x, int y);

    // The left button went down: a selection in force is dragged; else a point is picked (with
    // Shift only the first under the cursor, otherwise all of them) and dragged; else the caller
    // runs a rubber band from (x, y) and gives its rectangle to FinishBand.
    MappingPress LeftButtonDown(bool shift, int x, int y);
    // The rubber band ended with the rectangle (any two corners): it becomes the crop rectangle;
    // the uncropped points strictly inside are selected and every other point deselected; a
    // selection is in force when any point was caught.
    MappingFinish FinishBand(int x0, int y0, int x1, int y1);
    // The mouse moved to (x, y) (held within the tile area's edges): with the button held the
    // selected points slide (staying inside the tile window) or every uncropped point spins about
    // the centre by a tenth of a degree per pixel across.
    MappingFinish MouseMove(int x, int y);
    // The left button came up: with Ctrl the first uncropped point under (x, y) is toggled; a
    // point picked by the press is let go (deselected with the others).
    MappingFinish LeftButtonUp(bool ctrl, int x, int y);
    // The right button came up: every uncropped point is deselected.
    MappingFinish RightButtonUp();

    bool IsSelectionActive() const { return m_selectionActive; }
    bool IsButtonHeld() const { return m_buttonHeld; }
    bool IsGrabbed() const { return m_grabbed; }
    const MappingRect& GetCropRect() const { return m_cropRect; }
    void ClearSelectionActive() { m_selectionActive = false; }

    // [SECTION] Operations of the mapping tools bar

    void SetActionMode(int mode);
    int GetActionMode() const { return m_actionMode; }
    float GetIncrement() const { return m_increment; }
    void SetIncrement(float increment) { m_increment = increment; }
    bool IsLiveUpdate() const { return m_liveUpdate; }
    void ToggleLiveUpdate() { m_liveUpdate = !m_liveUpdate; }

    // The current action once with the increment, on every uncropped point (selected or not).
    MappingFinish Nudge(NudgeDirection direction);
    void IncreaseIncrement();
    void DecreaseIncrement();
    // u (Mirror) or v (Flip) reflected through the centre.
    MappingFinish Mirror();
    MappingFinish Flip();
    // The selected uncropped points to their mean; with none, "No vertices selected!" and
    // nothing else.
    MappingFinish Snap();
    // Every later selected uncropped point takes the v (AlignHoriz) or u (AlignVert) of the
    // first one.
    MappingFinish AlignHoriz();
    MappingFinish AlignVert();
    // The uncropped points inside (KeepIn) or outside (KeepOut) the crop rectangle become
    // cropped; left and top edges count as inside, right and bottom as outside.
    MappingFinish CropKeepIn();
    MappingFinish CropKeepOut();
    // Every uncropped point turned about the centre by the engine angle.
    MappingFinish Rotate(ts_angle angle);
    MappingFinish Spin90();
    MappingFinish Spin90Anti();
    // Each axis stretched on its own onto 0 .. tiles; an axis over which the points do not spread
    // is left alone.
    MappingFinish MaxFit();
    // (u, v) from two axes of the positions, scaled uniformly so that the larger spread is 0..1;
    // the offsets become 0 and every point is deselected.
    MappingFinish ProjectFromAxes(int uAxis, int vAxis);
    // A flat layout of the faces seen along their average normal (see the .cpp).
    MappingFinish ResetMapping();
    // A tile spin by delta: accepted (true) while the count stays within 1..100.
    bool SpinUTiles(int delta);
    bool SpinVTiles(int delta);

    // [SECTION] Finishing
    // The points stand for the mapping of the faces: an operation that moved them has changed the
    // set's mapping (the selection hands it to the model when it is cleared or saved).

    // What the finish changes, live update as it is now: RepaintLive and UpdateModel mark the
    // document and re-render the 3D views while live update is on; UpdateModel prepares the
    // model's mapping again in any case, RepaintLive only while live update is on; all but
    // Nothing repaint the view.
    MappingFinishEffects FinishEffects(MappingFinish finish) const;
    // Carries out the finish's document and model steps: the faces' model marked changed in the
    // document (CTrellikDoc::MarkModelChanged; as an edit that names no object,
    // SetModifiedFlag, when the set has no model or the model is no longer attached; nothing
    // without a document), then the model's mapping prepared again while attached. Its effects,
    // for the view to repaint and re-render.
    MappingFinishEffects ApplyFinish(MappingFinish finish, CTrellikDoc* document);

    // The view's opener set these bits of the material's flags for the view: they are cleared
    // again when it goes (RestoreMaterialFlags). Null or 0: nothing to clear.
    void SetMaterialFlagsToClear(ts_material* material, uint32_t bits);
    // Clears those bits, and only those, and prepares the material again, if the material is
    // still the engine's (the user's own flags stay as they were); once.
    void RestoreMaterialFlags();

private:
    void Detach();
    void DeselectUncropped();
    float ScreenCoordinate(float value, float offset, int margin, int tile) const;
    // Scales the uncropped points' (u, v) by s about (minU, minV) and deselects them.
    void ScaleFromCorner(const MappingExtents& e, float s);
    MappingFinish Align(int axis);
    MappingFinish Crop(bool keepIn);
    MappingFinish Scale(float fu, float fv);

    SelectionSet* m_set = nullptr;
    ts_model* m_model = nullptr;
    uint32_t m_vertexCount = 0;
    ts_material* m_material = nullptr;
    std::vector<MappingPoint> m_points;
    bool m_attached = false;

    int m_width = 0;
    int m_height = 0;
    int m_uTiles = 1;
    int m_vTiles = 1;
    float m_uOffset = 0.0f;
    float m_vOffset = 0.0f;

    bool m_grabbed = false;
    bool m_liveUpdate = false;
    bool m_selectionActive = false;
    bool m_buttonHeld = false;
    MappingRect m_cropRect;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_actionMode = kMappingSlide;
    float m_increment = kMappingStartIncrement;

    ts_material* m_flagsMaterial = nullptr;
    uint32_t m_flagsToClear = 0;
};
