// Fast drawing while something is dragged or a key is held: the scene's objects are drawn as
// edges or as bounding-box edges, as the state flags word asks (drag as wireframe, drag as
// boxes; nothing while it asks to drag normally), and each object gets its own render style back
// when the drag ends.
//
// Begin keeps the style of every object of the tree under the root as it finds them; End gives
// them back, to the objects that still exist only (an object deleted during the drag is passed
// over, and one made during it takes the root's style, even at the address of one deleted), after
// the whole tree took the root's kept style. One begin is matched by one end: a
// second Begin while running changes nothing, and so does an End with nothing running.
#pragma once

#include "app/document/WorldObject.h"

#include <cstdint>
#include <utility>
#include <vector>

class FastDraw
{
public:
    // Starts when not running, the flags do not ask to drag normally and there is a root: keeps
    // the styles, then sets the tree to edges (drag as wireframe) or else bounding-box edges (drag
    // as boxes). 1 when it set a style; 0 otherwise, also when it started with neither bit set
    // (the styles are then kept, and given back by End, unchanged).
    int Begin(CWorldObject* root, uint32_t stateFlags);
    // Ends when running, the flags do not ask to drag normally and there is a root: gives the kept
    // styles back. 1 when it did; 0 otherwise (while the flags ask to drag normally it goes on
    // running).
    int End(CWorldObject* root, uint32_t stateFlags);
    bool IsActive() const { return m_active; }
    // Stops without giving anything back (the scene the styles were kept for is gone).
    void Forget();

private:
    bool m_active = false;
    int m_rootStyle = 0;
    std::vector<std::pair<WorldObjectRef, int>> m_styles;
};
