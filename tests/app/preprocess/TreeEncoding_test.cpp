// The quadtree in actor identifiers: the texts byte for byte in any locale, how they read back,
// the encoded hierarchy's shape, a round trip through actor files of both forms, hierarchies that
// do not read, and the placing of smash faces.
#include "app/preprocess/TreeEncoding.h"

#include "PreprocessFixture.h"
#include "SubdivisionNodes.h"
#include "app/preprocess/TreeIdentifiers.h"
#include "support/TempDir.h"

#include <cfloat>
#include <functional>
#include <random>

using namespace preprocess_test;

namespace {

// Adds nothing to PreprocessTest. The tests below use its Own to hand over the actors they build,
// and its warnings list, which the refusal and smash tests count.
class TreeEncodingTest : public PreprocessTest
{
};

// Fills the settings in the aggregate's own order: subdivision kind, tolerance, face limit, then
// depth limit. The limits decide whether a split happens. For example, Quadtree(100, 3) keeps the
// 8-face 2 by 2 grid in one leaf, while Quadtree(4, 3) forces the root to split.
SubdivisionSettings Quadtree(uint16_t maxFaces, uint16_t maxDepth, float tolerance = 0.001f)
{
    return SubdivisionSettings{kSubdivideQuadtree, tolerance, maxFaces, maxDepth};
}

// Packs the fields in the order the identifier texts print them: centre, radius, index, face
// count, kind, then the split in x and z. The split defaults to zero because leaf texts carry only
// the first seven numbers.
NodeIdentifier Fields(float cx, float cy, float cz, float r, uint32_t index, uint16_t faces,
                      int64_t kind, float sx = 0, float sz = 0)
{
    return NodeIdentifier{{cx, cy, cz}, r, index, faces, kind, {sx, sz}};
}

// The shape as text: per node in pre-order its kind, face count and present slots.
std::string Shape(SubdivisionNode* root)
{
    // Two trees give the same string only if their pre-order walks agree on node kind, face count
    // and which slots are empty. A root of 8 faces with two full slots reads like "I8[x-x-] L4 L4
    // ".
    std::string s;
    for (SubdivisionNode* n : PreOrder(root)) {
        s += n->flags == kNodeLeaf ? "L" : "I";
        s += std::to_string(n->faceCount);
        if (n->flags == kNodeInner) {
            s += "[";
            for (SubdivisionNode* c : n->children)
                s += c != nullptr ? "x" : "-";
            s += "]";
        }
        s += " ";
    }
    return s;
}

// Keeps the sibling order, so out[s] is the actor in slot s.
std::vector<ts_actor*> Children(ts_actor* a)
{
    std::vector<ts_actor*> out;
    for (ts_actor* c = a->children; c != nullptr; c = c->next)
        out.push_back(c);
    return out;
}

// Each triangle gets a first vertex at x and z in [0, 10) and y in [-1, 1), and two more offset by
// up to 1 on each axis. The fixed seed makes the soup, and so the tree, the same on every run.
// Indices are 3i to 3i + 2, which fit in uint16_t only while count stays below 21846.
ts_model* RandomSoup(int count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> xz(0.0f, 10.0f), d(-1.0f, 1.0f);
    std::vector<ts_vector3> p;
    std::vector<Tri> t;
    for (int i = 0; i < count; ++i) {
        const float x = xz(rng), z = xz(rng);
        p.push_back(V(x, d(rng), z));
        p.push_back(V(x + d(rng), d(rng), z + d(rng)));
        p.push_back(V(x + d(rng), d(rng), z + d(rng)));
        t.push_back({uint16_t(3 * i), uint16_t(3 * i + 1), uint16_t(3 * i + 2)});
    }
    return MakeModel(p, t, "soup");
}

// Four separate 2 by 2 grids, one per quarter round (5, 5), as one model.
ts_model* Quarters()
{
    // Grids start at 0 and 8 on each axis, so the four sit apart, one to each side of x = 5 and z
    // = 5.
    std::vector<ts_vector3> p;
    std::vector<Tri> t;
    for (float x0 : {0.0f, 8.0f})
        for (float z0 : {0.0f, 8.0f}) {
            ts_model* g = GridModel(2, 2, 1.0f, x0, z0);
            // Each grid's face indices are shifted by the number of vertices already copied, so
            // they point at that grid's own copies.
            const uint16_t base = uint16_t(p.size());
            for (uint32_t i = 0; i < g->nvertices; ++i)
                p.push_back(g->vertices[i].p);
            for (uint32_t f = 0; f < g->nfaces; ++f)
                t.push_back({uint16_t(base + g->faces[f].vertices[0]),
                             uint16_t(base + g->faces[f].vertices[1]),
                             uint16_t(base + g->faces[f].vertices[2])});
            // Only positions and indices are kept, so the source grid is freed once copied.
            TsModelFree(g);
        }
    return MakeModel(p, t, "quarters");
}

} // namespace

