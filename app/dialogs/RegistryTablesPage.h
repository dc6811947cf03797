// CRegistryTablesPage: the engine registry browser's list of registered shade tables (list 1114)
// with the same fields as the maps. Renaming a table that belongs to a pixelmap item sends
// Hint::RegistryItemChanged with the item.
#pragma once

#include "app/dialogs/RegistryListPage.h"

// The page and its controls by id (their object names).
enum RegistryTablesControl : int {
    kRegistryTablesTemplate = 191,
    kRegistryTablesList = 1114,
};

class CRegistryTablesPage : public RegistryListPage
{
    Q_OBJECT

public:
    explicit CRegistryTablesPage(CTrellikDoc* doc, QWidget* parent = nullptr);
};
