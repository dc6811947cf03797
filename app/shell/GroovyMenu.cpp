/*
 * Builds material items for a Qt popup menu. Each item is a QWidgetAction whose widget takes its
 * size from MeasureItem and has DrawItem paint it, so the look is set in one place. A click on
 * such a widget hands its action to ChooseItem, which records it and closes the menu. Track clears
 * that record before exec and falls back to it when exec reports no action, which is how a click
 * on a widget item reaches the caller.
 */
#include "app/shell/GroovyMenu.h"

#include "app/document/MaterialObject.h"
#include "app/glue/Previews.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWidgetAction>

namespace {

constexpr int kThumbnailSize = 22;
// Room kept beside the thumbnail for the name: with 22-pixel thumbnails an item measures 128 by
// 22.
constexpr int kNameRoom = 106;
constexpr int kThumbnailInset = 2;
constexpr int kTextInset = 4;
constexpr const char* kMissingMaterial = "(missin material)";

// The row of a material item: drawn by the menu, chosen by a click.
class MaterialItemWidget : public QWidget
{
public:
    MaterialItemWidget(CGroovyMenu* menu, QWidgetAction* action, CMaterialObject* material)
        : QWidget(menu), m_menu(menu), m_action(action), m_material(material)
    {
        setMouseTracking(true);
        // The size is taken from the menu once, here; sizeHint asks the menu again on each call.
        setFixedSize(menu->MeasureItem());
    }

    QSize sizeHint() const override { return m_menu->MeasureItem(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Filling with the window colour first clears a frame left by an earlier hover, since an
        // unselected full draw in DrawItem paints no frame.
        painter.fillRect(rect(), palette().color(QPalette::Window));
        // Every paint is a full draw with no selection change, so the thumbnail, the text and,
        // while hovered, the frame are all repainted together.
        m_menu->DrawItem(painter, {rect(), m_material, true, false, m_selected});
    }
    void enterEvent(QEnterEvent*) override { Select(true); }
    void leaveEvent(QEvent*) override { Select(false); }
    // A release of any mouse button over the row chooses it.
    void mouseReleaseEvent(QMouseEvent*) override { m_menu->ChooseItem(m_action); }

private:
    void Select(bool selected)
    {
        m_selected = selected;
        update();
    }

    CGroovyMenu* m_menu;
    QWidgetAction* m_action;
    CMaterialObject* m_material;
    bool m_selected = false;
};

} // namespace

CGroovyMenu::CGroovyMenu(QWidget* parent)
    : QMenu(parent), m_thumbnailWidth(kThumbnailSize), m_thumbnailHeight(kThumbnailSize)
{
}

CGroovyMenu::~CGroovyMenu() = default;

QWidgetAction* CGroovyMenu::AppendMaterialItem(uint32_t id, CMaterialObject* material)
{
    auto* action = new QWidgetAction(this);
    // The command id travels as the action's data, for the caller that reads Track's result.
    action->setData(id);
    // The action's text is the same text DrawItem writes next to the thumbnail.
    action->setText(ItemText(material));
    action->setDefaultWidget(new MaterialItemWidget(this, action, material));
    addAction(action);
    return action;
}

QSize CGroovyMenu::MeasureItem() const
{
    return QSize(m_thumbnailWidth + kNameRoom, m_thumbnailHeight);
}

QString CGroovyMenu::ItemText(CMaterialObject* material)
{
    // Without a thumbnail the missing-material text is shown, even when the material has a name.
    const BitmapImage* thumbnail = material != nullptr ? material->GetSmallThumbnail() : nullptr;
    if (thumbnail == nullptr)
        return QString::fromLatin1(kMissingMaterial);
    const char* name = material->GetName();
    return QString::fromUtf8(name != nullptr ? name : "");
}

void CGroovyMenu::DrawItem(QPainter& painter, const MenuItemDrawRecord& record) const
{
    const QRect& r = record.rect;
    if (record.drawEntire) {
        const BitmapImage* thumbnail =
            record.material != nullptr ? record.material->GetSmallThumbnail() : nullptr;
        const QImage image =
            thumbnail != nullptr ? QImageFromBitmap(*thumbnail, MissingPalette::Black) : QImage();
        painter.setPen(palette().color(QPalette::WindowText));
        const int textHeight = r.height() - kTextInset;
        if (image.isNull()) {
            painter.drawText(QRect(r.left() + kTextInset, r.top() + kTextInset,
                                   r.width() - kTextInset, textHeight),
                             Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(kMissingMaterial));
        } else {
            // Only the top-left w by h part of the image is drawn, so it is cropped, not scaled:
            // in a 128 by 22 rect w is 124 and h is 18, and a 22 by 22 thumbnail shows as 22 by
            // 18.
            const int w = r.width() - 2 * kThumbnailInset, h = r.height() - 2 * kThumbnailInset;
            painter.drawImage(QPoint(r.left() + kThumbnailInset, r.top() + kThumbnailInset), image,
                              QRect(0, 0, w, h));
            // The text starts after the image's full width plus the inset: an item at left 0 with
            // a 22-wide image starts its text at x 26 and gets a width of 101 (right edge 127 less
            // 26).
            const int x = r.left() + image.width() + kTextInset;
            painter.drawText(QRect(x, r.top() + kTextInset, r.right() - x, textHeight),
                             Qt::AlignLeft | Qt::AlignTop, ItemText(record.material));
        }
    }
    // The frame follows the selection.
    if (record.selected && (record.drawEntire || record.selectionChange)) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (!record.selected && record.selectionChange) {
        // The frame is removed by drawing it over in the window colour.
        painter.setPen(palette().color(QPalette::Window));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

QAction* CGroovyMenu::Track(const QPoint& globalPosition)
{
    // Cleared so that a choice made during an earlier showing can't be returned.
    m_chosen = nullptr;
    QAction* action = exec(globalPosition);
    // exec's own answer wins; otherwise the action a widget click passed to ChooseItem, or null
    // when the menu was dismissed.
    return action != nullptr ? action : m_chosen;
}

void CGroovyMenu::ChooseItem(QAction* action)
{
    m_chosen = action;
    // close does not trigger the action, so exec returns without it; Track then falls back to
    // m_chosen.
    close();
}
