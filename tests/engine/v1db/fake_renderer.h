// A recording fake renderer for the scene database tests. Registered as the built-in driver image
// "softrend", it makes a device holding a renderer facility "Default-Renderer" and the geometry
// formats "Default-Format" (model, lighting and, unless switched off, buckets), so the unchanged
// default searches find it. Every call the database makes is written to a journal, token lists
// as "TOKEN=value" pairs; matrix and bounds queries are answered.
#pragma once

#include "tessera.h"
#include "v1db/v1db_private.h"

#include "support/RecordingDiag.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fake {

// One entry is added per call, in call order. Tests clear it before the step they check and filter
// it with Calls.
inline std::vector<std::string> journal;
// DriverBegin reads this switch and with_model_format when it makes a device. Reset turns both
// back on.
inline bool with_buckets = true;
inline bool with_model_format = true;
// StoredQuery reads it for every geometry, including ones already made.
inline bool geometry_shared = true; // the answer of stored geometries to SHARED_B
inline int renderers_made = 0;
// A single counter numbers both "state#n" and "geometry#n" labels, so a label is never reused
// between Resets.
inline int next_id = 1;
inline ts_token bounds_answer = TS_TOKEN_PARTIAL;
// When set, answers BoundsTest per box (else bounds_answer).
inline ts_token (*bounds_rule)(const ts_bounds3* box) = nullptr;
// The rectangle the BOUNDS part answers: min x, min y, max x, max y.
inline float bounds_rect[4] = {1, 2, 3, 4};
// Names of prepared geometries for the Render entries of the journal (else "?").
inline std::map<const void*, std::string> geometry_names;
// Every bucket-format draw: the bucket array handed over and its count.
inline std::vector<std::pair<void* const*, uint32_t>> bucket_calls;
// The last geometry drawn through a format and the model-to-view matrix it was drawn with.
inline const void* last_geometry = nullptr;
// Copied at each format draw, so it keeps the matrix in force at that moment even after later pops
// change the renderer's own matrix.
inline ts_matrix34 last_model_to_view;
// A stored state, buffer or geometry: frees itself and says so in the journal.
struct Stored
{
    // `object` is the first member, so a ts_object* handed back to the database can be cast back
    // to Stored*. Label and StoredFree rely on this. The same holds for Renderer, Named and
    // Device.
    ts_object object;
    // Labels longer than 47 characters are cut by snprintf.
    char label[48];
};

// The renderer keeps the matrix part as a real one would (ModelMul, ModelInvert, push and pop of
// mask 2), so the projection queries and the walk's transforms can be checked.
struct Renderer
{
    ts_object object;
    ts_matrix34 model_to_view;
    ts_matrix4 view_to_screen;
    // statePush saves model_to_view whatever its mask. statePop removes one entry each time but
    // copies it back only when the mask has TS_STATE_MATRIX.
    std::vector<ts_matrix34> stack;
    int depth = 0; // pushes not yet popped, any mask
};

struct Named
{
    ts_object object;
    char name[32];
    ts_token type;
};

struct Device
{
    ts_object object;
    // Allocated in DriverBegin and freed in the device's free, after the container has been
    // emptied.
    ts_object_list* list;
};

// Tokens without an identifier print as "#" and their number, so an unnamed token still gives a
// readable journal line.
inline std::string Name(ts_token t)
{
    const char* n = TsTokenIdentifier(t);
    if (n != NULL)
        return n;
    return "#" + std::to_string(t);
}

