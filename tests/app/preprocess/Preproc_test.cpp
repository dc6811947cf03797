// The column method: column names and the root's text on a fixture track, the split faces and the
// area each column receives, the ampersand-digit names, the bounds hierarchy over strips of
// columns, a lone column as root, a second run, and the cases that stop a run.
#include "app/preprocess/Preproc.h"

#include "PreprocessFixture.h"
#include "app/glue/EngineLayer.h"
#include "support/TempDir.h"

#include <filesystem>

#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <set>

using namespace preprocess_test;

namespace {

class PreprocTest : public PreprocessTest
{
protected:
    ColumnParams Params(uint8_t nx, uint8_t nz, float buffer)
    {
        ColumnParams p;
        p.baseName = "track";
        p.outputFolder = m_dir.Path().string();
        p.ncolumns_x = nx;
        p.ncolumns_z = nz;
        p.bufferSpace = buffer;
        p.defaultMaterial = TsMaterialAllocate("fallback");
        return p;
    }

    // Runs the method; the new root is freed after the test.
    int Run(ts_actor* track, ColumnParams params, ts_actor** root)
    {
        const int result = PreprocessColumns(track, &params, nullptr, 0, root);
        Own(*root);
        return result;
    }

    // The fixture track: a 4 by 4 grid of unit squares, a triangle over three columns above it,
    // an ampersand actor holding a small square, and a model actor without model.
    ts_actor* FixtureTrack(const char* ampersandName = "&3x.dat")
    {
        ts_material* tarmac = TsMaterialAllocate("tarmac");
        ts_actor* track = Actor("track");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f, 0, 0, 0, "ground", tarmac));
        Actor("big", track, TS_ACTOR_MODEL,
              MakeModel({V(0.6f, 0.5f, 0.6f), V(3.9f, 0.5f, 0.6f), V(0.6f, 0.5f, 1.9f)},
                        {{0, 2, 1}}, "big", tarmac));
        ts_actor* sign = Actor(ampersandName, track);
        Actor("board", sign, TS_ACTOR_MODEL,
              GridModel(1, 1, 0.5f, 3.0f, 3.0f, 1.0f, "board", tarmac));
        Actor("nomodel", track, TS_ACTOR_MODEL, nullptr);
        return track;
    }

    TempDir m_dir;
};

std::vector<ts_actor*> Tree(ts_actor* root)
{
    std::vector<ts_actor*> out;
    std::function<void(ts_actor*)> walk = [&](ts_actor* a) {
        out.push_back(a);
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            walk(c);
    };
    if (root != nullptr)
        walk(root);
    return out;
}

// Bounds actors as "(first second)", anything else by its identifier.
std::string Describe(const ts_actor* a)
{
    if (a->type != TS_ACTOR_BOUNDS)
        return a->identifier != nullptr ? a->identifier : "?";
    std::string s = "(";
    for (const ts_actor* c = a->children; c != nullptr; c = c->next)
        s += (c == a->children ? "" : " ") + Describe(c);
    return s + ")";
}

bool IsGeneratedName(const char* s)
{
    if (s == nullptr || std::strlen(s) != 8)
        return false;
    for (int i = 0; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// The area of a triangle (x, z) clipped to a rectangle, in double precision.
double ClippedArea(std::vector<std::array<double, 2>> poly, double x0, double x1, double z0,
                   double z1)
{
    auto clip = [&](int axis, double bound, bool keepAbove) {
        std::vector<std::array<double, 2>> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[(i + poly.size() - 1) % poly.size()];
            const auto& b = poly[i];
            const double da = keepAbove ? a[axis] - bound : bound - a[axis];
            const double db = keepAbove ? b[axis] - bound : bound - b[axis];
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                out.push_back({a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t});
            }
            if (db >= 0)
                out.push_back(b);
        }
        poly = out;
    };
    clip(0, x0, true);
    clip(0, x1, false);
    clip(1, z0, true);
    clip(1, z1, false);
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(area) / 2;
}

} // namespace

