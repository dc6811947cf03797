// The one registry of the selection dialogs the application plugs into other dialogs: the model
// selection, the material selection in its material and pixelmap modes, and the texture chooser
// for shade and blend tables.
//
// An editor never names those dialogs: it runs the selection below, which goes through the runner
// installed for it. What happens while no runner is installed is the caller's choice. The data
// page's member editors say "The model selection dialog is not available yet." (or "The material
// selection dialog ...") with the information icon and choose nothing; the property pages run the
// dialog themselves (the model selection dialog, the material selection dialog in pixelmap mode,
// the texture chooser). Tests install scripted runners.
//
// A runner runs its dialog modally under parent and returns what was chosen after OK, or null
// for Cancel or no choice; a null choice leaves the caller's value as it was. Installing an empty
// function puts the default back.
#pragma once

#include "tessera.h"

#include <functional>

class CMaterialObject;
class CPixelmapObject;
class CTrellikDoc;
class QWidget;

// The model selection dialog: constructed with parent, run modally; its chosen model.
using ModelSelectionRunner = std::function<ts_model*(QWidget* parent)>;
// The material selection dialog in its material mode over root (the document's material root),
// with the document, no main frame and parent; its chosen material object.
using MaterialSelectionRunner =
    std::function<CMaterialObject*(CMaterialObject* root, CTrellikDoc& document, QWidget* parent)>;
// The same dialog in its pixelmap mode over root (the document's pixelmap root); its chosen
// pixelmap object.
using PixelmapSelectionRunner =
    std::function<CPixelmapObject*(CPixelmapObject* root, CTrellikDoc& document, QWidget* parent)>;
// The texture chooser over the tables of kind (0 textures, 1 shade tables, 2 blend tables); its
// chosen table.
using TableSelectionRunner = std::function<ts_pixelmap*(QWidget* parent, int kind)>;

void SetModelSelectionRunner(ModelSelectionRunner runner);
void SetMaterialSelectionRunner(MaterialSelectionRunner runner);
void SetPixelmapSelectionRunner(PixelmapSelectionRunner runner);
void SetTableSelectionRunner(TableSelectionRunner runner);

// What a selection does while no runner is installed for it.
enum class WithoutRunner {
    SayNotAvailable, // tell the user the dialog is not available yet; choose nothing
    RunDialog,       // run the selection dialog itself
};

ts_model* RunModelSelection(QWidget* parent,
                            WithoutRunner without = WithoutRunner::SayNotAvailable);
CMaterialObject* RunMaterialSelection(CMaterialObject* root, CTrellikDoc& document,
                                      QWidget* parent);
// Without a document no runner can serve: the dialog runs over one empty "General" tab.
CPixelmapObject* RunPixelmapSelection(CPixelmapObject* root, CTrellikDoc* document, QWidget* parent,
                                      WithoutRunner without = WithoutRunner::SayNotAvailable);
ts_pixelmap* RunTableSelection(QWidget* parent, int kind, WithoutRunner without);
