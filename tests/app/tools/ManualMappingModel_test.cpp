// The manual mapping view's model without a window: the point graph over a face selection's
// highlight copy, the tile fitting, the layout and picking, the mouse's drags and rubber band,
// and the operations of the mapping tools bar, with their guards for spans of no size and for a
// selection that loses its copy.
#include "app/tools/ManualMappingModel.h"

#include "ToolsFixture.h"

#include <array>
#include <cmath>
#include <set>

using namespace tools_test;

namespace {

// Where one triangle corner sits in space (x, y, z), and the map co-ordinates (u, v) that Open
// writes onto that corner's own vertex once the model exists.
struct Corner
{
    float x, y, z, u, v;
};
using Triangle = std::array<Corner, 3>;

// Each test calls Open or OpenUV, and may call them again to start over. Every call replaces
// source, actor and set and runs Build again on the same model object, so nothing from an earlier
// layout is kept except what Build itself keeps.
class ManualMappingTest : public ToolsTest
{
protected:
    // A model of separate triangles (every corner a vertex of its own) with the corners' map
    // co-ordinates, a face set of all its faces with a highlight copy, and the mapping model
    // built over it, laid out in a client area of the size.
    void Open(const std::vector<Triangle>& triangles, int width = 220, int height = 220)
    {
        std::vector<ts_vector3> points;
        std::vector<Tri> tris;
        for (const Triangle& t : triangles) {
            // Corners are never shared. Triangle k gets vertices 3k, 3k+1 and 3k+2, which is why
            // the graph test can find a point's face as p / 3.
            const uint16_t base = uint16_t(points.size());
            for (const Corner& c : t)
                points.push_back(V(c.x, c.y, c.z));
            tris.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
        }
        source = MakeModel(points, tris);
        // Walks the corners in the same order they were pushed above, so each corner's (u, v)
        // lands on the vertex made from that corner.
        size_t i = 0;
        for (const Triangle& t : triangles)
            for (const Corner& c : t)
                source->vertices[i++].map = ts_vector2{{c.u, c.v}};
        actor = ModelActor(source);
        set = FaceSet(actor);
        ASSERT_TRUE(model.Build(set));
        // The default 220 x 220 gives a 10-pixel margin and a 200-pixel area. A map value of 0.5
        // in one tile therefore lands at 10 + 0.5 * 200 = 110, which the picking tests rely on.
        model.SetClientSize(width, height);
        // Screen positions are worked out here so that picking and clicks can be tried straight
        // after Open, without a draw.
        model.UpdateScreenPositions();
    }

    // One triangle with the three (u, v) corners.
    void OpenUV(float u0, float v0, float u1, float v1, float u2, float v2)
    {
        // The corners sit at (0,0,0), (1,0,0) and (0,0,1). Only their (u, v) varies between calls.
        Open({{{{0, 0, 0, u0, v0}, {1, 0, 0, u1, v1}, {0, 0, 1, u2, v2}}}});
    }

    // Only for an attached model: once the model is detached, PointMap gives nullptr, as the
    // detach test checks.
    ts_vector2& Map(uint32_t point) { return *model.PointMap(point); }
    // Indexes Points() directly, so the point must be below Points().size().
    const MappingPoint& Point(uint32_t point) { return model.Points()[point]; }
    // Sets the flags directly instead of going through the mouse, and clears no point that is
    // already selected.
    void Select(std::initializer_list<uint32_t> points)
    {
        for (uint32_t p : points)
            model.Points()[p].selected = true;
    }

    // The (u, v) of every point.
    std::vector<ts_vector2> Maps()
    {
        // A snapshot in point order, so it can be compared with ExpectMaps after an operation.
        std::vector<ts_vector2> maps;
        for (uint32_t p = 0; p < model.Points().size(); ++p)
            maps.push_back(Map(p));
        return maps;
    }

    // The (u, v) turned about (cu, cv) by the engine angle, as the engine's 2D rotation does it.
    static ts_vector2 Turned(ts_vector2 m, float cu, float cv, ts_angle angle)
    {
        // Shifts the point so the centre becomes the origin, rotates it with the engine's own 2D
        // matrix, then shifts it back. The expected values then carry the same rounding as the
        // engine's turn.
        ts_matrix23 turn;
        TsMatrix23Rotate(&turn, angle);
        const ts_vector2 from{{m.v[0] - cu, m.v[1] - cv}};
        ts_vector2 to;
        TsMatrix23ApplyP(&to, &from, &turn);
        return ts_vector2{{to.v[0] + cu, to.v[1] + cv}};
    }

    void ExpectMaps(const std::vector<ts_vector2>& expected, float tolerance = 1e-5f)
    {
        // The size check comes first so that indexing expected below stays in range.
        ASSERT_EQ(expected.size(), model.Points().size());
        for (uint32_t p = 0; p < expected.size(); ++p) {
            EXPECT_NEAR(Map(p).v[0], expected[p].v[0], tolerance) << "u of point " << p;
            EXPECT_NEAR(Map(p).v[1], expected[p].v[1], tolerance) << "v of point " << p;
        }
    }

    ts_model* source = nullptr;
    ts_actor* actor = nullptr;
    SelectionSet* set = nullptr;
    ManualMappingModel model;
};

} // namespace

// [SECTION] The point graph

