// "Track Preprocessor Options" (template 518): the column method's options in an older form.
// No command opens it; the preprocess settings dialog is the one in use.
//
// Controls by id (the widgets' object names): 1989 base output name, 1990 and 1991 the column
// counts X and Y (spin boxes 1984 and 1985 of 1 to 100 in one control each), 1992 "Extra buffer
// room around scene:", 1993 "Max aspect ratio before greying:", 1987 "Max 'kerb' height:", 1988
// "'Kerb' material:", 1 OK and 2 Cancel. OK reads every control into m_options and closes; a
// number that does not read shows "Please enter a number." and the dialog stays open.
#pragma once

#include "app/preprocess/PreprocessorOptions.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// The controls by id (their object names).
enum TrackPreprocessorControl : int {
    kTrackPreprocessorBaseName = 1989,
    kTrackPreprocessorColumnsX = 1990,
    kTrackPreprocessorColumnsY = 1991,
    kTrackPreprocessorBuffer = 1992,
    kTrackPreprocessorMaxAspect = 1993,
    kTrackPreprocessorKerbHeight = 1987,
    kTrackPreprocessorKerbMaterial = 1988,
};

class CTrackPreprocessorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CTrackPreprocessorDialog(QWidget* parent = nullptr);

    // The values shown on opening and, after OK, those the user gave.
    TrackPreprocessorOptions m_options;

    // Puts m_options into the controls (the constructor does it with the defaults).
    void OptionsToControls();

public slots:
    void accept() override;

private:
    QLineEdit* m_baseName;
    QSpinBox* m_columnsX;
    QSpinBox* m_columnsY;
    QLineEdit* m_buffer;
    QLineEdit* m_maxAspect;
    QLineEdit* m_kerbHeight;
    QLineEdit* m_kerbMaterial;
};
