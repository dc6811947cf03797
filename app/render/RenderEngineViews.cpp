// RenderEngine: viewport layouts, view kinds and cameras, the active viewport, window points, and
// the one drawing routine of the 3D view.
//
// One back buffer and one depth buffer serve every viewport: a viewport's colour buffer is a
// sub-pixelmap of the back buffer with its origin at its centre, its depth buffer the same
// rectangle of the depth buffer with its origin at the top-left corner. In the single-viewport
// layout, viewport 1 is the back and depth buffer themselves. Engine drawing calls take positions
// relative to a pixelmap's origin; the rectangles here are in pixels from the top-left corner, and
// the helpers below convert.
#include "app/render/RenderEngine.h"

#include "app/glue/OverlayDrawing.h"
#include "app/glue/SceneRender.h"
#include "app/render/RenderEngineShared.h"
#include "app/render/SceneDrawStandIn.h"

namespace {

// Overlay colours and texts.
constexpr uint32_t kOutlineColour = 255;
// Colour that DrawActiveMark draws with to wipe the active mark from the viewport that stops being
// active.
constexpr uint32_t kEraseColour = 0;
constexpr uint32_t kLabelFill = 0;
constexpr uint32_t kLabelOutline = 255;
constexpr uint32_t kLabelText = 255;
// Starting point of each viewport's camera label, handed to DrawTextBox by pointer.
constexpr int16_t kLabelX = 4;
constexpr int16_t kLabelY = 4;
constexpr uint32_t kInformationColour = 0xFFFFFFFF;
// The information lines are placed from the viewport's top-left corner and converted to
// origin-relative positions when drawn; the second line sits kInformationLineGap pixels below the
// first.
constexpr int32_t kInformationX = 6;
constexpr int32_t kInformationY = 6;
constexpr int32_t kInformationLineGap = 10;
constexpr const char* kInformationText = "Information";
constexpr const char* kInformationRule = "-----------";
// Value the depth buffer is filled with wherever RenderViews clears it.
constexpr uint32_t kDepthClear = 0xFFFFFFFF;

// Index i of every per-viewport array (colour, depth, camera, view kind, label rectangle) belongs
// to kViewportBits[i].
constexpr uint32_t kViewportBits[4] = {kViewport1, kViewport2, kViewport4, kViewport8};

// A missing viewport counts as zero-sized, so in decide_viewport and ToViewportPoint any positive
// x or y lies right of or below it.
int32_t width_of(const ts_pixelmap* pm)
{
    return pm != nullptr ? pm->width : 0;
}

int32_t height_of(const ts_pixelmap* pm)
{
    return pm != nullptr ? pm->height : 0;
}

// Outline of (x, y, w, h) given from the pixelmap's top-left corner.
void outline(ts_pixelmap* pm, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    if (pm == nullptr || w <= 0 || h <= 0)
        return;
    TsPixelmapRectangle(pm, x - pm->origin_x, y - pm->origin_y, w, h, colour);
}

void fill_rectangle(ts_pixelmap* pm, const ViewportRect& r, uint32_t colour)
{
    // Empty or inverted rectangles are skipped. For example, on a 640x480 back buffer with origin
    // (320,240), the rectangle (320,0)-(640,240) is filled from (0,-240) with size 320x240.
    if (pm == nullptr || r.right <= r.left || r.bottom <= r.top)
        return;
    TsPixelmapRectangleFill(pm, r.left - pm->origin_x, r.top - pm->origin_y, r.right - r.left,
                            r.bottom - r.top, colour);
}

} // namespace

// [SECTION] Layouts

int RenderEngine::ViewportIndex(uint32_t bit)
{
    // Returns -1 for a value that is not exactly one viewport bit, such as two bits combined.
    for (int i = 0; i < 4; i++)
        if (bit == kViewportBits[i])
            return i;
    return -1;
}

