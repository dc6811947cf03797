// Models: allocation, preparation into the form the renderer reads, the in-place refresh, and the
// texture co-ordinate generators.
//
// Preparation works on corner records (one per face corner) in the scratch buffer. Corners of
// equal position are brought together by sorting the vertices by position (compact keys) and
// listing each vertex's corners after it; over such a run the smoothed normals are accumulated.
// Equal corners (material, position, map, normal) become one prepared vertex: a run's corners are
// sorted among themselves, and the runs then dealt out by material, so that each material's
// corners form one slice in the merge order. A material whose faces would overflow the 16-bit
// fields of one prepared group is dealt over several groups, each with its own copies of the
// vertices it uses. Everything is first computed in the scratch buffer and checked; only then is
// the prepared block written, so a refused update leaves the model as it was. The cost is
// O(n log n) in the vertices plus the square of the number of corners sharing one position.
#include "v1db/v1db_private.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// [SECTION] Allocation

ts_model* TsModelAllocate(const char* name, int32_t nvertices, int32_t nfaces)
{
    V1DB_CHECK_BARE(nvertices >= 0, NULL);
    V1DB_CHECK_BARE(nfaces >= 0, NULL);
    V1DB_CHECK("TsModelAllocate: counts must fit 16 bits", nvertices <= 0xFFFF && nfaces <= 0xFFFF,
               NULL);
    V1DB_CHECK("TsModelAllocate: database not begun", v1db.active, NULL);
    ts_model* m = (ts_model*)TsResAllocate(v1db.res, sizeof(ts_model), TS_MEMORY_MODEL);
    if (m == NULL)
        return NULL;
    m->identifier = name != NULL ? TsResStrDup(m, name) : NULL;
    if (nvertices > 0) {
        m->vertices =
            (ts_vertex*)TsResAllocate(m, sizeof(ts_vertex) * (size_t)nvertices, TS_MEMORY_VERTICES);
        if (m->vertices == NULL) {
            TsResFree(m);
            return NULL;
        }
    }
    if (nfaces > 0) {
        m->faces = (ts_face*)TsResAllocate(m, sizeof(ts_face) * (size_t)nfaces, TS_MEMORY_FACES);
        if (m->faces == NULL) {
            TsResFree(m);
            return NULL;
        }
    }
    m->nvertices = (uint16_t)nvertices;
    m->nfaces = (uint16_t)nfaces;
    return m;
}

static void geometry_free(ts_model* m)
{
    ts_object* g = m->stored_geometry;
    m->stored_geometry = NULL;
    if (g != NULL && TS_OBJECT_DISPATCH(g)->free != NULL)
        TS_OBJECT_DISPATCH(g)->free(g);
}

void TsModelClearPrepared(ts_model* model)
{
    V1DB_CHECK_BARE(model != NULL);
    if (model->prepared != NULL)
        TsResFree(model->prepared);
    model->prepared = NULL;
    geometry_free(model);
}

void TsModelFree(ts_model* m)
{
    V1DB_CHECK_BARE(m != NULL);
    geometry_free(m); // the renderer's object is no resource of the model
    TsResFree(m);
}

// [SECTION] Preparation helpers

