// CRegistryExtraPage: the engine registry browser's "Stats" page, a fixed summary of read-only
// figures: per kind (actors, models, materials, pixelmaps, tables) a count and a memory figure,
// the faces and vertices of the registered models and the preparation memory. The figures are
// taken when the page is made (RegistryStats, RegistryBrowser.h); the engine keeps no memory
// totals, so those show 0.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/RegistryBrowser.h"

class CRegistryExtraPage : public CPropertyPage
{
    Q_OBJECT

public:
    // root: the actor tree the actors are counted in (null: none are).
    explicit CRegistryExtraPage(ts_actor* root = nullptr, QWidget* parent = nullptr);

    void DoDataExchange(bool save) override;

    // The thirteen figures.
    RegistryStats m_figures;
};
