// CDataFile: the exact lines of every writer, the readers' rules, whole files, the header date,
// line ends, locale independence and failing writes.
#include "app/gamedata/DataFile.h"

#include "RecordTestKit.h"
#include "TestRecords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <functional>
#include <limits>
#include <string>
#include <sys/resource.h>

namespace {

// Checks CDataFile through its in-memory text mode and, in a few cases, on disk: the exact line
// each writer emits, how readers skip blank and comment lines, cut values at the first comment
// mark and reject what they cannot parse, and how whole records go through WriteFile and ReadFile.
// Written opens a fresh file for text writing, runs one writer, closes it and returns the text, so
// writer checks compare whole strings down to the CRLF ends. Reader checks feed text to
// OpenReadText and look at the return value, the destination and ReadDamaged together. kMatrix
// holds three unit rows and a last row of 10, 20, 30.5, so the one-line and row forms of the
// matrix differ visibly.
const float kMatrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30.5f};

// What one writer call leaves in a fresh in-memory file.
std::string Written(const std::function<int(CDataFile&)>& write, bool plain = false)
{
    // Plain mode lasts for this call only; with it on, the writers drop the key comments, which is
    // what the expected plain strings rely on.
    recordkit::PlainMode mode(plain);
    CDataFile file;
    EXPECT_TRUE(file.OpenWriteText());
    // Every writer returns 1 on success, so any other result is reported here while the text
    // written so far is still returned for comparison.
    EXPECT_EQ(write(file), 1);
    EXPECT_TRUE(file.Close());
    // The text is read only after Close, so whatever Close adds or finishes is part of the
    // compared string.
    return file.WrittenText();
}

} // namespace

TEST(DataFile, WritersWriteTheirExactLines)
{
    // The 2-, 3- and 4-float writers take leading elements of this one array, so each longer line
    // repeats the shorter one's numbers.
    const float v[4] = {0.5f, -2.0f, 3.25f, 100.0f};
    struct Case
    {
        const char* name;
        std::function<int(CDataFile&)> write;
        const char* comment;
        const char* plain;
    };
    // Strings shorter than the comment column are padded with blanks so that "//" starts at a
    // fixed column: a 2-byte text gets 26 blanks, as the last check of
    // TextsKeepEveryByteThroughAWriteAndARead shows. Longer values such as the 30-character string
    // meet "//" with no blank. Floats always carry six decimals, so 1e-7 comes out as 0.000000.
    // The row form of the matrix puts the key comment only on its first row and writes four lines.
    const Case kCases[] = {
        {"int", [](CDataFile& f) { return f.WriteInt(-42, "Key"); },
         "-42                         // Key\r\n", "-42\r\n"},
        {"unsigned", [](CDataFile& f) { return f.WriteUnsigned(4294967295u, "Key"); },
         "4294967295                  // Key\r\n", "4294967295\r\n"},
        {"float", [](CDataFile& f) { return f.WriteFloat(1.5f, "Key"); },
         "1.500000                    // Key\r\n", "1.500000\r\n"},
        {"tiny float", [](CDataFile& f) { return f.WriteFloat(1e-7f, "Key"); },
         "0.000000                    // Key\r\n", "0.000000\r\n"},
        {"two floats", [&](CDataFile& f) { return f.WriteVector2(v, "Key"); },
         "0.500000,-2.000000          // Key\r\n", "0.500000,-2.000000\r\n"},
        {"three floats", [&](CDataFile& f) { return f.WriteVector3(v, "Key"); },
         "0.500000,-2.000000,3.250000  // Key\r\n", "0.500000,-2.000000,3.250000\r\n"},
        {"four floats", [&](CDataFile& f) { return f.WriteVector4(v, "Key"); },
         "0.500000,-2.000000,3.250000,100.000000// Key\r\n",
         "0.500000,-2.000000,3.250000,100.000000\r\n"},
        {"vector2 structure",
         [](CDataFile& f) {
             const ts_vector2 s = {{0.5f, -2.0f}};
             return f.WriteVector2(&s, "Key");
         },
         "0.500000,-2.000000          // Key\r\n", "0.500000,-2.000000\r\n"},
        {"vector4 structure",
         [](CDataFile& f) {
             const ts_vector4 s = {{0.5f, -2.0f, 3.25f, 100.0f}};
             return f.WriteVector4(&s, "Key");
         },
         "0.500000,-2.000000,3.250000,100.000000// Key\r\n",
         "0.500000,-2.000000,3.250000,100.000000\r\n"},
        {"matrix on one line", [](CDataFile& f) { return f.WriteMatrix34(kMatrix, "Key"); },
         "1.000000,0.000000,0.000000, 0.000000,1.000000,0.000000, 0.000000,0.000000,1.000000, "
         "10.000000,20.000000,30.500000 // Key\r\n",
         "1.000000,0.000000,0.000000, 0.000000,1.000000,0.000000, 0.000000,0.000000,1.000000, "
         "10.000000,20.000000,30.500000\r\n"},
        {"matrix in rows",
         [](CDataFile& f) { return f.WriteMatrix34(kMatrix, "Key", kKindMatrix | kTypeRows); },
         "1.000000,0.000000,0.000000 // Key\r\n0.000000,1.000000,0.000000\r\n"
         "0.000000,0.000000,1.000000\r\n10.000000,20.000000,30.500000\r\n",
         "1.000000,0.000000,0.000000\r\n0.000000,1.000000,0.000000\r\n"
         "0.000000,0.000000,1.000000\r\n10.000000,20.000000,30.500000\r\n"},
        {"string", [](CDataFile& f) { return f.WriteString("Smash Name Here", "Identifier"); },
         "Smash Name Here             // Identifier\r\n", "Smash Name Here\r\n"},
        {"long string",
         [](CDataFile& f) { return f.WriteString("abcdefghijklmnopqrstuvwxyz0123", "K"); },
         "abcdefghijklmnopqrstuvwxyz0123// K\r\n", "abcdefghijklmnopqrstuvwxyz0123\r\n"},
        {"comment", [](CDataFile& f) { return f.WriteComment("Wheels entry #1"); },
         "// Wheels entry #1\r\n", "// Wheels entry #1\r\n"},
        {"empty comment", [](CDataFile& f) { return f.WriteComment(nullptr); }, "// \r\n",
         "// \r\n"},
    };
    // Each case runs twice, once with key comments and once in plain mode, from the same writer
    // call.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.write), c.comment);
        EXPECT_EQ(Written(c.write, true), c.plain);
    }
}