namespace {

// The sort keys are copied in, so that the sorts read no other memory.
struct corner
{
    ts_material* mat; // the face's material
    ts_vector3 p;     // the vertex's position
    ts_vector2 map;   // the vertex's map
    ts_vector3 n;     // accumulated normal
    uint32_t vertex;  // index into the model's vertices
    uint32_t face;    // index into the model's faces
    uint32_t k;       // corner of the face, 0..2
};

struct group_info
{
    ts_material* material;
    uint32_t fstart, nfaces; // slice of the sorted faces
    uint32_t vstart, nverts; // slice of the prepared vertices (of a split group: its material's)
    uint32_t nedges;
    bool split;       // part of a material dealt over several groups: its own vertex copies
    uint32_t ovstart; // where its vertices start in the block
};

struct edge_record
{
    int32_t to;
    int32_t next;
    int32_t used;
};

const float kNormalEpsilon = 2.3841858e-07f;

size_t align32(size_t n)
{
    return (n + 31) & ~(size_t)31;
}

uint32_t pack_colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b)
{
    return (uint32_t)index << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

int cmp_float(float a, float b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int cmp_vec(const float* a, const float* b, int n)
{
    for (int i = 0; i < n; i++) {
        int c = cmp_float(a[i], b[i]);
        if (c != 0)
            return c;
    }
    return 0;
}

int cmp_u(uintptr_t a, uintptr_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The merge order of two corners: 0 when they become one prepared vertex.
int merge_compare(const ts_model* m, const corner& a, const corner& b)
{
    int c = cmp_u((uintptr_t)a.mat, (uintptr_t)b.mat);
    if (c != 0)
        return c;
    if (m->flags & TS_MODF_DONT_WELD) {
        c = cmp_u(a.vertex, b.vertex);
        if (c != 0)
            return c;
    } else if (a.vertex != b.vertex) {
        c = cmp_vec(a.p.v, b.p.v, 3);
        if (c != 0)
            return c;
        c = cmp_vec(a.map.v, b.map.v, 2);
        if (c != 0)
            return c;
    }
    return cmp_vec(a.n.v, b.n.v, 3);
}

void normalise(ts_vector3* out, const ts_vector3& n)
{
    float len = std::sqrt(n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2]);
    if (len <= kNormalEpsilon) {
        out->v[0] = 1;
        out->v[1] = 0;
        out->v[2] = 0;
        return;
    }
    for (int i = 0; i < 3; i++)
        out->v[i] = n.v[i] / len;
}

// The scratch areas of one rebuild.
struct work
{
    corner* corners;      // nc, in position order
    corner* merged;       // nc, in merge order
    uint32_t* sorted;     // nf valid faces, sorted by material
    uint32_t* face_pv;    // model->nfaces * 3: prepared vertex of each corner
    uint16_t* edges;      // nf * 3: edge numbers by sorted face
    int32_t* heads;       // nc: edge lists by prepared vertex
    edge_record* records; // nc
    group_info* groups;   // nf: one per material
    group_info* out;      // nf: the prepared groups (a material's may be several)
    uint32_t* rank;       // model->nfaces: the material group of each valid face
    uint32_t* run;        // nc + 1: start of each run of corners in position order
    uint32_t* count;      // nf + 1: corners per material group, then where each goes
    uint32_t* local;      // nc: a prepared vertex's number in the split group being made
};

// A vertex's position as keys that order as the floats do (-0 as +0), and its index.
struct vertex_key
{
    uint32_t k[3];
    uint32_t vertex;
};

uint32_t float_key(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    if (u == 0x80000000u)
        u = 0;
    return (u & 0x80000000u) ? ~u : u | 0x80000000u;
}

bool key_less(const vertex_key& a, const vertex_key& b)
{
    if (a.k[0] != b.k[0])
        return a.k[0] < b.k[0];
    if (a.k[1] != b.k[1])
        return a.k[1] < b.k[1];
    if (a.k[2] != b.k[2])
        return a.k[2] < b.k[2];
    return a.vertex < b.vertex;
}

bool same_position(const vertex_key& a, const vertex_key& b)
{
    return a.k[0] == b.k[0] && a.k[1] == b.k[1] && a.k[2] == b.k[2];
}

// Faces per prepared group of a material that does not fit one: three corners each keep the
// vertices and edge numbers within 16 bits.
const uint32_t kSplitFaces = 0xFFFF / 3 - 1;

void* scratch_carve(uint8_t** p, size_t bytes)
{
    void* r = *p;
    *p += align32(bytes);
    return r;
}

} // namespace

static void face_planes(ts_model* m, const uint8_t* valid)
{
    for (uint32_t f = 0; f < m->nfaces; f++) {
        if (!valid[f])
            continue;
        ts_face& face = m->faces[f];
        TsPlaneEquation(&face.eqn, &m->vertices[face.vertices[0]].p,
                        &m->vertices[face.vertices[1]].p, &m->vertices[face.vertices[2]].p);
        for (int i = 0; i < 3; i++) {
            if (face.eqn.v[i] <= -1.0f)
                face.eqn.v[i] = -0.99999988f;
            else if (face.eqn.v[i] >= 1.0f)
                face.eqn.v[i] = 1.0f;
        }
    }
}

// Accumulated normals of the corners of one run of equal position.
static void accumulate_run(const ts_model* m, corner* run, uint32_t n, bool crease,
                           float cos_crease)
{
    for (uint32_t i = 0; i < n; i++) {
        const ts_face& fi = m->faces[run[i].face];
        ts_vector3 sum = {{0, 0, 0}};
        for (uint32_t j = 0; j < n; j++) {
            const ts_face& fj = m->faces[run[j].face];
            bool take = j == i;
            if (!take && (fi.smoothing & fj.smoothing) != 0) {
                take = true;
                if (crease) {
                    float dot = fi.eqn.v[0] * fj.eqn.v[0] + fi.eqn.v[1] * fj.eqn.v[1] +
                                fi.eqn.v[2] * fj.eqn.v[2];
                    take = dot > cos_crease;
                }
            }
            if (take)
                for (int k = 0; k < 3; k++)
                    sum.v[k] += fj.eqn.v[k];
        }
        run[i].n = sum;
    }
}

// Numbers the edges of one group into w.edges; returns the number of records.
static uint32_t number_edges(const ts_model* m, work& w, const group_info& g)
{
    for (uint32_t v = 0; v < g.nverts; v++)
        w.heads[g.vstart + v] = -1;
    uint32_t nrec = 0;
    for (uint32_t i = 0; i < g.nfaces; i++) {
        uint32_t f = w.sorted[g.fstart + i];
        const ts_face& face = m->faces[f];
        for (int s = 0; s < 3; s++) {
            uint16_t& out = w.edges[(g.fstart + i) * 3 + s];
            if (face.flags & (1u << s)) {
                out = 0;
                continue;
            }
            int32_t a = (int32_t)w.face_pv[f * 3 + s];
            int32_t b = (int32_t)w.face_pv[f * 3 + (s + 1) % 3];
            int32_t found = -1;
            for (int32_t r = w.heads[b]; r >= 0; r = w.records[r].next) {
                if (w.records[r].to == a && !w.records[r].used) {
                    found = r;
                    break;
                }
            }
            uint32_t number;
            if (found >= 0) {
                w.records[found].used = 1;
                number = (uint32_t)found;
            } else {
                int32_t r = (int32_t)(g.fstart * 3 + nrec); // records of a group are consecutive
                w.records[r].to = b;
                w.records[r].used = 0;
                w.records[r].next = w.heads[a];
                w.heads[a] = r;
                number = (uint32_t)r;
                nrec++;
            }
            uint32_t local = number - g.fstart * 3 + 1;
            out = local <= 0xFFFF ? (uint16_t)local : 0;
        }
    }
    return nrec;
}

// Rebuilds the prepared form. False (with a warning, nothing changed) when it cannot be made.
static bool rebuild(ts_model* m)
{
    const char* name = m->identifier != NULL ? m->identifier : "<NULL>";
    const uint32_t nfaces_all = m->nfaces;

    // Faces naming a vertex beyond the array are reported and left out.
    uint8_t* valid = (uint8_t*)TsMemAllocate(nfaces_all > 0 ? nfaces_all : 1, TS_MEMORY_SCRATCH);
    if (valid == NULL)
        return false;
    uint32_t nf = 0;
    m->flags &= (uint16_t) ~(TS_MODF_NULL_MATERIAL | TS_MODF_USES_SEE_THROUGH);
    for (uint32_t f = 0; f < nfaces_all; f++) {
        const ts_face& face = m->faces[f];
        if (face.material == NULL)
            m->flags |= TS_MODF_NULL_MATERIAL;
        valid[f] = 1;
        for (int k = 0; k < 3; k++) {
            if (face.vertices[k] >= m->nvertices) {
                TsWarning("face references invalid vertex f=%d v=%d", (int)f, k);
                valid[f] = 0;
            }
        }
        nf += valid[f];
    }
    face_planes(m, valid);

    const uint32_t nc = nf * 3;
    const uint32_t nverts_all = m->nvertices;
    size_t bytes = 2 * align32(sizeof(corner) * nc) + align32(4 * (size_t)nf) +
                   align32(4 * (size_t)nfaces_all * 3) + align32(2 * (size_t)nc) +
                   align32(4 * (size_t)nc) + align32(sizeof(edge_record) * nc) +
                   2 * align32(sizeof(group_info) * nf) + align32(4 * (size_t)nfaces_all) +
                   align32(4 * ((size_t)nc + 1)) + align32(4 * ((size_t)nf + 1)) +
                   align32(4 * (size_t)nc) + align32(sizeof(vertex_key) * nverts_all) +
                   2 * align32(4 * (size_t)nverts_all) + 32;
    uint8_t* scratch = (uint8_t*)TsScratchAllocate(bytes);
    if (scratch == NULL) {
        TsMemFree(valid);
        return false;
    }
    work w;
    uint8_t* p = scratch;
    w.corners = (corner*)scratch_carve(&p, sizeof(corner) * nc);
    w.merged = (corner*)scratch_carve(&p, sizeof(corner) * nc);
    w.sorted = (uint32_t*)scratch_carve(&p, 4 * (size_t)nf);
    w.face_pv = (uint32_t*)scratch_carve(&p, 4 * (size_t)nfaces_all * 3);
    w.edges = (uint16_t*)scratch_carve(&p, 2 * (size_t)nc);
    w.heads = (int32_t*)scratch_carve(&p, 4 * (size_t)nc);
    w.records = (edge_record*)scratch_carve(&p, sizeof(edge_record) * nc);
    w.groups = (group_info*)scratch_carve(&p, sizeof(group_info) * nf);
    w.out = (group_info*)scratch_carve(&p, sizeof(group_info) * nf);
    w.rank = (uint32_t*)scratch_carve(&p, 4 * (size_t)nfaces_all);
    w.run = (uint32_t*)scratch_carve(&p, 4 * ((size_t)nc + 1));
    w.count = (uint32_t*)scratch_carve(&p, 4 * ((size_t)nf + 1));
    w.local = (uint32_t*)scratch_carve(&p, 4 * (size_t)nc);
    vertex_key* keys = (vertex_key*)scratch_carve(&p, sizeof(vertex_key) * nverts_all);
    uint32_t* start = (uint32_t*)scratch_carve(&p, 4 * (size_t)nverts_all); // a vertex's corners
    uint32_t* end = (uint32_t*)scratch_carve(&p, 4 * (size_t)nverts_all);

    // Faces by material (face index breaks ties, so the order is the same on every run).
    uint32_t n = 0;
    for (uint32_t f = 0; f < nfaces_all; f++)
        if (valid[f])
            w.sorted[n++] = f;
    std::sort(w.sorted, w.sorted + nf, [m](uint32_t a, uint32_t b) {
        uintptr_t ma = (uintptr_t)m->faces[a].material, mb = (uintptr_t)m->faces[b].material;
        return ma != mb ? ma < mb : a < b;
    });

    // Material groups: slices of the sorted faces, in material order.
    uint32_t ngroups = 0;
    for (uint32_t i = 0; i < nf; i++) {
        ts_material* mat = m->faces[w.sorted[i]].material;
        if (ngroups == 0 || w.groups[ngroups - 1].material != mat) {
            w.groups[ngroups] = group_info{mat, i, 0, 0, 0, 0, false, 0};
            ngroups++;
        }
        w.groups[ngroups - 1].nfaces++;
        w.rank[w.sorted[i]] = ngroups - 1;
    }

    // Corners in position order: the vertices sorted by position (then index), each followed by
    // its corners in face order. A run is a stretch of equal position.
    for (uint32_t v = 0; v < nverts_all; v++) {
        const ts_vector3& q = m->vertices[v].p;
        keys[v] = vertex_key{{float_key(q.v[0]), float_key(q.v[1]), float_key(q.v[2])}, v};
    }
    std::sort(keys, keys + nverts_all, key_less);
    std::memset(start, 0, 4 * (size_t)nverts_all);
    for (uint32_t f = 0; f < nfaces_all; f++)
        if (valid[f])
            for (int k = 0; k < 3; k++)
                start[m->faces[f].vertices[k]]++;
    uint32_t nruns = 0;
    {
        uint32_t at = 0;
        const vertex_key* last = NULL; // the last vertex with corners
        for (uint32_t i = 0; i < nverts_all; i++) {
            const uint32_t v = keys[i].vertex, c = start[v];
            start[v] = end[v] = at;
            if (c == 0)
                continue;
            if (last == NULL || !same_position(*last, keys[i]))
                w.run[nruns++] = at;
            last = &keys[i];
            at += c;
        }
        w.run[nruns] = nc;
    }
    for (uint32_t f = 0; f < nfaces_all; f++) {
        if (!valid[f])
            continue;
        const ts_face& face = m->faces[f];
        for (uint32_t k = 0; k < 3; k++) {
            const ts_vertex& v = m->vertices[face.vertices[k]];
            w.corners[end[face.vertices[k]]++] =
                corner{face.material, v.p, v.map, {{0, 0, 0}}, face.vertices[k], f, k};
        }
    }
    TsMemFree(valid);
    const bool crease = (m->flags & TS_MODF_CREASE) != 0;
    const float cos_crease = std::cos((float)m->crease_angle * 6.28318530717958647692f / 65536.0f);
    for (uint32_t r = 0; r < nruns; r++)
        accumulate_run(m, w.corners + w.run[r], w.run[r + 1] - w.run[r], crease, cos_crease);

    // Merge order: the corners of one position (of one vertex, without welding) sorted by
    // material, map, normal, vertex and face; these units then dealt out by material, keeping
    // their order (position order, or vertex order without welding). Equal neighbours share one
    // prepared vertex.
    auto merge_less = [m](const corner& a, const corner& b) {
        int c = merge_compare(m, a, b);
        if (c != 0)
            return c < 0;
        if (a.vertex != b.vertex)
            return a.vertex < b.vertex;
        return a.face != b.face ? a.face < b.face : a.k < b.k;
    };
    if (m->flags & TS_MODF_DONT_WELD) {
        uint32_t at = 0;
        nruns = 0;
        for (uint32_t v = 0; v < nverts_all; v++) {
            if (end[v] == start[v])
                continue;
            w.run[nruns++] = at;
            std::memcpy(w.merged + at, w.corners + start[v], sizeof(corner) * (end[v] - start[v]));
            at += end[v] - start[v];
        }
        w.run[nruns] = nc;
        std::swap(w.corners, w.merged);
    }
    for (uint32_t r = 0; r < nruns; r++)
        if (w.run[r + 1] - w.run[r] > 1)
            std::sort(w.corners + w.run[r], w.corners + w.run[r + 1], merge_less);
    std::memset(w.count, 0, 4 * ((size_t)ngroups + 1));
    for (uint32_t i = 0; i < nc; i++)
        w.count[w.rank[w.corners[i].face] + 1]++;
    for (uint32_t g = 1; g <= ngroups; g++)
        w.count[g] += w.count[g - 1];
    for (uint32_t i = 0; i < nc; i++)
        w.merged[w.count[w.rank[w.corners[i].face]]++] = w.corners[i];
    uint32_t nv = 0;
    for (uint32_t i = 0; i < nc; i++) {
        if (i == 0 || merge_compare(m, w.merged[i - 1], w.merged[i]) != 0)
            nv++;
        w.face_pv[w.merged[i].face * 3 + w.merged[i].k] = nv - 1;
    }

    // Each material's slice of the prepared vertices.
    {
        uint32_t g = 0;
        uint32_t last_pv = UINT32_MAX;
        for (uint32_t i = 0; i < nc; i++) {
            ts_material* mat = w.merged[i].mat;
            while (w.groups[g].material != mat)
                g++;
            uint32_t pv = w.face_pv[w.merged[i].face * 3 + w.merged[i].k];
            if (pv != last_pv) {
                if (w.groups[g].nverts == 0)
                    w.groups[g].vstart = pv;
                w.groups[g].nverts++;
                last_pv = pv;
            }
        }
    }

    // Prepared groups: a material's faces in one group when its counts fit 16 bits, else dealt
    // over groups of kSplitFaces faces (in the sorted order), each numbering its own edges.
    uint32_t nout = 0;
    for (uint32_t g = 0; g < ngroups; g++) {
        group_info gi = w.groups[g];
        gi.nedges = number_edges(m, w, gi) + 1;
        if (gi.nverts <= 0xFFFF && gi.nedges <= 0xFFFF && gi.nfaces <= 0xFFFF) {
            w.out[nout++] = gi;
            continue;
        }
        for (uint32_t f0 = 0; f0 < gi.nfaces; f0 += kSplitFaces) {
            group_info part = gi;
            part.fstart = gi.fstart + f0;
            part.nfaces = std::min(kSplitFaces, gi.nfaces - f0);
            part.nedges = number_edges(m, w, part) + 1;
            part.split = true;
            w.out[nout++] = part;
        }
    }
    if (nout > 0xFFFF) { // cannot happen: every group has a face
        TsScratchFree(scratch);
        TsWarning("TsModelUpdate: model too large for one prepared group (%s)", name);
        return false;
    }
    // The first corner of each prepared vertex (the edge lists are done with).
    int32_t* pv_corner = w.heads;
    for (uint32_t i = nc; i-- > 0;)
        pv_corner[w.face_pv[w.merged[i].face * 3 + w.merged[i].k]] = (int32_t)i;
    // A split group's vertices: those of its material's slice that its faces use, in order,
    // numbered in w.local. Returns how many.
    auto number_split = [&](const group_info& gi) {
        for (uint32_t v = 0; v < gi.nverts; v++)
            w.local[gi.vstart + v] = UINT32_MAX;
        for (uint32_t i = 0; i < gi.nfaces; i++) {
            const uint32_t f = w.sorted[gi.fstart + i];
            for (int k = 0; k < 3; k++)
                w.local[w.face_pv[f * 3 + k]] = 0;
        }
        uint32_t count = 0;
        for (uint32_t v = 0; v < gi.nverts; v++)
            if (w.local[gi.vstart + v] == 0)
                w.local[gi.vstart + v] = count++;
        return count;
    };
    uint32_t nv_out = 0;
    for (uint32_t g = 0; g < nout; g++) {
        w.out[g].ovstart = nv_out;
        nv_out += w.out[g].split ? number_split(w.out[g]) : w.out[g].nverts;
    }

    // The block: header, groups, faces, vertices + vertex colours, face colours, users.
    const size_t off_groups = 32;
    const size_t off_faces = off_groups + align32(sizeof(v11group) * nout);
    const size_t off_vertices = off_faces + align32(sizeof(v11face) * nf);
    const size_t off_vcolours = off_vertices + sizeof(v11vertex) * nv_out;
    const size_t off_fcolours = align32(off_vcolours + 4 * (size_t)nv_out);
    const size_t off_vuser = off_fcolours + align32(4 * (size_t)nf);
    const size_t off_fuser = off_vuser + 2 * (size_t)nv_out;
    const size_t size = off_fuser + 2 * (size_t)nf;

    v11model* pm = (v11model*)m->prepared;
    if (pm == NULL || pm->size < size) {
        if (pm != NULL)
            TsResFree(pm);
        m->prepared = NULL;
        pm = (v11model*)TsResAllocate(m, size, TS_MEMORY_PREPARED_MODEL);
        if (pm == NULL) {
            TsScratchFree(scratch);
            return false;
        }
        m->prepared = pm;
        pm->size = (uint32_t)size;
    } else {
        // Every area past the groups is written in full below.
        uint32_t keep = pm->size;
        std::memset(pm, 0, off_faces);
        pm->size = keep;
    }
    uint8_t* base = (uint8_t*)pm;
    pm->ngroups = (uint16_t)nout;
    pm->groups = (v11group*)(base + off_groups);
    v11face* faces = (v11face*)(base + off_faces);
    v11vertex* verts = (v11vertex*)(base + off_vertices);
    uint32_t* vcolours = (uint32_t*)(base + off_vcolours);
    uint32_t* fcolours = (uint32_t*)(base + off_fcolours);
    uint16_t* vuser = (uint16_t*)(base + off_vuser);
    uint16_t* fuser = (uint16_t*)(base + off_fuser);

    // Prepared vertex pv written as vertex ov of the block.
    auto write_vertex = [&](uint32_t pv, uint32_t ov) {
        const corner& c = w.merged[pv_corner[pv]];
        const ts_vertex& s = m->vertices[c.vertex];
        for (int k = 0; k < 3; k++)
            verts[ov].p.v[k] = s.p.v[k] - m->pivot.v[k];
        verts[ov].map = s.map;
        if (m->flags & TS_MODF_CUSTOM_NORMALS)
            verts[ov].n = s.normal;
        else
            normalise(&verts[ov].n, c.n);
        vcolours[ov] = pack_colour(s.index, s.red, s.green, s.blue);
        vuser[ov] = (uint16_t)c.vertex;
    };
    for (uint32_t g = 0; g < nout; g++) {
        const group_info& gi = w.out[g];
        uint32_t nverts = gi.nverts;
        if (gi.split) {
            nverts = number_split(gi);
            for (uint32_t v = 0; v < gi.nverts; v++)
                if (w.local[gi.vstart + v] != UINT32_MAX)
                    write_vertex(gi.vstart + v, gi.ovstart + w.local[gi.vstart + v]);
        } else {
            for (uint32_t v = 0; v < gi.nverts; v++)
                write_vertex(gi.vstart + v, gi.ovstart + v);
        }
        v11group& grp = pm->groups[g];
        grp.material = gi.material;
        grp.faces = faces + gi.fstart;
        grp.face_colours = fcolours + gi.fstart;
        grp.face_user = fuser + gi.fstart;
        grp.vertices = verts + gi.ovstart;
        grp.vertex_colours = vcolours + gi.ovstart;
        grp.vertex_user = vuser + gi.ovstart;
        grp.nfaces = (uint16_t)gi.nfaces;
        grp.nvertices = (uint16_t)nverts;
        grp.nedges = (uint16_t)gi.nedges;
        if (v1db_material_see_through(gi.material))
            m->flags |= TS_MODF_USES_SEE_THROUGH;
        for (uint32_t i = 0; i < gi.nfaces; i++) {
            uint32_t f = w.sorted[gi.fstart + i];
            const ts_face& face = m->faces[f];
            v11face& out = grp.faces[i];
            for (int k = 0; k < 3; k++) {
                const uint32_t pv = w.face_pv[f * 3 + k];
                out.vertices[k] = (uint16_t)(gi.split ? w.local[pv] : pv - gi.vstart);
                out.edges[k] = w.edges[(gi.fstart + i) * 3 + k];
            }
            // The prepared plane is the face's plane through the drawn positions (minus pivot).
            out.eqn = face.eqn;
            out.eqn.v[3] -= face.eqn.v[0] * m->pivot.v[0] + face.eqn.v[1] * m->pivot.v[1] +
                            face.eqn.v[2] * m->pivot.v[2];
            grp.face_colours[i] = pack_colour(face.index, face.red, face.green, face.blue);
            grp.face_user[i] = (uint16_t)f;
        }
    }
    TsScratchFree(scratch);
    return true;
}

// An empty prepared form (no groups).
static void prepare_empty(ts_model* m)
{
    v11model* pm = (v11model*)m->prepared;
    if (pm == NULL) {
        pm = (v11model*)TsResAllocate(m, sizeof(v11model), TS_MEMORY_PREPARED_MODEL);
        if (pm == NULL)
            return;
        m->prepared = pm;
        pm->size = sizeof(v11model);
    }
    pm->ngroups = 0;
    pm->groups = NULL;
}

// True when a material's faces are dealt over more than one group.
static bool has_split_groups(const v11model* pm)
{
    for (uint32_t g = 1; g < pm->ngroups; g++)
        if (pm->groups[g].material == pm->groups[g - 1].material)
            return true;
    return false;
}

static void refresh(ts_model* m, uint16_t flags)
{
    v11model* pm = (v11model*)m->prepared;
    for (uint32_t g = 0; g < pm->ngroups; g++) {
        v11group& grp = pm->groups[g];
        for (uint32_t v = 0; v < grp.nvertices; v++) {
            V1DB_CHECK_SHOWN("v11m->groups[g].vertex_user[v] < model->nvertices",
                             grp.vertex_user[v] < m->nvertices);
            const ts_vertex& s = m->vertices[grp.vertex_user[v]];
            if (flags & TS_MODU_VERTEX_POSITIONS)
                for (int k = 0; k < 3; k++)
                    grp.vertices[v].p.v[k] = s.p.v[k] - m->pivot.v[k];
            if (flags & TS_MODU_VERTEX_COLOURS)
                grp.vertex_colours[v] = pack_colour(s.index, s.red, s.green, s.blue);
            if (flags & TS_MODU_VERTEX_MAPPING)
                grp.vertices[v].map = s.map;
            if ((flags & TS_MODU_VERTEX_NORMALS) && (m->flags & TS_MODF_CUSTOM_NORMALS))
                grp.vertices[v].n = s.normal;
        }
        if (flags & TS_MODU_PRIMITIVE_COLOURS) {
            for (uint32_t f = 0; f < grp.nfaces; f++) {
                V1DB_CHECK_SHOWN("v11m->groups[g].face_user[f] < model->nfaces",
                                 grp.face_user[f] < m->nfaces);
                const ts_face& face = m->faces[grp.face_user[f]];
                grp.face_colours[f] = pack_colour(face.index, face.red, face.green, face.blue);
            }
        }
        if (flags & TS_MODU_VERTEX_POSITIONS) {
            if (!(m->flags & TS_MODF_CUSTOM_NORMALS)) {
                for (uint32_t v = 0; v < grp.nvertices; v++)
                    grp.vertices[v].n = ts_vector3{{0, 0, 0}};
                for (uint32_t f = 0; f < grp.nfaces; f++)
                    for (int k = 0; k < 3; k++) {
                        ts_vector3& n = grp.vertices[grp.faces[f].vertices[k]].n;
                        for (int i = 0; i < 3; i++)
                            n.v[i] += grp.faces[f].eqn.v[i];
                    }
                for (uint32_t v = 0; v < grp.nvertices; v++) {
                    ts_vector3 sum = grp.vertices[v].n;
                    normalise(&grp.vertices[v].n, sum);
                }
            }
            for (uint32_t f = 0; f < grp.nfaces; f++) {
                v11face& face = grp.faces[f];
                TsPlaneEquation(&face.eqn, &grp.vertices[face.vertices[0]].p,
                                &grp.vertices[face.vertices[1]].p,
                                &grp.vertices[face.vertices[2]].p);
            }
        }
    }
}

static void store_geometry(ts_model* m)
{
    if (v1db.renderer == NULL || v1db.format_model == NULL || (m->flags & TS_MODF_UPDATEABLE) ||
        !(m->flags & TS_MODF_CUSTOM_STORED) || m->prepared == NULL)
        return;
    geometry_free(m);
    const ts_geometry_format_dispatch* gd = TS_GEOMETRY_FORMAT_DISPATCH(v1db.format_model);
    if (gd->storedNew == NULL)
        return;
    ts_token_value tv[2];
    tv[0].t = TS_TOKEN_CAN_SHARE_B;
    tv[0].v.u = 0;
    tv[0].v.b = 1;
    tv[1].t = 0;
    tv[1].v.u = 0;
    ts_object* g = NULL;
    if (gd->storedNew(v1db.format_model, v1db.renderer, &g, m->prepared, TS_TOKEN_TRIANGLE, tv) !=
            TS_RESULT_OK ||
        g == NULL)
        return;
    m->stored_geometry = g;
    ts_value shared;
    shared.u = 0;
    if (TS_OBJECT_DISPATCH(g)->query != NULL &&
        TS_OBJECT_DISPATCH(g)->query(g, &shared, TS_TOKEN_SHARED_B) == TS_RESULT_OK && !shared.b) {
        TsResFree(m->prepared);
        m->prepared = NULL;
    }
}

// [SECTION] Update

void TsModelUpdate(ts_model* model, uint16_t flags)
{
    V1DB_CHECK_BARE(model != NULL);
    ts_model* m = model;
    if (m->flags & TS_MODF_PREPREPARED)
        return;
    if (m->faces == NULL || m->vertices == NULL || m->nfaces == 0 || m->nvertices == 0) {
        TsWarning("TsModelUpdate: model has no faces or vertices (%s)",
                  m->identifier != NULL ? m->identifier : "<NULL>");
        // A model whose arrays were dropped after preparation keeps what it has.
        if (m->prepared == NULL || (m->flags & TS_MODF_UPDATEABLE))
            prepare_empty(m);
        return;
    }
    if (flags & TS_MODU_GROUPS)
        flags |= TS_MODU_VERTEX_POSITIONS;
    if (m->flags & (TS_MODF_KEEP_ORIGINAL | TS_MODF_GENERATE_TAGS))
        m->flags |= TS_MODF_UPDATEABLE;
    if (!(m->flags & TS_MODF_CUSTOM_BOUNDS) &&
        (flags & (TS_MODU_VERTEX_POSITIONS | TS_MODU_VERTICES))) {
        float r2 = 0;
        m->bounds.min = m->vertices[0].p;
        m->bounds.max = m->vertices[0].p;
        for (uint32_t i = 0; i < m->nvertices; i++) {
            const ts_vector3& p = m->vertices[i].p;
            r2 = std::max(r2, p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2]);
            for (int k = 0; k < 3; k++) {
                m->bounds.min.v[k] = std::min(m->bounds.min.v[k], p.v[k]);
                m->bounds.max.v[k] = std::max(m->bounds.max.v[k], p.v[k]);
            }
        }
        m->radius = std::sqrt(r2);
    }
    // Smoothed normals of a material dealt over several groups gather faces of more than one
    // group: moved vertices rebuild such a form.
    if (m->prepared == NULL || (flags & TS_MODU_REBUILD) ||
        ((flags & TS_MODU_VERTEX_POSITIONS) && !(m->flags & TS_MODF_CUSTOM_NORMALS) &&
         has_split_groups((const v11model*)m->prepared))) {
        if (!rebuild(m))
            return;
    } else {
        refresh(m, flags);
    }
    if (!(m->flags & TS_MODF_UPDATEABLE)) {
        TsResFree(m->faces);
        TsResFree(m->vertices);
        m->faces = NULL;
        m->vertices = NULL;
        m->nfaces = 0;
        m->nvertices = 0;
    }
    store_geometry(m);
}

