// The engine layer's saves: the naming options on identifiers and file names, internal actors and
// models kept out of files, save results, and the document's material values carried in the file.
#include "app/glue/EngineLayer.h"

#include "app/glue/InternalObject.h"

#include "GlueEngineFixture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Each test writes under its own temporary folder m_dir, and FilesIn lets a test check the exact
// set of files a save left there.
class EngineLayerSaveTest : public GlueEngineTest
{
protected:
    // The names of the files in a folder.
    std::vector<std::string> FilesIn(const fs::path& folder)
    {
        // The names are sorted because directory_iterator gives no fixed order, so the results can
        // be compared with a literal vector.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Paths are built either as m_dir / "x" or from m_dir.Path(); every file a save writes in
    // these tests lands below this folder.
    TempDir m_dir;
};

// [SECTION] Identifiers and file names

TEST_F(EngineLayerSaveTest, FixesExtensionsOfOwnedAndForeignIdentifiers)
{
    // Each case gives an identifier, the extension to force (nullptr means strip it) and the
    // expected result.
    struct Case
    {
        const char* identifier;
        const char* ext;
        const char* fixed;
    };
    // Only the part after the last dot is replaced: "a.b.c" becomes "a.b.MAT" when forced and
    // "a.b" when stripped. A name without a dot gets one added ("wheel" to "wheel.DAT"). ".hidden"
    // strips to "" because its only dot is the first character, and "trailing." keeps its dot and
    // takes the new extension after it.
    static const Case kCases[] = {
        {"wheel.dat", "DAT", "wheel.DAT"}, {"wheel", "DAT", "wheel.DAT"},
        {"a.b.c", "MAT", "a.b.MAT"},       {"a.b.c", nullptr, "a.b"},
        {".hidden", nullptr, ""},          {"trailing.", "ACT", "trailing.ACT"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.identifier);
        // The model owns its identifier as a resource child, which is what lets the fixer free the
        // old string.
        ts_model* model = TsModelAllocate(c.identifier, 0, 0);
        char* fixed = FixIdentifierExtension(model, model->identifier, c.ext);
        EXPECT_STREQ(fixed, c.fixed);
        EXPECT_TRUE(TsResIsChild(model, fixed));
        // Once the model's own block is taken from the total, only the new string remains, so the
        // old identifier string was released and nothing else was left behind.
        EXPECT_EQ(TsResSizeTotal(model) - TsResSize(model), TsResSize(fixed)) << "old one freed";
        // The old string has been freed, so the identifier is pointed at the new one before the
        // model is freed.
        model->identifier = fixed;
        TsModelFree(model);
    }

    ts_model* model = TsModelAllocate("wheel", 0, 0);
    // With no extension to strip, no new string is allocated and the same pointer comes back.
    EXPECT_EQ(FixIdentifierExtension(model, model->identifier, nullptr), model->identifier)
        << "nothing to strip: the same string";
    // A constant is never written or freed: the object gets a string of its own.
    static const char kConstant[] = "Rim.dat";
    // kConstant is not a child of the model, so the fixer allocates the stripped copy under the
    // model and leaves the constant untouched.
    char* fixed = FixIdentifierExtension(model, kConstant, nullptr);
    EXPECT_STREQ(fixed, "Rim");
    EXPECT_TRUE(TsResIsChild(model, fixed));
    char* upper = UpperCaseIdentifier(model, kConstant);
    EXPECT_STREQ(upper, "RIM.DAT");
    EXPECT_STREQ(kConstant, "Rim.dat");
    // upper is a string the model owns, so lower-casing rewrites it in place and returns the same
    // pointer.
    char* lower = LowerCaseIdentifier(model, upper);
    EXPECT_EQ(lower, upper) << "its own string is converted in place";
    EXPECT_STREQ(lower, "rim.dat");
    // A null identifier gives null from both helpers; nothing is allocated.
    EXPECT_EQ(LowerCaseIdentifier(model, nullptr), nullptr);
    EXPECT_EQ(FixIdentifierExtension(model, nullptr, "DAT"), nullptr);
    TsModelFree(model);
    // None of the calls above, the null ones included, reported a failure.
    EXPECT_TRUE(Failures().empty());
}

// ReplaceFileExtension works on the last path component only, so a dot in a folder name is never
// taken for an extension.
TEST_F(EngineLayerSaveTest, ReplacesTheExtensionOfTheFileNameOnly)
{
    struct Case
    {
        const char* name;
        const char* ext;
        const char* result;
    };
    // "C:\\cars.v2\\car" has no dot after its last backslash, so ".mat" is appended rather than
    // replacing ".v2\\car". The forward-slash case treats '/' the same way. An empty extension
    // removes the old one together with its dot.
    static const Case kCases[] = {
        {"car.act", ".mat", "car.mat"},
        {"car", ".mat", "car.mat"},
        {"C:\\cars.v2\\car", ".mat", "C:\\cars.v2\\car.mat"},
        {"cars.v2/car.old.act", ".mat", "cars.v2/car.old.mat"},
        {"car.act", "", "car"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceFileExtension(c.name, c.ext), c.result);
    }
}

// The option word changes the material's identifier in memory and the case of the saved file's
// name. The folders above the file keep their case.
TEST_F(EngineLayerSaveTest, NamingOptionsChangeIdentifiersAndTheFileNamesLastComponent)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        const char* identifier;
        const char* file; // below the test folder; its folders exist as "Tracks/City"
        // saved is the identifier after the save and in the file; written is the only name
        // expected in the City folder.
        const char* saved;
        const char* written;
    };
    // Forcing writes ".MAT" in upper case even without the upper-case bit, and when both force and
    // strip are set the force wins. Lower case beats upper case for the identifier and for the
    // file name alike ("B.MAT" becomes "b.mat"). The DAT and ACT bits leave a material's
    // identifier and file name as given.
    static const Case kCases[] = {
        {"force and upper case", BSF_FORCE_MAT_EXT | BSF_UPPER_CASE, "tyre", "Tracks/City/tyre.mat",
         "TYRE.MAT", "TYRE.MAT"},
        {"strip", BSF_STRIP_MAT_EXT, "tyre.mat", "Tracks/City/a.mat", "tyre", "a.mat"},
        {"force wins over strip", BSF_FORCE_MAT_EXT | BSF_STRIP_MAT_EXT, "tyre.x",
         "Tracks/City/a.mat", "tyre.MAT", "a.mat"},
        {"lower case wins over upper", BSF_LOWER_CASE | BSF_UPPER_CASE, "TyRe", "Tracks/City/B.MAT",
         "tyre", "b.mat"},
        {"other kinds' bits do nothing", BSF_FORCE_DAT_EXT | BSF_STRIP_ACT_EXT, "Tyre.Mat",
         "Tracks/City/C.mat", "Tyre.Mat", "C.mat"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The folder is recreated so that FilesIn sees only this case's file. "Tracks" and "City"
        // keep their mixed case, which shows that only the last component is changed.
        fs::remove_all(m_dir / "Tracks");
        fs::create_directories(m_dir / "Tracks/City");
        // The option word is global and is read by the save, so it is set before each case.
        SetTesseraStateFlags(c.flags);
        ts_material* m = TsMaterialAllocate(c.identifier);
        const std::string file = (m_dir / c.file).string();
        EXPECT_EQ(SaveSingleMaterial(file.c_str(), m), 1u);
        EXPECT_STREQ(m->identifier, c.saved) << "the identifier stays changed";
        EXPECT_EQ(FilesIn(m_dir / "Tracks/City"), std::vector<std::string>{c.written});
        // The file is opened under the name the save actually wrote, and its identifier must match
        // the changed one in memory.
        ts_material* back = TsMaterialLoad((m_dir / "Tracks/City" / c.written).c_str());
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->identifier, c.saved);
        TsMaterialFree(back);
        TsMaterialFree(m);
    }

    // Stripping an identifier without a dot keeps the very string.
    SetTesseraStateFlags(BSF_STRIP_MAT_EXT);
    ts_material* m = TsMaterialAllocate("tyre");
    char* before = m->identifier;
    EXPECT_EQ(SaveMaterialFile((m_dir / "same.mat").c_str(), &m, 1), 1u);
    // Comparing pointers rather than text shows the identifier was not reallocated.
    EXPECT_EQ(m->identifier, before);
    TsMaterialFree(m);
}

