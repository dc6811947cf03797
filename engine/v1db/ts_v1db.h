// Tessera Scene database: actors, models, materials, maps, shade tables, rendering, picking.
// Public API of this subsystem; reached through tessera.h.
#pragma once
