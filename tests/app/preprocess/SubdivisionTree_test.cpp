// The quadtree: when a node splits and into which slots, the numbering and summaries, faces kept
// whole in area, a track larger than one model, the kinds that split nothing, the stop when a leaf
// cannot be built, and the queries.
#include "app/preprocess/SubdivisionTree.h"

#include "PreprocessFixture.h"
#include "SubdivisionNodes.h"
#include "app/glue/InternalObject.h"

#include <random>

using namespace preprocess_test;

namespace {

class SubdivisionTreeTest : public PreprocessTest
{
};

// Argument order differs from the aggregate: the braces take kind, tolerance, face limit, depth
// limit, as the other tests here spell out.
SubdivisionSettings Quadtree(uint16_t maxFaces, uint16_t maxDepth, float tolerance = 0)
{
    return SubdivisionSettings{kSubdivideQuadtree, tolerance, maxFaces, maxDepth};
}

// Straight-line distance in three dimensions, used to check that points sit inside a node's
// bounding sphere.
float Dist(const ts_vector3& a, const ts_vector3& b)
{
    return std::sqrt((a.v[0] - b.v[0]) * (a.v[0] - b.v[0]) + (a.v[1] - b.v[1]) * (a.v[1] - b.v[1]) +
                     (a.v[2] - b.v[2]) * (a.v[2] - b.v[2]));
}

// Random triangles over 10 by 10 with random heights.
ts_model* RandomSoup(int count, uint32_t seed)
{
    // A fixed seed keeps the soup, and so the shape of the tree, the same on every run.
    std::mt19937 rng(seed);
    // Offsets of up to 1.5 each way let triangles overlap one another and straddle split planes;
    // heights vary so the bounds have depth in y.
    std::uniform_real_distribution<float> xz(0.0f, 10.0f), y(-1.0f, 1.0f), d(-1.5f, 1.5f);
    std::vector<ts_vector3> p;
    std::vector<Tri> t;
    for (int i = 0; i < count; ++i) {
        const float x = xz(rng), z = xz(rng);
        p.push_back(V(x, y(rng), z));
        p.push_back(V(x + d(rng), y(rng), z + d(rng)));
        p.push_back(V(x + d(rng), y(rng), z + d(rng)));
        // Every triangle owns its three vertices, so nothing is shared; uint16_t indices stay
        // valid only while 3 * count stays below 65536.
        t.push_back({uint16_t(3 * i), uint16_t(3 * i + 1), uint16_t(3 * i + 2)});
    }
    return MakeModel(p, t, "soup");
}

// A 2 by 2 grid of unit squares from the origin, with one vertex no face uses at (x, 0, 1).
ts_model* GridWithLoneVertex(float x)
{
    ts_model* grid = GridModel(2, 2, 1.0f);
    std::vector<ts_vector3> p;
    for (uint32_t i = 0; i < grid->nvertices; ++i)
        p.push_back(grid->vertices[i].p);
    // As index 9, after the grid's nine vertices, it widens the extent in x, and so moves the x
    // split, without adding a face.
    p.push_back(V(x, 0, 1));
    std::vector<Tri> t;
    for (uint32_t f = 0; f < grid->nfaces; ++f)
        t.push_back(
            {grid->faces[f].vertices[0], grid->faces[f].vertices[1], grid->faces[f].vertices[2]});
    return MakeModel(p, t, "track");
}

} // namespace

