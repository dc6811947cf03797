// The record a group keeps of its files: written line by line and read back exactly, and only
// as a group writes one.
#include "platform/SaveRecord.h"

#include "platform/AtomicFileNames.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::atomic_detail;
namespace fs = std::filesystem;

namespace {

// Parsed records take this path, so relative names in them resolve against "/set": an escaped
// target "%25%09%0D%0A" comes back as "/set/%\t\r\n".
constexpr const char* kRecordPath = "/set/.car.kdf.1-9.saving";
// The head and writer line put before every case's lines, so each case tests only the lines after
// them.
constexpr const char* kHead = "Trellik save record 2\r\nwriter\t1\tboot\t1\r\n";

// Parses kHead plus lines into record, or into a throwaway record when the caller only wants the
// fault.
RecordFault Parse(const std::string& lines, SaveRecord* record = nullptr)
{
    SaveRecord scratch;
    return ParseSaveRecord(kRecordPath, kHead + lines, record ? record : &scratch);
}

// Reads back the bytes the writer has put in the file at its current Path().
std::string RecordText(const SaveRecordWriter& file)
{
    return TempDir::Read(file.Path());
}

} // namespace

// Writes new, kept and file lines and a Done mark, checks how names were escaped and made
// relative, then parses the text back. Each of '%', tab, CR and LF becomes %XX in upper-case hex,
// so "100%\ttab\r\nline.kdf" is stored as "100%25%09tab%0D%0Aline.kdf".
TEST(SaveRecord, EveryLineIsReadBackAsItWasWritten)
{
    // Names with every character the record escapes, one of them in a folder below.
    TempDir dir;
    const std::string folder = dir.Path().string();
    const std::string odd = folder + "/100%\ttab\r\nline.kdf";
    const std::string below = folder + "/tiffrgb/car.tif";
    fs::create_directory(dir / "tiffrgb");
    // The odd target exists before the save, so its before stamp matches StampOf and says it
    // exists; the target below has no file, so its stamp says it does not.
    dir.Write("100%\ttab\r\nline.kdf", "old");
    const std::string oddNew = folder + "/.100%\ttab\r\nline.kdf.1-1.tmp";
    const std::string belowNew = folder + "/tiffrgb/.car.tif.1-2.tmp";
    const std::string oddKept = folder + "/.100%\ttab\r\nline.kdf.1-3.old";

    SaveRecordWriter file;
    ASSERT_TRUE(file.AddNew(odd, oddNew));
    ASSERT_TRUE(file.AddNew(below, belowNew));
    ASSERT_TRUE(file.AddKept({{odd, oddKept}}));
    const FileDigest fresh{12, 0xdeadbeef};
    const FileDigest old{3, 0x0badf00d};
    // The second file has an empty old digest ({}), and it reads back with size -1.
    ASSERT_TRUE(file.AddFiles({{odd, oddNew, fresh, old}, {below, belowNew, fresh, {}}}));
    // The mark follows AddFiles; the parse then finds the record complete, with state Done.
    ASSERT_TRUE(file.Mark(SaveState::Done));
    // The record starts in the folder of its first target, which also holds the second target's
    // tiffrgb folder.
    EXPECT_EQ(FolderPart(file.Path()), folder) << "beside the first target";
    const std::string text = RecordText(file);
    EXPECT_NE(text.find("100%25%09tab%0D%0Aline.kdf"), std::string::npos) << text;
    EXPECT_NE(text.find("tiffrgb/car.tif"), std::string::npos) << "relative to its folder";
    // Every path in the text is relative to the record's own folder, so that folder's absolute
    // name never appears.
    EXPECT_EQ(text.find(folder), std::string::npos) << "no absolute path";

    SaveRecord record;
    // Parsing with the record's real path turns the relative names back into the absolute ones
    // that were written.
    ASSERT_EQ(ParseSaveRecord(file.Path(), text, &record), RecordFault::None);
    EXPECT_TRUE(record.hasWriter);
    EXPECT_EQ(record.writer.pid, ThisWriter().pid);
    EXPECT_EQ(record.writer.boot, ThisWriter().boot);
    ASSERT_EQ(record.news.size(), 2u);
    EXPECT_EQ(record.news[0].target, odd);
    EXPECT_EQ(record.news[0].file, oddNew);
    EXPECT_EQ(record.news[0].before, StampOf(odd));
    EXPECT_TRUE(record.news[0].before.exists);
    EXPECT_EQ(record.news[1].target, below);
    EXPECT_FALSE(record.news[1].before.exists);
    ASSERT_EQ(record.kept.size(), 1u);
    EXPECT_EQ(record.kept[0].file, oddKept);
    ASSERT_EQ(record.files.size(), 2u);
    EXPECT_EQ(record.files[0].fresh, fresh);
    EXPECT_EQ(record.files[0].old, old);
    EXPECT_EQ(record.files[1].old.size, -1);
    EXPECT_TRUE(record.complete);
    EXPECT_EQ(record.state, SaveState::Done);
    // Remove deletes the record file, as the next check shows.
    EXPECT_TRUE(file.Remove());
    EXPECT_FALSE(fs::exists(file.Path()));
}

