// Fixture of the render engine tests: the engine begun around each test with the editor's
// diagnostic handler, the headless MEMORY device standing in for the window device, the software
// renderer, scripted user-interface facades that record every box and dialog, a settings folder
// and a current folder of the test's own, and a world actor for the engine to render.
#pragma once

#include "app/glue/GlueState.h"
#include "app/glue/SceneRender.h"
#include "app/render/RenderEngine.h"
#include "app/render/RenderEngineShared.h"
#include "drivers/memdev.h"
#include "drivers/softrend.h"
#include "platform/ScriptedUi.h"
#include "support/ScratchFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RenderEngineTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 641;
    static constexpr int kHeight = 481;

    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), uint32_t(TS_RESULT_OK));
        ASSERT_EQ(SoftRendererRegister(), uint32_t(TS_RESULT_OK));
        m_folders.emplace(m_dir);
        ui.SetUnexpectedCallHandler([](const std::string&) {});
        RenderEngine::ResetSharedState();
        RenderEngine::SetDeviceSetups("MEMORY", "MEMORY");
        RenderEngine::SetQuitRequestHandler(&RecordQuit);
        s_quits.clear();
        RenderEngine::BeginTessera();
        ResetGlueState();
        world = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        world->identifier = TsResStrDup(world, "World");
    }

    void TearDown() override
    {
        engine.reset();
        ResetGlueState();
        RenderEngine::EndTessera();
        RenderEngine::ResetSharedState();
        m_folders.reset();
    }

    // A new engine started at width x height on the device set-up, with the world.
    RenderEngine* Start(const std::string& setup = "MEMORY", int width = kWidth,
                        int height = kHeight)
    {
        RenderEngine::SetDeviceSetups(setup, "MEMORY");
        engine = std::make_unique<RenderEngine>();
        m_started = engine->StartDevice(nullptr, width, height, nullptr);
        engine->SetWorld(world);
        return engine.get();
    }

    int Started() const { return m_started; }

    // The message boxes shown so far, as "caption|text".
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const auto& call : ui.MessageBox().Calls())
            out.push_back(call.caption + "|" + call.text);
        return out;
    }

    static uint32_t Pixel(ts_pixelmap* pm, int x, int y)
    {
        return TsPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y);
    }

    // The camera actor of the engine whose identifier is name, or null.
    ts_actor* CameraNamed(const char* name) const
    {
        for (ts_actor* a = engine->GetEngineRoot()->children; a != nullptr; a = a->next)
            if (a->type == TS_ACTOR_CAMERA && a->identifier != nullptr &&
                std::string(a->identifier) == name)
                return a;
        return nullptr;
    }

    static void RecordQuit(int code) { s_quits.push_back(code); }

    platform::ScriptedUi ui;
    TempDir m_dir;
    std::unique_ptr<RenderEngine> engine;
    ts_actor* world = nullptr;
    inline static std::vector<int> s_quits;

private:
    std::optional<ScratchFolders> m_folders;
    int m_started = 0;
};