// Pixelmaps use the PIX bits: forcing with upper case turns "wall" into "WALL.PIX" and the file
// name "wall.pix" into "WALL.PIX".
TEST_F(EngineLayerSaveTest, PixelmapsTakeTheirOwnNamingBits)
{
    SetTesseraStateFlags(BSF_FORCE_PIX_EXT | BSF_UPPER_CASE);
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 2, 2, nullptr, 0);
    pm->identifier = "wall"; // a constant: the pixelmap gets a string of its own
    ts_pixelmap* list[1] = {pm};
    EXPECT_EQ(SavePixelmapFile((m_dir / "wall.pix").c_str(), list, 1), 1u);
    EXPECT_STREQ(pm->identifier, "WALL.PIX");
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"WALL.PIX"});
    TsPixelmapFree(pm);
}

// [SECTION] Actors

class EngineLayerActorSaveTest : public EngineLayerSaveTest
{
protected:
    // root -> a -> internal (-> inner), root -> b
    void SetUp() override
    {
        // The tree is rebuilt for each test so that renames and detaches from one test cannot
        // carry into the next.
        EngineLayerSaveTest::SetUp();
        m_root = Actor("root");
        m_b = Actor("b", m_root);
        m_a = Actor("a.act", m_root);
        std::string id;
        // The arguments are passed as given; the result is an identifier the layer treats as
        // internal.
        MakeInternalIdentifier(id, 0x60304, 1, "Start");
        // The internal actor is a's only child and has a child of its own, so the tests can check
        // that a whole subtree is taken out and put back.
        m_internal = Actor(id.c_str(), m_a);
        m_inner = Actor("inner", m_internal);
    }

