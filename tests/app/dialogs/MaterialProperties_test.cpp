// The material sheet offscreen over a document's material: its title, the texture page's fill,
// Set, Selectable, Clear and Select (the material selection dialog over the pixelmaps), a flag
// click applied at once, the colour page's tables and the lighting page's sliders and Apply.
#include "app/dialogs/MaterialProperties.h"
#include "app/dialogs/MaterialPropertiesColourPage.h"
#include "app/dialogs/MaterialPropertiesFlagsPage.h"
#include "app/dialogs/MaterialPropertiesLightingPage.h"
#include "app/dialogs/MaterialPropertiesTexturePage.h"
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/dialogs/SelectionDialogRunners.h"

#include "ModalRun.h"
#include "PropertySheetFixture.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/tools/MaterialEditorModel.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

namespace {

using sheet_test::RunDeferredDeletes;
using sheet_test::Type;

// Gives the first exact match, or null when the list is null or holds no such text.
QListWidgetItem* FindItem(QListWidget* list, const QString& text)
{
    if (list == nullptr)
        return nullptr;
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

class MaterialPropertiesTest : public sheet_test::SheetTest
{
protected:
    // Puts both selection runners back to null, so a replacement set in one test does not reach
    // the next.
    void TearDown() override
    {
        SetPixelmapSelectionRunner(nullptr);
        SetTableSelectionRunner(nullptr);
        sheet_test::SheetTest::TearDown();
    }

    // Opens the sheet on the given page: 0 texture, 1 flags, 2 colour, 3 lighting, as the tab
    // order below shows.
    CMaterialProperties* Open(CMaterialObject* material, int page = 0)
    {
        auto* sheet = new CMaterialProperties(material, "Material", frame.get(), page);
        sheet->Create(-1, -1);
        return sheet;
    }

    // An 8 by 8 RGB 565 pixelmap whose name is duplicated as the pixelmap's own resource; shade
    // tables are added through AddShadeTable and every other kind through AddPixelmap.
    CPixelmapObject* Texture(const char* name, int kind = kPixelmapKindTexture)
    {
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 8, 8, nullptr, 0);
        pm->identifier = TsResStrDup(pm, name);
        auto* item = new CPixelmapObject(pm, kind);
        if (kind == kPixelmapKindShadeTable)
            doc->AddShadeTable(nullptr, item);
        else
            doc->AddPixelmap(nullptr, item);
        return item;
    }
};

TEST_F(MaterialPropertiesTest, TitleNamesTheFolderOfASharedFile)
{
    auto* folder = new CMaterialObject;
    folder->MakeFolder();
    folder->SetName("F");
    doc->AddMaterial(nullptr, folder);
    // The material inside folder F, marked as not standalone, gets a title naming the folder and
    // the material joined by a backslash.
    CMaterialObject* m = doc->CreateMaterial("M", folder);
    m->SetStandalone(0);
    CMaterialProperties* sheet = Open(m);
    EXPECT_EQ(sheet->windowTitle(), "Material Properties - 'F\\M'");
    const QTabWidget* tabs = sheet->GetTabControl();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Texture");
    EXPECT_EQ(tabs->tabText(1), "Flags");
    EXPECT_EQ(tabs->tabText(2), "Colour");
    EXPECT_EQ(tabs->tabText(3), "Lighting");

    CMaterialObject* other = doc->CreateMaterial("other", nullptr);
    // Switching re-titles the sheet and refills the identifier box from the new material.
    sheet->SwitchMaterial(other);
    EXPECT_EQ(sheet->windowTitle(), "Material Properties - 'other'");
    EXPECT_EQ(Control<QLineEdit>(sheet, kMaterialIdentifierBox)->text(), "other");
}

TEST_F(MaterialPropertiesTest, TexturePage)
{
    CMaterialObject* brick = doc->CreateMaterial("brick", nullptr);
    CPixelmapObject* wood = Texture("wood.pix");
    // The texture is set before opening, so the page fills its box and thumbnail from it.
    brick->SetColourMap(wood);
    CMaterialProperties* sheet = Open(brick);
    CMaterialPropertiesTexturePage* page = sheet->GetTexturePage();
    EXPECT_EQ(Control<QLineEdit>(page, kMaterialTextureBox)->text(), "wood.pix");
    EXPECT_TRUE(Control<QCheckBox>(page, kMaterialSelectableCheck)->isChecked());
    EXPECT_FALSE(Control<QLabel>(page, kMaterialThumbnailPicture)->pixmap().isNull());
    recorder.Clear();

    // Unchecking Selectable applies at once and records code 115.
    Click(Control<QCheckBox>(page, kMaterialSelectableCheck));
    EXPECT_EQ(brick->GetSelectable(), 0);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{115});