TEST_F(SubdivisionTreeTest, ATrackUnderTheLimitIsOneLeafNumberedZero)
{
    ts_model* track = GridModel(2, 2, 1.0f); // 8 faces
    // A face limit equal to the face count causes no split, so the limit is inclusive.
    SubdivisionTree* tree = SubdivideTrack(track, Quadtree(8, 3));
    ASSERT_NE(tree, nullptr);
    SubdivisionNode* root = tree->root;
    EXPECT_EQ(root->flags, kNodeLeaf);
    EXPECT_EQ(root->index, 0u);
    EXPECT_EQ(tree->nodeCount, 1u);
    EXPECT_EQ(tree->leafCount, 0u);
    EXPECT_EQ(root->faceCount, 8u);
    ASSERT_NE(root->model, nullptr);
    // The leaf gets a fresh model registered under "NODE", not the track itself.
    EXPECT_NE(root->model, track);
    EXPECT_STREQ(root->model->identifier, "NODE");
    EXPECT_EQ(TsModelFind("NODE"), root->model);
    EXPECT_EQ(root->polygons, nullptr);
    EXPECT_FLOAT_EQ(root->centre.v[0], 1.0f);
    // The grid spans 0..2 in x and z, so the centre is (1, 0, 1) and the corner (0, 0, 0) lies
    // sqrt(1 + 1) away.
    EXPECT_FLOAT_EQ(root->radius, std::sqrt(2.0f));
    // One node needs one visibility bit, which takes one whole byte.
    EXPECT_EQ(tree->visible.bitCount, 1u);
    EXPECT_EQ(tree->visible.byteCount, 1u);
    // The first progress call is skipped; the next three start the run.
    const std::vector<std::string> head(Ui().Progress().Calls().begin() + 1,
                                        Ui().Progress().Calls().begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"SetText: Starting subdivision...",
                                              "SetRange: 0 100 1", "Step"}));
    FreeSubdivisionTree(tree);
}

