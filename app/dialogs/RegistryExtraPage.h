// CRegistryExtraPage: the engine registry browser's "Stats" page, a fixed summary of read-only
// figures: per kind (actors, models, materials, pixelmaps, tables) a count and a memory figure,
// the faces and vertices of the registered models and the preparation memory. The figures are
// taken when the page is made (RegistryStats, RegistryBrowser.h); the engine keeps no memory
// totals, so those show 0.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "app/tools/RegistryBrowser.h"

// The page and its figures' boxes by id (their object names).
enum RegistryExtraControl : int {
    kRegistryStatsTemplate = 219,
    kRegistryActorCount = 2054,
    kRegistryActorMemory = 2055,
    kRegistryModelCount = 2056,
    kRegistryModelMemory = 2057,
    kRegistryMaterialCount = 2058,
    kRegistryMaterialMemory = 2059,
    kRegistryPixelmapCount = 1038,
    kRegistryPixelmapMemory = 1039,
    kRegistryTableCount = 1040,
    kRegistryTableMemory = 1041,
    kRegistryFaceCount = 1042,
    kRegistryVertexCount = 1043,
    kRegistryPreparationMemory = 2060,
};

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
