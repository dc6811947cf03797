// Fixture of the frame command tests: the live frame (see LiveFrameFixture.h) made at the start of
// each test over the document, with its panes and its 3D view; a box or file dialog answer queued
// and never asked for fails the test at its end.
#pragma once

#include "LiveFrameFixture.h"

#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "platform/ScriptedUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FrameCommandTest : public LiveFrameTest
{
protected:
    void SetUp() override
    {
        LiveFrameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }

    void TearDown() override
    {
        EXPECT_EQ(ui.MessageBox().PendingAnswers(), 0u) << "a box that was not shown";
        EXPECT_EQ(ui.FileDialog().PendingAnswers(), 0u) << "a file dialog that was not shown";
        LiveFrameTest::TearDown();
    }

    // [SECTION] Scene

    // A registered box model of the given half size about its centre (twelve faces).
    static ts_model* Box(const char* name, float half = 1.0f)
    {
        static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                               {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                               {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
        ts_model* m = TsModelAllocate(name, 8, 12);
        m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
        for (int v = 0; v < 8; v++)
            m->vertices[v].p = ts_vector3{
                {(v & 4) ? half : -half, (v & 2) ? half : -half, (v & 1) ? half : -half}};
        for (int f = 0; f < 12; f++)
            for (int k = 0; k < 3; k++)
                m->faces[f].vertices[k] = kFaces[f][k];
        TsModelUpdate(m, TS_MODU_ALL);
        TsModelAdd(m);
        return m;
    }

    // A model actor named name over a new box, wrapped in an object under the document's root.
    CWorldObject* AddObject(const char* name)
    {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = Box(name);
        doc->AddActorObject(actor);
        return doc->FindWorldObjectByActor(actor);
    }

    // The objects become the object selection, in order.
    void SelectObjects(const std::vector<CWorldObject*>& objects)
    {
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        SelectionSet* items = AllocSelectionSet(kSelectActors, uint32_t(objects.size()));
        for (CWorldObject* object : objects) {
            SelectionItem item{};
            item.value = object->GetActor();
            AddToSelectionSet(items, &item);
        }
        engine->EditSelection(kSelectionObjects | kSelectionAdd, items);
        FreeSelectionSet(items);
    }

    // The first n faces of the object's model become the face selection.
    void SelectFaces(CWorldObject* object, uint16_t n)
    {
        ts_actor* actor = object->GetActor();
        SelectionSet* items = AllocSelectionSet(kSelectFaces, n);
        for (uint16_t i = 0; i < n; i++) {
            SelectionItem item{};
            item.index = i;
            item.model = actor->model;
            item.actor = actor;
            AddToSelectionSet(items, &item);
        }
        engine->EditSelection(kSelectionFaces | kSelectionAdd, items);
        FreeSelectionSet(items);
    }

    // Objects, faces, vertices and edges selected.
    std::vector<uint32_t> Counts() const
    {
        uint32_t o = 0, f = 0, v = 0, e = 0;
        engine->GetSelectionCounts(&o, &f, &v, &e);
        return {o, f, v, e};
    }

    // The objects at the top of the tree.
    size_t TopLevelCount() const { return doc->GetRootWorldObject()->GetChildren().size(); }

    // The texts of the boxes shown so far.
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall& call : ui.MessageBox().Calls())
            texts.push_back(call.text);
        return texts;
    }
};
