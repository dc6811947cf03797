// The manual mapping view offscreen: a grab of the view over a checker texture (tiles, border and
// overlay), the tile counts it sends, the reset it opens with, the mouse through real events,
// operations reaching the model through the selection's commit, a selection that goes away under
// the view, closing with the material flags the frame set, and the tile spins.
#include "app/dialogs/ManualMappingDialog.h"

#include "MappingDialogsFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kBlue = 0x001F;
const QColor kGreen(0, 207, 0);

class ManualMappingDialogTest : public MappingDialogsTest
{
protected:
    // The view holds engine.get(), so it is deleted before the base TearDown resets the engine. If
    // a test already destroyed it, data() is null and the delete does nothing.
    void TearDown() override
    {
        delete view.data();
        MappingDialogsTest::TearDown();
    }

    // Selects the triangles' faces and opens a 220 x 220 view over them (a tile area of 200 x 200
    // from (10, 10)).
    void Open(const std::vector<std::vector<Corner>>& triangles, ts_material* material = nullptr,
              int reset = 0)
    {
        // The faces are selected before the view is built. Without a face selection the view's
        // model stays unattached, as the second test shows.
        actor = AddTriangles(triangles, material);
        SelectFaces(actor);
        view = new CManualMappingDialog(nullptr, engine.get(), reset);
        // These are connected before Create, so the counts sent on opening are recorded: every
        // test finds exactly one entry in counts right after Open.
        QObject::connect(view, &CManualMappingDialog::TileCountsChanged, [this](int u, int v) {
            counts.push_back({u, v});
        });
        QObject::connect(view, &CManualMappingDialog::Closed,
                         [this](unsigned code) { closed.push_back(code); });
        // 220 pixels less a 10-pixel border on each side leaves the 200 x 200 tile area that the
        // pixel probes below rely on.
        view->resize(220, 220);
        view->Create();
        // Grabs and mouse events are only meaningful once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }

    // One triangle at the map co-ordinates, lying in the XZ plane as they do.
    void OpenUV(float u0, float v0, float u1, float v1, float u2, float v2,
                ts_material* material = nullptr, int reset = 0)
    {
        // y is 0 and x, z equal u, v, so a projection from XZ gives back the same map.
        Open({{{u0, 0, v0, u0, v0}, {u1, 0, v1, u1, v1}, {u2, 0, v2, u2, v2}}}, material, reset);
    }

    // Converting to RGB32 lets pixel() reads and the comparison with Canvas() use one format.
    QImage Grab() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // This reads the view model's map, not the actor's, so edits show here before any commit.
    ts_vector2 Map(uint32_t point) { return *view->Model().PointMap(point); }

    void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mousePress(view, Qt::LeftButton, m, p);
    }
    // The move carries LeftButton in its buttons state, so the view sees a drag with the button
    // held.
    void Move(QPoint p)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), view->mapToGlobal(QPointF(p)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mouseRelease(view, Qt::LeftButton, m, p);
    }

    ts_actor* actor = nullptr;
    QPointer<CManualMappingDialog> view;
    // Each TileCountsChanged (u, v) pair, in the order sent.
    std::vector<std::pair<int, int>> counts;
    std::vector<unsigned> closed;
};

} // namespace

