/*
 * Shared helpers for the main frame's commands. They find the document and render engine to act
 * on, and the selected world object that has an actor. They show message boxes and file dialogs
 * through the platform UI. They also compare file extensions and path endings without regard to
 * letter case.
 */
#include "app/shell/FrameCommandHelpers.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/shell/3DView.h"
#include "app/shell/MainFrm.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <cctype>

namespace frame_helpers {

namespace {

// Equal only when both strings have the same length and each byte matches ignoring case, so "OBJ"
// equals "obj". The cast to unsigned char keeps bytes above 127 valid arguments for std::tolower.
bool SameLetters(const std::string& a, const char* b)
{
    const std::string other(b);
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

} // namespace

CTrellikDoc* ActiveDocument(const CMainFrame& frame)
{
    // The frame's own document comes first. Otherwise the active view's document is used if that
    // view is a C3DView, and null if it is not.
    if (CTrellikDoc* document = frame.GetDocument())
        return document;
    if (auto* view = dynamic_cast<C3DView*>(frame.GetActiveView()))
        return view->GetDocument();
    return nullptr;
}

RenderEngine* EngineOf(CTrellikDoc* document)
{
    return document != nullptr ? document->GetRenderEngine() : nullptr;
}

RenderEngine* ActiveEngine(const CMainFrame& frame)
{
    return EngineOf(ActiveDocument(frame));
}

CWorldObject* SelectedObjectWithActor(CTrellikDoc* document)
{
    CWorldObject* object = document != nullptr ? document->GetSelectedWorldObject(0) : nullptr;
    // Null both when nothing is selected and when the selected object has no actor.
    return object != nullptr && object->GetActor() != nullptr ? object : nullptr;
}

int Tell(const std::string& text, const std::string& caption, unsigned type)
{
    return platform::Ui().messageBox->Show(text, caption, type);
}

std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request)
{
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    // A cancelled dialog yields an empty list whatever paths it holds.
    if (!result.accepted)
        return {};
    return result.paths;
}

std::string ChooseFile(platform::FileDialogMode mode, const char* filter, const char* extension)
{
    platform::FileDialogRequest request;
    request.mode = mode;
    request.filter = filter;
    request.defaultExtension = extension;
    // The commands ask themselves before a file is replaced.
    request.confirmOverwrite = false;
    const std::vector<std::string> paths = ChooseFiles(request);
    // Only the first chosen path is returned; the result is empty when the dialog was cancelled.
    return paths.empty() ? std::string() : paths.front();
}

std::string ExtensionOf(const std::string& path)
{
    const std::string dotted = platform::Extension(path);
    // The first character, the dot, is dropped from the platform's extension, so ".obj" becomes
    // "obj". A path with no extension gives an empty string.
    return dotted.empty() ? std::string() : dotted.substr(1);
}

bool HasExtension(const std::string& path, const char* extension)
{
    return SameLetters(ExtensionOf(path), extension);
}

bool EndsInLetters(const std::string& path, const char* letters)
{
    const size_t n = std::string(letters).size();
    // Compares the last n characters ignoring case, so "model.3DS" ends in "3ds". A path shorter
    // than the letters never matches.
    return path.size() >= n && SameLetters(path.substr(path.size() - n), letters);
}

} // namespace frame_helpers
