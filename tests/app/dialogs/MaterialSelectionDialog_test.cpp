// The material selection dialog offscreen: its tabs and icons, modal runs ended by a double click,
// Enter or Escape, a modeless browser whose picks make the material current and set the frame's
// status text (a modal pick does neither), closing telling the frame, pixelmap mode, and the
// browser following the document while materials are removed or the document is cleared.
#include "app/dialogs/MaterialSelectionDialog.h"

#include "MaterialDialogFixture.h"

#include "app/dialogs/GameTools.h"
#include "app/dialogs/SelectionDialogRunners.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The fixture builds a small material tree: three root materials, and a folder F that holds F1 and
// F2. Dialogs over the root therefore get one root tab and one tab for F.
class MaterialSelectionDialogTest : public MaterialDialogTest
{
protected:
    void SetUp() override
    {
        MaterialDialogTest::SetUp();
        // Only A is given the colour value, so the first test can look for its red swatch. B, C
        // and the folder keep the default arguments.
        a = Material("A", nullptr, 0x00FF0000);
        b = Material("B");
        // The folder is created between B and C. It shows as its own tab, not as an item, so the
        // root tab lists C, B, A.
        folder = MaterialFolder("F");
        c = Material("C");
        f1 = Material("F1", folder);
        f2 = Material("F2", folder);
        // Clearing after the tree is built leaves only the hints that the dialog itself sends.
        recorder.Clear();
    }

    // Item texts are collected in list order so tests can compare orderings, such as newest first.
    static std::vector<QString> Texts(QListWidget* list)
    {
        std::vector<QString> texts;
        for (int i = 0; i < list->count(); i++)
            texts.push_back(list->item(i)->text());
        return texts;
    }

    static QListWidgetItem* Find(QListWidget* list, const char* text)
    {
        // Exact matching keeps "F" from matching "F1". The helper returns the first hit, or null
        // when there is none.
        const auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }

    static void ClickItem(QListWidget* list, const char* text)
    {
        QListWidgetItem* item = Find(list, text);
        // The ASSERT returns only from this helper. The streamed text names the item that was not
        // found.
        ASSERT_NE(item, nullptr) << text;
        // The click goes to the viewport at the centre of the item's rectangle, as a user's click
        // would. This runs the dialog's click handling rather than only setting the current item.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }

    // A modeless browser over the material root, as the frame opens it.
    CMaterialSelectionDialog* Browse()
    {
        // The dialog is made on the heap because the modeless window deletes itself once closed.
        // The frame is passed for both frame arguments.
        browser = new CMaterialSelectionDialog(doc->GetMaterialRoot(), doc.get(), frame.get(),
                                               frame.get());
        browser->Create();
        return browser;
    }

    // These point into the document's tree and stay valid only until a material is removed or the
    // contents are deleted.
    CMaterialObject *a = nullptr, *b = nullptr, *c = nullptr, *folder = nullptr;
    CMaterialObject *f1 = nullptr, *f2 = nullptr;
    // A QPointer, so tests can see the browser turn null after its deferred deletion.
    QPointer<CMaterialSelectionDialog> browser;
};

} // namespace

// The checks run from a zero-delay timer because DoModal blocks in the dialog's own event loop.
// The timer fires only once that loop is running and the dialog is shown.
TEST_F(MaterialSelectionDialogTest, AModalRunEndedByADoubleClick)
{
    CMaterialSelectionDialog dialog(doc->GetMaterialRoot(), doc.get(), frame.get(), frame.get());
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.windowTitle(), "Materials");
        EXPECT_TRUE(dialog.IsModal());
        ASSERT_EQ(dialog.GetTabCount(), 2);
        QTabWidget* tabs = dialog.GetTabControl();
        EXPECT_EQ(tabs->objectName(), "tab1317");
        EXPECT_EQ(tabs->tabText(0), "Materials");
        EXPECT_EQ(tabs->tabText(1), "F");
        // With two tabs, the last one (F) starts as the current tab.
        EXPECT_EQ(dialog.GetCurrentTab(), 1) << "the last tab is current";
        // The root tab lists newest first: C was made last, so the order is C, B, A.
        EXPECT_EQ(Texts(dialog.GetTabList(0)), (std::vector<QString>{"C", "B", "A"}));
        EXPECT_EQ(Texts(dialog.GetTabList(1)), (std::vector<QString>{"F2", "F1"}));
        EXPECT_EQ(dialog.GetTabList(0)->objectName(), "list184");
        // A's red swatch.
        const QImage icon = Find(dialog.GetTabList(0), "A")->icon().pixmap(32, 32).toImage();
        // The mask drops the alpha byte, so only the RGB of the icon's centre pixel is compared.
        EXPECT_EQ(icon.pixel(16, 16) & 0xFFFFFF, 0xFF0000u);

        tabs->setCurrentIndex(0);
        EXPECT_EQ(dialog.GetCurrentTab(), 0);
        QListWidget* list = dialog.GetTabList(0);
        // A single click selects B first, and the double click that follows ends the run with B
        // picked.
        ClickItem(list, "B");
        const QRect item = list->visualItemRect(Find(list, "B"));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    });
    EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
    EXPECT_EQ(dialog.GetPickedMaterial(), b);
    EXPECT_TRUE(frame->status.empty()) << "a modal pick sets no status text";
    // Index -1 asks for the most recent material. A modal pick leaves it, the hints and the
    // frame's close list untouched.
    EXPECT_EQ(doc->GetRecentMaterial(-1), nullptr);
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_TRUE(frame->closed.empty());
}

