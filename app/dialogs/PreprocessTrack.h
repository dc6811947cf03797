// The track-preprocess command (F9): the settings dialog over the frame, then, after OK, the run
// on the settings it holds (PreprocessPipeline.h). The document is left alone: the run works on a
// world object of its own.
#pragma once

class CTrellikDoc;
class QWidget;

// frame: the window the settings dialog belongs to (may be null); document: the active document,
// which the run never reads or changes (may be null).
void PreprocessTrack(QWidget* frame, CTrellikDoc* document);
