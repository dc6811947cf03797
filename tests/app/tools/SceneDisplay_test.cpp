// The grid values read from and applied to a document, the refusals that keep a grid buildable,
// and the render styles set over the scene.
#include "app/tools/SceneDisplay.h"

#include "ObjectToolsFixture.h"

using namespace object_tools_test;

namespace {

class SceneDisplayTest : public ObjectToolsTest
{
protected:
    // Compares the document's grid with exact equality, since the widths set here are whole
    // numbers.
    void ExpectGrid(float width, float depth, int xCells, int zCells)
    {
        float w = 0, d = 0;
        int nx = 0, nz = 0;
        doc->GetGridParameters(&w, &d, &nx, &nz);
        EXPECT_EQ(w, width);
        EXPECT_EQ(d, depth);
        EXPECT_EQ(nx, xCells);
        EXPECT_EQ(nz, zCells);
    }
};

} // namespace

TEST_F(SceneDisplayTest, AWidthIsShownInWholeUnitsAndRebuiltSo)
{
    ASSERT_EQ(doc->SetGridParameters(2500.9f, 30.5f, 12, 7), 1);
    // Reading truncates instead of rounding: 2500.9 becomes 2500, and 30.5 becomes 30.
    GridValues v = ReadGridValues(*doc);
    EXPECT_EQ(v.shown, 1);
    EXPECT_EQ(v.xSize, 2500u);
    EXPECT_EQ(v.zSize, 30u);
    EXPECT_EQ(v.xCells, 12u);
    EXPECT_EQ(v.zCells, 7u);
    recorder.Clear();
    // Applying rebuilds the grid from the whole-unit values, so the document's float width becomes
    // 2500.
    EXPECT_TRUE(ApplyGridValues(doc.get(), v));
    ExpectGrid(2500, 30, 12, 7);
    EXPECT_TRUE(doc->IsGridShown());
    ASSERT_FALSE(recorder.hints.empty());
    // Every hint sent during the rebuild is GridChanged.
    for (const RecordedHint& h : recorder.hints)
        EXPECT_EQ(h.hint, Hint::GridChanged);
}

TEST_F(SceneDisplayTest, UntickingHidesTheGridAndStillRebuildsIt)
{
    GridValues v = ReadGridValues(*doc);
    v.shown = 0;
    v.xSize = 40;
    v.zCells = 3;
    v.colourIndex = 200;
    EXPECT_TRUE(ApplyGridValues(doc.get(), v));
    EXPECT_FALSE(doc->IsGridShown());
    // Fields left as read keep their defaults: depth 100 and 10 x cells, next to the new width 40
    // and 3 z cells.
    ExpectGrid(40, 100, 10, 3);
    ASSERT_NE(doc->GetGridActor(), nullptr);
    // The grid is still built while hidden; it is just not attached under a parent.
    EXPECT_EQ(doc->GetGridActor()->parent, nullptr) << "built but not in the scene";
    ASSERT_NE(doc->GetGridMaterial(), nullptr);
    // The colour index is stored as the grid material's index_base, and is read back from there.
    EXPECT_EQ(doc->GetGridMaterial()->index_base, 200);
    EXPECT_EQ(ReadGridValues(*doc).colourIndex, 200);
}