inline bool EndsWith(const std::string& s, const char* tail)
{
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Treats any non-null object as a Stored. This is only correct for objects this fake made.
inline const char* Label(const void* o)
{
    return o == NULL ? "null" : ((const Stored*)o)->label;
}

// The format is picked from the token name's suffix, and the order matters. "_M34_F" and "_M4_F"
// are tested before "_F", which they also end in. The two buffer tokens are tested before "_O"
// because they hold pixelmaps, not Stored objects, so Label would misread them. "_RGB" prints six
// hex digits, so white is "0xffffff"; any other value prints as a signed int.
inline std::string Value(ts_token t, ts_value v)
{
    std::string n = Name(t);
    char buf[64];
    if (EndsWith(n, "_M34_F") || EndsWith(n, "_M4_F"))
        return "matrix";
    if (EndsWith(n, "_F"))
        std::snprintf(buf, sizeof buf, "%g", v.f);
    else if (EndsWith(n, "_B"))
        return v.b ? "TRUE" : "FALSE";
    else if (EndsWith(n, "_T"))
        return Name(v.t);
    else if (t == TS_TOKEN_COLOUR_BUFFER_O || t == TS_TOKEN_DEPTH_BUFFER_O)
        return v.p == NULL ? "null" : "pixelmap";
    else if (EndsWith(n, "_O"))
        return Label(v.p);
    else if (EndsWith(n, "_P"))
        return v.p == NULL ? "null" : "ptr";

    else if (EndsWith(n, "_RGB"))
        std::snprintf(buf, sizeof buf, "0x%06x", v.u32);
    else
        std::snprintf(buf, sizeof buf, "%d", v.i32);
    return buf;
}

// Gives "A=1,B=TRUE" for a list ending in token 0. A null list gives "".
inline std::string Pairs(const ts_token_value* tv)
{
    std::string s;
    for (; tv != NULL && tv->t != 0; tv++) {
        if (!s.empty())
            s += ",";
        s += Name(tv->t) + "=" + Value(tv->t, tv->v);
    }
    return s;
}

// Prints lower-case hex without a prefix, so TS_STATE_MATRIX as 2 would show as "2".
inline std::string Hex(uint32_t mask)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", mask);
    return buf;
}

// [SECTION] Stored objects

inline void StoredFree(ts_object* o)
{
    // The label is logged before the delete because it lives inside the object.
    journal.push_back(std::string("free ") + ((Stored*)o)->label);
    delete (Stored*)o;
}

// Only SHARED_B is answered. The whole value is zeroed first so that no stale bytes remain beside
// the boolean.
inline uint32_t StoredQuery(ts_object*, ts_value* pvalue, ts_token token)
{
    if (token != TS_TOKEN_SHARED_B)
        return TS_RESULT_NOT_FOUND;
    pvalue->u = 0;
    pvalue->b = geometry_shared ? 1 : 0;
    return TS_RESULT_OK;
}

inline uint32_t BufferUpdate(ts_object* self, ts_pixelmap* pm, const ts_token_value* tv)
{
    journal.push_back(std::string("BufferUpdate ") + Label(self) + " " +
                      (pm->identifier ? pm->identifier : "?") + " " + Pairs(tv));
    return TS_RESULT_OK;
}

// The table is zero-initialised, so every entry not set here stays null.
inline ts_stored_buffer_dispatch MakeBufferClass()
{
    ts_stored_buffer_dispatch c = {};
    c.object.free = StoredFree;
    c.update = BufferUpdate;
    return c;
}
inline const ts_stored_buffer_dispatch buffer_class = MakeBufferClass();

inline ts_stored_geometry_dispatch MakeGeometryClass()
{
    ts_stored_geometry_dispatch c = {};
    c.object.free = StoredFree;
    c.object.query = StoredQuery;
    // These lambdas capture nothing, so they convert to the plain function pointers the dispatch
    // table holds.
    c.render = [](ts_object* self, ts_object*, ts_object* state, ts_token type) -> uint32_t {
        journal.push_back("StoredRender " + Name(type) + " " + Label(self) + " " + Label(state));
        return TS_RESULT_OK;
    };
    c.renderOnScreen = [](ts_object* self, ts_object*, ts_object* state,
                          ts_token type) -> uint32_t {
        journal.push_back("StoredRenderOnScreen " + Name(type) + " " + Label(self) + " " +
                          Label(state));
        return TS_RESULT_OK;
    };
    return c;
}
inline const ts_stored_geometry_dispatch geometry_class = MakeGeometryClass();

inline ts_object_dispatch MakeStateClass()
{
    ts_object_dispatch c = {};
    c.free = StoredFree;
    return c;
}
inline const ts_object_dispatch state_class = MakeStateClass();

inline Stored* NewStored(const ts_object_dispatch* cls, const std::string& label)
{
    Stored* s = new Stored{};
    s->object.dispatch = cls;
    std::snprintf(s->label, sizeof s->label, "%s", label.c_str());
    return s;
}