// Gives the viewport's rectangle in pixels from the buffer's top-left corner, or false when the
// layout has no such viewport. The index must be 0 to 3, because it indexes the four-entry tables
// unchecked.
bool RenderEngine::ViewportRectangle(int index, ViewportRect* rect) const
{
    const int32_t W = m_bufferWidth, H = m_bufferHeight;
    // The halves round down: a 641x480 buffer gives w2 = 320, so the right-hand boxes span 320 to
    // 640.
    const int32_t w2 = W / 2, h2 = H / 2;
    struct Box
    {
        bool present;
        int32_t x, y, w, h;
    };
    Box box = {false, 0, 0, 0, 0};
    switch (m_layout) {
    case kLayoutQuad: {
        const Box boxes[4] = {{true, 0, 0, w2, h2},
                              {true, w2, 0, w2, h2},
                              {true, 0, h2, w2, h2},
                              {true, w2, h2, w2, h2}};
        box = boxes[index];
        break;
    }
    case kLayoutSingle:
        if (index == 0)
            box = {true, 0, 0, W, H};
        break;
    case kLayoutTwoAboveOneBelow: {
        const Box boxes[4] = {
            {true, 0, 0, w2, h2}, {true, w2, 0, w2, h2}, {true, 0, h2, W, h2}, {false, 0, 0, 0, 0}};
        box = boxes[index];
        break;
    }
    case kLayoutOneAboveTwoBelow: {
        const Box boxes[4] = {{true, 0, 0, W, h2},
                              {false, 0, 0, 0, 0},
                              {true, 0, h2, w2, h2},
                              {true, w2, h2, w2, h2}};
        box = boxes[index];
        break;
    }
    case kLayoutOneLeftTwoRight: {
        const Box boxes[4] = {{true, 0, 0, w2, H},
                              {true, w2, 0, w2, h2},
                              {false, 0, 0, 0, 0},
                              {true, w2, h2, w2, h2}};
        box = boxes[index];
        break;
    }
    case kLayoutTwoLeftOneRight: {
        const Box boxes[4] = {
            {true, 0, 0, w2, h2}, {true, w2, 0, w2, H}, {true, 0, h2, w2, h2}, {false, 0, 0, 0, 0}};
        box = boxes[index];
        break;
    }
    default:
        break;
    }
    // A null rect only asks whether the viewport exists, which is how GetViewportCamera uses it.
    if (!box.present)
        return false;
    if (rect != nullptr)
        *rect = {box.x, box.y, box.x + box.w, box.y + box.h};
    return true;
}

int RenderEngine::SetViewportLayout(uint32_t layout)
{
    // Setting the current layout again does nothing. Otherwise the old layout's sub-pixelmaps are
    // freed before the new layout is built.
    if (layout != m_layout) {
        FreeViewports();
        m_layout = layout;
        BuildViewports();
    }
    return 1;
}

int RenderEngine::BuildViewports()
{
    // 1. The buffers take their sizes (a minimised window keeps what it has).
    if (m_screen != nullptr && m_screenWidth >= 1 && m_screenHeight >= 1)
        TsPixelmapResize(m_screen, m_screenWidth, m_screenHeight);
    // Sizes below 1 leave the buffers as they are.
    if (m_bufferWidth >= 1 && m_bufferHeight >= 1) {
        if (m_backBuffer != nullptr) {
            TsPixelmapResize(m_backBuffer, m_bufferWidth, m_bufferHeight);
            // The centred origin is what the sub-pixelmap offsets below are measured from.
            m_backBuffer->origin_x = int16_t(m_bufferWidth / 2);
            m_backBuffer->origin_y = int16_t(m_bufferHeight / 2);
        }
        if (m_depthBuffer != nullptr)
            TsPixelmapResize(m_depthBuffer, m_bufferWidth, m_bufferHeight);
    }

    // 2, 3. The viewports of the layout.
    if (m_layout > kLayoutLast)
        return 1;
    if (m_backBuffer != nullptr && m_depthBuffer != nullptr) {
        for (int i = 0; i < 4; i++) {
            ViewportRect r;
            if (!ViewportRectangle(i, &r))
                continue;
            // In the single layout the entries are the whole buffers. FreeViewports recognises
            // them by pointer and does not free them.
            if (m_layout == kLayoutSingle) {
                m_viewportColour[i] = m_backBuffer;
                m_viewportDepth[i] = m_depthBuffer;
                continue;
            }
            const int32_t w = r.right - r.left, h = r.bottom - r.top;
            if (w <= 0 || h <= 0)
                continue;
            // For example, with a 640x480 quad layout, viewport 2's rectangle (320,0) becomes the
            // offset (0,-240) from the back buffer's centre.
            ts_pixelmap* colour =
                TsPixelmapAllocateSub(m_backBuffer, r.left - m_backBuffer->origin_x,
                                      r.top - m_backBuffer->origin_y, w, h);
            if (colour == nullptr)
                continue;
            colour->origin_x = int16_t(colour->width / 2);
            colour->origin_y = int16_t(colour->height / 2);
            ts_pixelmap* depth =
                TsPixelmapAllocateSub(m_depthBuffer, r.left - m_depthBuffer->origin_x,
                                      r.top - m_depthBuffer->origin_y, w, h);
            // The colour part is released so that both slots stay empty together, and RenderViews
            // skips the viewport.
            if (depth == nullptr) {
                TsPixelmapFree(colour);
                continue;
            }
            depth->origin_x = 0;
            depth->origin_y = 0;
            m_viewportColour[i] = colour;
            m_viewportDepth[i] = depth;
        }
    }

    // 4. Viewport 1 is active.
    m_activeViewport = kViewport1;
    // The outline of the active viewport is not drawn here. For a layout above kLayoutLast this
    // point is never reached, and kViewportRebuilding from FreeViewports stays in place.
    m_activeBuffer = m_viewportColour[0];
    return 1;
}

