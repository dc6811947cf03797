// The model operations dialog offscreen: its pages and their enabling, values in and out, Apply
// running the chosen operation, and the values it refuses.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/ModelDialog.h"

#include "ToolDialogFixture.h"
#include "app/document/WorldObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

using namespace tool_dialog_test;
using object_tools_test::V;

namespace {

// Each test gets a model actor "m" holding a tetrahedron, added as a tree; the world object made
// that way is the one the dialog edits.
class ModelDialogTest : public ToolDialogTest
{
protected:
    void SetUp() override
    {
        ToolDialogTest::SetUp();
        actor = ModelActor("m", Tetrahedron("m", 1, 0, 0));
        object = AddTree(actor);
    }

    // The dialog is shown so that enabling and visibility checks see a live window. The caller
    // owns it.
    std::unique_ptr<CModelDialog> Open()
    {
        auto dialog = std::make_unique<CModelDialog>(doc.get(), object);
        dialog->show();
        return dialog;
    }
    // The control is looked up by its id. A missing control counts as disabled instead of being
    // dereferenced.
    static bool Enabled(const QWidget& dialog, int id)
    {
        QWidget* w = Control<QWidget>(dialog, id);
        return w != nullptr && w->isEnabled();
    }

    ts_actor* actor = nullptr;
    CWorldObject* object = nullptr;
};

} // namespace

TEST_F(ModelDialogTest, OpensOnTheTranslationPageWithItsDefaults)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Model operations...");
    // The dialog opens on the translation panel over the object's model.
    EXPECT_EQ(dialog->GetCurrentPanel(), kModelTranslationPanel);
    EXPECT_EQ(dialog->GetModel(), actor->model);
    ExpectDrawn(*dialog);
    struct Text
    {
        int id;
        const char* text;
    };
    const Text texts[] = {{kModelTranslationPage, "&Translation"},
                          {kModelScalingPage, "&Scaling"},
                          {kModelRotationPage, "&Rotation"},
                          {kModelMungingPage, "Ax&is munging"},
                          {kModelHierarchy, "Apply to &hierachy"},
                          {kModelApply, "&Apply"},
                          {1, "&Done"},
                          {2, "&Cancel"}};
    // The ids 1 and 2 carry the Done and Cancel texts. The expected texts are compared exactly,
    // spelling included.
    for (const Text& t : texts)
        EXPECT_EQ(Control<QAbstractButton>(*dialog, t.id)->text(), t.text) << t.id;
    EXPECT_EQ(Control<QLabel>(*dialog, kModelIdentityMatrixLabel)->text(), "Force identity matrix");
    EXPECT_EQ(Control<QLabel>(*dialog, kModelRecentreDataLabel)->text(), "Re-centre model data");
    struct Field
    {
        int id;
        const char* text;
    };
    const Field fields[] = {{kModelWholeScale, "1"}, {kModelScaleX, "1"},
                            {kModelScaleY, "1"},     {kModelScaleZ, "1"},
                            {kModelFitRadius, "1"},  {kModelOffsetX, "0"},
                            {kModelCentreX, "0"},    {kModelRotationAngle, "90"}};
    for (const Field& f : fields)
        EXPECT_EQ(Control<QLineEdit>(*dialog, f.id)->text(), f.text) << f.id;
    EXPECT_EQ(Control<QComboBox>(*dialog, kModelSwapA)->currentText(), "X");
    EXPECT_EQ(Control<QComboBox>(*dialog, kModelSwapB)->currentText(), "Y");
    EXPECT_EQ(Control<QComboBox>(*dialog, kModelInvertAxis)->count(), 3);
    // By default the offset fields are enabled and the centre fields disabled.
    EXPECT_TRUE(Enabled(*dialog, kModelOffsetX));
    EXPECT_FALSE(Enabled(*dialog, kModelCentreX));
}