    ts_actor* m_root = nullptr;
    ts_actor* m_a = nullptr;
    ts_actor* m_b = nullptr;
    ts_actor* m_internal = nullptr;
    ts_actor* m_inner = nullptr;
};

TEST_F(EngineLayerActorSaveTest, InternalActorsAreLeftOutOfTheFileAndPutBack)
{
    const std::string file = (m_dir / "scene.act").string();
    EXPECT_EQ(SaveActorFile(file.c_str(), m_root), 1u);

    // Back under the same parent, with its own children.
    EXPECT_EQ(m_internal->parent, m_a);
    // The internal actor was a's only child, so a's children pointer leads straight back to it
    // after the save.
    EXPECT_EQ(m_a->children, m_internal);
    EXPECT_EQ(m_inner->parent, m_internal);
    // The list of detached actors is empty again, so no actor is left out of its tree.
    EXPECT_TRUE(TheGlueState().detachedActors.empty());

    ts_actor* read = TsActorLoad(file.c_str());
    ASSERT_NE(read, nullptr);
    ts_actor* a = TsActorFindByPath(read, "a.act");
    ASSERT_NE(a, nullptr);
    // a has no children in the file at all, so the inner actor is dropped along with its internal
    // parent.
    EXPECT_EQ(a->children, nullptr) << "the internal actor and its child are not in the file";
    EXPECT_NE(TsActorFindByPath(read, "b"), nullptr);
    TsActorFree(read);
}

// Identifiers change only when an ACT extension bit is set, but the file name follows the case
// bits in every case: with upper case alone, the identifiers stay as they are and the file is
// still written as "SCENE.ACT".
TEST_F(EngineLayerActorSaveTest, ActorIdentifiersFollowTheOptionsOnlyWithAnActorExtensionBit)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        const char* root;
        const char* a;
        const char* file;
    };
    static const Case kCases[] = {
        {"case alone: identifiers keep theirs", BSF_UPPER_CASE, "root", "a.act", "SCENE.ACT"},
        {"force and upper case", BSF_FORCE_ACT_EXT | BSF_UPPER_CASE, "ROOT.ACT", "A.ACT",
         "SCENE.ACT"},
        {"strip", BSF_STRIP_ACT_EXT, "root", "a", "Scene.act"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir / "out");
        fs::create_directories(m_dir / "out");
        // The identifiers are reset for each case because the previous save changed them in
        // memory.
        m_root->identifier = TsResStrDup(m_root, "root");
        m_a->identifier = TsResStrDup(m_a, "a.act");
        SetTesseraStateFlags(c.flags);
        // A copy of the text is kept, since a rename in place would keep the same pointer.
        const std::string internalBefore = m_internal->identifier;
        // With the strip bit, "root" has no extension and stays as it is, "a.act" loses its
        // extension, and the file name keeps "Scene.act" because no case bit is set.
        EXPECT_EQ(SaveActorFile((m_dir / "out/Scene.act").c_str(), m_root), 1u);
        EXPECT_STREQ(m_root->identifier, c.root);
        EXPECT_STREQ(m_a->identifier, c.a);
        EXPECT_EQ(m_internal->identifier, internalBefore) << "the internal actor was not renamed";
        EXPECT_EQ(FilesIn(m_dir / "out"), std::vector<std::string>{c.file});
    }
}