TEST_F(ManualMappingTest, EveryCornerIsAPointJoinedToTheOtherTwoCornersOfItsFace)
{
    // The two faces share positions but not vertices, so there are six points and not four: points
    // are not merged by position.
    Open({{{{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 0, 1, 0, 1}}},
          {{{0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {-1, 0, 0, -1, 0}}}});
    ASSERT_EQ(model.Points().size(), 6u);
    // The model works on the selection's highlight copy, not on the source model.
    EXPECT_EQ(model.GetModel(), set->highlightModel);
    for (uint32_t p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Point(p).vertex, p);
        const std::set<uint32_t> neighbours(Point(p).neighbours.begin(), Point(p).neighbours.end());
        // The set has one entry per distinct neighbour, so equal sizes prove the list holds no
        // repeats.
        EXPECT_EQ(neighbours.size(), Point(p).neighbours.size()) << "duplicates";
        const uint32_t face = p / 3;
        std::set<uint32_t> others{3 * face, 3 * face + 1, 3 * face + 2};
        others.erase(p);
        EXPECT_EQ(neighbours, others);
        for (uint32_t n : Point(p).neighbours) {
            const auto& back = Point(n).neighbours;
            EXPECT_NE(std::find(back.begin(), back.end(), p), back.end()) << "not symmetric";
        }
    }
    // Linking a pair that is already joined, in either order, adds no entry to either side.
    model.LinkPoints(0, 1);
    model.LinkPoints(1, 0);
    EXPECT_EQ(Point(0).neighbours.size(), 2u);
    EXPECT_EQ(Point(1).neighbours.size(), 2u);
    EXPECT_TRUE(model.IsLiveUpdate());
}

TEST_F(ManualMappingTest, ASelectionWithoutItsHighlightCopyLeavesTheModelEmpty)
{
    ts_model* m = MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1)}, {{0, 1, 2}});
    ts_actor* a = ModelActor(m);
    // The face set built with its last argument false has no highlight copy. Build refuses it,
    // just as it refuses a null set.
    EXPECT_FALSE(model.Build(FaceSet(a, {}, false)));
    EXPECT_FALSE(model.Build(nullptr));
    EXPECT_FALSE(model.IsAttached());
    EXPECT_TRUE(model.Points().empty());
    // On an empty model each entry point returns its do-nothing value rather than touching the
    // absent points. Fitting falls back to one tile at offset 0.
    EXPECT_EQ(model.Nudge(NudgeDirection::Up), MappingFinish::Nothing);
    EXPECT_EQ(model.LeftButtonDown(false, 0, 0), MappingPress::Nothing);
    model.FitTilesToPoints();
    EXPECT_EQ(model.GetUTiles(), 1);
    EXPECT_EQ(model.GetUOffset(), 0.0f);
}

TEST_F(ManualMappingTest, TheMaterialIsTheFirstSavedFaceMaterialElseTheActors)
{
    // Face 0 has no material and face 1 has one, so the model takes the first face in order that
    // has a material, ahead of the actor's own.
    ts_material* first = TsMaterialAllocate("first");
    ts_material* own = TsMaterialAllocate("own");
    ts_model* m = MakeModel({V(0, 0, 0), V(1, 0, 0), V(0, 0, 1)}, {{0, 1, 2}, {0, 2, 1}});
    m->faces[1].material = first;
    ts_actor* a = ModelActor(m);
    a->material = own;
    ASSERT_TRUE(model.Build(FaceSet(a)));
    EXPECT_EQ(model.GetMaterial(), first);
    m->faces[1].material = nullptr;
    // A fresh model is used so the second Build reads the face materials again, now with face 1's
    // material cleared, and falls back to the actor.
    ManualMappingModel other;
    ASSERT_TRUE(other.Build(FaceSet(a)));
    EXPECT_EQ(other.GetMaterial(), own);
}

TEST_F(ManualMappingTest, LosingTheHighlightCopyDetachesTheModelForGood)
{
    OpenUV(0, 0, 0.5f, 0, 0, 0.5f);
    ASSERT_TRUE(model.IsAttached());
    RemoveFromSelectionSet(set, 0, set->count); // the copy goes with the last item
    EXPECT_FALSE(model.IsAttached());
    EXPECT_TRUE(model.Points().empty());
    EXPECT_EQ(model.GetModel(), nullptr);
    EXPECT_EQ(model.Nudge(NudgeDirection::Right), MappingFinish::Nothing);
    EXPECT_EQ(model.ResetMapping(), MappingFinish::Nothing);
    // After a detach there are no points, so every index, 0 included, gives nullptr.
    EXPECT_EQ(model.PointMap(0), nullptr);
    // A new copy of the same selection does not bring the old points back.
    SelectionItem item{};
    item.index = 0;
    item.model = source;
    item.actor = actor;
    // Adding the item back makes a new highlight copy, but the model does not attach itself to it
    // again.
    AddToSelectionSet(set, &item);
    EXPECT_FALSE(model.IsAttached());
}

// [SECTION] Tile window and layout

