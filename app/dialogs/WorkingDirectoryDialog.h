// CWorkingDirectoryDialog: "Working Directory...", a modal dialog that shows the document's
// working folder (read-only box 1286) and takes a new one (box 1287) and a "Load all materials"
// flag (check box 1322, which nothing reads). After OK the caller reads m_newFolder and
// m_loadAllMaterials; the dialog itself changes nothing (ApplyWorkingFolder, WorkingFolder.h,
// does). RunWorkingDirectory runs it and hands the new folder on.
#pragma once

#include <QDialog>

class CTrellikDoc;
class QCheckBox;
class QLineEdit;

// The dialog and its controls by id (their object names).
enum WorkingDirectoryControl : int {
    kWorkingDirectoryTemplate = 249,
    kWorkingDirectoryCurrent = 1286,
    kWorkingDirectoryNew = 1287,
    kWorkingDirectoryLoadAll = 1322,
};

class CWorkingDirectoryDialog : public QDialog
{
    Q_OBJECT

public:
    // doc may be null: the current folder then shows empty.
    explicit CWorkingDirectoryDialog(CTrellikDoc* doc, QWidget* parent = nullptr);

    void DoDataExchange(bool save);

    QString m_currentFolder;
    QString m_newFolder;
    int m_loadAllMaterials = 0;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CTrellikDoc* m_doc;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;
    QCheckBox* m_loadAll = nullptr;
    bool m_initialised = false;
};

// Runs the dialog over the document (may be null) with the parent; after OK a new folder that is
// not empty becomes the working folder (ApplyWorkingFolder, which reports a folder that cannot be
// entered). The dialog's result (QDialog::Accepted or Rejected).
int RunWorkingDirectory(CTrellikDoc* doc, QWidget* parent);