TEST_F(EngineLayerActorSaveTest, SeveralTreesAreSavedAndEachDetachedOnce)
{
    ts_actor* second = Actor("second");
    std::string id;
    // A null last argument is accepted when making an internal identifier.
    MakeInternalIdentifier(id, 1, 2, nullptr);
    ts_actor* marker = Actor(id.c_str(), second);
    ts_actor* roots[2] = {m_root, second};
    // The result is the number of trees written, here 2; each internal actor is detached once and
    // put back under its own parent.
    EXPECT_EQ(SaveActorTrees((m_dir / "two.act").c_str(), roots, 2), 2u);
    EXPECT_EQ(marker->parent, second);
    EXPECT_EQ(m_internal->parent, m_a);
    uint16_t count = 0;
    // The count call returns 0 on success, and the file holds both trees.
    EXPECT_EQ(TsActorFileCount((m_dir / "two.act").c_str(), &count), 0u);
    EXPECT_EQ(count, 2);
}

TEST_F(EngineLayerActorSaveTest, AFailedSaveStillPutsTheActorsBack)
{
    // The folder does not exist, so the save returns 0, but the internal actor must still return
    // under a.
    EXPECT_EQ(SaveActorFile((m_dir / "no/such/folder/x.act").c_str(), m_root), 0u);
    EXPECT_EQ(m_internal->parent, m_a);
}

// [SECTION] Models

TEST_F(EngineLayerSaveTest, InternalModelsAreNotWrittenButCountAsSaved)
{
    std::string id;
    MakeInternalIdentifier(id, 7, 0, "guide");
    // Models need geometry to be read back.
    ts_model* models[3] = {TsModelAllocate("body", 3, 1), TsModelAllocate(id.c_str(), 3, 1),
                           TsModelAllocate("wheel", 3, 1)};
    const std::string file = (m_dir / "car.dat").string();
    // 3 comes back although only the two ordinary models reach the file; the internal one counts
    // as saved.
    EXPECT_EQ(SaveModelFile(file.c_str(), models, 3), 3);
    uint16_t count = 0;
    EXPECT_EQ(TsModelFileCount(file.c_str(), &count), 0u);
    EXPECT_EQ(count, 2);

    // Nothing written is counted off: n less the models that were to be written.
    EXPECT_EQ(SaveModelFile((m_dir / "none/car.dat").c_str(), models, 3), 1);
    for (ts_model* m : models)
        TsModelFree(m);
}

TEST_F(EngineLayerSaveTest, AllModelsInternalWritesNoModelAtAll)
{
    std::string id;
    MakeInternalIdentifier(id, 7, 0, "guide");
    ts_model* internal = TsModelAllocate(id.c_str(), 3, 1);
    // A registered model exists so the test can show that an empty list is not filled from the
    // registry.
    ts_model* registered = TsModelAdd(TsModelAllocate("registered", 3, 1));
    const std::string file = (m_dir / "empty.dat").string();
    EXPECT_EQ(SaveModelFile(file.c_str(), &internal, 1), 1);
    // count starts at 7 so that the 0 read back proves the file was opened and found empty.
    uint16_t count = 7;
    EXPECT_EQ(TsModelFileCount(file.c_str(), &count), 0u);
    EXPECT_EQ(count, 0) << "neither the internal model nor the registered ones";
    // The model is taken out of the registry before it is freed.
    TsModelRemove(registered);
    TsModelFree(registered);
    TsModelFree(internal);
}

