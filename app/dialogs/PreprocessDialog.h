// "Preprocess..." (template 534): the track preprocessor's settings. The run constructs it, runs it
// modally and after OK reads the record (m_settings) in place.
//
// Opening loads the record from the registry ("pp_" values, PreprocessSettings.h) and shows it; OK
// reads the controls back into the record and writes every value; Cancel writes nothing. The
// option buttons edit the record in place through their dialogs; the method's "Options..." writes
// its values at once, whether its dialog was confirmed or not.
//
// Controls by id (the widgets' object names): 1042 "Preprocessing method:" ("Standard",
// "Quadtree", "None"), 2068 its "Options..."; 2020 "Track file:" with 2018 "Browse..."; 2032
// "Extra files:" (a list view, one column "Files", 512 wide) with 2033 "Add..." and 2034 "Remove";
// 2063 "Reg dir:" and 2064 "Game track dir:", each with a "Browse..." (2019, 2021) that does
// nothing; 2023 "Base name:" (the main output file) with 2024 "Browse..."; check boxes 2071
// "Calculate smoothing groups.", 2073 "Generate map." with 1032 "Options...", 2074 "Tidy up
// kerbs." with 1030 "Options...", 2070 "Worry about smashable materials." with 1031 "Set
// materials..."; 2025 "Default material:"; 1 "&OK", 2 "&Cancel", 2042 "&Reset".
#pragma once

#include "app/preprocess/PreprocessSettings.h"

#include <QDialog>

class PreprocessNameList;
class QCheckBox;
class QComboBox;
class QLineEdit;

inline constexpr const char* kPreprocessSettingsNotSaved =
    "The preprocess settings could not be saved: they hold for this run only.";

// The dialog and its controls by id (their object names).
enum PreprocessControl : int {
    kPreprocessTemplate = 534,
    kPreprocessMethod = 1042,
    kPreprocessMethodOptions = 2068,
    kPreprocessTrackFile = 2020,
    kPreprocessBrowseTrack = 2018,
    kPreprocessExtraFiles = 2032,
    kPreprocessRegDir = 2063,
    kPreprocessBrowseRegDir = 2019,
    kPreprocessGameTrackDir = 2064,
    kPreprocessBrowseGameTrackDir = 2021,
    kPreprocessOutputFile = 2023,
    kPreprocessBrowseOutput = 2024,
    kPreprocessSmoothingCheck = 2071,
    kPreprocessGenerateMapCheck = 2073,
    kPreprocessMapOptions = 1032,
    kPreprocessTidyKerbsCheck = 2074,
    kPreprocessKerbOptions = 1030,
    kPreprocessWorrySmashCheck = 2070,
    kPreprocessSmashMaterials = 1031,
    kPreprocessDefaultMaterial = 2025,
    kPreprocessReset = 2042,
};

class CPreprocessDialog : public QDialog
{
    Q_OBJECT

public:
    // The parent may be null.
    explicit CPreprocessDialog(QWidget* parent = nullptr);

    // The settings record the run reads after OK.
    PreprocessSettings m_settings;
    // What the controls show, as last pulled or pushed.
    PreprocessDialogValues m_values;

    // The record from the registry, and into it (false when a value could not be written).
    void LoadSettings();
    bool SaveSettings();
    // The record into the controls, and back (PreprocessSettings.h).
    void SettingsToControls();
    void ControlsToSettings();

public slots:
    void OnOK();
    void OnReset();
    void OnBrowseTrack();
    void OnBrowseOutput();
    void OnAddExtra();
    void OnRemoveExtra();
    void OnMethodOptions();
    void OnSmashMaterials();
    void OnMapOptions();
    void OnKerbOptions();

private:
    // The controls into m_values, and m_values into the controls.
    void PullControls();
    void PushControls();

    QComboBox* m_method;
    QLineEdit* m_trackFile;
    PreprocessNameList* m_extras;
    QLineEdit* m_regDir;
    QLineEdit* m_gameTrackDir;
    QLineEdit* m_outputFile;
    QLineEdit* m_defaultMaterial;
    QCheckBox* m_smoothing;
    QCheckBox* m_generateMap;
    QCheckBox* m_tidyKerbs;
    QCheckBox* m_worrySmash;
};
