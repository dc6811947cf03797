// The choosers some property pages open, as settable functions: the model selection dialog (the
// object page's "Select..."), the material selection dialog in pixelmap mode (the material texture
// page's "Select...") and the texture chooser (the material colour page's table "Select" buttons).
// Without a function set, each runs its dialog modally: the model chooser CModelSelectionDialog,
// the pixelmap chooser CMaterialSelectionDialog in pixelmap mode over the document's pixelmap
// root, the texture chooser CSelectTextureDialog. Setting an empty function puts that default
// back.
#pragma once

#include "tessera.h"

#include <functional>

class CPixelmapObject;
class CTrellikDoc;
class QWidget;

// Each runs its chooser over parent and returns true when the user ended it with OK, with the
// choice stored (which may still be null when nothing was picked). False leaves the choice alone.
using ModelChooser = std::function<bool(QWidget* parent, ts_model** model)>;
using PixelmapChooser =
    std::function<bool(QWidget* parent, CTrellikDoc* document, CPixelmapObject** pixelmap)>;
// kind: 0 textures, 1 shade tables, 2 blend tables (the texture chooser's kinds).
using TableChooser = std::function<bool(QWidget* parent, int kind, ts_pixelmap** table)>;

void SetModelChooser(ModelChooser chooser);
void SetPixelmapChooser(PixelmapChooser chooser);
void SetTableChooser(TableChooser chooser);

bool ChooseModel(QWidget* parent, ts_model** model);
bool ChoosePixelmap(QWidget* parent, CTrellikDoc* document, CPixelmapObject** pixelmap);
bool ChooseTable(QWidget* parent, int kind, ts_pixelmap** table);
