// DataItemStateList: the list of the array and flags editors, one column of rows each with a check
// icon ("IDI_FLAG_UNSET" clear, "IDI_FLAG_SET" ticked, 12 x 12). A click on a row's icon is told
// with stateIconClicked (the editor decides what it does); other clicks only select the row.
// When the icons cannot be loaded the rows show none and no icon click can happen.
#pragma once

#include <QTreeWidget>

class DataItemStateList : public QTreeWidget
{
    Q_OBJECT

public:
    // column: the one column's title (not shown), width its width.
    DataItemStateList(const QString& column, int width, QWidget* parent);

    // Replaces the rows: texts, whether each is ticked, and whether they carry icons at all.
    void SetRows(const std::vector<std::string>& texts, const std::vector<bool>& ticked,
                 bool icons);
    void SetRowText(int row, const std::string& text);
    void SetTicked(int row, bool ticked);
    bool IsTicked(int row) const;
    int RowCount() const { return topLevelItemCount(); }
    // The first selected row, or -1.
    int SelectedRow() const;
    // Where row's icon is drawn, in viewport coordinates; empty for no such row or no icon.
    QRect StateIconRect(int row) const;
    // Whether the icons loaded.
    bool HasIcons() const { return !m_unset.isNull() && !m_set.isNull(); }

signals:
    void stateIconClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QIcon m_unset;
    QIcon m_set;
};
