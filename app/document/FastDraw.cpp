// Fast drawing while dragging (see the header).
#include "app/document/FastDraw.h"

#include "app/document/WorldObject.h"
#include "app/render/RenderConstants.h"

int FastDraw::Begin(CWorldObject* root, uint32_t stateFlags)
{
    if (m_active || (stateFlags & kStateDragNormal) != 0 || root == nullptr)
        return 0;
    m_active = true;
    m_rootStyle = root->GetRenderStyle();
    // Each object keeps its own style for the way back.
    m_styles.clear();
    std::vector<CWorldObject*> pending = {root};
    while (!pending.empty()) {
        CWorldObject* node = pending.back();
        pending.pop_back();
        m_styles.emplace_back(WorldObjectRef(node), node->GetRenderStyle());
        for (CWorldObject* child : node->GetChildren())
            pending.push_back(child);
    }
    if ((stateFlags & kStateDragWireframe) != 0) {
        root->SetRenderStyle(TS_RSTYLE_EDGES);
        return 1;
    }
    if ((stateFlags & kStateDragBoxes) != 0) {
        root->SetRenderStyle(TS_RSTYLE_BOUNDING_EDGES);
        return 1;
    }
    return 0;
}

int FastDraw::End(CWorldObject* root, uint32_t stateFlags)
{
    if (!m_active || (stateFlags & kStateDragNormal) != 0 || root == nullptr)
        return 0;
    m_active = false;
    root->SetRenderStyle(uint8_t(m_rootStyle));
    for (const auto& [kept, style] : m_styles) {
        CWorldObject* node = kept.Get();
        if (node != nullptr && node->GetActor() != nullptr && style >= 0)
            node->GetActor()->render_style = uint8_t(style);
    }
    m_styles.clear();
    return 1;
}

void FastDraw::Forget()
{
    m_active = false;
    m_styles.clear();
}
