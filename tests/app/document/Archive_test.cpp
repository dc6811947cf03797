// The archive's byte forms (little-endian words, the three string-length forms) and its reader's
// guarantees: never past the end, sticky failure, destinations left alone.
#include "app/document/Archive.h"

#include "platform/FileErrors.h"
#include "support/ByteBuilder.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies a builder's bytes into a vector, so an expected form can be compared with
// Archive::Bytes() or passed to ForLoading.
std::vector<uint8_t> Bytes(const ByteBuilder& b)
{
    return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

} // namespace

TEST(Archive, WordsAreLittleEndian)
{
    Archive ar = Archive::ForStoring();
    ar.WriteByte(0x12);
    ar.WriteWord(0x3456);
    ar.WriteDword(0x789ABCDE);
    ar.WriteInt(-2);
    ar.WriteFloat(1.0f);
    // The bytes come out low first: -2 as a 32-bit two's-complement word is 0xFFFFFFFE, so it is
    // stored as FE FF FF FF.
    const std::vector<uint8_t> expected =
        Bytes(ByteBuilder().U8(0x12).U16le(0x3456).U32le(0x789ABCDE).U32le(0xFFFFFFFE).F32le(1.0f));
    EXPECT_EQ(ar.Bytes(), expected);
    EXPECT_FALSE(ar.Failed());

    Archive in = Archive::ForLoading(ar.Bytes());
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t d = 0;
    int32_t i = 0;
    float f = 0;
    // The reads chain with &&, so the first failure skips the rest. Remaining() of 0 then shows
    // that exactly the 15 written bytes (1 + 2 + 4 + 4 + 4) were used.
    EXPECT_TRUE(in.ReadByte(&b) && in.ReadWord(&w) && in.ReadDword(&d) && in.ReadInt(&i) &&
                in.ReadFloat(&f));
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(d, 0x789ABCDEu);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, StringLengthFormsAtTheirBoundaries)
{
    struct Case
    {
        size_t length;
        size_t prefix; // bytes before the text
        std::vector<uint8_t> head;
    };
    // Lengths up to 254 take one byte. 0xFF opens a 16-bit length, which holds up to 0xFFFD. Since
    // 0xFFFE is the wide mark, 0xFFFF in that slot opens a 32-bit length. For example, 70000 is
    // 0x00011170, giving 70 11 01 00.
    const Case kCases[] = {
        {0, 1, {0x00}},
        {1, 1, {0x01}},
        {254, 1, {0xFE}},
        {255, 3, {0xFF, 0xFF, 0x00}},
        {65533, 3, {0xFF, 0xFD, 0xFF}},
        {65534, 7, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, 7, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, 7, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // A repeating alphabet instead of one letter, so text read from the wrong offset differs
        // from what was written.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char('a' + i % 26);
        Archive ar = Archive::ForStoring();
        ar.WriteString(text);
        ASSERT_EQ(ar.Bytes().size(), c.prefix + c.length);
        EXPECT_EQ(std::vector<uint8_t>(ar.Bytes().begin(), ar.Bytes().begin() + c.prefix), c.head);

        Archive in = Archive::ForLoading(ar.Bytes());
        // The sentinel must be overwritten here, unlike in the failure tests below.
        std::string back = "unchanged";
        EXPECT_TRUE(in.ReadString(&back));
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// Every string form, cut at every byte, fails with the destination untouched and nothing read
// past the end (the sanitizer build would see it).
TEST(Archive, StringsCutAtEveryByteFailCleanly)
{
    // The lengths sit at each form's edges: 0 and 254 use the one-byte prefix, 255 the three-byte
    // one, and 65534 and 65535 the seven-byte one.
    for (size_t length : {size_t(0), size_t(254), size_t(255), size_t(65534), size_t(65535)}) {
        Archive ar = Archive::ForStoring();
        ar.WriteString(std::string(length, 'q'));
        const std::vector<uint8_t> whole = ar.Bytes();
        // Every cut within the length prefix and a spread of cuts through the text.
        std::vector<size_t> cuts;
        // Cuts 0 to 15 cover every prefix byte, the longest being 7. Steps of 997 then cross the
        // text, and the last cut drops only the final byte. For length 0 the whole form is one
        // byte, so the cut 0 is pushed twice.
        for (size_t cut = 0; cut < whole.size() && cut < 16; ++cut)
            cuts.push_back(cut);
        for (size_t cut = 16; cut < whole.size(); cut += 997)
            cuts.push_back(cut);
        cuts.push_back(whole.size() - 1);
        for (size_t cut : cuts) {
            SCOPED_TRACE(testing::Message() << "length " << length << " cut " << cut);
            // The archive sees only the first cut bytes of the whole form.
            Archive in = Archive::ForLoading(whole.data(), cut);
            std::string back = "unchanged";
            EXPECT_FALSE(in.ReadString(&back));
            EXPECT_EQ(back, "unchanged");
            EXPECT_TRUE(in.Failed());
            // A failure must come with a message, not just the flag.
            EXPECT_FALSE(in.Error().empty());
        }
    }
}

// The 0xFF byte and then 0xFFFF lead to the 32-bit length 0xFFFFFFFF, while only three bytes
// follow.
TEST(Archive, HostileLengthsAreRefusedBeforeAllocating)
{
    // A 32-bit length of 4 GiB - 1 with three bytes of text.
    Archive in = Archive::ForLoading(
        Bytes(ByteBuilder().U8(0xFF).U16le(0xFFFF).U32le(0xFFFFFFFF).Text("abc")));
    std::string back;
    EXPECT_FALSE(in.ReadString(&back));
    EXPECT_TRUE(in.Failed());
}

TEST(Archive, WideCharacterMarkIsRefused)
{
    // The 16-bit slot holds 0xFFFE, the wide mark, followed by a byte and a 16-bit character.
    Archive in = Archive::ForLoading(Bytes(ByteBuilder().U8(0xFF).U16le(0xFFFE).U8(1).U16le('a')));
    std::string back = "unchanged";
    EXPECT_FALSE(in.ReadString(&back));
    EXPECT_EQ(back, "unchanged");
    EXPECT_NE(in.Error().find("wide"), std::string::npos);
}

TEST(Archive, FailureIsStickyAndKeepsTheFirstMessage)
{
    // A one-byte length of 7 with only three text bytes after it.
    Archive in = Archive::ForLoading(Bytes(ByteBuilder().U8(7).U8(1).U8(2).U8(3)));
    uint32_t d = 99;
    uint8_t b = 0;
    std::string text = "unchanged";
    // The string asks for 7 bytes with 3 left.
    EXPECT_FALSE(in.ReadString(&text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(in.Failed());
    const std::string first = in.Error();
    // Once failed, the archive refuses every read and leaves the destination as it was (d stays
    // 99).
    EXPECT_FALSE(in.ReadByte(&b));
    EXPECT_FALSE(in.ReadDword(&d));
    EXPECT_EQ(d, 99u);
    // A later Fail does not replace the first message.
    in.Fail("another message");
    EXPECT_EQ(in.Error(), first);
}

TEST(Archive, WrongDirectionFails)
{
    // Reading from a storing archive fails, as does writing to a loading one. Remaining() staying
    // 0 shows the write added nothing.
    Archive out = Archive::ForStoring();
    uint8_t b = 0;
    EXPECT_FALSE(out.ReadByte(&b));
    EXPECT_TRUE(out.Failed());

    Archive in = Archive::ForLoading(nullptr, 0);
    in.WriteByte(1);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, FilesRoundTripAndAnEmptyArchiveWritesAnEmptyFile)
{
    TempDir dir;
    Archive out = Archive::ForStoring();
    // The backslashes check that text passes through the file unaltered.
    out.WriteString("C:\\palettes\\main.pal");
    out.WriteDword(5);
    const std::string path = (dir / "a.qvp").string();
    ASSERT_TRUE(SaveArchiveFile(path, out));

    Archive in = Archive::ForLoading(nullptr, 0);
    std::string error;
    ASSERT_TRUE(LoadArchiveFile(path, &in, &error)) << error;
    std::string text;
    uint32_t d = 0;
    EXPECT_TRUE(in.ReadString(&text) && in.ReadDword(&d));
    EXPECT_EQ(text, "C:\\palettes\\main.pal");
    EXPECT_EQ(d, 5u);

    const std::string empty = (dir / "empty.qvp").string();
    // Even a storing archive with nothing written gives a file of zero bytes.
    ASSERT_TRUE(SaveArchiveFile(empty, Archive::ForStoring()));
    EXPECT_EQ(TempDir::Read(empty).size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(empty));
}

TEST(Archive, FileErrorsAreReported)
{
    TempDir dir;
    Archive in = Archive::ForLoading(nullptr, 0);
    std::string error;
    EXPECT_FALSE(LoadArchiveFile((dir / "missing.qvp").string(), &in, &error));
    EXPECT_FALSE(error.empty());

    // A failed archive is not saved and leaves no file behind, and a save into a missing folder
    // fails too.
    Archive failed = Archive::ForStoring();
    failed.Fail("broken");
    EXPECT_FALSE(SaveArchiveFile((dir / "x.qvp").string(), failed));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.qvp"));
    EXPECT_FALSE(
        SaveArchiveFile((dir / "no-such-folder" / "x.qvp").string(), Archive::ForStoring()));
}

// A project file that is a fifo or a folder is refused at once; why is noted for the user's box.
TEST(ArchiveFile, OnlyARegularFileIsReadAsAProject)
{
    TempDir dir;
    const std::filesystem::path fifo = dir / "fifo.qvp";
    std::string why;
    ASSERT_TRUE(MakeFifo(fifo, &why)) << why;
    std::filesystem::create_directory(dir / "folder.qvp");
    // The watchdog is told about the fifo; Released() staying false shows the load never waited on
    // it.
    FifoWatchdog watchdog({fifo});
    for (const char* name : {"fifo.qvp", "folder.qvp"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        Archive in = Archive::ForLoading(nullptr, 0);
        std::string error;
        // The file error is cleared before each load, so the line checked is this load's own; it
        // starts with a newline and ends with a full stop.
        platform::ClearFileError();
        EXPECT_FALSE(LoadArchiveFile(path, &in, &error));
        EXPECT_EQ(error, path + " is not a regular file");
        EXPECT_EQ(platform::LastFileErrorLine(), "\n" + path + " is not a regular file.");
    }
    // Cleared again so that no note from this test is left behind.
    platform::ClearFileError();
    EXPECT_FALSE(watchdog.Released()) << "the read waited on the fifo";
}