    // "Clear" answered No keeps the texture; Yes takes it.
    ui.MessageBox().QueueAnswer(platform::kIdNo);
    Click(Control<QPushButton>(page, kMaterialClearTextureButton));
    EXPECT_EQ(brick->GetMaterial()->colour_map, wood->GetPixelmap());
    EXPECT_EQ(ui.MessageBox().Calls().back().text,
              "Are you sure you wish to remove the texture from this material?");
    ui.MessageBox().QueueAnswer(platform::kIdYes);
    Click(Control<QPushButton>(page, kMaterialClearTextureButton));
    EXPECT_EQ(brick->GetMaterial()->colour_map, nullptr);
    EXPECT_EQ(Control<QLineEdit>(page, kMaterialTextureBox)->text(), "(none)");
    // Nothing to clear: nothing asked.
    Click(Control<QPushButton>(page, kMaterialClearTextureButton));

    // View with no texture shows a message, answered OK here.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(Control<QPushButton>(page, kMaterialViewTextureButton));
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "No pixelmap is associated with this material!");

    // "Select..." runs the material selection dialog over the document's pixelmaps: closing it
    // (Escape) keeps the material as it is, a double click on a pixelmap makes it the texture.
    Texture("stone.pix");
    bool shown = false;
    // The callback gets the modal window once it shows; Escape then closes the chooser without a
    // choice.
    OnNextModal([&shown](QWidget* window) {
        auto* chooser = qobject_cast<CMaterialSelectionDialog*>(window);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->GetMode(), MaterialSelectionMode::Pixelmaps);
        EXPECT_TRUE(chooser->IsModal());
        ASSERT_NE(FindItem(chooser->GetTabList(0), "wood.pix"), nullptr);
        shown = true;
        QTest::keyClick(chooser, Qt::Key_Escape);
    });
    recorder.Clear();
    Click(Control<QPushButton>(page, kMaterialSelectTextureButton));
    EXPECT_TRUE(shown);
    EXPECT_EQ(brick->GetMaterial()->colour_map, nullptr);
    // Closing the chooser without a choice sends no hint at all.
    EXPECT_TRUE(recorder.hints.empty());

    OnNextModal([](QWidget* window) {
        auto* chooser = qobject_cast<CMaterialSelectionDialog*>(window);
        ASSERT_NE(chooser, nullptr);
        QListWidget* list = chooser->GetTabList(0);
        QListWidgetItem* item = FindItem(list, "wood.pix");
        ASSERT_NE(item, nullptr);
        const QPoint at = list->visualItemRect(item).center();
        // A single click selects the item first, then the double click chooses it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    Click(Control<QPushButton>(page, kMaterialSelectTextureButton));
    EXPECT_EQ(brick->GetMaterial()->colour_map, wood->GetPixelmap());
    EXPECT_EQ(Control<QLineEdit>(page, kMaterialTextureBox)->text(), "wood.pix");
    // The recorder was cleared before the first Select, so the only code is the one from the
    // choice.
    EXPECT_EQ(recorder.Codes(), std::vector<int>{115});

    // A chooser ended with OK but nothing picked leaves the texture.
    SetPixelmapSelectionRunner([](CPixelmapObject*, CTrellikDoc&, QWidget*) {
        return static_cast<CPixelmapObject*>(nullptr);
    });
    Click(Control<QPushButton>(page, kMaterialSelectTextureButton));
    EXPECT_EQ(brick->GetMaterial()->colour_map, wood->GetPixelmap());

    recorder.Clear();
    // Typing alone does not rename the material; Set applies it and records code 168.
    Type(Control<QLineEdit>(page, kMaterialIdentifierBox), "stone");
    EXPECT_STREQ(brick->GetName(), "brick");
    Click(Control<QPushButton>(page, kMaterialSetNameButton));
    EXPECT_STREQ(brick->GetName(), "stone");
    EXPECT_EQ(recorder.Codes(), std::vector<int>{168});
}

TEST_F(MaterialPropertiesTest, AFlagClickAppliesAtOnce)
{
    CMaterialObject* brick = doc->CreateMaterial("brick", nullptr);
    // The flags read before opening, to compare each check box with its bit.
    const uint32_t before = brick->GetFlags();
    CMaterialProperties* sheet = Open(brick, 1);
    CMaterialPropertiesFlagsPage* page = sheet->GetFlagsPage();
    for (const MaterialFlagRow& row : kMaterialFlagRows)
        EXPECT_EQ(Control<QCheckBox>(page, row.control)->isChecked(), (before & row.bit) != 0)
            << row.label;
    recorder.Clear();
    doc->SetModifiedFlag(0);
    // The assert makes sure row 12 is the two-sided row before it is clicked.
    const MaterialFlagRow& twoSided = kMaterialFlagRows[12];
    ASSERT_STREQ(twoSided.label, "Two-sided");
    Click(Control<QCheckBox>(page, twoSided.control));
    // XOR with the row's bit: the click toggles that bit alone.
    EXPECT_EQ(brick->GetFlags(), before ^ twoSided.bit);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(recorder.Codes(), std::vector<int>{115});
    // The single hint names the brick as its object.
    EXPECT_EQ(std::get<CMaterialObject*>(recorder.hints[0].object), brick);
}

TEST_F(MaterialPropertiesTest, ColourPageTables)
{
    CMaterialObject* brick = doc->CreateMaterial("brick", nullptr);
    CPixelmapObject* shade = Texture("shade.tab", kPixelmapKindShadeTable);
    brick->GetMaterial()->colour = 0xFF0000;
    CMaterialProperties* sheet = Open(brick, 2);
    CMaterialPropertiesColourPage* page = sheet->GetColourPage();
    EXPECT_EQ(Control<QLineEdit>(page, kMaterialShadeTableBox)->text(), "(none)");
    auto* swatch = page->findChild<QLabel*>(QString::number(kMaterialSwatch));
    ASSERT_NE(swatch, nullptr);
    EXPECT_FALSE(swatch->pixmap().isNull());

    // The texture chooser lists the shade tables; Cancel changes nothing.
    bool chooserShown = false;
    // The chooser opened by the shade button is titled for shade tables; nothing is chosen, so
    // index_shade stays null and no hint is sent.
    OnNextModal([&chooserShown](QWidget* chooser) {
        EXPECT_EQ(chooser->windowTitle(), "Select a shade table...");
        chooserShown = true;
    });
    recorder.Clear();
    Click(Control<QPushButton>(page, kMaterialShadeSelectButton));
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(brick->GetMaterial()->index_shade, nullptr);
    EXPECT_TRUE(recorder.hints.empty());

    int askedKind = -1;
    // The replacement runner records the kind it is asked for and returns the shade table; the
    // blend button asks with kind 1.
    SetTableSelectionRunner([shade, &askedKind](QWidget*, int kind) {
        askedKind = kind;
        return shade->GetPixelmap();
    });
    recorder.Clear();
    Click(Control<QPushButton>(page, kMaterialBlendSelectButton));
    EXPECT_EQ(askedKind, 1);
    EXPECT_EQ(brick->GetMaterial()->index_blend, shade->GetPixelmap());
    EXPECT_EQ(Control<QLineEdit>(page, kMaterialBlendTableBox)->text(), "shade.tab");
    EXPECT_EQ(recorder.Codes(), std::vector<int>{115});
    // Clear removes the blend table again.
    Click(Control<QPushButton>(page, kMaterialBlendClearButton));
    EXPECT_EQ(brick->GetMaterial()->index_blend, nullptr);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    // View with no shade table shows its own message, answered OK here.
    Click(Control<QPushButton>(page, kMaterialShadeViewButton));
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "There is no pixelmap to view!");
    // "Load" does nothing.
    recorder.Clear();
    Click(Control<QPushButton>(page, kMaterialShadeLoadButton));
    EXPECT_TRUE(recorder.hints.empty());
}

