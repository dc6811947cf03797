// Fast drawing while something is dragged or a key is held: the scene's objects are drawn as
// edges or as bounding-box edges, as the state flags word asks (drag as wireframe, drag as boxes;
// nothing while it asks to drag normally). When the drag ends they are drawn in their own styles
// again.
//
// The invariant: fast drawing is a way of drawing, never an edit. It changes no object, so between
// two renders every actor holds its own render style, while fast drawing runs as at any other
// time. A save, Save As, an export, a copy, an undo step or a change mark that comes in the middle
// of a drag or a held key reads only what the user made. While running, FastDraw keeps nothing
// but the style to draw with. Draw puts that style on the tree only around one render of the scene
// (ScopedRenderStyle), and gives every actor its own style back before anything else can run.
// It keeps no object, so objects deleted or added during the drag need no care: each render covers
// the tree as it is then.
//
// One begin is matched by one end: a second Begin while running changes nothing, and so does an
// End with nothing running.
#pragma once

#include "app/document/WorldObject.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class FastDraw
{
public:
    // Starts when not running, the flags do not ask to drag normally and there is a scene (root):
    // from then on Draw draws the tree as edges (drag as wireframe) or else as bounding-box edges
    // (drag as boxes). 1 when it chose such a style; 0 otherwise, also when it started with
    // neither bit set (Draw then draws the objects' own styles until End). Nothing is changed.
    int Begin(const CWorldObject* root, uint32_t stateFlags);
    // Ends when running and the flags do not ask to drag normally: Draw draws the objects' own
    // styles again. 1 when it ended; 0 otherwise (while the flags ask to drag normally it goes on
    // running).
    int End(uint32_t stateFlags);
    bool IsActive() const { return m_active; }
    // The style the tree is drawn with: TS_RSTYLE_EDGES or TS_RSTYLE_BOUNDING_EDGES while
    // running with one, else -1 (each object's own).
    int GetDrawStyle() const { return m_active ? m_drawStyle : -1; }
    // Stops (the scene it ran for is gone).
    void Forget();

    // Calls render exactly once: while running with a style, with every object of the tree under
    // root set to it, and each object's own style given back before Draw returns or the render's
    // exception leaves it. Otherwise, and for a null root, it just calls render.
    void Draw(CWorldObject* root, const std::function<void()>& render) const;

private:
    bool m_active = false;
    int m_drawStyle = -1;
};

// While it lives, every object of the tree under root is drawn in one style: it sets the style on
// each object's actor as CWorldObject::SetRenderStyle does (an object without an actor ends the
// walk there). When it goes, every actor gets the style it had back, also when an exception leaves
// its scope. It keeps plain actor pointers, so it lives only around one render, while nothing can
// change the tree. A null root changes nothing.
class ScopedRenderStyle
{
public:
    ScopedRenderStyle(CWorldObject* root, uint8_t style);
    ~ScopedRenderStyle();
    ScopedRenderStyle(const ScopedRenderStyle&) = delete;
    ScopedRenderStyle& operator=(const ScopedRenderStyle&) = delete;

private:
    std::vector<std::pair<ts_actor*, uint8_t>> m_own;
};
