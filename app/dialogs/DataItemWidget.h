// DataItemWidget: what every member editor of the data page shares as a window.
//
// An editor is a small frameless widget shown next to the double-clicked row of the member list.
// It is a child of the page's top-level window (a top-level editor could not be placed next to the
// row on every display server), so it may overlap the panes beside the page; the page keeps it at
// the row when the page moves, hides it while the page is hidden or minimised and deletes it when
// done (deferred: never inside the editor's own call-back).
//
// A member editor derives from this class, builds its controls in its constructor, puts m_value
// into them in LoadControls() (ShowAt calls it: the page fills m_value between construction and
// ShowAt), reads them into m_value in TakeControls(), and follows the protocol of
// DataItemEditor.h:
// - Enter, or its "X" button (MakeOkButton), is OK: TakeControls(), then Finish(true).
// - Escape is Cancel: Finish(true) without reading the controls (values a button fetched into
//   m_value stay and are applied).
// - Finish(notify) calls CDataPage::EditorDone(this, kCloseApply), hides the window, then calls
//   CDataPage::EditorDone(this, kCloseDelete | kCloseForget); the page never calls back when it
//   closes an editor itself.
#pragma once

#include "app/gamedata/DataItemEditor.h"

#include <QPointer>
#include <QWidget>

class CDataPage;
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

    // Loads the controls, places the editor's top-left corner at pos (in its parent's
    // coordinates) and shows it with the focus.
    void ShowAt(const QPoint& pos);

    // Puts m_value into the controls.
    virtual void LoadControls() {}
    // Reads the controls into m_value (OK only).
    virtual void TakeControls() {}
    // The page is going: the editor calls nothing of it any more.
    void ForgetPage() { m_page = nullptr; }

public slots:
    void OnOK();
    void OnCancel();

protected:
    // The "X" OK button (object name "1") every editor carries.
    QPushButton* MakeOkButton();
    CDataPage* Page() const { return m_page; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<CDataPage> m_page;
    DataEditorKind m_kind;
};