TEST_F(TreeEncodingTest, IdentifiersAreWrittenByteForByteInAnyLocale)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    };
    // The texts are made inside a lambda so that calling it again after the locale switch formats
    // them anew. Without this, the second loop would only recheck strings made in the default
    // locale.
    auto cases = [] {
        // Floats print with six decimals and no exponent. So FLT_MAX prints every integer digit,
        // and -1e-7 rounds to -0.000000 but keeps its sign. The column root prints its size with
        // three decimals: 1234.5678 becomes 1234.568.
        return std::vector<Case>{
            {"inner node",
             FormatInnerIdentifier(kInnerNodeTag,
                                   Fields(10, 0.5f, -3.25f, 42.125f, 5, 128, 3, 12.5f, -4)),
             "I 10.000000 0.500000 -3.250000 42.125000 5 128 3 12.500000 -4.000000"},
            {"negative and large",
             FormatInnerIdentifier(kInnerNodeTag, Fields(-1234567.875f, 1e10f, -1e-7f, FLT_MAX,
                                                         4294967295u, 65535, 3, -0.5f, 1e-3f)),
             "I -1234567.875000 10000000000.000000 -0.000000 "
             "340282346638528859811704183484516925440.000000 4294967295 65535 3 -0.500000 "
             "0.001000"},
            {"root", FormatInnerIdentifier(kQuadtreeRootTag, Fields(0, 0, 0, 1, 0, 7, 3, 0, 0)),
             "PP02 0.000000 0.000000 0.000000 1.000000 0 7 3 0.000000 0.000000"},
            {"leaf", FormatLeafIdentifier(Fields(1.5f, -2, 0, std::sqrt(0.5f), 0, 2, 0)),
             "L 1.500000 -2.000000 0.000000 0.707107 0 2 0"},
            {"column root", FormatColumnRootIdentifier(16, 16, 1.0f, 2), "PP01 16 16 1.000 2"},
            {"column root rounding", FormatColumnRootIdentifier(4, 1, 1234.5678f, 0),
             "PP01 4 1 1234.568 0"},
        };
    };
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
    // From here on the texts must still use dots. If the comma locale cannot be set up, the rest
    // of the test is skipped, not failed.
    DecimalCommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no de_DE locale installed";
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string("decimal comma: ") + c.name);
        EXPECT_EQ(c.text, c.expected);
    }
    // Reading, too, expects dots while the comma locale is active.
    NodeIdentifier read;
    ASSERT_TRUE(ParseInnerIdentifier("I 10.5 0 0 1 5 6 3 2.25 -1", kInnerNodeTag, &read));
    EXPECT_FLOAT_EQ(read.centre[0], 10.5f);
    EXPECT_FLOAT_EQ(read.split[0], 2.25f);
}