TEST_F(MaterialPropertiesTest, LightingSlidersAndApply)
{
    CMaterialObject* brick = doc->CreateMaterial("brick", nullptr);
    ts_material* m = brick->GetMaterial();
    // 0.999 shows as 99, not 100: 0.999 times 100 is 99.9, cut down to the whole number below.
    m->ka = 0.999f;
    CMaterialProperties* sheet = Open(brick, 3);
    CMaterialPropertiesLightingPage* page = sheet->GetLightingPage();
    auto* ambient = Control<QSlider>(page, kMaterialSliders[0]);
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->maximum(), 100);
    EXPECT_EQ(ambient->value(), 99);
    recorder.Clear();

    // While tracking is off, the slider only rewrites the factor box; ka and the hints stay
    // untouched.
    ambient->setValue(37);
    EXPECT_EQ(Control<QLineEdit>(page, kMaterialFactorBoxes[0])->text(), "0.37");
    EXPECT_FLOAT_EQ(m->ka, 0.999f) << "not tracking";
    EXPECT_TRUE(recorder.hints.empty());
    // With tracking on, each slider move writes at once: 20 sets ka to 0.2 and records code 115.
    Click(Control<QCheckBox>(page, kMaterialTrackCheck));
    ambient->setValue(20);
    EXPECT_FLOAT_EQ(m->ka, 0.2f);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{115});

    recorder.Clear();
    // "2" lies outside 0 to 1, so Apply shows the range message and sends no hint.
    Type(Control<QLineEdit>(page, kMaterialFactorBoxes[1]), "2");
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(Control<QPushButton>(page, kMaterialApplyButton));
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "Please enter a number between 0 and 1.");
    EXPECT_TRUE(recorder.hints.empty());
    Type(Control<QLineEdit>(page, kMaterialFactorBoxes[1]), "0.5");
    // An accepted 0.5 sets kd and moves its slider to 50.
    Click(Control<QPushButton>(page, kMaterialApplyButton));
    EXPECT_FLOAT_EQ(m->kd, 0.5f);
    EXPECT_EQ(Control<QSlider>(page, kMaterialSliders[1])->value(), 50);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{115});
}

TEST_F(MaterialPropertiesTest, ClosesWithItsCodeAndWhenTheMaterialGoes)
{
    CMaterialObject* brick = doc->CreateMaterial("brick", nullptr);
    QPointer<CMaterialProperties> sheet = Open(brick);
    // Removing the brick closes the sheet; once deferred deletes run, the sheet is gone and the
    // frame has code 116.
    doc->RemoveMaterial(brick);
    RunDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(frame->closed, std::vector<unsigned>{116});
    // The brick is deleted here, after the document has dropped it.
    CMaterialObject::DeleteTree(brick);

    // With no material the sheet still opens, titled with a placeholder, and View says no material
    // is selected.
    QPointer<CMaterialProperties> empty = Open(nullptr);
    EXPECT_EQ(empty->windowTitle(), "Material Properties - '(no material identifier)'");
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(Control<QPushButton>(empty, kMaterialViewTextureButton));
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "No material is currently selected");
}

} // namespace
