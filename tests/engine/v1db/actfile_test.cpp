// Actor files: a golden hierarchy with every transform kind, a light, a camera, boxes and a clip
// plane in both forms, the two forms read alike and re-save to the same bytes, the documented
// losses, names found through the registries' hooks, type data owned by the actor, the text
// form's unnamed values, and damaged input (cut and flipped bytes, stack and type mismatches).
#include "cut_sweep.h"
#include "fake_renderer.h"

#include "support/ByteBuilder.h"
#include "support/TempDir.h"
#include "v1db/v1dbfile_chunks.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Fixture for actor-file tests that adds a temporary directory and helpers for saving, writing and
// reading files in it. Write mode and the two find hooks are global. TearDown puts them back to
// binary and no hook, so a test that stops early at a failed ASSERT cannot leave text mode or a
// hook behind for the next test.
class ActorFile : public V1dbTest
{
protected:
    // The global state is restored before the base teardown runs, because an ASSERT that fails
    // inside a test skips whatever restore that test would have done itself.
    void TearDown() override
    {
        TsWriteModeSet(TS_FS_MODE_BINARY);
        TsModelFindHook(NULL);
        TsMaterialFindHook(NULL);
        V1dbTest::TearDown();
    }
    // The library's load and save calls take C strings, so callers pass PathOf(...).c_str().
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    // Returns the path the bytes were written to, so a damaged copy can go straight into a loader
    // call.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        return m_dir.Write(name, bytes).string();
    }
    std::string Read(const std::string& name) const { return TempDir::Read(m_dir / name); }
    // Text mode is switched on for this one save and then back to binary, so later saves in the
    // same test stay binary. The EXPECT only records a failed save: the bytes on disk are read and
    // returned either way.
    std::string SaveText(const std::string& name, ts_actor* a)
    {
        TsWriteModeSet(TS_FS_MODE_TEXT);
        EXPECT_EQ(TsActorSave(PathOf(name).c_str(), a), 1u);
        TsWriteModeSet(TS_FS_MODE_BINARY);
        return Read(name);
    }

    TempDir m_dir;
};

// [SECTION] The hierarchy

struct Scene
{
    // MakeScene registers the model and the material, so a load resolves their names to these same
    // pointers until a test removes them.
    ts_model* model;
    ts_material* material;
    ts_actor* root;
};

// The name is duplicated with the actor as its resource parent, so it belongs to the actor rather
// than to the caller's string.
ts_actor* Named(uint8_t type, const char* name)
{
    ts_actor* a = TsActorAllocate(type, NULL);
    a->identifier = TsResStrDup(a, name);
    return a;
}

// root (matrix, material "mat", model "box") with the children, in list order:
//   light (quaternion, a view spot light), cam (Euler, a perspective camera with a size),
//   box (look-up, a box), boxc (translation, a box kept by a bounds-correct actor),
//   clip (LP matrix, a plane), plain (identity, model "box", render style edges) with a child leaf.
Scene MakeScene()
{
    Scene s;
    s.model = TsModelAllocate("box", 3, 1);
    s.material = TsMaterialAllocate("mat");
    // Registration lets a load find "box" and "mat" by name without any find hook.
    TsModelAdd(s.model);
    TsMaterialAdd(s.material);

    s.root = Named(TS_ACTOR_NONE, "root");
    s.root->t.type = TS_TRANSFORM_MATRIX34;
    // Element r,c is (r*3+c)*0.5, which gives 0, 0.5, ... 5.5 in row order. For example m[1][0] =
    // 1.5 is the fourth float. SceneBytes writes the same values as i*0.5 for i from 0 to 11.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            s.root->t.t.mat.m[r][c] = float(r * 3 + c) * 0.5f;
    s.root->material = s.material;
    s.root->model = s.model;

    ts_actor* light = Named(TS_ACTOR_LIGHT, "light");
    light->t.type = TS_TRANSFORM_QUAT;
    light->t.t.quat.q = {0.5f, -0.5f, 0.25f, 1};
    light->t.t.quat.t = {{1, 2, 3}};
    // TsActorAllocate gives a light actor its type data, so the cast reads memory the actor
    // already holds.
    ts_light* l = (ts_light*)light->type_data;
    l->type = TS_LIGHT_VIEW | TS_LIGHT_SPOT;
    // The golden file holds this colour as the three bytes 0x10, 0x20, 0x30.
    l->colour = 0x102030;
    l->attenuation_c = 1;
    l->attenuation_l = 0.5f;
    l->attenuation_q = 0.25f;
    // Cones are in the same angle units the text test prints as degrees: there 16384 reads as 90
    // and 32768 as 180.
    l->cone_inner = 1000;
    l->cone_outer = 2000;
    l->identifier = TsResStrDup(l, "lamp");

    ts_actor* cam = Named(TS_ACTOR_CAMERA, "cam");
    cam->t.type = TS_TRANSFORM_EULER;
    // By the same scale, 16384 and 32768 are a quarter turn and a half turn. The order byte leads
    // the Euler chunk in the golden file.
    cam->t.t.euler.e = {16384, 0, 32768, TS_EULER_XYZ_R, 0};
    cam->t.t.euler.t = {{-1, -2, -3}};
    ts_camera* c = (ts_camera*)cam->type_data;
    c->type = TS_CAMERA_PERSPECTIVE;
    c->field_of_view = 8192;
    c->hither_z = 0.5f;
    c->yon_z = 100;
    c->aspect = 1.5f;
    c->width = 2; // not stored
    c->height = 3;
    c->identifier = TsResStrDup(c, "eye");

    ts_actor* box = Named(TS_ACTOR_BOUNDS, "box");
    box->t.type = TS_TRANSFORM_LOOK_UP;
    box->t.t.look_up.look = {{0, 0, -1}};
    box->t.t.look_up.up = {{0, 1, 0}};
    box->t.t.look_up.t = {{7, 8, 9}};
    *(ts_bounds3*)box->type_data = {{{-1, -2, -3}}, {{1, 2, 3}}};

    ts_actor* boxc = Named(TS_ACTOR_BOUNDS_CORRECT, "boxc");
    boxc->t.type = TS_TRANSFORM_TRANSLATION;
    boxc->t.t.translate.t = {{4, 5, 6}};
    *(ts_bounds3*)boxc->type_data = {{{0, 0, 0}}, {{10, 20, 30}}};

    ts_actor* clip = Named(TS_ACTOR_CLIP_PLANE, "clip");
    clip->t.type = TS_TRANSFORM_MATRIX34_LP;
    TsMatrix34Identity(&clip->t.t.mat);
    // Row 3 holds the translation, so the golden file writes this matrix as the vectors (1,0,0),
    // (0,1,0), (0,0,1), (0,2,0).
    clip->t.t.mat.m[3][1] = 2;
    *(ts_vector4*)clip->type_data = {{0, 1, 0, 2}};

    ts_actor* plain = Named(TS_ACTOR_MODEL, "plain");
    plain->t.type = TS_TRANSFORM_IDENTITY;
    plain->model = s.model;
    plain->render_style = TS_RSTYLE_EDGES;
    ts_actor* leaf = Named(TS_ACTOR_NONE, "leaf");
    leaf->t.type = TS_TRANSFORM_IDENTITY;
    // The leaf is linked under plain before plain joins the root. Adding plain renumbers the
    // subtree, so the leaf ends at depth 2, which Describe compares.
    TsActorAdd(plain, leaf);

    // Adding links at the head: add last-first for the list order above.
    for (ts_actor* a : {plain, clip, boxc, box, cam, light})
        TsActorAdd(s.root, a);
    return s;
}

