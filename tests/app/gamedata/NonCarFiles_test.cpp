// Physics-shape and non-car files: the worked example written byte for byte (nothing outside the
// project reads these files, so the expected texts are the only reference), one box over several
// models, the C locale under a decimal-comma locale, the refusals, and the names the tools derive.
#include "app/gamedata/NonCarFiles.h"

#include "platform/FileErrors.h"
#include "platform/WriteFault.h"
#include "support/DecimalCommaLocale.h"
#include "support/TempDir.h"
#include "tessera.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Each test starts the library and builds its models through Model. At the end the fixture frees
// those models and then calls TsEnd. dir gives each test its own folder for the files it writes.
class NonCarFilesTest : public ::testing::Test
{
protected:
    // If the library fails to start, the assertion stops the test before any model is allocated.
    void SetUp() override { ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK)); }
    void TearDown() override
    {
        // Models are freed while the library is still started, before TsEnd.
        for (ts_model* model : m_models)
            TsModelFree(model);
        TsEnd();
    }

    // Builds a model that holds only vertex positions, in the order given. The fixture keeps the
    // model for TearDown, so tests never free models themselves.
    ts_model* Model(std::initializer_list<ts_vector3> points)
    {
        // The vertex count comes from points.size(), so an empty list gives a model with no
        // vertices.
        ts_model* model = TsModelAllocate("shape", int32_t(points.size()), 0);
        int i = 0;
        for (const ts_vector3& p : points)
            model->vertices[i++].p = p;
        m_models.push_back(model);
        return model;
    }

    // The worked example: centre 1, 0.5, 2; extents 2, 1, 4; mass 125.
    ts_model* Example() { return Model({{{0, 0, 0}}, {{2, 0, 0}}, {{0, 1, 4}}}); }

    // Puts '\r' before every '\n', so "a\nb" becomes "a\r\nb". The expected texts are kept with
    // '\n' and converted only where a written file is compared.
    static std::string Crlf(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }

    TempDir dir;

private:
    std::vector<ts_model*> m_models;
};

// The vertices (0,0,0), (2,0,0) and (0,1,4) span x 0 to 2, y 0 to 1 and z 0 to 4. That gives
// centre 1, 0.5, 2 and extents 2, 1, 4, and both centre lines carry the same point. The
// physics-shape text ends at the extents line.
const char* const kExamplePhysicsShape =
    "1.000000, 0.500000, 2.000000\t\t\t// centre of mass position\n"
    "1.000000, 0.500000, 2.000000\t\t\t// centre of mass position when attached\n"
    "\n"
    "1\t\t\t\t\t// number of shapes\n"
    "\n"
    "polyhedron\n"
    "3\t\t\t\t\t// number of points\n"
    "0.000000, 0.000000, 0.000000\n"
    "2.000000, 0.000000, 0.000000\n"
    "0.000000, 1.000000, 4.000000\n"
    "\n"
    "2.000000, 1.000000, 4.000000\t\t\t\t// am width height and length\n";

// Wraps the same body in a version line and the non-car number. It adds the masses after the
// points and fixed lines after the extents. The mass 125 is the box volume 2 × 1 × 4 = 8 times
// 15.625, the same factor the two-model test shows.
const char* const kExampleNonCar =
    "101\t\t\t\t// version number\n"
    "\n"
    "5\t\t\t\t\t// non car number\n"
    "\n"
    "1.000000, 0.500000, 2.000000\t\t\t// centre of mass position\n"
    "1.000000, 0.500000, 2.000000\t\t\t// centre of mass position when attached\n"
    "\n"
    "1\t\t\t\t\t// number of shapes\n"
    "\n"
    "polyhedron\n"
    "3\t\t\t\t\t// number of points\n"
    "0.000000, 0.000000, 0.000000\n"
    "2.000000, 0.000000, 0.000000\n"
    "0.000000, 1.000000, 4.000000\n"
    "\n"
    "125.000000, 125.000000\t\t\t\t// mass unattached, mass attached\n"
    "2.000000, 1.000000, 4.000000\t\t\t\t// am width height and length\n"
    "0\t\t\t\t\t\t// bend angle before snapping\n"
    "0\t\t\t\t\t\t// torque (KN m) needed to move object\n"
    "// Materials for shrapnel\n"
    "1\n"
    "M14.MAT\n"
    "\n"
    "// start of keyword data\n"
    "\n"
    "END\n";

} // namespace

