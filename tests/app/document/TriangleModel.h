// A model of one triangle, as the document tests build their small sets from.
#pragma once

#include "tessera.h"

#include <cstdint>

// A new editable model named name, one face on the unit points of the three axes, with the
// material (null: none); not registered.
inline ts_model* TriangleModel(const char* name, ts_material* material = nullptr)
{
    ts_model* m = TsModelAllocate(name, 3, 1);
    m->flags = TS_MODF_UPDATEABLE;
    for (int i = 0; i < 3; ++i) {
        m->vertices[i].p.v[i] = 1.0f;
        m->faces[0].vertices[i] = uint16_t(i);
    }
    m->faces[0].material = material;
    return m;
}