TEST_F(ManualMappingTest, TilesFitTheCoordinatesFromTheWholeNumberBelowToTheOneAbove)
{
    struct Case
    {
        const char* name;
        float lo, hi;
        int tiles;
        float offset;
    };
    // Offset is what is added to a co-ordinate to bring the window's start to 0. For example, -2.5
    // to 0.5 gives a window from -3 to 1: 4 tiles, offset 3. A top value on a whole number counts
    // the next tile, so 0 to 1.0 gives 2 tiles. -3 to -1.5 gives -4 to -1: 3 tiles, offset 4. The
    // count never goes above 100.
    static const Case kCases[] = {
        {"within 0 to 1", 0.0f, 0.9f, 1, 0.0f},
        {"-2.5 to 0.5", -2.5f, 0.5f, 4, 3.0f},
        {"reaching exactly 1", 0.0f, 1.0f, 2, 0.0f},
        {"-0.5 to 0.5", -0.5f, 0.5f, 2, 1.0f},
        {"all negative", -3.0f, -1.5f, 3, 4.0f},
        {"over 100 repeats", 0.0f, 150.0f, 100, 0.0f},
        {"all above 1: the window starts at 1", 1.5f, 2.5f, 2, -1.0f},
        {"far beyond any window", -1e30f, 1e30f, 100, 1000001.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The corners (lo, hi), (hi, lo) and the midpoint give u and v the same range, so one
        // expectation holds for both axes.
        OpenUV(c.lo, c.hi, c.hi, c.lo, (c.lo + c.hi) / 2, (c.lo + c.hi) / 2);
        model.FitTilesToPoints();
        EXPECT_EQ(model.GetUTiles(), c.tiles);
        EXPECT_EQ(model.GetVTiles(), c.tiles);
        EXPECT_FLOAT_EQ(model.GetUOffset(), c.offset);
        EXPECT_FLOAT_EQ(model.GetVOffset(), c.offset);
    }
}

TEST_F(ManualMappingTest, WithoutUncroppedPointsOrWithCoordinatesThatAreNoNumbersTheWindowIsOneTile)
{
    OpenUV(-2.5f, 0, 0.5f, 0, 0, 0.5f);
    // With every point cropped there is nothing to fit, so the window falls back to one tile at
    // offset 0.
    for (MappingPoint& p : model.Points())
        p.cropped = true;
    model.FitTilesToPoints();
    EXPECT_EQ(model.GetUTiles(), 1);
    EXPECT_EQ(model.GetVTiles(), 1);
    EXPECT_EQ(model.GetUOffset(), 0.0f);

    const float nan = std::nanf("");
    OpenUV(nan, nan, nan, nan, nan, nan);
    model.FitTilesToPoints();
    // With NaN co-ordinates only the range of 1 to 100 tiles is checked, not a particular count.
    EXPECT_GE(model.GetUTiles(), 1);
    EXPECT_LE(model.GetUTiles(), 100);
    model.UpdateScreenPositions();
    EXPECT_EQ(Point(0).screenX, 0); // nowhere, but a number
}

TEST_F(ManualMappingTest, TheMarginNeedsTwentyThreePixelsEachWay)
{
    struct Case
    {
        int width, height;
        MappingLayout layout;
    };
    // Two tiles across, one down.
    static const Case kCases[] = {
        {22, 22, {0, 22, 22, 11, 22}},        {23, 23, {10, 3, 3, 1, 3}},
        {22, 100, {0, 22, 100, 11, 100}},     {100, 22, {0, 100, 22, 50, 22}},
        {300, 200, {10, 280, 180, 140, 180}},
    };
    // The points reach u = 1.5, but SetTiles fixes the window at 2 x 1 regardless of the points.
    OpenUV(0, 0, 1.5f, 0, 0, 0.5f);
    model.SetTiles(2, 1);
    // The 10-pixel margin appears only when both sides are at least 23 pixels. At 23 x 23 the area
    // is 23 - 20 = 3. At 22 on either side the margin is 0 and the area is the whole client. The
    // tile size is the area divided by 2 across and by 1 down, so 300 x 200 gives an area of 280 x
    // 180 and tiles of 140 x 180.
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        model.SetClientSize(c.width, c.height);
        const MappingLayout l = model.GetLayout();
        EXPECT_EQ(l.margin, c.layout.margin);
        EXPECT_EQ(l.areaWidth, c.layout.areaWidth);
        EXPECT_EQ(l.areaHeight, c.layout.areaHeight);
        EXPECT_EQ(l.tileWidth, c.layout.tileWidth);
        EXPECT_EQ(l.tileHeight, c.layout.tileHeight);
        // TileX(1) is the left edge of the second tile: the margin plus half of the two-tile area.
        EXPECT_EQ(model.TileX(1), c.layout.margin + c.layout.areaWidth / 2);
    }
    // A point at (u + offset) tiles from the margin.
    model.SetClientSize(300, 200);
    model.SetOffsets(0.25f, 0.0f);
    model.UpdateScreenPositions();
    // Point 1 has u = 1.5 and the offset is 0.25, so it sits at 10 + 1.75 * 140 = 255. The float
    // product is truncated to an int, matching the int() in the expectation.
    EXPECT_EQ(Point(1).screenX, int(10 + (1.5f + 0.25f) * 140));
    // Point 2 has v = 0.5 and tile height 180: 10 + 0.5 * 180 = 100.
    EXPECT_EQ(Point(2).screenY, 10 + 90);
}

// [SECTION] Picking and the mouse