// The record follows the deepest folder that holds every target. With targets first in
// root/a/tiffrgb, then root/a, then root/b, it sits in root/a/tiffrgb, then root/a, then root, and
// it leaves nothing at its earlier paths.
TEST(SaveRecord, MovesToTheFolderThatHoldsEveryTarget)
{
    TempDir dir;
    fs::create_directories(dir / "a/tiffrgb");
    fs::create_directories(dir / "b");
    const std::string root = dir.Path().string();
    SaveRecordWriter file;
    ASSERT_TRUE(file.AddNew(root + "/a/tiffrgb/x.tif", root + "/a/tiffrgb/.x.tif.1-1.tmp"));
    const std::string first = file.Path();
    EXPECT_EQ(FolderPart(first), root + "/a/tiffrgb");
    ASSERT_TRUE(file.AddNew(root + "/a/car.kdf", root + "/a/.car.kdf.1-2.tmp"));
    EXPECT_EQ(FolderPart(file.Path()), root + "/a");
    EXPECT_FALSE(fs::exists(first)) << "the record moved";
    ASSERT_TRUE(file.AddNew(root + "/b/y.dat", root + "/b/.y.dat.1-3.tmp"));
    EXPECT_EQ(FolderPart(file.Path()), root);
    SaveRecord record;
    ASSERT_EQ(ParseSaveRecord(file.Path(), RecordText(file), &record), RecordFault::None);
    EXPECT_EQ(record.news.size(), 3u) << "every line moves with it";
    file.Remove();

    // Asked to go beside a set, the record is there from its first line.
    SaveRecordWriter beside;
    // Called before any AddNew, PlaceBeside fixes both folder and name. The record sits in root/a
    // with a name starting ".car.kdf.", although its first target is in root/a/tiffrgb.
    beside.PlaceBeside(root + "/a/car.kdf");
    ASSERT_TRUE(beside.AddNew(root + "/a/tiffrgb/x.tif", root + "/a/tiffrgb/.x.tif.1-4.tmp"));
    EXPECT_EQ(FolderPart(beside.Path()), root + "/a");
    EXPECT_EQ(NamePart(beside.Path()).rfind(".car.kdf.", 0), 0u);
    beside.Remove();
}

