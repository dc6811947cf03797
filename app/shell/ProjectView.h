// CProjectView: the project pane at the left of the main window. A row of three tabs,
// "Overview" (the object tree, COverviewPage), "Selection" (the selected faces, objects and
// vertices, CSelectionPage) and "Data" (the selected object's game record, CDataPage), over the
// shown page, and at the foot the information line: one line of credit text until the main frame
// writes the mouse's position in the world on it.
//
// The view registers with the document and hands every hint to the three pages, in that order.
// It gives the keyboard focus back to the control inside it that last had it, when it gets the
// focus again (after the window or another pane had it). The pages go with the view, before the
// document: the document must outlive the view.
#pragma once

#include "app/document/DocumentView.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class CDataPage;
class COverviewPage;
class CSelectionPage;
class CTrellikDoc;
class QLabel;
class QTabBar;

// The page numbers of the tabs.
inline constexpr int kOverviewTab = 0;
inline constexpr int kSelectionTab = 1;
inline constexpr int kDataTab = 2;
// The information line's height and the room kept for it at the foot of the pane.
inline constexpr int kInformationLineHeight = 18;
inline constexpr int kInformationLineRoom = 20;
// The information line's id (its object name).
inline constexpr int kInformationLine = 65535;

class CProjectView : public QWidget, public DocumentView
{
    Q_OBJECT

public:
    // Registers with the document (which must not be null and must outlive the view). The window
    // is made by Create.
    explicit CProjectView(CTrellikDoc* document);
    ~CProjectView() override;

    // Makes the view a child of parent (which must not be null: false, nothing made), then the tab
    // row, the three pages (each page's window exists afterwards; the overview is shown) and the
    // information line, and lays them out for the view's size. True.
    bool Create(QWidget* parent);

    // Hands the hint to the overview, selection and data pages, each only when it exists.
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override;
    // Lays out the children for a client size: the tab row cx by cy - 20 at the origin, each page
    // at (3, b + 3) sized cx - 6 by cy - b - 26 (b: the foot of the tabs), the information line at
    // (1, cy - 20) sized cx - 2 by 18. Nothing for a zero size or before Create.
    void OnSize(int cx, int cy);
    // Wide enough for every tab without scroll arrows and for each page's controls with their
    // texts whole; the frame gives the pane no less than its own default width.
    QSize sizeHint() const override;
    // Fills the rectangle with the 3D-light colour. True.
    bool OnEraseBkgnd(QPainter& painter, const QRect& rect);
    // Draws nothing.
    void OnDraw(QPainter&) {}

    // The information line's text.
    void SetInformationText(const QString& text);
    QString GetInformationText() const;

    CTrellikDoc* GetDocument() const { return m_document; }
    COverviewPage* GetOverviewPage() const { return m_overview; }
    CSelectionPage* GetSelectionPage() const { return m_selection; }
    CDataPage* GetDataPage() const { return m_data; }
    QTabBar* GetTabBar() const { return m_tabs; }
    // The page of a tab number, or null.
    QWidget* GetPage(int tab) const;
    // Shows the page of a tab number.
    void SetActivePage(int tab);
    int GetActivePage() const;
    // The control whose focus the view keeps, or null.
    QWidget* GetFocusChild() const { return m_focusChild; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Remembers the focused control when it lies inside the view.
    void KeepFocusChild(QWidget* focus);
    void OnFocusChanged(QWidget* old, QWidget* now);

    CTrellikDoc* m_document;
    QLabel* m_information = nullptr;
    QPointer<QWidget> m_focusChild;
    QMetaObject::Connection m_focusWatch;
    QWidget* m_sheet = nullptr;
    QTabBar* m_tabs = nullptr;
    COverviewPage* m_overview = nullptr;
    CSelectionPage* m_selection = nullptr;
    CDataPage* m_data = nullptr;
};
