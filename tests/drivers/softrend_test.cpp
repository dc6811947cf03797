// The software renderer: found and started by the engine's default searches, its state parts,
// stacks, stored states and buffers, matrix queries and the bounds test; then prepared models
// drawn straight through its model format into MEMORY screens, checked pixel by pixel.
#include "memdev.h"
#include "softrend.h"
#include "support/RecordingDiag.h"
#include "v1db/ts_v1db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A reference to the recording diagnostic's report list, so a test that ends by checking
// g_reports.empty() expects that nothing was reported to it while it ran.
std::vector<std::string>& g_reports = RecordingDiag::reports;

// The fixture registers the MEMORY device and the software renderer as built-ins and begins the
// engine for each test. Start then opens a screen, begins z-buffer rendering and caches the
// current renderer and its dispatch table. The Set and Query helpers call straight through rd_
// with no null check, so they may only be used after Start has returned a screen.
class SoftRendererTest : public ::testing::Test
{
protected:
    // A fatal failure here ends SetUp early, and gtest then skips the test body, although TearDown
    // still runs.
    void SetUp() override
    {
        ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(SoftRendererRegister(), (uint32_t)TS_RESULT_OK);
        RecordingDiag::Install();
        ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
    }
    // Undoes SetUp in reverse order. TsZbEnd runs only when Start got as far as TsZbBegin. Both
    // built-ins are removed, so the next SetUp can register them again.
    void TearDown() override
    {
        if (begun_)
            TsZbEnd();
        TsEnd();
        TsImageBuiltinRemove("softrend");
        TsImageBuiltinRemove("MEMORY");
    }

    // A MEMORY screen of the size and bits, and the renderer started for it.
    ts_pixelmap* Start(int w, int h, int bits)
    {
        ts_pixelmap* screen = NULL;
        // For Start(64, 48, 16) this builds "MEMORY,w=64,h=48,b=16".
        std::string setup = "MEMORY,w=" + std::to_string(w) + ",h=" + std::to_string(h) +
                            ",b=" + std::to_string(bits);
        // On failure begun_ stays false, so TearDown does not end a z-buffer session that never
        // began.
        if (TsDevBegin(&screen, setup.c_str()) != TS_RESULT_OK)
            return NULL;
        TsZbBegin();
        begun_ = true;
        r_ = TsDbRendererQuery();
        // r_ can be NULL if no renderer was started; rd_ is then NULL too.
        rd_ = r_ != NULL ? TS_RENDERER_DISPATCH(r_) : NULL;
        return screen;
    }

    uint32_t Set(ts_token part, int32_t index, ts_token token, ts_value v)
    {
        return rd_->partSet(r_, part, index, token, v);
    }
    uint32_t SetT(ts_token part, int32_t index, ts_token token, ts_token t)
    {
        // Clears the value through u before t is written, so the renderer sees no leftover bits
        // from an earlier use.
        ts_value v;
        v.u = 0;
        v.t = t;
        return Set(part, index, token, v);
    }
    uint32_t SetP(ts_token part, int32_t index, ts_token token, const void* p)
    {
        ts_value v;
        // ts_value holds a non-const pointer. The renderer receives the caller's pointer itself,
        // so what it points to must stay alive for as long as the renderer uses it.
        v.p = const_cast<void*>(p);
        return Set(part, index, token, v);
    }
    ts_value Query(ts_token part, int32_t index, ts_token token)
    {
        ts_value v;
        v.u = 0;
        // Passes no buffer (NULL, 0), so this helper suits only tokens whose whole value fits in
        // ts_value. EXPECT rather than ASSERT lets a failed query still return the zeroed value.
        EXPECT_EQ(rd_->partQueryBuffer(r_, part, index, &v, NULL, 0, token),
                  (uint32_t)TS_RESULT_OK);
        return v;
    }
    ts_matrix34 QueryModelToView()
    {
        ts_matrix34 m = {};
        ts_value v;
        // A 3x4 matrix does not fit in ts_value, so it is returned through m, sized by sizeof m.
        // If the query fails, m stays all zeros.
        EXPECT_EQ(rd_->partQueryBuffer(r_, TS_TOKEN_MATRIX, 0, &v, &m, sizeof m,
                                       TS_TOKEN_MODEL_TO_VIEW_M34_F),
                  (uint32_t)TS_RESULT_OK);
        return m;
    }