// The file-info chunk is an 8-byte body: the actors file type and the value 2, each a big-endian
// 32-bit word.
ByteBuilder& FileInfo(ByteBuilder& b)
{
    return b.U32be(V1DB_CHUNK_FILE_INFO).U32be(8).U32be(FILE_TYPE_ACTORS).U32be(2);
}

// Only the 8-byte header is written and the caller appends the body. The length written need not
// match what follows, which the damaged-input tests rely on.
ByteBuilder& Chunk(ByteBuilder& b, uint32_t id, uint32_t length)
{
    return b.U32be(id).U32be(length);
}

// The length is the type byte plus the style byte plus the name and its NUL. For example "root"
// gives 2 + 4 + 1 = 7.
ByteBuilder& Actor(ByteBuilder& b, uint8_t type, uint8_t style, const std::string& name)
{
    return Chunk(b, V1DB_CHUNK_ACTOR, 2 + (uint32_t)name.size() + 1)
        .U8(type)
        .U8(style)
        .CString(name);
}

// The length counts the terminating NUL, so "mat" gives 4.
ByteBuilder& Name(ByteBuilder& b, uint32_t id, const std::string& name)
{
    return Chunk(b, id, (uint32_t)name.size() + 1).CString(name);
}

// Writes 12 bytes: x, y, z as big-endian floats.
ByteBuilder& Vec(ByteBuilder& b, float x, float y, float z)
{
    return b.F32be(x).F32be(y).F32be(z);
}

