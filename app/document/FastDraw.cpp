// Fast drawing while dragging (see the header).
#include "app/document/FastDraw.h"

#include "app/document/WorldObject.h"
#include "app/render/RenderConstants.h"

// [SECTION] Fast drawing

int FastDraw::Begin(const CWorldObject* root, uint32_t stateFlags)
{
    // A second Begin while running, a drag-normal flag or a null root all return 0 and change
    // nothing.
    if (m_active || (stateFlags & kStateDragNormal) != 0 || root == nullptr)
        return 0;
    m_active = true;
    m_drawStyle = -1;
    // When both bits are set, wireframe wins over boxes.
    if ((stateFlags & kStateDragWireframe) != 0)
        m_drawStyle = TS_RSTYLE_EDGES;
    else if ((stateFlags & kStateDragBoxes) != 0)
        m_drawStyle = TS_RSTYLE_BOUNDING_EDGES;
    return m_drawStyle >= 0 ? 1 : 0;
}

int FastDraw::End(uint32_t stateFlags)
{
    // With the drag-normal flag set, End leaves the drawing running and returns 0.
    if (!m_active || (stateFlags & kStateDragNormal) != 0)
        return 0;
    Forget();
    return 1;
}

void FastDraw::Forget()
{
    m_active = false;
    m_drawStyle = -1;
}

void FastDraw::Draw(CWorldObject* root, const std::function<void()>& render) const
{
    // Without a style, the objects are left in their own styles and render runs once.
    if (root == nullptr || GetDrawStyle() < 0) {
        render();
        return;
    }
    // The destructor gives the styles back, also when render throws.
    const ScopedRenderStyle style(root, uint8_t(GetDrawStyle()));
    render();
}

// [SECTION] One style for one render

ScopedRenderStyle::ScopedRenderStyle(CWorldObject* root, uint8_t style)
{
    // Every style is kept before the first is set: when keeping one fails, nothing has changed.
    std::vector<CWorldObject*> pending;
    // The walk uses an explicit stack instead of recursion.
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        CWorldObject* node = pending.back();
        pending.pop_back();
        ts_actor* actor = node->GetActor();
        // An actorless object is skipped along with all the objects below it, since its children
        // are never pushed.
        if (actor == nullptr)
            continue;
        // Each own style is recorded before any is changed, so a failing emplace_back leaves every
        // actor as it was.
        m_own.emplace_back(actor, actor->render_style);
        for (CWorldObject* child : node->GetChildren())
            pending.push_back(child);
    }
    // Only the actors recorded above are set, and these are the same ones the destructor puts
    // back.
    for (const auto& [actor, own] : m_own)
        actor->render_style = style;
}

ScopedRenderStyle::~ScopedRenderStyle()
{
    for (const auto& [actor, own] : m_own)
        actor->render_style = own;
}
