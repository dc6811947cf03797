// Detaching faces into a new model.
#include "app/glue/ModelDetach.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/FlagSet.h"
#include "app/glue/MeshEditing.h"

#include <vector>

static constexpr const char* kDetachedModelName = "NEW_MODEL";
static constexpr uint16_t kDetachedModelFlags = 0x0081; // updateable, not welded

// Checks indices only; callers make sure the vertex array exists before calling it.
static bool corners_in_range(const ts_model* model, const ts_face& face)
{
    return face.vertices[0] < model->nvertices && face.vertices[1] < model->nvertices &&
           face.vertices[2] < model->nvertices;
}

// Builds the new actor and model from the chosen faces and the vertices they use.
static ts_actor* detach(ts_actor* source, const CFlagSet& chosen, ts_actor* parent, int keep)
{
    const ts_model* src = source->model;
    // A missing vertex or face array counts as zero entries, so the loops below do nothing instead
    // of reading through null.
    const uint32_t nvertices = src->vertices != nullptr ? src->nvertices : 0;
    const uint32_t nfaces = src->faces != nullptr ? src->nfaces : 0;

    // A vertex shared by several chosen faces is marked once, so usedVertices counts distinct
    // vertices and sizes the new model exactly.
    CFlagSet used(nvertices);
    uint32_t chosenFaces = 0;
    for (uint32_t f = 0; f < nfaces; f++)
        if (chosen.IsSet(f)) {
            chosenFaces++;
            for (uint16_t v : src->faces[f].vertices)
                used.Set(v);
        }
    const uint32_t usedVertices = used.CountSet();

    // The mean of the used vertices, each counted once, in double to keep large meshes exact.
    double sum[3] = {0.0, 0.0, 0.0};
    for (uint32_t v = 0; v < nvertices; v++)
        if (used.IsSet(v))
            for (int k = 0; k < 3; k++)
                sum[k] += src->vertices[v].p.v[k];

    // The actor comes first and is not yet under parent, so if the model cannot be allocated it is
    // destroyed and nothing is left behind.
    ts_actor* actor = CreateActor(TS_ACTOR_MODEL, nullptr);
    if (actor == nullptr)
        return nullptr;
    ts_model* model = TsModelAllocate(kDetachedModelName, int32_t(usedVertices),
                                      int32_t(chosenFaces));
    if (model == nullptr) {
        DestroyActor(actor);
        return nullptr;
    }
    model->flags = kDetachedModelFlags;
    TsActorAdd(parent, actor);
    actor->model = model;

    // toActor stays the identity unless keep is 0; for example, with source and parent placed
    // alike, used vertices (0,0,0) and (2,0,0) give centre (1,0,0), the actor is placed there, and
    // vertex (2,0,0) is stored as (1,0,0).
    ts_matrix34 toActor;
    TsMatrix34Identity(&toActor);
    if (keep == 0 && usedVertices > 0) {
        const ts_vector3 centre{{float(sum[0] / usedVertices), float(sum[1] / usedVertices),
                                 float(sum[2] / usedVertices)}};
        ts_matrix34 toParent;
        TsActorToActorMatrix34(&toParent, source, parent);
        ts_vector3 placed;
        TsMatrix34ApplyP(&placed, &centre, &toParent);
        for (int k = 0; k < 3; k++)
            actor->t.t.mat.m[3][k] = placed.v[k];
        // Taken only after the translation is written, so the matrix carries source coordinates
        // into the new actor's placed frame.
        TsActorToActorMatrix34(&toActor, source, actor);
    }

    // newIndex maps an old vertex index to its slot in the new model; slots follow ascending old
    // order, so used vertices 2, 5 and 7 become 0, 1 and 2.
    std::vector<uint16_t> newIndex(nvertices, 0);
    uint32_t next = 0;
    for (uint32_t v = 0; v < nvertices; v++)
        if (used.IsSet(v)) {
            newIndex[v] = uint16_t(next);
            ts_vertex& out = model->vertices[next++];
            CopyModelVertex(&out, &src->vertices[v]);
            // The copied position is overwritten from the source's position, so the apply's input
            // and output are different vertices.
            if (keep == 0)
                TsMatrix34ApplyP(&out.p, &src->vertices[v].p, &toActor);
        }
    uint32_t face = 0;
    for (uint32_t f = 0; f < nfaces; f++)
        if (chosen.IsSet(f)) {
            ts_face& out = model->faces[face++];
            CopyModelFace(&out, &src->faces[f]);
            // Every corner of a chosen face was marked used, so newIndex holds a real slot for it.
            for (uint16_t& v : out.vertices)
                v = newIndex[v];
        }
    return actor;
}

ts_actor* TsModelDetachByVertex(ts_actor* source, uint16_t n, const uint16_t* vertices,
                                ts_actor* parent, int keep)
{
    if (source == nullptr || n == 0 || vertices == nullptr || parent == nullptr ||
        source->model == nullptr)
        return nullptr;
    const ts_model* src = source->model;
    const uint32_t nvertices = src->vertices != nullptr ? src->nvertices : 0;
    const uint32_t nfaces = src->faces != nullptr ? src->nfaces : 0;
    // A vertex listed twice sets the same flag, so repeats change nothing.
    CFlagSet listed(nvertices);
    for (uint32_t i = 0; i < n; i++)
        listed.Set(vertices[i]);
    CFlagSet chosen(nfaces);
    for (uint32_t f = 0; f < nfaces; f++) {
        const uint16_t* v = src->faces[f].vertices;
        if (listed.IsSet(v[0]) && listed.IsSet(v[1]) && listed.IsSet(v[2]))
            chosen.Set(f);
    }
    return detach(source, chosen, parent, keep);
}

ts_actor* TsModelDetachByFace(ts_actor* source, uint16_t n, const uint16_t* faces,
                              ts_actor* parent, int keep)
{
    TS_UASSERT("Detach needs a source actor, faces and a parent" && source != nullptr &&
               faces != nullptr && parent != nullptr && n != 0);
    if (source == nullptr || faces == nullptr || parent == nullptr || n == 0 ||
        source->model == nullptr)
        return nullptr;
    const ts_model* src = source->model;
    const uint32_t nfaces = src->faces != nullptr ? src->nfaces : 0;
    CFlagSet chosen(nfaces);
    for (uint32_t i = 0; i < n; i++) {
        // One out-of-range index rejects the whole call, while a face with bad corners below is
        // only left out.
        if (faces[i] >= nfaces) {
            TS_UASSERT("Face to detach beyond the model's faces" && faces[i] < nfaces);
            return nullptr;
        }
        // A face listed twice sets one flag and is copied once.
        if (src->vertices != nullptr && corners_in_range(src, src->faces[faces[i]]))
            chosen.Set(faces[i]);
    }
    return detach(source, chosen, parent, keep);
}
