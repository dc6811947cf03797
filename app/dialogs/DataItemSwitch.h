// CDataItemSwitch: the member editor of a switch: a drop-down list (1042) of the options of the
// member's option text, the current value selected, and the "X" OK button. Picking an option (with
// the mouse or the keyboard) chooses it and closes the editor at once, as OK does.
#pragma once

#include "app/dialogs/DataItemWidget.h"

#include <string>
#include <vector>

class QComboBox;

// The editor and its controls by id (their object names).
enum DataItemSwitchControl : int {
    kSwitchEditorTemplate = 492,
    kSwitchEditorChoice = 1042,
};

class CDataItemSwitch : public DataItemWidget
{
    Q_OBJECT

public:
    // optionText: the member's options (kept as a copy); current: its value.
    CDataItemSwitch(const std::string& optionText, const std::string& current, CDataPage* page);

    // Fills the list and selects the option equal to the value (without regard to case); none
    // is selected when no option matches.
    void LoadControls() override;
    bool TakeControls() override;

    // The list's selection changed to index (-1: none): the chosen text becomes that option's
    // (the value at opening for none) and the editor closes as by OK.
    void OnSelchangeCombo(int index);

    QComboBox* Combo() const { return m_combo; }

private:
    std::string m_optionText;
    std::vector<std::string> m_options;
    QComboBox* m_combo;
};
