// CProjectView: creation, layout, hints and focus keeping (see the header).
#include "app/shell/ProjectView.h"

#include "app/dialogs/DataPage.h"
#include "app/document/TrellikDoc.h"
#include "app/shell/OverviewPage.h"
#include "app/shell/SelectionPage.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>

#include <algorithm>
#include <cassert>

// Registers the shell resource bundle once per process, because the function-local static's
// initialiser runs on the first call only. Create calls it before loading the tab icons from
// ":/trellik/project/", which need the bundle registered.
static void InitProjectPaneResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    (void)done;
}

namespace {

// The one line at the foot of the pane before the mouse's position takes it over.
constexpr const char* kCreditText = "Trellik";
// The margins of the pages inside the tab sheet.
constexpr int kPageInset = 3;
// The page ends at (b + 3) + (cy - b - 26) = cy - 23. That leaves the 3-pixel inset above the
// 20-pixel strip kept for the information line.
constexpr int kPageFootRoom = 26;

} // namespace

// Registers at once, so hints can reach OnUpdate before Create has made any page; OnUpdate checks
// each page pointer for that reason. The null test covers builds where the assert is compiled out.
CProjectView::CProjectView(CTrellikDoc* document) : m_document(document)
{
    assert(document != nullptr && "CProjectView: no document");
    setObjectName(QStringLiteral("projectPane"));
    if (m_document != nullptr)
        m_document->AddView(this);
}

CProjectView::~CProjectView()
{
    // Leaves the document's view list first, so no hint is sent here during teardown.
    if (m_document != nullptr)
        m_document->RemoveView(this);
    // Drops the application-wide focusChanged watch, so its lambda cannot run on a view being
    // destroyed.
    QObject::disconnect(m_focusWatch);
    m_focusChild = nullptr;
    // The sheet goes first, its pages with it; no hint reaches a page being deleted.
    QWidget* sheet = m_sheet;
    m_overview = nullptr;
    m_selection = nullptr;
    m_data = nullptr;
    m_sheet = nullptr;
    m_tabs = nullptr;
    // The tab bar and the three pages are children of the sheet and go with it. The information
    // label is a direct child of the view and goes with the view itself.
    delete sheet;
}

bool CProjectView::Create(QWidget* parent)
{
    assert(parent != nullptr && "CProjectView::Create: no parent");
    // A second Create, or one without a document, returns false and makes nothing.
    if (parent == nullptr || m_sheet != nullptr || m_document == nullptr)
        return false;
    InitProjectPaneResources();
    setParent(parent);

    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_tabs = new QTabBar(m_sheet);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);

    // Tabs are added in page order, so their indexes 0, 1 and 2 match kOverviewTab, kSelectionTab
    // and kDataTab, which GetPage relies on.
    m_overview = new COverviewPage(this, m_sheet);
    m_tabs->addTab(QIcon(QStringLiteral(":/trellik/project/IDI_OVERVIEW_TAB_ICON.xpm")),
                   QStringLiteral("Overview"));
    m_selection = new CSelectionPage(this, m_sheet);
    m_tabs->addTab(QStringLiteral("Selection"));
    m_data = new CDataPage(*m_document, m_sheet);
    m_tabs->addTab(QIcon(QStringLiteral(":/trellik/project/IDI_DATA_TAB_ICON.xpm")),
                   QStringLiteral("Data"));

    // The label is a child of the view, not of the sheet, so OnSize can place it in the strip
    // below the sheet.
    m_information = new QLabel(QString::fromLatin1(kCreditText), this);
    m_information->setObjectName(QString::number(kInformationLine));
    m_information->setAlignment(Qt::AlignCenter);
    m_information->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_information->setGeometry(0, 0, 100, kInformationLineRoom);

    // Each page is made as it is first shown; the overview ends up shown.
    m_selection->OnInitDialog();
    m_overview->OnInitDialog();
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { SetActivePage(tab); });
    // The first addTab already made tab 0 current (before the signal was connected). This call
    // therefore takes the visibility branch and hides the selection and data pages directly.
    SetActivePage(kOverviewTab);

    // The connection handle is kept so the destructor can disconnect it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
    OnSize(width(), height());
    return true;
}

// [SECTION] Pages

QWidget* CProjectView::GetPage(int tab) const
{
    switch (tab) {
    case kOverviewTab:
        return m_overview;
    case kSelectionTab:
        return m_selection;
    case kDataTab:
        return m_data;
    default:
        return nullptr;
    }
}