TEST_F(ManualMappingDialogTest, TheViewShowsTheTextureTiledInAGreenBorderUnderTheWhiteOverlay)
{
    // Map co-ordinates from 0.05 to 0.45 on one 200-pixel tile put the points at (20, 20), (100,
    // 20) and (20, 100), since 10 + 0.05 × 200 = 20.
    OpenUV(0.05f, 0.05f, 0.45f, 0.05f, 0.05f, 0.45f, CheckerMaterial(kRed, kBlue));
    EXPECT_EQ(view->windowTitle(), "Manual Mapping View...");
    ASSERT_EQ(view->Backdrop().size(), QSize(200, 200));
    const QImage image = Grab();
    ASSERT_EQ(image.size(), QSize(220, 220));
    EXPECT_EQ(image, view->Canvas());
    struct Probe
    {
        const char* name;
        int x, y;
        QColor colour;
    };
    // The 2 x 2 checker over one 200-pixel tile gives 100-pixel squares starting at (10, 10). Each
    // point's outline lies around its spot, so (16, 20) hits white while (18, 22) inside it shows
    // the red texture.
    const Probe kProbes[] = {
        {"border, top left", 5, 5, kGreen},
        {"border, right", 215, 100, kGreen},
        {"border, bottom", 100, 215, kGreen},
        {"tile, top left square", 60, 80, QColor(255, 0, 0)},
        {"tile, top right square", 150, 50, QColor(0, 0, 255)},
        {"tile, bottom left square", 50, 150, QColor(0, 0, 255)},
        {"tile, bottom right square", 150, 150, QColor(255, 0, 0)},
        {"a point's square", 16, 20, QColor(255, 255, 255)},
        {"inside a point's square", 18, 22, QColor(255, 0, 0)},
        {"an edge", 60, 20, QColor(255, 255, 255)},
        {"the long edge", 60, 60, QColor(255, 255, 255)},
    };
    for (const Probe& p : kProbes)
        EXPECT_EQ(QColor(image.pixel(p.x, p.y)), p.colour) << p.name;

    // A selected point gets a second square.
    view->Model().Points()[0].selected = true;
    // The second square reaches (14, 20), which lies outside the first square.
    EXPECT_EQ(QColor(Grab().pixel(14, 20)), QColor(255, 255, 255));
}

TEST_F(ManualMappingDialogTest, WithoutATextureOrSelectionTheViewIsPlainGreen)
{
    OpenUV(0.05f, 0.05f, 0.45f, 0.05f, 0.05f, 0.45f);
    EXPECT_TRUE(view->Backdrop().isNull());
    EXPECT_EQ(QColor(Grab().pixel(150, 150)), kGreen);
    // The first view is deleted by hand so the field can take an inert one. The QPointer goes null
    // meanwhile.
    delete view.data();

    // No face selected: no highlight copy, an inert view.
    engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    view = new CManualMappingDialog(nullptr, engine.get(), 1);
    view->resize(100, 100);
    view->Create();
    EXPECT_FALSE(view->Model().IsAttached());
    const QImage image = Grab();
    EXPECT_EQ(QColor(image.pixel(50, 50)), kGreen);
    EXPECT_EQ(QColor(image.pixel(0, 0)), kGreen);
    // On an unattached model, nudges, snaps and clicks must simply do nothing.
    view->NudgeUp();
    view->Snap(); // no point, nothing said
    Press(QPoint(50, 50));
    Release(QPoint(50, 50));
}

TEST_F(ManualMappingDialogTest, OpeningFitsTheTilesAndSendsTheirCounts)
{
    // u runs from -2.5 to 0.5. Shifted by the offset of 3 it spans 0.5 to 3.5, which fits in four
    // tiles, while v from 0.1 to 0.9 fits one.
    OpenUV(-2.5f, 0.1f, 0.5f, 0.1f, 0.0f, 0.9f);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], std::make_pair(4, 1));
    EXPECT_EQ(view->Model().GetUOffset(), 3.0f);
    EXPECT_TRUE(view->Model().IsLiveUpdate());
    EXPECT_EQ(view->Model().GetIncrement(), 1.0f);
    EXPECT_EQ(view->Model().GetActionMode(), kMappingSlide);
}

