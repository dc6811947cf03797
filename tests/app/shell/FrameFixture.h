// Fixture of the main frame's operation tests: a frame over a document of its own, with its panes,
// its 3D view and that view's render engine (the window device, offscreen), scripted message boxes
// and file dialogs that fail the test on an unexpected call, the undo stack, a current folder and a
// settings folder of the test's own, and a recorder of the hints the document sends. Modal dialogs
// and the material choice run through the game tools' runner and chooser, which a test replaces.
#pragma once

#include "app/dialogs/GameTools.h"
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
#include "app/shell/FrameOperations.h"
#include "app/shell/MainFrm.h"
#include "platform/ScriptedUi.h"
#include "memdev.h"
#include "softrend.h"
#include "support/TempDir.h"
#include "windev.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The hints the document sends, with a selection hint's kind and set kind and an object hint's
// object.
class FrameHintLog : public DocumentView
{
public:
    struct Entry
    {
        Hint hint;
        uint32_t selectionKind;
        uint32_t setKind;
        CWorldObject* object;
    };
    void OnUpdate(DocumentView*, Hint hint, const HintObject& object) override
    {
        Entry e{hint, 0, 0, nullptr};
        if (auto* const* s = std::get_if<CSelectionHint*>(&object); s != nullptr && *s != nullptr) {
            e.selectionKind = (*s)->GetKind();
            if ((*s)->GetSelectionSet() != nullptr)
                e.setKind = (*s)->GetSelectionSet()->kind & kSelectKindMask;
        }
        if (auto* const* o = std::get_if<CWorldObject*>(&object))
            e.object = *o;
        entries.push_back(e);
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
    void Clear() { entries.clear(); }
    std::vector<Entry> entries;
};

class FrameOperationsTest : public ::testing::Test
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
            MemoryDeviceRegister();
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
        // The tests set the mode bits they need.
        RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate);
        // A dialog or a material choice the test did not ask for fails it.
        SetModalDialogRunner([](QDialog& dialog) {
            ADD_FAILURE() << "a modal dialog ran: " << dialog.metaObject()->className();
            return int(QDialog::Rejected);
        });
        SetMaterialChooser([](QWidget*, CTrellikDoc&) {
            ADD_FAILURE() << "a material was asked for";
            return MaterialChoice{};
        });
    }

    void TearDown() override
    {
        SetModalDialogRunner({});
        SetMaterialChooser({});
        EXPECT_EQ(ui.MessageBox().PendingAnswers(), 0u) << "an answer queued for no box";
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

public:
    // A box model of the given half sizes about its centre (eight vertices, twelve outward faces),
    // registered.
    static ts_model* Box(const char* name, float hx = 1, float hy = 1, float hz = 1)
    {
        static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                               {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                               {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
        ts_model* m = TsModelAllocate(name, 8, 12);
        m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
        for (int v = 0; v < 8; v++) {
            m->vertices[v].p =
                ts_vector3{{(v & 4) ? hx : -hx, (v & 2) ? hy : -hy, (v & 1) ? hz : -hz}};
            m->vertices[v].map = ts_vector2{{(v & 4) ? 1.0f : 0.0f, (v & 2) ? 0.75f : 0.25f}};
        }
        for (int f = 0; f < 12; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = kFaces[f][k];
        TsModelAdd(m);
        return m;
    }

protected:
    // A model actor named name with the model (none: a null actor), placed at (x, y, z), wrapped
    // in an object under parent (null: the document's root).
    CWorldObject* AddObject(const char* name, ts_model* model, CWorldObject* parent = nullptr,
                            float x = 0, float y = 0, float z = 0)
    {
        ts_actor* actor = TsActorAllocate(model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE,
                                          nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = model;
        TsMatrix34Translate(&actor->t.t.mat, x, y, z);
        actor->t.type = TS_TRANSFORM_MATRIX34;
        auto* object = new CWorldObject(actor);
        doc->AddWorldObject(parent, object);
        return object;
    }

    // [SECTION] Selections

    void SelectObjects(const std::vector<CWorldObject*>& objects)
    {
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        SelectionSet* set = AllocSelectionSet(kSelectActors, uint32_t(objects.size()));
        for (CWorldObject* object : objects) {
            SelectionItem item = {};
            item.value = object->GetActor();
            item.actor = object->GetActor();
            AddToSelectionSet(set, &item);
        }
        engine->EditSelection(kSelectionObjects | kSelectionAdd, set);
        FreeSelectionSet(set);
    }
    void Select(CWorldObject* object) { SelectObjects({object}); }

    // Selects items (faces, vertices) of the actor's model; kind kSelectionFaces or Vertices.
    void SelectItems(uint32_t kind, ts_actor* actor, const std::vector<uint16_t>& indices)
    {
        engine->EditSelection(kind | kSelectionClear, nullptr);
        SelectionSet* set = AllocSelectionSet(
            kind == kSelectionFaces ? kSelectFaces : kSelectVertices, uint32_t(indices.size()));
        for (uint16_t index : indices) {
            SelectionItem item = {};
            item.index = index;
            item.model = actor->model;
            item.actor = actor;
            AddToSelectionSet(set, &item);
        }
        engine->EditSelection(kind | kSelectionAdd, set);
        FreeSelectionSet(set);
    }

    // Edges: (face, slot) pairs of the actor's model.
    void SelectEdges(ts_actor* actor, const std::vector<std::pair<uint16_t, uint8_t>>& edges)
    {
        SelectionSet* set = AllocSelectionSet(kSelectEdges, uint32_t(edges.size()));
        for (const auto& [face, slot] : edges) {
            SelectionItem item = {};
            item.index = face;
            item.second = slot;
            item.model = actor->model;
            item.actor = actor;
            AddToSelectionSet(set, &item);
        }
        engine->EditSelection(kSelectionEdges | kSelectionAdd, set);
        FreeSelectionSet(set);
    }

    uint32_t Count(uint32_t kind) const
    {
        const SelectionSet* set = engine->GetSelection(kind);
        return set != nullptr ? set->count : 0;
    }

    // [SECTION] Dialogs and answers

    // Every modal dialog runs through run (the game tools' runner).
    static void RunDialogsWith(std::function<int(QDialog&)> run) { SetModalDialogRunner(run); }
    // The material chooser answers choice, counting its calls into *calls (may be null).
    static void ChooseMaterialWith(MaterialChoice choice, int* calls = nullptr)
    {
        SetMaterialChooser([choice, calls](QWidget*, CTrellikDoc&) {
            if (calls != nullptr)
                ++*calls;
            return choice;
        });
    }

    void Answer(int answer) { ui.MessageBox().QueueAnswer(answer); }
    const platform::MessageBoxCall& LastBox() { return ui.MessageBox().Calls().back(); }
    size_t Boxes() { return ui.MessageBox().Calls().size(); }

    platform::ScriptedUi ui;
    TempDir m_dir;
    std::unique_ptr<CTrellikDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    RenderEngine* engine = nullptr;
    FrameHintLog log;

private:
    std::unique_ptr<QApplication> m_app;
    std::filesystem::path m_oldFolder;
    std::string m_oldConfig;
    bool m_hadConfig = false;
};
