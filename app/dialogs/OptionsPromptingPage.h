// COptionsPromptingPage: the "Loading" page of the Preferences sheet. For models, materials,
// pixelmaps and shade tables, whether the find hooks ask the user for a missing item ("Prompt
// for") or use a default ("Use default"), and whether they keep every item of the file they read
// ("Keep all loaded?"). The page reads the find hooks' option word when first shown; Apply (only
// after that) stores the word rebuilt from the page alone (PreferencePages.h).
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/PreferencePages.h"

class QButtonGroup;
class QCheckBox;

// The page and its controls by id (their object names): per kind, "Prompt for", "Use default"
// and "Keep all loaded?".
enum OptionsPromptingControl : int {
    kOptionsPromptingTemplate = 240,
    kOptionsPromptModels = 1234,
    kOptionsDefaultModels = 1235,
    kOptionsKeepModels = 1289,
    kOptionsPromptMaterials = 1236,
    kOptionsDefaultMaterials = 1237,
    kOptionsKeepMaterials = 1222,
    kOptionsPromptPixelmaps = 1238,
    kOptionsDefaultPixelmaps = 1239,
    kOptionsKeepPixelmaps = 1223,
    kOptionsPromptShadeTables = 1240,
    kOptionsDefaultShadeTables = 1241,
    kOptionsKeepShadeTables = 1224,
};

class COptionsPromptingPage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit COptionsPromptingPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void DoDataExchange(bool save) override;
    void Apply();

    int m_activated = 0;
    LoadingPageValues m_values;

private:
    QButtonGroup* m_radios[kLoadingRows] = {};
    QCheckBox* m_keep[kLoadingRows] = {};
};
