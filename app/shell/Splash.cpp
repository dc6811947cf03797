#include "app/shell/Splash.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

// The application's resources live in this library; a static library's resources are registered
// by hand.
static void InitShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace {

constexpr const char* kSplashPicture = ":/trellik/splash.png";

} // namespace

bool CSplashWnd::s_enabled = false;
CSplashWnd* CSplashWnd::s_wnd = nullptr;

void CSplashWnd::EnableSplashScreen(bool enable)
{
    s_enabled = enable;
}

bool CSplashWnd::IsSplashScreenEnabled()
{
    return s_enabled;
}

CSplashWnd* CSplashWnd::Instance()
{
    return s_wnd;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!s_enabled || s_wnd != nullptr)
        return;
    s_wnd = new CSplashWnd;
    if (!s_wnd->Create(parent)) {
        delete s_wnd; // clears s_wnd
        return;
    }
    s_wnd->repaint();
}

bool CSplashWnd::IsDismissingEvent(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* event)
{
    if (s_wnd == nullptr || event == nullptr)
        return false;
    // A key's shortcut is tried before the key press is sent: while the splash is up the key is
    // claimed, so that no shortcut runs, and the press that follows takes the splash away.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!IsDismissingEvent(event))
        return false;
    s_wnd->HideSplashScreen();
    return true;
}

CSplashWnd::CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd()
{
    if (s_wnd == this)
        s_wnd = nullptr;
}

bool CSplashWnd::Create(QWidget* parent)
{
    InitShellResources();
    if (!m_bitmap.load(QString::fromLatin1(kSplashPicture)))
        return false;
    m_owner = parent;
    setFixedSize(m_bitmap.size());
    QRect area;
    if (parent != nullptr && parent->isVisible())
        area = parent->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), m_bitmap.size());
    frame.moveCenter(area.center());
    move(frame.topLeft());
    show();
    m_timer = startTimer(kTimeoutMs);
    return true;
}

void CSplashWnd::HideSplashScreen()
{
    if (s_wnd == this)
        s_wnd = nullptr;
    if (m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
    QPointer<QWidget> owner = m_owner;
    close(); // deletes the window once control is back in the event loop
    if (owner != nullptr)
        owner->update();
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent*)
{
    HideSplashScreen();
}