TEST_F(SubdivisionTreeTest, MaximumDepthZeroKeepsTheRootALeaf)
{
    // Depth zero forbids any split even with a limit of one face, so all 32 faces of the 4 by 4
    // grid stay in the root.
    SubdivisionTree* tree = SubdivideTrack(GridModel(4, 4, 1.0f), Quadtree(1, 0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root->flags, kNodeLeaf);
    EXPECT_EQ(tree->root->faceCount, 32u);
    FreeSubdivisionTree(tree);
}

TEST_F(SubdivisionTreeTest, AnEmptyHalfLeavesItsTwoSlotsEmpty)
{
    struct Case
    {
        const char* name;
        float loneX; // moves the split in x beyond every face
        int first, second;
    };
    // With the lone vertex at x = 10 the x extent is 0..10 and the split falls at 5, past every
    // face, so the odd (high x) slots stay empty; at -10 the extent is -10..2, the split -4, and
    // the even slots stay empty.
    static const Case kCases[] = {{"front half empty", 10.0f, 0, 2},
                                  {"back half empty", -10.0f, 1, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A tolerance keeps faces that only touch a split plane out of the other side.
        SubdivisionTree* tree = SubdivideTrack(GridWithLoneVertex(c.loneX), Quadtree(4, 3, 0.001f));
        ASSERT_NE(tree, nullptr);
        SubdivisionNode* root = tree->root;
        ASSERT_EQ(root->flags, kNodeInner);
        EXPECT_EQ(root->slotCount, 4);
        EXPECT_EQ(root->splitKind, kSubdivideQuadtree);
        EXPECT_FLOAT_EQ(root->split[0], c.loneX / 2 + (c.loneX > 0 ? 0.0f : 1.0f));
        EXPECT_FLOAT_EQ(root->split[1], 1.0f);
        for (int s = 0; s < 4; ++s) {
            const bool present = s == c.first || s == c.second;
            EXPECT_EQ(root->children[s] != nullptr, present) << s;
        }
        SubdivisionNode* a = root->children[c.first];
        SubdivisionNode* b = root->children[c.second];
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->faceCount, 4u);
        EXPECT_EQ(b->faceCount, 4u);
        EXPECT_LT(a->centre.v[2], b->centre.v[2]); // slot 0 or 1 is z < sz
        // Both children have the same shape, mirrored across z = 1, so the root's centre is
        // expected midway between theirs.
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(root->centre.v[k], (a->centre.v[k] + b->centre.v[k]) / 2) << k;
        EXPECT_EQ(root->faceCount, 8u);
        EXPECT_EQ(a->parent, root);
        EXPECT_EQ(a->depth, 1);
        FreeSubdivisionTree(tree);
    }
}

TEST_F(SubdivisionTreeTest, NodesAreNumberedInPreOrderAndSummariseTheirChildren)
{
    ts_model* track = RandomSoup(300, 11);
    // The area is taken before subdividing, so the leaves can be shown to cover exactly it, with
    // cut faces neither lost nor counted twice.
    const double area = ModelAreaXZ(track);
    // A limit of 20 faces over 300 overlapping triangles, with depth 4 allowed, forces several
    // levels.
    SubdivisionTree* tree = SubdivideTrack(track, Quadtree(20, 4));
    ASSERT_NE(tree, nullptr);
    const std::vector<SubdivisionNode*> nodes = PreOrder(tree->root);
    ASSERT_GT(nodes.size(), 5u);
    EXPECT_EQ(tree->nodeCount, nodes.size());
    double leafArea = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        SubdivisionNode* n = nodes[i];
        SCOPED_TRACE(i);
        // Nodes are expected to be numbered 0, 1, 2, ... in pre-order, parents before children and
        // slots in order.
        EXPECT_EQ(n->index, i);
        EXPECT_EQ(n->depth, n->parent != nullptr ? n->parent->depth + 1 : 0);
        if (n->flags == kNodeLeaf) {
            ASSERT_NE(n->model, nullptr);
            EXPECT_EQ(n->faceCount, n->model->nfaces);
            leafArea += ModelAreaXZ(n->model);
            for (uint32_t v = 0; v < n->model->nvertices; ++v)
                EXPECT_LE(Dist(n->model->vertices[v].p, n->centre), n->radius * 1.0001f);
            // Every vertex lies on its ancestors' sides of their splits.
            for (SubdivisionNode* c = n; c->parent != nullptr; c = c->parent) {
                int slot = 0;
                // The slot is found by scanning the parent's children until the node itself turns
                // up.
                while (c->parent->children[slot] != c)
                    ++slot;
                for (uint32_t v = 0; v < n->model->nvertices; ++v) {
                    const ts_vector3& p = n->model->vertices[v].p;
                    const float dx = p.v[0] - c->parent->split[0];
                    const float dz = p.v[2] - c->parent->split[1];
                    // Bit 0 of the slot picks the side of the x split (set means x at or above
                    // it), bit 1 the side of the z split; -1e-4 lets vertices lie on the plane.
                    EXPECT_GE((slot & 1) ? dx : -dx, -1e-4f);
                    EXPECT_GE((slot & 2) ? dz : -dz, -1e-4f);
                }
            }
        } else {
            ASSERT_EQ(n->flags, kNodeInner);
            uint32_t sum = 0;
            for (SubdivisionNode* c : n->children) {
                // Empty slots are null and add nothing to the sum.
                if (c == nullptr)
                    continue;
                sum += c->faceCount;
                // Each child's sphere must lie inside its parent's, with a small slack for
                // rounding.
                EXPECT_LE(Dist(n->centre, c->centre) + c->radius, n->radius * 1.0001f + 1e-5f);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_LE(n->bounds.min.v[k], c->bounds.min.v[k]);
                    EXPECT_GE(n->bounds.max.v[k], c->bounds.max.v[k]);
                }
            }
            EXPECT_EQ(n->faceCount, sum);
        }
    }
    EXPECT_NEAR(leafArea, area, area * 1e-5);
    FreeSubdivisionTree(tree);
}

