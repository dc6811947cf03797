// CDataListCtrl: the data page's member list (control 1769), two columns "Name" and "Value" with
// an icon per row. With full-row selection on, the control draws each row itself: the highlight
// runs from the first column's label to the right edge of the client area, whether or not the
// control has the focus (the member list always shows its selection), and a text too wide for its
// column is shortened to its longest prefix that fits, followed by "...".
//
// It knows nothing of records: the page fills it with rows and reads rows back. Double clicks are
// reported with their position (rowDoubleClicked), so that the page can close an open editor
// first and hit-test afterwards; names are never edited in place.
#pragma once

#include <QColor>
#include <QTreeWidget>

#include <functional>
#include <string>

class CDataListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    // The width in pixels of a text as it would be drawn.
    using TextWidthMeasurer = std::function<int(const std::string&)>;

    explicit CDataListCtrl(QWidget* parent = nullptr);

    // Switches the owner-drawn rows on or off; returns whether the change took.
    bool SetFullRowSelect(bool on);
    bool IsFullRowSelect() const { return m_fullRowSelect; }

    // The text itself when it fits columnWidth with margin to spare, else its longest prefix
    // that fits with "..." appended; the first character and "..." when none does. The dots'
    // width is measured over four characters: the three dots and the terminating zero.
    static std::string FitTextToWidth(const TextWidthMeasurer& measure, const std::string& text,
                                      int columnWidth, int margin);

    // Draws one row (the owner-draw of full-row selection).
    void DrawItem(QPainter* painter, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;

    int ClientWidth() const { return m_clientWidth; }
    // The width a column (0 names, 1 values) needs to show every row's text whole, as DrawItem
    // draws it.
    int ColumnWidthNeeded(int column) const;

public slots:
    // A click on the list: nothing beyond what the list itself does (the click selects its row).
    void OnClick(const QModelIndex& index);

signals:
    // A double click at pos (viewport coordinates).
    void rowDoubleClicked(const QPoint& pos);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_fullRowSelect = false;
    bool m_clientWidthSelect = true;
    int m_clientWidth = 0;
    int m_stateImageOffset = 0;
    QColor m_textBackground;
    QColor m_background;
};
