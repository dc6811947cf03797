// CProjectView: the project pane at the left of the main window. Until its pages (the overview
// tree, the selection page and the data page) are built it holds an empty page area and, at its
// foot, the information line on which the main frame shows the mouse's position in the world.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class CProjectView : public QWidget
{
    Q_OBJECT

public:
    explicit CProjectView(QWidget* parent = nullptr);

    // The text of the information line.
    void SetInformationText(const QString& text);
    QString GetInformationText() const;

private:
    QLabel* m_information = nullptr;
};