int RenderEngine::FreeViewports()
{
    // Until BuildViewports runs again, no viewport is active.
    m_activeViewport = kViewportRebuilding;
    m_activeBuffer = nullptr;
    for (int i = 0; i < 4; i++) {
        if (m_viewportColour[i] != nullptr && m_viewportColour[i] != m_backBuffer)
            TsPixelmapFree(m_viewportColour[i]);
        if (m_viewportDepth[i] != nullptr && m_viewportDepth[i] != m_depthBuffer)
            TsPixelmapFree(m_viewportDepth[i]);
        m_viewportColour[i] = nullptr;
        m_viewportDepth[i] = nullptr;
        // Reset so that HitTestViewport cannot match a label of the old layout.
        m_labelRects[i] = ViewportRect();
    }
    return 1;
}

void RenderEngine::Resize(int32_t screenWidth, int32_t screenHeight, int32_t bufferWidth,
                          int32_t bufferHeight)
{
    // While the full-screen device is active, only the window size is stored; the buffers and
    // viewports are left untouched.
    if (m_3dfxActive != 0) {
        // The full-screen device keeps its mode; the window's size is for the way back.
        m_windowWidth = screenWidth;
        m_windowHeight = screenHeight;
        return;
    }
    m_screenWidth = m_windowWidth = screenWidth;
    m_screenHeight = m_windowHeight = screenHeight;
    m_bufferWidth = bufferWidth;
    m_bufferHeight = bufferHeight;
    FreeViewports();
    // A zero or negative screen size leaves no viewports and the active viewport at
    // kViewportRebuilding.
    if (screenWidth >= 1 && screenHeight >= 1)
        BuildViewports();
    // Cameras keep their view kinds across a resize, so each one is refitted to the new size of
    // its viewport.
    for (int i = 0; i < 4; i++)
        if (m_viewportColour[i] != nullptr && m_viewportCameras[i] != nullptr)
            RefitCamera(m_viewportCameras[i], m_viewportColour[i]);
}

// [SECTION] View kinds and cameras

ts_actor* RenderEngine::GetCameraOfKind(uint32_t kind) const
{
    // Maps a view kind to its slot in m_cameras; any other kind has no camera.
    switch (kind) {
    case kViewRight:
        return m_cameras[kCamRight];
    case kViewTop:
        return m_cameras[kCamTop];
    case kViewFront:
        return m_cameras[kCamFront];
    case kView3D:
        return m_cameras[kCam3D];
    case kViewLeft:
        return m_cameras[kCamLeft];
    case kViewBottom:
        return m_cameras[kCamBottom];
    case kViewBack:
        return m_cameras[kCamBack];
    default:
        return nullptr;
    }
}