TEST_F(MaterialSelectionDialogTest, ModalRunsEndedByEnterEscapeOrADoubleClickOnNothing)
{
    struct Case
    {
        const char* name;
        int key; // 0: a double click on the list's empty part
        int result;
    };
    static const Case kCases[] = {
        {"Escape", Qt::Key_Escape, platform::kIdCancel},
        {"Enter", Qt::Key_Return, platform::kIdOk},
        {"double click on nothing", 0, platform::kIdOk},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        // This run passes nullptr where the first test passes the frame. The checks here concern
        // only the result and the pick.
        CMaterialSelectionDialog dialog(doc->GetMaterialRoot(), doc.get(), nullptr, frame.get());
        QTimer::singleShot(0, [&] {
            // Keys go to the current tab's list, which is F with this tree.
            QListWidget* list = dialog.GetTabList(dialog.GetCurrentTab());
            if (k.key != 0)
                QTest::keyClick(list, Qt::Key(k.key));
            else
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                                   list->viewport()->rect().bottomRight() - QPoint(3, 3));
        });
        EXPECT_EQ(dialog.DoModal(), k.result);
        // No item was clicked in any of the cases, so nothing is picked whatever the result.
        EXPECT_EQ(dialog.GetPickedMaterial(), nullptr);
    }
}

TEST_F(MaterialSelectionDialogTest, ModelessPicksMakeTheMaterialCurrentAndShowIt)
{
    Browse();
    EXPECT_FALSE(browser->IsModal());
    EXPECT_TRUE(browser->isVisible());
    // In the modeless browser one click is enough. F1 becomes the recent material, the frame's
    // status text shows it, and one hint with code 133 is recorded.
    ClickItem(browser->GetTabList(1), "F1");
    EXPECT_EQ(doc->GetRecentMaterial(-1), f1);
    EXPECT_EQ(frame->status, std::vector<CMaterialObject*>{f1});
    EXPECT_EQ(recorder.Codes(), std::vector<int>{133});
    EXPECT_EQ(browser->GetPickedMaterial(), f1);

    // Escape closes the browser, which reports 167 to the frame. DeleteLaterNow then runs the
    // deferred deletion.
    QTest::keyClick(browser->GetTabList(1), Qt::Key_Escape);
    EXPECT_EQ(frame->closed, std::vector<unsigned>{167});
    DeleteLaterNow();
    EXPECT_TRUE(browser.isNull()) << "the window deletes itself";

    Browse();
    // Enter sent to the window itself also closes it and adds a second 167.
    QTest::keyClick(browser.data(), Qt::Key_Enter);
    EXPECT_EQ(frame->closed, (std::vector<unsigned>{167, 167}));
    DeleteLaterNow();
    EXPECT_TRUE(browser.isNull());
}

TEST_F(MaterialSelectionDialogTest, TheBrowserFollowsTheDocument)
{
    Browse();
    ClickItem(browser->GetTabList(1), "F2");
    ASSERT_EQ(browser->GetPickedMaterial(), f2);
    // Moving to tab 0 after picking on tab 1 lets the test check that document changes do not
    // reset the user's tab.
    browser->GetTabControl()->setCurrentIndex(0);

    // Removing B rebuilds the root list as C, A. The current tab, the pick F2 and F2's selection
    // all stay.
    doc->RemoveMaterial(b);
    EXPECT_EQ(Texts(browser->GetTabList(0)), (std::vector<QString>{"C", "A"}));
    EXPECT_EQ(browser->GetCurrentTab(), 0) << "the user's tab stays";
    EXPECT_EQ(browser->GetPickedMaterial(), f2);
    EXPECT_TRUE(Find(browser->GetTabList(1), "F2")->isSelected());

    // Removing the picked material itself clears the pick.
    doc->RemoveMaterial(f2);
    EXPECT_EQ(browser->GetPickedMaterial(), nullptr) << "a removed pick is dropped";
    doc->RenameMaterial(c, "Cobble");
    doc->CreateMaterial("D", nullptr);
    // The renamed C keeps its place, and the new D goes first, in keeping with newest first.
    EXPECT_EQ(Texts(browser->GetTabList(0)), (std::vector<QString>{"D", "Cobble", "A"}));
    ClickItem(browser->GetTabList(0), "Cobble");
    EXPECT_EQ(doc->GetRecentMaterial(-1), c);

    // Clearing the document deletes every item under the open browser.
    doc->DeleteContents();
    // After the contents are deleted only one empty root tab remains, and the browser stays open.
    ASSERT_EQ(browser->GetTabCount(), 1);
    EXPECT_EQ(browser->GetTabList(0)->count(), 0);
    EXPECT_EQ(browser->GetPickedMaterial(), nullptr);
    // Deferred deletions are flushed before E is added. The browser must survive this because it
    // is used again below.
    DeleteLaterNow();
    Material("E");
    ClickItem(browser->GetTabList(0), "E");
    // E is the root's last child, and a click on it becomes the pick.
    EXPECT_EQ(browser->GetPickedMaterial(), doc->GetMaterialRoot()->GetChildren().back());
}