// [SECTION] Renderer

inline Renderer* R(ts_object* o)
{
    return (Renderer*)o;
}

inline ts_renderer_dispatch MakeRendererClass()
{
    ts_renderer_dispatch c = {};
    c.container.object.free = [](ts_object* o) {
        journal.push_back("free renderer");
        delete R(o);
    };
    c.container.object.identifier = [](ts_object*) -> const char* { return "fake renderer"; };
    c.container.object.type = [](ts_object*) -> ts_token { return TS_TOKEN_RENDERER; };
    c.container.listQuery = [](ts_object*) -> ts_object_list* { return NULL; };
    c.container.find = _M_ts_object_container_find;
    // The mask is logged in hex and the new state gets the next shared label number.
    c.stateStoredNew = [](ts_object*, ts_object** pstored, uint32_t mask,
                          const ts_token_value*) -> uint32_t {
        std::string label = "state#" + std::to_string(next_id++);
        journal.push_back("StateStoredNew " + Hex(mask) + " " + label);
        *pstored = &NewStored(&state_class, label)->object;
        return TS_RESULT_OK;
    };
    // Buffer labels come from the pixelmap's identifier, e.g. "buf:screen", or "buf:?" when it has
    // none.
    c.bufferStoredNew = [](ts_object*, ts_object** pbuffer, ts_token use, ts_pixelmap* pm,
                           const ts_token_value* tv) -> uint32_t {
        std::string label = std::string("buf:") + (pm->identifier ? pm->identifier : "?");
        journal.push_back("BufferStoredNew " + Name(use) + " " + label + " " + Pairs(tv));
        *pbuffer = &NewStored(&buffer_class.object, label)->object;
        return TS_RESULT_OK;
    };
    // The two matrix tokens are copied into the renderer so that later queries and draws see them.
    // _M23_F matrices are printed as "matrix" here because Value does not know that suffix.
    c.partSet = [](ts_object* self, ts_token part, int32_t index, ts_token token,
                   ts_value value) -> uint32_t {
        if (part == TS_TOKEN_MATRIX && token == TS_TOKEN_MODEL_TO_VIEW_M34_F && value.vf != NULL)
            std::memcpy(&R(self)->model_to_view, value.vf, sizeof(ts_matrix34));
        if (part == TS_TOKEN_MATRIX && token == TS_TOKEN_VIEW_TO_SCREEN_M4_F && value.vf != NULL)
            std::memcpy(&R(self)->view_to_screen, value.vf, sizeof(ts_matrix4));
        std::string v = EndsWith(Name(token), "_M23_F") ? "matrix" : Value(token, value);
        journal.push_back("PartSet " + Name(part) + " " + std::to_string(index) + " " +
                          Name(token) + "=" + v);
        return TS_RESULT_OK;
    };
    // Reports the number of pairs it was given through pcount; unlike partSet, it stores no
    // matrix.
    c.partSetMany = [](ts_object*, ts_token part, int32_t index, const ts_token_value* tv,
                       uint32_t* pcount) -> uint32_t {
        journal.push_back("PartSetMany " + Name(part) + " " + std::to_string(index) + " " +
                          Pairs(tv));
        uint32_t n = 0;
        for (; tv != NULL && tv->t != 0; tv++)
            n++;
        if (pcount != NULL)
            *pcount = n;
        return TS_RESULT_OK;
    };
    // Only the two matrix queries are answered, and only when the caller's buffer can hold the
    // matrix. The matrix is copied into that buffer and the value points at it.
    c.partQueryBuffer = [](ts_object* self, ts_token part, int32_t, ts_value* pvalue, void* buffer,
                           size_t size, ts_token token) -> uint32_t {
        if (part == TS_TOKEN_MATRIX && token == TS_TOKEN_VIEW_TO_SCREEN_M4_F &&
            size >= sizeof(ts_matrix4)) {
            std::memcpy(buffer, &R(self)->view_to_screen, sizeof(ts_matrix4));
            pvalue->p = buffer;
            return TS_RESULT_OK;
        }
        if (part != TS_TOKEN_MATRIX || token != TS_TOKEN_MODEL_TO_VIEW_M34_F ||
            size < sizeof(ts_matrix34))
            return TS_RESULT_NOT_FOUND;
        std::memcpy(buffer, &R(self)->model_to_view, sizeof(ts_matrix34));
        pvalue->p = buffer;
        return TS_RESULT_OK;
    };
    c.partQueryMany = [](ts_object*, ts_token part, int32_t, ts_token_value* tv, void* extra,
                         size_t extra_size, uint32_t* pcount) -> uint32_t {
        // 16 bytes are the four floats of the rectangle, which is copied into the caller's extra
        // space.
        if (part != TS_TOKEN_BOUNDS || extra_size < 16)
            return TS_RESULT_NOT_FOUND;
        float* box = (float*)extra;
        for (int i = 0; i < 4; i++)
            box[i] = bounds_rect[i];
        uint32_t n = 0;
        // MIN_V2_F gets box[0..1], the minimum corner. Every other token gets box[2..3].
        for (; tv->t != 0; tv++, n++)
            tv->v.p = tv->t == TS_TOKEN_MIN_V2_F ? box : box + 2;
        if (pcount != NULL)
            *pcount = n;
        return TS_RESULT_OK;
    };
    // The product of m and the current matrix, in that argument order, replaces the model-to-view
    // matrix.
    c.modelMul = [](ts_object* self, const ts_matrix34* m) -> uint32_t {
        journal.push_back("ModelMul");
        ts_matrix34 out;
        TsMatrix34Mul(&out, m, &R(self)->model_to_view);
        R(self)->model_to_view = out;
        return TS_RESULT_OK;
    };
    c.modelInvert = [](ts_object* self) -> uint32_t {
        journal.push_back("ModelInvert");
        ts_matrix34 out;
        TsMatrix34Inverse(&out, &R(self)->model_to_view);
        R(self)->model_to_view = out;
        return TS_RESULT_OK;
    };
    // Pushes are logged with their mask, and the matrix is saved for any mask.
    c.statePush = [](ts_object* self, uint32_t mask) -> uint32_t {
        journal.push_back("StatePush " + Hex(mask));
        R(self)->stack.push_back(R(self)->model_to_view);
        R(self)->depth++;
        return TS_RESULT_OK;
    };
    c.statePop = [](ts_object* self, uint32_t mask) -> uint32_t {
        journal.push_back("StatePop " + Hex(mask));
        if (!R(self)->stack.empty()) {
            if (mask & TS_STATE_MATRIX)
                R(self)->model_to_view = R(self)->stack.back();
            R(self)->stack.pop_back();
        }
        R(self)->depth--;
        return TS_RESULT_OK;
    };
    c.stateSave = [](ts_object*, ts_object* stored, uint32_t mask) -> uint32_t {
        journal.push_back("StateSave " + Hex(mask) + " " + Label(stored));
        return TS_RESULT_OK;
    };
    c.stateRestore = [](ts_object*, ts_object* stored, uint32_t mask) -> uint32_t {
        journal.push_back("StateRestore " + Hex(mask) + " " + Label(stored));
        return TS_RESULT_OK;
    };
    c.stateDefault = [](ts_object*, uint32_t mask) -> uint32_t {
        journal.push_back("StateDefault " + Hex(mask));
        return TS_RESULT_OK;
    };
    // A per-box rule, when set, takes precedence over the fixed answer, and the answer chosen is
    // what gets logged.
    c.boundsTest = [](ts_object*, ts_token* presult, const ts_bounds3* box) -> uint32_t {
        *presult = bounds_rule != nullptr ? bounds_rule(box) : bounds_answer;
        journal.push_back("BoundsTest " + Name(*presult));
        return TS_RESULT_OK;
    };
    c.flush = [](ts_object*, int32_t) -> uint32_t {
        journal.push_back("Flush");
        return TS_RESULT_OK;
    };
    return c;
}
inline const ts_renderer_dispatch renderer_class = MakeRendererClass();