void RenderEngine::ResolveViewCameras()
{
    // Recomputes every viewport's camera from its stored view kind.
    for (int i = 0; i < 4; i++)
        m_viewportCameras[i] = GetCameraOfKind(m_viewKinds[i]);
}

void RenderEngine::AssignViewKind(uint32_t bits, uint32_t kind)
{
    // An unknown kind still stores a null camera, which leaves those viewports without a camera.
    ts_actor* camera = GetCameraOfKind(kind);
    for (int i = 0; i < 4; i++)
        if ((bits & kViewportBits[i]) != 0) {
            m_viewportCameras[i] = camera;
            m_viewKinds[i] = kind;
        }
    if (camera != nullptr) {
        // Only one buffer is refitted: the one for the lowest-indexed bit in bits, or the back
        // buffer in the single layout.
        ts_pixelmap* buffer = GetViewportBuffer(bits);
        if (buffer != nullptr)
            RefitCamera(camera, buffer);
    }
}

ts_actor* RenderEngine::GetViewportCamera(uint32_t bit, uint32_t* kind) const
{
    // The lowest-indexed bit in bit is the one used. Its view kind is reported even when the
    // layout lacks that viewport, but the camera is then null.
    for (int i = 0; i < 4; i++)
        if ((bit & kViewportBits[i]) != 0) {
            if (kind != nullptr)
                *kind = m_viewKinds[i];
            return ViewportRectangle(i, nullptr) ? m_viewportCameras[i] : nullptr;
        }
    if (kind != nullptr)
        *kind = kViewNone;
    return nullptr;
}

ts_pixelmap* RenderEngine::GetViewportBuffer(uint32_t bit) const
{
    // In the single layout every bit, including 0, gives the whole back buffer.
    if (m_layout == kLayoutSingle)
        return m_backBuffer;
    for (int i = 0; i < 4; i++)
        if ((bit & kViewportBits[i]) != 0)
            return m_viewportColour[i];
    return nullptr;
}

ts_pixelmap* RenderEngine::GetViewportDepthBuffer(uint32_t bit) const
{
    if (m_layout == kLayoutSingle)
        return m_depthBuffer;
    for (int i = 0; i < 4; i++)
        if ((bit & kViewportBits[i]) != 0)
            return m_viewportDepth[i];
    return nullptr;
}

void RenderEngine::RefitCamera(ts_actor* camera, const ts_pixelmap* buffer)
{
    // The zero-size checks keep the divisions below from dividing by zero.
    if (camera == nullptr || camera->type != TS_ACTOR_CAMERA || camera->type_data == nullptr ||
        buffer == nullptr || buffer->width == 0 || buffer->height == 0)
        return;
    ts_camera* c = static_cast<ts_camera*>(camera->type_data);
    const double w = buffer->width, h = buffer->height;
    // Perspective cameras take the buffer's ratio as their aspect, e.g. 320x240 gives 1.333. Other
    // cameras keep their height and widen or narrow: a height of 10 becomes a width of 13.33.
    if (c->type == TS_CAMERA_PERSPECTIVE)
        c->aspect = float(w / h);
    else
        c->width = float(double(c->height) * w / h);
}

void RenderEngine::FitCameraExtents(ts_actor* camera)
{
    if (camera == nullptr || camera->type != TS_ACTOR_CAMERA || camera->type_data == nullptr ||
        m_bufferWidth <= 0 || m_bufferHeight <= 0)
        return;
    ts_camera* c = static_cast<ts_camera*>(camera->type_data);
    // A camera with a zero extent is left alone, since its ratio is undefined.
    if (c->height == 0.0f || c->width == 0.0f)
        return;
    const double bw = m_bufferWidth, bh = m_bufferHeight;
    const double r = bw / bh;
    // Only the extent that is too small grows. With a 640x480 buffer (r = 1.333), a 10x10 camera
    // gets width 13.33, and a 20x10 camera gets height 15.
    if (double(c->width) / double(c->height) <= r)
        c->width = float(double(c->height) / bh * bw);
    else
        c->height = float(double(c->width) / bw * bh);
    c->aspect = 1.0f;
}

void RenderEngine::TrackPointer(int, int32_t, int32_t) {}

