// Texture mapping on the sample track as a user does it: a road section chosen in the overview
// tree and the cameras aimed at it, the kerb's material taken with the material pen (L), one road face picked and
// mapped with the manual mapping tool, and a pair of road faces mapped with the road mapping pen
// (K). Each
// time the top view's pixels change inside the mapped faces and nowhere else.
#include "EditorFixture.h"

#include "app/dialogs/ManualMappingDialog.h"
#include "app/document/MaterialObject.h"
#include "app/glue/SelectionSet.h"

#include <QMenu>
#include <QTimer>

#include <array>
#include <cmath>
#include <functional>

using namespace journeys;

namespace {

using Triangle = std::array<QPointF, 3>;

// Twice the signed area of (a, b, p).
double Side(const QPointF& a, const QPointF& b, const QPointF& p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// The distance of p inside the triangle from its nearest edge (negative outside).
double Inside(const Triangle& t, const QPointF& p)
{
    double nearest = 1e30;
    const double area = Side(t[0], t[1], t[2]);
    for (int k = 0; k < 3; k++) {
        const QPointF& a = t[k];
        const QPointF& b = t[(k + 1) % 3];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (length <= 0)
            return -1e30;
        const double d = Side(a, b, p) / length * (area < 0 ? -1 : 1);
        nearest = std::min(nearest, d);
    }
    return nearest;
}

// What changed between two pictures of the view, against the faces that were mapped.
struct Change
{
    int inside = 0;        // pixels well inside the faces
    int insideChanged = 0; // of them, those that changed
    int farChanged = 0;    // pixels well outside every face that changed
};

class MappingJourney : public EditorTest
{
protected:
    CWorldObject* FindObject(const char* name) const
    {
        CWorldObject* found = nullptr;
        std::function<void(CWorldObject*)> walk = [&](CWorldObject* o) {
            if (o->GetActor() != nullptr && o->GetActor()->identifier != nullptr &&
                std::strcmp(o->GetActor()->identifier, name) == 0)
                found = o;
            for (CWorldObject* child : o->GetChildren())
                walk(child);
        };
        walk(doc->GetRootWorldObject());
        return found;
    }

    // Where a face of an actor's model shows in a viewport.
    Triangle FaceOnScreen(ts_actor* actor, uint32_t face, uint32_t bit)
    {
        Triangle t;
        const ts_face& f = actor->model->faces[face];
        for (int k = 0; k < 3; k++) {
            const std::optional<QPoint> p =
                WindowPointOf(actor, actor->model->vertices[f.vertices[k]].p, bit);
            EXPECT_TRUE(p.has_value());
            t[k] = p.has_value() ? QPointF(*p) : QPointF();
        }
        return t;
    }

    // The face of the actor's model drawn in the material named material whose middle shows
    // nearest to the point of the viewport.
    uint32_t NearestFace(ts_actor* actor, uint32_t bit, QPoint near, const char* material)
    {
        uint32_t best = 0;
        double bestDistance = 1e30;
        for (uint32_t f = 0; f < actor->model->nfaces; f++) {
            const ts_material* m = actor->model->faces[f].material;
            if (m == nullptr || m->identifier == nullptr || std::strcmp(m->identifier, material))
                continue;
            const QPoint c = Centre(FaceOnScreen(actor, f, bit));
            const double d = std::hypot(c.x() - near.x(), c.y() - near.y());
            if (d < bestDistance) {
                bestDistance = d;
                best = f;
            }
        }
        return best;
    }

    static QPoint Centre(const Triangle& t)
    {
        return QPoint(int((t[0].x() + t[1].x() + t[2].x()) / 3),
                      int((t[0].y() + t[1].y() + t[2].y()) / 3));
    }

    // The pixels of the viewport that changed, inside the faces and more than three pixels
    // outside all of them (the edges themselves may go either way).
    Change Compare(const QImage& before, const QImage& after, uint32_t bit,
                   const std::vector<Triangle>& faces) const
    {
        Change change;
        const QRect area(ViewportOrigin(bit), QSize(engine->GetViewportBuffer(bit)->width,
                                                    engine->GetViewportBuffer(bit)->height));
        // The viewport's outline and its camera label are the view's own.
        for (int y = area.top() + 16; y <= area.bottom() - 3; y++)
            for (int x = area.left() + 3; x <= area.right() - 3; x++) {
                double inside = -1e30;
                for (const Triangle& t : faces)
                    inside = std::max(inside, Inside(t, QPointF(x + 0.5, y + 0.5)));
                const bool changed = before.pixel(x, y) != after.pixel(x, y);
                if (inside > 1.5) {
                    ++change.inside;
                    change.insideChanged += changed;
                } else if (inside < -3.0) {
                    change.farChanged += changed;
                }
            }
        return change;
    }

    // Chooses an item of the 3D view's context menu at a point, as the user does.
    void ChooseFromViewMenu(QPoint at, const QString& item)
    {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "the menu is up";
            for (QAction* action : menu->actions())
                if (action->text() == item) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            menu->close();
        });
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_TRUE(chosen) << item.toStdString();
    }
};

} // namespace

