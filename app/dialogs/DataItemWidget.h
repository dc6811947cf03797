// DataItemWidget: what every member editor of the data page shares as a window.
//
// An editor is a small frameless widget shown next to the double-clicked row of the member list.
// It is a child of the page's top-level window (a top-level editor could not be placed next to the
// row on every display server), so it may overlap the panes beside the page; the page keeps it at
// the row when the page moves, hides it while the page is hidden or minimised and deletes it when
// done (deferred: never inside the editor's own call-back).
//
// A member editor derives from this class, builds its controls in its constructor, puts m_value
// into them in LoadControls() and reads them into m_value in TakeControls() (DoDataExchange calls
// the one or the other), and follows the protocol of DataItemEditor.h:
// - ShowAt(x, y) keeps the position and runs OnInitDialog(): the controls get m_value (the page
//   fills m_value between construction and ShowAt) and the window goes to the position.
// - Enter, or its "X" button (MakeOkButton), is OK: CommitPending() (markers placed in the scene
//   come back into m_value and the controls), DoDataExchange(true), then Finish(true). When the
//   exchange refuses (a number that does not read; it has said so), the editor stays open and
//   nothing is applied.
// - Escape is Cancel: CommitPending(), then Finish(true) without reading the controls (values a
//   button fetched into m_value stay and are applied).
// - Finish(notify) calls CDataPage::EditorDone(this, kCloseApply), hides the window, then calls
//   CDataPage::EditorDone(this, kCloseDelete | kCloseForget); the page never calls back when it
//   closes an editor itself.
#pragma once

#include "app/gamedata/DataItemEditor.h"

#include <QPointer>
#include <QWidget>

class CDataPage;
class QLineEdit;
class QPushButton;

class DataItemWidget : public QWidget, public DataItemEditor
{
    Q_OBJECT

public:
    DataItemWidget(CDataPage* page, DataEditorKind kind);
    // Tells the page, which forgets the editor if it still had it open.
    ~DataItemWidget() override;

    DataEditorKind Kind() const override { return m_kind; }
    int Finish(bool notify) override;
    void Dispose() override;

    // Keeps (x, y) as the editor's top-left corner (in its parent's coordinates), runs
    // OnInitDialog and shows the editor with the focus.
    void ShowAt(int x, int y);
    // Puts m_value into the controls and moves the window to the kept position, its size and
    // stacking unchanged. Always true.
    bool OnInitDialog();
    // save false: m_value into the controls (LoadControls), true; save true: the controls into
    // m_value (TakeControls), false when a control holds what does not read.
    bool DoDataExchange(bool save);

    // Puts m_value into the controls.
    virtual void LoadControls() {}
    // Reads the controls into m_value (OK only). False, m_value untouched, when a control holds
    // what does not read; the editor has told the user and stays open.
    virtual bool TakeControls() { return true; }
    // The page is going: the editor calls nothing of it any more.
    void ForgetPage();

public slots:
    void OnOK();
    void OnCancel();

protected:
    // The "X" OK button (object name "1") every editor carries.
    QPushButton* MakeOkButton();
    // Float boxes (the two-float, vector and matrix editors): ShowFloats puts count values into
    // the boxes; ReadFloats reads all count boxes into values, or, when one does not hold a
    // number, says so (with the focus on that box) and returns false with values untouched.
    static void ShowFloats(QLineEdit* const* edits, int count, const float* values);
    bool ReadFloats(QLineEdit* const* edits, int count, float* values);
    CDataPage* Page() const;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<CDataPage> m_page;
    DataEditorKind m_kind;
    int m_x = 0; // where ShowAt puts the top-left corner
    int m_y = 0;
};
