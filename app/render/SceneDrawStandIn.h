// A stand-in look the scene is drawn with for a while, such as the edges or boxes of fast drawing
// while the user drags or holds a key. RenderViews passes each render of the scene to the stand-in
// installed on the render engine (RenderEngine::SetSceneDrawStandIn). The stand-in puts its look in
// force, calls the render, and gives every actor back exactly what it had before it returns, also
// when the render throws. So between two renders the actors hold only what the user made. That is
// all a save, a copy, an undo step or a change mark ever reads.
//
// The document sits above the render engine, so the stand-in is implemented above it (the 3D view,
// over app/document/FastDraw.h) and installed there.
#pragma once

#include <functional>

class SceneDrawStandIn
{
public:
    // Calls render exactly once, with the stand-in look in force while it runs (or none, when
    // nothing stands in just now). Nothing else may run in between: the look is for that render
    // only.
    virtual void DrawScene(const std::function<void()>& render) = 0;

protected:
    ~SceneDrawStandIn() = default;
};