TEST_F(SubdivisionTreeTest, KindsOtherThanTheQuadtreeSplitNothing)
{
    {
        SCOPED_TRACE("octree");
        ts_model* track = GridModel(4, 4, 1.0f);
        SubdivisionTree* tree =
            SubdivideTrack(track, SubdivisionSettings{kSubdivideOctree, 0, 4, 3});
        ASSERT_NE(tree, nullptr);
        SubdivisionNode* root = tree->root;
        // An octree root is neither leaf nor inner (flags 0); it keeps all 32 faces as a polygon
        // list, with its split at the bounds' centre (2, 0, 2).
        EXPECT_EQ(root->flags, 0);
        EXPECT_EQ(root->splitKind, kSubdivideOctree);
        EXPECT_FLOAT_EQ(root->split[0], 2.0f);
        EXPECT_FLOAT_EQ(root->split[1], 0.0f);
        EXPECT_FLOAT_EQ(root->split[2], 2.0f);
        ASSERT_NE(root->polygons, nullptr);
        EXPECT_EQ(root->polygons->count, 32u);
        EXPECT_EQ(tree->nodeCount, 1u);
        FreeSubdivisionTree(tree);
    }
    {
        SCOPED_TRACE("kind 0");
        SubdivisionTree* tree =
            SubdivideTrack(GridModel(4, 4, 1.0f), SubdivisionSettings{0, 0, 4, 3});
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->root->flags, kNodeLeaf);
        EXPECT_EQ(tree->root->faceCount, 32u);
        FreeSubdivisionTree(tree);
    }
}

TEST_F(SubdivisionTreeTest, AnEmptyTrackIsALeafWithoutModel)
{
    ts_model* empty = TsModelAllocate("empty", 0, 0);
    SubdivisionTree* tree = SubdivideTrack(empty, Quadtree(4, 3));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root->flags, kNodeLeaf);
    // A track with no faces still gets a root leaf, but no model.
    EXPECT_EQ(tree->root->model, nullptr);
    EXPECT_EQ(tree->root->faceCount, 0u);
    FreeSubdivisionTree(tree);
    // The cast selects the model overload; a null track gives no tree.
    EXPECT_EQ(SubdivideTrack(static_cast<ts_model*>(nullptr), Quadtree(4, 3)), nullptr);
}

TEST_F(SubdivisionTreeTest, AWholeTrackIsTakenFromEveryModelInTheTracksSpace)
{
    ts_material* paint = TsMaterialAllocate("paint");
    ts_material* own = TsMaterialAllocate("own");
    ts_actor* track = Actor("track");
    track->material = paint;
    // A grid moved 10 along x whose faces inherit the track's material, one face with its own.
    ts_model* grid = GridModel(2, 2, 1.0f, 0, 0, 0, "grid");
    grid->faces[0].material = own;
    ts_actor* moved = Actor("moved", track, TS_ACTOR_MODEL, grid);
    moved->t.type = TS_TRANSFORM_MATRIX34;
    // Row 3 of the 3 by 4 matrix holds the translation, so the grid lies at x 10..12.
    moved->t.t.mat.m[3][0] = 10.0f;
    // A second model beside it, and an editor's internal actor that is left out.
    Actor("beside", track, TS_ACTOR_MODEL, GridModel(1, 1, 1.0f, 20, 0, 0, "beside"));
    std::string internal;
    MakeInternalIdentifier(internal, 1, 0, "marker");
    // At x = 50 it would push maxX far past 21 if it were taken in.
    Actor(internal.c_str(), track, TS_ACTOR_MODEL, GridModel(1, 1, 1.0f, 50, 0, 0, "internal"));

    SubdivisionTree* tree = SubdivideTrack(track, Quadtree(100, 3));
    ASSERT_NE(tree, nullptr);
    ts_model* leaf = tree->root->model;
    ASSERT_NE(leaf, nullptr);
    // Eight faces from the moved grid and two from the one beside it.
    EXPECT_EQ(leaf->nfaces, 10u);
    EXPECT_EQ(leaf->nvertices, 13u); // 9 + 4, each distinct vertex once
    EXPECT_EQ(tree->root->faceCount, 10u);
    float minX = 1e9f, maxX = -1e9f;
    int withOwn = 0, withPaint = 0;
    for (uint32_t v = 0; v < leaf->nvertices; ++v) {
        minX = std::min(minX, leaf->vertices[v].p.v[0]);
        maxX = std::max(maxX, leaf->vertices[v].p.v[0]);
    }
    for (uint32_t f = 0; f < leaf->nfaces; ++f) {
        withOwn += leaf->faces[f].material == own;
        withPaint += leaf->faces[f].material == paint;
    }
    EXPECT_FLOAT_EQ(minX, 10.0f);
    // A minimum of 10 shows the move was applied; a maximum of 21 shows the internal actor was
    // left out.
    EXPECT_FLOAT_EQ(maxX, 21.0f);
    EXPECT_EQ(withOwn, 1);
    // Seven moved-grid faces plus the two beside ones have no material of their own and take the
    // track's paint.
    EXPECT_EQ(withPaint, 9);
    // Area 4 from the moved grid plus 1 from the one beside it.
    EXPECT_NEAR(ModelAreaXZ(leaf), 5.0, 1e-6);
    FreeSubdivisionTree(tree);
}

