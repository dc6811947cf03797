// Tessera Image and scene importers.
// Public API of this subsystem; reached through tessera.h.
#pragma once
