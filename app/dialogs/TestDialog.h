// CTestDialog: the "Test Dialog", a trial of the panel switcher that nothing in the editor
// opens. Radio 1696 brings the controls of panel 1699 into the panel area (1698), radio 1695
// those of panel 1700, sending the panel shown before back first; only the shown panel's
// controls are enabled. At first no panel is shown.
#pragma once

#include "app/dialogs/FunkyDialog.h"

// The dialog and its controls by id (their object names).
enum TestDialogControl : int {
    kTestDialogTemplate = 430,
    kTestDialogFrame = 1697,
    kTestDialogArea = 1698,
    kTestDialogFirstPanel = 1699,
    kTestDialogSecondPanel = 1700,
    kTestDialogFirstRadio = 1696,
    kTestDialogSecondRadio = 1695,
};

class CTestDialog : public CFunkyDialog
{
    Q_OBJECT

public:
    explicit CTestDialog(QWidget* parent = nullptr);

    // Radio 1696 and radio 1695.
    void OnFirstPanel();
    void OnSecondPanel();
};