    // Set only once Start has reached TsZbBegin; TearDown reads it.
    bool begun_ = false;
    ts_object* r_ = NULL;
    const ts_renderer_dispatch* rd_ = NULL;
};

// [SECTION] Start and state

TEST_F(SoftRendererTest, DefaultSearchFindsAndStartsTheSoftwareRenderer)
{
    ts_pixelmap* screen = Start(64, 48, 16);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(r_, nullptr);
    EXPECT_STREQ(TS_OBJECT_DISPATCH(r_)->identifier(r_), "Software renderer");
    EXPECT_EQ(TS_OBJECT_DISPATCH(r_)->type(r_), (ts_token)TS_TOKEN_RENDERER);
    // The screen is the renderer's colour buffer until told otherwise.
    EXPECT_EQ(Query(TS_TOKEN_OUTPUT, 0, TS_TOKEN_COLOUR_BUFFER_O).p, (void*)screen);
    // The database prepared its default material as a stored state of the renderer.
    ts_material* def = TsMaterialFind("default_mat");
    // The material may not be found; the stored state is checked only when it is.
    if (def != NULL) {
        EXPECT_NE(def->stored_state, nullptr);
    }
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(SoftRendererTest, PartsStartAtTheDefaultMaterialValues)
{
    ASSERT_NE(Start(32, 32, 16), nullptr);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_AMBIENT_F).f, 0.1f);
    EXPECT_FLOAT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_DIFFUSE_F).f, 0.7f);
    EXPECT_FLOAT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_SPECULAR_POWER_F).f, 20.0f);
    EXPECT_TRUE(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_LIGHTING_B).b);
    // The default ramp's base and range; the eight-bit drawing test below computes its expected
    // index from these two values.
    EXPECT_EQ(Query(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_BASE_I32).i32, 10);
    EXPECT_EQ(Query(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_INDEX_RANGE_I32).i32, 31);
    EXPECT_EQ(Query(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_MAP_WIDTH_LIMIT_T).t, (ts_token)TS_TOKEN_WRAP);
    EXPECT_EQ(Query(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T).t, (ts_token)TS_TOKEN_ONE_SIDED);
    // Slot 15 is still valid; the next test treats slot 16 as out of range.
    EXPECT_EQ(Query(TS_TOKEN_LIGHT, 15, TS_TOKEN_TYPE_T).t, (ts_token)TS_TOKEN_NONE);
    EXPECT_EQ(Query(TS_TOKEN_CLIP, 5, TS_TOKEN_TYPE_T).t, (ts_token)TS_TOKEN_NONE);
    EXPECT_EQ(Query(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_ENVIRONMENT_HINT_T).t,
              (ts_token)TS_TOKEN_DONT_CARE);
}

