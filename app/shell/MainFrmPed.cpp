// CMainFrame: the ped export. The file dialog chooses where, the scene's first object (or, when
// the user agrees, the root) is exported by ExportPed (app/tools/PedExport.h).
#include "app/shell/MainFrm.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/tools/PedExport.h"
#include "platform/Ui.h"

#include <string>

using frame_helpers::Tell;

namespace {

constexpr const char* kPedFilter = "Ped Text Files (*.txt)|*.txt||";
constexpr const char* kPedExtension = "txt";
constexpr const char* kNoObjects = "There appear to be no objects available to save.";
constexpr const char* kErrorBang = platform::kCaptionErrorBang;

} // namespace

// The path is chosen before any object is looked for, so with an empty scene the user picks a file
// first and only then hears that nothing is there.
void CMainFrame::SavePed()
{
    if (m_document == nullptr)
        return;
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogMode::Save;
    request.filter = kPedFilter;
    request.defaultExtension = kPedExtension;
    const platform::FileDialogResult chosen = platform::Ui().fileDialog->Show(request);
    // A cancelled dialog, no path or an empty first path ends the command before anything is
    // written.
    if (!chosen.accepted || chosen.paths.empty() || chosen.paths.front().empty())
        return;
    const std::string path = chosen.paths.front();

    CWorldObject* root = m_document->GetRootWorldObject();
    // Only the root's first child is exported; with no children, object stays null and the
    // question below decides between the root and nothing.
    CWorldObject* object = root->GetChildren().empty() ? nullptr : root->GetChildren().front();
    if (object == nullptr) {
        // Any answer but Yes stops without writing the file.
        if (Tell(kNoObjects, kErrorBang, platform::kMbYesNoQuestion) != platform::kIdYes)
            return;
        object = root;
    }
    ExportPed(*m_document, *object, path);
}