TEST_F(TreeEncodingTest, IdentifiersReadWordByWordAtTheirOwnWidths)
{
    struct Case
    {
        const char* text;
        bool leaf;
        bool reads;
        uint32_t index;
        uint16_t faces;
        int64_t kind;
    };
    // Rows that fail cover: a missing word, a negative or 2^32 index, a comma decimal, a wrong
    // tag, "5.0" for an integer field, "L1" with no space after the tag, and empty text. Rows that
    // read cover: extra whitespace and trailing words, a face count of 70000 that reads as 65535,
    // inf and nan in float fields, a signed leaf kind, and a kind past int64 that reads as
    // INT64_MAX.
    static const Case kCases[] = {
        {"I 1 2 3 4 5 6 3 7 8", false, true, 5, 6, 3},
        {"I  1\t2 3 4 5 6 3 7 8 trailing words", false, true, 5, 6, 3},
        {"I 1 2 3 4 5 6 3 7", false, false, 0, 0, 0},
        {"I 1 2 3 4 -5 6 3 7 8", false, false, 0, 0, 0},
        {"I 1 2 3 4 4294967296 6 3 7 8", false, false, 0, 0, 0},
        {"I 1 2 3 4 4294967295 70000 3 7 8", false, true, 4294967295u, 65535, 3},
        {"I 1,5 2 3 4 5 6 3 7 8", false, false, 0, 0, 0},
        {"I inf -inf nan 4 5 6 3 7 8", false, true, 5, 6, 3},
        {"PP02 1 2 3 4 5 6 3 7 8", false, false, 0, 0, 0},
        {"I 1 2 3 4 5.0 6 3 7 8", false, false, 0, 0, 0},
        {"L 1 2 3 4 5 6 0", true, true, 5, 6, 0},
        {"L 1 2 3 4 5 6 -17", true, true, 5, 6, -17},
        {"L 1 2 3 4 5 6 +99999999999999999999999", true, true, 5, 6, INT64_MAX},
        {"L 1 2 3 4 5 6", true, false, 0, 0, 0},
        {"L 1 2 3 4 5 6 x", true, false, 0, 0, 0},
        {"L1 2 3 4 5 6 7 0", true, false, 0, 0, 0},
        {"", true, false, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Zeroed so that fields a failed parse leaves untouched hold known values.
        NodeIdentifier id{};
        const bool reads = c.leaf ? ParseLeafIdentifier(c.text, &id)
                                  : ParseInnerIdentifier(c.text, kInnerNodeTag, &id);
        EXPECT_EQ(reads, c.reads);
        // Fields are checked only when both the parser and the row say the text reads. A mismatch
        // has already failed above.
        if (reads && c.reads) {
            EXPECT_EQ(id.index, c.index);
            EXPECT_EQ(id.faceCount, c.faces);
            EXPECT_EQ(id.kind, c.kind);
        }
    }
    NodeIdentifier id;
    // A null text is refused, not dereferenced.
    EXPECT_FALSE(ParseLeafIdentifier(nullptr, &id));
}

TEST_F(TreeEncodingTest, EmptySlotsBecomeEmptyActorsAndLeavesShareTheirTextWithTheirModels)
{
    struct Case
    {
        const char* name;
        float loneX; // a vertex no face uses, moving the split in x beyond every face
        int empty[2];
        int full[2];
    };
    // With the lone vertex at x = 10, the split moves past every face, so all faces fall on the
    // low-x side and slots 1 and 3 stay empty. At -10 it is the other way round.
    static const Case kCases[] = {{"front half empty", 10.0f, {1, 3}, {0, 2}},
                                  {"back half empty", -10.0f, {0, 2}, {1, 3}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_model* grid = GridModel(2, 2, 1.0f);
        std::vector<ts_vector3> p;
        std::vector<Tri> t;
        for (uint32_t i = 0; i < grid->nvertices; ++i)
            p.push_back(grid->vertices[i].p);
        p.push_back(V(c.loneX, 0, 1));
        for (uint32_t f = 0; f < grid->nfaces; ++f)
            t.push_back({grid->faces[f].vertices[0], grid->faces[f].vertices[1],
                         grid->faces[f].vertices[2]});
        // Eight faces exceed the limit of 4, so the root splits. Each full slot ends with four
        // faces, as the " 4 0" check below expects.
        SubdivisionTree* tree = SubdivideTrack(MakeModel(p, t, "track"), Quadtree(4, 3));
        ASSERT_NE(tree, nullptr);
        // The chosen slot must really be empty, or the checks on placeholder actors would test
        // nothing.
        ASSERT_EQ(tree->root->children[c.empty[0]], nullptr);
        ts_actor* root = EncodeTreeNode(tree, tree->root);
        Own(root);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(tree->root->actor, root);
        EXPECT_EQ(root->type, TS_ACTOR_NONE);
        // The expected root text is rebuilt from the tree's own root, with index 0, all 8 faces
        // and kind 3, then formatted with the root tag.
        NodeIdentifier fields{};
        for (int k = 0; k < 3; ++k)
            fields.centre[k] = tree->root->centre.v[k];
        fields.radius = tree->root->radius;
        fields.index = 0;
        fields.faceCount = 8;
        fields.kind = 3;
        fields.split[0] = tree->root->split[0];
        fields.split[1] = tree->root->split[1];
        EXPECT_EQ(std::string(root->identifier), FormatInnerIdentifier(kQuadtreeRootTag, fields));

        // Empty slots still get an actor, so a child's position in the list is its slot number.
        const std::vector<ts_actor*> slots = Children(root);
        ASSERT_EQ(slots.size(), 4u);
        for (int s : c.empty) {
            SCOPED_TRACE(s);
            EXPECT_EQ(slots[s]->type, TS_ACTOR_NONE);
            EXPECT_EQ(slots[s]->identifier, nullptr);
            EXPECT_EQ(slots[s]->children, nullptr);
        }
        for (int s : c.full) {
            SCOPED_TRACE(s);
            SubdivisionNode* leaf = tree->root->children[s];
            EXPECT_EQ(slots[s], leaf->actor);
            EXPECT_EQ(slots[s]->type, TS_ACTOR_MODEL);
            ASSERT_NE(slots[s]->model, nullptr);
            EXPECT_EQ(slots[s]->model, leaf->model);
            const std::string text = slots[s]->identifier;
            EXPECT_EQ(text, slots[s]->model->identifier);
            EXPECT_NE(slots[s]->identifier, slots[s]->model->identifier); // each its own copy
            EXPECT_EQ(text.rfind("L ", 0), 0u);
            EXPECT_EQ(text.substr(text.size() - 4), " 4 0"); // four faces, last field 0
        }
        FreeSubdivisionTree(tree);
    }
    // A null node encodes to a bare actor. It is freed here directly because it was never handed
    // to Own.
    ts_actor* empty = EncodeTreeNode(nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->type, TS_ACTOR_NONE);
    EXPECT_EQ(empty->identifier, nullptr);
    TsActorFree(empty);
}

TEST_F(TreeEncodingTest, ASingleLeafRootIsWrittenAsALeafAndReadsBack)
{
    // The limit of 100 keeps all 8 faces in the root. The root is then written as a model actor
    // with leaf text, and decoding gives a one-node tree that shares its model.
    SubdivisionTree* tree = SubdivideTrack(GridModel(2, 2, 1.0f), Quadtree(100, 3));
    ASSERT_NE(tree, nullptr);
    ts_actor* root = EncodeTreeNode(tree, tree->root);
    Own(root);
    EXPECT_EQ(root->type, TS_ACTOR_MODEL);
    EXPECT_EQ(std::string(root->identifier).rfind("L ", 0), 0u);
    SubdivisionTree* back = DecodeTree(root);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->leafCount, 1u);
    EXPECT_EQ(back->nodeCount, 1u);
    EXPECT_EQ(back->root->flags, kNodeLeaf);
    EXPECT_EQ(back->root->faceCount, 8u);
    EXPECT_EQ(back->root->model, root->model);
    FreeSubdivisionTree(back);
    FreeSubdivisionTree(tree);
}

TEST_F(TreeEncodingTest, AnEncodedTreeReadsBackThroughActorFilesOfBothForms)
{
    // Four hundred triangles with a 30-face limit and depth 3 give more than ten nodes, as
    // asserted below. That is enough to cover mixed inner nodes, leaves and empty slots.
    SubdivisionTree* tree = SubdivideTrack(RandomSoup(400, 5), Quadtree(30, 3));
    ASSERT_NE(tree, nullptr);
    ts_actor* root = EncodeTreeNode(tree, tree->root);
    Own(root);
    const std::string shape = Shape(tree->root);
    ASSERT_GT(tree->nodeCount, 10u);
    // Leaves are counted by walking the tree, to compare with the decoded leafCount.
    uint32_t leaves = 0;
    for (SubdivisionNode* n : PreOrder(tree->root))
        leaves += n->flags == kNodeLeaf;
    TempDir dir;
    struct Form
    {
        const char* name;
        int mode;
    };
    for (const Form form : {Form{"binary", TS_FS_MODE_BINARY}, Form{"text", TS_FS_MODE_TEXT}}) {
        SCOPED_TRACE(form.name);
        const std::string path = (dir / (std::string(form.name) + ".act")).string();
        // The previous mode is put back straight after saving, so the chosen form does not carry
        // over into later saves.
        const int previous = TsWriteModeSet(form.mode);
        ASSERT_EQ(TsActorSave(path.c_str(), root), 1u);
        TsWriteModeSet(previous);
        ts_actor* loaded = TsActorLoad(path.c_str());
        ASSERT_NE(loaded, nullptr);
        Own(loaded);
        // Decoding works on the reloaded hierarchy, so what is checked is what the file kept.
        SubdivisionTree* back = DecodeTree(loaded);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Shape(back->root), shape);
        EXPECT_EQ(back->nodeCount, tree->nodeCount);
        EXPECT_EQ(back->leafCount, leaves);
        // This hierarchy holds no OBJECTS actor, so decoding hands back none.
        EXPECT_EQ(back->objects, nullptr);
        // Leaves first in depth-first slot order, then the inner nodes in pre-order.
        uint32_t nextLeaf = 0, nextInner = leaves;
        // Leaves are numbered 0 up in pre-order. Inner nodes then go on from the leaf count, also
        // in pre-order.
        for (SubdivisionNode* n : PreOrder(back->root)) {
            if (n->flags == kNodeLeaf) {
                EXPECT_EQ(n->index, nextLeaf++);
                ASSERT_NE(n->model, nullptr);
                EXPECT_EQ(n->model, n->actor->model);
            } else {
                EXPECT_EQ(n->index, nextInner++);
            }
            EXPECT_EQ(n->depth, n->parent != nullptr ? n->parent->depth + 1 : 0);
        }
        // Spheres and splits are those written.
        std::vector<SubdivisionNode*> a = PreOrder(tree->root), b = PreOrder(back->root);
        // Node pairs line up because the shapes are equal. The tolerances allow for the
        // six-decimal rounding of the texts.
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i]->radius, b[i]->radius, 1e-4f);
            EXPECT_NEAR(a[i]->split[0], b[i]->split[0], 1e-5f);
        }
        FreeSubdivisionTree(back);
    }
    FreeSubdivisionTree(tree);
}

