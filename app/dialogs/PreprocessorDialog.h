// "Preprocessor..." (template 522): a type, a maximum tree depth and a maximum of faces per node.
// No command opens it and it has no handlers of its own: OK reads the controls into m_options and
// closes, Cancel closes.
//
// Controls by id (the widgets' object names): 1042 the type combo box (no entries are given for
// it), 2000 "Max tree depth:" with its spin 2002 (1 to 8), 2001 "Max polys per node:" with its
// spin 2003 (0 to 65,535), each edit and spin one control, 1 OK and 2 Cancel.
#pragma once

#include "app/preprocess/PreprocessorOptions.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

// The controls by id (their object names).
enum PreprocessorControl : int {
    kPreprocessorTypeList = 1042,
    kPreprocessorMaxDepthField = 2000,
    kPreprocessorMaxFacesField = 2001,
};

class CPreprocessorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CPreprocessorDialog(QWidget* parent = nullptr);

    PreprocessorOptions m_options;

public slots:
    void accept() override;

private:
    QComboBox* m_type;
    QSpinBox* m_maxDepth;
    QSpinBox* m_maxFaces;
};