TEST(DataFile, WithoutAKeyWritersUseThePlainForm)
{
    // A null key falls back to the plain form even when plain mode is off.
    EXPECT_EQ(Written([](CDataFile& f) { return f.WriteString("START OF DATA", nullptr); }),
              "START OF DATA\r\n");
    EXPECT_EQ(Written([](CDataFile& f) { return f.WriteInt(7, nullptr); }), "7\r\n");
}

TEST(DataFile, AValueNeverSpansTwoLines)
{
    // Line breaks in the value and in the key turn into blanks, one per byte, so "\r\n" becomes
    // two blanks and the file keeps one line per value.
    EXPECT_EQ(Written([](CDataFile& f) { return f.WriteString("two\r\nlines", "Key\nK"); }),
              "two  lines                  // Key K\r\n");
}

TEST(DataFile, WritersRefuseAClosedFileAndMissingValues)
{
    CDataFile file;
    const float v[12] = {};
    // A file that was never opened makes every writer return 0, WriteHeader and WriteFile
    // included.
    EXPECT_EQ(file.WriteInt(1, "K"), 0);
    EXPECT_EQ(file.WriteFloat(1, "K"), 0);
    EXPECT_EQ(file.WriteVector3(v, "K"), 0);
    EXPECT_EQ(file.WriteString("x", "K"), 0);
    EXPECT_EQ(file.WriteComment("x"), 0);
    EXPECT_EQ(file.WriteHeader(), 0);
    EXPECT_EQ(file.WriteFile(nullptr), 0);

    ASSERT_TRUE(file.OpenWriteText());
    // With the file open, a null value pointer is refused for each writer without emitting
    // anything, and Close still succeeds with empty text.
    EXPECT_EQ(file.WriteVector2(static_cast<const float*>(nullptr), "K"), 0);
    EXPECT_EQ(file.WriteVector3(static_cast<const float*>(nullptr), "K"), 0);
    EXPECT_EQ(file.WriteVector4(static_cast<const float*>(nullptr), "K"), 0);
    EXPECT_EQ(file.WriteVector4(static_cast<const ts_vector4*>(nullptr), "K"), 0);
    EXPECT_EQ(file.WriteMatrix34(static_cast<const float*>(nullptr), "K"), 0);
    EXPECT_EQ(file.WriteString(static_cast<const char*>(nullptr), "K"), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.WrittenText(), "");

    CDataFile reading;
    ASSERT_TRUE(reading.OpenReadText("1\n"));
    // A file opened for reading refuses writes as well.
    EXPECT_EQ(reading.WriteInt(1, "K"), 0);
}

TEST(DataFile, HeaderNamesTheDateFromTheClock)
{
    // FormatHeaderDate takes the clock's value, so a fixed clock gives a fixed text.
    EXPECT_EQ(CDataFile::FormatHeaderDate(FixedClock()), "Sunday, December 06, 2026");
    // The clock is installed before WriteHeader so that the header line can be compared exactly;
    // each check of header text sets it again rather than rely on an earlier call.
    CDataFile::SetClock(FixedClock);
    EXPECT_EQ(Written([](CDataFile& f) { return f.WriteHeader(); }),
              "// Korvane Data File.\r\n// Generated by Quorvel2.\r\n"
              "// Created: Sunday, December 06, 2026\r\n\r\n");
    // In plain mode WriteHeader writes nothing and returns 0, so plain files start directly with
    // their identifier.
    recordkit::PlainMode plain(true);
    CDataFile file;
    ASSERT_TRUE(file.OpenWriteText());
    EXPECT_EQ(file.WriteHeader(), 0);
    file.Close();
    EXPECT_EQ(file.WrittenText(), "");
}