TEST_F(SceneDisplayTest, ValuesOutOfRangeChangeNothing)
{
    struct Case
    {
        const char* name;
        void (*change)(GridValues*);
        const char* message;
    };
    const Case cases[] = {
        {"no x cells", [](GridValues* v) { v->xCells = 0; },
         "Please enter an integer between 1 and 100."},
        {"101 z cells", [](GridValues* v) { v->zCells = 101; },
         "Please enter an integer between 1 and 100."},
        {"no width", [](GridValues* v) { v->xSize = 0; },
         "Please enter an integer between 1 and 4000."},
        {"depth 4001", [](GridValues* v) { v->zSize = 4001; },
         "Please enter an integer between 1 and 4000."},
        {"colour 256", [](GridValues* v) { v->colourIndex = 256; },
         "Please enter an integer between 0 and 255."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridValues v = ReadGridValues(*doc);
        // Each case sets shown to 0, so if the values were applied the grid would be hidden; the
        // shown check below proves nothing was applied.
        v.shown = 0;
        c.change(&v);
        std::string message;
        EXPECT_FALSE(CheckGridValues(v, &message));
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(ApplyGridValues(doc.get(), v));
        EXPECT_TRUE(doc->IsGridShown());
        ExpectGrid(kDefaultGridWidth, kDefaultGridDepth, kDefaultGridCells, kDefaultGridCells);
        EXPECT_TRUE(recorder.hints.empty());
    }
    GridValues edge = ReadGridValues(*doc);
    edge.xCells = 100;
    edge.zCells = 1;
    edge.xSize = 4000;
    edge.zSize = 1;
    // The range limits are inclusive, and a null message pointer is accepted.
    EXPECT_TRUE(CheckGridValues(edge, nullptr));
}

TEST(RenderStyleButtons, TheStripAndItsStyles)
{
    struct Case
    {
        int id;
        const char* text;
        uint8_t style;
    };
    const Case cases[] = {{3, "Faces", 4},       {6, "Edges", 3},       {11, "Points", 2},
                          {7, "Bnd.\nFaces", 7}, {4, "Bnd.\nEdges", 6}, {5, "Bnd.\nPoints", 5},
                          {8, "Default", 0},     {9, "None", 1}};
    // The table order is fixed; a "\n" in a label splits it over two lines.
    for (int i = 0; i < kRenderStyleButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kRenderStyleButtons[i].id, cases[i].id);
        EXPECT_STREQ(kRenderStyleButtons[i].text, cases[i].text);
        EXPECT_EQ(kRenderStyleButtons[i].style, cases[i].style);
    }
}

TEST_F(SceneDisplayTest, WithoutACurrentObjectTheWholeSceneTakesTheStyle)
{
    ts_actor* car = ModelActor("car", Tetrahedron("car"));
    ts_actor* wheel = ModelActor("wheel", Tetrahedron("wheel"), car);
    AddTree(car);
    // A null actor with no model still takes the style.
    ts_actor* lamp = ModelActor("lamp", nullptr);
    AddTree(lamp);
    ASSERT_EQ(doc->GetCurrentWorldObject(), nullptr);
    EXPECT_TRUE(ApplyRenderStyle(doc.get(), TS_RSTYLE_BOUNDING_EDGES));
    // The style reaches the root's actor and every descendant below it.
    for (ts_actor* a : {doc->GetRootWorldObject()->GetActor(), car, wheel, lamp})
        EXPECT_EQ(a->render_style, TS_RSTYLE_BOUNDING_EDGES) << a->identifier;
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, Hint::ObjectChanged);
    // Only one hint is sent, naming the root object instead of each actor.
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints[0].object), doc->GetRootWorldObject());
}

TEST(RenderStyleWithoutAScene, SaysSoAndChangesNothing)
{
    platform::ScriptedUi ui;
    // An OK answer is queued so that the scripted message box can be answered.
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_FALSE(ApplyRenderStyle(nullptr, TS_RSTYLE_FACES));
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Internal error - no root object... coooool");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "");
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk);
}

TEST_F(SceneDisplayTest, TheWireframeToggleTurnsEdgesToFacesAndAnythingElseToEdges)
{
    ts_actor* car = ModelActor("car", Tetrahedron("car"));
    ts_actor* wheel = ModelActor("wheel", Tetrahedron("wheel"), car);
    AddTree(car);
    const struct
    {
        uint8_t before;
        uint8_t after;
    } kCases[] = {{TS_RSTYLE_EDGES, TS_RSTYLE_FACES},
                  {TS_RSTYLE_FACES, TS_RSTYLE_EDGES},
                  {TS_RSTYLE_BOUNDING_EDGES, TS_RSTYLE_EDGES}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.before));
        doc->GetRootWorldObject()->SetRenderStyle(c.before);
        // The modified flag is cleared first, so the check below shows that the toggle itself
        // marks the document modified.
        doc->SetModifiedFlag(0);
        recorder.Clear();
        // The result depends only on the style the root held before: edges become faces, and any
        // other style becomes edges.
        ToggleWireframe(*doc);
        for (ts_actor* a : {doc->GetRootWorldObject()->GetActor(), car, wheel})
            EXPECT_EQ(a->render_style, c.after) << a->identifier;
        ASSERT_EQ(recorder.hints.size(), 1u);
        EXPECT_EQ(recorder.hints[0].hint, Hint::ObjectChanged);
        EXPECT_TRUE(doc->IsModified()) << "the actors' files keep their style";
    }
}
