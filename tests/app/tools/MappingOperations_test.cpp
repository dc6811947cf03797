// The texture mapping commands' edits over a document and a render engine on the headless device:
// the material a mapping takes or has chosen, the road and manual mappings' material given to the
// selected faces (and the flags the manual mapping view clears again as it goes), the edit
// mapping's start, what finishing a manual mapping operation changes, and an object's model mapped
// whole; each marks the document only when it changes a model.
#include "SceneOperationsFixture.h"

#include "app/document/MaterialObject.h"
#include "app/tools/ManualMappingModel.h"
#include "app/tools/MappingOperations.h"

using scene_operations_test::SceneOperationsTest;

namespace {

class MappingOperationsTest : public SceneOperationsTest
{
protected:
    // Frees every set that FaceSetWithCopy allocated, before the base fixture's teardown runs.
    void TearDown() override
    {
        for (SelectionSet* set : m_sets)
            FreeSelectionSet(set);
        SceneOperationsTest::TearDown();
    }

    // Allocates a material and adds it to the engine's material registry directly, so it is not a
    // document material item the way CreateMaterial makes one.
    ts_material* Material(const char* name)
    {
        ts_material* material = TsMaterialAllocate(name);
        TsMaterialAdd(material);
        return material;
    }

    // A face set of every face of the actor's model with its highlight copy (as the manual mapping
    // view edits it), freed after the test.
    SelectionSet* FaceSetWithCopy(ts_actor* actor)
    {
        // kSelectionKeepSecond makes the set keep the highlight copy, and nfaces is the set's
        // size, so one item per face fits.
        SelectionSet* set =
            AllocSelectionSet(kSelectFaces | kSelectionKeepSecond, actor->model->nfaces);
        m_sets.push_back(set);
        for (uint16_t f = 0; f < actor->model->nfaces; ++f) {
            // Value-initialised so that every field not set below starts at zero.
            SelectionItem item{};
            item.index = f;
            item.model = actor->model;
            item.actor = actor;
            AddToSelectionSet(set, &item);
        }
        return set;
    }

private:
    std::vector<SelectionSet*> m_sets;
};

} // namespace

TEST_F(MappingOperationsTest, TheCurrentMaterialIsTakenElseOneIsChosenAndMadeCurrent)
{
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    CMaterialObject* sand = doc->CreateMaterial("sand", nullptr);
    std::vector<CMaterialObject*> shown;
    int asked = 0;
    // The first answer is OK with sand. Changing this variable later changes what the asker lambda
    // returns, because it captures the variable by reference.
    MaterialChoice answer{true, sand};
    const MaterialAsker asker{[&] {
                                  ++asked;
                                  return answer;
                              },
                              [&shown](CMaterialObject* m) { shown.push_back(m); }};

    // With no current material in the document, the asker is called once. Its choice becomes the
    // most recent material and is passed to the show callback.
    EXPECT_EQ(MappingMaterial(*doc, asker), sand->GetMaterial());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->GetRecentMaterial(-1), sand);
    EXPECT_EQ(shown, std::vector<CMaterialObject*>{sand});

    // Once a material is current it is returned without asking, so the ask count stays at 1.
    doc->SelectMaterial(grass);
    EXPECT_EQ(MappingMaterial(*doc, asker), grass->GetMaterial());
    EXPECT_EQ(asked, 1);

    // Cancel, OK without a material, or an asker that cannot ask, gives none and changes nothing.
    CTrellikDoc other;
    answer = MaterialChoice{false, sand};
    EXPECT_EQ(MappingMaterial(other, asker), nullptr);
    answer = MaterialChoice{true, nullptr};
    EXPECT_EQ(MappingMaterial(other, asker), nullptr);
    // A default-constructed asker holds no callbacks, so there is nothing to call.
    EXPECT_EQ(MappingMaterial(other, MaterialAsker{}), nullptr);
    EXPECT_EQ(other.GetRecentMaterial(-1), nullptr);
    // Only the first, successful choice was ever shown.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(MappingOperationsTest, ManualMappingSetsTheFlagsItsModelClearsAgain)
{
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    ts_material* material = grass->GetMaterial();
    // The material starts with an extra bit that the mapping does not set. This checks that
    // restoring clears only the bits the mapping call itself added.
    material->flags = TS_MATF_LIGHT | 0x2000;
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    SelectItems(kSelectionFaces, box->GetActor(), {0, 1});
    // Clearing the modified flag and the log first means only this call's effects are checked.
    doc->SetModifiedFlag(0);
    log.Clear();

    ManualMappingModel model;
    // The call returns the flags it newly set on the material, and the model records them so
    // RestoreMaterialFlags can clear exactly those bits later.
    model.SetMaterialFlagsToClear(material, GiveManualMappingMaterial(*doc, *engine, material));
    EXPECT_EQ(material->flags, TS_MATF_LIGHT | 0x2000u | 0x0800u);
    // The face selection now saves this material for the face at position 1 of the selection.
    EXPECT_EQ(engine->GetSelection(kSelectionFaces)->savedMaterials[1], material);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
    model.RestoreMaterialFlags();
    // The 0x2000 the material had before stays.
    EXPECT_EQ(material->flags, TS_MATF_LIGHT | 0x2000u);
    // Once: a flag set again since is the user's.
    material->flags |= 0x0800;
    // A restore runs once: the bit set again by hand above survives this second call.
    model.RestoreMaterialFlags();
    EXPECT_EQ(material->flags, TS_MATF_LIGHT | 0x2800u);

    // A material the engine no longer holds is left alone.
    ts_material* gone = TsMaterialAllocate("gone");
    gone->flags = 0x2800;
    model.SetMaterialFlagsToClear(gone, 0x0800);
    model.RestoreMaterialFlags();
    EXPECT_EQ(gone->flags, 0x2800u);
    TsMaterialFree(gone);

    // Edit mapping changes no material: the highlight off and a redraw.
    material->flags = 0;
    log.Clear();
    BeginEditMapping(*doc, *engine);
    EXPECT_EQ(material->flags, 0u);
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOff);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
}