// Parses each case body after kHead. None is a record a group could have written, possibly cut
// short. Outside is a path that leaves the record's folder. Damaged is any other line no group
// writes.
TEST(SaveRecord, ReadsOnlyWhatAGroupWrites)
{
    const std::string tmp = ".car.kdf.1-1.tmp";
    // A new line holds target, new file and before stamp ("-" when the target did not exist). The
    // new file is "." + target name + ".n-m.tmp" in the target's folder.
    const std::string newLine = "new\tcar.kdf\t" + tmp + "\t-\r\n";
    const std::string kept = "kept\tcar.kdf\t.car.kdf.1-2.old\r\n";
    const std::string nul(1, '\0');
    // A file line holds target, new file, fresh digest as size:eight lower-case hex digits, and
    // old digest ("-" when none).
    const std::string fileLine = "file\tcar.kdf\t" + tmp + "\t5:0000000a\t-\r\n";
    struct Case
    {
        const char* name;
        std::string lines;
        RecordFault fault;
    };
    // A last line with no line end is dropped rather than refused. Only '%', tab, CR and LF may be
    // escaped, in upper-case hex; escaping anything else is Damaged. A kept line must follow its
    // target's new line, one per target, and needs a file line with an old digest before "end".
    // One mark may follow "end", and nothing after it.
    const Case cases[] = {
        {"a whole record", newLine + fileLine + "end\r\ndone\r\n", RecordFault::None},
        {"line ends without CR", "new\tcar.kdf\t" + tmp + "\t-\n", RecordFault::None},
        {"a last line cut short", newLine + "kept\tcar.kd", RecordFault::None},
        {"every escape", "new\t%25%09%0D%0A\t.%25%09%0D%0A.1-1.tmp\t-\r\n", RecordFault::None},
        {"an escape of a slash", "new\t..%2Fx\t.x.1-1.tmp\t-\r\n", RecordFault::Damaged},
        {"an escape of a dot", "new\t%2E%2E/x\tx\t-\r\n", RecordFault::Damaged},
        {"an escape of a letter", "new\t%41.kdf\t.A.kdf.1-1.tmp\t-\r\n", RecordFault::Damaged},
        {"an escape in small letters", "new\ta%0ab\t.a%0ab.1-1.tmp\t-\r\n", RecordFault::Damaged},
        {"an escape cut short", "new\tcar.kdf%2\t.car.kdf%2.1-1.tmp\t-\r\n", RecordFault::Damaged},
        {"an absolute target", "new\t/etc/passwd\t.passwd.1-1.tmp\t-\r\n", RecordFault::Outside},
        {"an absolute new file", "new\tcar.kdf\t/set/.car.kdf.1-1.tmp\t-\r\n",
         RecordFault::Outside},
        {"a climb", "new\t../car.kdf\t../.car.kdf.1-1.tmp\t-\r\n", RecordFault::Outside},
        {"a climb inside", "new\ta/../car.kdf\ta/../.car.kdf.1-1.tmp\t-\r\n", RecordFault::Outside},
        {"a dot", "new\t./car.kdf\t./.car.kdf.1-1.tmp\t-\r\n", RecordFault::Damaged},
        {"an empty part", "new\ta//car.kdf\ta//.car.kdf.1-1.tmp\t-\r\n", RecordFault::Damaged},
        {"an empty path", "new\t\t" + tmp + "\t-\r\n", RecordFault::Damaged},
        {"the target as its own new file", "new\tcar.kdf\tcar.kdf\t-\r\n", RecordFault::Damaged},
        {"a new file of another target", "new\tcar.kdf\t.car.dat.1-1.tmp\t-\r\n",
         RecordFault::Damaged},
        {"a new file named as a kept one", "new\tcar.kdf\t.car.kdf.1-1.old\t-\r\n",
         RecordFault::Damaged},
        {"a new file in another folder", "new\tcar.kdf\tsub/.car.kdf.1-1.tmp\t-\r\n",
         RecordFault::Damaged},
        {"a hidden file as a target", "new\t.car.kdf.1-1.old\t..car.kdf.1-1.old.1-2.tmp\t-\r\n",
         RecordFault::Damaged},
        {"one new file named twice", newLine + newLine, RecordFault::Damaged},
        {"a kept file before its new file", kept + newLine, RecordFault::Damaged},
        {"two kept files of a target", newLine + kept + "kept\tcar.kdf\t.car.kdf.1-3.old\r\n",
         RecordFault::Damaged},
        {"a kept file of a set file", newLine + "kept\tcar.kdf\tcar.dat\r\n", RecordFault::Damaged},
        {"a file line of a file never named",
         "file\tcar.kdf\t" + tmp + "\t5:0000000a\t-\r\nend\r\n", RecordFault::Damaged},
        {"a kept file without its file line", newLine + kept + fileLine + "end\r\n",
         RecordFault::Damaged},
        {"a file line telling of a kept file never named",
         newLine + "file\tcar.kdf\t" + tmp + "\t5:0000000a\t3:0000000b\r\nend\r\n",
         RecordFault::Damaged},
        {"a kept file whose target has no file line",
         newLine + kept +
             "new\tcar.dat\t.car.dat.1-3.tmp\t-\r\nfile\tcar.dat\t.car.dat.1-3.tmp\t"
             "5:0000000a\t-\r\nend\r\n",
         RecordFault::Damaged},
        {"two file lines of one target", newLine + fileLine + fileLine + "end\r\n",
         RecordFault::Damaged},
        {"an end without file lines", newLine + "end\r\n", RecordFault::Damaged},
        {"a checksum too short", newLine + "file\tcar.kdf\t" + tmp + "\t5:000000a\t-\r\nend\r\n",
         RecordFault::Damaged},
        {"a checksum in capitals", newLine + "file\tcar.kdf\t" + tmp + "\t5:0000000A\t-\r\nend\r\n",
         RecordFault::Damaged},
        {"a size that is no number",
         newLine + "file\tcar.kdf\t" + tmp + "\t-5:0000000a\t-\r\nend\r\n", RecordFault::Damaged},
        {"a file line without the new file's size",
         newLine + "file\tcar.kdf\t" + tmp + "\t-\t-\r\nend\r\n", RecordFault::Damaged},
        {"a size past any file",
         newLine + "file\tcar.kdf\t" + tmp + "\t99999999999999999999:0000000a\t-\r\nend\r\n",
         RecordFault::Damaged},
        {"a stamp that is no number", "new\tcar.kdf\t" + tmp + "\t5:x\r\n", RecordFault::Damaged},
        {"a NUL in a path", "new\tcar.kdf" + nul + "x\t.car.kdf" + nul + "x.1-1.tmp\t-\r\n",
         RecordFault::Damaged},
        {"a NUL after a whole path", newLine.substr(0, newLine.size() - 2) + nul + "\r\n",
         RecordFault::Damaged},
        {"a raw CR in a path", "new\tcar.kdf\rx\t.car.kdf\rx.1-1.tmp\t-\r\n", RecordFault::Damaged},
        {"a raw CR before a line end", newLine.substr(0, newLine.size() - 2) + "\r\r\n",
         RecordFault::Damaged},
        {"a mark before the end", newLine + fileLine + "done\r\nend\r\n", RecordFault::Damaged},
        {"two marks", newLine + fileLine + "end\r\ndone\r\nundo\r\n", RecordFault::Damaged},
        {"a line after the end", newLine + fileLine + "end\r\n" + newLine, RecordFault::Damaged},
        {"a line it does not know", newLine + "remove\tcar.kdf\r\n", RecordFault::Damaged},
        {"a field too many", "new\tcar.kdf\t" + tmp + "\t-\tmore\r\n", RecordFault::Damaged},
        {"an empty line", newLine + "\r\n", RecordFault::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on its own scratch record, so one case's lines never reach the next.
        EXPECT_EQ(Parse(c.lines), c.fault);
    }

    SaveRecord record;
    // All four escapes decode together into one target name under "/set".
    ASSERT_EQ(Parse("new\t%25%09%0D%0A\t.%25%09%0D%0A.1-1.tmp\t-\r\n", &record), RecordFault::None);
    EXPECT_EQ(record.news[0].target, "/set/%\t\r\n");
}

// Any cut of a valid head and writer line parses as None, with no news and no writer; that is a
// record made but cut before it named a file. This includes the empty text and a writer line cut
// mid-field. A wrong version, a stray head, a bad writer field, or a new line with no writer line
// is Damaged.
TEST(SaveRecord, TheHeadAndTheWriterAreChecked)
{
    SaveRecord record;
    for (const char* text :
         {"", "Trellik save", "Trellik save record 2\r", "Trellik save record 2\r\n",
          "Trellik save record 2\r\nwriter\t1\tbo"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseSaveRecord(kRecordPath, text, &record), RecordFault::None)
            << "made, and cut before it named a file";
        EXPECT_TRUE(record.news.empty());
        EXPECT_FALSE(record.hasWriter);
    }
    for (const char* text : {"Trellik save record 1\r\nwriter\t1\tboot\t1\r\n", "Trellik\r\n", "x",
                             "Trellik save record 2\r\nwriter\t0\tboot\t1\r\n",
                             "Trellik save record 2\r\nwriter\tone\tboot\t1\r\n",
                             "Trellik save record 2\r\nwriter\t1\t\t1\r\n",
                             "Trellik save record 2\r\nwriter\t1\tbo\rot\t1\r\n",
                             "Trellik save record 2\r\nnew\tcar.kdf\t.car.kdf.1-1.tmp\t-\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseSaveRecord(kRecordPath, text, &record), RecordFault::Damaged);
    }
}

// Every prefix of one whole record must parse as None. complete turns true once "end\r\n" is
// whole, and the state leaves Placing only when "undo\r\n" is whole.
TEST(SaveRecord, ARecordCutAnywhereIsReadAsFarAsItIsWhole)
{
    const std::string tmp = ".car.kdf.1-1.tmp";
    const std::string text = std::string(kHead) + "new\tcar.kdf\t" + tmp + "\t4:5\r\n" +
                             "kept\tcar.kdf\t.car.kdf.1-2.old\r\n" + "file\tcar.kdf\t" + tmp +
                             "\t5:0000000a\t4:0000000b\r\nend\r\nundo\r\n";
    // The index just past "end\r\n", which is five bytes long; from here on the record counts as
    // complete.
    const size_t whole = text.find("end\r\n") + 5;
    for (size_t cut = 0; cut <= text.size(); cut++) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        SaveRecord record;
        const RecordFault fault = ParseSaveRecord(kRecordPath, text.substr(0, cut), &record);
        EXPECT_EQ(fault, RecordFault::None) << "every whole line is one a group writes";
        EXPECT_EQ(record.complete, cut >= whole);
        // Undo only at the full length: dropping even the final LF leaves the undo line unended,
        // so it is ignored.
        EXPECT_EQ(record.state, cut == text.size() ? SaveState::Undo : SaveState::Placing);
    }
    SaveRecord record;
    EXPECT_EQ(ParseSaveRecord(kRecordPath, text, &record), RecordFault::None);
    EXPECT_EQ(record.state, SaveState::Undo);
}
