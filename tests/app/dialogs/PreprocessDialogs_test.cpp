// CPreprocessDialog, CPPColumnsOptionsDialog, CPPQuadtreeOptionsDialog, CPPSmashDialog, CPPMapDialog,
// PPKerbDialog and PreprocessNameList.
// The preprocess dialogs offscreen: each option dialog's controls, what OK stores in the record and
// what it refuses, Cancel leaving the record alone; the settings dialog's defaults, OK writing the
// registry (flag 0x02 cleared, "None" as method 0), Reset, Cancel, the file choices, the extra
// files list and the option buttons; and the command running the dialog, then the run.
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/PPColumnsOptionsDialog.h"
#include "app/dialogs/PPKerbDialog.h"
#include "app/dialogs/PPMapDialog.h"
#include "app/dialogs/PPQuadtreeOptionsDialog.h"
#include "app/dialogs/PPSmashDialog.h"
#include "app/dialogs/PreprocessDialog.h"
#include "app/dialogs/PreprocessNameList.h"
#include "app/dialogs/PreprocessTrack.h"
#include "app/dialogs/TextInputDialog.h"

#include "app/glue/Registry.h"
#include "platform/ScriptedUi.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Replaces the whole text of the line edit found by control id; the dialog reads it when OK is
// clicked.
void SetText(QWidget& dialog, int id, const char* text)
{
    Control<QLineEdit>(dialog, id)->setText(QString::fromUtf8(text));
}

// Collects the column-0 text of each top-level row in list order, so a list can be compared as a
// vector.
std::vector<std::string> Rows(QTreeWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.push_back(list->topLevelItem(i)->text(0).toStdString());
    return rows;
}

// Runs action on the modal dialog the next call opens, once it shows.
void OnNextModal(std::function<void(QDialog&)> action)
{
    // A zero timer fires once an event loop runs again, which is inside the modal dialog that the
    // next call opens. activeModalWidget is then that dialog. If no modal widget is active at that
    // point, a failure is recorded and the action is skipped.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog opened";
            return;
        }
        action(*dialog);
    });
}