// [SECTION] Window points

// The viewport under a window point by the layout's decision table; 0 in layout 0 and above 6.
static uint32_t decide_viewport(uint32_t layout, const ts_pixelmap* q1, const ts_pixelmap* q2,
                                const ts_pixelmap* q4, int32_t x, int32_t y)
{
    // The comparisons are strict, so a point exactly on a viewport's edge belongs to the left or
    // upper viewport. For example, with a 640x480 quad layout, (400,300) is right of q1 and below
    // q2, giving kViewport8.
    const bool rightOfQ1 = x > width_of(q1);
    const bool belowQ1 = y > height_of(q1);
    const bool belowQ2 = y > height_of(q2);
    const bool rightOfQ4 = x > width_of(q4);
    switch (layout) {
    case kLayoutQuad:
        if (rightOfQ1)
            return belowQ2 ? kViewport8 : kViewport2;
        return belowQ1 ? kViewport4 : kViewport1;
    case kLayoutSingle:
        return kViewport1;
    case kLayoutTwoAboveOneBelow:
        if (belowQ1)
            return kViewport4;
        return rightOfQ1 ? kViewport2 : kViewport1;
    case kLayoutOneAboveTwoBelow:
        if (!belowQ1)
            return kViewport1;
        return rightOfQ4 ? kViewport8 : kViewport4;
    case kLayoutOneLeftTwoRight:
        if (!rightOfQ1)
            return kViewport1;
        return belowQ2 ? kViewport8 : kViewport2;
    case kLayoutTwoLeftOneRight:
        if (rightOfQ1)
            return kViewport2;
        return belowQ1 ? kViewport4 : kViewport1;
    default:
        return 0;
    }
}

uint32_t RenderEngine::SetActiveViewportAt(int32_t x, int32_t y)
{
    // Unlike SetActiveViewport, this neither moves the outline mark nor presents. A point no
    // viewport claims keeps the current active viewport.
    const uint32_t bit = decide_viewport(m_layout, m_viewportColour[0], m_viewportColour[1],
                                         m_viewportColour[2], x, y);
    if (bit == 0)
        return m_activeViewport;
    m_activeViewport = bit;
    m_activeBuffer = GetViewportBuffer(bit);
    return bit;
}

int RenderEngine::ToViewportPoint(int32_t* x, int32_t* y) const
{
    // Returns 0 and leaves the point alone when there is no layout or no point. In the single
    // layout the point is already local.
    if (m_layout == kLayoutNone)
        return 0;
    if (x == nullptr || y == nullptr)
        return 0;
    const ts_pixelmap* q1 = m_viewportColour[0];
    const ts_pixelmap* q2 = m_viewportColour[1];
    const ts_pixelmap* q4 = m_viewportColour[2];
    // The subtractions make the point relative to its viewport's top-left corner. For example,
    // with a 640x480 quad layout, (400,300) becomes (80,60) in viewport 8.
    const bool rightOfQ1 = *x > width_of(q1);
    const bool belowQ1 = *y > height_of(q1);
    const bool belowQ2 = *y > height_of(q2);
    const bool rightOfQ4 = *x > width_of(q4);
    switch (m_layout) {
    case kLayoutQuad:
        if (rightOfQ1) {
            *x -= width_of(q1);
            if (belowQ2)
                *y -= height_of(q1);
        } else if (belowQ1) {
            *y -= height_of(q1);
        }
        break;
    case kLayoutTwoAboveOneBelow:
        if (belowQ1)
            *y -= height_of(q1);
        else if (rightOfQ1)
            *x -= width_of(q1);
        break;
    case kLayoutOneAboveTwoBelow:
        if (belowQ1) {
            *y -= height_of(q1);
            if (rightOfQ4)
                *x -= width_of(q4);
        }
        break;
    case kLayoutOneLeftTwoRight:
        if (rightOfQ1) {
            *x -= width_of(q1);
            if (belowQ2)
                *y -= height_of(q2);
        }
        break;
    case kLayoutTwoLeftOneRight:
        if (rightOfQ1)
            *x -= width_of(q1);
        else if (belowQ1)
            *y -= height_of(q1);
        break;
    default:
        break;
    }
    return 1;
}