TEST_F(PreprocTest, TheFixtureTrackGoesIntoNamedColumns)
{
    ts_actor* track = FixtureTrack();
    ts_actor* sign = track->children->next; // "&3x.dat" (the newest child comes first)
    ts_actor* noModel = track->children;
    ASSERT_STREQ(sign->identifier, "&3x.dat");
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->identifier, "PP01 4 4 1.000 1");
    EXPECT_EQ(root->type, TS_ACTOR_BOUNDS);

    // The purified model actor without model is out of the track; the sign is renamed.
    EXPECT_EQ(noModel->parent, nullptr);
    Own(noModel);
    EXPECT_STREQ(sign->identifier, "&3x00000.ACT");
    ASSERT_NE(sign->parent, nullptr);
    EXPECT_STREQ(sign->parent->identifier, "2 2");
    EXPECT_STREQ(sign->children->identifier, "board");

    // Columns: the grid runs from -1 in cells of 1.5, so the track fills columns 1 to 3 each way.
    std::set<std::string> columns;
    std::map<std::string, ts_model*> merged;
    for (ts_actor* a : Tree(root)) {
        if (a->type == TS_ACTOR_BOUNDS) {
            int children = 0;
            for (ts_actor* c = a->children; c != nullptr; c = c->next)
                ++children;
            EXPECT_EQ(children, 2);
            ts_bounds3 b;
            TsActorToBounds(&b, a);
            const auto* own = static_cast<const ts_bounds3*>(a->type_data);
            for (int k = 0; k < 3; ++k) {
                EXPECT_FLOAT_EQ(own->min.v[k], b.min.v[k]);
                EXPECT_FLOAT_EQ(own->max.v[k], b.max.v[k]);
            }
            continue;
        }
        if (a->identifier != nullptr && a->identifier[0] != '&' && a->parent != nullptr &&
            a->parent->type == TS_ACTOR_BOUNDS)
            columns.insert(a->identifier);
        if (a->type == TS_ACTOR_MODEL && a->model != nullptr && a->identifier != nullptr &&
            (IsGeneratedName(a->identifier) || a->parent == nullptr ||
             a->parent->type == TS_ACTOR_BOUNDS)) {
            const std::string column =
                IsGeneratedName(a->identifier) ? a->parent->identifier : a->identifier;
            merged[column] = a->model;
        }
    }
    std::set<std::string> expected;
    for (int x = 1; x <= 3; ++x)
        for (int z = 1; z <= 3; ++z)
            expected.insert(std::to_string(x) + " " + std::to_string(z));
    EXPECT_EQ(columns, expected);
    ASSERT_EQ(merged.size(), 9u);
    EXPECT_EQ(std::string(merged["2 2"]->identifier), "2 2");

    // Each column's model holds the ground squares whose centre lies in it, whole, and the part
    // of the big triangle inside it.
    auto column = [](double v) { return int((v + 1.0) / 1.5); };
    for (int x = 1; x <= 3; ++x)
        for (int z = 1; z <= 3; ++z) {
            SCOPED_TRACE(std::to_string(x) + " " + std::to_string(z));
            double area = 0;
            for (int sx = 0; sx < 4; ++sx)
                for (int sz = 0; sz < 4; ++sz)
                    if (column(sx + 0.5) == x && column(sz + 0.5) == z)
                        area += 1;
            const double x0 = -1 + 1.5 * x, z0 = -1 + 1.5 * z;
            area += ClippedArea({{0.6, 0.6}, {0.6, 1.9}, {3.9, 0.6}}, x0, x0 + 1.5, z0, z0 + 1.5);
            ts_model* m = merged[std::to_string(x) + " " + std::to_string(z)];
            ASSERT_NE(m, nullptr);
            EXPECT_NEAR(ModelAreaXZ(m), area, 1e-5);
            EXPECT_EQ(TsModelFind(m->identifier), m);
            EXPECT_EQ(m->flags & 0xFF, TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD);
            for (uint32_t f = 0; f < m->nfaces; ++f)
                EXPECT_NE(m->faces[f].material, nullptr);
        }
    EXPECT_TRUE(Logged("1 triangles had to be split."));
    EXPECT_TRUE(Logged("There are 1 'ampersand digit' actors."));
    bool columnLine = false;
    for (const std::string& line : Log())
        columnLine = columnLine || line.rfind(" x=1 z=1 models=2 faces=", 0) == 0;
    EXPECT_TRUE(columnLine);
    // The split models left the registry.
    EXPECT_EQ(TsModelFind("ground"), nullptr);
}