// Clicks the "Add..." button; the text input it opens gets the name and OK, or Cancel for an empty
// name.
void AddName(QWidget& dialog, const std::string& name)
{
    // Queued before the click, so it acts on the text input that the Add button opens. An empty
    // name cancels, which lets tests check that a cancelled prompt adds no row.
    OnNextModal([name](QDialog& input) {
        EXPECT_EQ(input.objectName(), QStringLiteral("309"));
        if (name.empty()) {
            input.reject();
            return;
        }
        // Controls are found by object name, which is the control id written as decimal text.
        input.findChild<QLineEdit*>(QString::number(kTextInputText))
            ->setText(QString::fromStdString(name));
        input.findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    Click(dialog, kNameListAdd);
}

class PreprocessDialogTest : public ::testing::Test
{
protected:
    PreprocessDialogTest()
    {
        // Saves whether the variable was set and its value, so the destructor can restore or unset
        // it exactly.
        const char* old = std::getenv(kVariable);
        m_had = old != nullptr;
        m_old = old != nullptr ? old : "";
        // Points the settings location at the temporary folder. The tests check for m_dir/trellik
        // to tell whether anything was written.
        setenv(kVariable, m_dir.Path().c_str(), 1);
        // Whatever the scripted UI reports as unexpected becomes a test failure carrying its
        // description.
        ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }
    // Puts the environment back so later tests see the variable as it was before this one.
    ~PreprocessDialogTest() override
    {
        if (m_had)
            setenv(kVariable, m_old.c_str(), 1);
        else
            unsetenv(kVariable);
    }

    std::string LastBox()
    {
        // Returns an empty string when no message box has been shown; otherwise it returns the
        // most recent box's text, so each check reads the box its own step caused.
        return ui.MessageBox().Calls().empty() ? "" : ui.MessageBox().Calls().back().text;
    }

    // Declared first so it is constructed before parent and destroyed after it, since Qt needs an
    // application object before any widget exists.
    OffscreenApplication app;
    platform::ScriptedUi ui;
    QWidget parent;
    // Constructed before the constructor body runs, so its path is ready for setenv there.
    TempDir m_dir;

private:
    static constexpr const char* kVariable = "TRELLIK_CONFIG_HOME";
    std::string m_old;
    bool m_had = false;
};

} // namespace

// [SECTION] Option dialogs

TEST_F(PreprocessDialogTest, ColumnsOptionsStoreTheirValuesOnlyOnOk)
{
    // A default record, which the dialog shows as 16 for both counts and 1 for the buffer.
    PreprocessSettings record;
    CPPColumnsOptionsDialog dialog(&parent, &record);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Columns options..."));
    for (int id : {kPPColumnsX, kPPColumnsZ}) {
        QSpinBox* spin = Control<QSpinBox>(dialog, id);
        EXPECT_EQ(spin->value(), 16);
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 64);
    }
    EXPECT_EQ(Control<QLineEdit>(dialog, kPPColumnsBuffer)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QPushButton>(dialog, kOkButton)->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Control<QPushButton>(dialog, kCancelButton)->text(), QStringLiteral("&Cancel"));

    // 300 cannot be typed: the arrows' range holds the count.
    QSpinBox* x = Control<QSpinBox>(dialog, kPPColumnsX);
    x->selectAll();
    QTest::keyClicks(x, "300");
    EXPECT_LE(x->value(), 64);
    // An empty count is refused and the dialog stays open.
    dialog.open();
    // The dialog was shown with open(), which does not block, so isVisible after the click tells
    // whether OK closed it.
    x->clear();
    // This queued answer closes the refusal's message box.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, kOkButton);
    EXPECT_EQ(LastBox(), "Please enter an integer between 1 and 64.");
    EXPECT_TRUE(dialog.isVisible());
    // The refused OK leaves columnsX at its default of 16.
    EXPECT_EQ(record.columnsX, 16);

    x->setValue(4);
    Control<QSpinBox>(dialog, kPPColumnsZ)->setValue(64);
    // The buffer takes a decimal number, so 2.5 is stored with its fraction.
    SetText(dialog, kPPColumnsBuffer, "2.5");
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.columnsX, 4);
    EXPECT_EQ(record.columnsZ, 64);
    EXPECT_EQ(record.bufferSpace, 2.5f);

    // A second dialog on the same record; its Cancel must keep the 4 stored above.
    CPPColumnsOptionsDialog cancelled(&parent, &record);
    Control<QSpinBox>(cancelled, kPPColumnsX)->setValue(9);
    cancelled.open();
    Click(cancelled, kCancelButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(record.columnsX, 4);
}

TEST_F(PreprocessDialogTest, QuadtreeOptionsRefuseValuesOutOfRange)
{
    PreprocessSettings record;
    CPPQuadtreeOptionsDialog dialog(&parent, &record);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quadtree options..."));
    EXPECT_EQ(Control<QSpinBox>(dialog, kPPQuadtreeMaxDepth)->value(), 3);
    EXPECT_EQ(Control<QSpinBox>(dialog, kPPQuadtreeMaxDepth)->maximum(), 8);
    EXPECT_EQ(Control<QLineEdit>(dialog, kPPQuadtreeMaxFaces)->text(), QStringLiteral("128"));
    EXPECT_EQ(Control<QLineEdit>(dialog, kPPQuadtreeTolerance)->text(), QStringLiteral("0"));
    // Shown first so that each refused OK can be seen to leave the dialog open.
    dialog.open();
    struct Case
    {
        const char* faces;
        const char* tolerance;
        const char* refusal;
    };
    // Faces must be an integer from 1 to 65535: 0 and 70000 fall outside that range, and 12x is
    // not wholly a number. The last case passes faces but fails the tolerance.
    static const Case kCases[] = {
        {"0", "0", "Please enter an integer between 1 and 65535."},
        {"70000", "0", "Please enter an integer between 1 and 65535."},
        {"12x", "0", "Please enter an integer between 1 and 65535."},
        {"200", "fine", "Please enter a number."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.faces);
        SetText(dialog, kPPQuadtreeMaxFaces, c.faces);
        SetText(dialog, kPPQuadtreeTolerance, c.tolerance);
        ui.MessageBox().QueueAnswer(platform::kIdOk);
        Click(dialog, kOkButton);
        EXPECT_EQ(LastBox(), c.refusal);
        EXPECT_TRUE(dialog.isVisible());
        // Even the case with valid faces stores nothing when another field is refused, so maxFaces
        // keeps 128.
        EXPECT_EQ(record.maxFaces, 128u);
    }
    // 65535 is the top of the range and is accepted.
    SetText(dialog, kPPQuadtreeMaxFaces, "65535");
    SetText(dialog, kPPQuadtreeTolerance, "0.25");
    Control<QSpinBox>(dialog, kPPQuadtreeMaxDepth)->setValue(8);
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.maxFaces, 65535u);
    EXPECT_EQ(record.maxDepth, 8);
    EXPECT_EQ(record.chopTolerance, 0.25f);
}