// [SECTION] Facility, formats and device

inline Named* N(ts_object* o)
{
    return (Named*)o;
}

// Each destination is logged as "screen" when it is the pixelmap most recently begun on the
// device, else as "other".
inline uint32_t RendererNew(ts_object*, ts_object** prenderer, const ts_token_value* tv)
{
    // The destination is a pixelmap: say whether it is the last begun screen.
    std::string pairs;
    for (; tv != NULL && tv->t != 0; tv++)
        pairs += Name(tv->t) + "=" + (tv->v.p == TsDevLastBeginQuery() ? "screen" : "other");
    journal.push_back("RendererNew " + pairs);
    Renderer* r = new Renderer{};
    r->object.dispatch = &renderer_class.container.object;
    TsMatrix34Identity(&r->model_to_view);
    TsMatrix4Identity(&r->view_to_screen);
    // Tests read this to see how many renderers the database asked for.
    renderers_made++;
    *prenderer = &r->object;
    return TS_RESULT_OK;
}

inline ts_renderer_facility_dispatch MakeFacilityClass()
{
    ts_renderer_facility_dispatch c = {};
    c.container.object.free = [](ts_object* o) { delete N(o); };
    c.container.object.identifier = [](ts_object* o) -> const char* { return N(o)->name; };
    c.container.object.type = [](ts_object* o) { return N(o)->type; };
    c.rendererNew = RendererNew;
    return c;
}
inline const ts_renderer_facility_dispatch facility_class = MakeFacilityClass();

