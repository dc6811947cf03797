// What the member editors' scene tests share: the engine begun around each test (the actor kit)
// with the glue's state reset, scripted message boxes, and a scene host that stands in for the
// document and records what the editors asked of it.
#pragma once

#include "ActorTestKit.h"

#include "app/gamedata/EditorScene.h"
#include "app/glue/GlueState.h"
#include "app/glue/InternalObject.h"
#include "platform/ScriptedUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editorscene {

class FakeSceneHost : public EditorSceneHost
{
public:
    ts_actor* ShownActor() override { return shown; }
    void SelectMarker(ts_actor* marker) override { selected = marker; }
    void ClearObjectSelection() override
    {
        selected = nullptr;
        ++selectionClears;
    }
    void ForgetMarker(ts_actor* marker) override { forgotten.push_back(marker); }
    void MarkersChanged() override { ++markerHints; }
    void RecordChanged() override { ++recordChanges; }

    ts_actor* shown = nullptr;
    ts_actor* selected = nullptr;
    int selectionClears = 0;
    std::vector<ts_actor*> forgotten;
    int markerHints = 0;
    int recordChanges = 0;
};

class EditorSceneTest : public actorkit::EngineTest
{
protected:
    void SetUp() override
    {
        actorkit::EngineTest::SetUp();
        ResetGlueState();
        ui.SetUnexpectedCallHandler(
            [](const std::string& what) { ADD_FAILURE() << "unexpected: " << what; });
        shown = Actor("SHOWN", nullptr);
        scene.shown = shown;
    }
    void TearDown() override
    {
        ResetGlueState();
        actorkit::EngineTest::TearDown();
    }

    // The internal actors directly under the shown actor.
    std::vector<ts_actor*> InternalChildren() const
    {
        std::vector<ts_actor*> found;
        for (ts_actor* child = shown->children; child != nullptr; child = child->next)
            if (IsInternalActor(child))
                found.push_back(child);
        return found;
    }

    // Texts of the message boxes shown so far.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall& call : ui.MessageBox().Calls())
            texts.push_back(call.text + " | " + call.caption);
        return texts;
    }

    platform::ScriptedUi ui;
    FakeSceneHost scene;
    ts_actor* shown = nullptr;
};

} // namespace editorscene