// The golden file, written out from the format's rules.
std::string SceneBytes()
{
    // Each actor is an ACTOR chunk, then its transform and ACTOR_TRANSFORM, then any type data and
    // its attach chunk, then model or material names. A zero-length ADD_CHILD links the actor on
    // top to the one below it.
    ByteBuilder b;
    FileInfo(b);
    Actor(b, TS_ACTOR_NONE, 0, "root");
    Chunk(b, V1DB_CHUNK_TRANSFORM_MATRIX34, V1DB_BIN_MATRIX34_SIZE);
    for (int i = 0; i < 12; i++)
        b.F32be(float(i) * 0.5f);
    // This zero-length chunk attaches the transform just read to the actor below it.
    // MalformedSequencesAreRefused expects a stack warning when no actor is there.
    Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
    Name(b, V1DB_CHUNK_ACTOR_MATERIAL, "mat");
    Name(b, V1DB_CHUNK_ACTOR_MODEL, "box");

    // The children, last first, each followed by ACTOR_ADD_CHILD.
    Actor(b, TS_ACTOR_MODEL, TS_RSTYLE_EDGES, "plain");
    // plain has no transform chunk: its identity kind is the one kind left out of the file.
    Name(b, V1DB_CHUNK_ACTOR_MODEL, "box");
    Actor(b, TS_ACTOR_NONE, 0, "leaf");
    // The first ADD_CHILD joins leaf to plain and the second joins plain to root. Every later
    // child needs only one.
    Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);
    Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);

    Actor(b, TS_ACTOR_CLIP_PLANE, 0, "clip");
    Chunk(b, V1DB_CHUNK_TRANSFORM_MATRIX34_LP, V1DB_BIN_MATRIX34_SIZE);
    Vec(b, 1, 0, 0);
    Vec(b, 0, 1, 0);
    Vec(b, 0, 0, 1);
    Vec(b, 0, 2, 0);
    Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
    // A plane is four floats in the order of the actor's ts_vector4.
    Chunk(b, V1DB_CHUNK_PLANE, V1DB_BIN_PLANE_SIZE).F32be(0).F32be(1).F32be(0).F32be(2);
    Chunk(b, V1DB_CHUNK_ACTOR_CLIP_PLANE, 0);
    Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);

    Actor(b, TS_ACTOR_BOUNDS_CORRECT, 0, "boxc");
    Vec(Chunk(b, V1DB_CHUNK_TRANSFORM_TRANSLATION, V1DB_BIN_TRANSLATION_SIZE), 4, 5, 6);
    Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
    // The bounds are written as min, then max.
    Vec(Vec(Chunk(b, V1DB_CHUNK_BOUNDS, V1DB_BIN_BOUNDS_SIZE), 0, 0, 0), 10, 20, 30);
    Chunk(b, V1DB_CHUNK_ACTOR_BOUNDS, 0);
    Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);

    Actor(b, TS_ACTOR_BOUNDS, 0, "box");
    Chunk(b, V1DB_CHUNK_TRANSFORM_LOOK_UP, V1DB_BIN_LOOK_UP_SIZE);
    // The look vector, the up vector and the translation, in that order.
    Vec(Vec(Vec(b, 0, 0, -1), 0, 1, 0), 7, 8, 9);
    Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
    Vec(Vec(Chunk(b, V1DB_CHUNK_BOUNDS, V1DB_BIN_BOUNDS_SIZE), -1, -2, -3), 1, 2, 3);
    Chunk(b, V1DB_CHUNK_ACTOR_BOUNDS, 0);
    Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);

    Actor(b, TS_ACTOR_CAMERA, 0, "cam");
    Chunk(b, V1DB_CHUNK_TRANSFORM_EULER, V1DB_BIN_EULER_SIZE).U8(TS_EULER_XYZ_R);
    // The three 16-bit angles follow the order byte in a, b, c order, then the translation.
    Vec(b.U16be(16384).U16be(0).U16be(32768), -1, -2, -3);
    Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
    // The length is 15 fixed bytes (kind 1, field of view 2, three floats 12) plus "eye" with its
    // NUL (4). Width and height are not written.
    Chunk(b, V1DB_CHUNK_CAMERA, 15 + 4).U8(TS_CAMERA_PERSPECTIVE).U16be(8192);
    b.F32be(0.5f).F32be(100).F32be(1.5f).CString("eye");
    Chunk(b, V1DB_CHUNK_ACTOR_CAMERA, 0);
    Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);

    Actor(b, TS_ACTOR_LIGHT, 0, "light");
    Chunk(b, V1DB_CHUNK_TRANSFORM_QUAT, V1DB_BIN_QUAT_SIZE);
    Vec(b.F32be(0.5f).F32be(-0.5f).F32be(0.25f).F32be(1), 1, 2, 3);
    Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
    // The length counts the 3-byte colour as 4: 21 + 5 for 20 + 5 bytes written.
    Chunk(b, V1DB_CHUNK_LIGHT, 21 + 5).U8(TS_LIGHT_VIEW | TS_LIGHT_SPOT).U8(0x10).U8(0x20).U8(0x30);
    b.F32be(1).F32be(0.5f).F32be(0.25f).U16be(1000).U16be(2000).CString("lamp");
    Chunk(b, V1DB_CHUNK_ACTOR_LIGHT, 0);
    Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);

    // END closes the run of chunks that makes up this hierarchy.
    Chunk(b, V1DB_CHUNK_END, 0);
    return b.Bytes();
}

// [SECTION] Describing a hierarchy

std::string Text(const char* s)
{
    // A missing name prints as (null) and an empty one as "", so the two stay apart in
    // descriptions. DocumentedLossesArePinned expects "" from binary and NULL from text.
    return s == NULL ? "(null)" : std::string("\"") + s + "\"";
}

// %g prints six significant digits, so two values that differ only beyond that describe alike. For
// example {0.5, -0.5} gives "0.5,-0.5".
std::string Floats(const float* v, int n)
{
    std::string s;
    char buf[32];
    for (int i = 0; i < n; i++) {
        std::snprintf(buf, sizeof buf, "%s%g", i ? "," : "", (double)v[i]);
        s += buf;
    }
    return s;
}