TEST(DataFile, WriteFileWithoutARecordNamesNone)
{
    CDataFile::SetClock(FixedClock);
    // Without a record WriteFile still writes the header and then the identifier line with NONE.
    EXPECT_EQ(Written([](CDataFile& f) { return f.WriteFile(nullptr); }),
              "// Korvane Data File.\r\n// Generated by Quorvel2.\r\n"
              "// Created: Sunday, December 06, 2026\r\n\r\n"
              "NONE                        // File Type Identifier\r\n");
    EXPECT_EQ(Written([](CDataFile& f) { return f.WriteFile(nullptr); }, true), "NONE\r\n");
}

// [SECTION] Readers

TEST(DataFile, DataLinesSkipBlankAndCommentLines)
{
    CDataFile file;
    // Whole comment lines, indented or not, and lines of only blanks and tabs are skipped; a value
    // is trimmed at both ends.
    ASSERT_TRUE(file.OpenReadText("// header\r\n\r\n   \t\r\n    // indented comment\n"
                                  "  first value  // key\r\n\t//\nsecond\n   \nthird"));
    std::string value;
    ASSERT_EQ(file.ReadValueText(value), 1);
    EXPECT_EQ(value, "first value");
    // LineBuffer keeps the line without its leading blanks and line end, but with its comment.
    EXPECT_EQ(file.LineBuffer(), "first value  // key");
    ASSERT_EQ(file.ReadValueText(value), 1);
    EXPECT_EQ(value, "second");
    ASSERT_EQ(file.ReadValueText(value), 1);
    EXPECT_EQ(value, "third") << "the last line needs no line end";
    // At the end the reader returns 0 and leaves the destination as it was.
    EXPECT_EQ(file.ReadValueText(value), 0);
    EXPECT_EQ(value, "third") << "unchanged at the end";
    EXPECT_EQ(file.ReadDataLine(), 0);
}

TEST(DataFile, PeekGivesTheNextValueWithoutTakingIt)
{
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText("first // key\r\n// comment\r\n\r\n  second  \r\n"));
    std::string value;
    ASSERT_EQ(file.ReadValueText(value), 1);
    // Peek skips comment and blank lines exactly as a read does, but the same value is found again
    // by the next Peek or Read.
    ASSERT_EQ(file.PeekValueText(value), 1);
    EXPECT_EQ(value, "second");
    // Peeking does not replace LineBuffer, which still holds the last line actually read.
    EXPECT_EQ(file.LineBuffer(), "first // key") << "the last line read stays";
    ASSERT_EQ(file.PeekValueText(value), 1);
    EXPECT_EQ(value, "second");
    ASSERT_EQ(file.ReadValueText(value), 1);
    EXPECT_EQ(value, "second");
    value = "kept";
    // Peek at the end returns 0 and leaves its destination.
    EXPECT_EQ(file.PeekValueText(value), 0);
    EXPECT_EQ(value, "kept") << "unchanged at the end";
}

