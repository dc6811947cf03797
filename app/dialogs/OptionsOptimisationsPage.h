// COptionsOptimisationsPage: the "Optimisations" page of the Preferences sheet: how the 3D view
// redraws while the user drags ("Do nothing special.", "Render as wireframe.", "Render as bounding
// boxes."), one bit of the render engine's state word each. First shown, the page checks the
// button of the first of the three bits that is set (none when no bit is); a click makes the
// button's bit the page's value. Apply (only after the page was shown) replaces the three bits
// with the page's value (PreferencePages.h).
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/PreferencePages.h"

class QButtonGroup;

// The page and its controls by id (their object names).
enum OptionsOptimisationsControl : int {
    kOptionsOptimisationsTemplate = 302,
    kOptionsRedrawNormal = 1342,
    kOptionsRedrawWireframe = 1343,
    kOptionsRedrawBoxes = 1344,
};

class COptionsOptimisationsPage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit COptionsOptimisationsPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    // A click on button 1342, 1343 or 1344 (index 0 to 2).
    void OnRedrawClicked(int index);
    void Apply();

    int m_activated = 0;
    OptimisationsPageValues m_values;

private:
    QButtonGroup* m_buttons = nullptr;
};
