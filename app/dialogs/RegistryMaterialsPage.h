// CRegistryMaterialsPage: the engine registry browser's list of registered materials (list 1112)
// with their lighting values, palette ramp and referenced tables and texture. Renaming a material
// that belongs to a material item sends Hint::MaterialChanged with the item.
#pragma once

#include "app/dialogs/RegistryListPage.h"

// The page and its controls by id (their object names).
enum RegistryMaterialsControl : int {
    kRegistryMaterialsTemplate = 189,
    kRegistryMaterialsList = 1112,
};

class CRegistryMaterialsPage : public RegistryListPage
{
    Q_OBJECT

public:
    explicit CRegistryMaterialsPage(CTrellikDoc* doc, QWidget* parent = nullptr);
};