inline std::string GeometryName(const void* g)
{
    auto it = geometry_names.find(g);
    return it == geometry_names.end() ? "?" : it->second;
}

// One table serves all three "Default-Format" entries; only the stored type token tells them
// apart.
inline ts_geometry_format_dispatch MakeFormatClass()
{
    ts_geometry_format_dispatch c = {};
    // The drawn geometry and the renderer's matrix at this moment are kept for tests to inspect.
    c.render = [](ts_object*, ts_object* r, const void* g, ts_object* state,
                  ts_token type) -> uint32_t {
        last_geometry = g;
        last_model_to_view = R(r)->model_to_view;
        journal.push_back("Render " + Name(type) + " " + GeometryName(g) + " " + Label(state));
        return TS_RESULT_OK;
    };
    c.renderOnScreen = [](ts_object*, ts_object* r, const void* g, ts_object* state,
                          ts_token type) -> uint32_t {
        last_geometry = g;
        last_model_to_view = R(r)->model_to_view;
        journal.push_back("RenderOnScreen " + Name(type) + " " + GeometryName(g) + " " +
                          Label(state));
        return TS_RESULT_OK;
    };
    // Only the pointer and count are kept, not the buckets themselves, so a test must read them
    // before they change.
    c.bucketsRender = [](ts_object*, ts_object*, void* const* buckets, uint32_t n) -> uint32_t {
        journal.push_back("Buckets " + std::to_string(n));
        bucket_calls.emplace_back(buckets, n);
        return TS_RESULT_OK;
    };
    c.object.free = [](ts_object* o) { delete N(o); };
    c.object.identifier = [](ts_object* o) -> const char* { return N(o)->name; };
    c.object.type = [](ts_object* o) { return N(o)->type; };
    // Each stored geometry takes the next shared label number and logs its type and parameters.
    c.storedNew = [](ts_object*, ts_object*, ts_object** pstored, const void*, ts_token type,
                     const ts_token_value* tv) -> uint32_t {
        std::string label = "geometry#" + std::to_string(next_id++);
        journal.push_back("GeometryStoredNew " + Name(type) + " " + Pairs(tv) + " " + label);
        *pstored = &NewStored(&geometry_class.object, label)->object;
        return TS_RESULT_OK;
    };
    return c;
}
inline const ts_geometry_format_dispatch format_class = MakeFormatClass();

inline ts_object_container_dispatch MakeDeviceClass()
{
    ts_object_container_dispatch c = {};
    c.object.free = [](ts_object* o) {
        Device* d = (Device*)o;
        // The contents go through TsObjectContainerFree before the list is freed, since listQuery
        // hands that same list to the container code.
        TsObjectContainerFree(o, 0, NULL, NULL);
        TsResFree(d->list);
        delete d;
    };
    c.object.identifier = [](ts_object*) -> const char* { return "softrend"; };
    c.object.type = [](ts_object*) -> ts_token { return TS_TOKEN_DEVICE; };
    c.listQuery = [](ts_object* o) { return ((Device*)o)->list; };
    c.tokensMatchBegin = _M_ts_object_container_tokensMatchBegin;
    c.tokensMatch = _M_ts_object_container_tokensMatch;
    c.tokensMatchEnd = _M_ts_object_container_tokensMatchEnd;
    c.addFront = _M_ts_object_container_addFront;
    c.removeFront = _M_ts_object_container_removeFront;
    c.remove = _M_ts_object_container_remove;
    c.find = _M_ts_object_container_find;
    c.findMany = _M_ts_object_container_findMany;
    c.count = _M_ts_object_container_count;
    return c;
}
inline const ts_object_container_dispatch device_class = MakeDeviceClass();