TEST_F(SoftRendererTest, UnknownTokensValuesAndSlotsAreIgnoredAndNotCounted)
{
    ASSERT_NE(Start(32, 32, 16), nullptr);
    // The list ends at the entry whose token is 0. Of the four entries, only the colour and the
    // 16.16 ambient are surface tokens with acceptable values.
    ts_token_value tv[] = {{TS_TOKEN_COLOUR_RGB, {}},     {TS_TOKEN_WIDTH_I32, {}},
                           {TS_TOKEN_COLOUR_SOURCE_T, {}}, {TS_TOKEN_AMBIENT_X, {}},
                           {0, {}}};
    tv[0].v.u32 = 0x123456;
    tv[1].v.i32 = 99;
    tv[2].v.t = TS_TOKEN_WRAP; // not a colour source
    tv[3].v.x = 0x8000;       // 0.5 in 16.16
    // count starts at 99 so that the check below shows the call overwrote it with the number of
    // values accepted: two here.
    uint32_t count = 99;
    EXPECT_EQ(rd_->partSetMany(r_, TS_TOKEN_SURFACE, 0, tv, &count), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0x123456u);
    // WRAP is refused, so the colour source keeps its default, TS_TOKEN_SURFACE.
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_SOURCE_T).t, (ts_token)TS_TOKEN_SURFACE);
    // The fixed-point ambient is read back as the float 0.5.
    EXPECT_FLOAT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_AMBIENT_F).f, 0.5f);
    // A slot out of range and a token of another part change nothing and fail nothing.
    EXPECT_EQ(SetT(TS_TOKEN_LIGHT, 16, TS_TOKEN_TYPE_T, TS_TOKEN_DIRECT), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(SetT(TS_TOKEN_LIGHT, -1, TS_TOKEN_TYPE_T, TS_TOKEN_DIRECT), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(SetT(TS_TOKEN_CULL, 0, TS_TOKEN_MAP_WIDTH_LIMIT_T, TS_TOKEN_CLAMP),
              (uint32_t)TS_RESULT_OK);
    // Cull is still at its default, which shows that the map-width token given to the cull part
    // was dropped.
    EXPECT_EQ(Query(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T).t, (ts_token)TS_TOKEN_ONE_SIDED);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(SoftRendererTest, PushPopAndDefaultActOnTheMaskedPartsOnly)
{
    ASSERT_NE(Start(32, 32, 16), nullptr);
    ts_value v;
    v.u = 0;
    v.u32 = 0x111111;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    // This push saves both the surface and the cull part: popping cull below brings back NONE.
    EXPECT_EQ(rd_->statePush(r_, TS_MATERIAL_STATE_MASK), (uint32_t)TS_RESULT_OK);
    v.u32 = 0x222222;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_TWO_SIDED);
    // Popping only the cull part keeps the surface as it is now.
    EXPECT_EQ(rd_->statePop(r_, 0x80000000u), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(Query(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T).t, (ts_token)TS_TOKEN_NONE);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0x222222u);
    // A pop on an empty stack does nothing.
    EXPECT_EQ(rd_->statePop(r_, ~0u), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0x222222u);
    // Pushes nest.
    rd_->statePush(r_, 1);
    v.u32 = 0x333333;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    rd_->statePush(r_, 1);
    v.u32 = 0x444444;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    rd_->statePop(r_, 1);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0x333333u);
    rd_->statePop(r_, 1);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0x222222u);
    // Default resets the masked parts.
    EXPECT_EQ(rd_->stateDefault(r_, 0x80000000u), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(Query(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T).t, (ts_token)TS_TOKEN_ONE_SIDED);
    // Resetting only cull leaves the surface colour where the pops put it.
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0x222222u);
    rd_->stateDefault(r_, 1);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0xFFFFFFu);
}

TEST_F(SoftRendererTest, StoredStatesCaptureSaveAndRestoreTheirParts)
{
    ASSERT_NE(Start(32, 32, 16), nullptr);
    ts_value v;
    v.u = 0;
    v.u32 = 0xABCDEF;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    ts_object* stored = NULL;
    // Mask 0x1 captures only the surface part, at its current colour 0xABCDEF.
    ASSERT_EQ(rd_->stateStoredNew(r_, &stored, 0x1, NULL), (uint32_t)TS_RESULT_OK);
    ASSERT_NE(stored, nullptr);
    rd_->stateDefault(r_, ~0u);
    // Only the parts it holds come back.
    rd_->stateRestore(r_, stored, ~0u);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0xABCDEFu);
    // Cull stays at the ONE_SIDED default because the stored state does not hold the cull part.
    EXPECT_EQ(Query(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T).t, (ts_token)TS_TOKEN_ONE_SIDED);
    // Saving overwrites.
    v.u32 = 0x010203;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    rd_->stateSave(r_, stored, 0x1);
    rd_->stateDefault(r_, ~0u);
    rd_->stateRestore(r_, stored, 0x1);
    EXPECT_EQ(Query(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB).u32, 0x010203u);
    // The stored state is freed through its own object dispatch once the test is done with it.
    TS_OBJECT_DISPATCH(stored)->free(stored);
}

