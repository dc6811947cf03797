// Tessera Pixelmaps: the record, its types and classes, memory pixelmaps, pixelmap files.
// Public API of this subsystem; reached through tessera.h.
#pragma once