TEST(DataFile, ValueTextStopsAtTheFirstComment)
{
    struct Case
    {
        const char* line;
        const char* value;
    };
    // The value stops at the first "//" even without a blank before it, so "a//b//c" gives "a";
    // trailing blanks, tabs and a lone CR are trimmed.
    static const Case kCases[] = {
        {"abc // key", "abc"},
        {"abcdefghijklmnopqrstuvwxyz0123// K", "abcdefghijklmnopqrstuvwxyz0123"},
        {"a//b//c", "a"},
        {"spaces inside   \t ", "spaces inside"},
        {"tail\r", "tail"},
    };
    for (const Case& c : kCases) {
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(c.line));
        std::string value;
        EXPECT_EQ(file.ReadString(&value), 1) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(DataFile, NumberReadersFollowScanRules)
{
    struct Case
    {
        const char* name;
        const char* line;
        int result;
        int asInt;
    };
    // Integers follow base prefixes: a leading 0 reads octal and 0x reads hexadecimal, so "08"
    // stops at the 8 and gives 0. Trailing text after the digits is ignored, so "1.9" gives 1.
    // Text with no number, or a value past 32 bits, fails and leaves the destination at 99.
    static const Case kInts[] = {
        {"decimal", "42  // k", 1, 42},
        {"negative", "-7", 1, -7},
        {"octal", "010", 1, 8},
        {"hexadecimal", "0x10", 1, 16},
        {"stops at a bad digit", "08", 1, 0},
        {"trailing text ignored", "12abc", 1, 12},
        {"not a number", "abc", 0, 99},
        {"beyond 32 bits", "99999999999", 0, 99},
        {"float text", "1.9", 1, 1},
    };
    for (const Case& c : kInts) {
        SCOPED_TRACE(c.name);
        CDataFile file;
        // A second line holding 5 follows each case, to show that even a failed read takes its
        // line.
        ASSERT_TRUE(file.OpenReadText(std::string(c.line) + "\r\n5\r\n"));
        int value = 99;
        EXPECT_EQ(file.ReadInt(&value), c.result);
        EXPECT_EQ(value, c.asInt);
        EXPECT_EQ(file.ReadInt(&value), 1) << "the bad line was consumed";
        EXPECT_EQ(value, 5);
    }

    struct UnsignedCase
    {
        const char* line;
        int result;
        uint32_t value;
    };
    // The unsigned reader does not take the 0x prefix: "0x10" reads the 0 and stops. "-1" wraps to
    // 4294967295, while 4294967296 is out of range and fails, leaving 7.
    static const UnsignedCase kUnsigned[] = {
        {"3", 1, 3u},          {"-1", 1, 4294967295u}, {"4294967295", 1, 4294967295u},
        {"4294967296", 0, 7u}, {"0x10", 1, 0u},        {"x", 0, 7u},
    };
    for (const UnsignedCase& c : kUnsigned) {
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(c.line));
        uint32_t value = 7;
        EXPECT_EQ(file.ReadUnsigned(&value), c.result) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(DataFile, FloatReadersNeedEveryValue)
{
    struct Case
    {
        const char* name;
        const char* line;
        int count; // values the reader takes: 1, 2, 3, 4 or 12
        int result;
    };
    // Components are separated by commas; a blank after a comma is allowed, a blank before one
    // fails. A line with too few components fails. NaN, infinity and values past the float range,
    // such as 1e39, are refused wherever they stand.
    static const Case kCases[] = {
        {"padded float with comment", "1.5                         // Key", 1, 1},
        {"bare float", "1.5", 1, 1},
        {"no number", "none", 1, 0},
        {"pair", "1.5,2.5", 2, 1},
        {"blank after comma", "1.5, 2.5", 2, 1},
        {"blank before comma", "1.5 ,2.5", 2, 0},
        {"pair short", "1.5", 2, 0},
        {"three", "1,2,3 // k", 3, 1},
        {"three short", "1,2", 3, 0},
        {"four packed with comment", "1.000000,2.000000,3.000000,4.000000// k", 4, 1},
        {"matrix with row blanks", "1,0,0, 0,1,0, 0,0,1, 1.5,2.5,3.5 // Key", 12, 1},
        {"matrix short", "1,0,0, 0,1,0, 0,0,1, 1.5,2.5", 12, 0},
        // Non-finite values have no form the writers give: a file holding one is damaged.
        {"not a number", "nan                         // Key", 1, 0},
        {"infinity", "inf", 1, 0},
        {"beyond the float range", "1e39", 1, 0},
        {"not a number in a pair", "nan,2.5", 2, 0},
        {"beyond the range in three", "1,1e39,3 // k", 3, 0},
        {"below the range in four", "1,2,3,-1e39", 4, 0},
        {"infinity in a matrix", "1,0,0, 0,1,0, 0,0,1, 1.5,2.5,-inf // Key", 12, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(c.line));
        // Every slot starts at -9, so any value written by a failed read would show up.
        float values[12];
        for (float& v : values)
            v = -9.0f;
        int result = 0;
        switch (c.count) {
        case 1:
            result = file.ReadFloat(values);
            break;
        case 2:
            result = file.ReadVector2(values);
            break;
        case 3:
            result = file.ReadVector3(values);
            break;
        case 4:
            result = file.ReadVector4(values);
            break;
        default:
            result = file.ReadMatrix34(values);
            break;
        }
        EXPECT_EQ(result, c.result);
        // Over these cases ReadDamaged is set exactly when the read fails.
        EXPECT_EQ(file.ReadDamaged(), c.result == 0);
        if (c.result == 1) {
            // The 1- and 2-value cases start with 1.5 and the others with 1; for the 12-value
            // matrix the last slot must be 3.5.
            EXPECT_EQ(values[0], 1.0f + (c.count == 1 || c.count == 2 ? 0.5f : 0.0f));
            if (c.count == 12) {
                EXPECT_EQ(values[11], 3.5f);
            }
        } else {
            // A failed read leaves all of its slots untouched, even the components that did parse
            // before the bad one.
            for (float v : values)
                EXPECT_EQ(v, -9.0f) << "a failed read leaves its destination";
        }
    }
}

TEST(DataFile, WritersRefuseValuesTheReadersWouldNotTake)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each array holds one non-finite value among finite ones, so a single bad component has to
    // stop the whole line.
    const float pair[2] = {1.0f, nan};
    const float three[3] = {inf, 0.0f, 0.0f};
    const float four[4] = {0.0f, 0.0f, 0.0f, -inf};
    float matrix[12] = {};
    matrix[11] = nan;
    struct Case
    {
        const char* name;
        std::function<int(CDataFile&)> write;
    };
    const Case kCases[] = {
        {"float", [&](CDataFile& f) { return f.WriteFloat(nan, "Key"); }},
        {"plain float", [&](CDataFile& f) { return f.WriteFloat(inf, nullptr); }},
        {"two floats", [&](CDataFile& f) { return f.WriteVector2(pair, "Key"); }},
        {"three floats", [&](CDataFile& f) { return f.WriteVector3(three, "Key"); }},
        {"four floats", [&](CDataFile& f) { return f.WriteVector4(four, "Key"); }},
        {"matrix", [&](CDataFile& f) { return f.WriteMatrix34(matrix, "Key"); }},
        {"rows matrix", [&](CDataFile& f) { return f.WriteMatrix34(matrix, "Key", kTypeRows); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CDataFile file;
        ASSERT_TRUE(file.OpenWriteText());
        // The writer returns 0 and writes no part of the line. Failed stays set, so Close then
        // returns false.
        EXPECT_EQ(c.write(file), 0);
        EXPECT_EQ(file.WrittenText(), "") << "nothing of the value is written";
        EXPECT_TRUE(file.Failed());
        EXPECT_FALSE(file.Close()) << "the whole write fails, so a save reports it";
    }
}

TEST(DataFile, TextsKeepEveryByteThroughAWriteAndARead)
{
    struct Case
    {
        const char* name;
        std::string value;
    };
    // NUL bytes are ordinary characters here: they neither end the text on write nor cut it on
    // read, whether they come first, alone, inside or past the column.
    const Case kCases[] = {
        {"a NUL byte first", std::string("\0abc", 4)},
        {"a NUL byte alone", std::string("\0", 1)},
        {"a NUL byte inside", std::string("ab\0cd", 5)},
        {"longer than the column", std::string(40, 'x') + std::string("\0", 1)},
    };
    for (const Case& c : kCases) {
        for (bool plain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (plain ? ", plain" : ", with its key"));
            const std::string text =
                Written([&](CDataFile& f) { return f.WriteString(c.value, "Key"); }, plain);
            CDataFile file;
            ASSERT_TRUE(file.OpenReadText(text));
            std::string read;
            ASSERT_EQ(file.ReadString(&read), 1);
            EXPECT_EQ(read, c.value);
            EXPECT_FALSE(file.ReadDamaged());
        }
    }
    // A NUL byte counts toward the column: 2 bytes plus 26 blanks bring "//" to column 28.
    EXPECT_EQ(Written([](CDataFile& f) { return f.WriteString(std::string("\0x", 2), "Key"); }),
              std::string("\0x", 2) + std::string(26, ' ') + "// Key\r\n");
}

// A value of 28 characters or more meets its comment with no blank between them: one that ends in
// "/" must still read back with its "/", and its file must settle at the first write.
TEST(DataFile, TextsEndingInASlashSettleAtTheFirstWrite)
{
    // The record class names TestRecord and how to make one, so that ReadRecord can build the
    // copy.
    const recordkit::RecordClass cls = {"TestRecord", [] { return std::make_unique<CTestRecord>(); },
                                        true};
    const std::string path = "folders/subfolder/part_name_0123456789abcdef";
    // Lengths from 26 to 40 span the column of 28, so values end in "/" both before it and past
    // it.
    for (size_t length = 26; length <= 40; ++length) {
        const std::string value = path.substr(0, length - 1) + "/";
        SCOPED_TRACE(value);
        // The second-to-last character must not be "/", since "//" at the end would be taken as
        // the start of the comment.
        ASSERT_NE(value[length - 2], '/') << "\"//\" at the end is no value the editors keep";
        CTestRecord record;
        record.m_text = value;
        record.m_file = value;
        record.m_actor = value;
        // The same value goes into three text fields and one array element, so each text path of
        // the record is checked.
        ASSERT_EQ(CDataObject::ResizeArray(&record.m_texts, 1), 1);
        record.m_texts.Elements<std::string>()[0] = value;

        const std::string written = recordkit::WriteRecord(record, true);
        // Below 28 characters the value is padded to the column, so a length of 26 gets 2 blanks.
        // From 28 on it gets one blank, so its last "/" never joins the "//" into "///".
        const std::string line =
            value + std::string(length < 28 ? 28 - length : 1, ' ') + "// Text value\r\n";
        EXPECT_NE(written.find("\n" + line), std::string::npos)
            << "shorter values keep their column, longer ones one blank:\n"
            << written;
        recordkit::ExpectFixedPoint(cls, record);
        for (bool plain : {false, true}) {
            SCOPED_TRACE(plain ? "plain" : "with comments");
            std::unique_ptr<CDataObject> read =
                recordkit::ReadRecord(cls, recordkit::WriteRecord(record, true, plain));
            ASSERT_NE(read, nullptr);
            const CTestRecord& copy = static_cast<const CTestRecord&>(*read);
            EXPECT_EQ(copy.m_text, value);
            EXPECT_EQ(copy.m_file, value);
            EXPECT_EQ(copy.m_actor, value);
            ASSERT_EQ(copy.m_texts.count, 1);
            EXPECT_EQ(copy.m_texts.Elements<std::string>()[0], value);
        }
    }
}

// TextReadsBack names exactly the texts that a write and a read give back, in both forms and on
// either side of the column.
TEST(DataFile, TextReadsBackTellsWhatAWriteGivesBack)
{
    // Thirty filler characters push a text past the column, so the cases cover both the padded and
    // the unpadded case.
    const std::string fill(30, 'x');
    struct Case
    {
        const char* name;
        std::string text;
        bool readsBack;
    };
    // The round trip loses leading and trailing blanks, tabs, vertical tabs and form feeds to
    // trimming, everything from "//" on to the comment cut, and line breaks to blanks; an empty or
    // blank-only text gives no value at all.
    const Case kCases[] = {
        {"a word", "word", true},
        {"a slash inside", "a/b", true},
        {"a slash first", "/abc", true},
        {"a slash alone", "/", true},
        {"a slash last", "abc/", true},
        {"slashes apart", "a/ /b/", true},
        {"a long text ending in a slash", fill + "/", true},
        {"27 characters ending in a slash", std::string(26, 'y') + "/", true},
        {"blanks and a tab inside", "in \t side", true},
        {"a long text with a tab inside", fill + "\t/", true},
        {"a comment mark inside", "a//b", false},
        {"a comment mark last", fill + "//", false},
        {"a comment mark alone", "//", false},
        {"a blank first", " lead", false},
        {"a blank last", "trail ", false},
        {"a tab last", fill + "/\t", false},
        {"a vertical tab first", "\vvt", false},
        {"a form feed last", "ff\f", false},
        {"a line break", "two\nlines", false},
        {"a carriage return", "cr\r", false},
        {"blanks only", "   ", false},
        {"empty", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDataFile::TextReadsBack(c.text), c.readsBack);
        for (bool plain : {false, true}) {
            SCOPED_TRACE(plain ? "plain" : "with its key");
            const std::string text =
                Written([&](CDataFile& f) { return f.WriteString(c.text, "Key"); }, plain);
            CDataFile file;
            ASSERT_TRUE(file.OpenReadText(text));
            // The sentinel differs from every case's text. An empty value writes a blank line that
            // the reader skips, so read keeps "(no line)" and counts as not read back.
            std::string read = "(no line)";
            file.ReadString(&read);
            // The predicate has to agree with what a real write and read give, in both forms.
            EXPECT_EQ(read == c.text, c.readsBack) << "read back: " << read;
        }
    }
}

TEST(DataFile, LinesLeftAfterTheRecordAreDamage)
{
    CTestRecord record;
    // The text of a whole file, header included, is the base that the cases append to.
    const std::string written = Written([&](CDataFile& f) { return f.WriteFile(&record); });
    struct Case
    {
        const char* name;
        std::string text;
        bool record;
        bool damaged;
        const char* identifier;
    };
    // Comments and blank lines after the record are harmless, while a data line makes the read
    // damaged without losing the record. NONE gives no record and is damaged only if data follows.
    // An unknown identifier gives no record and counts as damaged. An empty file is not damaged
    // and leaves the identifier empty.
    const Case kCases[] = {
        {"as written", written, true, false, "TestRecord"},
        {"comments and blank lines after it", written + "// the end\r\n\r\n   \r\n", true, false,
         "TestRecord"},
        {"a data line after it", written + "1.0 // one more\r\n", true, true, "TestRecord"},
        {"none alone", "NONE // File Type Identifier\r\n", false, false, "NONE"},
        {"none and a data line", "NONE\r\nCar data after it\r\n", false, true, "NONE"},
        {"an unknown type", "Carr // File Type Identifier\r\n1\r\n", false, true, "Carr"},
        {"empty", "", false, false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(c.text));
        std::unique_ptr<CDataObject> read = file.ReadFile();
        EXPECT_EQ(read != nullptr, c.record);
        EXPECT_EQ(file.ReadDamaged(), c.damaged);
        // IdentifierRead holds the first data line's value even when no record was made.
        EXPECT_EQ(file.IdentifierRead(), c.identifier);
    }
}

TEST(DataFile, RowsMatrixKeepsTheRowsReadBeforeABadLine)
{
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText("1,2,3 // M\n4,5,6\nbad\n10,11,12\nnext\n"));
    // Every cell starts at -1 to show which rows the reader wrote.
    ts_matrix34 m;
    for (auto& row : m.m)
        for (float& v : row)
            v = -1.0f;
    // In the row form each row is stored once it reads, so rows 0 and 1 keep their values while
    // the bad row and the one after it stay at -1. This differs from the one-line readers, which
    // leave everything on failure.
    EXPECT_EQ(file.ReadMatrix34(&m, kKindMatrix | kTypeRows), 0);
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(m.m[1][2], 6.0f);
    EXPECT_EQ(m.m[2][0], -1.0f);
    EXPECT_EQ(m.m[3][2], -1.0f);
    std::string value;
    ASSERT_EQ(file.ReadString(&value), 1);
    // The bad line was taken and the row after it was not, so the next read finds "10,11,12".
    EXPECT_EQ(value, "10,11,12") << "the bad line was the last one taken";
}

TEST(DataFile, ReadersWithoutADestinationTakeNoLine)
{
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText("1\n2\n"));
    // A null destination returns 0 before any line is taken, so the next ReadInt still gets 1.
    EXPECT_EQ(file.ReadVector2(nullptr), 0);
    EXPECT_EQ(file.ReadVector3(static_cast<float*>(nullptr)), 0);
    EXPECT_EQ(file.ReadVector4(nullptr), 0);
    EXPECT_EQ(file.ReadMatrix34(static_cast<float*>(nullptr)), 0);
    EXPECT_EQ(file.ReadInt(nullptr), 0);
    EXPECT_EQ(file.ReadString(nullptr), 0);
    int value = 0;
    EXPECT_EQ(file.ReadInt(&value), 1);
    EXPECT_EQ(value, 1);
}