uint32_t RenderEngine::HitTestViewport(int32_t x, int32_t y) const
{
    const uint32_t bit = decide_viewport(m_layout, m_viewportColour[0], m_viewportColour[1],
                                         m_viewportColour[2], x, y);
    if (bit == 0)
        return 0;
    // The label rectangle is compared in viewport-local coordinates.
    int32_t lx = x, ly = y;
    ToViewportPoint(&lx, &ly);
    // The label rectangles are the ones recorded by the last RenderViews, or the reset rectangles
    // left by FreeViewports and by viewports without a camera.
    const ViewportRect& label = m_labelRects[ViewportIndex(bit)];
    if (lx >= label.left && lx < label.right && ly >= label.top && ly < label.bottom)
        return bit + kViewportOnLabel;
    return bit;
}

void RenderEngine::ClampToViewport(uint32_t bits, int32_t* x, int32_t* y) const
{
    uint32_t bit = 0;
    // Unlike the other lookups, this one takes the highest-indexed viewport named in bits.
    for (int i = 3; i >= 0 && bit == 0; i--)
        if ((bits & kViewportBits[i]) != 0)
            bit = kViewportBits[i];
    const ts_pixelmap* buffer = bit != 0 ? GetViewportBuffer(bit) : nullptr;
    if (buffer == nullptr || x == nullptr || y == nullptr)
        return;
    // Clamps to 0..width-1 and 0..height-1. With a 320-pixel-wide viewport, x = 500 becomes 319
    // and x = -5 becomes 0.
    if (*x < 0)
        *x = 0;
    if (*x > buffer->width - 1)
        *x = buffer->width - 1;
    if (*y < 0)
        *y = 0;
    if (*y > buffer->height - 1)
        *y = buffer->height - 1;
}

// [SECTION] The active viewport

void RenderEngine::DrawActiveMark(ts_pixelmap* buffer, uint32_t colour)
{
    // The mark is inset one pixel, inside the border that RenderViews draws along the viewport's
    // edge.
    if (buffer != nullptr)
        outline(buffer, 1, 1, buffer->width - 2, buffer->height - 2, colour);
}

int RenderEngine::SetActiveViewport(uint32_t bit)
{
    // The old mark is erased only when the viewport really changes, so setting the same bit just
    // redraws its mark.
    if (bit != m_activeViewport && m_activeBuffer != nullptr)
        DrawActiveMark(m_activeBuffer, kEraseColour);
    m_activeViewport = bit;
    m_activeBuffer = nullptr;
    for (int i = 0; i < 4; i++)
        if ((bit & kViewportBits[i]) != 0) {
            m_activeBuffer = GetViewportBuffer(kViewportBits[i]);
            break;
        }
    if (m_activeBuffer != nullptr)
        DrawActiveMark(m_activeBuffer, kOutlineColour);
    // Presents at once, so the change of mark shows without a full render.
    if (m_screen != nullptr && m_backBuffer != nullptr)
        TsPixelmapDoubleBuffer(m_screen, m_backBuffer);
    return 1;
}

// [SECTION] Rendering

