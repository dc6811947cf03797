// CTestDialog: the "Test Dialog", a trial of the panel switcher that nothing in the editor
// opens. Radio 1696 brings the controls of panel 1699 into the panel area (1698), radio 1695
// those of panel 1700, sending the panel shown before back first; only the shown panel's
// controls are enabled. At first no panel is shown.
#pragma once

#include "app/dialogs/FunkyDialog.h"

class CTestDialog : public CFunkyDialog
{
    Q_OBJECT

public:
    explicit CTestDialog(QWidget* parent = nullptr);

    // Radio 1696 and radio 1695.
    void OnFirstPanel();
    void OnSecondPanel();
};
