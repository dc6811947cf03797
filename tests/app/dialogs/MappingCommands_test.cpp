// The main frame's mapping commands over a document: the material they take or have chosen, the
// flags manual mapping sets and its view clears again, and object mapping from the selected
// object through its dialog.
#include "app/dialogs/MappingCommands.h"

#include "MappingDialogsFixture.h"

#include "app/dialogs/GameTools.h"
#include "app/dialogs/ManualMappingDialog.h"
#include "app/dialogs/ObjectMappingDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/WorldObject.h"

namespace {

class MappingCommandsTest : public MappingDialogsTest
{
protected:
    void SetUp() override
    {
        MappingDialogsTest::SetUp();
        // The frame is made after the base SetUp, which creates the application a widget needs.
        m_frame = std::make_unique<QWidget>();
    }

    void TearDown() override
    {
        // The hooks are emptied so that no lambda capturing a test's locals by reference outlives
        // the test.
        SetMaterialChooser({});
        SetMaterialStatusSetter({});
        SetModalDialogRunner({});
        m_frame.reset();
        MappingDialogsTest::TearDown();
    }

    QWidget* Frame() const { return m_frame.get(); }

    // A box of five corners spread over x, y and z, as one triangle fan.
    ts_actor* Block()
    {
        // The triangles share two positions, but each corner is its own vertex, giving six
        // vertices.
        return AddTriangles({{{-1, -2, 0, 0, 0}, {3, -2, 0, 0, 0}, {3, 2, 1, 0, 0}},
                             {{-1, -2, 0, 0, 0}, {3, 2, 1, 0, 0}, {1, 0, 4, 0, 0}}});
    }

private:
    std::unique_ptr<QWidget> m_frame;
};

} // namespace

TEST_F(MappingCommandsTest, TheCurrentMaterialIsTakenElseOneIsChosenAndMadeCurrent)
{
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    CMaterialObject* sand = doc->CreateMaterial("sand", nullptr);
    std::vector<CMaterialObject*> shown;
    SetMaterialStatusSetter([&shown](QWidget*, CMaterialObject* m) { shown.push_back(m); });
    int asked = 0;
    MaterialChoice answer{true, sand};
    SetMaterialChooser([&](QWidget*, CTrellikDoc&) {
        ++asked;
        return answer;
    });

    // No material is current yet, so the chooser is asked once. Its answer is made the recent
    // material and shown in the status.
    EXPECT_EQ(MappingMaterial(Frame(), *doc), sand);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->GetRecentMaterial(-1), sand);
    EXPECT_EQ(shown, std::vector<CMaterialObject*>{sand});

    doc->SelectMaterial(grass);
    // Once a material is selected, it is taken without asking; asked stays at 1.
    EXPECT_EQ(MappingMaterial(Frame(), *doc), grass);
    EXPECT_EQ(asked, 1);

    // Cancel, or OK without a material, gives none.
    CTrellikDoc other;
    answer = MaterialChoice{false, sand};
    EXPECT_EQ(MappingMaterial(Frame(), other), nullptr);
    answer = MaterialChoice{true, nullptr};
    EXPECT_EQ(MappingMaterial(Frame(), other), nullptr);
}

TEST_F(MappingCommandsTest, ManualMappingSetsTheFlagsItsViewClearsAgain)
{
    CMaterialObject* grass = doc->CreateMaterial("grass", nullptr);
    doc->SelectMaterial(grass);
    ts_material* material = grass->GetMaterial();
    // 0x2000 is a bit set beforehand that must survive both the mapping and the view's close.
    material->flags = TS_MATF_LIGHT | 0x2000;
    ts_actor* actor = Block();
    SelectFaces(actor);

    CManualMappingDialog* view = PrepareManualMapping(Frame(), *doc);
    ASSERT_NE(view, nullptr);
    // Preparing adds 0x0800, records the material in the face selection (checked on face 1), marks
    // the document modified and sends one redraw.
    EXPECT_EQ(material->flags, TS_MATF_LIGHT | 0x2000u | 0x0800u);
    EXPECT_EQ(Faces()->savedMaterials[1], material);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log.Count(Hint::Redraw), 1);
    delete view;
    // The 0x2000 the material had before stays.
    EXPECT_EQ(material->flags, TS_MATF_LIGHT | 0x2000u);

    // Edit mapping changes no material.
    material->flags = 0;
    view = PrepareEditMapping(Frame(), *doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(material->flags, 0u);
    delete view;
}

