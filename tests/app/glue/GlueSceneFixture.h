// Fixture of the glue tests that make stock objects, selections, picks and renders: the engine
// fixture (which puts the glue's state back between tests), a fake of the render engine's
// queries, and selection sets, models and pixelmaps freed after the test.
#pragma once

#include "GlueEngineFixture.h"

#include "app/glue/EditorPicking.h"
#include "app/glue/RenderEngineQueries.h"
#include "app/glue/SceneRender.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"

#include <vector>

// The render engine's answers, as a test sets them.
class FakeRenderEngineQueries : public RenderEngineQueries
{
public:
    ts_pixelmap* shadeTable = nullptr;
    ts_pixelmap* palette = nullptr;
    ts_pixelmap* GetInternalShadeTable() override { return shadeTable; }
    ts_pixelmap* GetCurrentPalette() override { return palette; }
};

class GlueSceneTest : public GlueEngineTest
{
protected:
    void SetUp() override
    {
        GlueEngineTest::SetUp();
        m_previousQueries = SetRenderEngineQueries(&queries);
    }

    void TearDown() override
    {
        for (SelectionSet* set : m_sets)
            FreeSelectionSet(set);
        for (ts_model* m : m_models) {
            TsModelRemove(m);
            TsModelFree(m);
        }
        for (ts_pixelmap* pm : m_pixelmaps)
            TsPixelmapFree(pm);
        GlueEngineTest::TearDown();
        SetRenderEngineQueries(m_previousQueries);
    }

    // Frees the model (after taking it out of the registry) when the test ends.
    ts_model* Own(ts_model* m)
    {
        if (m != nullptr)
            m_models.push_back(m);
        return m;
    }
    // Forgets a model given to Own, for a test whose code under test frees it.
    void Disown(ts_model* m) { std::erase(m_models, m); }
    // Frees the selection set (taking its highlights out of the scene) when the test ends.
    SelectionSet* Own(SelectionSet* set)
    {
        if (set != nullptr)
            m_sets.push_back(set);
        return set;
    }
    ts_pixelmap* Own(ts_pixelmap* pm)
    {
        if (pm != nullptr)
            m_pixelmaps.push_back(pm);
        return pm;
    }

    FakeRenderEngineQueries queries;

private:
    RenderEngineQueries* m_previousQueries = nullptr;
    std::vector<SelectionSet*> m_sets;
    std::vector<ts_model*> m_models;
    std::vector<ts_pixelmap*> m_pixelmaps;
};
