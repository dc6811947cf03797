// CPropertySheet: a modal dialog of tabbed pages (CPropertyPage) with OK and Cancel.
//
// The sheet takes over the pages added to it (they go with it). When it is first shown, the
// selected page becomes active (OnSetActive); switching tabs deactivates the page left
// (OnKillActive) and activates the new one. OK deactivates the shown page (so its controls reach
// its members) and ends with Accepted; Cancel ends with Rejected and moves nothing. What the
// pages hold is read by the caller after the run.
#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

class CPropertyPage;
class QTabWidget;

class CPropertySheet : public QDialog
{
    Q_OBJECT

public:
    // caption: the window title; selectPage: the page shown first.
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);
    ~CPropertySheet() override;

    // Adds the page as the last tab (the sheet owns it).
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    // The shown page's index; -1 before the sheet was first shown.
    int GetActiveIndex() const { return m_active; }
    // Shows the page of index (deactivating the one shown); false for an index out of range.
    bool SetActivePage(int index);
    QTabWidget* GetTabControl() const { return m_tabs; }
    // Takes the page out of the sheet (not deleted: the caller deletes it or adds it again). When
    // it was the shown page it is deactivated first and the page that takes its place activated.
    // False when the page is not in the sheet.
    bool RemovePage(CPropertyPage* page);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCurrentChanged(int index);

    QTabWidget* m_tabs = nullptr;
    std::vector<QPointer<CPropertyPage>> m_pages;
    int m_startPage;
    int m_active = -1;
};
