// The "Tessera Registry" sheet: the pages of the document's actors (from its world actor), models,
// materials, maps, tables and the Stats page, over what the engine holds, run modally. The pages
// do their own renaming (RegistryBrowser.h).
#pragma once

class CTrellikDoc;
class QWidget;

// Runs the sheet over the document (may be null: no actors) with the parent. Renames are made by
// the pages' Set buttons as the user presses them, so Cancel keeps them too; OK then sends
// Hint::HierarchyRebuilt (no object). The sheet's result (QDialog::Accepted or Rejected).
int RunRegistryBrowser(CTrellikDoc* doc, QWidget* parent);
