// Fixture of the document tests that need the engine: begins it around each test with a
// diagnostic handler that records reports instead of ending the process, scripted user-interface
// facades that fail the test on a box or dialog nobody queued, and the glue's state put back as it
// is before start-up. With stock set, the editor's layer starts too (stock models from res/).
#pragma once

#include "app/document/UndoStack.h"
#include "app/glue/EngineLayer.h"
#include "app/glue/GlueState.h"
#include "app/glue/RenderEngineQueries.h"
#include "platform/ScriptedUi.h"
#include "support/RecordingDiag.h"
#include "support/TestActors.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The render engine's answers to the glue, as a test sets them.
class FakeEngineQueries : public RenderEngineQueries
{
public:
    ts_pixelmap* shadeTable = nullptr;
    ts_pixelmap* palette = nullptr;
    ts_pixelmap* GetInternalShadeTable() override { return shadeTable; }
    ts_pixelmap* GetCurrentPalette() override { return palette; }
};

inline std::string ResFolder()
{
    return std::string(TRELLIK_SOURCE_DIR) + "/res/";
}

class DocumentEngineTest : public ::testing::Test
{
protected:
    explicit DocumentEngineTest(bool stock = false) : m_stock(stock) {}

    void SetUp() override
    {
        ui.SetUnexpectedCallHandler(
            [](const std::string& what) { ADD_FAILURE() << "unexpected: " << what; });
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
        ResetGlueState();
        m_previousQueries = SetRenderEngineQueries(&queries);
        if (m_stock) {
            ASSERT_EQ(TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, ResFolder().c_str()), 0u);
            ASSERT_EQ(InitTesseraLayer(), 1);
        }
    }

    void TearDown() override
    {
        for (ts_actor* root : m_roots)
            TsActorFree(root);
        ResetGlueState();
        SetRenderEngineQueries(m_previousQueries);
        TsEnd();
        EXPECT_EQ(ui.MessageBox().PendingAnswers(), 0u) << "a queued answer was not asked for";
    }

    static const std::vector<std::string>& Warnings() { return RecordingDiag::warnings; }
    static const std::vector<std::string>& Failures() { return RecordingDiag::failures; }

    // An actor of the type named name (null: no identifier) added under parent, or a new root
    // freed after the test when parent is null.
    ts_actor* Actor(const char* name, ts_actor* parent = nullptr, uint8_t type = TS_ACTOR_NONE)
    {
        return NewTestActor(name, parent, type, m_roots);
    }

    // Takes a root actor off the list of those freed after the test (something else owns it now).
    void Release(ts_actor* root)
    {
        for (auto it = m_roots.begin(); it != m_roots.end(); ++it)
            if (*it == root) {
                m_roots.erase(it);
                return;
            }
    }

    platform::ScriptedUi ui;
    FakeEngineQueries queries;

private:
    bool m_stock;
    RenderEngineQueries* m_previousQueries = nullptr;
    std::vector<ts_actor*> m_roots;
};

// The engine fixture with the undo stack made before each test and freed after it.
class UndoEngineTest : public DocumentEngineTest
{
protected:
    void SetUp() override
    {
        DocumentEngineTest::SetUp();
        InitUndoStack();
    }
    void TearDown() override
    {
        ExitUndoStack();
        DocumentEngineTest::TearDown();
    }
};