// The in-memory texts use '\n' (see the locale test), while the written files must carry CRLF, so
// line ends are converted on writing.
TEST_F(NonCarFilesTest, WritesTheWorkedExampleWithCrlfLineEnds)
{
    ts_model* models[] = {Example()};
    const std::string shape = (dir / "shape.txt").string();
    const std::string noncar = (dir / "05barrel.txt").string();
    std::string error;
    ASSERT_TRUE(WritePhysicsShapeFile(shape.c_str(), 1, models, &error)) << error;
    ASSERT_TRUE(WriteNonCarFile(5, noncar.c_str(), 1, models, &error)) << error;
    EXPECT_EQ(TempDir::Read(shape), Crlf(kExamplePhysicsShape));
    EXPECT_EQ(TempDir::Read(noncar), Crlf(kExampleNonCar));
}

// Under a locale with a decimal comma, the texts and the written file must still use a decimal
// point. Without that locale installed the test is skipped rather than passing without checking.
TEST_F(NonCarFilesTest, WritesNumbersInTheCLocaleWhateverTheUsersLocale)
{
    DecimalCommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no de_DE locale installed (scripts/install-deps generates de_DE.UTF-8)";
    ts_model* models[] = {Example()};
    EXPECT_EQ(PhysicsShapeText(1, models), kExamplePhysicsShape);
    EXPECT_EQ(NonCarText(5, 1, models), kExampleNonCar);
    const std::string path = (dir / "shape.txt").string();
    ASSERT_TRUE(WritePhysicsShapeFile(path.c_str(), 1, models));
    EXPECT_EQ(TempDir::Read(path), Crlf(kExamplePhysicsShape));
}

TEST_F(NonCarFilesTest, OneBoxOverTwoModelsAndOneShapeEach)
{
    // The box starts at the first vertex and takes every later one into account, model by model:
    // x -3 to 1, y -2 to 0.5, z 0 to 6.
    ts_model* models[] = {Model({{{1, 0, 0}}, {{-1, 0.5f, 2}}}),
                          Model({{{-3, -2, 6}}, {{0, 0, 1}}, {{0.5f, 0, 0}}})};
    // The centre is the box midpoint: x (-3 + 1) / 2 = -1, y (-2 + 0.5) / 2 = -0.75, z (0 + 6) / 2
    // = 3. The extents are 4, 2.5 and 6, and the mass is 60 × 15.625 = 937.5. Each model becomes
    // one polyhedron with its own points, in order.
    const std::string text = NonCarText(12, 2, models);
    const std::string expected =
        "101\t\t\t\t// version number\n\n"
        "12\t\t\t\t\t// non car number\n\n"
        "-1.000000, -0.750000, 3.000000\t\t\t// centre of mass position\n"
        "-1.000000, -0.750000, 3.000000\t\t\t// centre of mass position "
        "when attached\n\n"
        "2\t\t\t\t\t// number of shapes\n"
        "\npolyhedron\n"
        "2\t\t\t\t\t// number of points\n"
        "1.000000, 0.000000, 0.000000\n"
        "-1.000000, 0.500000, 2.000000\n"
        "\npolyhedron\n"
        "3\t\t\t\t\t// number of points\n"
        "-3.000000, -2.000000, 6.000000\n"
        "0.000000, 0.000000, 1.000000\n"
        "0.500000, 0.000000, 0.000000\n"
        "\n937.500000, 937.500000\t\t\t\t// mass unattached, mass attached\n"
        "4.000000, 2.500000, 6.000000\t\t\t\t// am width height and length\n"
        "0\t\t\t\t\t\t// bend angle before snapping\n";
    // Only the text up to the bend-angle line is compared; the lines after it are not checked
    // here.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The physics-shape file takes the same body.
    const std::string shape = PhysicsShapeText(2, models);
    // The shape text has no version or number lines, so only its shapes and its extents line are
    // searched for.
    EXPECT_NE(shape.find("2\t\t\t\t\t// number of shapes\n\npolyhedron\n2\t"), std::string::npos);
    EXPECT_NE(shape.find("\n4.000000, 2.500000, 6.000000\t\t\t\t// am width height and length\n"),
              std::string::npos);
}

TEST_F(NonCarFilesTest, AModelWithoutVerticesAfterTheFirstWritesAnEmptyShape)
{
    // The box comes from the first model alone, so the extents stay 2, 1, 4. The empty model still
    // gets a polyhedron with zero points.
    ts_model* models[] = {Example(), Model({})};
    const std::string text = PhysicsShapeText(2, models);
    EXPECT_NE(
        text.find("\npolyhedron\n0\t\t\t\t\t// number of points\n\n2.000000, 1.000000, 4.000000"),
        std::string::npos)
        << text;
}