// A model read from a file without its face chunk, or without its vertex chunk, is written back
// with what it has; a model without either array (as the registry leaves one it stripped) is
// refused, and then the file keeps every model it had: a file is never replaced with fewer.
TEST_F(EngineLayerSaveTest, AModelWithOneArrayIsWrittenBackAndOneWithNeitherKeepsTheOldFile)
{
    // A zero vertex or face count leaves that array null, which the asserts below rely on.
    ts_model* whole = TsModelAllocate("whole", 3, 1);
    ts_model* noFaces = TsModelAllocate("no faces", 3, 0);
    ts_model* noVertices = TsModelAllocate("no vertices", 0, 1);
    // Non-zero values are planted so that reading the file back proves the one array each model
    // has was really written.
    noVertices->faces[0].vertices[1] = 1;
    noVertices->faces[0].vertices[2] = 2;
    noFaces->vertices[2].p.v[1] = 4.0f;
    ASSERT_EQ(noFaces->faces, nullptr);
    ASSERT_EQ(noVertices->vertices, nullptr);
    const std::string file = (m_dir / "set.dat").string();
    ts_model* three[3] = {whole, noFaces, noVertices};
    ASSERT_EQ(SaveModelFile(file.c_str(), three, 3), 3);
    // gtest evaluates the streamed message only when the check fails, so Warnings()[0] is read
    // only when at least one warning exists.
    EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
    EXPECT_EQ(noFaces->faces, nullptr) << "the model is as it was after the save";
    EXPECT_EQ(noVertices->vertices, nullptr);
    ts_model* back[3] = {};
    // back[1] must come back with 3 vertices and no faces, vertex 2 having y = 4. back[2] must
    // come back with no vertices and 1 face whose third index is 2.
    ASSERT_EQ(TsModelLoadMany(file.c_str(), back, 3), 3u);
    EXPECT_EQ(back[1]->nvertices, 3);
    EXPECT_EQ(back[1]->faces, nullptr);
    EXPECT_FLOAT_EQ(back[1]->vertices[2].p.v[1], 4.0f);
    EXPECT_EQ(back[2]->vertices, nullptr);
    ASSERT_EQ(back[2]->nfaces, 1);
    EXPECT_EQ(back[2]->faces[0].vertices[2], 2);
    for (ts_model* m : back)
        TsModelFree(m);

    ts_model* stripped = TsModelAllocate("stripped", 0, 0);
    ts_model* two[2] = {whole, stripped};
    const std::string old = TempDir::Read(file);
    // The model with neither array is refused, so the call returns 1 rather than 2 and the old
    // bytes stay on disk.
    EXPECT_EQ(SaveModelFile(file.c_str(), two, 2), 1);
    ASSERT_FALSE(Warnings().empty());
    // Only the first warning is compared; it must name the refused model.
    EXPECT_EQ(Warnings()[0], "Warning: stripped") << "the warning names the model";
    EXPECT_EQ(TempDir::Read(file), old);
    // Only set.dat is in the folder; the refused save left no second file beside it.
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"set.dat"});
    for (ts_model* m : {whole, noFaces, noVertices, stripped})
        TsModelFree(m);
}

TEST_F(EngineLayerSaveTest, ModelIdentifiersTakeTheModelBits)
{
    SetTesseraStateFlags(BSF_FORCE_DAT_EXT | BSF_LOWER_CASE);
    ts_model* m = TsModelAllocate("Body", 3, 1);
    EXPECT_EQ(SaveSingleModel((m_dir / "Car.DAT").c_str(), m), 1u);
    // "Body" first becomes "Body.DAT" and is then lowered to "body.dat"; in the other order it
    // would end as "body.DAT".
    EXPECT_STREQ(m->identifier, "body.dat") << "the extension first, then the case";
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"car.dat"});
    TsModelFree(m);
}

TEST_F(EngineLayerSaveTest, CallerErrorsAreReported)
{
    ts_model* m = TsModelAllocate("m", 0, 0);
    // The four bad calls are a null file name, a zero model count, a null actor and a null
    // material list; each returns 0 and reports one failure.
    EXPECT_EQ(SaveModelFile(nullptr, &m, 1), 0);
    EXPECT_EQ(SaveModelFile("x.dat", &m, 0), 0);
    EXPECT_EQ(SaveActorFile("x.act", nullptr), 0u);
    EXPECT_EQ(SaveMaterialFile("x.mat", nullptr, 1), 0u);
    EXPECT_EQ(Failures().size(), 4u);
    TsModelFree(m);
}

