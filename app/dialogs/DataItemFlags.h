// CDataItemFlags: the member editor of a flags member: a list (1797, one column "Flag") with one
// row per option of the member's option text, ticked when the value has any of the option's bits,
// and the "X" OK button. A click on a row's check icon ticks or clears it; OK turns the changed
// ticks into the value (FlagsAfterTicks: bits no option names are kept), Cancel keeps the value.
#pragma once

#include "app/dialogs/DataItemWidget.h"
#include "app/gamedata/FlagOptions.h"

#include <string>
#include <vector>

class DataItemStateList;

// The editor and its controls by id (their object names).
enum DataItemFlagsControl : int {
    kFlagsEditorTemplate = 508,
    kFlagsEditorList = 1797,
};

class CDataItemFlags : public DataItemWidget
{
    Q_OBJECT

public:
    // optionText: the member's options (kept as a copy); value: its value.
    CDataItemFlags(const std::string& optionText, uint32_t value, CDataPage* page);

    void LoadControls() override;
    bool TakeControls() override;

    // A click on row's check icon toggles it.
    void OnClickList(int row);

    DataItemStateList* List() const { return m_list; }

private:
    std::string m_optionText;
    std::vector<FlagOption> m_options;
    uint32_t m_opened = 0; // the value the rows were ticked from
    DataItemStateList* m_list;
};
