// The ped export from its row: the file dialog and its choice reaching the export, the question
// when there is no object, and the selections it clears as the selection page shows them (the
// export itself: tests/app/tools/PedExport_test.cpp).
#include "FrameFixture.h"
#include "app/tools/PedExportFixture.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/PedData.h"
#include "app/render/SelectionHint.h"
#include "app/shell/ProjectView.h"
#include "app/shell/SelectionPage.h"
#include "platform/Paths.h"

#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class PedExportTest : public ped_export_test::PedExportFixture<FrameOperationsTest>
{
protected:
    void ChooseDestination(const fs::path& path) { ui.FileDialog().QueueChoice(path.string()); }
};

} // namespace

TEST_F(PedExportTest, TheChosenPathReachesTheExport)
{
    CWorldObject* body = MakePed();
    ChooseDestination(destination / "walker.txt");
    frame->OnCommand(kCmdSavePed);

    const platform::FileDialogRequest& asked = ui.FileDialog().Calls().back().request;
    EXPECT_EQ(asked.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(asked.filter, "Ped Text Files (*.txt)|*.txt||");
    EXPECT_EQ(asked.defaultExtension, "txt");
    EXPECT_EQ(asked.initialName, "");
    ASSERT_NE(dynamic_cast<CPedData*>(body->GetDataObject()), nullptr);
    EXPECT_TRUE(fs::exists(destination / "walker.kdf"));
}

TEST_F(PedExportTest, TheSelectionPageShowsTheSelectionsTheExportLeaves)
{
    CWorldObject* body = MakePed();
    frame->GetProjectView()->SetActivePage(kSelectionTab);
    CSelectionPage* page = frame->GetProjectView()->GetSelectionPage();
    ASSERT_NE(page, nullptr);
    // The object and two of its faces, selected and told as the overview and a pick tell them.
    ASSERT_EQ(doc->SelectActor(body->GetActor()), 1);
    SelectItems(kSelectionFaces, body->GetActor(), {0, 1});
    {
        CSelectionHint hint;
        hint.SetKind(kHintSetGiven);
        hint.SetSelectionSet(engine->GetSelection(kSelectionFaces), 1);
        doc->UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
    }
    ASSERT_EQ(page->GetObjectList()->count(), 1);
    ASSERT_EQ(page->GetFaceList()->count(), 2);

    ChooseDestination(destination / "walker.txt");
    frame->OnCommand(kCmdSavePed);
    ASSERT_NE(dynamic_cast<CPedData*>(body->GetDataObject()), nullptr) << "the export ran";

    // Each list holds what the engine's selection of its kind holds.
    const struct
    {
        const char* name;
        QListWidget* list;
        uint32_t kind;
    } kLists[] = {{"objects", page->GetObjectList(), kSelectionObjects},
                  {"faces", page->GetFaceList(), kSelectionFaces},
                  {"vertices", page->GetVertexList(), kSelectionVertices}};
    for (const auto& c : kLists) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uint32_t(c.list->count()), Count(c.kind));
    }
    ASSERT_EQ(page->GetObjectList()->count(), 1);
    EXPECT_EQ(page->GetObjectList()->item(0)->text(), QStringLiteral("ped"));
    // The buttons follow the lists: no face buttons, Modify for the one object.
    for (int id : {kManualButtonId, kRoadButtonId, kEditButtonId, kDeleteButtonId,
                   kSmoothingButtonId, kFlipButtonId})
        EXPECT_FALSE(page->GetButton(id)->isEnabled()) << id;
    EXPECT_TRUE(page->GetButton(kModifyButtonId)->isEnabled());
}

TEST_F(PedExportTest, ACancelOrANameWithoutFolderEndsSilently)
{
    CWorldObject* body = MakePed();
    ui.FileDialog().QueueChoice("walker.txt");
    frame->OnCommand(kCmdSavePed);
    ui.FileDialog().QueueCancel();
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(body->GetDataObject(), nullptr);
}

TEST_F(PedExportTest, AnObjectWithoutFilesOrAScenWithoutObjectsIsRefused)
{
    // No objects: asked; No ends.
    ChooseDestination(destination / "walker.txt");
    Answer(platform::kIdNo);
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(LastBox().text, "There appear to be no objects available to save.");
    EXPECT_EQ(LastBox().caption, "Error!");
    // Yes goes on with the root, which has no file set.
    ChooseDestination(destination / "walker.txt");
    Answer(platform::kIdYes);
    Answer(platform::kIdOk);
    frame->OnCommand(kCmdSavePed);
    EXPECT_EQ(LastBox().text, "Error stripping filename(s).");
    EXPECT_EQ(LastBox().caption, "Error");
    EXPECT_EQ(doc->GetRootWorldObject()->GetDataObject(), nullptr);
}
