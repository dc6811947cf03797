// Tessera Maths: scalars, vectors, angles, fixed point, matrices, transforms, quaternions, planes.
// Public API of this subsystem; reached through tessera.h.
#pragma once
