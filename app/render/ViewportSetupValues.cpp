// The viewport setup dialog's tables and checks, and how its values are read from and applied to
// the render engine.
#include "app/render/ViewportSetupValues.h"

#include "app/render/RenderEngine.h"

#include <cmath>

namespace {

// Maps a style index to a layout word. Each value appears once, so style → layout → style returns
// the same style.
constexpr uint32_t kLayoutOfStyle[kViewportSetupStyles] = {1, 5, 3, 2, 6, 4};
// Maps an item index to a view kind. Items 7 and 8 give kViewNone.
constexpr uint32_t kKindOfItem[kViewItemCount] = {kViewTop,    kViewFront, kViewRight,
                                                  kViewBottom, kViewBack,  kViewLeft,
                                                  kView3D,     kViewNone,  kViewNone};
// Each row gives the item numbers for the four positions of one style. Through kKindOfItem, row 0
// is Top, Front, Right, Bottom, and item 6 is 3D.
constexpr int kPresets[kViewportSetupStyles][4] = {{0, 1, 2, 3}, {3, 0, 6, 1}, {0, 3, 1, 6},
                                                   {3, 6, 6, 6}, {0, 3, 1, 6}, {3, 6, 0, 1}};
// Position i of values->views corresponds to this viewport bit.
constexpr uint32_t kPositionBits[4] = {kViewport1, kViewport2, kViewport4, kViewport8};
// The cameras whose near and far the dialog sets.
constexpr uint32_t kCameraKinds[7] = {kViewRight, kViewTop,    kViewFront, kView3D,
                                      kViewLeft,  kViewBottom, kViewBack};

} // namespace

// Indexed the same way as kKindOfItem.
const char* const kViewItemNames[kViewItemCount] = {
    "Top", "Front", "Right", "Bottom", "Back", "Left", "3D", "None", "- - - - - - - -"};

uint32_t ViewportLayoutOfStyle(int style)
{
    // An out-of-range style falls back to kLayoutQuad.
    if (style < 0 || style >= kViewportSetupStyles)
        return kLayoutQuad;
    return kLayoutOfStyle[style];
}

int ViewportStyleOfLayout(uint32_t layout)
{
    for (int style = 0; style < kViewportSetupStyles; style++)
        if (kLayoutOfStyle[style] == layout)
            return style;
    // A layout that is not in the table reads as style 0.
    return 0;
}

uint32_t ViewKindOfViewItem(int item)
{
    if (item < 0 || item >= kViewItemCount)
        return kViewNone;
    return kKindOfItem[item];
}

int ViewItemOfViewKind(uint32_t kind, bool hasCamera)
{
    // The search stops before kViewItemNone, so kViewNone entries never match. A kind whose
    // viewport has no camera reports kViewItemNoCamera instead of its own item.
    for (int item = 0; item < kViewItemNone; item++)
        if (kKindOfItem[item] == kind)
            return hasCamera ? item : kViewItemNoCamera;
    return kViewItemNone;
}

void ApplyViewportSetupPreset(ViewportSetupValues* values, int style)
{
    if (values == nullptr || style < 0 || style >= kViewportSetupStyles)
        return;
    // Only the four views change; style, near and far are left as they were.
    for (int i = 0; i < 4; i++)
        values->views[i] = kPresets[style][i];
}

bool CheckViewportSetupClipping(const ViewportSetupValues& values, std::string* message)
{
    // A near of 0.1 with a far of 1000 passes. A near of 0, a near equal to far, or a NaN fails.
    const bool ok = std::isfinite(values.nearZ) && std::isfinite(values.farZ) &&
                    values.nearZ > 0.0f && values.nearZ < values.farZ;
    if (!ok && message != nullptr)
        *message = kViewportSetupClippingMessage;
    return ok;
}

ViewportSetupValues ReadViewportSetup(const RenderEngine& engine)
{
    ViewportSetupValues values;
    values.style = ViewportStyleOfLayout(engine.GetViewportLayout());
    for (int i = 0; i < 4; i++) {
        uint32_t kind = kViewNone;
        const ts_actor* camera = engine.GetViewportCamera(kPositionBits[i], &kind);
        // A viewport without a camera still records which kind it has, as kViewItemNoCamera.
        values.views[i] = ViewItemOfViewKind(kind, camera != nullptr);
    }
    const ts_actor* camera3d = engine.GetCameraOfKind(kView3D);
    // Near and far are read from the 3D camera only. Without it, values keeps its defaults.
    if (camera3d != nullptr && camera3d->type_data != nullptr) {
        const ts_camera* c = static_cast<const ts_camera*>(camera3d->type_data);
        values.nearZ = c->hither_z;
        values.farZ = c->yon_z;
    }
    return values;
}

void ApplyViewportSetup(RenderEngine* engine, const ViewportSetupValues& values)
{
    if (engine == nullptr)
        return;
    // The layout and view kinds are applied even when the clipping values are refused below.
    engine->SetViewportLayout(ViewportLayoutOfStyle(values.style));
    for (int i = 0; i < 4; i++) {
        // Items 7 to 9 name no camera; a number beyond them (or none chosen) changes nothing.
        if (values.views[i] < 0 || values.views[i] > kViewItemLastNoCamera)
            continue;
        engine->AssignViewKind(kPositionBits[i], ViewKindOfViewItem(values.views[i]));
    }
    // Values the dialog would have refused never reach the cameras.
    const bool clippingUsable = CheckViewportSetupClipping(values, nullptr);
    for (uint32_t kind : kCameraKinds) {
        // When the clipping check fails, the loop breaks on its first pass, so no camera changes.
        if (!clippingUsable)
            break;
        ts_actor* camera = engine->GetCameraOfKind(kind);
        if (camera == nullptr || camera->type_data == nullptr)
            continue;
        ts_camera* c = static_cast<ts_camera*>(camera->type_data);
        c->hither_z = values.nearZ;
        c->yon_z = values.farZ;
    }
    // All viewports are redrawn once, after every change is made.
    engine->RenderViews(kViewportsAll);
}