TEST_F(SubdivisionTreeTest, ALeafTooLargeForOneModelStopsTheRun)
{
    // 22,000 separate triangles hold 66,000 distinct vertices: with no depth allowed they cannot
    // be one leaf.
    ts_actor* track = Actor("track");
    for (int part = 0; part < 2; ++part) {
        std::vector<ts_vector3> p;
        std::vector<Tri> t;
        for (int i = 0; i < 11000; ++i) {
            // A hundred triangles to a row, 110 rows; the second part sits 200 further along x, so
            // the parts never overlap.
            const float x = float(i % 100) + 200.0f * float(part), z = float(i / 100);
            p.push_back(V(x, 0, z));
            p.push_back(V(x + 0.5f, 0, z));
            p.push_back(V(x, 0, z + 0.5f));
            t.push_back({uint16_t(3 * i), uint16_t(3 * i + 2), uint16_t(3 * i + 1)});
        }
        // Each part keeps its indices below 33,000, within uint16_t; only the merged leaf would
        // need 66,000.
        Actor("part", track, TS_ACTOR_MODEL, MakeModel(p, t, "part"));
    }
    // The error box blocks until answered, so an OK is queued first.
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(SubdivideTrack(track, Quadtree(100, 0)), nullptr);
    ASSERT_EQ(Ui().MessageBox().Calls().size(), 1u);
    EXPECT_EQ(Ui().MessageBox().Calls()[0].caption, "Error");
    EXPECT_NE(Ui().MessageBox().Calls()[0].text.find("22000 faces"), std::string::npos);
    EXPECT_EQ(Log().back(), Ui().MessageBox().Calls()[0].text);
    // A failed run leaves no "NODE" model registered.
    EXPECT_EQ(TsModelFind("NODE"), nullptr);

    // With depth the same track fits.
    SubdivisionTree* tree = SubdivideTrack(track, Quadtree(6000, 4));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root->faceCount, 22000u);
    FreeSubdivisionTree(tree);
}

