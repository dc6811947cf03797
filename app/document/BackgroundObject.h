// CBackgroundObject: a pixelmap shown behind the scene in the 3D view. The item only points at
// the pixelmap (a pixelmap item or the engine owns it); its archive transfer holds nothing.
#pragma once

#include "tessera.h"

class Archive;

class CBackgroundObject
{
public:
    CBackgroundObject() = default;
    explicit CBackgroundObject(ts_pixelmap* pixelmap) : m_pixelmap(pixelmap) {}

    ts_pixelmap* GetPixelmap() const { return m_pixelmap; }
    void Serialize(Archive&) {}

private:
    ts_pixelmap* m_pixelmap = nullptr;
};
