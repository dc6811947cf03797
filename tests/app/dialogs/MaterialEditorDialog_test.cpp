// The material editor's window offscreen: its controls and a grab with the rendered preview, the
// panel buttons, sliders, flags and Apply driven with clicks, OK and Cancel telling the frame and
// taking the working copy away, textures loaded, browsed and cleared, a chosen colour, switching
// materials, and closing when the document drops the material.
#include "app/dialogs/MaterialEditorDialog.h"

#include "MaterialDialogFixture.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/document/ImageFixtures.h"
#include "support/TempDir.h"
#include "support/qt/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <string>

namespace {

class MaterialEditorDialogTest : public MaterialDialogTest
{
protected:
    // Every test starts from the same material: brick is red (0x00FF0000), its ks is zeroed and
    // its flags hold only TS_MATF_LIGHT, so the preview, flag and lighting checks below start from
    // known values.
    void SetUp() override
    {
        MaterialDialogTest::SetUp();
        brick = Material("brick", nullptr, 0x00FF0000);
        brick->GetMaterial()->ks = 0;
        brick->GetMaterial()->flags = TS_MATF_LIGHT;
    }

    // Builds and creates the editor over the item, then clears the recorder so that the codes a
    // test checks come only from what it does after opening, not from the editor's own start-up.
    CMaterialEditorDialog* Open(CMaterialObject* item)
    {
        editor = new CMaterialEditorDialog(item, doc.get(), frame.get());
        editor->Create();
        recorder.Clear();
        return editor;
    }

    // The editor's control and click by its kind and id, which make its object name.
    static std::string Name(const char* kind, int id) { return kind + std::to_string(id); }
    // Finds a control by the object name made from its kind and id: for example kind "slider" with
    // id 12 gives "slider12". A wrong kind finds another widget or none.
    template <typename T> T* Control(const char* kind, int id)
    {
        return ::Control<T>(*editor, Name(kind, id).c_str());
    }
    // Clicks the push button whose object name is "button" followed by the id, as a user would.
    void Click(int button) { ::Click(*editor, Name("button", button).c_str()); }
    // The check box of a rendering flag.
    QCheckBox* FlagBox(uint32_t bit)
    {
        // Walks the flag table for the row holding that bit; a bit with no row records a non-fatal
        // failure and gives null.
        for (const MaterialFlagRow& row : kMaterialFlagRows)
            if (row.bit == bit)
                return Control<QCheckBox>("flag", row.control);
        ADD_FAILURE() << "no check box for flag " << bit;
        return nullptr;
    }