TEST_F(PreprocessDialogTest, KerbOptionsWithAnEmptyMaterialStoreNone)
{
    PreprocessSettings record;
    // A non-empty material is shown in the dialog, so clearing the field tests what an empty one
    // stores.
    record.kerbMaterial = "kerb";
    PPKerbDialog dialog(&parent, &record);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kerb options..."));
    EXPECT_EQ(Control<QLineEdit>(dialog, kPPKerbAspectLimit)->text(), QStringLiteral("80"));
    EXPECT_EQ(Control<QLineEdit>(dialog, kPPKerbHeightLimit)->text(), QStringLiteral("0.08"));
    EXPECT_EQ(Control<QLineEdit>(dialog, kPPKerbMaterial)->text(), QStringLiteral("kerb"));
    dialog.open();
    SetText(dialog, kPPKerbAspectLimit, "tall");
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, kOkButton);
    EXPECT_EQ(LastBox(), "Please enter a number.");
    EXPECT_TRUE(dialog.isVisible());
    SetText(dialog, kPPKerbAspectLimit, "12.5");
    SetText(dialog, kPPKerbMaterial, "");
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.kerbMaxAspect, 12.5f);
    // Clearing the field leaves kerbMaterial empty instead of keeping "kerb".
    EXPECT_TRUE(record.kerbMaterial.empty());
}

TEST_F(PreprocessDialogTest, MapOptionsZoomRotationAndNames)
{
    PreprocessSettings record;
    record.mapRotation = 45;
    record.mapIgnores = {"sky", "sea"};
    CPPMapDialog dialog(&parent, &record);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Map options..."));
    QTreeWidget* list = Control<QTreeWidget>(dialog, kPPMapIgnoreList);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Materials"));
    EXPECT_EQ(list->columnWidth(0), 512);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"sky", "sea"}));
    QComboBox* rotation = Control<QComboBox>(dialog, kPPMapRotation);
    ASSERT_EQ(rotation->count(), 4);
    EXPECT_EQ(rotation->itemText(3), QStringLiteral("270"));
    EXPECT_EQ(rotation->currentIndex(), 0) << "45 degrees is no entry: it opens at 0";
    EXPECT_EQ(Control<QLineEdit>(dialog, kPPMapZoom)->text(), QStringLiteral("5"));

    // Add two names (a cancelled prompt adds nothing), remove with none selected: the last goes;
    // remove the selected one.
    AddName(dialog, "grass");
    AddName(dialog, "");
    AddName(dialog, "kerb");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"sky", "sea", "grass", "kerb"}));
    Click(dialog, kNameListRemove);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"sky", "sea", "grass"}));
    list->topLevelItem(0)->setSelected(true);
    Click(dialog, kNameListRemove);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"sea", "grass"}));

    dialog.open();
    // A zoom of 5 is stored divided by 100, as 0.05 in mapBuffer.
    SetText(dialog, kPPMapZoom, "5");
    // Index 1 of the rotation list is stored as 90 degrees.
    rotation->setCurrentIndex(1);
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.mapBuffer, 0.05f);
    EXPECT_EQ(record.mapRotation, 90);
    EXPECT_EQ(record.mapIgnores, (std::vector<std::string>{"sea", "grass"}));

    // Cancel after adding leaves the record's names.
    CPPMapDialog again(&parent, &record);
    AddName(again, "tree");
    again.open();
    Click(again, kCancelButton);
    EXPECT_EQ(record.mapIgnores, (std::vector<std::string>{"sea", "grass"}));
    // A rotation of 45 is stored as 0 on OK.
    record.mapRotation = 45;
    // 45 matches no entry, so the combo opens at index 0 and OK stores that entry's 0.
    CPPMapDialog third(&parent, &record);
    third.open();
    Click(third, kOkButton);
    EXPECT_EQ(record.mapRotation, 0);
}

