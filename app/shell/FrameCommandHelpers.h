// What the main frame's command families share: the active document and its render engine, the
// message box and file dialog facades as the commands use them, and the extension tests of the
// files they are given. Private to the frame's sources.
#pragma once

#include "platform/FileDialog.h"

#include <string>
#include <vector>

class CMainFrame;
class CTrellikDoc;
class CWorldObject;
class RenderEngine;

namespace frame_helpers {

// The frame's document, else the document of its active 3D view; null without either.
CTrellikDoc* ActiveDocument(const CMainFrame& frame);
// The document's render engine; null without a document.
RenderEngine* EngineOf(CTrellikDoc* document);
// The active document's render engine, or null.
RenderEngine* ActiveEngine(const CMainFrame& frame);

// The document's selected object (the first of the selection) when it has an actor, else null;
// null without a document.
CWorldObject* SelectedObjectWithActor(CTrellikDoc* document);

// A message box through the facade; the answer.
int Tell(const std::string& text, const std::string& caption, unsigned type);

// The paths chosen in a file dialog of the request (none when it was cancelled).
std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request);
// One path chosen in an open or save dialog with the filter and default extension; "" when
// cancelled. Save dialogs leave the question of replacing a file to the caller.
std::string ChooseFile(platform::FileDialogMode mode, const char* filter, const char* extension);

// The extension of the path's file name (after its last "."; "" without one).
std::string ExtensionOf(const std::string& path);
// Whether the extension of the path's file name is extension, letter case ignored.
bool HasExtension(const std::string& path, const char* extension);
// Whether the path's last three characters are letters, letter case ignored ("a.xmat" ends in
// "mat").
bool EndsInLetters(const std::string& path, const char* letters);

} // namespace frame_helpers
