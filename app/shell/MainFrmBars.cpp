// CMainFrame: where the floating bars (Mapping tools, Character tools, Selection) stand. The first
// time a bar opens it stands inside the main window, over the top right of the 3D view, so that it
// covers neither the menu bar nor the project and material panes. Where the user leaves it is
// kept: in the settings when it is hidden or the window closes, as an offset from the window's
// client area, and taken again the next time it opens, in this run or a later one. A stored place
// that is neither on a screen nor over the window any more is not used.
#include "app/shell/MainFrm.h"

#include "app/glue/Registry.h"
#include "app/shell/3DView.h"
#include "platform/SettingsStore.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The settings key of the bars' places; each value is named after its bar.
const std::string kBarPlacesKey = std::string(kRegistryKey) + "\\Bars";
// The gap between a bar opened for the first time and the 3D view's edges.
constexpr int kBarMargin = 8;
// Marks a bar that has been placed in this run: Qt keeps it where it was left from then on.
constexpr const char* kPlacedProperty = "trellikPlaced";

std::string PlaceName(const QDockWidget* bar)
{
    return "Bar " + bar->objectName().toStdString();
}

// Whether the rectangle's middle is on a screen or over the window.
bool CanBeSeen(const QRect& rect, const QWidget& window)
{
    return QGuiApplication::screenAt(rect.center()) != nullptr ||
           window.frameGeometry().contains(rect.center());
}

} // namespace

QPoint CMainFrame::FloatingBarHome(const QDockWidget* bar) const
{
    const QSize size = bar->frameGeometry().size().expandedTo(bar->sizeHint());
    const QWidget* over =
        m_3dView != nullptr ? static_cast<const QWidget*>(m_3dView) : centralWidget();
    if (over == nullptr)
        return mapToGlobal(QPoint(kBarMargin, kBarMargin));
    // The view's top right, with a margin; a view narrower than the bar puts it at the view's left.
    const int x = std::max(kBarMargin, over->width() - size.width() - kBarMargin);
    return over->mapToGlobal(QPoint(x, kBarMargin));
}

void CMainFrame::ShowFloatingBar(QDockWidget* bar)
{
    if (bar == nullptr)
        return;
    if (!bar->property(kPlacedProperty).toBool()) {
        bar->setFloating(true);
        bar->adjustSize();
        QPoint at = FloatingBarHome(bar);
        std::string stored;
        int dx = 0, dy = 0;
        if (platform::SettingsStore::ReadString(kBarPlacesKey, PlaceName(bar), &stored) &&
            std::sscanf(stored.c_str(), "%d,%d", &dx, &dy) == 2) {
            const QPoint kept = mapToGlobal(QPoint(dx, dy));
            if (CanBeSeen(QRect(kept, bar->frameGeometry().size()), *this))
                at = kept;
        }
        bar->move(at);
        bar->setProperty(kPlacedProperty, true);
    }
    bar->show();
    bar->raise();
}

void CMainFrame::StoreFloatingBarPlace(const QDockWidget* bar) const
{
    if (bar == nullptr || !bar->isFloating() || !bar->property(kPlacedProperty).toBool())
        return;
    const QPoint offset = bar->pos() - mapToGlobal(QPoint(0, 0));
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", offset.x(), offset.y());
    std::string stored;
    if (platform::SettingsStore::ReadString(kBarPlacesKey, PlaceName(bar), &stored) &&
        stored == text)
        return;
    platform::SettingsStore::WriteString(kBarPlacesKey, PlaceName(bar), text);
}

void CMainFrame::StoreFloatingBarPlaces() const
{
    const QDockWidget* selection = m_selectionBar;
    for (const QDockWidget* bar : {static_cast<const QDockWidget*>(m_mappingBar),
                                   static_cast<const QDockWidget*>(m_characterBar), selection})
        if (bar != nullptr && bar->isVisible())
            StoreFloatingBarPlace(bar);
}
