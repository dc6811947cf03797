#include "app/shell/MainFrm.h"

#include "app/dialogs/GameTools.h"
#include "app/dialogs/ViewportSetup.h"
#include "app/document/MaterialObject.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/ViewportSetupValues.h"
#include "app/shell/3DView.h"
#include "app/shell/Splash.h"
#include "platform/Ui.h"

#include <cstdio>

namespace {

// The bits every transform tool command clears besides the other tools: the reserved tool and
// pick modes and the pick mode.
constexpr uint32_t kToolCommandClears =
    kStatePickModeB | kStatePickModeC | kStatePickMode | kStateToolModeA | kStateToolModeB;
constexpr uint32_t kLevelBits = kStateObjectLevel | kStateLevelC | kStateFaceLevel |
                                kStateVertexLevel | kStateEdgeLevel | kStateLevelM;

void SayNotAvailable(const char* tool)
{
    platform::Ui().messageBox->Show(std::string("The ") + tool + " tool is not available yet.",
                                    std::string(), platform::kMbOk | platform::kMbIconInformation);
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    // The splash window shows while the rest of the window is made.
    CSplashWnd::ShowSplashScreen(this);
    setWindowTitle(QStringLiteral("Trellik"));
    resize(1024, 768);
    SetMaterialStatusText(nullptr);
    // A material the game tools make current shows in the status bar of the frame they run in.
    SetMaterialStatusSetter([](QWidget* owner, CMaterialObject* material) {
        if (auto* frame = qobject_cast<CMainFrame*>(owner))
            frame->SetMaterialStatusText(material);
    });
}

// [SECTION] Views

void CMainFrame::SetActiveView(DocumentView* view)
{
    m_activeView = view;
}

RenderEngine* CMainFrame::ActiveRenderEngine() const
{
    auto* view = dynamic_cast<C3DView*>(m_activeView);
    return view != nullptr ? view->GetRenderEngine() : nullptr;
}

// [SECTION] Status texts

void CMainFrame::SetCoordinateText(const ts_vector3& position)
{
    char text[256];
    std::snprintf(text, sizeof text, "X:%.6f Y:%.6f Z:%.6f", double(position.v[0]),
                  double(position.v[1]), double(position.v[2]));
    m_coordinateText = QString::fromLatin1(text);
}

void CMainFrame::SetMaterialStatusText(CMaterialObject* material)
{
    if (material == nullptr) {
        m_materialStatusText = QStringLiteral("Mat: (no material selected)");
        return;
    }
    const char* name = material->GetName();
    m_materialStatusText = QStringLiteral("Mat: ") + QString::fromUtf8(name != nullptr ? name : "");
}

// [SECTION] Edit modes

void CMainFrame::OnTranslateMode()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    flags |= kStateTranslate;
    flags &= ~(kStateRotate | kStateScale | kToolCommandClears);
    RenderEngine::SetStateFlags(flags);
    SyncToolsBar();
}

void CMainFrame::OnRotateMode()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    flags |= kStateObjectLevel;
    flags &= ~(kLevelBits & ~kStateObjectLevel);
    flags |= kStateRotate;
    flags &= ~(kStateScale | kStateTranslate | kToolCommandClears);
    RenderEngine::SetStateFlags(flags);
    SyncToolsBar();
}

void CMainFrame::OnScaleMode()
{
    uint32_t flags = RenderEngine::GetStateFlags();
    flags |= kStateScale;
    flags &= ~(kStateRotate | kStateTranslate | kToolCommandClears);
    RenderEngine::SetStateFlags(flags);
    SyncToolsBar();
}

void CMainFrame::SyncToolsBar() {}

// [SECTION] Forwarded commands

void CMainFrame::OnConfigureViewports()
{
    RenderEngine* engine = ActiveRenderEngine();
    if (engine == nullptr)
        return;
    CViewportSetup dialog(this);
    dialog.SetValues(ReadViewportSetup(*engine));
    if (dialog.exec() == QDialog::Accepted)
        ApplyViewportSetup(engine, dialog.Values());
}

void CMainFrame::ManualMapSelection()
{
    SayNotAvailable("manual mapping");
}

void CMainFrame::RoadMapSelection()
{
    SayNotAvailable("road mapping");
}

void CMainFrame::EditSelectionMapping()
{
    SayNotAvailable("edit mapping");
}

void CMainFrame::OnSmoothingGroups()
{
    SayNotAvailable("smoothing groups");
}
