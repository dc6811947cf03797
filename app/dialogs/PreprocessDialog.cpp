// "Preprocess..." (see the header).
#include "app/dialogs/PreprocessDialog.h"

#include "app/dialogs/PPColumnsOptionsDialog.h"
#include "app/dialogs/PPKerbDialog.h"
#include "app/dialogs/PPMapDialog.h"
#include "app/dialogs/PPQuadtreeOptionsDialog.h"
#include "app/dialogs/PPSmashDialog.h"
#include "app/dialogs/PreprocessNameList.h"
#include "platform/FileErrors.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The filters are "description|pattern" pairs separated by '|' and ended by "||".
constexpr const char* kTrackTitle = "Select track file...";
constexpr const char* kTrackFilter = "Korvane Data Files (*.kdf)|*.kdf||";
constexpr const char* kTrackExtension = "kdf";
constexpr const char* kOutputTitle = "Select main output file...";
constexpr const char* kOutputFilter = "Tessera Actor Files (*.act)|*.act||";
constexpr const char* kOutputExtension = "act";
constexpr const char* kExtraTitle = "Select extra file to add...";
// Offers model and actor files, with "dat" as the default extension.
constexpr const char* kExtraFilter =
    "Tessera Model Files (*.dat)|*.dat|Tessera Actor Files (*.act)|*.act||";
constexpr const char* kExtraExtension = "dat";
constexpr const char* kCaption = "Preprocess...";

// The box is named by its id so it can be found by object name like the other controls.
QCheckBox* Check(int id, const char* text, QWidget* parent)
{
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    check->setObjectName(QString::number(id));
    return check;
}

