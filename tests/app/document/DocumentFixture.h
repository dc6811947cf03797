// Fixture of the document tests: the engine fixture plus a render engine without a device (its
// selection sets are what the document edits), a document made after it, a view that records
// every hint, and the current folder put back after the test (opening a set changes it).
#pragma once

#include "DocumentEngineFixture.h"
#include "TriangleModel.h"

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/render/RenderEngine.h"
#include "support/HintRecorder.h"

#include <filesystem>
#include <memory>

class DocumentTest : public DocumentEngineTest
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::current_path();
        DocumentEngineTest::SetUp();
        RenderEngine::ResetSharedState();
        InitUndoStack();
        engine = std::make_unique<RenderEngine>();
        doc = std::make_unique<CTrellikDoc>();
        doc->SetRenderEngine(engine.get());
        doc->AddView(&recorder);
    }
    void TearDown() override
    {
        // As the editor ends: the 3D view (and its render engine) goes before the document.
        doc->RemoveView(&recorder);
        doc->SetRenderEngine(nullptr);
        engine.reset();
        doc.reset();
        ExitUndoStack();
        RenderEngine::ResetSharedState();
        DocumentEngineTest::TearDown();
        std::filesystem::current_path(m_folder);
    }

    std::unique_ptr<RenderEngine> engine;
    std::unique_ptr<CTrellikDoc> doc;
    HintRecorder recorder;

private:
    std::filesystem::path m_folder;
};
