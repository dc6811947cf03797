// Fixture of the panes' window tests: a real document with the main frame over it (offscreen), so
// the project pane, the 3D view with its render engine and the material pane exist and hear the
// document's hints; scripted facades, a settings folder and a current folder of the test's own,
// and helpers that build objects and materials and drive the mouse.
#pragma once

#include "app/document/DocumentView.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/shell/DragState.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ProjectView.h"
#include "platform/ScriptedUi.h"
#include "softrend.h"
#include "support/TempDir.h"
#include "windev.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pane_test {

// The hints the document sends, with the selection hint's kind and set kind where there is one.
class HintLog : public DocumentView
{
public:
    struct Entry
    {
        Hint hint;
        uint32_t kind;
        uint32_t setKind;
    };
    void OnUpdate(DocumentView*, Hint hint, const HintObject& object) override
    {
        Entry entry{hint, 0, 0};
        if (auto* const* s = std::get_if<CSelectionHint*>(&object); s != nullptr && *s != nullptr) {
            entry.kind = (*s)->GetKind();
            if ((*s)->GetSelectionSet() != nullptr)
                entry.setKind = (*s)->GetSelectionSet()->kind;
        }
        entries.push_back(entry);
    }
    std::vector<Hint> Hints() const
    {
        std::vector<Hint> hints;
        for (const Entry& e : entries)
            hints.push_back(e.hint);
        return hints;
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

class PaneTest : public ::testing::Test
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
    }

    void TearDown() override
    {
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

    // The main frame over the document, shown.
    void MakeFrame(std::vector<FrameCommand> table = CMainFrame::CommandTable())
    {
        frame = std::make_unique<CMainFrame>(doc.get(), nullptr, std::move(table));
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::processEvents();
        ASSERT_NE(doc->GetRenderEngine(), nullptr);
        engine = doc->GetRenderEngine();
        log.entries.clear();
    }

    // [SECTION] Scene

    // A one-triangle model named name (registered).
    static ts_model* Triangle(const char* name)
    {
        ts_model* m = TsModelAllocate(name, 3, 1);
        m->flags = TS_MODF_UPDATEABLE;
        m->vertices[0].p = ts_vector3{{0, 0, 0}};
        m->vertices[1].p = ts_vector3{{1, 0, 0}};
        m->vertices[2].p = ts_vector3{{0, 0, 1}};
        for (int k = 0; k < 3; k++)
            m->faces[0].vertices[k] = uint16_t(k);
        TsModelUpdate(m, TS_MODU_ALL);
        TsModelAdd(m);
        return m;
    }

    // A new actor named name with the model (none for null).
    static ts_actor* Actor(const char* name, ts_model* model = nullptr)
    {
        ts_actor* actor =
            TsActorAllocate(model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = model;
        return actor;
    }

    // An object named name under parent (null: the root), added through the document (hint 132).
    CWorldObject* AddObject(const char* name, CWorldObject* parent = nullptr,
                            ts_model* model = nullptr)
    {
        auto* object = new CWorldObject(Actor(name, model));
        doc->AddWorldObject(parent, object);
        return object;
    }

    // An internal child actor of the object's actor with the type code and display name.
    static ts_actor* AddInternalActor(CWorldObject* object, uint32_t type, const char* name)
    {
        std::string identifier;
        MakeInternalIdentifier(identifier, type, 0, name);
        ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, identifier.c_str());
        TsActorAdd(object->GetActor(), actor);
        return actor;
    }

    // A material folder named name under the material root (hint 106).
    CMaterialObject* MaterialFolder(const char* name)
    {
        auto* folder = new CMaterialObject;
        folder->MakeFolder();
        folder->SetName(name);
        doc->AddMaterial(nullptr, folder);
        return folder;
    }

    // A leaf named name under folder (null: the root), of colour (hint 106).
    CMaterialObject* Material(const char* name, CMaterialObject* folder = nullptr,
                              uint32_t colour = 0x808080)
    {
        CMaterialObject* item = doc->CreateMaterial(name, folder);
        item->GetMaterial()->colour = colour;
        return item;
    }

    // [SECTION] Mouse

    // Sends a mouse event of type to the widget at point, with buttons held.
    static void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point,
                          Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // A left-button drag from one point to another in the widget, through a point halfway.
    static void Drag(QWidget* widget, const QPoint& from, const QPoint& to)
    {
        SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    platform::ScriptedUi ui;
    TempDir m_dir;
    std::unique_ptr<CTrellikDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    RenderEngine* engine = nullptr;
    HintLog log;

private:
    std::unique_ptr<QApplication> m_app;
    std::filesystem::path m_oldFolder;
    bool m_hadConfig = false;
    std::string m_oldConfig;
};

} // namespace pane_test
