// COptionsInterfacePage: the "Interface" page of the Preferences sheet: the 3D view's rotation
// method (radios 1767 and 1768) and two options (check boxes 1898 and 1899), each one bit of the
// render engine's state word. What each bit does belongs to the 3D view and the document; the
// page only moves the bits. First shown, the page chooses 1767 when its bit is set and 1768
// otherwise; a click makes the button's bit the page's value. Apply (only after the page was
// shown) replaces the page's four bits (PreferencePages.h).
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/PreferencePages.h"

class QButtonGroup;
class QCheckBox;

// The page and its controls by id (their object names).
enum OptionsInterfaceControl : int {
    kOptionsInterfaceTemplate = 448,
    kOptionsTrackball = 1767,
    kOptionsRollingBall = 1768,
    kOptionsInterfaceFirstCheck = 1898,
    kOptionsInterfaceSecondCheck = 1899,
};

class COptionsInterfacePage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit COptionsInterfacePage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void DoDataExchange(bool save) override;
    // A click on 1767 (index 0) or 1768 (index 1).
    void OnRotationClicked(int index);
    void Apply();

    int m_activated = 0;
    InterfacePageValues m_values;

private:
    QButtonGroup* m_rotation = nullptr;
    QCheckBox* m_first = nullptr;
    QCheckBox* m_second = nullptr;
};