// Everything an actor file can hold, as text; a camera's width and height left out.
std::string Describe(const ts_actor* a, int depth = 0)
{
    char buf[128];
    // %*s with an empty string indents by two spaces per depth level. snprintf truncates a line
    // longer than the buffer instead of overflowing it.
    std::snprintf(buf, sizeof buf, "%*s%s type %d style %d depth %d t%d ", depth * 2, "",
                  Text(a->identifier).c_str(), a->type, a->render_style, a->depth, a->t.type);
    std::string s = buf;
    const ts_transform& t = a->t;
    // The identity kind and any kind not listed add nothing beyond the kind number already
    // printed.
    switch (t.type) {
    case TS_TRANSFORM_MATRIX34:
    case TS_TRANSFORM_MATRIX34_LP:
        s += Floats(&t.t.mat.m[0][0], 12);
        break;
    case TS_TRANSFORM_QUAT:
        s += Floats(&t.t.quat.q.x, 4) + " " + Floats(t.t.quat.t.v, 3);
        break;
    case TS_TRANSFORM_EULER:
        std::snprintf(buf, sizeof buf, "order %d %d %d %d ", t.t.euler.e.order, t.t.euler.e.a,
                      t.t.euler.e.b, t.t.euler.e.c);
        s += buf + Floats(t.t.euler.t.v, 3);
        break;
    case TS_TRANSFORM_LOOK_UP:
        s += Floats(t.t.look_up.look.v, 3) + " " + Floats(t.t.look_up.up.v, 3) + " " +
             Floats(t.t.look_up.t.v, 3);
        break;
    case TS_TRANSFORM_TRANSLATION:
        s += Floats(t.t.translate.t.v, 3);
        break;
    default:
        break;
    }
    // Model and material are described by name, so two actors that refer to different objects with
    // the same names describe alike.
    s += " model " + Text(a->model ? a->model->identifier : NULL);
    s += " material " + Text(a->material ? a->material->identifier : NULL);
    // Type data is checked for null first: model actors and NONE actors have none.
    if (a->type_data != NULL) {
        switch (a->type) {
        case TS_ACTOR_LIGHT: {
            const ts_light* l = (const ts_light*)a->type_data;
            // The colour prints as six hex digits, so 0x102030 gives 102030.
            std::snprintf(buf, sizeof buf, " light %d %06x %d %d ", l->type, l->colour,
                          l->cone_inner, l->cone_outer);
            s += buf + Floats(&l->attenuation_c, 1) + "," + Floats(&l->attenuation_l, 1) + "," +
                 Floats(&l->attenuation_q, 1) + " " + Text(l->identifier);
            break;
        }
        case TS_ACTOR_CAMERA: {
            const ts_camera* c = (const ts_camera*)a->type_data;
            std::snprintf(buf, sizeof buf, " camera %d %d ", c->type, c->field_of_view);
            s += buf + Floats(&c->hither_z, 1) + "," + Floats(&c->yon_z, 1) + "," +
                 Floats(&c->aspect, 1) + " " + Text(c->identifier);
            break;
        }
        case TS_ACTOR_BOUNDS:
        case TS_ACTOR_BOUNDS_CORRECT:
            // min and max are read as six consecutive floats starting at min.
            s += " bounds " + Floats(((const ts_bounds3*)a->type_data)->min.v, 6);
            break;
        case TS_ACTOR_CLIP_PLANE:
            s += " plane " + Floats(((const ts_vector4*)a->type_data)->v, 4);
            break;
        default:
            break;
        }
    }
    s += "\n";
    // Children are described in list order, which is newest-added first.
    for (const ts_actor* c = a->children; c != NULL; c = c->next)
        s += Describe(c, depth + 1);
    return s;
}

// A report counts when it contains the text anywhere, not only when it equals it.
bool Warned(const std::vector<std::string>& reports, const std::string& text)
{
    for (const std::string& r : reports)
        if (r.find(text) != std::string::npos)
            return true;
    return false;
}

// [SECTION] Golden files and round trips

TEST_F(ActorFile, GoldenHierarchyInBothFormsReadsBackAsSaved)
{
    Scene s = MakeScene();
    // The description is taken from the hierarchy built in memory, before any file exists.
    const std::string before = Describe(s.root);
    ASSERT_EQ(TsActorSave(PathOf("scene.act").c_str(), s.root), 1u);
    // The binary save must match the hand-built golden file byte for byte.
    EXPECT_EQ(Read("scene.act"), SceneBytes());
    std::string text = SaveText("scene.txt", s.root);
    // rfind with a start of 0 tests only for a prefix: the text form must open with the FILE_INFO
    // line.
    EXPECT_EQ(text.rfind("*FILE_INFO        3\r\n", 0), 0u) << text;

    for (const char* name : {"scene.act", "scene.txt"}) {
        SCOPED_TRACE(name);
        ts_actor* back = TsActorLoad(PathOf(name).c_str());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->prev, nullptr); // a free-standing root
        EXPECT_EQ(Describe(back), before);
        // Registered names resolve back to the very same objects, not to copies.
        EXPECT_EQ(back->model, s.model);
        EXPECT_EQ(back->material, s.material);
        // Re-saving what was loaded, from either form, must give the golden bytes again. Any field
        // the load dropped would show up here.
        ASSERT_EQ(TsActorSave(PathOf("re.act").c_str(), back), 1u);
        EXPECT_EQ(Read("re.act"), SceneBytes());
        // The text form must re-save to the same text, whichever form the hierarchy was loaded
        // from.
        EXPECT_EQ(SaveText("re.txt", back), text);
        TsActorFree(back);
    }
    EXPECT_TRUE(Failures().empty());
}

