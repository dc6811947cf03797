// What the viewport setup dialog holds and the rules it follows, without the window: the style
// (one of six arrangements of the viewports), the view chosen for each of the four viewport
// positions, and the near and far clipping distances. The dialog (app/dialogs/ViewportSetup.h)
// shows and edits these values; the viewport setup command reads them from the render engine
// before it shows the dialog and applies them after OK.
#pragma once

#include <cstdint>
#include <string>

class RenderEngine;

// Six styles; each is a viewport layout with a preset of views.
inline constexpr int kViewportSetupStyles = 6;
// The nine items of each view list: Top, Front, Right, Bottom, Back, Left, 3D, None, and a dashed
// entry shown for a viewport that has no camera.
inline constexpr int kViewItemCount = 9;
inline constexpr int kViewItemNone = 7;
inline constexpr int kViewItemNoCamera = 8;
// The last number that names a view (no camera, as 7 and 8 do); larger ones leave a viewport as
// it is.
inline constexpr int kViewItemLastNoCamera = 9;
extern const char* const kViewItemNames[kViewItemCount];

// Refusal of near and far values that the cameras cannot use.
inline constexpr const char* kViewportSetupCaption = "Viewport Setup";
inline constexpr const char* kViewportSetupClippingMessage =
    "The near distance must be above 0 and less than the far distance.";

struct ViewportSetupValues
{
    int style = 0;               // 0..5
    int views[4] = {0, 1, 2, 3}; // item indices of top-left, top-right, bottom-left, bottom-right
    float nearZ = 0.0f;
    float farZ = 0.0f;
};

// Style 0..5 to layout 1, 5, 3, 2, 6, 4; any other style gives layout 1.
uint32_t ViewportLayoutOfStyle(int style);
// The style showing a layout; a layout outside 1..6 shows style 0.
int ViewportStyleOfLayout(uint32_t layout);
// Item 0..8 to view kind 2, 3, 1, 9, 16, 8, 4, 0, 0; any other item gives 0 (no camera).
uint32_t ViewKindOfViewItem(int item);
// The item showing a viewport: the dashed item when its kind names a camera the viewport does not
// have (hasCamera false), the item of its kind, None for a kind that names no camera.
int ViewItemOfViewKind(uint32_t kind, bool hasCamera);
// Sets the four views to the style's preset (a style outside 0..5 changes nothing).
void ApplyViewportSetupPreset(ViewportSetupValues* values, int style);
// Whether the cameras can use near and far: 0 < near < far, both finite. False with the message
// to show.
bool CheckViewportSetupClipping(const ViewportSetupValues& values, std::string* message);

// The values the render engine shows: its layout's style, the item of each viewport position, and
// the 3D camera's near and far planes (0 when it has none).
ViewportSetupValues ReadViewportSetup(const RenderEngine& engine);
// Applies accepted values: the style's layout, the four view kinds (a view number outside 0..9
// leaves its viewport as it is), near and far in every camera (only when
// CheckViewportSetupClipping accepts them), then renders every viewport.
void ApplyViewportSetup(RenderEngine* engine, const ViewportSetupValues& values);
