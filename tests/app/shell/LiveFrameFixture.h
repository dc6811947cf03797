// The common ground of the window tests that run a live main frame: the application (offscreen),
// the window device and the software renderer registered once, a settings folder and a current
// folder of the test's own (the old ones back after it), the engine begun and the glue, undo and
// drag state fresh, scripted message boxes and file dialogs that fail the test on a call nobody
// queued, and a document with a view that logs its hints. The fixtures built on it make the frame
// (MakeFrame, or one of their own shown through ShowFrame) and add what their tests need.
// TearDown ends it all as the editor ends: the windows (and the render engine) before the document.
#pragma once

#include "support/qt/OffscreenApplication.h"

#include "app/document/DocumentView.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "app/glue/SelectionSet.h"
#include "app/render/DragState.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/shell/MainFrm.h"
#include "platform/ScriptedUi.h"
#include "support/BuiltInDevices.h"
#include "support/HintLog.h"
#include "support/ScratchFolders.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class LiveFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app.emplace();
        RegisterBuiltInDevices();
        m_folders.emplace(dir);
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
        // Windows closed during the test go now, while the document they may point at is there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doc->RemoveView(&log);
        doc.reset();
        ExitUndoStack();
        ResetGlueState();
        RenderEngine::EndTessera();
        RenderEngine::ResetSharedState();
        m_folders.reset();
        m_app.reset();
    }

    // [SECTION] The frame

    // The main frame over the document, routing commands by table, at width x height, shown; its
    // render engine in engine and the log emptied of what the start sent.
    void MakeFrame(std::vector<FrameCommand> table = CMainFrame::CommandTable(), int width = 800,
                   int height = 600)
    {
        frame = std::make_unique<CMainFrame>(doc.get(), nullptr, std::move(table));
        frame->resize(width, height);
        ASSERT_NO_FATAL_FAILURE(ShowFrame());
        engine = doc->GetRenderEngine();
        ASSERT_NE(engine, nullptr);
        log.Clear();
    }

    // Shows the frame the test made and waits until it is on screen and its events are handled.
    void ShowFrame()
    {
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::processEvents();
    }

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

    platform::ScriptedUi ui;
    TempDir dir;
    std::unique_ptr<CTrellikDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    RenderEngine* engine = nullptr;
    HintLog log;

private:
    std::optional<OffscreenApplication> m_app;
    std::optional<ScratchFolders> m_folders;
};