// [SECTION] Texture co-ordinates

// atan2 in whole angle units (truncated, modulo 65536), as degrees.
static double angle_degrees(double s, double c)
{
    double units = std::atan2(s, c) * 10430.378350470453;
    int32_t whole = (int32_t)units; // toward zero
    return (double)(uint16_t)whole * 0.0054931640625;
}

void TsModelApplyMap(ts_model* model, int32_t map_type, const ts_matrix34* xform)
{
    V1DB_CHECK("TsModelApplyMap NULL pointer to a model", model != NULL);
    V1DB_CHECK_BARE(model->vertices != NULL);
    V1DB_CHECK_BARE(map_type >= 0 && map_type <= TS_APPLYMAP_NONE);
    ts_matrix34 identity;
    if (xform == NULL) {
        TsMatrix34Identity(&identity);
        xform = &identity;
    }
    for (uint32_t i = 0; i < model->nvertices; i++) {
        ts_vertex& v = model->vertices[i];
        ts_vector3 q;
        TsMatrix34ApplyP(&q, &v.p, xform);
        double x = q.v[0], y = q.v[1], z = q.v[2];
        double u = 0, w = 0;
        switch (map_type) {
        case TS_APPLYMAP_PLANE:
            u = (x + 1) / 2;
            w = (y + 1) / 2;
            break;
        case TS_APPLYMAP_SPHERE:
            u = angle_degrees(-z, x) / 360;
            w = 1 - angle_degrees(std::sqrt(x * x + z * z), y) / 180;
            break;
        case TS_APPLYMAP_CYLINDER:
            u = angle_degrees(-z, x) / 360;
            w = (y + 1) / 2;
            break;
        case TS_APPLYMAP_DISC:
            u = angle_degrees(-y, x) / 360;
            w = std::sqrt(x * x + y * y);
            break;
        default:
            break;
        }
        v.map.v[0] = (float)u;
        v.map.v[1] = (float)w;
    }
}