TEST_F(ManualMappingTest, APointIsPickedLessThanFourPixelsAwayOnBothAxes)
{
    OpenUV(0.5f, 0.5f, 0.9f, 0.5f, 0.5f, 0.9f); // point 0 at (110, 110)
    ASSERT_EQ(Point(0).screenX, 110);
    struct Case
    {
        int x, y;
        bool picked;
    };
    // A point is picked only when it is under 4 pixels away on each axis separately. (113, 107) is
    // 3 off on both and is picked. 114 and 106 are 4 off and are not. (107, 106) fails on y alone.
    static const Case kCases[] = {{110, 110, true},  {113, 107, true},  {114, 110, false},
                                  {106, 110, false}, {110, 114, false}, {107, 106, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        model.Points()[0].selected = false;
        // SelectAllAt returns the index of the picked point, or -1 when nothing is hit, and marks
        // what it picks as selected.
        EXPECT_EQ(model.SelectAllAt(c.x, c.y), c.picked ? 0 : -1);
        EXPECT_EQ(Point(0).selected, c.picked);
    }
    model.Points()[0].selected = false;
    // A cropped point is passed over even at its exact spot.
    model.Points()[0].cropped = true;
    EXPECT_EQ(model.SelectFirstAt(110, 110), -1);
}

TEST_F(ManualMappingTest, APlainClickPicksEveryCoincidentPointAndShiftOnlyTheFirst)
{
    // Points 0 and 3 both have (0.5, 0.5), so both sit at (110, 110) on screen.
    Open({{{{0, 0, 0, 0.5f, 0.5f}, {1, 0, 0, 0.9f, 0.5f}, {0, 0, 1, 0.5f, 0.9f}}},
          {{{0, 0, 0, 0.5f, 0.5f}, {0, 0, 1, 0.5f, 0.9f}, {-1, 0, 0, 0.1f, 0.5f}}}});
    // With shift set, only the first point found (point 0) is picked.
    EXPECT_EQ(model.LeftButtonDown(true, 110, 110), MappingPress::Picked);
    EXPECT_TRUE(Point(0).selected);
    EXPECT_FALSE(Point(3).selected);
    EXPECT_TRUE(model.IsGrabbed());
    // Releasing a point that was grabbed by a click clears it, and no selection stays in force.
    model.LeftButtonUp(false, 110, 110); // a grabbed point is let go
    EXPECT_FALSE(Point(0).selected);
    EXPECT_FALSE(model.IsSelectionActive());

    EXPECT_EQ(model.LeftButtonDown(false, 110, 110), MappingPress::Picked);
    EXPECT_TRUE(Point(0).selected);
    EXPECT_TRUE(Point(3).selected);
    // A drag moves both.
    EXPECT_EQ(model.MouseMove(130, 110), MappingFinish::RepaintLive);
    EXPECT_FLOAT_EQ(Map(0).v[0], 0.6f);
    EXPECT_FLOAT_EQ(Map(3).v[0], 0.6f);
    EXPECT_FLOAT_EQ(Map(1).v[0], 0.9f);
}

TEST_F(ManualMappingTest, ARubberBandSelectsStrictlyInsideAndTheSelectionIsThenDragged)
{
    OpenUV(0.2f, 0.2f, 0.5f, 0.5f, 0.95f, 0.3f); // screen (50, 50), (110, 110), (200, 70)
    // A press away from every point starts a rubber band.
    EXPECT_EQ(model.LeftButtonDown(false, 150, 150), MappingPress::StartBand);
    // Corners given either way round; (50, 50) lies on the band's edge.
    EXPECT_EQ(model.FinishBand(210, 120, 50, 50), MappingFinish::Repaint);
    EXPECT_EQ(model.GetCropRect().left, 50);
    EXPECT_EQ(model.GetCropRect().bottom, 120);
    EXPECT_FALSE(Point(0).selected);
    EXPECT_TRUE(Point(1).selected);
    EXPECT_TRUE(Point(2).selected);
    EXPECT_TRUE(model.IsSelectionActive());

    // The next press drags the selection wherever it is; a slide stops at the tile window.
    EXPECT_EQ(model.LeftButtonDown(false, 20, 20), MappingPress::DragSelection);
    model.MouseMove(40, 20);
    EXPECT_FLOAT_EQ(Map(1).v[0], 0.6f);
    // Point 2 at 0.95 would reach 1.05 after the 0.1 move but stops at 1.0, the top of the
    // one-tile window.
    EXPECT_FLOAT_EQ(Map(2).v[0], 1.0f);
    EXPECT_FLOAT_EQ(Map(0).v[0], 0.2f);
    // The mouse itself is held within the tile area's edges: from 20 to 0 is a move of 10.
    model.MouseMove(40, 0);
    model.MouseMove(40, -100);
    // The top of the area is at y = 10 (the margin). Clamping 0 and -100 to it gives a single move
    // of 10 pixels: 10 / 200 = 0.05 in v.
    EXPECT_NEAR(Map(1).v[1], 0.5f - 0.05f, 1e-6f);
    // A band's selection stays in force after the button comes up.
    model.LeftButtonUp(false, 40, 0);
    EXPECT_TRUE(model.IsSelectionActive());
    EXPECT_TRUE(Point(1).selected);

    // Ctrl-click takes a point out; the right button clears the selection.
    model.UpdateScreenPositions();
    model.LeftButtonDown(false, Point(1).screenX, Point(1).screenY);
    // With ctrl held on release, the point under the mouse is taken out of the selection.
    EXPECT_EQ(model.LeftButtonUp(true, Point(1).screenX, Point(1).screenY), MappingFinish::Repaint);
    EXPECT_FALSE(Point(1).selected);
    EXPECT_TRUE(Point(2).selected);
    EXPECT_EQ(model.RightButtonUp(), MappingFinish::Repaint);
    EXPECT_FALSE(Point(2).selected);
    EXPECT_FALSE(model.IsSelectionActive());

    // A band that catches nothing leaves no selection in force.
    model.LeftButtonDown(false, 150, 150);
    model.FinishBand(150, 150, 160, 160);
    EXPECT_FALSE(model.IsSelectionActive());
}

TEST_F(ManualMappingTest, ASpinDragTurnsEveryUncroppedPointATenthOfADegreePerPixel)
{
    OpenUV(0.2f, 0.2f, 0.8f, 0.3f, 0.4f, 0.9f);
    // The cropped point neither turns nor counts toward the centre, so the box is point 0 and
    // point 1 only: (0.2, 0.2) to (0.8, 0.3).
    model.Points()[2].cropped = true;
    const std::vector<ts_vector2> before = Maps();
    model.SetActionMode(kMappingSpin);
    ASSERT_EQ(model.LeftButtonDown(false, Point(0).screenX, Point(0).screenY),
              MappingPress::Picked);
    // The expected 182 units come from the 10 pixels across alone, so the 7 pixels down add no
    // turn.
    EXPECT_EQ(model.MouseMove(Point(0).screenX + 10, Point(0).screenY + 7),
              MappingFinish::RepaintLive);
    // The centre of the uncropped points' box: (0.5, 0.25).
    ExpectMaps(
        {Turned(before[0], 0.5f, 0.25f, 182), Turned(before[1], 0.5f, 0.25f, 182), before[2]});
}

// [SECTION] Operations

TEST_F(ManualMappingTest, TheIncrementStepsByFivesBetween0008And25)
{
    OpenUV(0, 0, 1, 0, 0, 1);
    // The increment starts at 1 and is multiplied by 5 per step up to a cap of 25. Steps down
    // divide by 5 to a floor of 0.008: 1, 0.2, 0.04, 0.008.
    const float up[] = {5.0f, 25.0f, 25.0f};
    for (float expected : up) {
        model.IncreaseIncrement();
        EXPECT_FLOAT_EQ(model.GetIncrement(), expected);
    }
    model.SetIncrement(1.0f);
    const float down[] = {0.2f, 0.04f, 0.008f, 0.008f};
    for (float expected : down) {
        model.DecreaseIncrement();
        EXPECT_FLOAT_EQ(model.GetIncrement(), expected);
    }
}

TEST_F(ManualMappingTest, NudgesApplyTheModeToEveryUncroppedPoint)
{
    // Points (0.2, 0.2), (0.6, 0.2), (0.2, 0.4): centre (0.4, 0.3), half spreads 0.2 and 0.1.
    struct Case
    {
        const char* name;
        int mode;
        NudgeDirection direction;
        std::vector<ts_vector2> expected;
    };
    const float s = 1.0f / 220.0f; // increment 1 over the whole client area's 220 pixels
    const std::vector<ts_vector2> kStill = {{{0.2f, 0.2f}}, {{0.6f, 0.2f}}, {{0.2f, 0.4f}}};
    // Traced values with increment 1. Scale right moves u 0.02 out from 0.4 on each side (spread
    // x1.1), and scale down pulls v 0.01 in toward 0.3 (x0.9). Shear up adds 0.1 * (u - 0.4) / 0.2
    // to v, giving -0.1, +0.1, -0.1. Shear left adds -0.1 * (v - 0.3) / 0.1 to u.
    const Case kCases[] = {
        {"slide up",
         kMappingSlide,
         NudgeDirection::Up,
         {{{0.2f, 0.2f - s}}, {{0.6f, 0.2f - s}}, {{0.2f, 0.4f - s}}}},
        {"slide down-left",
         kMappingSlide,
         NudgeDirection::DownLeft,
         {{{0.2f - s, 0.2f + s}}, {{0.6f - s, 0.2f + s}}, {{0.2f - s, 0.4f + s}}}},
        {"spin up does nothing", kMappingSpin, NudgeDirection::Up, kStill},
        {"spin down-right does nothing", kMappingSpin, NudgeDirection::DownRight, kStill},
        {"scale right",
         kMappingScale,
         NudgeDirection::Right,
         {{{0.18f, 0.2f}}, {{0.62f, 0.2f}}, {{0.18f, 0.4f}}}},
        {"scale down",
         kMappingScale,
         NudgeDirection::Down,
         {{{0.2f, 0.21f}}, {{0.6f, 0.21f}}, {{0.2f, 0.39f}}}},
        {"scale up-left grows both",
         kMappingScale,
         NudgeDirection::UpLeft,
         {{{0.18f, 0.19f}}, {{0.62f, 0.19f}}, {{0.18f, 0.41f}}}},
        {"shear up",
         kMappingShear,
         NudgeDirection::Up,
         {{{0.2f, 0.1f}}, {{0.6f, 0.3f}}, {{0.2f, 0.3f}}}},
        {"shear left",
         kMappingShear,
         NudgeDirection::Left,
         {{{0.3f, 0.2f}}, {{0.7f, 0.2f}}, {{0.1f, 0.4f}}}},
        {"shear diagonal does nothing", kMappingShear, NudgeDirection::UpRight, kStill},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the model so the nudges do not add up across cases.
        OpenUV(0.2f, 0.2f, 0.6f, 0.2f, 0.2f, 0.4f);
        model.SetActionMode(c.mode);
        EXPECT_EQ(model.Nudge(c.direction), MappingFinish::RepaintLive);
        ExpectMaps(c.expected);
    }
}

TEST_F(ManualMappingTest, SpinNudgesTurnByTheIncrementTimes182Truncated)
{
    OpenUV(0.2f, 0.2f, 0.6f, 0.2f, 0.2f, 0.4f);
    const std::vector<ts_vector2> before = Maps();
    model.SetActionMode(kMappingSpin);
    // The increment falls from 1 to 0.2, and 0.2 * 182 = 36.4 truncates to a turn of 36 units.
    model.DecreaseIncrement(); // 0.2: trunc(36.4) = 36 units
    model.Nudge(NudgeDirection::Right);
    std::vector<ts_vector2> expected;
    for (const ts_vector2& m : before)
        expected.push_back(Turned(m, 0.4f, 0.3f, 36));
    ExpectMaps(expected);
    // The opposite nudge turns back by the same 36 units, so the points return to where they
    // began, within tolerance.
    model.Nudge(NudgeDirection::Left);
    ExpectMaps(before);
}

TEST_F(ManualMappingTest, ScalingDownByTheLargestIncrementMirrorsAndStretches)
{
    OpenUV(0.2f, 0.2f, 0.6f, 0.2f, 0.2f, 0.4f);
    model.SetActionMode(kMappingScale);
    model.IncreaseIncrement();
    // Left scales u about 0.4 by -1.5. Point 0 goes to 0.4 + (-0.2)(-1.5) = 0.7 and point 1 to
    // 0.1, while v is untouched.
    model.IncreaseIncrement(); // 25: the factor is 1 - 2.5 = -1.5
    model.Nudge(NudgeDirection::Left);
    ExpectMaps({{{0.7f, 0.2f}}, {{0.1f, 0.2f}}, {{0.7f, 0.4f}}});
}

TEST_F(ManualMappingTest, QuarterTurnsAreExactAndMirrorAndFlipReflectThroughTheCentre)
{
    OpenUV(0.2f, 0.2f, 0.6f, 0.2f, 0.2f, 0.4f);
    const std::vector<ts_vector2> before = Maps();
    // A quarter turn about the centre (0.4, 0.3) maps an offset (du, dv) to (-dv, du). Point 0's
    // offset (-0.2, -0.1) becomes (0.1, -0.2), so the point moves to (0.5, 0.1).
    model.Spin90();
    ExpectMaps({{{0.5f, 0.1f}}, {{0.5f, 0.5f}}, {{0.3f, 0.1f}}});
    for (int i = 0; i < 3; ++i)
        model.Spin90();
    ExpectMaps(before);
    model.Spin90Anti();
    model.Spin90();
    ExpectMaps(before);
    // Mirror reflects u through 0.4, the centre of the box. Flip then reflects v through 0.3.
    EXPECT_EQ(model.Mirror(), MappingFinish::RepaintLive);
    ExpectMaps({{{0.6f, 0.2f}}, {{0.2f, 0.2f}}, {{0.6f, 0.4f}}});
    model.Flip();
    ExpectMaps({{{0.6f, 0.4f}}, {{0.2f, 0.4f}}, {{0.6f, 0.2f}}});
}

TEST_F(ManualMappingTest, SnapTakesTheMeanOfTheSelectionOrSaysThereIsNone)
{
    OpenUV(0.2f, 0.2f, 0.6f, 0.2f, 0.2f, 0.5f);
    // Preloads the OK answer for the message box that Snap shows when no point is selected.
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(model.Snap(), MappingFinish::Nothing);
    ASSERT_EQ(Ui().MessageBox().Calls().size(), 1u);
    EXPECT_EQ(Ui().MessageBox().Calls()[0].text, "No vertices selected!");
    EXPECT_EQ(Ui().MessageBox().Calls()[0].caption, "");

    Select({0, 1});
    model.Points()[2].selected = true;
    model.Points()[2].cropped = true; // cropped points take no part
    // Snap returns UpdateModel rather than RepaintLive. The mean of points 0 and 1 is (0.4, 0.2).
    // The selected but cropped point 2 keeps (0.2, 0.5).
    EXPECT_EQ(model.Snap(), MappingFinish::UpdateModel);
    ExpectMaps({{{0.4f, 0.2f}}, {{0.4f, 0.2f}}, {{0.2f, 0.5f}}});
}

TEST_F(ManualMappingTest, AlignMovesOnlyTheLaterSelectedPoints)
{
    Open({{{{0, 0, 0, 0.1f, 0.1f}, {1, 0, 0, 0.5f, 0.3f}, {0, 0, 1, 0.7f, 0.6f}}},
          {{{0, 0, 0, 0.2f, 0.8f}, {1, 0, 0, 0.4f, 0.4f}, {0, 0, 1, 0.9f, 0.9f}}}});
    // The lowest-index selected point, 1, is the anchor and stays put. AlignHoriz gives points 2
    // and 4 its v of 0.3, and AlignVert gives them its u of 0.5.
    Select({1, 2, 4});
    EXPECT_EQ(model.AlignHoriz(), MappingFinish::UpdateModel);
    ExpectMaps({{{0.1f, 0.1f}},
                {{0.5f, 0.3f}},
                {{0.7f, 0.3f}},
                {{0.2f, 0.8f}},
                {{0.4f, 0.3f}},
                {{0.9f, 0.9f}}});
    EXPECT_EQ(model.AlignVert(), MappingFinish::UpdateModel);
    ExpectMaps({{{0.1f, 0.1f}},
                {{0.5f, 0.3f}},
                {{0.5f, 0.3f}},
                {{0.2f, 0.8f}},
                {{0.5f, 0.3f}},
                {{0.9f, 0.9f}}});
}

TEST_F(ManualMappingTest, CroppingCountsTheLeftAndTopEdgesInsideUnlikeTheBand)
{
    // Screen (50, 50) on the band's top-left corner, (150, 100) on its right edge, (100, 80)
    // inside.
    OpenUV(0.2f, 0.2f, 0.7f, 0.45f, 0.45f, 0.35f);
    // The press at (5, 5) falls in the margin, away from every point, and starts the band.
    model.LeftButtonDown(false, 5, 5);
    model.FinishBand(50, 50, 150, 120);
    EXPECT_FALSE(Point(0).selected);
    EXPECT_FALSE(Point(1).selected);
    EXPECT_TRUE(Point(2).selected);
    // CropKeepIn crops the points counted inside the rectangle. Left and top edges count as
    // inside, so point 0 at the corner is cropped, while point 1 on the right edge is not. The
    // band's selection is then cleared.
    EXPECT_EQ(model.CropKeepIn(), MappingFinish::Repaint);
    EXPECT_TRUE(Point(0).cropped);
    EXPECT_FALSE(Point(1).cropped);
    EXPECT_TRUE(Point(2).cropped);
    EXPECT_FALSE(model.IsSelectionActive());

    OpenUV(0.2f, 0.2f, 0.7f, 0.45f, 0.45f, 0.35f);
    // Reopened with no press: FinishBand alone sets the rectangle. CropKeepOut crops the
    // complement of what CropKeepIn crops.
    model.FinishBand(50, 50, 150, 120);
    model.CropKeepOut();
    EXPECT_FALSE(Point(0).cropped);
    EXPECT_TRUE(Point(1).cropped);
    EXPECT_FALSE(Point(2).cropped);
    // Cropped points are left out of picking, extents and operations.
    EXPECT_EQ(model.SelectAllAt(150, 100), -1);
    MappingExtents e;
    ASSERT_TRUE(model.GetUVExtents(&e));
    // The cropped point 1 at u = 0.7 is left out of the extents, so point 2's 0.45 is the largest
    // u.
    EXPECT_FLOAT_EQ(e.maxU, 0.45f);
    model.Mirror();
    EXPECT_FLOAT_EQ(Map(1).v[0], 0.7f);
}

TEST_F(ManualMappingTest, MaxFitStretchesEachAxisOntoTheTiles)
{
    OpenUV(0.2f, 0.2f, 0.6f, 0.2f, 0.2f, 0.3f);
    model.SetTiles(2, 3);
    EXPECT_EQ(model.MaxFit(), MappingFinish::RepaintLive);
    // Each axis is stretched separately: u from 0.2..0.6 onto 0..2, and v from 0.2..0.3 onto 0..3.
    ExpectMaps({{{0, 0}}, {{2, 0}}, {{0, 3}}});
}

TEST_F(ManualMappingTest, AnAxisOverWhichThePointsDoNotSpreadIsLeftAlone)
{
    OpenUV(0.5f, 0.2f, 0.5f, 0.6f, 0.5f, 0.4f);
    model.MaxFit();
    // Every u is 0.5, so u is left alone. v from 0.2..0.6 maps onto 0..1, which puts 0.4 at 0.5.
    ExpectMaps({{{0.5f, 0}}, {{0.5f, 1}}, {{0.5f, 0.5f}}});
    model.SetActionMode(kMappingShear);
    model.Nudge(NudgeDirection::Up); // divides by the u spread: nothing moves
    ExpectMaps({{{0.5f, 0}}, {{0.5f, 1}}, {{0.5f, 0.5f}}});
    // All three corners on one position: the projection and reset have no spread at all.
    Open({{{{1, 1, 1, 0.3f, 0.3f}, {1, 1, 1, 0.3f, 0.4f}, {1, 1, 1, 0.3f, 0.5f}}}});
    // All three positions are the same, so the projection has no spread to divide by and gives
    // every point (0, 0).
    model.ProjectFromAxes(kAxisX, kAxisY);
    ExpectMaps({{{0, 0}}, {{0, 0}}, {{0, 0}}});
    // Only finiteness is checked after the reset, not particular values.
    model.ResetMapping();
    for (const ts_vector2& m : Maps()) {
        EXPECT_TRUE(std::isfinite(m.v[0]));
        EXPECT_TRUE(std::isfinite(m.v[1]));
    }
}

TEST_F(ManualMappingTest, ProjectionsScaleTheLargerSpreadOntoZeroToOne)
{
    // A flat set in the XZ plane, 4 across x and 2 along z, from (1, 0, 1).
    const std::vector<Triangle> flat = {{{{1, 0, 1, 0, 0}, {5, 0, 1, 0, 0}, {1, 0, 3, 0, 0}}}};
    struct Case
    {
        const char* name;
        int uAxis, vAxis;
        std::vector<ts_vector2> expected;
    };
    // The larger spread, 4 along x, scales both axes. The z spread of 2 therefore becomes 0.5, and
    // a negative axis runs from 1 down to 0.
    const Case kCases[] = {
        {"X Z", kAxisX, kAxisZ, {{{0, 0}}, {{1, 0}}, {{0, 0.5f}}}},
        {"X- Z", kAxisNegX, kAxisZ, {{{1, 0}}, {{0, 0}}, {{1, 0.5f}}}},
        {"Z X-", kAxisZ, kAxisNegX, {{{0, 1}}, {{0, 0}}, {{0.5f, 1}}}},
        {"X Y: no spread down", kAxisX, kAxisY, {{{0, 0}}, {{1, 0}}, {{0, 0}}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Open(flat);
        // The offsets and the selection are set beforehand to show that a projection clears both.
        model.SetOffsets(2, 3);
        Select({0, 1});
        EXPECT_EQ(model.ProjectFromAxes(c.uAxis, c.vAxis), MappingFinish::RepaintLive);
        ExpectMaps(c.expected);
        EXPECT_EQ(model.GetUOffset(), 0.0f);
        EXPECT_EQ(model.GetVOffset(), 0.0f);
        EXPECT_FALSE(Point(0).selected);
    }
}

TEST_F(ManualMappingTest, ResetLaysATiltedQuadFlatKeepingItsProportions)
{
    // A 4 x 2 rectangle tilted 30 degrees about x and turned about y, as two triangles.
    const float t = 30.0f * 3.14159265f / 180.0f, r = 0.4f;
    auto at = [&](float a, float b) {
        // a along the rectangle's length, b across it on the tilted plane
        const float x = a, y = b * std::sin(t), z = b * std::cos(t);
        return Corner{x * std::cos(r) - z * std::sin(r) + 3, y + 1,
                      x * std::sin(r) + z * std::cos(r) - 2, 0, 0};
    };
    // Corner 0 is at(0, 0) and corner 2 is at(4, 0), so the distance from uv[0] to uv[2] is the
    // rectangle's length of 4. That gives the scale of map units per unit of space.
    Open({{{at(0, 0), at(0, 2), at(4, 0)}}, {{at(4, 0), at(0, 2), at(4, 2)}}});
    EXPECT_EQ(model.ResetMapping(), MappingFinish::RepaintLive);
    // Every distance between two corners keeps its ratio to the length of the rectangle.
    const std::vector<ts_vector2> uv = Maps();
    auto distance2 = [](float du, float dv) { return std::sqrt(du * du + dv * dv); };
    const float scale = distance2(uv[0].v[0] - uv[2].v[0], uv[0].v[1] - uv[2].v[1]) / 4.0f;
    ASSERT_GT(scale, 0.0f);
    // The distances in space are read from the highlight copy's vertex positions, the model the
    // mapping works on.
    const ts_model* copy = model.GetModel();
    for (uint32_t a = 0; a < 6; ++a)
        for (uint32_t b = a + 1; b < 6; ++b) {
            const ts_vector3& pa = copy->vertices[a].p;
            const ts_vector3& pb = copy->vertices[b].p;
            const float d3 = std::sqrt((pa.v[0] - pb.v[0]) * (pa.v[0] - pb.v[0]) +
                                       (pa.v[1] - pb.v[1]) * (pa.v[1] - pb.v[1]) +
                                       (pa.v[2] - pb.v[2]) * (pa.v[2] - pb.v[2]));
            EXPECT_NEAR(distance2(uv[a].v[0] - uv[b].v[0], uv[a].v[1] - uv[b].v[1]), d3 * scale,
                        2e-3f)
                << a << " to " << b;
        }
    // The points fill one tile along their larger spread, from 0.
    MappingExtents e;
    model.GetUVExtents(&e);
    EXPECT_NEAR(std::min(e.minU, e.minV), 0.0f, 1e-5f);
    EXPECT_NEAR(std::max(e.maxU - e.minU, e.maxV - e.minV), 1.0f, 1e-4f);
}

TEST_F(ManualMappingTest, TileSpinsAreRefusedBeyondOneToAHundred)
{
    OpenUV(0, 0, 1, 0, 0, 1);
    // Spins change the tile count by the amount given and refuse any result outside 1 to 100,
    // leaving the count as it was.
    model.SetTiles(1, 100);
    EXPECT_FALSE(model.SpinUTiles(-1));
    EXPECT_TRUE(model.SpinUTiles(99));
    EXPECT_EQ(model.GetUTiles(), 100);
    EXPECT_FALSE(model.SpinUTiles(1));
    EXPECT_FALSE(model.SpinVTiles(1));
    EXPECT_TRUE(model.SpinVTiles(-99));
    EXPECT_EQ(model.GetVTiles(), 1);
    // The most negative int is refused as well and does not wrap round to a count that would be
    // accepted.
    EXPECT_FALSE(model.SpinVTiles(-2147483647 - 1));
}