// One light actor in text, line for line: the chunk lengths count lines, angles are degrees and
// the light kind goes by its name with the view bit.
TEST_F(ActorFile, TextFormOfALightActor)
{
    ts_actor* a = Named(TS_ACTOR_LIGHT, "sun");
    a->t.type = TS_TRANSFORM_TRANSLATION;
    a->t.t.translate.t = {{1.5f, 0, -2}};
    ts_light* l = (ts_light*)a->type_data;
    l->type = TS_LIGHT_VIEW | TS_LIGHT_DIRECT;
    // These two cones appear as 90 and 180 in the expected text.
    l->cone_inner = 16384;
    l->cone_outer = 32768;
    // The colour is written as three decimal bytes: 255,128,64.
    l->colour = 0xFF8040;
    l->attenuation_l = 0.125f;
    std::string text = SaveText("sun.txt", a);
    // Each chunk line's number counts the lines after it. LIGHT 9 is the struct line plus eight
    // fields, and ACTOR_TRANSFORM 0 has none.
    const char* expected =
        "*ACTOR            4\r\n"
        "  struct    ts_actor\r\n"
        "    enum_8    TS_ACTOR_LIGHT                           # type\r\n"
        "    enum_8    TS_RSTYLE_DEFAULT                        # render_style\r\n"
        "    asciz     \"sun\"                                    # identifier\r\n"
        "*TRANSFORM_TRANSLATION 2\r\n"
        "  struct    ts_transform_translation\r\n"
        "    vector3   1.5,0,-2                                 # t.translate.t\r\n"
        "*ACTOR_TRANSFORM  0\r\n"
        "*LIGHT            9\r\n"
        "  struct    ts_light\r\n"
        "    enum_8    TS_LIGHT_VIEW|TS_LIGHT_DIRECT            # type\r\n"
        "    colour    255,128,64                               # colour\r\n"
        "    scalar    1                                        # attenuation_c\r\n"
        "    scalar    0.125                                    # attenuation_l\r\n"
        "    scalar    0                                        # attenuation_q\r\n"
        "    angle     90                                       # cone_inner\r\n"
        "    angle     180                                      # cone_outer\r\n"
        "    asciz     NULL                                     # identifier\r\n"
        "*ACTOR_LIGHT      0\r\n"
        "*END              0\r\n";
    // The search skips the file header. The trailing space keeps it from matching ACTOR_TRANSFORM
    // or ACTOR_LIGHT.
    size_t start = text.find("*ACTOR ");
    ASSERT_NE(start, std::string::npos) << text;
    EXPECT_EQ(text.substr(start), expected);
    ts_actor* back = TsActorLoad(PathOf("sun.txt").c_str());
    ASSERT_NE(back, nullptr);
    // The reloaded light, including its missing identifier, must describe exactly like the one
    // saved.
    EXPECT_EQ(Describe(back), Describe(a));
}

TEST_F(ActorFile, DocumentedLossesArePinned)
{
    ts_actor* cam = Named(TS_ACTOR_CAMERA, "ortho");
    ts_camera* c = (ts_camera*)cam->type_data;
    // The camera is given a size that neither form stores.
    c->type = TS_CAMERA_PARALLEL;
    c->width = 4;
    c->height = 3;
    // This child keeps a null identifier, to show how each form brings back a missing name.
    ts_actor* nameless = TsActorAllocate(TS_ACTOR_NONE, NULL);
    TsActorAdd(cam, nameless);
    ASSERT_EQ(TsActorSave(PathOf("c.act").c_str(), cam), 1u);
    // SaveText's own EXPECT checks this save; its bytes are not needed.
    SaveText("c.txt", cam);

    for (const char* name : {"c.act", "c.txt"}) {
        SCOPED_TRACE(name);
        ts_actor* back = TsActorLoad(PathOf(name).c_str());
        ASSERT_NE(back, nullptr);
        // A new actor's placement is an identity matrix of the matrix kind: it is written as a
        // matrix (only the identity kind is left out, and reads back as that kind).
        EXPECT_EQ(back->t.type, TS_TRANSFORM_MATRIX34);
        const ts_camera* bc = (const ts_camera*)back->type_data;
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ(bc->type, TS_CAMERA_PARALLEL);
        EXPECT_EQ(bc->width, 0.0f); // the size of a parallel camera is not stored
        EXPECT_EQ(bc->height, 0.0f);
        ASSERT_NE(back->children, nullptr);
        // A missing name comes back empty in binary and missing in text.
        if (std::string(name) == "c.act")
            EXPECT_STREQ(back->children->identifier, "");
        else
            EXPECT_EQ(back->children->identifier, nullptr);
    }
}

// [SECTION] Names, counts and ownership

const char* g_model_asked;
// The hooks copy the name into v1db.res, so the test can read it after the load has finished with
// its own string.
const char* g_material_asked;
ts_model* g_model_answer;
ts_material* g_material_answer;

// The same prepared answer is returned for any name asked about.
void* ModelHook(const char* name)
{
    g_model_asked = TsResStrDup(v1db.res, name);
    return g_model_answer;
}

void* MaterialHook(const char* name)
{
    g_material_asked = TsResStrDup(v1db.res, name);
    return g_material_answer;
}