TEST_F(NonCarFilesTest, RefusesWhatHasNoVertexToStartFrom)
{
    // A model without vertices is refused only when it comes first; a later empty one writes an
    // empty shape, as the test above shows. A null vertex array is refused in any place.
    ts_model* example = Example();
    ts_model* empty = Model({});
    ts_model* withoutArray = Model({{{1, 1, 1}}});
    withoutArray->vertices = nullptr; // as a prepared model the engine may drop its vertices
    ts_model* emptyFirst[] = {empty, example};
    ts_model* nullEntry[] = {example, nullptr};
    ts_model* noArray[] = {example, withoutArray};
    struct Case
    {
        const char* name;
        int count;
        ts_model** models;
    };
    const Case cases[] = {
        {"no models", 0, emptyFirst},   {"a negative count", -1, emptyFirst},
        {"no array", 1, nullptr},       {"a first model without vertices", 2, emptyFirst},
        {"a null entry", 2, nullEntry}, {"a model whose vertex array is gone", 2, noArray},
    };
    // Every case uses the same path, so the exists check after each case shows that neither writer
    // created the file.
    const std::string path = (dir / "refused.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(WritePhysicsShapeFile(path.c_str(), c.count, c.models, &error));
        EXPECT_EQ(error, kNoModelToWrite);
        // The error is cleared so that the second writer's message is checked on its own, not
        // carried over from the first.
        error.clear();
        EXPECT_FALSE(WriteNonCarFile(1, path.c_str(), c.count, c.models, &error));
        EXPECT_EQ(error, kNoModelToWrite);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The fault cases aim at an existing file whose old text is longer than the new one. A partial
// overwrite would therefore also show in the check after the loop.
TEST_F(NonCarFilesTest, AFileThatCannotBeMadeIsReportedWithItsReasonAndTheOldOneKept)
{
    ts_model* models[] = {Example()};
    const std::string old = "old contents that are longer than the new\n";
    const std::string kept = dir.Write("kept.txt", old).string();
    // A folder bearing a file's name is the target of the "Is a folder" case.
    std::filesystem::create_directories(dir / "taken.txt");
    struct Case
    {
        const char* name;
        std::string path;
        int fault; // the errno the first write of the file meets (0: none)
        const char* reason;
    };
    const Case cases[] = {
        {"a folder that is not there", (dir / "no such folder" / "shape.txt").string(), 0,
         "No such file or folder"},
        {"a folder where the file goes", (dir / "taken.txt").string(), 0, "Is a folder"},
        {"a full disk", kept, ENOSPC, "No space left on the device"},
        {"a failing device", kept, EIO, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool nonCar : {false, true}) {
            // The fault is armed again before each writer and cleared right after it, so neither
            // writer meets one left over from the other or from an earlier case.
            if (c.fault != 0)
                platform::FailWriteOnce(c.path, 1, c.fault);
            std::string error;
            EXPECT_FALSE(nonCar ? WriteNonCarFile(1, c.path.c_str(), 1, models, &error)
                                : WritePhysicsShapeFile(c.path.c_str(), 1, models, &error));
            platform::ClearWriteFault();
            // Both writers give the same two-line message: the quoted path, then the reason
            // followed by the path again.
            EXPECT_EQ(error, "Could not create '" + c.path + "'.\n" + c.reason + ": " + c.path);
        }
    }
    // After every failed write the old file is unchanged and the folder is still a folder.
    EXPECT_EQ(TempDir::Read(kept), old);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.txt"));

    // No file name: nothing was written, so no reason is given, not even one noted before.
    platform::NoteFileError(EACCES, kept);
    std::string error;
    EXPECT_FALSE(WriteNonCarFile(1, "", 1, models, &error));
    EXPECT_EQ(error, "Could not create ''.");

    // An existing file is replaced whole.
    ASSERT_TRUE(WritePhysicsShapeFile(kept.c_str(), 1, models));
    EXPECT_EQ(TempDir::Read(kept), Crlf(kExamplePhysicsShape));
}

// Only the last extension of the file name is replaced, whatever its case. Dots in folder names
// and in the stem stay, and a name without an extension gets ".txt" appended.
TEST(NonCarNames, PhysicsShapeFileTakesTheExtensionOfTheFileNameOnly)
{
    struct Case
    {
        const char* asc;
        const char* txt;
    };
    const Case cases[] = {
        {"C:\\old.cars\\wheel.asc", "C:\\old.cars\\wheel.txt"},
        {"/data/old.cars/wheel.ASC", "/data/old.cars/wheel.txt"},
        {"/data/a.b.asc", "/data/a.b.txt"},
        {"/data/old.cars/wheel", "/data/old.cars/wheel.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhysicsShapeFilePath(c.asc), c.txt) << c.asc;
}

// The number is the one or two digits right after the '&' in the file name. The name is what
// remains once the '&', the number and the extension are removed. The box path puts "_box.ASC"
// after that name in the same folder, and the text path drops only the '&'. In "&123box" the third
// digit joins the name as "3box". A name without '&', or without a digit right after it, is
// refused, as is an '&' found only in a folder name.
TEST(NonCarNames, AccessoryNamesComeFromTheFileName)
{
    struct Case
    {
        const char* path;
        bool accepted;
        int number;
        const char* box;
        const char* text;
    };
    const Case cases[] = {
        {"C:\\acc\\&05barrel.kdf", true, 5, "C:\\acc\\barrel_box.ASC", "C:\\acc\\05barrel.txt"},
        {"/acc/&12crate.kdf", true, 12, "/acc/crate_box.ASC", "/acc/12crate.txt"},
        {"/acc.v2/&08cone.KDF", true, 8, "/acc.v2/cone_box.ASC", "/acc.v2/08cone.txt"},
        // One digit: the name starts right after it.
        {"/acc/&5barrel.kdf", true, 5, "/acc/barrel_box.ASC", "/acc/5barrel.txt"},
        // At most two digits are the number.
        {"/acc/&123box.kdf", true, 12, "/acc/3box_box.ASC", "/acc/123box.txt"},
        {"/acc/ramp&07.kdf", true, 7, "/acc/ramp_box.ASC", "/acc/ramp07.txt"},
        {"/acc/barrel.kdf", false, 0, "", ""},
        {"/acc/&barrel.kdf", false, 0, "", ""},
        {"/acc/& 5barrel.kdf", false, 0, "", ""},
        {"/acc/&-5barrel.kdf", false, 0, "", ""},
        // An "&" in a folder name is not the accessory's.
        {"/a&05/barrel.kdf", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AccessoryNames names;
        ASSERT_EQ(ParseAccessoryPath(c.path, &names), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(names.number, c.number);
        EXPECT_EQ(names.boxPath, c.box);
        EXPECT_EQ(names.textPath, c.text);
    }
}

// Up to two leading decimal digits of the file name form the number: "08" and "09" read as 8 and
// 9, and "123" as 12. A name that does not start with a digit, for example one starting with '-'
// or a space, is refused. So are digits that stand only in a folder name, and an empty path.
TEST(NonCarNames, NonCarNumberIsDecimalAtTheStartOfTheFileName)
{
    struct Case
    {
        const char* path;
        bool accepted;
        int number;
    };
    const Case cases[] = {
        {"12crate.txt", true, 12},  {"7crate.txt", true, 7},    {"08crate.txt", true, 8},
        {"09crate.txt", true, 9},   {"123crate.txt", true, 12}, {"/x/12crate.txt", true, 12},
        {"C:\\x\\05.txt", true, 5}, {"crate.txt", false, 0},    {"/12x/crate.txt", false, 0},
        {"-5crate.txt", false, 0},  {" 5crate.txt", false, 0},  {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The number starts at -1, so a value left unset would show; only accepted cases check it.
        int number = -1;
        ASSERT_EQ(ParseNonCarNumber(c.path, &number), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(number, c.number);
        }
    }
}

// An identifier that does not start with '&' gets a prefix: '&' and the number right-aligned in
// two places, so 5 gives "& 5" and 12 gives "&12". An identifier that starts with '&' comes back
// unchanged, even a lone "&". Null or empty gives the prefix alone.
TEST(NonCarNames, AccessoryIdentifierTakesTheNumberInTwoPlaces)
{
    struct Case
    {
        int number;
        const char* identifier;
        const char* expected;
    };
    const Case cases[] = {
        {5, "barrel", "& 5barrel"},    {12, "barrel", "&12barrel"},
        {5, "&05barrel", "&05barrel"}, {7, "", "& 7"},
        {0, nullptr, "& 0"},           {3, "&", "&"},
    };
    // A null identifier is printed as "(null)", because inserting a null char pointer into a
    // stream is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(AccessoryIdentifier(c.number, c.identifier), c.expected)
            << (c.identifier != nullptr ? c.identifier : "(null)");
}