TEST_F(PreprocTest, AFaceThatFitsNeedsNoSplittingReport)
{
    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(4, 4, 0.0f), &root), kColumnRunDone);
    for (const std::string& line : Log())
        EXPECT_EQ(line.find("had to be split"), std::string::npos) << line;
    EXPECT_STREQ(root->identifier, "PP01 4 4 0.000 0");
}

TEST_F(PreprocTest, HierarchiesOverStripsSplitAcrossZThenX)
{
    struct Case
    {
        uint8_t nx;
        const char* shape;
    };
    static const Case kCases[] = {
        {1, "(((0 7 0 6) (0 5 0 4)) ((0 3 0 2) (0 1 0 0)))"},
        {2, "((((1 7 1 6) (1 5 1 4)) ((0 7 0 6) (0 5 0 4))) "
            "(((1 3 1 2) (1 1 1 0)) ((0 3 0 2) (0 1 0 0))))"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.nx));
        ts_actor* track = Actor("strip");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(c.nx, 8, 1.0f));
        ts_actor* root = nullptr;
        ASSERT_EQ(Run(track, Params(c.nx, 8, 0.0f), &root), kColumnRunDone);
        ASSERT_NE(root, nullptr);
        const std::string id = root->identifier;
        root->identifier = nullptr;
        EXPECT_EQ(Describe(root), c.shape);
        root->identifier = TsResStrDup(root, id.c_str());
        EXPECT_EQ(id, "PP01 " + std::to_string(c.nx) + " 8 0.000 0");
    }
}

TEST_F(PreprocTest, ALoneColumnIsTheRoot)
{
    ts_actor* track = Actor("track");
    Actor("square", track, TS_ACTOR_MODEL, GridModel(1, 1, 1.0f));
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(3, 3, 10.0f), &root), kColumnRunDone);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->type, TS_ACTOR_MODEL);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_STREQ(root->identifier, "PP01 3 3 10.000 0");
    ASSERT_NE(root->model, nullptr);
    EXPECT_STREQ(root->model->identifier, "1 1");
    EXPECT_EQ(root->model->nfaces, 2u);
}

TEST_F(PreprocTest, ASecondRunNumbersItsAmpersandActorsAfreshButNotItsGeneratedNames)
{
    std::vector<std::set<uint32_t>> generated(2);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ts_actor* track = FixtureTrack();
        ts_actor* sign = track->children->next;
        ts_actor* root = nullptr;
        ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
        EXPECT_STREQ(root->identifier, "PP01 4 4 1.000 1");
        EXPECT_STREQ(sign->identifier, "&3x00000.ACT");
        ts_model* m = nullptr;
        for (ts_actor* a : Tree(root)) {
            if (IsGeneratedName(a->identifier))
                generated[run].insert(uint32_t(std::stoul(a->identifier)));
            m = a->model != nullptr ? a->model : m;
        }
        ASSERT_FALSE(generated[run].empty());
    }
    EXPECT_LT(*generated[0].rbegin(), *generated[1].begin());
}