TEST_F(ModelDialogTest, KindsEnableOnlyTheirOwnControls)
{
    auto dialog = Open();
    struct Step
    {
        int click;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    // The steps run in order, and each builds on the state the previous ones left. For example,
    // the scale-to-fit step runs with the scaling page already current. Each step checks only a
    // subset of the controls.
    const Step steps[] = {
        {kModelRecentreOn,
         {kModelCentreX, kModelCentreY, kModelCentreZ, kModelRecentreOnLabel},
         {kModelOffsetX, kModelOffsetY, kModelOffsetZ, kModelByOffsetLabel,
          kModelIdentityMatrixLabel, kModelRecentreDataLabel}},
        {kModelIdentityMatrix,
         {kModelIdentityMatrixLabel},
         {kModelOffsetX, kModelCentreX, kModelByOffsetLabel, kModelRecentreOnLabel,
          kModelRecentreDataLabel}},
        {kModelRecentreData,
         {kModelRecentreDataLabel},
         {kModelOffsetX, kModelCentreZ, kModelByOffsetLabel, kModelIdentityMatrixLabel}},
        {kModelByOffset,
         {kModelOffsetX, kModelOffsetY, kModelOffsetZ, kModelByOffsetLabel},
         {kModelCentreX, kModelRecentreOnLabel, kModelIdentityMatrixLabel,
          kModelRecentreDataLabel}},
        {kModelScalingPage,
         {kModelWholeScale},
         {kModelScaleX, kModelScaleY, kModelScaleZ, kModelFitRadius}},
        {kModelScaleByAxis,
         {kModelScaleX, kModelScaleY, kModelScaleZ},
         {kModelWholeScale, kModelFitRadius}},
        {kModelScaleToFit, {kModelFitRadius}, {kModelWholeScale, kModelScaleX}},
        {kModelRotationPage, {kModelRotationAxis, kModelRotationAngle}, {}},
        {kModelMungingPage, {kModelSwapA, kModelSwapB}, {kModelInvertAxis}},
        {kModelInvert, {kModelInvertAxis}, {kModelSwapA, kModelSwapB}},
        {kModelSwap, {kModelSwapA, kModelSwapB}, {kModelInvertAxis}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        Click(*dialog, s.click);
        for (int id : s.enabled)
            EXPECT_TRUE(Enabled(*dialog, id)) << id;
        for (int id : s.disabled)
            EXPECT_FALSE(Enabled(*dialog, id)) << id;
    }
    // The last step clicked on the munging page, so the munging panel is current.
    EXPECT_EQ(dialog->GetCurrentPanel(), kModelMungingPanel);
    // The translation page button keeps the enabling of force identity as it was.
    Click(*dialog, kModelTranslationPage);
    // Force identity is chosen, then the page is left and re-entered. The identity label staying
    // enabled and the offset staying disabled show that the page switch did not reset the
    // translation kind.
    Click(*dialog, kModelIdentityMatrix);
    Click(*dialog, kModelMungingPage);
    Click(*dialog, kModelTranslationPage);
    EXPECT_TRUE(Enabled(*dialog, kModelIdentityMatrixLabel));
    EXPECT_FALSE(Enabled(*dialog, kModelOffsetX));
}

TEST_F(ModelDialogTest, ValuesGoInAndOut)
{
    auto dialog = Open();
    ModelOperationValues v;
    v.page = kModelPageRotation;
    v.scaleKind = kScaleByAxis;
    v.scale[1] = 2.5f;
    v.fitRadius = 0.25f;
    v.translationKind = kTranslateRecentreOn;
    v.centre[2] = -3;
    v.rotationAxis = 2;
    v.rotationAngle = 45.5f;
    v.axisOperation = kAxisInvert;
    v.invertAxis = 1;
    v.hierarchy = 1;
    // The values are written straight into m_values and then pushed into the widgets with
    // DoDataExchange(false).
    dialog->m_values = v;
    dialog->DoDataExchange(false);
    EXPECT_EQ(Control<QLineEdit>(*dialog, kModelScaleY)->text(), "2.5");
    EXPECT_TRUE(Control<QRadioButton>(*dialog, kModelRecentreOn)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*dialog, kModelHierarchy)->isChecked());
    // m_values is reset before reading back, so every matching field must have come from the
    // widgets.
    dialog->m_values = ModelOperationValues();
    // DoDataExchange(true) returns true here because every field holds a number it accepts.
    ASSERT_TRUE(dialog->DoDataExchange(true));
    const ModelOperationValues& r = dialog->m_values;
    EXPECT_EQ(r.page, v.page);
    EXPECT_EQ(r.scaleKind, v.scaleKind);
    // The values 2.5, 0.25 and 45.5 are exact in float, which is why exact equality can be used.
    EXPECT_EQ(r.scale[1], 2.5f);
    EXPECT_EQ(r.fitRadius, 0.25f);
    EXPECT_EQ(r.translationKind, v.translationKind);
    EXPECT_EQ(r.centre[2], -3.0f);
    EXPECT_EQ(r.rotationAxis, 2);
    EXPECT_EQ(r.rotationAngle, 45.5f);
    EXPECT_EQ(r.axisOperation, kAxisInvert);
    EXPECT_EQ(r.invertAxis, 1);
    EXPECT_EQ(r.hierarchy, 1);
}

TEST_F(ModelDialogTest, ApplyRunsTheOperationAndDoneKeepsIt)
{
    auto dialog = Open();
    const std::vector<ts_vector3> before = Vertices(actor->model);
    Click(*dialog, kModelScalingPage);
    // Whole scaling with the value 2 should double every vertex coordinate. For example, (1, 0, 0)
    // becomes (2, 0, 0).
    Click(*dialog, kModelScaleWhole);
    QLineEdit* whole = Control<QLineEdit>(*dialog, kModelWholeScale);
    whole->setText("2");
    Click(*dialog, kModelApply);
    std::vector<ts_vector3> doubled;
    for (const ts_vector3& p : before)
        doubled.push_back(V(p.v[0] * 2, p.v[1] * 2, p.v[2] * 2));
    ExpectNear(Vertices(actor->model), doubled);
    // Apply records exactly one hint, with code 304.
    EXPECT_EQ(recorder.Codes(), std::vector<int>{304});
    EXPECT_TRUE(dialog->isVisible()) << "Apply leaves the dialog open";
    // Done accepts without undoing the change, so the vertices stay doubled.
    Click(*dialog, kOkButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ExpectNear(Vertices(actor->model), doubled);
}

TEST_F(ModelDialogTest, RefusedFieldsApplyNothing)
{
    auto dialog = Open();
    const std::vector<ts_vector3> before = Vertices(actor->model);
    struct Case
    {
        int field;
        const char* text;
        const char* message;
    };
    // Both 0 and 1e6 fall outside the range in the message, while the text cases fail as
    // non-numbers.
    const Case cases[] = {
        {kModelFitRadius, "0", "Please enter a number between 0.00001 and 100000."},
        {kModelFitRadius, "1e6", "Please enter a number between 0.00001 and 100000."},
        {kModelOffsetX, "one", "Please enter a number."},
        {kModelRotationAngle, "", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit* field = Control<QLineEdit>(*dialog, c.field);
        const QString old = field->text();
        // Offset X is set to 5 so that a valid Apply would move the model. The zero-tolerance
        // check below then proves that nothing moved.
        Control<QLineEdit>(*dialog, kModelOffsetX)->setText("5");
        field->setText(c.text);
        // The queued answer lets the scripted message box return at once instead of waiting.
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        Click(*dialog, kModelApply);
        ASSERT_FALSE(ui.MessageBox().Calls().empty());
        EXPECT_EQ(ui.MessageBox().Calls().back().text, c.message);
        ExpectNear(Vertices(actor->model), before, 0);
        EXPECT_TRUE(recorder.hints.empty());
        EXPECT_TRUE(dialog->isVisible());
        // Only the refused field is restored, so the next case starts with a valid value in it.
        field->setText(old);
    }
}

TEST_F(ModelDialogTest, AnObjectWithoutAModelWorksOnItsTree)
{
    // The group has no model of its own; part, below it, holds the tetrahedron.
    ts_actor* group = ModelActor("group", nullptr);
    ts_actor* part = ModelActor("part", Tetrahedron("part"), group);
    CWorldObject* groupObject = AddTree(group);
    CModelDialog dialog(doc.get(), groupObject);
    dialog.show();
    EXPECT_EQ(dialog.GetModel(), nullptr);
    // With the hierarchy box checked and offset Z set to 1, Apply moves part's world vertices by
    // +1 in z, while x and y stay at offset 0.
    Control<QCheckBox>(dialog, kModelHierarchy)->setChecked(true);
    Control<QLineEdit>(dialog, kModelOffsetZ)->setText("1");
    const std::vector<ts_vector3> before = WorldVertices(part);
    Click(dialog, kModelApply);
    std::vector<ts_vector3> moved = before;
    for (ts_vector3& p : moved)
        p.v[2] += 1;
    ExpectNear(WorldVertices(part), moved);
}
