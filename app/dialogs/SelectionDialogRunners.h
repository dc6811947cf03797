// How the member editors of the data page run the model and material selection dialogs.
//
// The actor editor's "Browse..." chooses a registered model, the material editor's a material or a
// pixelmap of the document's trees, each through a modal selection dialog. The editors never name
// those dialogs: they call the runners below, which the dialogs' own code installs. Until a runner
// is installed, running it says "The model selection dialog is not available yet." (or "The
// material selection dialog ...") with the information icon and chooses nothing. Tests install
// scripted runners.
//
// A runner runs its dialog modally under parent and returns what was chosen after OK, or null
// for Cancel or no choice. Installing an empty function puts the default back.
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

void SetModelSelectionRunner(ModelSelectionRunner runner);
void SetMaterialSelectionRunner(MaterialSelectionRunner runner);
void SetPixelmapSelectionRunner(PixelmapSelectionRunner runner);

ts_model* RunModelSelection(QWidget* parent);
CMaterialObject* RunMaterialSelection(CMaterialObject* root, CTrellikDoc& document,
                                      QWidget* parent);
CPixelmapObject* RunPixelmapSelection(CPixelmapObject* root, CTrellikDoc& document,
                                      QWidget* parent);