TEST_F(PreprocTest, AmpersandDigitActorsKeepTheirFirstCharacters)
{
    struct Case
    {
        const char* name;
        const char* renamed;
    };
    static const Case kCases[] = {
        {"&3x.dat", "&3x00000.ACT"}, {"&1abcdef", "&1ab0000.ACT"}, {"&12.act", "&1200000.ACT"},
        {"&7", "&7000000.ACT"},      {"&x.dat", "&x.dat"},         {"&", "&"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_actor* track = Actor("track");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
        ts_actor* special = Actor(c.name, track, TS_ACTOR_MODEL, GridModel(1, 1, 0.5f, 1, 1, 1));
        ts_actor* root = nullptr;
        ASSERT_EQ(Run(track, Params(2, 2, 0.0f), &root), kColumnRunDone);
        EXPECT_STREQ(special->identifier, c.renamed);
        const bool digit = c.name[1] != '\0' && std::isdigit(static_cast<unsigned char>(c.name[1]));
        EXPECT_STREQ(root->identifier, digit ? "PP01 2 2 0.000 1" : "PP01 2 2 0.000 0");
    }
}

TEST_F(PreprocTest, ModelActorsWithoutModelAreLeftOutOrLoseTheirKind)
{
    ts_actor* track = Actor("track", nullptr, TS_ACTOR_MODEL);
    ts_actor* holder = Actor("holder", track, TS_ACTOR_MODEL);
    Actor("ground", holder, TS_ACTOR_MODEL, GridModel(2, 2, 1.0f));
    ts_actor* lone = Actor("lone", track, TS_ACTOR_MODEL);
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(2, 2, 0.0f), &root), kColumnRunDone);
    EXPECT_EQ(holder->type, TS_ACTOR_NONE);
    EXPECT_EQ(lone->parent, nullptr);
    Own(lone);
    EXPECT_TRUE(Logged("track is a model actor with no model."));
    EXPECT_TRUE(Logged("1 model actors have no model."));
}

TEST_F(PreprocTest, RunsThatCannotGoOnStopWithAMessage)
{
    struct Case
    {
        const char* name;
        std::function<ts_actor*(PreprocTest&)> track;
        uint8_t nx, nz;
        float buffer;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"face outside the grid",
         [](PreprocTest& t) {
             // The moved actor's faces lie, in its model's own space, far from the track.
             ts_actor* track = t.Actor("track");
             t.Actor("ground", track, TS_ACTOR_MODEL, GridModel(10, 1, 1.0f, 100, 0));
             ts_actor* moved = t.Actor("moved", track, TS_ACTOR_MODEL,
                                       MakeModel({V(0, 0, 0), V(0.1f, 0, 0), V(0, 0, 0.1f),
                                                  V(10, 0, 0), V(10.1f, 0, 0), V(10, 0, 0.1f)},
                                                 {{0, 2, 1}, {3, 5, 4}}, "moved"));
             moved->t.t.mat.m[3][0] = 100;
             return track;
         },
         4, 4, 1.0f, "Track face outside track boundary."},
        {"ampersand actor too large",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             t.Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
             t.Actor("&big", track, TS_ACTOR_MODEL, GridModel(4, 1, 1.0f));
             return track;
         },
         4, 4, 0.0f, "&big is too large to put in a column"},
        {"no columns",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             t.Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
             return track;
         },
         0, 4, 0.0f, "A grid of 0 by 4 columns is empty: give at least one column each way."},
        {"no faces", [](PreprocTest& t) { return t.Actor("track"); }, 4, 4, 0.0f,
         "The track has no faces to put in columns."},
        {"no extent",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             t.Actor("line", track, TS_ACTOR_MODEL,
                     MakeModel({V(0, 0, 0), V(4, 0, 0), V(2, 1, 0)}, {{0, 1, 2}}, "line"));
             return track;
         },
         4, 4, 0.0f,
         "The columns of this track would be 1 by 0 units: the track needs an extent along x "
         "and z, or extra buffer room."},
        {"split column over one model",
         [](PreprocTest& t) {
             // 22,000 small faces in one spot and one far away: split, and one column overflows.
             ts_model* grid = GridModel(100, 110, 0.001f);
             std::vector<ts_vector3> p;
             std::vector<Tri> tris;
             for (uint32_t v = 0; v < grid->nvertices; ++v)
                 p.push_back(grid->vertices[v].p);
             for (uint32_t f = 0; f < grid->nfaces; ++f)
                 tris.push_back({grid->faces[f].vertices[0], grid->faces[f].vertices[1],
                                 grid->faces[f].vertices[2]});
             const uint16_t far = uint16_t(p.size());
             p.insert(p.end(), {V(10, 0, 10), V(10.1f, 0, 10), V(10, 0, 10.1f)});
             tris.push_back({far, uint16_t(far + 2), uint16_t(far + 1)});
             ts_actor* track = t.Actor("track");
             t.Actor("heap", track, TS_ACTOR_MODEL, MakeModel(p, tris, "heap"));
             return track;
         },
         4, 4, 0.0f,
         "Column 0 0 would hold 22000 faces of heap, more than one model can hold: use more "
         "columns."},
        {"merged column over one model",
         [](PreprocTest& t) {
             ts_actor* track = t.Actor("track");
             for (int i = 0; i < 2; ++i)
                 t.Actor("half", track, TS_ACTOR_MODEL, GridModel(100, 200, 0.001f));
             return track;
         },
         1, 1, 0.0f,
         "Column 0 0 holds 80000 faces and 40602 vertices, more than one model can hold: use "
         "more columns."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts_actor* track = c.track(*this);
        const size_t shown = Ui().MessageBox().Calls().size();
        Ui().MessageBox().QueueAnswer(platform::kIdOk);
        ts_actor* root = reinterpret_cast<ts_actor*>(1);
        ColumnParams params = Params(c.nx, c.nz, c.buffer);
        EXPECT_EQ(PreprocessColumns(track, &params, nullptr, 0, &root), kColumnRunStopped);
        EXPECT_EQ(root, nullptr);
        ASSERT_EQ(Ui().MessageBox().Calls().size(), shown + 1);
        const platform::MessageBoxCall& box = Ui().MessageBox().Calls().back();
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, platform::kMbOk | platform::kMbIconStop);
        EXPECT_EQ(Log().back(), c.message);
    }
}