TEST_F(ManualMappingDialogTest, TheResetFlagLaysTheFacesOutAfreshFittedToTheTiles)
{
    // Two triangles in a tilted plane, with map co-ordinates that span two tiles across.
    Open({{{0, 0, 0, 0.2f, 0.2f}, {2, 1, 0, 1.5f, 0.2f}, {0, 0, 1, 0.2f, 0.8f}},
          {{2, 1, 0, 1.5f, 0.2f}, {2, 1, 1, 1.5f, 0.8f}, {0, 0, 1, 0.2f, 0.8f}}},
         nullptr, 1);
    // The fresh layout fills exactly two tiles across and one down. This differs from the original
    // maps, which run 0.2 to 1.5 and 0.2 to 0.8.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], std::make_pair(2, 1));
    float minU, maxU, minV, maxV;
    view->GetUVExtents(&minU, &maxU, &minV, &maxV);
    EXPECT_NEAR(minU, 0.0f, 1e-5f);
    EXPECT_NEAR(maxU, 2.0f, 1e-5f);
    EXPECT_NEAR(minV, 0.0f, 1e-5f);
    EXPECT_NEAR(maxV, 1.0f, 1e-5f);
    EXPECT_FALSE(view->Model().IsSelectionActive());
}

TEST_F(ManualMappingDialogTest, TheMouseDragsSpinsAndBandsThroughRealEvents)
{
    // u from 0.2 to 0.8 fits one 200-pixel tile, so point 0 sits at (10 + 0.2 × 200, 10 + 0.2 ×
    // 200) = (50, 50).
    OpenUV(0.2f, 0.2f, 0.8f, 0.3f, 0.4f, 0.9f);
    const ts_vector2 before[3] = {Map(0), Map(1), Map(2)};
    // Slide: press on point 0 at (50, 50) and drag 20 pixels right.
    Press(QPoint(50, 50));
    Move(QPoint(70, 50));
    Release(QPoint(70, 50));
    // 20 pixels over a 200-pixel tile is 0.1 in u: 0.2 + 0.1 = 0.3. Point 1 was not under the
    // press, so it stays where it was.
    EXPECT_FLOAT_EQ(Map(0).v[0], 0.3f);
    EXPECT_FLOAT_EQ(Map(1).v[0], before[1].v[0]);
    EXPECT_FALSE(view->Model().Points()[0].selected); // let go with the button
    EXPECT_NE(view->Model().GetModel()->prepared, nullptr);

    // Spin: ten pixels across turn every point by 182 units about the centre.
    view->SetSpinMode();
    // The expected turn is built from these starting maps and the view's own centre.
    const ts_vector2 start[3] = {Map(0), Map(1), Map(2)};
    float cu, cv;
    view->GetUVCentre(&cu, &cv);
    Press(QPoint(70, 50));
    Move(QPoint(80, 50));
    Release(QPoint(80, 50));
    ts_matrix23 turn;
    TsMatrix23Rotate(&turn, 182);
    for (uint32_t p = 0; p < 3; ++p) {
        // Each point is taken relative to the centre, rotated, and moved back, matching a spin
        // about the centre.
        const ts_vector2 from{{start[p].v[0] - cu, start[p].v[1] - cv}};
        ts_vector2 to;
        TsMatrix23ApplyP(&to, &from, &turn);
        EXPECT_NEAR(Map(p).v[0], to.v[0] + cu, 1e-5f) << p;
        EXPECT_NEAR(Map(p).v[1], to.v[1] + cv, 1e-5f) << p;
    }

    // A rubber band from an empty place selects the points inside it and stays in force.
    view->SetSlideMode();
    // The spin moved the points, so screen positions are refreshed before the band is placed
    // around point 1.
    view->Model().UpdateScreenPositions();
    const MappingPoint& p1 = view->Model().Points()[1];
    // The 40-pixel band is centred on point 1's screen spot and starts away from any point.
    const QPoint corner(p1.screenX - 20, p1.screenY - 20);
    Press(corner);
    Move(corner + QPoint(40, 40));
    Release(corner + QPoint(40, 40));
    EXPECT_TRUE(view->Model().Points()[1].selected);
    EXPECT_FALSE(view->Model().Points()[0].selected);
    EXPECT_TRUE(view->Model().IsSelectionActive());
    // A right click drops the band selection.
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, corner);
    EXPECT_FALSE(view->Model().Points()[1].selected);
}