TEST(DataFile, ReadersAtTheEndLeaveTheirDestination)
{
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText("5\n// trailing comment\n"));
    int value = 0;
    ASSERT_EQ(file.ReadInt(&value), 1);
    // The trailing comment is not data, so this read finds nothing and does not fall back to the
    // line before.
    EXPECT_EQ(file.ReadInt(&value), 0) << "the previous line is not read again";
    EXPECT_EQ(value, 5);
    float f = 2.0f;
    EXPECT_EQ(file.ReadFloat(&f), 0);
    EXPECT_EQ(f, 2.0f);
    // LinesLeft does not count the trailing comment line.
    EXPECT_EQ(file.LinesLeft(), 0);
}

TEST(DataFile, LineEndsOfEveryKindRead)
{
    // CRLF, LF and mixed ends all separate values, and the last line may have no end.
    for (const char* text : {"1\r\n2\r\n3\r\n", "1\n2\n3\n", "1\n2\r\n3", "1\r\n2\n3\r\n"}) {
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(text));
        int a = 0, b = 0, c = 0;
        EXPECT_EQ(file.ReadInt(&a) + file.ReadInt(&b) + file.ReadInt(&c), 3);
        // Weighting the values as digits checks that they came in file order: 1, 2, 3 gives 123.
        EXPECT_EQ(a * 100 + b * 10 + c, 123);
        EXPECT_EQ(file.ReadDataLine(), 0);
    }
}