// The edit with its button on one row.
QHBoxLayout* Row(QLineEdit* edit, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

// Fills a platform file dialog request and shows it. initial is preloaded as the file name, and an
// empty string starts with no name.
platform::FileDialogResult Choose(platform::FileDialogMode mode, const char* title,
                                  const char* filter, const char* extension,
                                  const std::string& initial)
{
    platform::FileDialogRequest request;
    request.mode = mode;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialName = initial;
    return platform::Ui().fileDialog->Show(request);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Builds four groups (method, input, output, options) above the button row, connects the handlers
// and then shows the stored record. Every control is named by its id.
CPreprocessDialog::CPreprocessDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kPreprocessTemplate));
    setWindowTitle(QString::fromUtf8(kCaption));

    // Method.
    auto* methodGroup = new QGroupBox(QStringLiteral("Method"), this);
    m_method = new QComboBox(methodGroup);
    m_method->setObjectName(QString::number(kPreprocessMethod));
    // The item order sets the index stored in methodIndex, which OnMethodOptions compares with
    // kMethodIndexStandard and kMethodIndexQuadtree; reordering these items changes which options
    // dialog each choice opens.
    m_method->addItems(
        {QStringLiteral("Standard"), QStringLiteral("Quadtree"), QStringLiteral("None")});
    QPushButton* methodOptions =
        PreprocessButton(kPreprocessMethodOptions, "Options...", methodGroup);
    auto* methodRow = new QHBoxLayout(methodGroup);
    methodRow->addWidget(new QLabel(QStringLiteral("Preprocessing method:"), methodGroup));
    methodRow->addWidget(m_method, 1);
    methodRow->addWidget(methodOptions);

    // Input.
    auto* inputGroup = new QGroupBox(QStringLiteral("Input"), this);
    m_trackFile = PreprocessEdit(kPreprocessTrackFile, inputGroup);
    QPushButton* browseTrack = PreprocessButton(kPreprocessBrowseTrack, "Browse...", inputGroup);
    // The name list is a QObject parented to inputGroup, and its tree widget is a child of that
    // same group.
    m_extras = new PreprocessNameList(kPreprocessExtraFiles, "Files", inputGroup);
    QPushButton* addExtra = PreprocessButton(kNameListAdd, "Add...", inputGroup);
    QPushButton* removeExtra = PreprocessButton(kNameListRemove, "Remove", inputGroup);
    m_regDir = PreprocessEdit(kPreprocessRegDir, inputGroup);
    QPushButton* browseReg = PreprocessButton(kPreprocessBrowseRegDir, "Browse...", inputGroup);
    m_gameTrackDir = PreprocessEdit(kPreprocessGameTrackDir, inputGroup);
    QPushButton* browseRace =
        PreprocessButton(kPreprocessBrowseGameTrackDir, "Browse...", inputGroup);
    auto* extraButtons = new QVBoxLayout;
    extraButtons->addWidget(addExtra);
    extraButtons->addWidget(removeExtra);
    extraButtons->addStretch(1);
    auto* extras = new QHBoxLayout;
    extras->addWidget(m_extras->Widget(), 1);
    extras->addLayout(extraButtons);
    auto* input = new QFormLayout(inputGroup);
    input->addRow(QStringLiteral("Track file:"), Row(m_trackFile, browseTrack));
    input->addRow(QStringLiteral("Extra files:"), extras);
    input->addRow(QStringLiteral("Reg dir:"), Row(m_regDir, browseReg));
    input->addRow(QStringLiteral("Game track dir:"), Row(m_gameTrackDir, browseRace));

    // Output.
    auto* outputGroup = new QGroupBox(QStringLiteral("Output"), this);
    m_outputFile = PreprocessEdit(kPreprocessOutputFile, outputGroup);
    QPushButton* browseOutput = PreprocessButton(kPreprocessBrowseOutput, "Browse...", outputGroup);
    auto* output = new QFormLayout(outputGroup);
    output->addRow(QStringLiteral("Base name:"), Row(m_outputFile, browseOutput));

    // Options.
    auto* optionsGroup = new QGroupBox(QStringLiteral("Options"), this);
    m_smoothing = Check(kPreprocessSmoothingCheck, "Calculate smoothing groups.", optionsGroup);
    m_generateMap = Check(kPreprocessGenerateMapCheck, "Generate map.", optionsGroup);
    QPushButton* mapOptions = PreprocessButton(kPreprocessMapOptions, "Options...", optionsGroup);
    m_tidyKerbs = Check(kPreprocessTidyKerbsCheck, "Tidy up kerbs.", optionsGroup);
    QPushButton* kerbOptions = PreprocessButton(kPreprocessKerbOptions, "Options...", optionsGroup);
    m_worrySmash =
        Check(kPreprocessWorrySmashCheck, "Worry about smashable materials.", optionsGroup);
    QPushButton* smashMaterials =
        PreprocessButton(kPreprocessSmashMaterials, "Set materials...", optionsGroup);
    m_defaultMaterial = PreprocessEdit(kPreprocessDefaultMaterial, optionsGroup);
    auto* options = new QGridLayout(optionsGroup);
    options->addWidget(m_smoothing, 0, 0);
    options->addWidget(m_generateMap, 1, 0);
    options->addWidget(mapOptions, 1, 1);
    options->addWidget(m_tidyKerbs, 2, 0);
    options->addWidget(kerbOptions, 2, 1);
    options->addWidget(m_worrySmash, 3, 0);
    options->addWidget(smashMaterials, 3, 1);
    auto* defaultRow = new QHBoxLayout;
    defaultRow->addWidget(new QLabel(QStringLiteral("Default material:"), optionsGroup));
    defaultRow->addWidget(m_defaultMaterial, 1);
    options->addLayout(defaultRow, 4, 0, 1, 2);

    // Buttons.
    QHBoxLayout* buttons = PreprocessOkCancel(this, [this] { OnOK(); });
    QPushButton* reset = PreprocessButton(kPreprocessReset, "&Reset", this);
    // Inserted at index 0, before the row's stretch, so Reset sits on the left apart from OK and
    // Cancel.
    buttons->insertWidget(0, reset);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(methodGroup);
    layout->addWidget(inputGroup);
    layout->addWidget(outputGroup);
    layout->addWidget(optionsGroup);
    layout->addLayout(buttons);

    connect(methodOptions, &QPushButton::clicked, this, &CPreprocessDialog::OnMethodOptions);
    connect(browseTrack, &QPushButton::clicked, this, &CPreprocessDialog::OnBrowseTrack);
    connect(addExtra, &QPushButton::clicked, this, &CPreprocessDialog::OnAddExtra);
    connect(removeExtra, &QPushButton::clicked, this, &CPreprocessDialog::OnRemoveExtra);
    connect(browseOutput, &QPushButton::clicked, this, &CPreprocessDialog::OnBrowseOutput);
    connect(mapOptions, &QPushButton::clicked, this, &CPreprocessDialog::OnMapOptions);
    connect(kerbOptions, &QPushButton::clicked, this, &CPreprocessDialog::OnKerbOptions);
    connect(smashMaterials, &QPushButton::clicked, this, &CPreprocessDialog::OnSmashMaterials);
    connect(reset, &QPushButton::clicked, this, &CPreprocessDialog::OnReset);

    // Opening: the record as the registry holds it.
    LoadSettings();
    // Showing the record depends on LoadSettings having filled m_settings first.
    SettingsToControls();
}

