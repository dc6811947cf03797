// Fixture of the mapping and smoothing dialogs' window tests: an application, scripted message
// boxes that fail the test on a box nobody queued, the engine begun as the editor begins it, a
// render engine without a device (its selection sets are what the dialogs work on), a document
// over it with a view that records the hints, and models wrapped in objects of the document.
#pragma once

#include "app/document/DocumentView.h"
#include "app/document/TrellikDoc.h"
#include "app/glue/GlueState.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "platform/ScriptedUi.h"
#include "support/HintLog.h"
#include "support/qt/OffscreenApplication.h"
#include "tessera.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class MappingDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app = std::make_unique<OffscreenApplication>();
        ui.SetUnexpectedCallHandler(
            [](const std::string& what) { ADD_FAILURE() << "unexpected: " << what; });
        RenderEngine::ResetSharedState();
        RenderEngine::BeginTessera();
        ResetGlueState();
        engine = std::make_unique<RenderEngine>();
        doc = std::make_unique<CTrellikDoc>();
        doc->SetRenderEngine(engine.get());
        doc->AddView(&log);
    }

    void TearDown() override
    {
        doc->RemoveView(&log);
        doc->SetRenderEngine(nullptr);
        engine.reset();
        doc.reset();
        for (ts_material* m : m_materials) {
            TsMaterialRemove(m);
            TsMaterialFree(m);
        }
        for (ts_pixelmap* pm : m_pixelmaps)
            TsPixelmapFree(pm);
        ResetGlueState();
        RenderEngine::EndTessera();
        RenderEngine::ResetSharedState();
        m_app.reset();
    }

    // A model of the triangles (three corners each, every corner a vertex of its own), updated,
    // in an object of the document; its actor.
    struct Corner
    {
        float x, y, z, u, v;
    };
    ts_actor* AddTriangles(const std::vector<std::vector<Corner>>& triangles,
                           ts_material* material = nullptr)
    {
        const int32_t n = int32_t(triangles.size());
        ts_model* m = TsModelAllocate("triangles", 3 * n, n);
        m->flags |= TS_MODF_UPDATEABLE;
        for (int32_t f = 0; f < n; ++f)
            for (int k = 0; k < 3; ++k) {
                const Corner& c = triangles[size_t(f)][size_t(k)];
                ts_vertex& v = m->vertices[3 * f + k];
                v.p = ts_vector3{{c.x, c.y, c.z}};
                v.map = ts_vector2{{c.u, c.v}};
                m->faces[f].vertices[k] = uint16_t(3 * f + k);
                m->faces[f].material = material;
            }
        TsModelUpdate(m, TS_MODU_ALL);
        TsModelAdd(m);
        ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        actor->identifier = TsResStrDup(actor, "triangles");
        actor->model = m;
        doc->AddActorObject(actor);
        return actor;
    }

    // Makes the listed faces (all when empty) the render engine's face selection.
    void SelectFaces(ts_actor* actor, std::vector<uint16_t> list = {})
    {
        if (list.empty())
            for (uint16_t f = 0; f < actor->model->nfaces; ++f)
                list.push_back(f);
        SelectionSet* items = AllocSelectionSet(kSelectFaces, uint32_t(list.size()));
        for (uint16_t f : list) {
            SelectionItem item{};
            item.index = f;
            item.model = actor->model;
            item.actor = actor;
            AddToSelectionSet(items, &item);
        }
        engine->EditSelection(kSelectionFaces | kSelectionAdd, items);
        FreeSelectionSet(items);
    }

    SelectionSet* Faces() const { return engine->GetSelection(kSelectionFaces); }

    // A registered material whose colour map is a checker of 2 x 2 squares of the two colours
    // (RGB 565), freed after the test.
    ts_material* CheckerMaterial(uint16_t a, uint16_t b)
    {
        ts_pixelmap* map = TsPixelmapAllocate(TS_PMT_RGB_565, 2, 2, nullptr, 0);
        m_pixelmaps.push_back(map);
        auto* px = static_cast<uint16_t*>(map->pixels);
        const int stride = map->row_bytes / 2;
        px[0] = a;
        px[1] = b;
        px[stride] = b;
        px[stride + 1] = a;
        ts_material* material = TsMaterialAllocate("checker");
        material->colour_map = map;
        TsMaterialAdd(material);
        m_materials.push_back(material);
        return material;
    }

    platform::ScriptedUi ui;
    std::unique_ptr<RenderEngine> engine;
    std::unique_ptr<CTrellikDoc> doc;
    HintLog log;

private:
    std::unique_ptr<OffscreenApplication> m_app;
    std::vector<ts_material*> m_materials;
    std::vector<ts_pixelmap*> m_pixelmaps;
};