TEST_F(MappingCommandsTest, ObjectMappingMapsTheSelectedObjectsModelWithTheChoices)
{
    ts_actor* actor = Block();
    doc->SelectActor(actor);
    ObjectMappingValues chosen;
    chosen.type = kObjectMapDisc;
    chosen.axis0 = 2;
    chosen.axis1 = 4;
    // This runner takes the place of running the dialog: it loads the chosen values and accepts.
    SetModalDialogRunner([&chosen](QDialog& dialog) {
        auto* mapping = qobject_cast<CObjectMappingDialog*>(&dialog);
        EXPECT_NE(mapping, nullptr);
        if (mapping != nullptr)
            mapping->SetValues(chosen);
        return int(QDialog::Accepted);
    });
    FitObjectMapping(Frame(), *doc);

    // The twin has the same positions and bounds, fitted and mapped by the library directly. The
    // command must give the same maps vertex for vertex.
    ts_model* twin = TsModelAllocate("twin", actor->model->nvertices, 0);
    for (uint32_t v = 0; v < twin->nvertices; ++v)
        twin->vertices[v].p = actor->model->vertices[v].p;
    twin->bounds = actor->model->bounds;
    ts_matrix34 transform;
    TsModelFitMap(twin, 2, 4, &transform);
    TsModelApplyMap(twin, TS_APPLYMAP_DISC, &transform);
    for (uint32_t v = 0; v < twin->nvertices; ++v) {
        EXPECT_FLOAT_EQ(actor->model->vertices[v].map.v[0], twin->vertices[v].map.v[0]) << v;
        EXPECT_FLOAT_EQ(actor->model->vertices[v].map.v[1], twin->vertices[v].map.v[1]) << v;
    }
    TsModelFree(twin);
    EXPECT_EQ(log.Count(Hint::Redraw), 1);
    EXPECT_TRUE(doc->IsModified());

    // Cancel maps nothing.
    const ts_vector2 before = actor->model->vertices[0].map;
    // A rejected dialog leaves the maps unchanged and adds no redraw.
    SetModalDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    chosen.type = kObjectMapPlane;
    FitObjectMapping(Frame(), *doc);
    EXPECT_EQ(actor->model->vertices[0].map.v[0], before.v[0]);
    EXPECT_EQ(log.Count(Hint::Redraw), 1);
}

TEST_F(MappingCommandsTest, ObjectMappingNeedsOneSelectedObjectWithAModel)
{
    // Any dialog opening here fails the test.
    SetModalDialogRunner([](QDialog&) {
        ADD_FAILURE() << "no dialog without a model";
        return int(QDialog::Rejected);
    });
    // Nothing selected: the document says so.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    FitObjectMapping(Frame(), *doc);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Sorry.");

    // An actor with no model is enough to reach the no-model error.
    ts_actor* empty = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    empty->identifier = TsResStrDup(empty, "empty");
    doc->AddActorObject(empty);
    doc->SelectActor(empty);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    FitObjectMapping(Frame(), *doc);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);
    EXPECT_EQ(ui.MessageBox().Calls()[1].text, "Selected object contains no model data!");
    EXPECT_EQ(ui.MessageBox().Calls()[1].caption, "Error!");
    EXPECT_EQ(log.Count(Hint::Redraw), 0);
}