TEST_F(ManualMappingDialogTest, EditsReachTheModelWhenTheSelectionIsCommitted)
{
    // x runs 0 to 4 and z runs 0 to 2, with all maps at zero. After the projection, vertex 1 (x =
    // 4) gets u = 1 and vertex 2 (z = 2) gets v = 2 / 4 = 0.5, so both axes scale by the larger
    // span.
    Open({{{0, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {0, 0, 2, 0, 0}}});
    view->ProjectFromXZ();
    // The view works on a copy; the actor's model keeps its old maps until the selection is
    // committed.
    EXPECT_FLOAT_EQ(actor->model->vertices[1].map.v[0], 0.0f); // not yet
    CommitSelectionFaces(Faces(), 0, 0);
    EXPECT_FLOAT_EQ(actor->model->vertices[1].map.v[0], 1.0f);
    EXPECT_FLOAT_EQ(actor->model->vertices[2].map.v[1], 0.5f);
}

TEST_F(ManualMappingDialogTest, ASelectionThatGoesAwayLeavesTheViewInert)
{
    OpenUV(0.2f, 0.2f, 0.8f, 0.3f, 0.4f, 0.9f, CheckerMaterial(kRed, kBlue));
    // The face selection is cleared under an open view. Every call after this must leave it
    // unattached and drawing nothing.
    engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    view->ResetMapping();
    view->Spin90();
    Press(QPoint(50, 50));
    Move(QPoint(70, 50));
    Release(QPoint(70, 50));
    EXPECT_FALSE(view->Model().IsAttached());
    // Where the checker used to show, only the green background remains.
    EXPECT_EQ(QColor(Grab().pixel(50, 50)), kGreen);
    EXPECT_EQ(view->SpinUTiles(1), 0);
}

TEST_F(ManualMappingDialogTest, ClosingTellsTheFrameAndClearsOnlyTheFlagsItSet)
{
    ts_material* material = CheckerMaterial(kRed, kBlue);
    material->flags = TS_MATF_LIGHT | TS_MATF_ALWAYS_VISIBLE | TS_MATF_FORCE_FRONT;
    OpenUV(0.2f, 0.2f, 0.8f, 0.3f, 0.4f, 0.9f, material);
    // Only the flag marked here may be cleared on close; the others set beforehand must survive.
    view->SetMaterialFlagsToClear(material, TS_MATF_FORCE_FRONT);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(closed, std::vector<unsigned>{312});
    // Closing schedules deletion. Running the deferred deletes destroys the view and nulls the
    // QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(material->flags, TS_MATF_LIGHT | TS_MATF_ALWAYS_VISIBLE);

    // A view the frame set nothing for leaves the flags alone; Enter closes too.
    material->flags = TS_MATF_ALWAYS_VISIBLE | TS_MATF_FORCE_FRONT;
    closed.clear();
    // This view gets no SetMaterialFlagsToClear call, so closing it must leave both flags in
    // place.
    view = new CManualMappingDialog(nullptr, engine.get(), 0);
    QObject::connect(view, &CManualMappingDialog::Closed,
                     [this](unsigned code) { closed.push_back(code); });
    view->Create();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(closed, std::vector<unsigned>{312});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(material->flags, TS_MATF_ALWAYS_VISIBLE | TS_MATF_FORCE_FRONT);
}

TEST_F(ManualMappingDialogTest, TileSpinsChangeTheWindowOrAreRefused)
{
    OpenUV(0.05f, 0.05f, 0.45f, 0.05f, 0.05f, 0.45f, CheckerMaterial(kRed, kBlue));
    // Two tiles across halve each tile to 100 pixels wide.
    EXPECT_EQ(view->SpinUTiles(1), 0);
    EXPECT_EQ(view->Model().GetUTiles(), 2);
    EXPECT_EQ(view->Backdrop().size(), QSize(100, 200));
    // Going from one tile down to none is refused: the call returns 1 and the count stays at 1.
    EXPECT_EQ(view->SpinVTiles(-1), 1);
    EXPECT_EQ(view->Model().GetVTiles(), 1);
    // Two tiles across: the checker repeats at x = 110.
    EXPECT_EQ(QColor(Grab().pixel(130, 40)), QColor(255, 0, 0));
}

TEST_F(ManualMappingDialogTest, EachOfTheTwelveProjectionsTakesItsOwnAxes)
{
    // Corners spread differently along x, y and z, so that every pair of axes gives its own map.
    Open({{{0, 0, 0, 0, 0}, {4, 1, 0, 0, 0}, {1, 3, 2, 0, 0}}});
    struct Case
    {
        const char* name;
        void (CManualMappingDialog::*project)();
        int u, v;
    };
    const Case kCases[] = {
        {"X Y", &CManualMappingDialog::ProjectFromXY, kAxisX, kAxisY},
        {"X Z", &CManualMappingDialog::ProjectFromXZ, kAxisX, kAxisZ},
        {"Y Z", &CManualMappingDialog::ProjectFromYZ, kAxisY, kAxisZ},
        {"X- Y-", &CManualMappingDialog::ProjectFromNegXNegY, kAxisNegX, kAxisNegY},
        {"X- Z-", &CManualMappingDialog::ProjectFromNegXNegZ, kAxisNegX, kAxisNegZ},
        {"Y- Z-", &CManualMappingDialog::ProjectFromNegYNegZ, kAxisNegY, kAxisNegZ},
        {"X- Y", &CManualMappingDialog::ProjectFromNegXY, kAxisNegX, kAxisY},
        {"X- Z", &CManualMappingDialog::ProjectFromNegXZ, kAxisNegX, kAxisZ},
        {"Y- Z", &CManualMappingDialog::ProjectFromNegYZ, kAxisNegY, kAxisZ},
        {"X Y-", &CManualMappingDialog::ProjectFromXNegY, kAxisX, kAxisNegY},
        {"X Z-", &CManualMappingDialog::ProjectFromXNegZ, kAxisX, kAxisNegZ},
        {"Y Z-", &CManualMappingDialog::ProjectFromYNegZ, kAxisY, kAxisNegZ},
    };
    // Positions are read from the view model's copy, the same data the projections work from.
    const ts_model* copy = view->Model().GetModel();
    std::vector<std::vector<float>> seen;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        (view->*c.project)();
        std::vector<float> maps;
        for (uint32_t p = 0; p < 3; ++p) {
            const ts_vector2 m = Map(p);
            maps.push_back(m.v[0]);
            maps.push_back(m.v[1]);
            // u and v follow the position along their axes (negated ones run the other way).
            const float pu = copy->vertices[p].p.v[c.u % 3] * (c.u >= kAxisNegX ? -1.0f : 1.0f);
            const float pv = copy->vertices[p].p.v[c.v % 3] * (c.v >= kAxisNegX ? -1.0f : 1.0f);
            for (uint32_t q = 0; q < 3; ++q) {
                const float qu = copy->vertices[q].p.v[c.u % 3] * (c.u >= kAxisNegX ? -1.0f : 1.0f);
                if (qu < pu) {
                    EXPECT_LE(Map(q).v[0], m.v[0]);
                }
                const float qv = copy->vertices[q].p.v[c.v % 3] * (c.v >= kAxisNegX ? -1.0f : 1.0f);
                if (qv < pv) {
                    EXPECT_LE(Map(q).v[1], m.v[1]);
                }
            }
        }
        // Each projection's maps must differ from those of every earlier case.
        for (const std::vector<float>& other : seen)
            EXPECT_NE(other, maps);
        seen.push_back(maps);
    }
}