    CMaterialObject* brick = nullptr;
    // Held through QPointer so that, once the editor closes and deferred deletes have run, isNull
    // shows whether it deleted itself.
    QPointer<CMaterialEditorDialog> editor;
};

// The middle pixel of an image, where the previewed object is drawn rather than the black around
// it.
QRgb CentreOf(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

TEST_F(MaterialEditorDialogTest, OpensWithItsControlsAndTheRenderedPreview)
{
    Open(brick);
    EXPECT_EQ(Control<QLineEdit>("edit", kMaterialDialogIdentifier)->text(), "brick");
    // An empty texture shows as "(none)" in a read-only box, so the texture changes only through
    // Load, Browse and Clear.
    EXPECT_EQ(Control<QLineEdit>("edit", kMaterialDialogTextureName)->text(), "(none)");
    EXPECT_TRUE(Control<QLineEdit>("edit", kMaterialDialogTextureName)->isReadOnly());
    EXPECT_TRUE(Control<QCheckBox>("check", kMaterialDialogSelectable)->isChecked());
    QComboBox* types = Control<QComboBox>("combo", kMaterialDialogType);
    // Asserted rather than expected, because itemText(23) below needs at least 24 entries.
    ASSERT_EQ(types->count(), 24);
    EXPECT_EQ(types->itemText(23), "Light");
    EXPECT_EQ(FlagBox(TS_MATF_MAP_ANTIALIASING)->text(), "Map Anitaliasing");
    EXPECT_EQ(editor->GetCurrentPanel(), int(MaterialEditorPanel::Colour))
        << "the colour panel first";
    EXPECT_TRUE(Control<QPushButton>("button", kMaterialDialogSelectColour)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("button", kMaterialDialogSelectIndex)->isEnabled())
        << "indexed colour: no part";
    EXPECT_FALSE(Control<QSlider>("slider", kMaterialDialogAmbientSlider)->isEnabled())
        << "other panels are hidden";

    const QImage preview = editor->GetPreviewImage();
    ASSERT_EQ(preview.size(), QSize(128, 128));
    // Green 0 and red above 0 at the centre follow from the red brick colour set in SetUp.
    EXPECT_EQ(qGreen(CentreOf(preview)), 0);
    EXPECT_GT(qRed(CentreOf(preview)), 0) << "the red material on the preview object";
    // The mask drops alpha, so only the RGB of the corner is compared with black.
    EXPECT_EQ(preview.pixel(0, 0) & 0xFFFFFF, 0u) << "on black";

    // The window as the user sees it shows that preview.
    const QImage grab = editor->grab().toImage();
    QLabel* picture = Control<QLabel>("preview", kMaterialDialogPreview);
    // The grab covers the whole window, so the label's centre is mapped into the editor's
    // coordinates; the masks compare RGB only.
    const QPoint centre = picture->mapTo(editor.data(), picture->rect().center());
    EXPECT_EQ(grab.pixel(centre) & 0xFFFFFF, CentreOf(preview) & 0xFFFFFF);
    const QImage swatch = Control<QLabel>("swatch", kMaterialDialogSwatch)->pixmap().toImage();
    EXPECT_EQ(swatch.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(MaterialEditorDialogTest, PanelsSlidersFlagsAndApply)
{
    Open(brick);
    // Switching to the lighting panel enables its slider, which the first test shows disabled
    // while that panel is hidden.
    Click(kMaterialDialogLightingButton);
    EXPECT_EQ(editor->GetCurrentPanel(), int(MaterialEditorPanel::Lighting));
    QSlider* ambient = Control<QSlider>("slider", kMaterialDialogAmbientSlider);
    ASSERT_TRUE(ambient->isEnabled());
    ambient->setValue(37); // as a drag's notification
    // The slider works in hundredths: 37 shows as "0.37" and sets the working copy's ka to 0.37.
    EXPECT_EQ(Control<QLineEdit>("edit", kMaterialDialogAmbientFactor)->text(), "0.37");
    EXPECT_FLOAT_EQ(editor->Model().GetWorkingCopy()->ka, 0.37f);

    Click(kMaterialDialogFlagsButton);
    QCheckBox* twoSided = FlagBox(TS_MATF_TWO_SIDED);
    QTest::mouseClick(twoSided, Qt::LeftButton);
    // The flag goes only to the working copy; the brick keeps its old flags until Apply.
    EXPECT_TRUE(editor->Model().GetWorkingCopy()->flags & TS_MATF_TWO_SIDED);
    EXPECT_FALSE(brick->GetMaterial()->flags & TS_MATF_TWO_SIDED);

    QLineEdit* identifier = Control<QLineEdit>("edit", kMaterialDialogIdentifier);
    // Selecting everything first makes the typed "tile" replace "brick" rather than add to it.
    identifier->selectAll();
    QTest::keyClicks(identifier, "tile");
    Click(kMaterialDialogGameDataButton);
    // Type index 10 and parameter 4 are expected back as game data 0x40A: the parameter in the
    // byte above the type (0x0A).
    Control<QComboBox>("combo", kMaterialDialogType)->setCurrentIndex(10);
    Control<QSpinBox>("edit", kMaterialDialogParameter)->setValue(4);
    // Cleared first, so the check after Apply shows that Apply set it.
    doc->SetModifiedFlag(0);
    Click(kMaterialDialogApply);
    EXPECT_TRUE(doc->IsModified()) << "an applied material is a change to save";
    EXPECT_STREQ(brick->GetMaterial()->identifier, "tile");
    EXPECT_TRUE(brick->GetMaterial()->flags & TS_MATF_TWO_SIDED);
    EXPECT_FLOAT_EQ(brick->GetMaterial()->ka, 0.37f);
    EXPECT_EQ(brick->GetGameData(), 0x40Au);
    // Apply records exactly one code, 115, and the frame is told of no close.
    EXPECT_EQ(recorder.Codes(), std::vector<int>{115});
    EXPECT_TRUE(frame->closed.empty()) << "Apply keeps the editor open";
}

TEST_F(MaterialEditorDialogTest, OkAppliesCancelDropsAndBothTellTheFrame)
{
    // The button to click and the brick's colour expected afterwards: blue when OK applies the
    // working copy, the original red when Cancel drops it.
    struct Case
    {
        int button;
        uint32_t colourAfter;
    };
    static const Case kCases[] = {{kOkButton, 0x0000FF}, {kCancelButton, 0xFF0000}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        // Reset on each pass, because the OK pass leaves the brick blue.
        brick->GetMaterial()->colour = 0xFF0000;
        frame->closed.clear();
        Open(brick);
        // Changes only the working copy; the brick stays red until OK.
        editor->Model().OnColourChosen(0x0000FF);
        doc->SetModifiedFlag(0);
        Click(c.button);
        // The document is marked modified only in the OK case.
        EXPECT_EQ(doc->IsModified() != 0, c.colourAfter == 0x0000FF) << "OK applies, Cancel not";
        // Both buttons report the same close code, 116, to the frame.
        EXPECT_EQ(frame->closed, std::vector<unsigned>{116});
        // Runs the deferred deletion so that the editor's self-deletion can be seen.
        DeleteLaterNow();
        EXPECT_TRUE(editor.isNull()) << "the editor deletes itself";
        EXPECT_EQ(brick->GetMaterial()->colour, c.colourAfter);
        // After either button, the working copy's identifier is no longer found among the
        // materials.
        EXPECT_EQ(TsMaterialFind(MaterialEditorModel::WorkingCopyIdentifier()), nullptr);
    }

    frame->closed.clear();
    Open(brick);
    // Escape closes the editor the same way and gives the frame the same code.
    QTest::keyClick(editor.data(), Qt::Key_Escape);
    EXPECT_EQ(frame->closed, std::vector<unsigned>{116});
}

TEST_F(MaterialEditorDialogTest, TexturesLoadedBrowsedAndCleared)
{
    // Only one pixelmap exists, so the chooser's list below holds exactly one item.
    CPixelmapObject* wood = Texture("wood", nullptr, 0x07E0, 8);
    Open(brick);

    // Browse runs the selection dialog over the pixelmaps; a double click chooses.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<CMaterialSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->GetMode(), MaterialSelectionMode::Pixelmaps);
        QListWidget* list = chooser->GetTabList(chooser->GetCurrentTab());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        const QRect item = list->visualItemRect(list->item(0));
        // A single click selects the item first; the double click then chooses it and closes the
        // chooser.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    });
    Click(kMaterialDialogBrowseTexture);
    EXPECT_EQ(editor->Model().GetWorkingCopy()->colour_map, wood->GetPixelmap());
    EXPECT_EQ(Control<QLineEdit>("edit", kMaterialDialogTextureName)->text(), "wood");
    EXPECT_EQ(doc->GetCurrentPixelmap(), nullptr) << "a modal pick changes no current item";

    Click(kMaterialDialogClearTexture);
    EXPECT_EQ(editor->Model().GetWorkingCopy()->colour_map, nullptr);
    EXPECT_EQ(Control<QLineEdit>("edit", kMaterialDialogTextureName)->text(), "(none)");

    TempDir dir;
    const std::string path = dir.Write("plank.bmp", TinyBmp(4, 4)).string();
    // The first Load is cancelled and leaves no texture; the second picks the written bitmap, and
    // the request of that second call is checked.
    ui.FileDialog().QueueCancel();
    Click(kMaterialDialogLoadTexture);
    EXPECT_EQ(editor->Model().GetWorkingCopy()->colour_map, nullptr);
    ui.FileDialog().QueueChoice(path);
    Click(kMaterialDialogLoadTexture);
    ASSERT_EQ(ui.FileDialog().Calls().size(), 2u);
    EXPECT_EQ(ui.FileDialog().Calls()[1].request.defaultExtension, "tif");
    EXPECT_EQ(ui.FileDialog().Calls()[1].request.filter, kTextureFileFilter);
    ASSERT_NE(editor->Model().GetWorkingCopy()->colour_map, nullptr);
    // Open cleared the recorder, so Browse and Clear recorded nothing here; only the file load
    // adds code 145.
    EXPECT_EQ(recorder.Codes(), std::vector<int>{145});
}

TEST_F(MaterialEditorDialogTest, AColourChosenInTheColourDialog)
{
    Open(brick);
    // The colour dialog opens on the working copy's red, and accepting green writes 0x00FF00 back
    // and updates the swatch and preview.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0)) << "the copy's colour first";
        dialog->setCurrentColor(QColor(0, 255, 0));
        dialog->accept();
    });
    Click(kMaterialDialogSelectColour);
    EXPECT_EQ(editor->Model().GetWorkingCopy()->colour, 0x00FF00u);
    EXPECT_EQ(editor->Model().Controls().swatch, 0x07E0);
    EXPECT_GT(qGreen(CentreOf(editor->GetPreviewImage())), 0);

    // Rejecting the dialog leaves the green chosen before.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    Click(kMaterialDialogSelectColour);
    EXPECT_EQ(editor->Model().GetWorkingCopy()->colour, 0x00FF00u) << "Cancel changes nothing";
}

TEST_F(MaterialEditorDialogTest, SwitchingToAnotherMaterial)
{
    // A blue material, so a blue centre in the preview shows that the switch re-rendered it.
    CMaterialObject* glass = Material("glass", nullptr, 0x0000FF);
    Open(brick);
    Click(kMaterialDialogGameDataButton);
    // Switching keeps the editor open and the panel shown, and refills the identifier box and the
    // preview from glass.
    editor->SetMaterial(glass);
    EXPECT_EQ(editor->GetMaterialObject(), glass);
    EXPECT_EQ(Control<QLineEdit>("edit", kMaterialDialogIdentifier)->text(), "glass");
    EXPECT_EQ(editor->GetCurrentPanel(), int(MaterialEditorPanel::GameData))
        << "the panel shown stays";
    EXPECT_GT(qBlue(CentreOf(editor->GetPreviewImage())), 0);
}

TEST_F(MaterialEditorDialogTest, ClosesWhenTheDocumentDropsItsMaterial)
{
    CMaterialObject* glass = Material("glass");
    Open(brick);
    // Removing a material other than the one edited leaves the editor open and tells the frame
    // nothing.
    doc->RemoveMaterial(glass);
    EXPECT_TRUE(frame->closed.empty()) << "another material leaves the editor open";
    // Removing the edited material closes the editor with code 116.
    doc->RemoveMaterial(brick);
    EXPECT_EQ(frame->closed, std::vector<unsigned>{116});
    DeleteLaterNow();
    EXPECT_TRUE(editor.isNull());

    // A cleared document deletes the item while the editor is open.
    frame->closed.clear();
    CMaterialObject* stone = Material("stone");
    CPixelmapObject* wood = Texture("wood");
    Open(stone);
    // The working copy now uses wood, and DeleteContents drops both wood and stone while the
    // editor is open; the editor still closes with code 116.
    editor->Model().OnTextureChosen(wood);
    doc->DeleteContents();
    EXPECT_EQ(frame->closed, std::vector<unsigned>{116});
    DeleteLaterNow();
    EXPECT_TRUE(editor.isNull());
}
