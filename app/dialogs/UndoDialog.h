// CUndoDialog: a modal list (list box 2053) of the steps held on the undo stack, newest first, one
// line each (UndoList.h); a step that is not an actor's transform is an empty line. OK ends it;
// nothing is undone or redone from the list.
//
//   CUndoDialog dialog(frame);
//   dialog.exec();
#pragma once

#include <QDialog>

class QListWidget;

// The dialog and its controls by id (their object names).
enum UndoControl : int {
    kUndoTemplate = 545,
    kUndoList = 2053,
};

class CUndoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CUndoDialog(QWidget* parent = nullptr);

    QListWidget* GetListControl() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    bool m_initialised = false;
};
