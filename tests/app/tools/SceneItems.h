// Scene builders of the operation tests, shared by the tools' fixture and the frame's: box and
// square models, objects in a document, object, face, vertex and edge selections in a render
// engine, and undo steps.
#pragma once

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/glue/InternalObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "tessera.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace scene_items {

// A box model of the given half sizes about its centre (eight vertices, twelve outward faces),
// registered.
inline ts_model* Box(const char* name, float hx = 1, float hy = 1, float hz = 1)
{
    static const uint16_t kFaces[12][3] = {{5, 6, 7}, {5, 4, 6}, {7, 6, 2}, {7, 2, 3},
                                           {1, 5, 7}, {1, 7, 3}, {3, 0, 1}, {3, 2, 0},
                                           {1, 0, 4}, {1, 4, 5}, {0, 6, 4}, {0, 2, 6}};
    ts_model* m = TsModelAllocate(name, 8, 12);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int v = 0; v < 8; v++) {
        m->vertices[v].p = ts_vector3{{(v & 4) ? hx : -hx, (v & 2) ? hy : -hy, (v & 1) ? hz : -hz}};
        m->vertices[v].map = ts_vector2{{(v & 4) ? 1.0f : 0.0f, (v & 2) ? 0.75f : 0.25f}};
    }
    for (int f = 0; f < 12; f++)
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = kFaces[f][k];
    TsModelAdd(m);
    return m;
}

// A model actor named name with the model (none: a null actor), placed at (x, y, z), wrapped in an
// object under parent (null: the document's root).
inline CWorldObject* AddObject(CTrellikDoc& doc, const char* name, ts_model* model,
                               CWorldObject* parent = nullptr, float x = 0, float y = 0,
                               float z = 0)
{
    ts_actor* actor = TsActorAllocate(model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE, nullptr);
    actor->identifier = TsResStrDup(actor, name);
    actor->model = model;
    TsMatrix34Translate(&actor->t.t.mat, x, y, z);
    actor->t.type = TS_TRANSFORM_MATRIX34;
    auto* object = new CWorldObject(actor);
    doc.AddWorldObject(parent, object);
    return object;
}

inline void SelectObjects(RenderEngine& engine, const std::vector<CWorldObject*>& objects)
{
    engine.EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    SelectionSet* set = AllocSelectionSet(kSelectActors, uint32_t(objects.size()));
    for (CWorldObject* object : objects) {
        SelectionItem item = {};
        item.value = object->GetActor();
        item.actor = object->GetActor();
        AddToSelectionSet(set, &item);
    }
    engine.EditSelection(kSelectionObjects | kSelectionAdd, set);
    FreeSelectionSet(set);
}

// Selects items (faces, vertices) of the actor's model; kind kSelectionFaces or Vertices.
inline void SelectItems(RenderEngine& engine, uint32_t kind, ts_actor* actor,
                        const std::vector<uint16_t>& indices)
{
    engine.EditSelection(kind | kSelectionClear, nullptr);
    SelectionSet* set = AllocSelectionSet(kind == kSelectionFaces ? kSelectFaces : kSelectVertices,
                                          uint32_t(indices.size()));
    for (uint16_t index : indices) {
        SelectionItem item = {};
        item.index = index;
        item.model = actor->model;
        item.actor = actor;
        AddToSelectionSet(set, &item);
    }
    engine.EditSelection(kind | kSelectionAdd, set);
    FreeSelectionSet(set);
}

// Edges: (face, slot) pairs of the actor's model.
inline void SelectEdges(RenderEngine& engine, ts_actor* actor,
                        const std::vector<std::pair<uint16_t, uint8_t>>& edges)
{
    SelectionSet* set = AllocSelectionSet(kSelectEdges, uint32_t(edges.size()));
    for (const auto& [face, slot] : edges) {
        SelectionItem item = {};
        item.index = face;
        item.second = slot;
        item.model = actor->model;
        item.actor = actor;
        AddToSelectionSet(set, &item);
    }
    engine.EditSelection(kSelectionEdges | kSelectionAdd, set);
    FreeSelectionSet(set);
}

inline uint32_t Count(const RenderEngine& engine, uint32_t kind)
{
    const SelectionSet* set = engine.GetSelection(kind);
    return set != nullptr ? set->count : 0;
}

// Two triangles over the unit square sharing the diagonal 0-2: (0, 1, 2) and (0, 2, 3).
inline ts_model* Square(const char* name)
{
    ts_model* m = TsModelAllocate(name, 4, 2);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 4; v++)
        m->vertices[v].p = ts_vector3{{kCorners[v][0], 0.0f, kCorners[v][1]}};
    const uint16_t kFaces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; f++)
        for (int k = 0; k < 3; k++)
            m->faces[f].vertices[k] = kFaces[f][k];
    TsModelAdd(m);
    return m;
}

// A box whose every face has its own three vertices (36 of them, 8 places): optimising welds them.
inline ts_model* UnweldedBox(const char* name)
{
    ts_model* box = Box(name);
    ts_model* m = TsModelAllocate(name, 36, 12);
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    for (int f = 0; f < 12; f++)
        for (int k = 0; k < 3; k++) {
            m->vertices[3 * f + k] = box->vertices[box->faces[f].vertices[k]];
            m->faces[f].vertices[k] = uint16_t(3 * f + k);
        }
    TsModelRemove(box);
    TsModelFree(box);
    TsModelAdd(m);
    return m;
}

// The editor-internal children of the actor with the type code (markers, auxiliary objects).
inline std::vector<ts_actor*> InternalChildren(ts_actor* actor, uint32_t type)
{
    std::vector<ts_actor*> out;
    for (ts_actor* child = actor->children; child != nullptr; child = child->next)
        if (IsInternalActor(child) && GetInternalTypeCode(child) == type)
            out.push_back(child);
    return out;
}

// A placement step of the actor to x along X, on the undo list.
inline void PushMove(ts_actor* actor, float x)
{
    UndoRecord* record = AllocUndoRecord();
    std::memset(record, 0, sizeof *record);
    record->kind = kUndoTransformStep;
    record->actor = actor;
    record->flags = kUndoSetMode | kUndoTranslation;
    record->newTransform.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Translate(&record->newTransform.t.mat, x, 0, 0);
    PushUndoRecord(record);
}

} // namespace scene_items
