// Fixture of the 3D view's tests: the real widget, offscreen, as the central widget of a main frame
// of its own over the live frame's document (see LiveFrameFixture.h), with the quits the engine
// asks for recorded; the view counts what it presents. A box or dialog nobody queued does not
// fail these tests.
#pragma once

#include "LiveFrameFixture.h"

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/SceneRender.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/3DView.h"
#include "app/shell/MainFrm.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The view with a count of its presents.
class CountingView : public C3DView
{
public:
    using C3DView::C3DView;
    int presents = 0;

protected:
    void Present(const WindowSurfaceFrame& frame) override
    {
        ++presents;
        C3DView::Present(frame);
    }
};

class ViewTest : public LiveFrameTest
{
protected:
    // The view's client size: four viewports of 320 x 240.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        LiveFrameTest::SetUp();
        // A box or file dialog nobody queued passes: the box answered as a headless run answers
        // it, the file dialog cancelled.
        ui.SetUnexpectedCallHandler([](const std::string&) {});
        RenderEngine::SetQuitRequestHandler(&RecordQuit);
        frame = std::make_unique<CMainFrame>();
        view = new CountingView(doc.get(), frame.get());
        frame->setCentralWidget(view);
        frame->SetActiveView(view);
        view->setFixedSize(kWidth, kHeight);
        ASSERT_NO_FATAL_FAILURE(ShowFrame());
        engine = view->GetRenderEngine();
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(engine->GetBackBuffer(), nullptr);
        ASSERT_EQ(engine->GetBackBuffer()->width, kWidth);
    }

    void TearDown() override
    {
        view = nullptr;
        LiveFrameTest::TearDown();
    }

    // [SECTION] Scene

    // A box model of the given half sizes about its centre (twelve outward faces).
    static ts_model* Box(const char* name, float hx, float hy, float hz)
    {
        static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                               {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                               {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
        ts_model* m = TsModelAllocate(name, 8, 12);
        m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
        for (int v = 0; v < 8; v++)
            m->vertices[v].p =
                ts_vector3{{(v & 4) ? hx : -hx, (v & 2) ? hy : -hy, (v & 1) ? hz : -hz}};
        for (int f = 0; f < 12; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = kFaces[f][k];
        TsModelAdd(m);
        return m;
    }

    // A model actor named name with the model, placed at (x, y, z), wrapped in an object under
    // the document's root.
    CWorldObject* AddObject(const char* name, ts_model* model, float x = 0, float y = 0,
                            float z = 0)
    {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = model;
        TsMatrix34Translate(&actor->t.t.mat, x, y, z);
        actor->t.type = TS_TRANSFORM_MATRIX34;
        doc->AddActorObject(actor);
        // The scene a test builds is the document as it was opened: nothing to save yet.
        doc->SetModifiedFlag(0);
        return doc->FindWorldObjectByActor(actor);
    }

    // [SECTION] State and points

    static void SetState(uint32_t flags) { RenderEngine::SetStateFlags(flags); }

    // The window point of the centre of viewport bit (layout 1).
    static QPoint Centre(uint32_t bit)
    {
        const int w = kWidth / 2, h = kHeight / 2;
        return QPoint((bit == kViewport2 || bit == kViewport8) ? w + w / 2 : w / 2,
                      (bit == kViewport4 || bit == kViewport8) ? h + h / 2 : h / 2);
    }

    // World units per pixel of a parallel viewport of layout 1 (its camera shows twice its
    // height over the viewport's height).
    float UnitsPerPixel(uint32_t kind) const
    {
        const auto* c = static_cast<const ts_camera*>(engine->GetCameraOfKind(kind)->type_data);
        return 2 * c->height / float(kHeight / 2);
    }

    static ts_vector3 Position(const ts_actor* actor)
    {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &actor->t);
        return {{m.m[3][0], m.m[3][1], m.m[3][2]}};
    }

    static ts_matrix34 Matrix(const ts_actor* actor)
    {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &actor->t);
        return m;
    }

    uint32_t Count(uint32_t kind) const
    {
        uint32_t counts[4] = {};
        engine->GetSelectionCounts(&counts[0], &counts[1], &counts[2], &counts[3]);
        switch (kind) {
        case kSelectionObjects:
            return counts[0];
        case kSelectionFaces:
            return counts[1];
        case kSelectionVertices:
            return counts[2];
        default:
            return counts[3];
        }
    }

    // The done records on the undo stack.
    static int UndoDepth() { return CountUndoRecords(); }

    // The widget as it shows on screen, in the back buffer's pixel form.
    QImage Grab() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB16); }

    // Whether the image equals the back buffer pixel for pixel.
    bool EqualsBackBuffer(const QImage& image) const
    {
        const ts_pixelmap* back = engine->GetBackBuffer();
        if (image.width() != back->width || image.height() != back->height)
            return false;
        for (int y = 0; y < back->height; y++)
            if (std::memcmp(image.constScanLine(y),
                            static_cast<const uint8_t*>(back->pixels) +
                                ptrdiff_t(y) * back->row_bytes,
                            size_t(back->width) * 2) != 0)
                return false;
        return true;
    }

    // [SECTION] What the renderer sees

    // From now on every render of the scene notes the render style the object's actor has while
    // it is drawn (StylesDrawn); the actor's own field is what a save reads. Once a test.
    static void WatchStyleDrawn(const CWorldObject* object)
    {
        s_watched = object != nullptr ? object->GetActor() : nullptr;
        s_stylesDrawn.clear();
        AddRenderHook(&NoteStyleDrawn);
    }
    // The styles noted since the last call, and forgets them.
    static std::vector<int> StylesDrawn() { return std::exchange(s_stylesDrawn, {}); }

    static void RecordQuit(int code) { s_quits.push_back(code); }

    CountingView* view = nullptr;
    inline static std::vector<int> s_quits;

private:
    // A render hook: it runs inside each render of the scene.
    static void NoteStyleDrawn(ts_pixelmap*, ts_pixelmap*, ts_actor*, ts_actor*)
    {
        if (s_watched != nullptr)
            s_stylesDrawn.push_back(s_watched->render_style);
    }
    inline static const ts_actor* s_watched = nullptr;
    inline static std::vector<int> s_stylesDrawn;
};
