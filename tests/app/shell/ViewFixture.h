// Fixture of the 3D view's tests: the real widget, offscreen, in a main frame, over a document of
// its own, with the window device and the software renderer, a settings folder and a current
// folder of the test's own, the undo stack, scripted message boxes, and a recorder of the hints
// the document sends to its other views. The view counts what it presents.
#pragma once

#include "app/document/DocumentView.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/shell/3DView.h"
#include "app/shell/MainFrm.h"
#include "platform/ScriptedUi.h"
#include "softrend.h"
#include "support/TempDir.h"
#include "windev.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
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

// The hints a view other than the 3D view hears.
class HintLog : public DocumentView
{
public:
    struct Entry
    {
        Hint hint;
        DocumentView* sender;
        uint32_t selectionKind;
    };
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override
    {
        uint32_t kind = 0;
        if (auto* const* s = std::get_if<CSelectionHint*>(&object); s != nullptr && *s != nullptr)
            kind = (*s)->GetKind();
        entries.push_back({hint, sender, kind});
    }
    int Count(Hint hint) const
    {
        int n = 0;
        for (const Entry& e : entries)
            n += e.hint == hint;
        return n;
    }
    std::vector<Entry> entries;
};

class ViewTest : public ::testing::Test
{
protected:
    // The view's client size: four viewports of 320 x 240.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "trellik";
            static char* argv[] = {name, nullptr};
            m_app = std::make_unique<QApplication>(argc, argv);
        }
        static const bool registered = [] {
            WindowDeviceRegister();
            SoftRendererRegister();
            return true;
        }();
        (void)registered;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::create_directories(m_dir / "config");
        std::filesystem::create_directories(m_dir / "work");
        std::filesystem::current_path(m_dir / "work");
        const char* old = std::getenv("TRELLIK_CONFIG_HOME");
        m_hadConfig = old != nullptr;
        m_oldConfig = old != nullptr ? old : "";
        setenv("TRELLIK_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        ui.SetUnexpectedCallHandler([](const std::string&) {});

        RenderEngine::ResetSharedState();
        RenderEngine::SetQuitRequestHandler(&RecordQuit);
        RenderEngine::BeginTessera();
        ResetGlueState();
        InitUndoStack();
        ClearDragActor();
        doc = std::make_unique<CTrellikDoc>();
        doc->AddView(&log);
        frame = std::make_unique<CMainFrame>();
        view = new CountingView(doc.get(), frame.get());
        frame->setCentralWidget(view);
        frame->SetActiveView(view);
        view->setFixedSize(kWidth, kHeight);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::processEvents();
        engine = view->GetRenderEngine();
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(engine->GetBackBuffer(), nullptr);
        ASSERT_EQ(engine->GetBackBuffer()->width, kWidth);
    }

    void TearDown() override
    {
        // As the editor ends: the windows (and the render engine) before the document.
        frame.reset();
        view = nullptr;
        doc->RemoveView(&log);
        doc.reset();
        ExitUndoStack();
        ResetGlueState();
        RenderEngine::EndTessera();
        RenderEngine::ResetSharedState();
        std::filesystem::current_path(m_oldFolder);
        if (m_hadConfig)
            setenv("TRELLIK_CONFIG_HOME", m_oldConfig.c_str(), 1);
        else
            unsetenv("TRELLIK_CONFIG_HOME");
        m_app.reset();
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
    static int UndoDepth()
    {
        int n = 0;
        ForEachUndoRecord(
            [](UndoRecord*, void* count) {
                ++*static_cast<int*>(count);
                return 0;
            },
            &n);
        return n;
    }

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

    static void RecordQuit(int code) { s_quits.push_back(code); }

    platform::ScriptedUi ui;
    TempDir m_dir;
    std::unique_ptr<CTrellikDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    CountingView* view = nullptr;
    RenderEngine* engine = nullptr;
    HintLog log;
    inline static std::vector<int> s_quits;

private:
    std::unique_ptr<QApplication> m_app;
    std::filesystem::path m_oldFolder;
    std::string m_oldConfig;
    bool m_hadConfig = false;
};
