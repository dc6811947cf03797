// COptionsTransparencyPage: the "Transparency" page of the Preferences sheet: whether textures
// loaded later keep their transparent pixels ("Allow transparency", 1852) or have them replaced
// by a colour ("Replace transparency with:", 1851), shown in a swatch (1853) and chosen with
// "Select colour..." (1334). Choosing 1852 enables its label (1900) and disables the other label
// (1901), the swatch and the button; choosing 1851 does the reverse. First shown, the page reads
// the transparency options; while transparency is allowed the swatch stays empty until a colour
// is chosen. Apply (only after the page was shown) stores the choice and the colour.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/PreferencePages.h"

class ColourSwatch;
class QButtonGroup;
class QLabel;
class QPushButton;

// The page and its controls by id (their object names).
enum OptionsTransparencyControl : int {
    kOptionsTransparencyTemplate = 478,
    kOptionsAllowTransparency = 1852,
    kOptionsReplaceTransparency = 1851,
    kOptionsAllowLabel = 1900,
    kOptionsReplaceLabel = 1901,
    kOptionsTransparencySwatch = 1853,
    kOptionsTransparencySelect = 1334,
};

class COptionsTransparencyPage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit COptionsTransparencyPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void DoDataExchange(bool save) override;
    // A click on 1852 (kTransparencyAllow) or 1851 (kTransparencyReplace).
    void OnChoiceClicked(int choice);
    // Button 1334.
    void OnSelectColour();
    void Apply();

    ColourSwatch* GetSwatch() const { return m_swatch; }

    int m_activated = 0;
    TransparencyPageValues m_values;

private:
    // Enables the controls of the choice.
    void EnableFor(int choice);

    QButtonGroup* m_choice = nullptr;
    QLabel* m_allowLabel = nullptr;
    QLabel* m_replaceLabel = nullptr;
    ColourSwatch* m_swatch = nullptr;
    QPushButton* m_select = nullptr;
};
