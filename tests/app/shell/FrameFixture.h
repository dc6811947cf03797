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
};
