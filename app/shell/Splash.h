// CSplashWnd: the editor's picture shown in a borderless window in the middle of the screen
// while the main window is made, gone after 750 ms or at the user's first key or mouse button
// press anywhere in the application, which it takes for itself (the press goes no further).
//
// At most one splash window exists. The application enables it from its command line; the main
// frame shows it as the first step of its creation; the application's event filter hands it every
// event first (PreTranslateAppMessage). The picture is our own, built into the program.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QEvent;

class CSplashWnd : public QWidget
{
    Q_OBJECT

public:
    // How long the splash stays when nobody presses anything.
    static constexpr int kTimeoutMs = 750;

    static void EnableSplashScreen(bool enable);
    static bool IsSplashScreenEnabled();
    // Shows the splash over parent (null: over the screen) when enabled and none is shown yet.
    static void ShowSplashScreen(QWidget* parent);
    // True when the event was a key or mouse button press that took the splash away.
    static bool PreTranslateAppMessage(QEvent* event);
    // The splash window shown, or null.
    static CSplashWnd* Instance();
    // Whether the event is one that takes the splash away (and is consumed by it).
    static bool IsDismissingEvent(const QEvent* event);

    ~CSplashWnd() override;

    // Loads the picture and makes the window at its size, centred on a visible parent or on the
    // screen, and starts the timer. False when the picture does not load.
    bool Create(QWidget* parent);
    // Takes the window away (it deletes itself) and repaints what it covered.
    void HideSplashScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CSplashWnd();

    QPixmap m_bitmap;
    QPointer<QWidget> m_owner;
    int m_timer = 0;

    static bool s_enabled;
    static CSplashWnd* s_wnd;
};