void CProjectView::SetActivePage(int tab)
{
    if (m_tabs == nullptr || GetPage(tab) == nullptr)
        return;
    // Setting the index emits currentChanged, which calls this method again with the index now
    // equal to tab. Returning here keeps the visibility loop from running twice.
    if (m_tabs->currentIndex() != tab) {
        m_tabs->setCurrentIndex(tab); // comes back here through currentChanged
        return;
    }
    // Only the page of tab stays visible; for tab 1 the selection page is shown and the overview
    // and data pages are hidden.
    for (int i = kOverviewTab; i <= kDataTab; i++)
        if (QWidget* page = GetPage(i))
            page->setVisible(i == tab);
}

int CProjectView::GetActivePage() const
{
    // Gives -1 before Create, the same value QTabBar gives when it has no tab.
    return m_tabs != nullptr ? m_tabs->currentIndex() : -1;
}

void CProjectView::OnUpdate(DocumentView* sender, Hint hint, const HintObject& object)
{
    if (m_overview != nullptr)
        m_overview->OnUpdate(sender, hint, object);
    if (m_selection != nullptr)
        m_selection->OnUpdate(sender, hint, object);
    if (m_data != nullptr)
        m_data->OnUpdate(sender, hint, object);
}

// [SECTION] Layout and drawing

void CProjectView::OnSize(int cx, int cy)
{
    // A zero width or height leaves the last layout in place.
    if (cx == 0 || cy == 0 || m_sheet == nullptr)
        return;
    m_sheet->setGeometry(0, 0, cx, std::max(0, cy - kInformationLineRoom));
    m_tabs->setGeometry(0, 0, cx, m_tabs->sizeHint().height());
    const QRect first = m_tabs->tabRect(0);
    // b is the foot of the first tab in view coordinates. For example, with tabs 24 high, cx 200
    // and cy 400: the sheet is 200 by 380, the pages sit at (3, 27) sized 194 by 350, and the
    // information line at (1, 380) sized 198 by 18.
    const int b = m_tabs->y() + first.y() + first.height();
    for (int i = kOverviewTab; i <= kDataTab; i++)
        if (QWidget* page = GetPage(i))
            page->setGeometry(kPageInset, b + kPageInset, std::max(0, cx - 2 * kPageInset),
                              std::max(0, cy - b - kPageFootRoom));
    m_information->setGeometry(1, cy - kInformationLineRoom, std::max(0, cx - 2),
                               kInformationLineHeight);
}

QSize CProjectView::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    if (m_tabs == nullptr)
        return hint;
    // The tab row's edge takes a little beyond the tabs themselves.
    int width = m_tabs->sizeHint().width() + 2 * kPageInset;
    // The width is the larger of the tab row's width and the widest page minimum, each plus both
    // insets; the height stays the default.
    for (int i = kOverviewTab; i <= kDataTab; i++)
        if (const QWidget* page = GetPage(i))
            width = std::max(width, page->minimumSizeHint().width() + 2 * kPageInset);
    return QSize(std::max(hint.width(), width), hint.height());
}

void CProjectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

bool CProjectView::OnEraseBkgnd(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, palette().color(QPalette::Light));
    return true;
}

void CProjectView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the exposed rectangle is filled before OnDraw runs.
    OnEraseBkgnd(painter, event->rect());
    OnDraw(painter);
}

void CProjectView::SetInformationText(const QString& text)
{
    if (m_information != nullptr)
        m_information->setText(text);
}

QString CProjectView::GetInformationText() const
{
    return m_information != nullptr ? m_information->text() : QString();
}

// [SECTION] Focus

void CProjectView::KeepFocusChild(QWidget* focus)
{
    // The view itself is never stored, so focusInEvent only ever hands the focus down to a child.
    if (focus != nullptr && focus != this && isAncestorOf(focus))
        m_focusChild = focus;
}

void CProjectView::OnFocusChanged(QWidget* old, QWidget* now)
{
    // The focus leaves the view (for another pane, or with the window).
    const bool leaves = old != nullptr && isAncestorOf(old) &&
                        (now == nullptr || (now != this && !isAncestorOf(now)));
    if (leaves)
        KeepFocusChild(old);
}

bool CProjectView::event(QEvent* event)
{
    // When the window loses activation, the widget holding the focus at that moment is kept if it
    // lies inside the view.
    if (event->type() == QEvent::WindowDeactivate)
        KeepFocusChild(QApplication::focusWidget());
    return QWidget::event(event);
}

void CProjectView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A control that was deleted reads null through QPointer. One on a page hidden by a tab change
    // fails isVisible. In both cases nothing is restored.
    if (m_focusChild != nullptr && isAncestorOf(m_focusChild) && m_focusChild->isVisible()) {
        m_focusChild->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The control is gone: the view keeps the focus itself.
    m_focusChild = nullptr;
}
