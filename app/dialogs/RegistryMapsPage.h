// CRegistryMapsPage: the engine registry browser's list of registered texture maps (list 1113)
// with their origin, size, base and palette. Renaming a map that belongs to a pixelmap item sends
// Hint::RegistryItemChanged with the item.
#pragma once

#include "app/dialogs/RegistryListPage.h"

// The page and its controls by id (their object names).
enum RegistryMapsControl : int {
    kRegistryMapsTemplate = 190,
    kRegistryMapsList = 1113,
};

class CRegistryMapsPage : public RegistryListPage
{
    Q_OBJECT

public:
    explicit CRegistryMapsPage(CTrellikDoc* doc, QWidget* parent = nullptr);
};