TEST_F(PreprocessDialogTest, SmashNamesHoldAtMost255)
{
    PreprocessSettings record;
    // 254 names plus one added reaches the cap of 255.
    record.smashMaterials.assign(254, "glass");
    CPPSmashDialog dialog(&parent, &record);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Smashable materials options..."));
    QTreeWidget* list = Control<QTreeWidget>(dialog, kPPSmashList);
    AddName(dialog, "fence");
    // The next add would make 256, and this answer closes the refusal box.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    AddName(dialog, "wall");
    EXPECT_EQ(LastBox(), kPreprocessListFull);
    EXPECT_EQ(list->topLevelItemCount(), 255);
    dialog.open();
    Click(dialog, kOkButton);
    ASSERT_EQ(record.smashMaterials.size(), 255u);
    // The accepted add went to the end, after the 254 existing names.
    EXPECT_EQ(record.smashMaterials.back(), "fence");
}

// [SECTION] The settings dialog

TEST_F(PreprocessDialogTest, FirstUseShowsTheDefaults)
{
    // With nothing stored in the temporary folder, the dialog falls back to its defaults.
    CPreprocessDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preprocess..."));
    QComboBox* method = Control<QComboBox>(dialog, kPreprocessMethod);
    ASSERT_EQ(method->count(), 3);
    EXPECT_EQ(method->itemText(2), QStringLiteral("None"));
    // Standard is current on first use; None is the third of three methods.
    EXPECT_EQ(method->currentText(), QStringLiteral("Standard"));
    EXPECT_TRUE(Control<QCheckBox>(dialog, kPreprocessSmoothingCheck)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, kPreprocessGenerateMapCheck)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, kPreprocessTidyKerbsCheck)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, kPreprocessWorrySmashCheck)->isChecked());
    for (int id : {kPreprocessTrackFile, kPreprocessRegDir, kPreprocessGameTrackDir,
                   kPreprocessOutputFile, kPreprocessDefaultMaterial})
        EXPECT_TRUE(Control<QLineEdit>(dialog, id)->text().isEmpty()) << id;
    QTreeWidget* extras = Control<QTreeWidget>(dialog, kPreprocessExtraFiles);
    EXPECT_EQ(extras->headerItem()->text(0), QStringLiteral("Files"));
    EXPECT_EQ(extras->topLevelItemCount(), 0);
    const int kButtons[] = {kPreprocessMethodOptions,
                            kPreprocessBrowseTrack,
                            kNameListAdd,
                            kNameListRemove,
                            kPreprocessBrowseRegDir,
                            kPreprocessBrowseGameTrackDir,
                            kPreprocessBrowseOutput,
                            kPreprocessMapOptions,
                            kPreprocessKerbOptions,
                            kPreprocessSmashMaterials,
                            kOkButton,
                            kCancelButton,
                            kPreprocessReset};
    for (int id : kButtons)
        Control<QPushButton>(dialog, id);
    EXPECT_EQ(Control<QPushButton>(dialog, kPreprocessReset)->text(), QStringLiteral("&Reset"));
    // Opening reads and writes nothing else.
    EXPECT_FALSE(fs::exists(m_dir / "trellik"));
}

