// The main frame's settings commands, each the whole of its command: the modal Preferences sheet,
// the engine registry browser and the working folder dialog, run over the active document with
// the frame as parent. Each returns the dialog's result (QDialog::Accepted or Rejected).
#pragma once

class CTrellikDoc;
class QWidget;

// The "Preferences" sheet with the pages Colours, Loading, Saving, Optimisations, Interface and
// Transparency (the first shown first). On OK each page that was shown during the run applies its
// values, in that order; a page never shown changes nothing. Cancel changes nothing.
int RunPreferences(CTrellikDoc* doc, QWidget* parent);

// The "Tessera Registry" sheet with the pages of the document's actors (from its world actor),
// models, materials, maps, tables and the Stats page. Renames are made by the pages' Set buttons
// as the user presses them, so Cancel keeps them too; OK then sends Hint::HierarchyRebuilt (no
// object).
int RunRegistryBrowser(CTrellikDoc* doc, QWidget* parent);

// The working folder dialog; after OK a new folder that is not empty becomes the working folder
// (ApplyWorkingFolder, WorkingFolder.h, which reports a folder that cannot be entered).
int RunWorkingDirectory(CTrellikDoc* doc, QWidget* parent);
