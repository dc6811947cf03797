// COptionsSavingPage: the "Saving" page of the Preferences sheet: how identifiers are named when
// actors, models, materials and pixelmaps are saved. Per kind, "Do nothing", "Force ext" or
// "Force NO ext"; for every kind, "Do nothing", "Force UPPERCASE" or "Force lowercase". The page
// reads the engine layer's option word when first shown; Apply (only after that) replaces the
// page's bits of the word as it then stands and keeps every other bit (PreferencePages.h).
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/PreferencePages.h"

class QButtonGroup;

// The page and its controls by id (their object names): per kind, "Do nothing", "Force ext" and
// "Force NO ext"; then the case choices.
enum OptionsSavingControl : int {
    kOptionsSavingTemplate = 496,
    kOptionsActorsAsNamed = 1894,
    kOptionsActorsForceExt = 1895,
    kOptionsActorsNoExt = 1896,
    kOptionsModelsAsNamed = 1880,
    kOptionsModelsForceExt = 1886,
    kOptionsModelsNoExt = 1887,
    kOptionsMaterialsAsNamed = 1888,
    kOptionsMaterialsForceExt = 1889,
    kOptionsMaterialsNoExt = 1890,
    kOptionsPixelmapsAsNamed = 1891,
    kOptionsPixelmapsForceExt = 1892,
    kOptionsPixelmapsNoExt = 1893,
    kOptionsCaseAsNamed = 1881,
    kOptionsCaseUpper = 1882,
    kOptionsCaseLower = 1883,
};

class COptionsSavingPage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit COptionsSavingPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void DoDataExchange(bool save) override;
    void Apply();

    int m_activated = 0;
    SavingPageValues m_values;

private:
    QButtonGroup* m_extension[kSavingRows] = {};
    QButtonGroup* m_case = nullptr;
};
