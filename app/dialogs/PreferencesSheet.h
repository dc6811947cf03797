// The "Preferences" sheet: the pages Colours, Loading, Saving, Optimisations, Interface and
// Transparency (the first shown first) over the current settings, run modally. What each page
// reads and writes is in PreferencePages.h.
#pragma once

class CTrellikDoc;
class QWidget;

// Runs the sheet over the document (whose render engine the Colours page edits; may be null) with
// the parent. On OK each page that was shown during the run applies its values, in the pages'
// order; a page never shown changes nothing. Cancel changes nothing. The sheet's result
// (QDialog::Accepted or Rejected).
int RunPreferences(CTrellikDoc* doc, QWidget* parent);