TEST_F(SubdivisionTreeTest, QueriesFindLeavesByPointPlanesAndSphere)
{
    // Four separate 2 by 2 grids, one per quarter round (5, 5): the root splits once.
    ts_actor* track = Actor("track");
    // The grids start at 0 and 8 and each is 2 wide, so the extent is 0..10 with its centre at (5,
    // 5).
    for (float x0 : {0.0f, 8.0f})
        for (float z0 : {0.0f, 8.0f})
            Actor("quarter", track, TS_ACTOR_MODEL, GridModel(2, 2, 1.0f, x0, z0));
    // Each grid has 8 faces and depth 1 allows one split, so each quarter becomes one leaf.
    SubdivisionTree* tree = SubdivideTrack(track, Quadtree(8, 1));
    ASSERT_NE(tree, nullptr);
    SubdivisionNode* root = tree->root;
    ASSERT_EQ(root->flags, kNodeInner);
    EXPECT_FLOAT_EQ(root->split[0], 5.0f);
    EXPECT_FLOAT_EQ(root->split[1], 5.0f);

    struct PointCase
    {
        float x, z;
        int slot;
    };
    // A point on both splits goes to slot 3: "at or above" wins on both axes.
    static const PointCase kPoints[] = {{1, 1, 0}, {9, 1, 1}, {1, 9, 2}, {9, 9, 3}, {5, 5, 3}};
    for (const PointCase& c : kPoints)
        EXPECT_EQ(LocatePoint(tree, V(c.x, 0, c.z)), root->children[c.slot]) << c.x << " " << c.z;

    // A box round the low-x, low-z quarter: that leaf in front of all planes, the opposite one
    // culled.
    PlaneSet planes;
    // The box spans -1..3 in x and z, so it holds the first quarter (0..2) and misses the one at
    // 8..10.
    ts_bounds3 box{V(-1, -1, -1), V(3, 1, 3)};
    PlanesFromBox(&planes, box);
    EXPECT_EQ(planes.count, 6u);
    ClassifyTreeAgainstPlanes(tree, planes);
    // The root straddles the box, so it is not marked visible.
    EXPECT_FALSE(IsNodeVisible(tree, root));
    EXPECT_TRUE(IsNodeVisible(tree, root->children[0]));
    EXPECT_TRUE(IsNodeCulled(tree, root->children[3]));
    std::vector<SubdivisionNode*> seen;
    auto collect = [](SubdivisionNode* n, void* arg) -> uint32_t {
        static_cast<std::vector<SubdivisionNode*>*>(arg)->push_back(n);
        return 0;
    };
    EnumerateVisibleNodes(tree, collect, &seen);
    // Only the visible leaf is enumerated, not the root above it.
    EXPECT_EQ(seen, std::vector<SubdivisionNode*>{root->children[0]});

    // A box holding everything marks every leaf below the root visible.
    PlanesFromBox(&planes, ts_bounds3{V(-1, -1, -1), V(20, 1, 20)});
    // This classifier marks every leaf under a root lying fully inside the box, while the root
    // itself stays unmarked.
    ClassifyTreeMarkingLeaves(tree, planes);
    EXPECT_FALSE(IsNodeVisible(tree, root));
    for (SubdivisionNode* leaf : root->children)
        EXPECT_TRUE(IsNodeVisible(tree, leaf));

    // A small sphere in the low-x, high-z quarter.
    ClassifyTreeAgainstSphere(tree, V(1, 0, 9), 0.5f);
    EXPECT_TRUE(IsNodeVisible(tree, root->children[2]));
    EXPECT_TRUE(IsNodeCulled(tree, root->children[1]));
    EXPECT_FALSE(IsNodeVisible(tree, root->children[0]));

    seen.clear();
    EnumerateLeaves(tree, collect, &seen);
    // Leaves come in slot order.
    EXPECT_EQ(seen, std::vector<SubdivisionNode*>(root->children, root->children + 4));
    // Index 2 is the slot 1 leaf, since the root is 0 and slot 0 is 1; a nonzero return stops the
    // walk and is passed back.
    auto stopAtSecond = [](SubdivisionNode* n, void*) -> uint32_t { return n->index == 2 ? 7 : 0; };
    EXPECT_EQ(EnumerateLeaves(tree, stopAtSecond, nullptr), 7u);
    FreeSubdivisionTree(tree);
}

TEST_F(SubdivisionTreeTest, ClippingAModelByPlanesKeepsWhatIsInFront)
{
    ts_model* grid = GridModel(4, 4, 1.0f);
    PlaneSet planes;
    // The box cuts x 0.5..2.5 and z 0.5..3 out of the 4 by 4 grid, an area of 2 by 2.5.
    PlanesFromBox(&planes, ts_bounds3{V(0.5f, -1, 0.5f), V(2.5f, 1, 3.0f)});
    ts_model* clipped = ClipModelByPlanes(grid, planes);
    ASSERT_NE(clipped, nullptr);
    EXPECT_NEAR(ModelAreaXZ(clipped), 2.0 * 2.5, 1e-5);
    PlanesFromBox(&planes, ts_bounds3{V(10, -1, 10), V(12, 1, 12)});
    // A box clear of the grid keeps nothing, which comes back as no model.
    EXPECT_EQ(ClipModelByPlanes(grid, planes), nullptr);
    TsModelFree(clipped);
}