TEST_F(PreprocTest, TheAmpersandCountStopsBeforeItOutgrowsItsDigits)
{
    // Ten thousand and one "&1ab" actors: four characters kept leave four digits.
    ts_model* board = GridModel(1, 1, 0.5f, 1, 1, 1, "board");
    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
    for (int i = 0; i < 10001; ++i)
        Actor("&1ab", track, TS_ACTOR_MODEL, board);
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    ColumnParams params = Params(2, 2, 0.0f);
    EXPECT_EQ(PreprocessColumns(track, &params, nullptr, 0), kColumnRunStopped);
    ASSERT_EQ(Ui().MessageBox().Calls().size(), 1u);
    EXPECT_EQ(Ui().MessageBox().Calls()[0].text,
              "&1ab cannot be numbered: 10000 ampersand-digit actors fill its 4 digits.");
}

TEST_F(PreprocTest, TheOutputFilesKeepTheIdentifiersWhateverTheNamingOptions)
{
    // Every naming option on: none of them may touch the saved identifiers.
    SetTesseraStateFlags(0x3FF | BSF_STARTED);
    ts_actor* track = FixtureTrack();
    ts_actor* root = nullptr;
    ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
    EXPECT_EQ(GetTesseraStateFlags(), 0x3FFu | BSF_STARTED);
    for (const char* ext : {".act", ".dat", ".mat"})
        EXPECT_TRUE(std::filesystem::exists(m_dir / (std::string("track") + ext))) << ext;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "track.pix")); // no pixelmaps to save

    ts_actor* loaded = TsActorLoad((m_dir / "track.act").string().c_str());
    ASSERT_NE(loaded, nullptr);
    Own(loaded);
    EXPECT_STREQ(loaded->identifier, "PP01 4 4 1.000 1");
    std::set<std::string> names;
    for (ts_actor* a : Tree(loaded))
        if (a->identifier != nullptr)
            names.insert(a->identifier);
    EXPECT_TRUE(names.count("&3x00000.ACT"));
    EXPECT_TRUE(names.count("2 2"));
    EXPECT_TRUE(names.count("1 1"));

    ts_model* models[64] = {};
    const uint32_t read = TsModelLoadMany((m_dir / "track.dat").string().c_str(), models, 64);
    std::set<std::string> modelNames;
    for (uint32_t i = 0; i < read; ++i) {
        modelNames.insert(models[i]->identifier);
        TsModelFree(models[i]);
    }
    EXPECT_TRUE(modelNames.count("1 1"));
    EXPECT_TRUE(modelNames.count("board"));
}