TEST_F(MappingJourney, AFaceMappedByHandAndARoadPairWithThePen)
{
    Start({(Sample("track") / "TRACK.KDF").string()});
    // A road section double-clicked in the overview tree: chosen, and the cameras aimed at it.
    CWorldObject* road = FindObject("road03");
    ASSERT_NE(road, nullptr);
    ts_actor* actor = road->GetActor();
    ASSERT_NE(actor->model, nullptr);
    ClickInOverview("road03", true);
    ASSERT_EQ(doc->GetSelectedWorldObject(1), road);
    const uint32_t top = ViewportOfKind(kViewTop);
    ASSERT_NE(top, 0u);
    // Nothing selected any more (D).
    PressKey(Qt::Key_D);
    ASSERT_EQ(engine->GetSelection(kSelectionObjects)->count, 0u);
    // The top view zoomed in on the section's middle: the mouse over it makes it the active
    // viewport, and A zooms in.
    const QPoint middle = ViewportOrigin(top) + QPoint(engine->GetViewportBuffer(top)->width / 2,
                                                       engine->GetViewportBuffer(top)->height / 2);
    QTest::mouseMove(view, middle);
    ASSERT_EQ(engine->GetActiveViewport(), top);
    for (int i = 0; i < 14; i++)
        QTest::keyClick(view, Qt::Key_A);

    // The kerb's material taken with the material pen from a kerb face beside the road.
    CWorldObject* kerb = FindObject("kerb03");
    ASSERT_NE(kerb, nullptr);
    const uint32_t kerbFace = NearestFace(kerb->GetActor(), top, middle, "kerb");
    PressKey(Qt::Key_L);
    ASSERT_NE(RenderEngine::GetStateFlags() & kStateMaterialPen, 0u);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      Centre(FaceOnScreen(kerb->GetActor(), kerbFace, top)));
    CMaterialObject* current = doc->GetRecentMaterial(-1);
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->GetMaterial()->identifier, "kerb");
    EXPECT_EQ(frame->GetMaterialStatusText(), QStringLiteral("Mat: kerb"));

    // The pen put down, one road face picked (the view's menu, Pick) and mapped by hand
    // (Ctrl+F5).
    PressKey(Qt::Key_L);
    ASSERT_EQ(RenderEngine::GetStateFlags() & kStateMaterialPen, 0u);
    const uint32_t faceA = NearestFace(actor, top, middle, "asphalt");
    const Triangle a = FaceOnScreen(actor, faceA, top);
    const QImage before = GrabView();
    ChooseFromViewMenu(Centre(a), QStringLiteral("Pick"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(a));
    const SelectionSet* faces = engine->GetSelection(kSelectionFaces);
    ASSERT_EQ(faces->count, 1u);
    EXPECT_EQ(faces->indices[0], faceA);
    PressKey(Qt::Key_F5, Qt::ControlModifier);
    auto* mapping =
        qobject_cast<CManualMappingDialog*>(frame->GetToolDialog(ToolDialog::ManualMapping));
    ASSERT_NE(mapping, nullptr) << "the manual mapping view is open";
    // Enter in the view (the window the user works in) closes it.
    QApplication::setActiveWindow(mapping);
    ASSERT_TRUE(QTest::qWaitForWindowActive(mapping));
    QTest::keyClick(mapping, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(frame->GetToolDialog(ToolDialog::ManualMapping), nullptr);
    // Picked again, the face leaves the selection and the model takes the material and the
    // new mapping the view gave its copy.
    const ts_vector2 mapBefore =
        actor->model->vertices[actor->model->faces[faceA].vertices[0]].map;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(a));
    EXPECT_EQ(engine->GetSelection(kSelectionFaces)->count, 0u);
    EXPECT_EQ(actor->model->faces[faceA].material, current->GetMaterial());
    const ts_vector2 mapAfter =
        actor->model->vertices[actor->model->faces[faceA].vertices[0]].map;
    EXPECT_TRUE(mapAfter.v[0] != mapBefore.v[0] || mapAfter.v[1] != mapBefore.v[1]);
    const QImage mapped = GrabView();
    EXPECT_TRUE(EqualsBackBuffer(mapped));
    const Change byHand = Compare(before, mapped, top, {a});
    EXPECT_GT(byHand.inside, 20);
    EXPECT_GT(byHand.insideChanged, byHand.inside / 2);
    EXPECT_EQ(byHand.farChanged, 0);

    // A pair of road faces further along, mapped with the road mapping pen: clicked on their
    // shared edge (the face and the next make one quad of the road).
    const uint32_t faceB = NearestFace(actor, top, middle + QPoint(0, 80), "asphalt") & ~1u;
    const Triangle b0 = FaceOnScreen(actor, faceB, top);
    const Triangle b1 = FaceOnScreen(actor, faceB + 1, top);
    PressKey(Qt::Key_K);
    ASSERT_NE(RenderEngine::GetStateFlags() & kStateRoadMapPen, 0u);
    const QPoint edge((Centre(b0).x() + Centre(b1).x()) / 2, (Centre(b0).y() + Centre(b1).y()) / 2);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, edge);
    EXPECT_EQ(actor->model->faces[faceB].material, current->GetMaterial());
    EXPECT_EQ(actor->model->faces[faceB + 1].material, current->GetMaterial());
    const QImage pen = GrabView();
    const Change byPen = Compare(mapped, pen, top, {b0, b1});
    EXPECT_GT(byPen.inside, 40);
    EXPECT_GT(byPen.insideChanged, byPen.inside / 2);
    EXPECT_EQ(byPen.farChanged, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(s_quits.empty());
}
