// CDataListCtrl: the data page's member list (see the header).
#include "app/dialogs/DataListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

// kLabelMargin and kSubItemMargin are the spare pixels FitTextToWidth requires of a label and a
// value. kLabelInset and kSubItemInset are the padding DrawItem leaves on each side of the text,
// so each margin equals its two insets together.
constexpr int kLabelMargin = 4;    // taken off a label's width when shortening it
constexpr int kLabelInset = 2;     // on each side of a drawn label
constexpr int kSubItemMargin = 12; // taken off a value's width when shortening it
constexpr int kSubItemInset = 6;   // on each side of a drawn value
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 12;

// Whether a shortened text may end before byte i (never inside a UTF-8 sequence).
bool IsCharacterStart(const std::string& text, size_t i)
{
    // A byte of the form 10xxxxxx continues a UTF-8 sequence. Any other byte, or the position one
    // past the end, starts a character, so cutting there keeps whole characters.
    return i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

} // namespace

// Sets the control up as a flat, read-only list with single-row selection. Header sections can be
// neither clicked nor moved, so the column order DrawItem relies on (names first, then values)
// stays fixed.
CDataListCtrl::CDataListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kImageWidth, kImageHeight));
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // Both colours come from the palette's Base role; DrawItem fills unselected rows with
    // m_textBackground.
    m_textBackground = palette().color(QPalette::Base);
    m_background = palette().color(QPalette::Base);
    connect(this, &QTreeView::clicked, this, &CDataListCtrl::OnClick);
}

void CDataListCtrl::OnClick(const QModelIndex&) {}

bool CDataListCtrl::SetFullRowSelect(bool on)
{
    // Updates are suspended while the flag changes and a repaint is queued; the result is true in
    // every case.
    setUpdatesEnabled(false);
    m_fullRowSelect = on;
    viewport()->update();
    setUpdatesEnabled(true);
    return true;
}

std::string CDataListCtrl::FitTextToWidth(const TextWidthMeasurer& measure, const std::string& text,
                                          int columnWidth, int margin)
{
    // An empty text, or one that fits with its margin, comes back unchanged.
    if (text.empty() || measure(text) + margin <= columnWidth)
        return text;
    // The dots are measured as a four-character string, as the header describes, and are added to
    // every prefix tried.
    const int dots = measure(std::string("...", 4));
    std::string cut;
    // Prefixes are tried from longest to shortest, skipping cut points inside a UTF-8 sequence,
    // and the first one that fits wins. With 5 pixels per byte, dots of 20, margin 4 and width 30,
    // "abcdef" (30 + 4) is too wide and only length 1 fits: 5 + 4 + 20 = 29, giving "a...".
    for (size_t length = text.size() - 1; length >= 1; --length) {
        if (!IsCharacterStart(text, length))
            continue;
        cut.assign(text, 0, length);
        if (measure(cut) + margin + dots <= columnWidth)
            return cut + "...";
    }
    // Nothing fits: the first character stands for the text.
    size_t first = 1;
    // This is reached when no prefix fits or the text is a single byte. The loop walks past the
    // lead byte's continuation bytes, so a text of one character comes back whole with the dots
    // appended.
    while (!IsCharacterStart(text, first))
        ++first;
    return text.substr(0, first) + "...";
}

int CDataListCtrl::ColumnWidthNeeded(int column) const
{
    // Each row's text is measured in the list's own font; with no rows the widest width is 0.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < topLevelItemCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(topLevelItem(row)->text(column)));
    // The name column adds the icon, its two insets, the state offset and the margin: a widest
    // name of 100 gives 16 + 4 + 0 + 100 + 4 = 124 with no state offset. Values add only their
    // margin.
    if (column == 0)
        return kImageWidth + 2 * kLabelInset + m_stateImageOffset + widest + kLabelMargin;
    return widest + kSubItemMargin;
}

void CDataListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // Without full-row selection the tree widget paints the row itself.
    if (!m_fullRowSelect) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    DrawItem(painter, option, index);
}