TEST_F(MappingOperationsTest, FinishingAnOperationAnswersWhatChangesWithLiveUpdate)
{
    // One row of the finish table: the finish kind, the live-update state, and the four effects
    // expected for that pair.
    struct Case
    {
        MappingFinish finish;
        bool live;
        MappingFinishEffects effects; // mark, update, repaint, render
    };
    // Live update only adds effects. RepaintLive marks and repaints either way, but updates the
    // model and renders the views only when live. UpdateModel marks, updates and repaints either
    // way, and renders only when live.
    const Case cases[] = {
        {MappingFinish::Nothing, true, {false, false, false, false}},
        {MappingFinish::Nothing, false, {false, false, false, false}},
        {MappingFinish::Repaint, true, {false, false, true, false}},
        {MappingFinish::Repaint, false, {false, false, true, false}},
        {MappingFinish::RepaintLive, true, {true, true, true, true}},
        {MappingFinish::RepaintLive, false, {true, false, true, false}},
        {MappingFinish::UpdateModel, true, {true, true, true, true}},
        {MappingFinish::UpdateModel, false, {true, true, true, false}},
    };
    ManualMappingModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.finish) << (c.live ? " live" : " not live"));
        // ToggleLiveUpdate flips the state, so it is called only when the model's current state
        // differs from the row's.
        if (model.IsLiveUpdate() != c.live)
            model.ToggleLiveUpdate();
        const MappingFinishEffects effects = model.FinishEffects(c.finish);
        EXPECT_EQ(effects.markDocument, c.effects.markDocument);
        EXPECT_EQ(effects.updateModel, c.effects.updateModel);
        EXPECT_EQ(effects.repaint, c.effects.repaint);
        EXPECT_EQ(effects.renderViews, c.effects.renderViews);
    }
}

TEST_F(MappingOperationsTest, AFinishThatMovedPointsMarksTheFacesObjectOnly)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    CWorldObject* other = AddObject("other", Box("othermodel"));
    // Build needs a face set that carries its highlight copy. The set covers every face of the
    // box's model.
    SelectionSet* faces = FaceSetWithCopy(box->GetActor());
    ManualMappingModel model;
    ASSERT_TRUE(model.Build(faces));
    doc->SetModifiedFlag(0);

    // A repaint changes nothing; no document changes nothing either.
    EXPECT_TRUE(model.ApplyFinish(MappingFinish::Repaint, doc.get()).repaint);
    EXPECT_FALSE(doc->IsModified());
    // With no document the effects are still reported, but there is nothing to mark.
    EXPECT_TRUE(model.ApplyFinish(MappingFinish::UpdateModel, nullptr).updateModel);
    EXPECT_FALSE(doc->IsModified());

    // Both finishes that mark must mark the object that owns the faces, and leave the other object
    // unmarked.
    for (MappingFinish finish : {MappingFinish::RepaintLive, MappingFinish::UpdateModel}) {
        SCOPED_TRACE(int(finish));
        // The flag is reset on each pass so the second finish is checked on its own.
        doc->SetModifiedFlag(0);
        EXPECT_TRUE(model.ApplyFinish(finish, doc.get()).markDocument);
        EXPECT_TRUE(doc->IsObjectChanged(box));
        EXPECT_FALSE(doc->IsObjectChanged(other));
    }

    // Once the highlight copy is gone the edit names no object: the document is marked as a whole.
    RemoveFromSelectionSet(faces, 0, faces->count);
    doc->SetModifiedFlag(0);
    // The model built earlier is reused after its set has been emptied.
    const MappingFinishEffects effects = model.ApplyFinish(MappingFinish::UpdateModel, doc.get());
    EXPECT_TRUE(effects.markDocument);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(MappingOperationsTest, TheObjectMappingNeedsAModelWithVertices)
{
    // An object created with no model at all.
    CWorldObject* empty = AddObject("empty", nullptr);
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    log.Clear();
    // The answer is queued for the error box that the failing call is expected to show.
    Answer(platform::kIdOk);
    EXPECT_EQ(ObjectMappingModel(*empty), nullptr);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(LastBox().text, "Selected object contains no model data!");
    EXPECT_EQ(LastBox().caption, "Error!");
    EXPECT_EQ(LastBox().type, platform::kMbOkInformation);

    ts_model* model = box->GetActor()->model;
    EXPECT_EQ(ObjectMappingModel(*box), model);
    // The vertex array is taken away for one call and put back afterwards, so the model still owns
    // its array when it is freed.
    ts_vertex* vertices = model->vertices;
    model->vertices = nullptr;
    Answer(platform::kIdOk);
    EXPECT_EQ(ObjectMappingModel(*box), nullptr);
    model->vertices = vertices;
    EXPECT_EQ(Boxes(), 2u);
    // The log was cleared before both failures and the success, so none of the three calls asked
    // for a redraw.
    EXPECT_TRUE(log.entries.empty()) << "nothing is redrawn";
}