// addFront puts each new entry first. The device lists the buckets format (when on) first, then
// lighting, then model (when on), then the facility last.
inline void AddNamed(Device* d, const ts_object_dispatch* cls, const char* name, ts_token type)
{
    Named* n = new Named{};
    n->object.dispatch = cls;
    std::snprintf(n->name, sizeof n->name, "%s", name);
    n->type = type;
    _M_ts_object_container_addFront(&d->object, &n->object);
}

// The name argument is not used; each call makes a fresh device.
inline ts_object* DriverBegin(const char*)
{
    Device* d = new Device{};
    d->object.dispatch = &device_class.object;
    d->list = TsObjectListAllocate(NULL);
    AddNamed(d, &facility_class.container.object, "Default-Renderer", TS_TOKEN_RENDERER_FACILITY);
    if (with_model_format)
        AddNamed(d, &format_class.object, "Default-Format", TS_TOKEN_GEOMETRY_V1_MODEL);
    AddNamed(d, &format_class.object, "Default-Format", TS_TOKEN_GEOMETRY_LIGHTING);
    if (with_buckets)
        AddNamed(d, &format_class.object, "Default-Format", TS_TOKEN_GEOMETRY_V1_BUCKETS);
    return &d->object;
}

// Restores every switch and answer to its default and registers the driver again.
// V1dbTest::TearDown removes it, so each test registers it once.
inline void Reset()
{
    journal.clear();
    with_buckets = true;
    with_model_format = true;
    geometry_shared = true;
    renderers_made = 0;
    next_id = 1;
    bounds_answer = TS_TOKEN_PARTIAL;
    bounds_rule = nullptr;
    const float rect[4] = {1, 2, 3, 4};
    std::memcpy(bounds_rect, rect, sizeof rect);
    geometry_names.clear();
    bucket_calls.clear();
    last_geometry = nullptr;
    TsImageBuiltinAddDriver("softrend", DriverBegin);
}

// The journal entries that start with prefix.
inline std::vector<std::string> Calls(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& s : journal)
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s);
    return out;
}

} // namespace fake

// [SECTION] Fixture

// The scene database's tests read warnings without the handler's "Warning: " prefix.
struct V1dbDiag
{
    // References into the recorder's vectors, so clearing these clears the recorder's own lists.
    inline static std::vector<std::string>& failures = RecordingDiag::failures;
    inline static std::vector<std::string>& warnings = RecordingDiag::warningTexts;
};

// The engine begun (core and database) around each test, the fake renderer registered.
class V1dbTest : public ::testing::Test
{
protected:
    // Reset and Install come before TsBegin, so anything begun there already sees fresh fake state
    // and the recorder. The ASSERT ends the test if the engine does not begin.
    void SetUp() override
    {
        fake::Reset();
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
    }
    void TearDown() override
    {
        // The engine ends first, and only then is the driver image it may still use removed.
        TsEnd();
        TsImageBuiltinRemove("softrend");
    }

    static const std::vector<std::string>& Failures() { return V1dbDiag::failures; }
    static const std::vector<std::string>& Warnings() { return V1dbDiag::warnings; }

    // A memory pixelmap standing for a map or table (identifier = name).
    ts_pixelmap* Pixelmap(const char* name, uint8_t type = TS_PMT_INDEX_8)
    {
        // Makes a 4 by 4 pixelmap. The identifier is set to the caller's pointer, so `name` must
        // outlive the pixelmap.
        ts_pixelmap* pm = TsPixelmapAllocate(type, 4, 4, NULL, 0);
        if (pm != NULL)
            pm->identifier = name;
        return pm;
    }
};
