// CRegistryModelsPage: the engine registry browser's list of registered models (list 1111) with
// their vertex and face counts. Renaming a model tells no one.
#pragma once

#include "app/dialogs/RegistryListPage.h"

// The page and its controls by id (their object names).
enum RegistryModelsControl : int {
    kRegistryModelsTemplate = 188,
    kRegistryModelsList = 1111,
};

class CRegistryModelsPage : public RegistryListPage
{
    Q_OBJECT

public:
    explicit CRegistryModelsPage(QWidget* parent = nullptr);
};