// [SECTION] The record

void CPreprocessDialog::LoadSettings()
{
    // Fills m_settings in place from the stored values.
    LoadPreprocessSettings(&m_settings);
}

bool CPreprocessDialog::SaveSettings()
{
    return SavePreprocessSettings(m_settings);
}

void CPreprocessDialog::SettingsToControls()
{
    // Works in two steps, record to m_values and then m_values to the widgets, so the widgets are
    // never written from m_settings directly.
    SettingsToDialogValues(m_settings, &m_values);
    PushControls();
}

void CPreprocessDialog::ControlsToSettings()
{
    // The reverse of SettingsToControls: widgets to m_values, then m_values into the record.
    PullControls();
    DialogValuesToSettings(m_values, &m_settings);
}

void CPreprocessDialog::PullControls()
{
    // Reads every control, so m_values afterwards matches the whole dialog and not just one field.
    m_values.methodIndex = m_method->currentIndex();
    m_values.trackFile = m_trackFile->text().toStdString();
    m_values.extraFiles = m_extras->Names();
    m_values.regDir = m_regDir->text().toStdString();
    m_values.gameTrackDir = m_gameTrackDir->text().toStdString();
    m_values.outputFile = m_outputFile->text().toStdString();
    m_values.defaultMaterial = m_defaultMaterial->text().toStdString();
    m_values.generateMap = m_generateMap->isChecked();
    m_values.worrySmash = m_worrySmash->isChecked();
    m_values.smoothing = m_smoothing->isChecked();
    m_values.tidyKerbs = m_tidyKerbs->isChecked();
}

void CPreprocessDialog::PushControls()
{
    // Rewrites every control from m_values, so any edit not pulled first is overwritten.
    m_method->setCurrentIndex(m_values.methodIndex);
    m_trackFile->setText(Text(m_values.trackFile));
    m_extras->SetNames(m_values.extraFiles);
    m_regDir->setText(Text(m_values.regDir));
    m_gameTrackDir->setText(Text(m_values.gameTrackDir));
    m_outputFile->setText(Text(m_values.outputFile));
    m_defaultMaterial->setText(Text(m_values.defaultMaterial));
    m_generateMap->setChecked(m_values.generateMap);
    m_worrySmash->setChecked(m_values.worrySmash);
    m_smoothing->setChecked(m_values.smoothing);
    m_tidyKerbs->setChecked(m_values.tidyKerbs);
}

// [SECTION] Handlers