TEST_F(PreprocTest, ReportsEveryStageInOrder)
{
    ts_actor* track = FixtureTrack();
    ts_actor* root = nullptr;
    const size_t before = Ui().Progress().Calls().size();
    ASSERT_EQ(Run(track, Params(4, 4, 1.0f), &root), kColumnRunDone);
    std::vector<std::string> texts;
    for (size_t i = before; i < Ui().Progress().Calls().size(); ++i) {
        const std::string& call = Ui().Progress().Calls()[i];
        if (call.rfind("SetText: ", 0) == 0)
            texts.push_back(call.substr(9));
    }
    const std::vector<std::string> expected = {
        "Initialising...",
        "Purifying hierachy...",
        "Starting track subdivision...",
        "Allocating actor matrices...",
        "Allocating Ints...",
        "Zeroing face counts...",
        "Distributing actors...",
        "Amalgamating models...",
        "Building hierachy...",
        "Freeing face counts...",
        "Final safety checks...",
        "Saving: Actors...",
        "Model optimisation...",
        "Saving: Models...",
        "Saving: Materials...",
        "Saving: Pixelmaps...",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(PreprocTest, SmoothingAndOptimisationFollowTheSettings)
{
    struct Case
    {
        const char* name;
        uint32_t smoothing;
        uint32_t smash;
    };
    static const Case kCases[] = {{"smoothing, optimised", 1, 0}, {"no smoothing, smash", 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_actor* track = Actor("track");
        Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
        ColumnParams params = Params(2, 2, 0.0f);
        params.smoothing = c.smoothing;
        ts_material* smash = TsMaterialAllocate("glass");
        ts_actor* root = nullptr;
        ASSERT_EQ(PreprocessColumns(track, &params, &smash, c.smash, &root), kColumnRunDone);
        Own(root);
        ts_model* column = nullptr;
        for (ts_actor* a : Tree(root))
            if (a->model != nullptr)
                column = a->model;
        ASSERT_NE(column, nullptr);
        // Each column holds 8 faces of the grid, split with 3 vertices each; the optimisation
        // welds them to the 9 of its 2 by 2 squares.
        EXPECT_EQ(column->nfaces, 8u);
        EXPECT_EQ(column->nvertices, c.smash == 0 ? 9u : 24u);
        for (uint32_t f = 0; f < column->nfaces; ++f)
            EXPECT_EQ(column->faces[f].smoothing, c.smoothing != 0 ? 1u : 0u);
    }
}

TEST_F(PreprocTest, AFailedSaveIsReportedNotDone)
{
    ts_actor* track = Actor("track");
    Actor("ground", track, TS_ACTOR_MODEL, GridModel(4, 4, 1.0f));
    ColumnParams params = Params(2, 2, 0.0f);
    params.outputFolder = (m_dir / "missing" / "folder").string();
    Ui().MessageBox().QueueAnswer(platform::kIdOk);
    ts_actor* root = nullptr;
    EXPECT_EQ(PreprocessColumns(track, &params, nullptr, 0, &root), kColumnRunStopped);
    Own(root);
    ASSERT_EQ(Ui().MessageBox().Calls().size(), 1u);
    const std::string& text = Ui().MessageBox().Calls()[0].text;
    EXPECT_EQ(text.rfind("Could not save " + params.outputFolder + "/track.act, ", 0), 0u) << text;
    EXPECT_NE(text.find("track.dat"), std::string::npos);
}
