// The render engine and a document over it, paired as the editor pairs them: the engine begun as
// the editor begins it and started on the headless MEMORY device with the software renderer, the
// document its world and the target of its find hooks (so what a set names is found beside it and
// becomes the document's items), the glue and undo state fresh, a view that records the hints,
// scripted user-interface facades that fail the test on a call nobody queued, and a folder of the
// test's own that is the settings home. TearDown ends it as the editor ends: the render engine
// before the document; the settings home and the current folder come back as they were.
#pragma once

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/glue/GlueState.h"
#include "app/render/RenderEngine.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "platform/ScriptedUi.h"
#include "support/HintRecorder.h"
#include "support/RecordingDiag.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class EngineDocumentTest : public ::testing::Test
{
protected:
    // Where the engine's reports go: to the editor's own handler, or recorded, any failure among
    // them failing the test at its end.
    enum class Reports { Editor, Recorded };

    explicit EngineDocumentTest(Reports reports = Reports::Editor) : m_reports(reports) {}

    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), uint32_t(TS_RESULT_OK));
        ASSERT_EQ(SoftRendererRegister(), uint32_t(TS_RESULT_OK));
        m_folder = std::filesystem::current_path();
        const char* config = std::getenv("TRELLIK_CONFIG_HOME");
        m_config = config != nullptr ? config : "";
        setenv("TRELLIK_CONFIG_HOME", (dir / "config").c_str(), 1);
        ui.SetUnexpectedCallHandler(
            [](const std::string& what) { ADD_FAILURE() << "unexpected: " << what; });
        RenderEngine::ResetSharedState();
        RenderEngine::SetDeviceSetups("MEMORY", "MEMORY");
        RenderEngine::BeginTessera();
        if (m_reports == Reports::Recorded)
            m_previousHandler = RecordingDiag::Install();
        ResetGlueState();
        InitUndoStack();
        doc = std::make_unique<CTrellikDoc>();
        engine = std::make_unique<RenderEngine>();
        ASSERT_EQ(engine->StartDevice(nullptr, 320, 240, doc.get()), 1);
        engine->SetWorld(doc->GetWorldActor());
        doc->SetRenderEngine(engine.get());
        doc->AddView(&recorder);
    }

    void TearDown() override
    {
        doc->RemoveView(&recorder);
        doc->SetRenderEngine(nullptr);
        engine->StopDevice();
        engine.reset();
        doc.reset();
        ExitUndoStack();
        ResetGlueState();
        if (m_reports == Reports::Recorded) {
            EXPECT_TRUE(RecordingDiag::failures.empty()) << RecordingDiag::failures.front();
            TsDiagHandlerSet(m_previousHandler);
        }
        RenderEngine::EndTessera();
        RenderEngine::ResetSharedState();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
        std::filesystem::current_path(m_folder);
        setenv("TRELLIK_CONFIG_HOME", m_config.c_str(), 1);
    }

    platform::ScriptedUi ui;
    TempDir dir;
    HintRecorder recorder;
    std::unique_ptr<CTrellikDoc> doc;
    std::unique_ptr<RenderEngine> engine;

private:
    Reports m_reports;
    std::filesystem::path m_folder;
    std::string m_config;
    const ts_diaghandler* m_previousHandler = nullptr;
};