// [SECTION] Whole files

TEST(DataFile, ReadFileMakesOnlyKnownRootRecords)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool record;
    };
    // A record is made only when the first data line exactly names a registered type, in the same
    // letter case. NONE, unknown names, an empty file and a file of only comments give none.
    static const Case kCases[] = {
        {"none", "NONE                        // File Type Identifier\r\n", false},
        {"unknown", "Truck // File Type Identifier\r\n", false},
        {"case matters", "testrecord\r\n", false},
        {"empty file", "", false},
        {"only comments", "// Korvane Data File.\r\n\r\n", false},
        {"test record", "TestRecord // File Type Identifier\r\n", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(c.text));
        std::unique_ptr<CDataObject> record = file.ReadFile();
        EXPECT_EQ(record != nullptr, c.record);
        if (record) {
            EXPECT_EQ(record->GetName(), "TestRecord");
        }
    }
}

TEST(DataFile, RootTypesCannotBeRegisteredTwiceOrAsNone)
{
    // Registration refuses a name already taken, NONE, an empty name and a null factory.
    EXPECT_FALSE(RootRecordFactory::Register("TestRecord", MakeRootRecord<CTestRecord>));
    EXPECT_FALSE(RootRecordFactory::Register("NONE", MakeRootRecord<CTestRecord>));
    EXPECT_FALSE(RootRecordFactory::Register("", MakeRootRecord<CTestRecord>));
    EXPECT_FALSE(RootRecordFactory::Register("Other", nullptr));
    EXPECT_EQ(RootRecordFactory::Create("NONE"), nullptr);
    // A type registered here is removed again, so the registry is back as it was for the other
    // tests.
    EXPECT_TRUE(RootRecordFactory::Register("OtherTest", MakeRootRecord<CTestEntry>));
    EXPECT_NE(RootRecordFactory::Create("OtherTest"), nullptr);
    EXPECT_TRUE(RootRecordFactory::Unregister("OtherTest"));
    EXPECT_EQ(RootRecordFactory::Create("OtherTest"), nullptr);
}