TEST_F(PreprocessDialogTest, OkWritesTheRegistryAndCancelDoesNot)
{
    {
        // Cancel on a fresh dialog must not create the settings folder, even though a field was
        // edited.
        CPreprocessDialog dialog;
        SetText(dialog, kPreprocessTrackFile, "/race/docks.kdf");
        dialog.open();
        Click(dialog, kCancelButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(fs::exists(m_dir / "trellik"));
    }
    // A flags byte with every bit set is stored before the dialog opens, which is why tidy kerbs
    // shows as checked.
    const uint8_t flags = 0xFF;
    ASSERT_EQ(WriteRegistryBinary("pp_flags", &flags, 1), 1);
    CPreprocessDialog dialog;
    EXPECT_TRUE(Control<QCheckBox>(dialog, kPreprocessTidyKerbsCheck)->isChecked());
    // Index 2 is None.
    Control<QComboBox>(dialog, kPreprocessMethod)->setCurrentIndex(2);
    Control<QCheckBox>(dialog, kPreprocessGenerateMapCheck)->setChecked(false);
    SetText(dialog, kPreprocessTrackFile, "/race/docks.kdf");
    SetText(dialog, kPreprocessRegDir, "/data/reg");
    SetText(dialog, kPreprocessDefaultMaterial, "tarmac");
    dialog.open();
    Click(dialog, kOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_settings.method, 0);
    // Starting from the stored 0xFF, the choices and the OK leave 0x15.
    EXPECT_EQ(dialog.m_settings.flags, 0x15);

    PreprocessSettings stored;
    LoadPreprocessSettings(&stored);
    EXPECT_EQ(stored.method, 0) << "None stores method 0";
    EXPECT_EQ(stored.flags, 0x15) << "0x02 and the map flag cleared";
    EXPECT_EQ(stored.trackFile, "/race/docks.kdf");
    EXPECT_EQ(stored.regDir, "/data/reg");
    EXPECT_EQ(stored.defaultMaterial, "tarmac");
    // Starts as "x" so the checks below prove that pp_out was written as an empty string, not left
    // unread.
    std::string out = "x";
    EXPECT_TRUE(platform::SettingsStore::ReadString(kRegistryKey, "pp_out", &out));
    EXPECT_EQ(out, "");

    // The next opening shows what was stored, "None" included.
    CPreprocessDialog next;
    // Method 0 reads back as index 2 (None), not as the first entry.
    EXPECT_EQ(Control<QComboBox>(next, kPreprocessMethod)->currentIndex(), 2);
    EXPECT_EQ(Control<QLineEdit>(next, kPreprocessDefaultMaterial)->text(),
              QStringLiteral("tarmac"));
}

TEST_F(PreprocessDialogTest, SettingsThatCannotBeStoredAreToldOfAndStillUsed)
{
    // The settings folder is a file: nothing can be written below it.
    std::ofstream(m_dir / "trellik") << "not a folder";
    CPreprocessDialog dialog;
    SetText(dialog, kPreprocessTrackFile, "/race/docks.kdf");
    dialog.open();
    // This answer closes the box that reports the failed write.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(dialog, kOkButton);
    EXPECT_EQ(LastBox(), std::string(kPreprocessSettingsNotSaved) + "\nNo such file or folder: " +
                             (m_dir / "trellik" / "settings.txt").string());
    // The failed write does not refuse OK: the dialog is accepted and keeps the settings in
    // memory.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_settings.trackFile, "/race/docks.kdf");
}

TEST_F(PreprocessDialogTest, ResetThenOkKeepsTheChecks)
{
    // Saved settings with Columns, worry smash and filled paths, so Reset has something to undo.
    PreprocessSettings s;
    s.method = kPreprocessColumns;
    s.flags = kPreprocessWorrySmash;
    s.trackFile = "/t.kdf";
    s.outputFile = "/o.act";
    s.extraFiles = {"/a.dat"};
    s.defaultMaterial = "m";
    ASSERT_TRUE(SavePreprocessSettings(s));
    CPreprocessDialog dialog;
    EXPECT_EQ(Rows(Control<QTreeWidget>(dialog, kPreprocessExtraFiles)),
              std::vector<std::string>{"/a.dat"});
    // Reset sets the method to Quadtree and clears the paths, while the worry smash check keeps
    // its state.
    Click(dialog, kPreprocessReset);
    EXPECT_EQ(Control<QComboBox>(dialog, kPreprocessMethod)->currentText(),
              QStringLiteral("Quadtree"));
    EXPECT_TRUE(Control<QLineEdit>(dialog, kPreprocessTrackFile)->text().isEmpty());
    EXPECT_TRUE(Control<QCheckBox>(dialog, kPreprocessWorrySmashCheck)->isChecked());
    dialog.open();
    // OK after Reset stores the reset values, so the stored paths and extra files are empty and
    // the flags hold only worry smash.
    Click(dialog, kOkButton);
    PreprocessSettings stored;
    LoadPreprocessSettings(&stored);
    EXPECT_EQ(stored.method, kPreprocessQuadtree);
    EXPECT_EQ(stored.flags, kPreprocessWorrySmash);
    EXPECT_TRUE(stored.trackFile.empty() && stored.outputFile.empty() &&
                stored.extraFiles.empty() && stored.defaultMaterial.empty());
}

TEST_F(PreprocessDialogTest, FileChoicesAndTheExtraFiles)
{
    CPreprocessDialog dialog;
    // Each queued answer goes to the next file dialog in order. The cancel answers the fourth Add,
    // which adds no row.
    ui.FileDialog().QueueChoice("/race/docks.kdf");
    Click(dialog, kPreprocessBrowseTrack);
    ui.FileDialog().QueueChoice("/out/docks.act");
    Click(dialog, kPreprocessBrowseOutput);
    ui.FileDialog().QueueChoice("/extra/a.dat");
    Click(dialog, kNameListAdd);
    ui.FileDialog().QueueChoice("/extra/b.act");
    Click(dialog, kNameListAdd);
    ui.FileDialog().QueueChoice("/extra/c.dat");
    Click(dialog, kNameListAdd);
    ui.FileDialog().QueueCancel();
    Click(dialog, kNameListAdd);
    EXPECT_EQ(Control<QLineEdit>(dialog, kPreprocessTrackFile)->text(),
              QStringLiteral("/race/docks.kdf"));
    EXPECT_EQ(Control<QLineEdit>(dialog, kPreprocessOutputFile)->text(),
              QStringLiteral("/out/docks.act"));
    QTreeWidget* extras = Control<QTreeWidget>(dialog, kPreprocessExtraFiles);
    EXPECT_EQ(Rows(extras),
              (std::vector<std::string>{"/extra/a.dat", "/extra/b.act", "/extra/c.dat"}));

    const auto& calls = ui.FileDialog().Calls();
    // There are six dialogs: track, output and four Adds, the cancelled one included.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].request.mode, platform::FileDialogMode::Open);
    EXPECT_EQ(calls[0].request.title, "Select track file...");
    EXPECT_EQ(calls[0].request.filter, "Korvane Data Files (*.kdf)|*.kdf||");
    EXPECT_EQ(calls[0].request.defaultExtension, "kdf");
    // The output file is chosen with a save dialog, while the track file uses an open dialog.
    EXPECT_EQ(calls[1].request.mode, platform::FileDialogMode::Save);
    EXPECT_EQ(calls[1].request.title, "Select main output file...");
    EXPECT_EQ(calls[1].request.filter, "Tessera Actor Files (*.act)|*.act||");
    EXPECT_EQ(calls[1].request.defaultExtension, "act");
    EXPECT_EQ(calls[2].request.title, "Select extra file to add...");
    EXPECT_EQ(calls[2].request.filter,
              "Tessera Model Files (*.dat)|*.dat|Tessera Actor Files (*.act)|*.act||");
    EXPECT_EQ(calls[2].request.defaultExtension, "dat");

    extras->topLevelItem(1)->setSelected(true);
    Click(dialog, kNameListRemove);
    EXPECT_EQ(Rows(extras), (std::vector<std::string>{"/extra/a.dat", "/extra/c.dat"}));
    extras->clearSelection();
    // With nothing selected, remove takes the last row, /extra/c.dat.
    Click(dialog, kNameListRemove);
    EXPECT_EQ(Rows(extras), std::vector<std::string>{"/extra/a.dat"});
    Click(dialog, kNameListRemove);
    // The first of these removes empties the list; the second finds no row and leaves the count at
    // 0.
    Click(dialog, kNameListRemove);
    EXPECT_EQ(extras->topLevelItemCount(), 0);

    // The folder buttons have nothing to choose with.
    Click(dialog, kPreprocessBrowseRegDir);
    Click(dialog, kPreprocessBrowseGameTrackDir);
    // The count is still 6, which shows that neither folder button opened a file dialog.
    EXPECT_EQ(ui.FileDialog().Calls().size(), 6u);
}

TEST_F(PreprocessDialogTest, TheMethodOptionsWriteTheirValuesEvenWhenCancelled)
{
    CPreprocessDialog dialog;
    // Standard is current, so the options button opens the columns dialog, which is cancelled
    // after 5 is set.
    OnNextModal([](QDialog& options) {
        EXPECT_EQ(options.objectName(), QStringLiteral("547"));
        options.findChild<QSpinBox*>(QString::number(kPPColumnsX))->setValue(5);
        options.reject();
    });
    Click(dialog, kPreprocessMethodOptions);
    uint8_t columns = 0;
    ASSERT_EQ(ReadRegistryBinary("pp_colXCols", &columns, 1), 1);
    EXPECT_EQ(columns, 16) << "cancelled: the record's own value";
    // Nothing is written for the quadtree while Standard is the method.
    EXPECT_EQ(platform::SettingsStore::ValueKind(kRegistryKey, "pp_quadMDepth"),
              platform::SettingKind::None);

    // Index 1 is Quadtree, and its options dialog is accepted with depth 6.
    Control<QComboBox>(dialog, kPreprocessMethod)->setCurrentIndex(1);
    OnNextModal([](QDialog& options) {
        EXPECT_EQ(options.objectName(), QStringLiteral("548"));
        options.findChild<QSpinBox*>(QString::number(kPPQuadtreeMaxDepth))->setValue(6);
        options.findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    Click(dialog, kPreprocessMethodOptions);
    uint8_t depth = 0;
    ASSERT_EQ(ReadRegistryBinary("pp_quadMDepth", &depth, 1), 1);
    EXPECT_EQ(depth, 6);
    // OK on the options dialog also updates the settings dialog's own record.
    EXPECT_EQ(dialog.m_settings.maxDepth, 6);

    // "None" has no options.
    Control<QComboBox>(dialog, kPreprocessMethod)->setCurrentIndex(2);
    Click(dialog, kPreprocessMethodOptions);
    // No modal widget remains, so the button opened nothing for None.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PreprocessDialogTest, TheOptionButtonsEditTheRecord)
{
    CPreprocessDialog dialog;
    struct Case
    {
        int button;
        const char* dialogId;
    };
    static const Case kCases[] = {{kPreprocessMapOptions, "551"},
                                  {kPreprocessKerbOptions, "552"},
                                  {kPreprocessSmashMaterials, "550"}};
    // Each button opens its own options dialog, recognised by object name, and OK closes it.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        bool opened = false;
        // opened stays false when the handler has not run by the time the click returns.
        OnNextModal([&](QDialog& options) {
            opened = true;
            EXPECT_EQ(options.objectName(), QString::fromUtf8(c.dialogId));
            options.findChild<QPushButton*>(QString::number(kOkButton))->click();
        });
        Click(dialog, c.button);
        EXPECT_TRUE(opened);
    }
    // The zoom went through the map dialog into the record, and reaches the registry on OK.
    OnNextModal([](QDialog& options) {
        // AddName queues its own handler, which fires inside the text input opened from the map
        // dialog.
        AddName(options, "sky");
        options.findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    Click(dialog, kPreprocessMapOptions);
    EXPECT_EQ(dialog.m_settings.mapIgnores, std::vector<std::string>{"sky"});
    // The map dialog's OK changes only the record; nothing reaches the folder before the settings
    // dialog's OK.
    EXPECT_FALSE(fs::exists(m_dir / "trellik"));
    dialog.open();
    Click(dialog, kOkButton);
    PreprocessSettings stored;
    LoadPreprocessSettings(&stored);
    // The name added in the map dialog reaches the stored settings through the settings dialog's
    // OK.
    EXPECT_EQ(stored.mapIgnores, std::vector<std::string>{"sky"});
}

// [SECTION] The command

TEST_F(PreprocessDialogTest, TheCommandRunsOnlyAfterOk)
{
    OnNextModal([](QDialog& settings) {
        EXPECT_EQ(settings.objectName(), QStringLiteral("534"));
        settings.reject();
    });
    PreprocessTrack(&parent, nullptr);
    // Cancelling the settings dialog ends the command before any progress call.
    EXPECT_TRUE(ui.Progress().Calls().empty()) << "Cancel: no run";

    // OK with no track file: the run starts and stops at once with its reason.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    OnNextModal([](QDialog& settings) {
        settings.findChild<QPushButton*>(QString::number(kOkButton))->click();
    });
    PreprocessTrack(&parent, nullptr);
    EXPECT_FALSE(ui.Progress().Calls().empty());
    // Progress was opened and closed again before the command returned.
    EXPECT_FALSE(ui.Progress().IsOpen());
    EXPECT_EQ(LastBox(), "No track file is set.");
}