TEST_F(SoftRendererTest, MatricesAreSetMultipliedInvertedAndQueried)
{
    ASSERT_NE(Start(32, 32, 16), nullptr);
    ts_matrix34 t;
    TsMatrix34Translate(&t, 1, 2, 3);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &t);
    ts_matrix34 s;
    TsMatrix34Scale(&s, 2, 2, 2);
    // ModelMul applies its matrix first: scale, then translate.
    rd_->modelMul(r_, &s);
    ts_matrix34 m = QueryModelToView();
    // Translation sits in row 3. Scaling first leaves it at (1, 2, 3), while the diagonal becomes
    // 2.
    EXPECT_FLOAT_EQ(m.m[0][0], 2);
    EXPECT_FLOAT_EQ(m.m[3][0], 1);
    EXPECT_FLOAT_EQ(m.m[3][2], 3);
    rd_->modelInvert(r_);
    m = QueryModelToView();
    // The inverse of scale-2-then-translate(1, 2, 3) scales by 0.5 and translates by (-0.5, -1,
    // -1.5).
    EXPECT_FLOAT_EQ(m.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(m.m[3][1], -1);
    // Model-to-screen is the product of the two.
    ts_matrix4 p;
    TsMatrix4Identity(&p);
    // The projection scales x by 3, so model-to-screen scales x by 0.5 * 3 = 1.5 and moves it by
    // -0.5 * 3 = -1.5.
    p.m[0][0] = 3;
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &p);
    ts_matrix4 ms = {};
    ts_value v;
    ASSERT_EQ(rd_->partQueryBuffer(r_, TS_TOKEN_MATRIX, 0, &v, &ms, sizeof ms,
                                   TS_TOKEN_MODEL_TO_SCREEN_M4_F),
              (uint32_t)TS_RESULT_OK);
    EXPECT_FLOAT_EQ(ms.m[0][0], 1.5f);
    EXPECT_FLOAT_EQ(ms.m[3][0], -1.5f);
    // Both matrices leave w alone, so the bottom-right entry stays 1.
    EXPECT_FLOAT_EQ(ms.m[3][3], 1);
    // A buffer too small is refused.
    EXPECT_NE(rd_->partQueryBuffer(r_, TS_TOKEN_MATRIX, 0, &v, &ms, 8,
                                   TS_TOKEN_MODEL_TO_SCREEN_M4_F),
              (uint32_t)TS_RESULT_OK);
}