TEST(DataFile, PlainFileHasNoHeaderAndReadsBack)
{
    CTestRecord record;
    record.m_float = 2.5f;
    const std::string text = recordkit::WriteRecord(record, true, true);
    // rfind from position 0 checks for a prefix: the plain file starts with the identifier line
    // and then the first field, with no header before it.
    EXPECT_EQ(text.rfind("TestRecord\r\n2.500000\r\n", 0), 0u) << text;
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText(text));
    std::unique_ptr<CDataObject> copy = file.ReadFile();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CTestRecord*>(copy.get())->m_float, 2.5f);
}

TEST(DataFile, SavesAndLoadsThroughTheDisk)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "Cars");
    const std::string path = (dir / "Cars" / "blue.kdf").string();
    CTestRecord record;
    record.m_integer = 12;

    CDataFile out;
    ASSERT_TRUE(out.OpenWrite(path));
    EXPECT_EQ(out.WriteFile(&record), 1);
    EXPECT_TRUE(out.Close());
    const std::string bytes = TempDir::Read(path);
    EXPECT_NE(bytes.find("12                          // Integer value\r\n"), std::string::npos);
    // No LF without its CR anywhere, so every line of the disk file ends in CRLF.
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos) << "every line ends in CRLF";

    // A path written on Windows: back-slashes and another letter case.
    CDataFile in;
    // The directory part is written with back-slashes and the folder and file names in another
    // letter case; OpenRead still finds the file written above.
    ASSERT_TRUE(in.OpenRead(dir.Path().string() + "\\CARS\\Blue.KDF"));
    std::unique_ptr<CDataObject> copy = in.ReadFile();
    EXPECT_TRUE(in.Close());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CTestRecord*>(copy.get())->m_integer, 12);

    CDataFile missing;
    EXPECT_FALSE(missing.OpenRead((dir / "nothing.kdf").string()));
    // Opening for writing fails when the folder does not exist, and Close on a file that never
    // opened returns false.
    EXPECT_FALSE(missing.OpenWrite((dir / "no" / "folder.kdf").string()));
    EXPECT_FALSE(missing.Close());
}