TEST_F(MaterialSelectionDialogTest, PixelmapModeOverThePixelmapTree)
{
    CPixelmapObject* sky = Texture("sky");
    CPixelmapObject* roads = TextureFolder("roads");
    Texture("tarmac", roads);
    // A 4x4 16-bit depth pixelmap named "depth" is added straight to the root. It is added after
    // sky, so it lists first.
    ts_pixelmap* depth = TsPixelmapAllocate(TS_PMT_DEPTH_16, 4, 4, nullptr, 0);
    depth->identifier = TsResStrDup(depth, "depth");
    doc->AddPixelmap(nullptr, new CPixelmapObject(depth, kPixelmapKindTexture));

    auto* dialog =
        new CMaterialSelectionDialog(doc->GetPixelmapRoot(), doc.get(), frame.get(), frame.get());
    // The test never deletes the dialog itself. The guard shows whether the dialog deleted itself
    // after closing.
    QPointer<CMaterialSelectionDialog> guard(dialog);
    dialog->Create();
    ASSERT_EQ(dialog->GetTabCount(), 2);
    QListWidget* root = dialog->GetTabList(0);
    // Only the root's pixelmaps are items here. The folder roads accounts for the second tab.
    EXPECT_EQ(Texts(root), (std::vector<QString>{"depth", "sky"}));
    // Even the depth pixelmap is given an icon.
    EXPECT_FALSE(Find(root, "depth")->icon().isNull()) << "the stand-in picture";
    // In pixelmap mode a click makes sky the document's current pixelmap but sets no status text.
    ClickItem(root, "sky");
    EXPECT_EQ(dialog->GetPickedPixelmap(), sky);
    EXPECT_EQ(doc->GetCurrentPixelmap(), sky);
    EXPECT_TRUE(frame->status.empty());
    // Removing sky drops it from the list and clears the pick.
    doc->RemovePixelmap(sky);
    EXPECT_EQ(Texts(dialog->GetTabList(0)), std::vector<QString>{"depth"});
    EXPECT_EQ(dialog->GetPickedPixelmap(), nullptr);
    dialog->close();
    EXPECT_TRUE(frame->closed.empty()) << "only the material browser tells the frame";
    DeleteLaterNow();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(MaterialSelectionDialogTest, WithoutARootOneEmptyGeneralTab)
{
    // The cast picks the constructor that takes a material root, with null as its value.
    CMaterialSelectionDialog dialog(static_cast<CMaterialObject*>(nullptr), doc.get(), nullptr,
                                    frame.get());
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(dialog.GetTabCount(), 1);
        EXPECT_EQ(dialog.GetTabControl()->tabText(0), "General");
        EXPECT_EQ(dialog.GetTabList(0)->count(), 0);
        // Calling reject inside the loop ends DoModal with kIdCancel.
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), platform::kIdCancel);
}

TEST_F(MaterialSelectionDialogTest, ItIsTheChoiceOfTheGameToolsAndTheDataEditors)
{
    CPixelmapObject* sky = Texture("sky");
    // Installing makes RunMaterialSelection and RunPixelmapSelection open this dialog. The hooks
    // are reset at the end so that later tests do not inherit it.
    CMaterialSelectionDialog::InstallAsMaterialChoice();
    // Double-clicks the item of the text in the modal chooser that opens next.
    auto chooseNext = [](const char* text) {
        // The text is captured by value because the timer fires after chooseNext has returned.
        QTimer::singleShot(0, [text] {
            auto* chooser =
                qobject_cast<CMaterialSelectionDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            EXPECT_TRUE(chooser->IsModal());
            // Tab 0 is used for both kinds, since B and sky are both root items.
            QListWidget* list = chooser->GetTabList(0);
            ClickItem(list, text);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(Find(list, text)).center());
        });
    };
    chooseNext("B");
    EXPECT_EQ(RunMaterialSelection(doc->GetMaterialRoot(), *doc, frame.get()), b);
    chooseNext("sky");
    EXPECT_EQ(RunPixelmapSelection(doc->GetPixelmapRoot(), doc.get(), frame.get()), sky);
    // Escape ends the third run, so the runner returns null.
    QTimer::singleShot(0, [] {
        if (QWidget* chooser = QApplication::activeModalWidget())
            QTest::keyClick(chooser, Qt::Key_Escape);
    });
    EXPECT_EQ(RunMaterialSelection(doc->GetMaterialRoot(), *doc, frame.get()), nullptr);
    EXPECT_TRUE(frame->status.empty());
    EXPECT_EQ(doc->GetRecentMaterial(-1), nullptr) << "a chooser makes nothing current";
    SetMaterialChooser({});
    SetMaterialSelectionRunner({});
    SetPixelmapSelectionRunner({});
}