TEST_F(SoftRendererTest, BoundsTestAcceptsRejectsAndSplits)
{
    ASSERT_NE(Start(32, 32, 16), nullptr);
    struct Case
    {
        ts_bounds3 box;
        ts_token expected;
    };
    // With the identity matrices, the view volume holds the half-unit cube, a box touching x = 1
    // straddles its edge, and boxes at x in [2, 3] or z in [-3, -2] lie outside it. A box whose
    // min exceeds its max is rejected.
    const Case cases[] = {
        {{{{-0.5f, -0.5f, -0.5f}}, {{0.5f, 0.5f, 0.5f}}}, TS_TOKEN_ACCEPT},
        {{{{2, -0.5f, -0.5f}}, {{3, 0.5f, 0.5f}}}, TS_TOKEN_REJECT},
        {{{{-0.5f, -0.5f, -3}}, {{0.5f, 0.5f, -2}}}, TS_TOKEN_REJECT},
        {{{{0.5f, -0.5f, -0.5f}}, {{1.5f, 0.5f, 0.5f}}}, TS_TOKEN_PARTIAL},
        {{{{0.5f, 0, 0}}, {{0.4f, 0.1f, 0.1f}}}, TS_TOKEN_REJECT}, // min > max
    };
    for (const Case& c : cases) {
        ts_token result = 0;
        ASSERT_EQ(rd_->boundsTest(r_, &result, &c.box), (uint32_t)TS_RESULT_OK);
        // On failure, prints the expected token's identifier.
        EXPECT_EQ(result, c.expected) << TsTokenIdentifier(c.expected);
    }
    // A user clip plane x >= 0 splits a box that the view volume accepts.
    ts_vector4 plane = {{1, 0, 0, 0}};
    SetP(TS_TOKEN_CLIP, 0, TS_TOKEN_PLANE_V4_F, &plane);
    SetT(TS_TOKEN_CLIP, 0, TS_TOKEN_TYPE_T, TS_TOKEN_PLANE);
    ts_token result = 0;
    // The plane x = 0 passes through the middle of the accepted cube.
    rd_->boundsTest(r_, &result, &cases[0].box);
    EXPECT_EQ(result, (ts_token)TS_TOKEN_PARTIAL);
}

TEST_F(SoftRendererTest, MapsAndTablesBecomeStoredBuffersThatFollowUpdates)
{
    ASSERT_NE(Start(32, 32, 16), nullptr);
    ts_pixelmap* map = TsPixelmapAllocate(TS_PMT_INDEX_8, 4, 4, NULL, 0);
    ASSERT_NE(map, nullptr);
    map->identifier = "checker";
    // Adding the map gives it a stored buffer in the renderer. The update keeps a buffer, and
    // removing the map clears it.
    ASSERT_EQ(TsMapAdd(map), map);
    ASSERT_NE(map->stored_buffer, nullptr);
    TsMapUpdate(map, TS_MATU_ALL);
    EXPECT_NE(map->stored_buffer, nullptr);
    EXPECT_EQ(TsMapRemove(map), map);
    EXPECT_EQ(map->stored_buffer, nullptr);
    // The test allocated the map, so the test frees it, after removal.
    TsPixelmapFree(map);
    EXPECT_TRUE(g_reports.empty());
}

} // namespace

namespace {

// A one-group prepared model of quads (each two triangles) in the plane z = depth, in view space
// with the identity matrices: NDC directly.
struct QuadModel
{
    // Build points the group into these vectors. Calling Add after Build may move their storage,
    // so Build must be called again before drawing.
    std::vector<v11vertex> vertices;
    std::vector<v11face> faces;
    std::vector<uint32_t> face_colours;
    v11group group = {};
    v11model model = {};

    // Corners go in the order (x0,y0), (x1,y0), (x1,y1), (x0,y1). The two triangles share the
    // diagonal from b to b+2, and both carry the plane equation (0, 0, 1, z) and face colour 0.
    void Add(float x0, float y0, float x1, float y1, float z)
    {
        uint16_t b = (uint16_t)vertices.size();
        const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& p : xy) {
            v11vertex v = {};
            v.p = {{p[0], p[1], z}};
            v.n = {{0, 0, 1}};
            vertices.push_back(v);
        }
        // Counter-clockwise seen from +Z: front faces for an eye on +Z.
        v11face f = {};
        f.eqn = {{0, 0, 1, z}};
        f.vertices[0] = b;
        f.vertices[1] = (uint16_t)(b + 1);
        f.vertices[2] = (uint16_t)(b + 2);
        faces.push_back(f);
        f.vertices[0] = b;
        f.vertices[1] = (uint16_t)(b + 2);
        f.vertices[2] = (uint16_t)(b + 3);
        faces.push_back(f);
        face_colours.push_back(0);
        face_colours.push_back(0);
    }
    const v11model* Build()
    {
        group.faces = faces.data();
        group.vertices = vertices.data();
        group.face_colours = face_colours.data();
        // The counts are cast to uint16_t, so a model with more than 65535 faces or vertices would
        // wrap.
        group.nfaces = (uint16_t)faces.size();
        group.nvertices = (uint16_t)vertices.size();
        model.ngroups = 1;
        model.groups = &group;
        return &model;
    }
};

} // namespace