void CPreprocessDialog::OnOK()
{
    // The controls are read into the record before saving, so the save writes what the user sees.
    ControlsToSettings();
    // The file error is cleared first, so LastFileErrorLine reports only a failure from this save.
    platform::ClearFileError();
    if (!SaveSettings())
        platform::Ui().messageBox->Show(kPreprocessSettingsNotSaved + platform::LastFileErrorLine(),
                                        kCaption, platform::kMbOkExclamation);
    // The dialog is accepted even when the save failed, so the run still gets the record in
    // m_settings.
    QDialog::accept();
}

void CPreprocessDialog::OnReset()
{
    // The controls are pulled first, so any field ResetDialogValues leaves unchanged keeps what is
    // on screen instead of an older m_values.
    PullControls();
    ResetDialogValues(&m_values);
    PushControls();
}

void CPreprocessDialog::OnBrowseTrack()
{
    // The controls are pulled first because PushControls below rewrites all of them, and the
    // current track text becomes the dialog's initial name.
    PullControls();
    const platform::FileDialogResult chosen =
        Choose(platform::FileDialogMode::Open, kTrackTitle, kTrackFilter, kTrackExtension,
               m_values.trackFile);
    // On Cancel, or with no path, the track file is unchanged; when several paths come back, only
    // the first is used.
    if (!chosen.accepted || chosen.paths.empty())
        return;
    m_values.trackFile = chosen.paths.front();
    PushControls();
}

void CPreprocessDialog::OnBrowseOutput()
{
    // The controls are pulled for the same reason as in OnBrowseTrack.
    PullControls();
    // A new output is named here: the file need not exist yet.
    const platform::FileDialogResult chosen =
        Choose(platform::FileDialogMode::Save, kOutputTitle, kOutputFilter, kOutputExtension,
               m_values.outputFile);
    // On Cancel, or with no path, the output file is unchanged; otherwise the first path is used.
    if (!chosen.accepted || chosen.paths.empty())
        return;
    m_values.outputFile = chosen.paths.front();
    PushControls();
}

void CPreprocessDialog::OnAddExtra()
{
    // There is no pull or push here because the list widget is changed directly. Each add starts
    // with no initial name.
    const platform::FileDialogResult chosen =
        Choose(platform::FileDialogMode::Open, kExtraTitle, kExtraFilter, kExtraExtension, "");
    if (chosen.accepted && !chosen.paths.empty())
        m_extras->Add(chosen.paths.front());
}

void CPreprocessDialog::OnRemoveExtra()
{
    // Which entry goes is decided by PreprocessNameList::Remove.
    m_extras->Remove();
}

void CPreprocessDialog::OnMethodOptions()
{
    // The controls are pulled so the switch uses the method selected now, even if m_values is out
    // of date.
    PullControls();
    switch (m_values.methodIndex) {
    case kMethodIndexStandard: {
        // The options dialog edits m_settings in place.
        CPPColumnsOptionsDialog dialog(this, &m_settings);
        dialog.exec();
        // Only the column option values are written here; the rest of the record waits for OK.
        SaveColumnOptionSettings(m_settings);
        break;
    }
    case kMethodIndexQuadtree: {
        CPPQuadtreeOptionsDialog dialog(this, &m_settings);
        dialog.exec();
        // Only the quadtree option values are written here.
        SaveQuadtreeOptionSettings(m_settings);
        break;
    }
    // Any other index, such as "None", opens no dialog.
    default:
        break;
    }
}

void CPreprocessDialog::OnSmashMaterials()
{
    // The smash, map and kerb dialogs edit m_settings in place but save nothing; their changes are
    // written only if OK is pressed later.
    CPPSmashDialog dialog(this, &m_settings);
    dialog.exec();
}

void CPreprocessDialog::OnMapOptions()
{
    CPPMapDialog dialog(this, &m_settings);
    dialog.exec();
}

void CPreprocessDialog::OnKerbOptions()
{
    PPKerbDialog dialog(this, &m_settings);
    dialog.exec();
}