void CDataListCtrl::DrawItem(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // Everything that spans the row (selection, icon, name) is read from column 0, whatever column
    // the index names.
    const QModelIndex first = index.sibling(index.row(), 0);
    const QRect bounds = option.rect;
    const bool focused = hasFocus();
    // The member list always shows its selection, focused or not.
    const bool highlighted = selectionModel() != nullptr && selectionModel()->isSelected(first);

    // The label starts after the icon and its two insets, 16 + 4 = 20 pixels right of column 0's
    // left edge, and runs to the end of column 0.
    const int labelLeft = columnViewportPosition(0) + kImageWidth + 2 * kLabelInset;
    const QRect label(labelLeft, bounds.top(),
                      columnViewportPosition(0) + columnWidth(0) - labelLeft, bounds.height());
    // The highlight starts where the label does, so the icon stays unhighlighted. It ends at the
    // last column's right edge, or at the client width recorded by resizeEvent when that is wider
    // and m_clientWidthSelect is on. setRight takes right - 1 because a QRect's right edge is
    // inclusive.
    QRect selection(labelLeft, bounds.top(), 0, bounds.height());
    const int last = columnCount() - 1;
    int right = columnViewportPosition(last) + columnWidth(last);
    if (m_clientWidthSelect && right < m_clientWidth)
        right = m_clientWidth;
    selection.setRight(right - 1);

    const QPalette& colours = palette();
    painter->save();
    // Taking the Active group gives the same highlight colour whether the list is focused or not.
    painter->fillRect(selection, highlighted ? colours.color(QPalette::Active, QPalette::Highlight)
                                             : m_textBackground);
    const QColor textColour = highlighted
                                  ? colours.color(QPalette::Active, QPalette::HighlightedText)
                                  : colours.color(QPalette::Text);

    const QIcon icon = first.data(Qt::DecorationRole).value<QIcon>();
    // A row with no icon, or one only a pixel wide, draws no image. The image is centred
    // vertically, so a 20-pixel row places its 12-pixel image 4 pixels down.
    if (!icon.isNull() && bounds.width() > 1) {
        const QPixmap image = icon.pixmap(QSize(kImageWidth, kImageHeight),
                                          highlighted ? QIcon::Selected : QIcon::Normal);
        const int y = bounds.top() + (bounds.height() - kImageHeight) / 2;
        painter->drawPixmap(columnViewportPosition(0) + kLabelInset, y, image);
    }

    const QFontMetrics metrics(font());
    const TextWidthMeasurer measure = [&metrics](const std::string& s) {
        return metrics.horizontalAdvance(QString::fromStdString(s));
    };
    painter->setPen(textColour);
    const std::string name = first.data(Qt::DisplayRole).toString().toStdString();
    // The name is fitted to the label width less the state offset and drawn inside the same
    // reduced rectangle.
    const std::string shownName =
        FitTextToWidth(measure, name, label.width() - m_stateImageOffset, kLabelMargin);
    painter->drawText(label.adjusted(kLabelInset, 0, -kLabelInset - m_stateImageOffset, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QString::fromStdString(shownName));

    for (int column = 1; column < columnCount(); ++column) {
        const QRect cell(columnViewportPosition(column), bounds.top(), columnWidth(column),
                         bounds.height());
        const std::string text =
            index.sibling(index.row(), column).data(Qt::DisplayRole).toString().toStdString();
        // Empty values draw nothing, not even the dots.
        if (text.empty())
            continue;
        const std::string shown = FitTextToWidth(measure, text, cell.width(), kSubItemMargin);
        Qt::Alignment align = Qt::AlignLeft;
        const int headerAlign = headerItem()->textAlignment(column);
        // The header's right or centre alignment applies only to a value drawn whole; a shortened
        // value is always drawn left-aligned.
        if (shown == text && (headerAlign & Qt::AlignRight))
            align = Qt::AlignRight;
        else if (shown == text && (headerAlign & Qt::AlignHCenter))
            align = Qt::AlignHCenter;
        painter->drawText(cell.adjusted(kSubItemInset, 0, -kSubItemInset, 0),
                          align | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(shown));
    }

    // The focus frame surrounds the highlight, and only on the current row while the list itself
    // has the focus.
    if (focused && currentIndex().row() == index.row()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = selection;
        frame.backgroundColor = colours.color(QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, this);
    }
    painter->restore();
}

void CDataListCtrl::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // Recorded after the base class has handled the resize; DrawItem uses it for the extent of the
    // highlight.
    m_clientWidth = viewport()->width();
}

void CDataListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A left double click becomes rowDoubleClicked and is accepted without reaching the base
    // class, so the tree's own double-click handling never runs for it. Other buttons go to the
    // base class.
    if (event->button() == Qt::LeftButton) {
        emit rowDoubleClicked(event->position().toPoint());
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}