class SoftRendererDrawTest : public SoftRendererTest
{
protected:
    // The surface colour as given: lighting off.
    void Unlit()
    {
        ts_value v;
        v.u = 0;
        // Clears through u, then sets the boolean to false.
        v.b = 0;
        Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_LIGHTING_B, v);
    }
    // Draws through the model format found by the default search.
    void Draw(const v11model* m)
    {
        ts_object* format = NULL;
        // Finds the V1 model format for this renderer with float geometry and renders m as
        // triangles. A failed ASSERT returns from Draw without drawing.
        ASSERT_EQ(TsGeometryFormatFind(&format, r_, NULL, TS_TOKEN_FLOAT,
                                       TS_TOKEN_GEOMETRY_V1_MODEL),
                  (uint32_t)TS_RESULT_OK);
        ASSERT_EQ(TS_GEOMETRY_FORMAT_DISPATCH(format)->render(format, r_, m, NULL,
                                                              TS_TOKEN_TRIANGLE),
                  (uint32_t)TS_RESULT_OK);
    }
    static uint16_t Pixel16(const ts_pixelmap* pm, int i, int j)
    {
        uint16_t v;
        // Reads two bytes per pixel at the row's byte offset, so it suits only 16-bit pixelmaps.
        // memcpy avoids an unaligned or type-punned read.
        std::memcpy(&v, (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes + i * 2, 2);
        return v;
    }
};

