// The sample ped as a user rigs it: a biped built on it from the Tools menu, its mesh sliced into
// a model per bone from the Character tools bar, the skeleton saved and imported again, and the
// bone models and bone text exported.
#include "EditorFixture.h"

#include "app/character/Body.h"
#include "app/character/BodyCommands.h"
#include "app/character/BodyInternal.h"

#include <QAbstractButton>
#include <QDockWidget>

#include <algorithm>
#include <cstdio>

using namespace journeys;

namespace {

class PedJourney : public EditorTest
{
protected:
    // Presses a button of the Character tools bar as the user does.
    void PressBarButton(uint32_t id)
    {
        QDockWidget* bar = frame->GetCharacterBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible()) << "the bar is shown first";
        auto* button = qobject_cast<QAbstractButton*>(CMainFrame::GetBarControl(bar, id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The bones of the active body that carry a piece of the sliced mesh.
    static int SlicedBones()
    {
        const Body* body = GetActiveBody();
        int n = 0;
        for (uint32_t i = 0; body != nullptr && i < body->boneCount; i++)
            n += body->bones[i].piece != nullptr && body->bones[i].piece->nfaces > 0;
        return n;
    }

    // The joints of the active body that carry a patch of the sliced mesh.
    static int Patches()
    {
        const Body* body = GetActiveBody();
        int n = 0;
        for (uint32_t i = 0; body != nullptr && i < body->jointCount; i++) {
            const BodyJoint* joint = GetBodyJoint(body->joints[i]);
            n += joint != nullptr && joint->patch != nullptr;
        }
        return n;
    }

    // The joint positions of the active body, in the body root's space.
    static std::vector<ts_vector3> JointPositions()
    {
        std::vector<ts_vector3> positions;
        const Body* body = GetActiveBody();
        for (uint32_t i = 0; body != nullptr && i < body->jointCount; i++) {
            ts_matrix34 m;
            TsActorToActorMatrix34(&m, body->joints[i], body->root);
            positions.push_back({{m.m[3][0], m.m[3][1], m.m[3][2]}});
        }
        return positions;
    }
};

} // namespace

TEST_F(PedJourney, ABipedBuiltSlicedSavedImportedAndExported)
{
    Start();
    OpenThroughMenu(Sample("ped") / "ped.kdf");
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 1u);
    CWorldObject* ped = doc->GetRootWorldObject()->GetChildren().front();
    ts_model* mesh = ped->GetActor()->model;
    ASSERT_NE(mesh, nullptr);

    // Tools, Biped on or off: a biped under the selected ped.
    Trigger(kCmdToggleDefaultBody);
    Body* body = GetActiveBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->root->parent, ped->GetActor());
    EXPECT_EQ(body->jointCount, std::size(kBodyComboLabels));

    // Ctrl+J shows the Character tools bar; its Slice button cuts the mesh along the handles'
    // planes into pieces and joint patches, shown under the body, and straightens the skeleton.
    PressKey(Qt::Key_J, Qt::ControlModifier);
    PressBarButton(kCmdSliceActiveBody);
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    const int pieces = SlicedBones();
    const int patches = Patches();
    EXPECT_GT(pieces, 0);
    EXPECT_GT(patches, 0);
    for (uint32_t i = 0; i < body->boneCount; i++)
        if (body->bones[i].piece != nullptr) {
            ASSERT_NE(body->bones[i].pieceActor, nullptr);
            EXPECT_EQ(body->bones[i].pieceActor->parent, body->root);
        }
    EXPECT_TRUE(EqualsBackBuffer(GrabView()));
    const std::vector<ts_vector3> fitted = JointPositions();

    // Tools, Save skeleton.
    const fs::path skeleton = m_dir / "ped.skl";
    ui->FileDialog().QueueChoice(skeleton.string());
    Trigger(kCmdSaveSkeletonFile);
    ASSERT_TRUE(fs::exists(skeleton));
    const std::string savedBytes = ReadFile(skeleton);
    EXPECT_FALSE(savedBytes.empty());

    // Ctrl+K imports it again in place of the body there is.
    ui->FileDialog().QueueChoice(skeleton.string());
    ui->MessageBox().QueueAnswer(platform::kIdYes);
    PressKey(Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(Boxes(), (std::vector<std::string>{"Warning!|You already have an active body.\nReplace?"}));
    Body* imported = GetActiveBody();
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->root->parent, ped->GetActor());
    const std::vector<ts_vector3> loaded = JointPositions();
    ASSERT_EQ(loaded.size(), fitted.size());
    for (size_t i = 0; i < fitted.size(); i++)
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(loaded[i].v[k], fitted[i].v[k]) << "joint " << i << " axis " << k;
    // Saved again, the skeleton is the same file.
    const fs::path again = m_dir / "again.skl";
    ui->FileDialog().QueueChoice(again.string());
    Trigger(kCmdSaveSkeletonFile);
    EXPECT_EQ(ReadFile(again), savedBytes);

    // The imported skeleton sliced again gives as many pieces and patches; exported from the
    // bar, they go to one model file and the bone text beside it.
    PressBarButton(kCmdSliceActiveBody);
    EXPECT_EQ(SlicedBones(), pieces);
    EXPECT_EQ(Patches(), patches);
    const fs::path models = m_dir / "bones.dat";
    const fs::path text = m_dir / "bones.txt";
    ui->FileDialog().QueueChoice(models.string());
    ui->FileDialog().QueueChoice(text.string());
    PressBarButton(kCmdExportActiveBody);
    EXPECT_EQ(Boxes().size(), 1u) << Boxes().back();
    ASSERT_TRUE(fs::exists(models));
    ASSERT_TRUE(fs::exists(text));
    uint16_t count = 0;
    ASSERT_EQ(TsModelFileCount(models.string().c_str(), &count), 0);
    EXPECT_EQ(count, pieces + patches);
    const std::vector<std::string> lines = Lines(ReadFile(text));
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "BIPED1");
    EXPECT_EQ(lines[3], "START OF BONES");
    EXPECT_EQ(lines.back(), "END OF JOINTS");
    // The head's entry: its model and where the head starts, where the skeleton was imported.
    const auto head = std::find(lines.begin(), lines.end(), "Bip01 Head");
    ASSERT_NE(head, lines.end());
    ASSERT_LT(head + 3, lines.end());
    EXPECT_EQ(head[1], "Head");
    char position[96];
    std::snprintf(position, sizeof position, "%.6f,%.6f,%.6f", double(fitted[15].v[0]),
                  double(fitted[15].v[1]), double(fitted[15].v[2]));
    EXPECT_EQ(head[2], position) << "the head base joint";
    EXPECT_EQ(ui->FileDialog().PendingAnswers(), 0u);
    EXPECT_TRUE(s_quits.empty());
}
