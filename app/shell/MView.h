// CMView: the material pane along the foot of the main window. Until its group list and material
// tiles are built it is an empty pane holding its place in the window.
#pragma once

#include <QWidget>

class CMView : public QWidget
{
    Q_OBJECT

public:
    explicit CMView(QWidget* parent = nullptr);
};
