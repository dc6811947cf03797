// The texture mapping commands' edits over a document and a render engine on the headless device:
// the road and manual mappings' material given to the selected faces, and an object's model mapped
// whole; each marks the document only when it changes a model.
#include "SceneOperationsFixture.h"

#include "app/tools/MappingOperations.h"

using scene_operations_test::SceneOperationsTest;

namespace {

class MappingOperationsTest : public SceneOperationsTest
{
protected:
    ts_material* Material(const char* name)
    {
        ts_material* material = TsMaterialAllocate(name);
        TsMaterialAdd(material);
        return material;
    }
};

} // namespace

TEST_F(MappingOperationsTest, TheMappingMaterialGoesToTheSelectedFacesAndMarksOnlyThen)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    ts_material* road = Material("road");
    struct Case
    {
        const char* name;
        bool manual;
    };
    for (const Case& c : {Case{"road", false}, Case{"manual", true}}) {
        SCOPED_TRACE(c.name);
        // No faces selected: a redraw, nothing to save.
        doc->SetModifiedFlag(0);
        log.Clear();
        road->flags = 0;
        if (c.manual)
            EXPECT_EQ(GiveManualMappingMaterial(*doc, *engine, road), kManualMappingMaterialFlags);
        else
            GiveRoadMappingMaterial(*doc, *engine, road);
        EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
        EXPECT_FALSE(doc->IsModified());

        SelectItems(kSelectionFaces, box->GetActor(), {2, 3});
        if (c.manual)
            EXPECT_EQ(GiveManualMappingMaterial(*doc, *engine, road), 0u) << "already set";
        else
            GiveRoadMappingMaterial(*doc, *engine, road);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOff);
        CommitSelectionFaces(engine->GetSelection(kSelectionFaces), 0, 0);
        EXPECT_EQ(box->GetActor()->model->faces[2].material, road);
        EXPECT_EQ(box->GetActor()->model->faces[4].material, nullptr);
        engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
        for (uint16_t f = 0; f < 12; f++)
            box->GetActor()->model->faces[f].material = nullptr;
    }
}

TEST_F(MappingOperationsTest, MappingAModelWholeMarksWhenTheMapChanged)
{
    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    ts_model* model = box->GetActor()->model;
    doc->SetModifiedFlag(0);
    log.Clear();
    MapModelWhole(*doc, model,
                  ObjectMappingValues{kObjectMapPlane, TS_FITMAP_PLUS_X, TS_FITMAP_PLUS_Y});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});

    // A type that is no type maps nothing: a redraw only.
    doc->SetModifiedFlag(0);
    MapModelWhole(*doc, model, ObjectMappingValues{99, TS_FITMAP_PLUS_X, TS_FITMAP_PLUS_Y});
    EXPECT_FALSE(doc->IsModified());
}
