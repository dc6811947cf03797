// CAnimationPlayerDialog: an animation player (template 516) that was never finished: its template
// does not exist, so it cannot be shown; it binds no control and handles nothing. Nothing opens
// it.
#pragma once

#include <QDialog>

// The dialog and its controls by id (their object names).
enum AnimationPlayerControl : int {
    kAnimationPlayerTemplate = 516,
};

class CAnimationPlayerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CAnimationPlayerDialog(QWidget* parent = nullptr);
};