int RenderEngine::RenderViews(uint32_t bits)
{
    const RenderEngineShared& s = TheRenderShared();
    // Returns 1 even when nothing is drawn: no world, rendering suspended, or a quit pending.
    if (m_world == nullptr || s.suspended != 0 || s.quitPending)
        return 1;
    if (m_screen == nullptr || m_backBuffer == nullptr || m_depthBuffer == nullptr)
        return 1;

    // The single viewport answers every request, as its buffer does.
    const uint32_t requested =
        bits == kViewportsAll || m_layout == kLayoutSingle ? 0xF : bits & 0xF;

    // 1. Clear.
    if (bits == kViewportsAll || m_layout == kLayoutSingle || m_layout > kLayoutLast) {
        TsPixelmapFill(m_backBuffer, m_backgroundColour);
        TsPixelmapFill(m_depthBuffer, kDepthClear);
    } else if (m_layout != kLayoutNone) {
        // With no layout nothing is cleared. Otherwise only the requested viewports' rectangles
        // are cleared, so the others keep their last picture.
        for (int i = 0; i < 4; i++) {
            ViewportRect r;
            if ((requested & kViewportBits[i]) == 0 || !ViewportRectangle(i, &r))
                continue;
            fill_rectangle(m_backBuffer, r, m_backgroundColour);
            fill_rectangle(m_depthBuffer, r, kDepthClear);
        }
    }

    // 2. Render, through the stand-in look when one is installed (it is in force for these
    // renders only).
    const SelectionSet* objects = m_selections[0];
    SelectionSet* vertices = m_selections[2];
    const auto renderViewports = [&] {
        for (int i = 0; i < 4; i++) {
            if ((requested & kViewportBits[i]) == 0 || m_viewportColour[i] == nullptr ||
                m_viewportDepth[i] == nullptr || m_viewportCameras[i] == nullptr)
                continue;
            RenderScene(m_world, m_viewportCameras[i], m_viewportColour[i], m_viewportDepth[i], 0,
                        objects, vertices, 0);
        }
    };
    if (m_standIn != nullptr)
        m_standIn->DrawScene(renderViewports);
    else
        renderViewports();

    // 3. Overlays.
    ts_pixelmap* information = nullptr;
    for (int i = 0; i < 4; i++) {
        ts_pixelmap* colour = m_viewportColour[i];
        if ((requested & kViewportBits[i]) == 0 || colour == nullptr)
            continue;
        outline(colour, 0, 0, colour->width, colour->height, kOutlineColour);
        ts_actor* camera = m_viewportCameras[i];
        if (camera != nullptr) {
            // A camera with no identifier gets an empty label.
            const char* texts[1] = {camera->identifier != nullptr ? camera->identifier : ""};
            int16_t x = kLabelX, y = kLabelY;
            int rect[4] = {0, 0, 0, 0};
            DrawTextBox(colour, &x, &y, 1, texts, kLabelFill, kLabelOutline, kLabelText, rect);
            // Recorded for HitTestViewport.
            m_labelRects[i] = {rect[0], rect[1], rect[2], rect[3]};
        } else {
            m_labelRects[i] = ViewportRect();
            // A viewport without a camera shows the information text instead of a label. If there
            // are several, the last one drawn gets it.
            information = colour;
        }
        // The scene render drew over the active mark, so it is drawn again.
        if (colour == m_activeBuffer)
            DrawActiveMark(colour, kOutlineColour);
    }
    if (information != nullptr) {
        // Converts to origin-relative positions. On a 320x240 viewport with origin (160,120), x =
        // 6 becomes -154.
        TsPixelmapText(information, kInformationX - information->origin_x,
                       kInformationY - information->origin_y, kInformationColour, nullptr,
                       kInformationText);
        TsPixelmapText(information, kInformationX - information->origin_x,
                       kInformationY + kInformationLineGap - information->origin_y,
                       kInformationColour, nullptr, kInformationRule);
    }

    // 4. Present.
    TsPixelmapDoubleBuffer(m_screen, m_backBuffer);
    return 1;
}

// [SECTION] Palette and background

void RenderEngine::SetPalette(ts_pixelmap* palette)
{
    m_palette = palette;
    // Stored in the shared state as well, so GetCurrentPalette gives the palette most recently set
    // by any engine.
    TheRenderShared().currentPalette = palette;
    // A null palette is recorded but not applied to the screen.
    if (m_screen != nullptr && palette != nullptr)
        TsPixelmapPaletteSet(m_screen, palette);
}

void RenderEngine::SetPaletteObject(ts_pixelmap* palette, const char* fileName)
{
    // A null palette changes nothing, not even the stored file name.
    if (palette == nullptr)
        return;
    SetPalette(palette);
    m_paletteFileName = fileName != nullptr ? fileName : "";
}

ts_pixelmap* RenderEngine::GetCurrentPalette()
{
    return TheRenderShared().currentPalette;
}

ts_pixelmap* RenderEngine::GetInternalShadeTable()
{
    return TheRenderShared().internalShadeTable;
}

void RenderEngine::SetBackground(ts_pixelmap* background)
{
    m_background = background;
    // The shown flag follows whether a background is set.
    m_backgroundShown = background != nullptr ? 1 : 0;
}