TEST_F(ActorFile, UnknownNamesAreResolvedThroughTheFindHooks)
{
    Scene s = MakeScene();
    ASSERT_EQ(TsActorSave(PathOf("scene.act").c_str(), s.root), 1u);
    // After removal the registries no longer hold "box" or "mat", so lookups during load can only
    // go through hooks.
    TsModelRemove(s.model);
    TsMaterialRemove(s.material);

    // Without hooks the names find nothing.
    ts_actor* back = TsActorLoad(PathOf("scene.act").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->model, nullptr);
    EXPECT_EQ(back->material, nullptr);
    TsActorFree(back);

    g_model_answer = TsModelAllocate("supplied", 0, 0);
    g_material_answer = TsMaterialAllocate("given");
    g_model_asked = g_material_asked = NULL;
    TsModelFindHook(ModelHook);
    TsMaterialFindHook(MaterialHook);
    back = TsActorLoad(PathOf("scene.act").c_str());
    ASSERT_NE(back, nullptr);
    // The hook is asked with the whole stored name.
    EXPECT_STREQ(g_model_asked, "box");
    EXPECT_STREQ(g_material_asked, "mat");
    EXPECT_EQ(back->model, g_model_answer);
    EXPECT_EQ(back->material, g_material_answer);
    // plain also names "box", so it gets the same supplied model as the root.
    ts_actor* plain = TsActorFindByPath(back, "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->model, g_model_answer);
}

TEST_F(ActorFile, LoadManyStopsAtMaxAndCountFreesWhatItReads)
{
    ts_actor* trees[3] = {Named(TS_ACTOR_NONE, "a"), Named(TS_ACTOR_NONE, "b"),
                          Named(TS_ACTOR_NONE, "c")};
    // b has a child, so a loaded run must carry a whole hierarchy and not just its top actor.
    TsActorAdd(trees[1], Named(TS_ACTOR_NONE, "b1"));
    // The result is the number of hierarchies written.
    ASSERT_EQ(TsActorSaveMany(PathOf("three.act").c_str(), trees, 3), 3u);

    ts_actor* back[2] = {};
    // A maximum of 2 stops after two roots although the file holds three.
    ASSERT_EQ(TsActorLoadMany(PathOf("three.act").c_str(), back, 2), 2u);
    EXPECT_STREQ(back[0]->identifier, "a");
    EXPECT_STREQ(back[1]->identifier, "b");
    ASSERT_NE(back[1]->children, nullptr);
    EXPECT_STREQ(back[1]->children->identifier, "b1");
    // A single load hands back the first hierarchy in the file.
    ts_actor* one = TsActorLoad(PathOf("three.act").c_str());
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(one->identifier, "a");

    size_t before = TsResSizeTotal(v1db.res);
    uint16_t count = 99;
    // Counting reads every hierarchy and frees each one, so the resource total is unchanged and a
    // result of 0 goes with a count of 3.
    EXPECT_EQ(TsActorFileCount(PathOf("three.act").c_str(), &count), 0u);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(TsResSizeTotal(v1db.res), before); // what was counted was freed
    // The count pointer may be null and the call still succeeds.
    EXPECT_EQ(TsActorFileCount(PathOf("three.act").c_str(), NULL), 0u);
    count = 99;
    // A missing file gives a non-zero result and resets the count to 0, not leaving the 99 placed
    // before the call.
    EXPECT_EQ(TsActorFileCount(PathOf("none.act").c_str(), &count), 0x1002u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TsActorLoad(PathOf("none.act").c_str()), nullptr);
    // There is no form that saves every actor.
    EXPECT_EQ(TsActorSaveMany(PathOf("all.act").c_str(), NULL, 0), 0u);
    // Nothing at all is written for that call.
    EXPECT_TRUE(Read("all.act").empty());
}

TEST_F(ActorFile, LoadedTypeDataBelongsToTheActor)
{
    Scene s = MakeScene();
    ASSERT_EQ(TsActorSave(PathOf("scene.act").c_str(), s.root), 1u);
    size_t before = TsResSizeTotal(v1db.res);
    ts_actor* back = TsActorLoad(PathOf("scene.act").c_str());
    ASSERT_NE(back, nullptr);
    int with_data = 0;
    for (ts_actor* c = back->children; c != NULL; c = c->next) {
        if (c->type_data != NULL) {
            EXPECT_TRUE(TsResIsChild(c, c->type_data)) << c->identifier;
            with_data++;
        }
    }
    // The light, camera, two boxes and clip plane carry type data. plain, a model actor, has none.
    EXPECT_EQ(with_data, 5);
    TsActorFree(back);
    // Freeing the hierarchy returns the total to where it was before the load, so the type data
    // went with its actors.
    EXPECT_EQ(TsResSizeTotal(v1db.res), before);
}

// [SECTION] Text form values without names

TEST_F(ActorFile, TextFormRefusesValuesItCannotNameAndKeepsTheOldFile)
{
    ts_actor* a = Named(TS_ACTOR_CAMERA, "view");
    ((ts_camera*)a->type_data)->type = TS_CAMERA_PARALLEL_PLAIN;
    // The unnamed camera kind still saves in binary, and these bytes are what the text saves below
    // must leave untouched.
    ASSERT_EQ(TsActorSave(PathOf("v.act").c_str(), a), 1u);
    const std::string binary = Read("v.act");

    // Binary keeps the raw kind.
    ts_actor* back = TsActorLoad(PathOf("v.act").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(((ts_camera*)back->type_data)->type, TS_CAMERA_PARALLEL_PLAIN);

    struct Case
    {
        const char* what;
        void (*change)(ts_actor* a);
        const char* report;
    };
    // Cases run in order on the same actor. The second one puts the camera back to perspective, so
    // only the child's horizon-plane type is left without a name.
    static const Case kCases[] = {
        {"camera kind", [](ts_actor*) {}, "Unknown enum 3"},
        {"horizon plane",
         [](ts_actor* x) {
             ((ts_camera*)x->type_data)->type = TS_CAMERA_PERSPECTIVE;
             x->children->type = TS_ACTOR_HORIZON_PLANE;
         },
         "Unknown enum 8"},
    };
    // The child is added before the loop so that the second case has a child whose type it can
    // change.
    TsActorAdd(a, Named(TS_ACTOR_NONE, "child"));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        c.change(a);
        TsWriteModeSet(TS_FS_MODE_TEXT);
        // A refused text save returns 0 and leaves the binary file written earlier unchanged.
        EXPECT_EQ(TsActorSave(PathOf("v.act").c_str(), a), 0u);
        TsWriteModeSet(TS_FS_MODE_BINARY);
        EXPECT_TRUE(Warned(Warnings(), c.report));
        EXPECT_EQ(Read("v.act"), binary);
    }
}

// [SECTION] Damaged input

TEST_F(ActorFile, DamagedFilesFailCleanly)
{
    Scene s = MakeScene();
    ASSERT_EQ(TsActorSave(PathOf("scene.act").c_str(), s.root), 1u);
    SaveText("scene.txt", s.root);
    // Every attempt below must bring the resource total back to this value.
    size_t before = TsResSizeTotal(v1db.res);
    // Up to two hierarchies are loaded and every one handed back is freed. Any growth left over
    // means a failed or partial load kept memory.
    auto attempt = [&](const std::string& bytes, const char* file) {
        ts_actor* got[2] = {};
        uint32_t n = TsActorLoadMany(Write(file, bytes).c_str(), got, 2);
        for (uint32_t i = 0; i < n; i++) {
            ASSERT_NE(got[i], nullptr);
            TsActorFree(got[i]);
        }
        ASSERT_EQ(TsResSizeTotal(v1db.res), before) << "a load left memory behind";
    };
    // Binary: bytes that make counts, lengths and enums large, small or just beyond a range.
    // Text: a stray character and a digit, which break or change a word or a number.
    struct Form
    {
        const char* name;
        std::vector<uint8_t> values;
    };
    // Binary gets four replacement bytes and text gets two characters.
    const Form forms[] = {{"scene.act", {0x00, 0xFF, 0x7F, 0x02}}, {"scene.txt", {'X', '9'}}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string good = Read(form.name);
        // Every prefix is tried, from the empty file up to one byte short of the whole.
        for (size_t cut = 0; cut < good.size(); cut++)
            attempt(good.substr(0, cut), "cut");
        // Every byte from offset 8 on is replaced with each value in turn. A value equal to the
        // byte already there just reloads the good file.
        for (size_t i = 8; i < good.size(); i++)
            for (uint8_t v : form.values) {
                std::string bad = good;
                bad[i] = char(v);
                attempt(bad, "flip");
            }
    }
    // The failure list must be empty; the stream message prints the first entry when it is not.
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(ActorFile, MalformedSequencesAreRefused)
{
    // Every case uses an actor named "x" with style 0, so only the part under test changes.
    auto actor = [](ByteBuilder& b, uint8_t type) -> ByteBuilder& {
        return Actor(b, type, 0, "x");
    };
    struct Case
    {
        const char* what;
        // The case functions take the actor-building lambda by reference; decltype names its
        // closure type.
        std::string (*bytes)(decltype(actor)&);
        const char* warning;
    };
    static const Case kCases[] = {
        {"light data on a camera",
         [](decltype(actor)& a) {
             ByteBuilder b;
             a(FileInfo(b), TS_ACTOR_CAMERA);
             // A light body with an empty name goes on a camera actor: 1 kind byte, 3 colour
             // bytes, 16 bytes of zeros and the NUL.
             Chunk(b, V1DB_CHUNK_LIGHT, 21 + 1).U8(0).U8(1).U8(2).U8(3).Fill(16, 0).U8(0);
             Chunk(b, V1DB_CHUNK_ACTOR_LIGHT, 0);
             return b.Bytes();
         },
         "type data does not match"},
        {"box on a light",
         [](decltype(actor)& a) {
             ByteBuilder b;
             a(FileInfo(b), TS_ACTOR_LIGHT);
             Chunk(b, V1DB_CHUNK_BOUNDS, 24).Fill(24, 0);
             Chunk(b, V1DB_CHUNK_ACTOR_BOUNDS, 0);
             return b.Bytes();
         },
         "type data does not match"},
        {"actor type beyond the types",
         [](decltype(actor)& a) {
             ByteBuilder b;
             // TS_ACTOR_MAX lies one past the last valid type.
             a(FileInfo(b), TS_ACTOR_MAX);
             return b.Bytes();
         },
         "Actor: bad type"},
        {"Euler order beyond the table",
         [](decltype(actor)& a) {
             ByteBuilder b;
             a(FileInfo(b), TS_ACTOR_NONE);
             // Order value 3 follows the test's name as beyond the table. 19 is 1 order byte, 6
             // bytes of angles and 12 of translation.
             Chunk(b, V1DB_CHUNK_TRANSFORM_EULER, 19).U8(3).Fill(18, 0);
             Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
             return b.Bytes();
         },
         "bad Euler order"},
        {"child without a parent",
         [](decltype(actor)& a) {
             ByteBuilder b;
             a(FileInfo(b), TS_ACTOR_NONE);
             // ADD_CHILD needs two actors on the stack and only one is there.
             Chunk(b, V1DB_CHUNK_ACTOR_ADD_CHILD, 0);
             return b.Bytes();
         },
         "DatafileStack"},
        {"transform attached with no actor",
         [](decltype(actor)&) {
             ByteBuilder b;
             FileInfo(b);
             Vec(Chunk(b, V1DB_CHUNK_TRANSFORM_TRANSLATION, 12), 1, 2, 3);
             Chunk(b, V1DB_CHUNK_ACTOR_TRANSFORM, 0);
             return b.Bytes();
         },
         "DatafileStack"},
        {"box attached with no box",
         [](decltype(actor)& a) {
             ByteBuilder b;
             a(FileInfo(b), TS_ACTOR_BOUNDS);
             // The attach chunk finds no bounds read before it.
             Chunk(b, V1DB_CHUNK_ACTOR_BOUNDS, 0);
             return b.Bytes();
         },
         "DatafileStack"},
    };
    size_t before = TsResSizeTotal(v1db.res);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        size_t warnings = Warnings().size();
        // Each case gets a closing chunk, so the warning comes from the case's own chunks and not
        // from a file cut short.
        std::string bytes = c.bytes(actor) + std::string(8, '\0'); // END
        EXPECT_EQ(TsActorLoad(Write("bad.act", bytes).c_str()), nullptr);
        // The refusal must add at least one warning, and one of the warnings must contain the
        // case's text.
        ASSERT_GT(Warnings().size(), warnings);
        EXPECT_TRUE(Warned(Warnings(), c.warning)) << Warnings().back();
        // A refused load must free whatever it had read so far.
        EXPECT_EQ(TsResSizeTotal(v1db.res), before);
    }
    EXPECT_TRUE(Failures().empty());
}

// A hierarchy followed by one that was never closed: the first loads, the leftovers are freed.
TEST_F(ActorFile, LeftoversOfARunAreFreed)
{
    ByteBuilder b;
    FileInfo(b);
    // END closes "first" as a complete hierarchy.
    Actor(b, TS_ACTOR_NONE, 0, "first");
    Chunk(b, V1DB_CHUNK_END, 0);
    Actor(b, TS_ACTOR_NONE, 0, "lost");
    Actor(b, TS_ACTOR_LIGHT, 0, "top");
    // A light body with kind 0 and zeroed fields stays on top of "lost" because no ADD_CHILD
    // follows it.
    Chunk(b, V1DB_CHUNK_LIGHT, 21 + 1).U8(0).Fill(3, 0).Fill(16, 0).U8(0);
    Chunk(b, V1DB_CHUNK_END, 0);
    size_t before = TsResSizeTotal(v1db.res);
    ts_actor* got[4] = {};
    // Only the closed hierarchy comes back, although room for four was given.
    ASSERT_EQ(TsActorLoadMany(Write("left.act", b.Bytes()).c_str(), got, 4), 1u);
    EXPECT_STREQ(got[0]->identifier, "first");
    TsActorFree(got[0]);
    // The unclosed actors and their light data were freed by the load.
    EXPECT_EQ(TsResSizeTotal(v1db.res), before);
}

// [SECTION] Files cut short

// The golden hierarchy cut at every byte in both forms: no cut hands back a hierarchy (not one
// named by part of its name, not an inner actor as the root), each says the file was cut short,
// and no model or material is looked up by part of its name.
TEST_F(ActorFile, FilesCutShortLoadNothing)
{
    Scene s = MakeScene();
    ASSERT_EQ(TsActorSave(PathOf("scene.act").c_str(), s.root), 1u);
    SaveText("scene.txt", s.root);
    // Not registered: the names go to the hooks.
    TsModelRemove(s.model);
    TsMaterialRemove(s.material);
    // An empty description stands for a load that handed back nothing. Each hierarchy loaded is
    // freed before the description is returned.
    cut_sweep::Loader load = [](const std::string& path) {
        ts_actor* back = TsActorLoad(path.c_str());
        std::string d = back != NULL ? Describe(back) : "";
        if (back != NULL)
            TsActorFree(back);
        return d;
    };
    cut_sweep::Run(Read("scene.act"), false, PathOf("cut.act"), load, {"box", "mat"});
    // The text form is swept with the flag set to true, using the same cut-file path and the same
    // names.
    cut_sweep::Run(Read("scene.txt"), true, PathOf("cut.act"), load, {"box", "mat"});
}

// A run that ends (at END) with an actor still below the one on top never closed its hierarchy:
// the inner actor is not handed back as a root, and the file is refused.
TEST_F(ActorFile, AHierarchyLeftOpenIsRefused)
{
    ByteBuilder b;
    FileInfo(b);
    Actor(b, TS_ACTOR_NONE, 0, "first");
    Chunk(b, V1DB_CHUNK_END, 0);
    // root and child are both pushed and no ADD_CHILD joins them before END.
    Actor(b, TS_ACTOR_NONE, 0, "root");
    Actor(b, TS_ACTOR_NONE, 0, "child");
    Chunk(b, V1DB_CHUNK_END, 0);
    size_t before = TsResSizeTotal(v1db.res);
    std::string path = Write("open.act", b.Bytes());
    ts_actor* got[2] = {};
    // Unlike LeftoversOfARunAreFreed, the closed "first" is not handed back either: the whole file
    // yields nothing.
    EXPECT_EQ(TsActorLoadMany(path.c_str(), got, 2), 0u);
    EXPECT_EQ(got[0], nullptr);
    ASSERT_FALSE(Warnings().empty());
    // The warning names the file by the path it was loaded from.
    EXPECT_EQ(Warnings().back(), "An actor hierarchy in '" + path + "' is not closed");
    EXPECT_EQ(TsResSizeTotal(v1db.res), before);
}

} // namespace