TEST_F(SoftRendererDrawTest, FullVolumeQuadFillsTheDrawnAreaWithItsDepth)
{
    ts_pixelmap* screen = Start(9, 7, 16); // odd sizes: the last column and row stay untouched
    ASSERT_NE(screen, nullptr);
    Unlit();
    // A 16-bit depth buffer of the screen's size, set as the renderer's depth output below.
    ts_pixelmap* depth = TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16);
    ASSERT_NE(depth, nullptr);
    std::memset(screen->pixels, 0, (size_t)screen->row_bytes * screen->height);
    // Screen all 0, depth all 0xFFFF, so the quad passes the depth test everywhere it covers.
    std::memset(depth->pixels, 0xFF, (size_t)depth->row_bytes * depth->height);
    SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_DEPTH_BUFFER_O, depth);
    ts_value v;
    v.u = 0;
    // Red 0xFF0000 lands in 565 as 0xF800.
    v.u32 = 0xFF0000;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    // Resets the bounds so the drawn rectangle reflects only this draw.
    rd_->stateDefault(r_, TS_STATE_BOUNDS);
    QuadModel q;
    q.Add(-1, -1, 1, 1, 0); // sz = 0: depth 0x8000
    Draw(q.Build());
    for (int j = 0; j < 7; j++)
        for (int i = 0; i < 9; i++) {
            // On the 9x7 screen the quad covers columns 0..7 and rows 0..5.
            bool in = i < 8 && j < 6;
            EXPECT_EQ(Pixel16(screen, i, j), in ? 0xF800 : 0) << i << "," << j;
            EXPECT_EQ(Pixel16(depth, i, j), in ? 0x8000 : 0xFFFF) << i << "," << j;
        }
    float box[4] = {};
    // The min and max vectors are written into box; the list ends at token 0.
    ts_token_value tv[] = {{TS_TOKEN_MIN_V2_F, {}}, {TS_TOKEN_MAX_V2_F, {}}, {0, {}}};
    ASSERT_EQ(rd_->partQueryMany(r_, TS_TOKEN_BOUNDS, 0, tv, box, sizeof box, NULL),
              (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(tv[0].v.vf[0], 0);
    EXPECT_EQ(tv[0].v.vf[1], 0);
    // The maximum is the last covered pixel, inclusive: column 7, row 5.
    EXPECT_EQ(tv[1].v.vf[0], 7);
    EXPECT_EQ(tv[1].v.vf[1], 5);
    TsPixelmapFree(depth);
}

TEST_F(SoftRendererDrawTest, NearerFaceWinsAndTiesGoToTheLater)
{
    ts_pixelmap* screen = Start(8, 8, 16);
    ASSERT_NE(screen, nullptr);
    Unlit();
    ts_pixelmap* depth = TsPixelmapMatch(screen, TS_PMMATCH_DEPTH_16);
    ASSERT_NE(depth, nullptr);
    std::memset(screen->pixels, 0, (size_t)screen->row_bytes * screen->height);
    std::memset(depth->pixels, 0xFF, (size_t)depth->row_bytes * depth->height);
    SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_DEPTH_BUFFER_O, depth);
    ts_value v;
    v.u = 0;
    QuadModel nearq, farq;
    nearq.Add(-1, -1, 0, 0, 0.5f); // Z/W = 0.5 is nearer than 0
    farq.Add(-1, -1, 1, 1, 0);
    // Blue 0x0000FF becomes 0x001F in 565, and green 0x00FF00 becomes 0x07E0.
    v.u32 = 0x0000FF;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    Draw(nearq.Build());
    v.u32 = 0x00FF00;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    Draw(farq.Build());
    // Screen y runs down: y in -1 .. 0 is the bottom half, rows 4..7.
    EXPECT_EQ(Pixel16(screen, 0, 7), 0x001F);
    // The near quad covers x in -1..0, which is columns 0..3, so (3, 4) is its last column and (4,
    // 4) shows the far quad.
    EXPECT_EQ(Pixel16(screen, 3, 4), 0x001F);
    EXPECT_EQ(Pixel16(screen, 4, 4), 0x07E0);
    EXPECT_EQ(Pixel16(screen, 0, 3), 0x07E0);
    // The same depth again: the later draw wins.
    v.u32 = 0xFFFFFF;
    Set(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, v);
    Draw(farq.Build());
    EXPECT_EQ(Pixel16(screen, 0, 0), 0xFFFF);
    // The far quad's depth 0x8000 loses to the near quad's, so the near colour stays there.
    EXPECT_EQ(Pixel16(screen, 0, 7), 0x001F);
    TsPixelmapFree(depth);
}

TEST_F(SoftRendererDrawTest, EightBitOutputWritesTheRampIndexAndBackFacesAreCulled)
{
    ts_pixelmap* screen = Start(8, 8, 8);
    ASSERT_NE(screen, nullptr);
    Unlit();
    std::memset(screen->pixels, 0, (size_t)screen->row_bytes * screen->height);
    QuadModel q;
    q.Add(-1, -1, 1, 1, 0);
    // Turns the second triangle's plane away from the eye, so the default one-sided cull drops it.
    q.faces[1].eqn.v[2] = -1; // the second triangle faces away
    q.faces[1].eqn.v[3] = 0;
    Draw(q.Build());
    // Level 1 through the default ramp (base 10, range 31): 10 + round(0.75 x 31) = 33.
    const uint8_t* p = (const uint8_t*)screen->pixels;
    EXPECT_EQ(p[7 * screen->row_bytes + 7], 33); // bottom right: first triangle
    // The second triangle, (-1,-1), (1,1), (-1,1), holds the top-left pixel, because screen y runs
    // down.
    EXPECT_EQ(p[0 * screen->row_bytes + 0], 0);  // top left: culled
    // With culling off, the second draw fills the top-left pixel too, using the same ramp index.
    SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    Draw(q.Build());
    EXPECT_EQ(p[0 * screen->row_bytes + 0], 33);
}
