// CViewportSetup: the modal dialog in which the user arranges the 3D view's viewports. It shows six
// styles as pictures, the view of each of the four viewport positions and the near and far
// clipping distances, and holds them in a ViewportSetupValues; it never touches the render engine
// (the viewport setup command reads the values from it before and applies them after OK).
//
// Clicking a style puts its preset views into the four lists. OK (also Enter) takes the values
// only when 0 < near < far; otherwise it says so and the dialog stays open. Escape cancels.
// Controls carry the numbers of the original dialog as object names: "style1635" .. "style1640",
// "view1042" .. "view1045", "near1765", "far1766".
#pragma once

#include "app/render/ViewportSetupValues.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QToolButton;

// The controls by id: the first style's picture and the first position's list (the others follow
// in order) and the two distances.
enum ViewportSetupControl : int {
    kViewportFirstStyle = 1635,
    kViewportFirstView = 1042,
    kViewportNear = 1765,
    kViewportFar = 1766,
};

class CViewportSetup : public QDialog
{
    Q_OBJECT

public:
    explicit CViewportSetup(QWidget* parent = nullptr);

    // The values the dialog starts with, put into its controls.
    void SetValues(const ViewportSetupValues& values);
    // The values as last taken from the controls (after a style click or OK).
    const ViewportSetupValues& Values() const { return m_values; }

public slots:
    void accept() override;

private:
    // Controls to values; false when a distance is not a number.
    bool PullValues();
    // Values to controls.
    void PushValues();
    void OnStyleClicked(int style);

    ViewportSetupValues m_values;
    QButtonGroup* m_styleGroup = nullptr;
    QToolButton* m_styles[kViewportSetupStyles] = {};
    QComboBox* m_views[4] = {};
    QLineEdit* m_near = nullptr;
    QLineEdit* m_far = nullptr;
};
