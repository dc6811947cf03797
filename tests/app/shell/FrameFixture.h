// Fixture of the main frame's operation tests: the live frame (see LiveFrameFixture.h) made at the
// start of each test over the document, with its panes and its 3D view, the MEMORY device
// registered besides, the object level and translate mode set, and an answer queued for no box
// failing the test at its end. Modal dialogs and the material choice run through the game tools'
// runner and chooser, which fail the test unless a test replaces them.
#pragma once

#include "LiveFrameFixture.h"

#include "app/dialogs/GameTools.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/SceneItems.h"
#include "memdev.h"
#include "platform/ScriptedUi.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

class FrameOperationsTest : public LiveFrameTest
{
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            MemoryDeviceRegister();
            return true;
        }();
        (void)registered;
        // The tests compare the low byte of a selection hint's set kind.
        log.setKindMask = kSelectKindMask;
        LiveFrameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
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
        LiveFrameTest::TearDown();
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
};
