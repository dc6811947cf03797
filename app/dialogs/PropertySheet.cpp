/*
 * Hosts the pages in a QTabWidget and calls their activation hooks itself. m_active stays -1 until
 * the first showEvent, and while it is -1 tab changes notify no page; m_startPage holds the page
 * to activate at that point. After that, OnCurrentChanged pairs each tab switch with OnKillActive
 * on the old page and OnSetActive on the new one. AddPage, RemovePage and showEvent block the tab
 * widget's signals while they move tabs, and call the hooks directly where a page must be told.
 */
#include "app/dialogs/PropertySheet.h"

#include "app/dialogs/DialogFields.h"
#include "app/dialogs/PropertyPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int selectPage)
    : QDialog(parent), m_startPage(selectPage)
{
    setWindowTitle(caption);
    m_tabs = new QTabWidget(this);
    // Every tab in sight: the sheet is as wide as its tabs.
    m_tabs->setUsesScrollButtons(false);
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnCurrentChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

CPropertySheet::~CPropertySheet()
{
    // The tab widget deletes the pages; no page is told anything while they go.
    disconnect(m_tabs, nullptr, this, nullptr);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (page == nullptr)
        return;
    const QSignalBlocker quiet(m_tabs);
    m_pages.emplace_back(page);
    m_tabs->addTab(page, page->GetCaption());
    // Before the first show, the start page becomes current as soon as enough tabs exist: with
    // selectPage 2, the third AddPage (count 3) selects it.
    if (m_active < 0 && m_startPage < m_tabs->count())
        m_tabs->setCurrentIndex(m_startPage);
    // A visible sheet with m_active -1 is one whose last page was removed. The new current tab is
    // activated here because the blocked signal never reached OnCurrentChanged.
    if (m_active < 0 && isVisible()) {
        // A sheet shown while it had no page shows the first one added.
        m_active = m_tabs->currentIndex();
        if (CPropertyPage* shown = GetPage(m_active))
            shown->OnSetActive();
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    // Bounds-checked; a QPointer whose page has been deleted also yields null.
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)].data() : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    if (GetPage(index) == nullptr)
        return false;
    // Before the first show no hook runs; the index is recorded so that showEvent activates it.
    if (m_active < 0) {
        // Not shown yet: the page becomes the first one shown.
        m_startPage = index;
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(index);
        return true;
    }
    // Once shown, the change goes through currentChanged to OnCurrentChanged, which deactivates
    // the old page and activates this one.
    m_tabs->setCurrentIndex(index);
    return true;
}

bool CPropertySheet::RemovePage(CPropertyPage* page)
{
    int index = 0;
    // Linear search; a null page or one not in the sheet ends with index equal to the count.
    while (index < GetPageCount() && GetPage(index) != page)
        index++;
    if (page == nullptr || index == GetPageCount())
        return false;
    const bool wasShown = index == m_active;
    // Deactivated while still in the sheet, so its controls reach its members before the tab goes.
    if (wasShown)
        page->OnKillActive();
    {
        // Blocked so that removeTab does not run OnCurrentChanged with a stale m_active; the index
        // is adjusted by hand below.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->removeTab(index);
        m_pages.erase(m_pages.begin() + index);
    }
    // The page stays the sheet's child until the caller deletes it or adds it again.
    page->hide();
    if (m_active < 0) {
        // Keeps the start page in range: with three pages and start 2, removing any page leaves
        // count 2, so start resets to 0.
        if (m_startPage >= GetPageCount())
            m_startPage = 0;
        return true;
    }
    // A page removed before the shown one shifts the shown index down: shown 3, removed 1,
    // m_active becomes 2.
    if (index < m_active) {
        m_active--;
    } else if (wasShown) {
        m_active = m_tabs->currentIndex();
        if (CPropertyPage* now = GetPage(m_active))
            now->OnSetActive();
    }
    return true;
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show activates a page. If there is no page at the start index, m_active stays
    // -1.
    if (m_active >= 0 || GetPage(m_startPage) == nullptr)
        return;
    {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_startPage);
    }
    m_active = m_startPage;
    GetPage(m_active)->OnSetActive();
}

void CPropertySheet::OnCurrentChanged(int index)
{
    if (m_active < 0 || index == m_active)
        return;
    if (CPropertyPage* old = GetPage(m_active))
        old->OnKillActive();
    m_active = index;
    if (CPropertyPage* page = GetPage(index))
        page->OnSetActive();
}

void CPropertySheet::accept()
{
    // A page whose OnKillActive returns false keeps the sheet open.
    if (CPropertyPage* page = GetPage(m_active))
        if (!page->OnKillActive())
            return;
    QDialog::accept();
}