ts_matrix34* TsModelFitMap(ts_model* model, int32_t axis_0, int32_t axis_1, ts_matrix34* transform)
{
    V1DB_CHECK_BARE(model != NULL, transform);
    V1DB_CHECK_BARE(transform != NULL, transform);
    V1DB_CHECK_BARE(axis_0 >= TS_FITMAP_PLUS_X && axis_0 <= TS_FITMAP_MINUS_Z, transform);
    V1DB_CHECK_BARE(axis_1 >= TS_FITMAP_PLUS_X && axis_1 <= TS_FITMAP_MINUS_Z, transform);
    static const float axes[6][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                     {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const float* a0 = axes[axis_0];
    const float* a1 = axes[axis_1];
    const float c[3] = {a0[1] * a1[2] - a0[2] * a1[1], a0[2] * a1[0] - a0[0] * a1[2],
                        a0[0] * a1[1] - a0[1] * a1[0]};
    TsMatrix34Identity(transform);
    for (int i = 0; i < 3; i++) {
        transform->m[i][0] = a0[i];
        transform->m[i][1] = a1[i];
        transform->m[i][2] = c[i];
    }
    float t[3], s[3];
    for (int k = 0; k < 3; k++) {
        float mn = model->bounds.min.v[k], mx = model->bounds.max.v[k];
        t[k] = -(mn / 2 + mx / 2);
        s[k] = mx == mn ? 1.0f : 1.0f / (mx / 2 - mn / 2);
    }
    TsMatrix34PreScale(transform, s[0], s[1], s[2]);
    TsMatrix34PreTranslate(transform, t[0], t[1], t[2]);
    return transform;
}

const ts_bounds3* v1db_drawn_bounds(const ts_model* m, ts_bounds3* scratch)
{
    if (m->pivot.v[0] == 0 && m->pivot.v[1] == 0 && m->pivot.v[2] == 0)
        return &m->bounds;
    for (int k = 0; k < 3; k++) {
        scratch->min.v[k] = m->bounds.min.v[k] - m->pivot.v[k];
        scratch->max.v[k] = m->bounds.max.v[k] - m->pivot.v[k];
    }
    return scratch;
}