TEST_F(TreeEncodingTest, TheObjectsActorIsTakenOutOfTheTree)
{
    // Four grids of 8 faces give 32. With a limit of 8 and depth 1, the root splits once into four
    // leaves of 8 each.
    SubdivisionTree* tree = SubdivideTrack(Quarters(), Quadtree(8, 1));
    ASSERT_NE(tree, nullptr);
    ts_actor* root = EncodeTreeNode(tree, tree->root);
    Own(root);
    // OBJECTS goes in as a fifth child. Decoding must detach it and return it in back->objects.
    ts_actor* objects = Actor("OBJECTS", root);
    Actor("&01thing", objects);
    SubdivisionTree* back = DecodeTree(root);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objects, objects);
    EXPECT_EQ(objects->parent, nullptr);
    // Handed to Own only after decoding detached it, since it no longer hangs under root.
    Own(objects);
    // With OBJECTS gone, only the four slots remain.
    EXPECT_EQ(Children(root).size(), 4u);
    EXPECT_EQ(back->leafCount, 4u);
    FreeSubdivisionTree(back);
    FreeSubdivisionTree(tree);
}

TEST_F(TreeEncodingTest, HierarchiesNotOfTheFormAreRefusedUntouched)
{
    struct Case
    {
        const char* name;
        std::function<void(ts_actor* root)> damage;
    };
    // Each damage breaks one rule: a short root text, an unknown root tag, a child with an unknown
    // tag, a short leaf text, a fifth slot, or a second OBJECTS actor.
    const std::vector<Case> cases = {
        {"root text", [](ts_actor* r) { r->identifier = TsResStrDup(r, "PP02 1 2 3"); }},
        {"root tag", [](ts_actor* r) { r->identifier = TsResStrDup(r, "XX02 1 2 3 4 0 8 3 5 5"); }},
        {"unknown child",
         [](ts_actor* r) { r->children->identifier = TsResStrDup(r->children, "Q 1 2"); }},
        {"leaf text",
         [](ts_actor* r) { r->children->identifier = TsResStrDup(r->children, "L 1 2 3"); }},
        {"fifth slot", [](ts_actor* r) { TsActorAdd(r, TsActorAllocate(TS_ACTOR_NONE, nullptr)); }},
        {"second objects actor",
         [](ts_actor* r) {
             for (int i = 0; i < 2; ++i) {
                 ts_actor* o = TsActorAllocate(TS_ACTOR_NONE, nullptr);
                 o->identifier = TsResStrDup(o, "OBJECTS");
                 TsActorAdd(r, o);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubdivisionTree* tree = SubdivideTrack(Quarters(), Quadtree(8, 1));
        ASSERT_NE(tree, nullptr);
        ts_actor* root = EncodeTreeNode(tree, tree->root);
        Own(root);
        c.damage(root);
        // The child count is taken after the damage. It lets the test check that a refused decode
        // detaches nothing, not even an OBJECTS actor.
        const size_t children = Children(root).size();
        const size_t before = warnings.size();
        EXPECT_EQ(DecodeTree(root), nullptr);
        // Each refusal logs exactly one warning.
        EXPECT_EQ(warnings.size(), before + 1);
        EXPECT_EQ(Children(root).size(), children);
        FreeSubdivisionTree(tree);
    }
    // A null root is refused as well.
    EXPECT_EQ(DecodeTree(nullptr), nullptr);
}

TEST_F(TreeEncodingTest, SmashFacesGoToTheLeafOfTheirCentreWithTheirPartner)
{
    SubdivisionTree* tree = SubdivideTrack(Quarters(), Quadtree(8, 1));
    ASSERT_NE(tree, nullptr);
    ts_actor* root = EncodeTreeNode(tree, tree->root);
    Own(root);
    // A quad across x = 5 cut along its long diagonal: the first half's centre lies in slot 0,
    // the second's in slot 1; both go to slot 0. A third face shares the first's short edge: its
    // longest edge has no partner, so it goes alone to the leaf of its own centre (slot 2).
    ts_model* smash = MakeModel({V(4, 0, 1), V(6, 0, 1), V(4, 0, 2), V(6, 0, 2), V(3.9f, 0, 14)},
                                {{0, 1, 2}, {1, 3, 2}, {2, 0, 4}}, "smash");
    DistributeSmashFaces(tree, smash);
    SubdivisionNode* slot0 = tree->root->children[0];
    SubdivisionNode* slot1 = tree->root->children[1];
    SubdivisionNode* slot2 = tree->root->children[2];
    ASSERT_NE(slot0->smashModel, nullptr);
    EXPECT_EQ(slot1->smashModel, nullptr);
    ASSERT_NE(slot2->smashModel, nullptr);
    ts_model* m = slot0->smashModel;
    // Each smash model is named SMASH plus the index of its leaf.
    EXPECT_STREQ(m->identifier, ("SMASH" + std::to_string(slot0->index)).c_str());
    EXPECT_EQ(m->nfaces, 2u);
    EXPECT_EQ(m->nvertices, 4u); // the shared edge's vertices once
    // Only the low byte of the flags is compared.
    EXPECT_EQ(m->flags & 0xFFu, TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD);
    // The face array holds two faces, with its byte size rounded up to a multiple of 4.
    EXPECT_EQ(TsResSize(m->faces), (sizeof(ts_face) * 2 + 3) / 4 * 4);
    // The model is registered, so a lookup by its name finds it.
    EXPECT_EQ(TsModelFind(m->identifier), m);
    EXPECT_EQ(slot2->smashModel->nfaces, 1u);
    // Each leaf's actor holds a "SMASH" model actor.
    ts_actor* holder = slot0->actor->children;
    ASSERT_NE(holder, nullptr);
    EXPECT_STREQ(holder->identifier, "SMASH");
    EXPECT_EQ(holder->model, m);
    for (uint32_t f = 0; f < m->nfaces; ++f)
        for (uint16_t v : m->faces[f].vertices)
            EXPECT_LT(v, m->nvertices);
    EXPECT_TRUE(warnings.empty());
    FreeSubdivisionTree(tree);
}

TEST_F(TreeEncodingTest, APartnerPlacedAlreadyIsNotPlacedTwice)
{
    SubdivisionTree* tree = SubdivideTrack(Quarters(), Quadtree(8, 1));
    ASSERT_NE(tree, nullptr);
    ts_actor* root = EncodeTreeNode(tree, tree->root);
    Own(root);
    // Face 1 is face 0's partner; face 2's longest edge runs opposite to face 1's short edge
    // (3, 2), so face 1 is face 2's partner too, but it is placed already.
    ts_model* smash = MakeModel({V(1, 0, 1), V(3, 0, 1), V(1, 0, 2), V(3, 0, 2), V(2, 0, 4)},
                                {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}}, "smash");
    DistributeSmashFaces(tree, smash);
    // Every slot of Quarters is full, so each child can be read without a null check. A total of 3
    // means the shared partner went into one leaf only.
    uint32_t placed = 0;
    for (SubdivisionNode* leaf : tree->root->children)
        if (leaf->smashModel != nullptr)
            placed += leaf->smashModel->nfaces;
    EXPECT_EQ(placed, 3u);
    FreeSubdivisionTree(tree);
}

TEST_F(TreeEncodingTest, ASmashFaceWhereTheTrackHasNoLeafIsLeftOut)
{
    // Faces only at low x: the slots at high x are empty.
    std::vector<ts_vector3> p;
    std::vector<Tri> t;
    ts_model* grid = GridModel(2, 4, 1.0f);
    for (uint32_t i = 0; i < grid->nvertices; ++i)
        p.push_back(grid->vertices[i].p);
    // A vertex no face uses stretches the bounds to x = 10. The split then falls beyond the grid,
    // which leaves slot 1 (and 3) empty.
    p.push_back(V(10, 0, 2));
    for (uint32_t f = 0; f < grid->nfaces; ++f)
        t.push_back(
            {grid->faces[f].vertices[0], grid->faces[f].vertices[1], grid->faces[f].vertices[2]});
    SubdivisionTree* tree = SubdivideTrack(MakeModel(p, t, "track"), Quadtree(8, 1));
    ASSERT_NE(tree, nullptr);
    // Precondition: the smash face below must fall in a slot with no leaf.
    ASSERT_EQ(tree->root->children[1], nullptr);
    ts_actor* root = EncodeTreeNode(tree, tree->root);
    Own(root);
    // The face's centre, near x = 8.3, lies on the empty side.
    ts_model* smash = MakeModel({V(8, 0, 1), V(9, 0, 1), V(8, 0, 1.5f)}, {{0, 2, 1}}, "smash");
    DistributeSmashFaces(tree, smash);
    // The face is not placed. One warning is logged and no leaf gets a smash model.
    EXPECT_EQ(warnings.size(), 1u);
    for (SubdivisionNode* leaf : tree->root->children) {
        if (leaf != nullptr) {
            EXPECT_EQ(leaf->smashModel, nullptr);
        }
    }
    FreeSubdivisionTree(tree);
}