// [SECTION] Materials and the document's values

namespace {

// Stands in for the document: the values live in a record that the material's user points at,
// and store/extract carry them in the material as the document does.
struct EditorMaterial
{
    // A non-zero word means the document has values for the material.
    uint32_t extras;
};

// A material with no user record reads as having no values.
uint32_t ExtrasWord(const ts_material* m)
{
    return m->user != nullptr ? static_cast<const EditorMaterial*>(m->user)->extras : 0;
}

// Store packs first into the low byte and second into the bits above it, copies the word into the
// first cell of map_transform, and sets the top flag bit to mark that the cell holds values.
ts_material* Store(ts_material* m, uint8_t first, uint8_t second)
{
    m->flags |= 0x80000000u;
    // With first = 0x07 and second = 0x0B the word is 0x0B07.
    const uint32_t word = uint32_t(second) << 8 | first;
    std::memcpy(&m->map_transform.m[0][0], &word, sizeof word);
    return m;
}

int Extract(ts_material* m, uint8_t* first, uint8_t* second)
{
    // Without the marker bit the cell is an ordinary matrix value and nothing is extracted.
    if ((m->flags & 0x80000000u) == 0)
        return 0;
    uint32_t word;
    std::memcpy(&word, &m->map_transform.m[0][0], sizeof word);
    // The cell is reset to the identity matrix and the marker cleared, so the material reads as
    // one that never held values.
    TsMatrix23Identity(&m->map_transform);
    m->flags &= ~0x80000000u;
    *first = uint8_t(word & 0xFF);
    *second = uint8_t((word >> 8) & 0xF);
    // second is masked to four bits, so 0x0B comes back whole while a larger value would lose its
    // upper bits.
    return 1;
}

// The order follows MaterialExtrasAccess: read the word, store the values, extract them.
const MaterialExtrasAccess kAccess = {ExtrasWord, Store, Extract};

} // namespace

TEST_F(EngineLayerSaveTest, TheDocumentsMaterialValuesTravelInTheFile)
{
    // The layer is given the test's functions, so saves call Store on materials with values.
    SetMaterialExtrasAccess(&kAccess);
    // a carries 0x0B07, b has a record whose word is 0, and c has no record at all.
    EditorMaterial withValues{0x0B07};
    EditorMaterial withoutValues{0};
    ts_material* a = TsMaterialAllocate("a");
    ts_material* b = TsMaterialAllocate("b");
    ts_material* c = TsMaterialAllocate("c");
    a->user = &withValues;
    b->user = &withoutValues;
    const uint32_t flagsBefore = a->flags;
    ts_material* list[3] = {a, b, c};
    const std::string file = (m_dir / "set.mat").string();
    EXPECT_EQ(SaveMaterialFile(file.c_str(), list, 3), 3u);

    // In memory the material is as it was.
    EXPECT_EQ(a->flags, flagsBefore);
    // Had the stored word stayed in the cell, m[0][0] would hold the bits of 0x0B07 instead of the
    // identity's 1.0.
    EXPECT_EQ(a->map_transform.m[0][0], 1.0f);

    ts_material* read[3] = {};
    ASSERT_EQ(TsMaterialLoadMany(file.c_str(), read, 3), 3u);
    uint8_t first = 0, second = 0;
    // The test's own Extract decodes what the file carried: 0x07 and 0x0B for a, and nothing for b
    // or c, since neither has the marker bit set.
    EXPECT_EQ(Extract(read[0], &first, &second), 1);
    EXPECT_EQ(first, 0x07);
    EXPECT_EQ(second, 0x0B);
    EXPECT_EQ(Extract(read[1], &first, &second), 0);
    EXPECT_EQ(Extract(read[2], &first, &second), 0);
    for (ts_material* m : read)
        TsMaterialFree(m);
    for (ts_material* m : list)
        TsMaterialFree(m);
    EXPECT_TRUE(Failures().empty());
}
