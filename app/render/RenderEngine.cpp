// RenderEngine: declarations in place; the behaviour follows.
#include "app/render/RenderEngine.h"

const ts_diaghandler WindowsDiagHandler = {"Windows Tessera Error Handler", WindowsDiagWarning,
                                           WindowsDiagFailure};

void WindowsDiagWarning(const char*) {}
void WindowsDiagFailure(const char*) {}
uint32_t TakeFirstFound(void* item, void* out)
{
    *static_cast<void**>(out) = item;
    return 1;
}

int RenderEngine::BeginTessera() { return 1; }
int RenderEngine::EndTessera() { return 1; }
void RenderEngine::SetQuitRequestHandler(QuitRequestHandler) {}
bool RenderEngine::IsQuitPending() { return false; }
void RenderEngine::ClearQuitPending() {}
void RenderEngine::SetDeviceSetups(const std::string&, const std::string&) {}
RenderEngine::RenderEngine() {}
RenderEngine::~RenderEngine() {}
int RenderEngine::StartDevice(WindowSurface*, int32_t, int32_t, FindHookTarget*) { return 0; }
void RenderEngine::SetWorld(ts_actor* world) { m_world = world; }
int RenderEngine::LoadInternalData() { return 0; }
int RenderEngine::StopDevice() { return 1; }
int RenderEngine::Start3DfxDevice() { return 0; }
int RenderEngine::RestartWindowDevice() { return 0; }
void RenderEngine::SetRenderSuspended(int) {}
int RenderEngine::IsRenderSuspended() { return 0; }
int RenderEngine::SetViewportLayout(uint32_t) { return 1; }
int RenderEngine::BuildViewports() { return 1; }
int RenderEngine::FreeViewports() { return 1; }
void RenderEngine::Resize(int32_t, int32_t, int32_t, int32_t) {}
void RenderEngine::ResolveViewCameras() {}
ts_actor* RenderEngine::GetCameraOfKind(uint32_t) const { return nullptr; }
void RenderEngine::AssignViewKind(uint32_t, uint32_t) {}
ts_actor* RenderEngine::GetViewportCamera(uint32_t, uint32_t*) const { return nullptr; }
ts_pixelmap* RenderEngine::GetViewportBuffer(uint32_t) const { return nullptr; }
uint32_t RenderEngine::SetActiveViewportAt(int32_t, int32_t) { return 0; }
int RenderEngine::SetActiveViewport(uint32_t) { return 1; }
int RenderEngine::ToViewportPoint(int32_t*, int32_t*) const { return 0; }
uint32_t RenderEngine::HitTestViewport(int32_t, int32_t) const { return 0; }
void RenderEngine::ClampToViewport(uint32_t, int32_t*, int32_t*) const {}
void RenderEngine::FitCameraExtents(ts_actor*) {}
void RenderEngine::TrackPointer(int, int32_t, int32_t) {}
int RenderEngine::RenderViews(uint32_t) { return 1; }
void RenderEngine::SetPalette(ts_pixelmap* palette) { m_palette = palette; }
void RenderEngine::SetPaletteObject(ts_pixelmap*, const char*) {}
ts_pixelmap* RenderEngine::GetCurrentPalette() { return nullptr; }
ts_pixelmap* RenderEngine::GetInternalShadeTable() { return nullptr; }
void RenderEngine::SetBackground(ts_pixelmap* background) { m_background = background; }
ts_pixelmap* RenderEngine::GetViewportDepthBuffer(uint32_t) const { return nullptr; }
void RenderEngine::SetFindHookTarget(FindHookTarget*) {}
FindHookTarget* RenderEngine::GetFindHookTarget() { return nullptr; }
ts_material* RenderEngine::FindMaterialHook(const char*) { return nullptr; }
ts_model* RenderEngine::FindModelHook(const char*) { return nullptr; }
ts_pixelmap* RenderEngine::FindTableHook(const char*) { return nullptr; }
ts_pixelmap* RenderEngine::FindMapHook(const char*) { return nullptr; }
ts_material* RenderEngine::RegisterMaterialsFromFile(const char*, const char*, const char*) { return nullptr; }
ts_model* RenderEngine::RegisterModelsFromFile(const char*, const char*, const char*) { return nullptr; }
ts_pixelmap* RenderEngine::RegisterTablesFromFile(const char*, const char*, const char*) { return nullptr; }
int RenderEngine::SaveRenderSettings() { return 1; }
int RenderEngine::LoadRenderSettings() { return 1; }
uint32_t RenderEngine::GetStateFlags() { return 0; }
void RenderEngine::SetStateFlags(uint32_t) {}
uint32_t RenderEngine::GetHookOptionFlags() { return 0; }
void RenderEngine::SetHookOptionFlags(uint32_t) {}
SelectionSet* RenderEngine::GetSelection(uint32_t) const { return nullptr; }
uint32_t RenderEngine::GetSelectionCounts(uint32_t*, uint32_t*, uint32_t*, uint32_t*) const { return 0; }
int RenderEngine::EditSelection(uint32_t, const SelectionSet*) { return 0; }
void RenderEngine::HighlightSelection(uint32_t) {}
uint32_t RenderEngine::GetSelectionHighlight(uint32_t) const { return 0; }
int RenderEngine::PickInViewport(uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, CSelectionHint*) { return 0; }
ts_material* RenderEngine::PickItemAt(uint32_t, int32_t, int32_t) { return nullptr; }
ts_face* RenderEngine::FindFaceWithEdge(ts_model*, const ts_face*, uint16_t, uint16_t) { return nullptr; }
int32_t RenderEngine::FaceIndex(const ts_model*, const ts_face*) { return -1; }