TEST(DataFile, AnUnclosedWriteLeavesTheOldFile)
{
    TempDir dir;
    const std::string path = dir.Write("old.kdf", "old contents").string();
    {
        CDataFile out;
        ASSERT_TRUE(out.OpenWrite(path));
        // The writer is destroyed without Close, and the old contents stay: only a successful
        // Close replaces the file.
        out.WriteFile(nullptr);
    }
    EXPECT_EQ(TempDir::Read(path), "old contents");
}

// A disk that fills up: the file-size limit makes writes fail part way.
TEST(DataFile, AFailingWriteIsReportedAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.Write("car.kdf", "old contents").string();
    CTestRecord record;
    int index = 0;
    // Two hundred list entries make the record's text larger than the 1024-byte limit below.
    for (int i = 0; i < 200; ++i)
        record.CreateListEntry(ListOperation::Add, "Entries", &index);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; with the signal
    // ignored, the write fails with an error instead.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;

    CDataFile out;
    ASSERT_TRUE(out.OpenWrite(path));
    // The limit is lowered only after OpenWrite, so the open itself is not affected.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int written = out.WriteFile(&record);
    const bool closed = out.Close();
    // The limit and the handler are restored before any expectation, so a failure here leaves the
    // rest of the run untouched.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    // The failure shows three ways: WriteFile returns 0, Close returns false and Failed is set,
    // and the file on disk still holds its old contents.
    EXPECT_EQ(written, 0);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(TempDir::Read(path), "old contents");
}

TEST(DataFile, RefusesAFileLargerThanTheLimit)
{
    CDataFile file;
    // One byte over kMaxDataFileBytes is refused, and the file stays closed.
    EXPECT_FALSE(file.OpenReadText(std::string(kMaxDataFileBytes + 1, 'x')));
    EXPECT_FALSE(file.IsOpen());
}

// Numbers stay in the C locale when the user's locale writes a decimal comma.
TEST(DataFile, DecimalCommaLocaleStillWritesPoints)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    CTestRecord record;
    record.m_float = 1.5f;
    record.m_vector = {{0.5f, -1.25f, 2.0f}};
    const std::string text = recordkit::WriteRecord(record, true);
    CDataFile file;
    ASSERT_TRUE(file.OpenReadText(text));
    std::unique_ptr<CDataObject> copy = file.ReadFile();
    // The locale is restored before the checks, so an ASSERT that returns early cannot leave it
    // switched for later tests.
    std::setlocale(LC_ALL, saved.c_str());

    // Points, not commas, separate the decimals, and the same text reads back to the same floats.
    EXPECT_NE(text.find("1.500000                    // Float value\r\n"), std::string::npos);
    EXPECT_NE(text.find("0.500000,-1.250000,2.000000  // Vector value\r\n"), std::string::npos);
    ASSERT_NE(copy, nullptr);
    const CTestRecord& read = *static_cast<CTestRecord*>(copy.get());
    EXPECT_EQ(read.m_float, 1.5f);
    EXPECT_EQ(read.m_vector.v[1], -1.25f);
}

// Foreign and damaged files read without harm: whatever they hold, reading ends.
TEST(DataFile, HostileFilesReadWithoutHarm)
{
    // Five thousand lines of the largest 32-bit integer, and below it a single 200000-digit
    // number, are meant to stress how the reader handles large values.
    std::string manyCounts = "TestRecord\n";
    for (int i = 0; i < 5000; ++i)
        manyCounts += "2147483647\n";
    std::string longLine = "TestRecord\n" + std::string(200000, '7') + "\n";
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case kCases[] = {
        {"zero bytes", std::string("TestRecord\n\0\0\0\n1\0x\n", 20)},
        {"carriage returns only", "TestRecord\r\r\r\r"},
        {"every line a huge count", manyCounts},
        {"a very long number", longLine},
        {"binary junk", "TestRecord\n\xff\xfe\x01//\x80,,,\n-\n0x\n1e999,1e999\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CDataFile file;
        ASSERT_TRUE(file.OpenReadText(c.text));
        std::unique_ptr<CDataObject> record = file.ReadFile();
        // Each case still gives a record, and each is marked damaged.
        EXPECT_NE(record, nullptr);
        EXPECT_TRUE(file.ReadDamaged());
    }
}
