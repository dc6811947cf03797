// Fixture of the scene operations' tests: the engine begun with the editor's diagnostic handler, a
// render engine started on the headless MEMORY device over a document (as the 3D view starts its
// own), fresh glue and undo state, scripted message boxes that fail the test on a box nobody
// queued an answer for, and a view that logs the document's hints. Helpers make box models and
// objects, select objects and items, and read the message boxes.
#pragma once

#include "SceneItems.h"

#include "app/document/DocumentView.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/GlueState.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "memdev.h"
#include "platform/ScriptedUi.h"
#include "softrend.h"
#include "support/HintLog.h"
#include "support/ScratchFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace scene_operations_test {

class SceneOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered for each test: a test elsewhere in the program may have taken them out.
        ASSERT_EQ(MemoryDeviceRegister(), uint32_t(TS_RESULT_OK));
        ASSERT_EQ(SoftRendererRegister(), uint32_t(TS_RESULT_OK));
        m_folders.emplace(dir);
        ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        RenderEngine::ResetSharedState();
        RenderEngine::SetDeviceSetups("MEMORY", "MEMORY");
        RenderEngine::BeginTessera();
        ResetGlueState();
        InitUndoStack();
        doc = std::make_unique<CTrellikDoc>();
        m_engine = std::make_unique<RenderEngine>();
        ASSERT_EQ(m_engine->StartDevice(nullptr, 320, 240, doc.get()), 1);
        m_engine->SetWorld(doc->GetWorldActor());
        doc->SetRenderEngine(m_engine.get());
        engine = m_engine.get();
        log.setKindMask = kSelectKindMask;
        doc->AddView(&log);
        // The tests set the mode bits they need.
        RenderEngine::SetStateFlags(kStateObjectLevel | kStateTranslate);
    }

    void TearDown() override
    {
        EXPECT_EQ(ui.MessageBox().PendingAnswers(), 0u) << "an answer queued for no box";
        // As the editor ends: the render engine goes before the document.
        doc->RemoveView(&log);
        doc->SetRenderEngine(nullptr);
        m_engine->StopDevice();
        m_engine.reset();
        doc.reset();
        ExitUndoStack();
        ResetGlueState();
        RenderEngine::EndTessera();
        RenderEngine::ResetSharedState();
        m_folders.reset();
    }

    // [SECTION] Scene

public:
    static ts_model* Box(const char* name, float hx = 1, float hy = 1, float hz = 1)
    {
        return scene_items::Box(name, hx, hy, hz);
    }

protected:
    CWorldObject* AddObject(const char* name, ts_model* model, CWorldObject* parent = nullptr,
                            float x = 0, float y = 0, float z = 0)
    {
        return scene_items::AddObject(*doc, name, model, parent, x, y, z);
    }

    // [SECTION] Selections

    void SelectObjects(const std::vector<CWorldObject*>& objects)
    {
        scene_items::SelectObjects(*engine, objects);
    }
    void Select(CWorldObject* object) { SelectObjects({object}); }
    void SelectItems(uint32_t kind, ts_actor* actor, const std::vector<uint16_t>& indices)
    {
        scene_items::SelectItems(*engine, kind, actor, indices);
    }
    void SelectEdges(ts_actor* actor, const std::vector<std::pair<uint16_t, uint8_t>>& edges)
    {
        scene_items::SelectEdges(*engine, actor, edges);
    }
    uint32_t Count(uint32_t kind) const { return scene_items::Count(*engine, kind); }

    // [SECTION] Answers

    void Answer(int answer) { ui.MessageBox().QueueAnswer(answer); }
    const platform::MessageBoxCall& LastBox() { return ui.MessageBox().Calls().back(); }
    size_t Boxes() { return ui.MessageBox().Calls().size(); }

    platform::ScriptedUi ui;
    // The test's own folder, current while it runs (the engine's search path starts there).
    TempDir dir;
    std::unique_ptr<CTrellikDoc> doc;
    RenderEngine* engine = nullptr;
    HintLog log; // set kinds to their low byte

private:
    std::optional<ScratchFolders> m_folders;
    std::unique_ptr<RenderEngine> m_engine;
};

} // namespace scene_operations_test