TEST_F(MappingOperationsTest, TheMappingMaterialGoesToTheSelectedFacesAndMarksOnlyThen)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"));
    // A registry material rather than a document material item.
    ts_material* road = Material("road");
    struct Case
    {
        const char* name;
        bool manual;
    };
    // The road mapping and the manual mapping are both driven through the same steps, once each.
    for (const Case& c : {Case{"road", false}, Case{"manual", true}}) {
        SCOPED_TRACE(c.name);
        // No faces selected: a redraw, nothing to save.
        doc->SetModifiedFlag(0);
        log.Clear();
        // The flags are zeroed on each pass, so the manual call with no faces selected finds its
        // flags unset and returns all of them.
        road->flags = 0;
        if (c.manual)
            EXPECT_EQ(GiveManualMappingMaterial(*doc, *engine, road), kManualMappingMaterialFlags);
        else
            GiveRoadMappingMaterial(*doc, *engine, road);
        EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
        EXPECT_FALSE(doc->IsModified());

        SelectItems(kSelectionFaces, box->GetActor(), {2, 3});
        // The call without faces has already set the flags, so this one adds nothing and returns
        // 0.
        if (c.manual)
            EXPECT_EQ(GiveManualMappingMaterial(*doc, *engine, road), 0u) << "already set";
        else
            GiveRoadMappingMaterial(*doc, *engine, road);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(engine->GetSelectionHighlight(kSelectionFaces), kSelectionHighlightOff);
        // Committing writes the selection's saved materials into the model. Faces 2 and 3 take the
        // road material, and the unselected face 4 keeps none.
        CommitSelectionFaces(engine->GetSelection(kSelectionFaces), 0, 0);
        EXPECT_EQ(box->GetActor()->model->faces[2].material, road);
        EXPECT_EQ(box->GetActor()->model->faces[4].material, nullptr);
        // The selection is cleared and the faces' materials are reset, so the next pass starts
        // exactly as this one did.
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
    // A plane mapping on the X and Y axes changes the map, so the document is marked and one
    // redraw is asked for.
    MapModelWhole(*doc, model,
                  ObjectMappingValues{kObjectMapPlane, TS_FITMAP_PLUS_X, TS_FITMAP_PLUS_Y});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});

    // A type that is no type maps nothing: a redraw only.
    doc->SetModifiedFlag(0);
    // An unknown type still redraws, as above, but changes no map, so the document is not marked.
    MapModelWhole(*doc, model, ObjectMappingValues{99, TS_FITMAP_PLUS_X, TS_FITMAP_PLUS_Y});
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MappingOperationsTest, ADiscMappingIsTheEnginesFitAndDiscMapOfTheModel)
{
    CWorldObject* box = AddObject("box", Box("boxmodel", 1, 2, 3));
    ts_model* model = box->GetActor()->model;
    // Only the type and the two axes are set. The disc map is then compared against the engine's
    // own fit-and-apply with the same axes.
    ObjectMappingValues chosen;
    chosen.type = kObjectMapDisc;
    chosen.axis0 = 2;
    chosen.axis1 = 4;
    log.Clear();
    MapModelWhole(*doc, model, chosen);

    // The twin has as many vertices as the model. Only positions and bounds are copied into it, so
    // any difference in the map would come from the mapping call.
    ts_model* twin = TsModelAllocate("twin", model->nvertices, 0);
    for (uint32_t v = 0; v < twin->nvertices; ++v)
        twin->vertices[v].p = model->vertices[v].p;
    twin->bounds = model->bounds;
    ts_matrix34 transform;
    TsModelFitMap(twin, 2, 4, &transform);
    TsModelApplyMap(twin, TS_APPLYMAP_DISC, &transform);
    for (uint32_t v = 0; v < twin->nvertices; ++v) {
        // Each vertex's two map coordinates must match the twin's. The vertex index is printed
        // when one does not.
        EXPECT_FLOAT_EQ(model->vertices[v].map.v[0], twin->vertices[v].map.v[0]) << v;
        EXPECT_FLOAT_EQ(model->vertices[v].map.v[1], twin->vertices[v].map.v[1]) << v;
    }
    TsModelFree(twin);
    EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
    EXPECT_TRUE(doc->IsModified());
}
