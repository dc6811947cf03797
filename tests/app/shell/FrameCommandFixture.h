// Fixture of the frame command tests: a main frame over a document of its own, shown offscreen with
// its panes and its 3D view (window device, software renderer), a settings folder and a current
// folder of the test's own, the undo stack, scripted message boxes and file dialogs (an unasked
// box or dialog fails the test), and a log of the hints the document sends to its other views.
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
#include "app/shell/DragState.h"
#include "app/shell/MainFrm.h"
#include "platform/ScriptedUi.h"
#include "softrend.h"
#include "support/TempDir.h"
#include "windev.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The hints a view other than the 3D view hears, with a selection hint's kind and set kind.
class CommandHintLog : public DocumentView
{
public:
    struct Entry
    {
        Hint hint;
        uint32_t selectionKind;
        uint32_t setKind;
    };
    void OnUpdate(DocumentView*, Hint hint, const HintObject& object) override
    {
        Entry entry{hint, 0, 0};
        if (auto* const* s = std::get_if<CSelectionHint*>(&object); s != nullptr && *s != nullptr) {
            entry.selectionKind = (*s)->GetKind();
            if ((*s)->GetSelectionSet() != nullptr)
                entry.setKind = (*s)->GetSelectionSet()->kind;
        }
        entries.push_back(entry);
    }
    int Count(Hint hint) const
    {
        int n = 0;
        for (const Entry& e : entries)
            n += e.hint == hint;
        return n;
    }
    std::vector<Hint> Hints() const
    {
        std::vector<Hint> hints;
        for (const Entry& e : entries)
            hints.push_back(e.hint);
        return hints;
    }
    std::vector<Entry> entries;
};

class FrameCommandTest : public ::testing::Test
{
protected:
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
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "work");
        std::filesystem::current_path(dir / "work");
        const char* old = std::getenv("TRELLIK_CONFIG_HOME");
        m_hadConfig = old != nullptr;
        m_oldConfig = old != nullptr ? old : "";
        setenv("TRELLIK_CONFIG_HOME", (dir / "config").c_str(), 1);
        ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });

        RenderEngine::ResetSharedState();
        RenderEngine::BeginTessera();
        ResetGlueState();
        InitUndoStack();
        ClearDragActor();
        doc = std::make_unique<CTrellikDoc>();
        doc->AddView(&log);
        frame = std::make_unique<CMainFrame>(doc.get());
        frame->resize(800, 600);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::processEvents();
        engine = doc->GetRenderEngine();
        ASSERT_NE(engine, nullptr);
        log.entries.clear();
    }

    void TearDown() override
    {
        EXPECT_EQ(ui.MessageBox().PendingAnswers(), 0u) << "a box that was not shown";
        EXPECT_EQ(ui.FileDialog().PendingAnswers(), 0u) << "a file dialog that was not shown";
        frame.reset();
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

    // A registered box model of the given half size about its centre (twelve faces).
    static ts_model* Box(const char* name, float half = 1.0f)
    {
        static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                               {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                               {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
        ts_model* m = TsModelAllocate(name, 8, 12);
        m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
        for (int v = 0; v < 8; v++)
            m->vertices[v].p = ts_vector3{
                {(v & 4) ? half : -half, (v & 2) ? half : -half, (v & 1) ? half : -half}};
        for (int f = 0; f < 12; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = kFaces[f][k];
        TsModelUpdate(m, TS_MODU_ALL);
        TsModelAdd(m);
        return m;
    }

    // A model actor named name over a new box, wrapped in an object under the document's root.
    CWorldObject* AddObject(const char* name)
    {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = Box(name);
        doc->AddActorObject(actor);
        return doc->FindWorldObjectByActor(actor);
    }

    // The objects become the object selection, in order.
    void SelectObjects(const std::vector<CWorldObject*>& objects)
    {
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        SelectionSet* items = AllocSelectionSet(kSelectActors, uint32_t(objects.size()));
        for (CWorldObject* object : objects) {
            SelectionItem item{};
            item.value = object->GetActor();
            AddToSelectionSet(items, &item);
        }
        engine->EditSelection(kSelectionObjects | kSelectionAdd, items);
        FreeSelectionSet(items);
    }

    // The first n faces of the object's model become the face selection.
    void SelectFaces(CWorldObject* object, uint16_t n)
    {
        ts_actor* actor = object->GetActor();
        SelectionSet* items = AllocSelectionSet(kSelectFaces, n);
        for (uint16_t i = 0; i < n; i++) {
            SelectionItem item{};
            item.index = i;
            item.model = actor->model;
            item.actor = actor;
            AddToSelectionSet(items, &item);
        }
        engine->EditSelection(kSelectionFaces | kSelectionAdd, items);
        FreeSelectionSet(items);
    }

    // Objects, faces, vertices and edges selected.
    std::vector<uint32_t> Counts() const
    {
        uint32_t o = 0, f = 0, v = 0, e = 0;
        engine->GetSelectionCounts(&o, &f, &v, &e);
        return {o, f, v, e};
    }

    // The objects at the top of the tree.
    size_t TopLevelCount() const { return doc->GetRootWorldObject()->GetChildren().size(); }

    // Fills the back buffer's first row with a byte no render leaves there; BackBufferMarked is
    // true while it is still there (nothing was drawn since).
    void MarkBackBuffer()
    {
        ts_pixelmap* back = engine->GetBackBuffer();
        ASSERT_NE(back, nullptr);
        std::memset(back->pixels, 0xA5, size_t(back->width) * 2);
    }
    bool BackBufferMarked() const
    {
        return static_cast<const uint8_t*>(engine->GetBackBuffer()->pixels)[0] == 0xA5;
    }

    // The texts of the boxes shown so far.
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall& call : ui.MessageBox().Calls())
            texts.push_back(call.text);
        return texts;
    }

    platform::ScriptedUi ui;
    TempDir dir;
    std::unique_ptr<CTrellikDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    RenderEngine* engine = nullptr;
    CommandHintLog log;

private:
    std::unique_ptr<QApplication> m_app;
    std::filesystem::path m_oldFolder;
    std::string m_oldConfig;
    bool m_hadConfig = false;
};
