// COptionsColoursPage: the "Colours" page of the Preferences sheet: the viewports' background
// colour in a swatch (1762) and a "&Select..." button (1334) that edits it in the colour dialog.
// The colour is the render engine's, read when the page is made and kept as an RGB 565 word with
// five bits of green (PreferencePages.h). Apply sets it on the render engine and renders every
// view, and only when the page was shown during the sheet's run.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/PreferencePages.h"

class CTrellikDoc;
class ColourSwatch;
class RenderEngine;

// The page and its controls by id (their object names).
enum OptionsColoursControl : int {
    kOptionsColoursTemplate = 447,
    kOptionsBackgroundSwatch = 1762,
    kOptionsBackgroundSelect = 1334,
};

class COptionsColoursPage : public CPropertyPage
{
    Q_OBJECT

public:
    // doc may be null, or have no render engine: the page then shows black and applies nothing.
    explicit COptionsColoursPage(CTrellikDoc* doc, QWidget* parent = nullptr);

    bool OnSetActive() override;
    // Button 1334.
    void OnSelect();
    void Apply();

    ColourSwatch* GetSwatch() const { return m_swatch; }

    int m_activated = 0;
    ColoursPageValues m_values;

private:
    CTrellikDoc* m_doc;
    RenderEngine* m_engine;
    ColourSwatch* m_swatch = nullptr;
};
