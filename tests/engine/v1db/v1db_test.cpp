// Scene database begin and end, the renderer start and end, and the rendering modes.
#include "drivers/memdev.h"
#include "fake_renderer.h"

namespace {

TEST(V1dbBeginEnd, CodesAndEndFreesEverything)
{
    // Installed before core begin, so any failure in the whole sequence lands in
    // V1dbDiag::failures, which is checked at the end.
    RecordingDiag::Install();
    ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
    // Ending before begin must be refused without touching anything.
    EXPECT_EQ(TsDbEnd(), (uint32_t)TS_RESULT_NOT_BEGUN);
    EXPECT_EQ(TsDbBegin(), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(TsDbBegin(), (uint32_t)TS_RESULT_ALREADY_BEGUN);
    ASSERT_NE(v1db.default_model, nullptr);
    EXPECT_EQ(v1db.default_model->nvertices, 8);
    EXPECT_EQ(v1db.default_model->nfaces, 12);
    ASSERT_NE(v1db.default_material, nullptr);
    EXPECT_STREQ(v1db.default_material->identifier, "default_mat");
    EXPECT_EQ(v1db.enabled_lights.max, 16);
    EXPECT_STREQ(v1db.enabled_clip_planes.name, "clip plane");
    EXPECT_EQ(v1db.enabled_horizon_planes.type, 8);
    EXPECT_NE(TsResClassFind("PREPARED_MODEL"), nullptr);

    // Everything made in between is under the anchor and goes with it (the sanitizer build
    // reports anything left behind).
    ts_model* m = TsModelAllocate("m", 3, 1);
    ASSERT_NE(m, nullptr);
    TsModelAdd(m);
    ts_material* mat = TsMaterialAllocate("x");
    TsMaterialAdd(mat);

    EXPECT_EQ(TsDbEnd(), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(TsDbEnd(), (uint32_t)TS_RESULT_NOT_BEGUN);
    // A NULL anchor and default model show that end really released the database, not just marked
    // it ended.
    EXPECT_EQ(v1db.res, nullptr);
    EXPECT_EQ(v1db.default_model, nullptr);
    EXPECT_EQ(TsResClassFind("PREPARED_MODEL"), nullptr);
    // Begin again after end works and registers the classes again.
    EXPECT_EQ(TsDbBegin(), (uint32_t)TS_RESULT_OK);
    // Zero models after the second begin shows that nothing registered before the first end
    // survived it.
    EXPECT_EQ(TsModelCount(NULL), 0u);
    EXPECT_EQ(TsDbEnd(), (uint32_t)TS_RESULT_OK);
    EXPECT_EQ(TsCoreEnd(), (uint32_t)TS_RESULT_OK);
    EXPECT_TRUE(V1dbDiag::failures.empty());
}

using V1dbRenderer = V1dbTest;

// The renderer stays loaded while either Z-buffer or Z-sort is begun. Two ZbBegin calls and one
// ZsBegin make a single renderer, and only the last end frees it.
TEST_F(V1dbRenderer, ZbBeginLoadsOnceAndLastEndUnloads)
{
    EXPECT_EQ(TsDbRendererQuery(), nullptr);
    // With no renderer loaded, ending reports not found rather than success.
    EXPECT_EQ(TsDbRendererEnd(), (uint32_t)TS_RESULT_NOT_FOUND);
    TsZbBegin();
    ASSERT_NE(TsDbRendererQuery(), nullptr);
    TsZbBegin();
    char heap[64];
    // The 64-byte block becomes the database heap: v1db.heap.base must point at the caller's
    // array.
    TsZsBegin(0, heap, sizeof heap);
    EXPECT_EQ(fake::renderers_made, 1);
    EXPECT_EQ(v1db.heap.base, heap);
    // Headless: no device begun, so no destination is passed.
    EXPECT_EQ(fake::Calls("RendererNew"), std::vector<std::string>{"RendererNew "});
    EXPECT_NE(v1db.format_model, nullptr);
    EXPECT_NE(v1db.format_lighting, nullptr);
    EXPECT_NE(v1db.format_buckets, nullptr);
    EXPECT_EQ(v1db.default_order_table, &v1db_default_order_table);
    EXPECT_EQ(v1db.default_order_table->size, 256);

    // One ZbEnd leaves the renderer in place even though ZbBegin was called twice; the following
    // ZsEnd then unloads it.
    TsZbEnd();
    EXPECT_NE(TsDbRendererQuery(), nullptr) << "Z-sort still begun";
    TsZsEnd();
    EXPECT_EQ(TsDbRendererQuery(), nullptr);
    // The renderer is freed exactly once. The default material's stored state, the default model's
    // prepared form and the default order table are all cleared with it.
    EXPECT_EQ(fake::Calls("free renderer").size(), 1u);
    EXPECT_EQ(v1db.default_material->stored_state, nullptr);
    EXPECT_EQ(v1db.default_model->prepared, nullptr);
    EXPECT_EQ(v1db.default_order_table, nullptr);
    EXPECT_TRUE(Failures().empty());
}

// A NULL heap of size zero is refused with a single diagnostic and leaves no renderer behind.
TEST_F(V1dbRenderer, ZsBeginWithoutHeapIsRefused)
{
    TsZsBegin(0, NULL, 0);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_NE(Failures()[0].find("TsZsBegin NULL pointer to an allocated block of memory : "
                                 "primitive != NULL"),
              std::string::npos);
    EXPECT_EQ(TsDbRendererQuery(), nullptr);
}

TEST_F(V1dbRenderer, MissingBucketFormatStillStarts)
{
    // The fake renderer offers no bucket format here. Start still succeeds and leaves
    // format_buckets NULL.
    fake::with_buckets = false;
    TsZbBegin();
    EXPECT_NE(TsDbRendererQuery(), nullptr);
    EXPECT_EQ(v1db.format_buckets, nullptr);
    TsZbEnd();
}

TEST_F(V1dbRenderer, MissingModelFormatFailsWithoutKeepingTheRenderer)
{
    // Without a model format the renderer is made, then freed again. "Failed to load renderer" is
    // the only failure, and the later ZbEnd must be harmless with nothing begun.
    fake::with_model_format = false;
    TsZbBegin();
    EXPECT_EQ(TsDbRendererQuery(), nullptr);
    EXPECT_EQ(fake::Calls("free renderer").size(), 1u);
    EXPECT_EQ(Failures(), std::vector<std::string>{"Failure: Failed to load renderer\n"});
    TsZbEnd();
}

// Items registered before any renderer exists are prepared when it starts: first the default
// material, then tables, maps and materials in that order. Each end throws their renderer objects
// away, and each start makes them again.
TEST_F(V1dbRenderer, StartRepreparesTablesMapsMaterialsModelsInOrder)
{
    ts_pixelmap* tex = Pixelmap("tex");
    ts_pixelmap* shade = Pixelmap("shade");
    TsMapAdd(tex);
    TsTableAdd(shade);
    ts_material* mat = TsMaterialAllocate("mat");
    mat->colour_map = tex;
    TsMaterialAdd(mat);
    ts_model* m = TsModelAllocate("tri", 3, 1);
    m->vertices[1].p.v[0] = 1;
    m->vertices[2].p.v[1] = 1;
    m->faces[0].vertices[1] = 1;
    m->faces[0].vertices[2] = 2;
    m->faces[0].material = mat;
    m->flags = TS_MODF_UPDATEABLE | TS_MODF_CUSTOM_STORED;
    TsModelAdd(m);
    EXPECT_TRUE(fake::journal.empty()) << "nothing reaches a renderer before it exists";
    EXPECT_EQ(mat->stored_state, nullptr);

    TsZbBegin();
    // Order of the first calls about each kind: table, map, material (after the defaults).
    std::vector<std::string> order;
    // rfind(s, 0) == 0 is a prefix test: it keeps only the journal lines that begin with either
    // constructor name.
    for (const std::string& s : fake::journal) {
        if (s.rfind("BufferStoredNew", 0) == 0 || s.rfind("StateStoredNew", 0) == 0)
            order.push_back(s);
    }
    // The four entries are the default material, the shade table, the tex map and mat; state#1 and
    // state#2 are numbered in the order they were created.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "StateStoredNew 80000041 state#1") << "default material";
    EXPECT_EQ(order[1], "BufferStoredNew UNKNOWN buf:shade PREFER_SHARE_B=FALSE,CAN_SHARE_B=TRUE");
    EXPECT_EQ(order[2],
              "BufferStoredNew COLOUR_MAP_O buf:tex PREFER_SHARE_B=FALSE,CAN_SHARE_B=TRUE");
    EXPECT_EQ(order[3], "StateStoredNew 80000041 state#2");
    // The material read its map's buffer: the map was prepared first.
    EXPECT_EQ(fake::Calls("PartSetMany PRIMITIVE 0 COLOUR_MAP_O").back(),
              "PartSetMany PRIMITIVE 0 COLOUR_MAP_O=buf:tex,INDEX_SHADE_O=null,"
              "INDEX_BLEND_O=null,INDEX_FOG_O=null");
    EXPECT_NE(m->prepared, nullptr);
    // Updateable models keep no stored geometry.
    EXPECT_TRUE(fake::Calls("GeometryStoredNew").empty());

    TsZbEnd();
    EXPECT_EQ(tex->stored_buffer, nullptr);
    EXPECT_EQ(shade->stored_buffer, nullptr);
    EXPECT_EQ(mat->stored_state, nullptr);
    EXPECT_EQ(m->prepared, nullptr);
    // Two buffers (tex and shade) and two states (the default material and mat) are freed.
    EXPECT_EQ(fake::Calls("free buf:").size(), 2u);
    EXPECT_EQ(fake::Calls("free state#").size(), 2u);
    // A second start prepares everything again.
    TsZbBegin();
    EXPECT_NE(tex->stored_buffer, nullptr);
    EXPECT_NE(mat->stored_state, nullptr);
    EXPECT_NE(m->prepared, nullptr);
    TsZbEnd();
    EXPECT_TRUE(Failures().empty());
}

// Adding a TS_MODF_CUSTOM_STORED model without TS_MODF_UPDATEABLE gives it stored geometry and
// drops its vertex array. The prepared form is kept only when the fake reports the geometry as
// shared.
TEST_F(V1dbRenderer, StoredGeometryForNonUpdateableModels)
{
    TsZbBegin();
    struct Case
    {
        const char* name;
        bool shared;
        bool prepared_kept;
    };
    const Case cases[] = {{"shared geometry keeps the prepared form", true, true},
                          {"unshared geometry drops it", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // geometry_shared is what the fake reports for the new geometry, and it decides the
        // prepared_kept column.
        fake::geometry_shared = c.shared;
        ts_model* m = TsModelAllocate("tri", 3, 1);
        m->vertices[1].p.v[0] = 1;
        m->vertices[2].p.v[1] = 1;
        m->faces[0].vertices[1] = 1;
        m->faces[0].vertices[2] = 2;
        m->flags = TS_MODF_CUSTOM_STORED;
        TsModelAdd(m);
        ASSERT_NE(m->stored_geometry, nullptr);
        EXPECT_EQ(fake::Calls("GeometryStoredNew")
                      .back()
                      .rfind("GeometryStoredNew TRIANGLE CAN_SHARE_B=TRUE", 0),
                  0u);
        EXPECT_EQ(m->prepared != nullptr, c.prepared_kept);
        // Once geometry is stored, the model's own vertex array is gone.
        EXPECT_EQ(m->vertices, nullptr);
        // Removing the model from the registry frees its stored geometry, so TsModelFree
        // afterwards has only the model left to free.
        TsModelRemove(m);
        EXPECT_EQ(m->stored_geometry, nullptr);
        TsModelFree(m);
    }
    TsZbEnd();
}

TEST_F(V1dbRenderer, StartsForTheLastBegunScreen)
{
    // Registering the memory driver makes the "MEMORY" name known to TsDevBeginVar.
    ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
    ts_pixelmap* screen = NULL;
    ASSERT_EQ(TsDevBeginVar(&screen, "MEMORY,w=32,h=24,b=16", 0), (uint32_t)TS_RESULT_OK);
    TsZbBegin();
    // With a device begun, RendererNew is given the screen as its destination, unlike the headless
    // start, which passes none.
    EXPECT_EQ(fake::Calls("RendererNew"),
              std::vector<std::string>{"RendererNew DESTINATION_O=screen"});
    EXPECT_NE(TsDbRendererQuery(), nullptr);
    TsZbEnd();
    EXPECT_TRUE(Failures().empty());
}

// A material and a model that are never registered still get renderer objects when updated while
// the renderer runs, and ZbEnd frees those objects too.
TEST_F(V1dbRenderer, EndReleasesUnregisteredItemsToo)
{
    TsZbBegin();
    ts_material* mat = TsMaterialAllocate("loose");
    TsMaterialUpdate(mat, TS_MATU_ALL);
    ts_model* m = TsModelAllocate("loose", 3, 1);
    m->vertices[1].p.v[0] = 1;
    m->vertices[2].p.v[1] = 1;
    m->faces[0].vertices[1] = 1;
    m->faces[0].vertices[2] = 2;
    m->flags = TS_MODF_CUSTOM_STORED;
    TsModelUpdate(m, TS_MODU_ALL);
    ASSERT_NE(mat->stored_state, nullptr);
    ASSERT_NE(m->stored_geometry, nullptr);
    TsZbEnd();
    EXPECT_EQ(mat->stored_state, nullptr);
    EXPECT_EQ(m->stored_geometry, nullptr);
    // Everything the renderer made was freed before it (the sanitizer build checks for leaks).
    EXPECT_EQ(fake::journal.back(), "free renderer");
}

} // namespace
