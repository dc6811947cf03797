// IFF importer: netpbm-written ILBM files (5 and 4 planes, ByteRun1 and raw, a width that is not a
// multiple of 16) against netpbm's decode; hand-built PBM rows with odd widths, a mask plane, the
// half-brite and hold-and-modify modes, texts and a corrupt sweep.
#include "fmt_fixture.h"

namespace {

// The chunk is the id, the big-endian body length, the body, and a zero pad byte when the length
// is odd. The pad is not counted in the length, so a 5-byte body takes 14 bytes.
std::string Chunk(const char* id, const std::string& body)
{
    ByteBuilder b;
    b.Text(id).U32be((uint32_t)body.size()).Text(body);
    if (body.size() & 1)
        b.U8(0);
    return b.Bytes();
}

std::string Bmhd(int w, int h, int planes, int masking, int compression)
{
    ByteBuilder b;
    // The 20-byte bitmap header holds width, height, x and y origin 0, and plane count. Then come
    // masking, compression, a pad byte, transparent colour 0, aspect 10:11, and a page size equal
    // to the image.
    b.U16be((uint16_t)w).U16be((uint16_t)h).U16be(0).U16be(0).U8((uint8_t)planes);
    b.U8((uint8_t)masking).U8((uint8_t)compression).U8(0).U16be(0).U8(10).U8(11);
    b.U16be((uint16_t)w).U16be((uint16_t)h);
    return Chunk("BMHD", b.Bytes());
}

std::string Cmap(int n)
{
    ByteBuilder b;
    // Entry i is (3i, 5i, 7i) cut to 8 bits, so blue wraps from i = 37 and green from i = 52. For
    // example, entry 37 is (111, 185, 3) and entry 63 is (189, 59, 185).
    for (int i = 0; i < n; i++)
        b.U8((uint8_t)(i * 3)).U8((uint8_t)(i * 5)).U8((uint8_t)(i * 7));
    return Chunk("CMAP", b.Bytes());
}

std::string Form(const char* type, const std::string& chunks)
{
    ByteBuilder b;
    // The FORM length counts the 4-byte type as well as the chunks.
    b.Text("FORM").U32be((uint32_t)(4 + chunks.size())).Text(type).Text(chunks);
    return b.Bytes();
}

// ByteRun1 as literal runs of at most 128 bytes.
std::string Pack(const std::string& row)
{
    std::string out;
    // Each part gets the header byte n - 1 followed by its n bytes, so a 128-byte part is led by
    // 127. No repeat runs are written, and an empty row yields nothing.
    for (size_t at = 0; at < row.size(); at += 128) {
        std::string part = row.substr(at, 128);
        out.push_back((char)(part.size() - 1));
        out += part;
    }
    return out;
}

// One ILBM row of `planes` word-aligned plane rows holding the pixel values (at most 16 pixels).
std::string PlaneRow(const std::vector<int>& pixels, int planes)
{
    std::string row;
    // Bit p of each pixel goes into plane p's word, pixel x at bit 15 - x, high byte first. For
    // pixels {0, 5, 37, 63}, plane 0 is 0x7000 and plane 5 is 0x3000.
    for (int p = 0; p < planes; p++) {
        uint16_t bits = 0;
        for (size_t x = 0; x < pixels.size(); x++)
            if (pixels[x] >> p & 1)
                bits |= (uint16_t)(0x8000 >> x);
        row.push_back((char)(bits >> 8));
        row.push_back((char)bits);
    }
    return row;
}

std::string Camg(uint32_t mode)
{
    return Chunk("CAMG", ByteBuilder().U32be(mode).Bytes());
}

// Reads the 8-bit index of each pixel, stepping rows by row_bytes so that padding is skipped.
std::vector<int> Indexes(ts_pixelmap* pm)
{
    std::vector<int> v;
    for (int y = 0; y < pm->height; y++)
        for (int x = 0; x < pm->width; x++)
            v.push_back(((const uint8_t*)pm->pixels)[y * pm->row_bytes + x]);
    return v;
}

} // namespace

TEST_F(FmtTest, IlbmFilesMatchNetpbm)
{
    if (!ToolPresent("/usr/bin/ppmtoilbm") || !ToolPresent("/usr/bin/ilbmtoppm"))
        GTEST_SKIP() << "netpbm is not installed: run scripts/install-deps";
    struct Case
    {
        const char* name;
        int colours;
        const char* args;
        int planes;
        int compression;
    };
    // Each case names the plane count and compression netpbm should write for that colour count
    // and options. The header checks below make a different netpbm output fail instead of quietly
    // testing another path.
    const Case kCases[] = {
        {"5 planes ByteRun1", 20, "", 5, 1},
        {"5 planes raw", 20, "-nocompress", 5, 0},
        {"4 planes ByteRun1", 12, "", 4, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Picture source;
        std::string src = Write("src.ppm", SourcePpm(c.colours, &source));
        std::string path = PathOf("image.iff");
        ASSERT_EQ(RunTool(std::string("/usr/bin/ppmtoilbm ") + c.args + " '" + src + "' > '" +
                          path + "'"),
                  0);
        std::string bytes = TempDir::Read(path);
        ASSERT_GE(bytes.size(), 40u);
        // When BMHD is the first chunk, the 12 bytes of FORM header and 8 of chunk header put its
        // plane count at offset 28 and its compression byte at offset 30.
        ASSERT_EQ((uint8_t)bytes[28], c.planes) << "netpbm wrote another variant";
        ASSERT_EQ((uint8_t)bytes[30], c.compression) << "netpbm wrote another variant";

        ts_pixelmap* pm = TsFmtIFFLoad(path.c_str(), 0);
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        EXPECT_EQ(pm->type, TS_PMT_INDEX_8);
        ASSERT_NE(pm->map, nullptr);
        EXPECT_STREQ(pm->identifier, path.c_str());
        // Every index must be below 2^planes.
        for (int y = 0; y < pm->height; y++)
            for (int x = 0; x < pm->width; x++)
                EXPECT_LT(((const uint8_t*)pm->pixels)[y * pm->row_bytes + x], 1 << c.planes);
        Picture decoded = PictureOf(pm);
        Picture reference = NetpbmDecode("/usr/bin/ilbmtoppm", path, PathOf("reference.ppm"));
        // Because 13 pixels is not a multiple of 16, each plane row is padded to one 16-bit word,
        // and the padding bits must not become pixels.
        ASSERT_EQ(reference.width, 13);
        EXPECT_EQ(decoded.pixels, reference.pixels);
        EXPECT_EQ(decoded.pixels, source.pixels);
        TsPixelmapFree(pm);
    }
}

TEST_F(FmtTest, PbmRowsArePaddedToEvenBytes)
{
    // 3 x 2 chunky pixels: each row 3 bytes and one pad byte.
    std::string rows = std::string("\x01\x02\x03\xEE\x04\x05\x06\xEE", 8);
    for (int compression : {0, 1}) {
        SCOPED_TRACE(compression);
        // When packed, each 4-byte row, pad included, is its own literal run with header 3. When
        // raw, the 8 bytes go in unchanged.
        std::string body = compression ? Pack(rows.substr(0, 4)) + Pack(rows.substr(4)) : rows;
        // An 8-plane PBM holds one byte per pixel. The 0xEE pad after each 3-byte row must be
        // skipped, not read as the first pixel of the next row.
        std::string file =
            Form("PBM ", Bmhd(3, 2, 8, 0, compression) + Cmap(8) + Chunk("BODY", body));
        ts_pixelmap* pm = TsFmtIFFLoad(Write("p.iff", file).c_str(), 0);
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        EXPECT_EQ(Indexes(pm), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        // Pixel (2, 1) is index 6, which is Cmap entry (18, 30, 42).
        EXPECT_EQ(PixelColour(pm, 2, 1), (Rgb{18, 30, 42}));
        TsPixelmapFree(pm);
    }
}

TEST_F(FmtTest, IlbmMaskPlaneIsReadOver)
{
    // 2 planes and a mask plane, 3 pixels wide (one word per plane row): pixels 1, 2, 3.
    std::string row =
        std::string("\xA0\x00", 2) + std::string("\x60\x00", 2) + std::string("\xFF\xFF", 2);
    // Masking 1 adds a mask word after the two colour planes in each row. Plane 0 (0xA0) sets
    // pixels 0 and 2 and plane 1 (0x60) sets pixels 1 and 2, giving 1 2 3. The 0xFFFF mask word
    // must be read and dropped.
    std::string file = Form("ILBM", Bmhd(3, 2, 2, 1, 0) + Cmap(4) + Chunk("BODY", row + row));
    ts_pixelmap* pm = TsFmtIFFLoad(Write("m.iff", file).c_str(), 0);
    ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
    EXPECT_EQ(Indexes(pm), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    TsPixelmapFree(pm);
}

// The two special 6-plane display modes: extra half-brite pictures show pixels 32 to 63 as the
// first 32 colours at half brightness; hold-and-modify pictures are refused by name (their pixels
// are changes to the colour before them, which an indexed image cannot hold).
TEST_F(FmtTest, IlbmExtraHalfBriteAndHoldAndModify)
{
    // Index 5 lies in the first 32 colours, while 37 and 63 lie in the half-brite range, where
    // they mean entries 5 and 31 at half brightness.
    const std::vector<int> pixels = {0, 5, 37, 63};
    const std::string body = Chunk("BODY", PlaneRow(pixels, 6));
    struct Case
    {
        const char* name;
        std::string chunks;
        std::vector<Rgb> colours; // empty: refused with the hold-and-modify text
    };
    // Cmap(n): entry i is (3i, 5i, 7i).
    const Case kCases[] = {
        {"half-brite",
         Bmhd(4, 1, 6, 0, 0) + Cmap(32) + Camg(0x80) + body,
         {{0, 0, 0}, {15, 25, 35}, {7, 12, 17}, {46, 77, 108}}},
        {"half-brite with a mode word of other bits too",
         Camg(0x8084) + Bmhd(4, 1, 6, 0, 0) + Cmap(32) + body,
         {{0, 0, 0}, {15, 25, 35}, {7, 12, 17}, {46, 77, 108}}},
        {"half-brite halves the first 32 whatever the palette holds after them",
         Bmhd(4, 1, 6, 0, 0) + Cmap(64) + Camg(0x80) + body,
         {{0, 0, 0}, {15, 25, 35}, {7, 12, 17}, {46, 77, 108}}},
        {"64 colours without a mode",
         Bmhd(4, 1, 6, 0, 0) + Cmap(64) + body,
         {{0, 0, 0}, {15, 25, 35}, {111, 185, 3}, {189, 59, 185}}},
        {"32 colours without a mode: the rest black",
         Bmhd(4, 1, 6, 0, 0) + Cmap(32) + body,
         {{0, 0, 0}, {15, 25, 35}, {0, 0, 0}, {0, 0, 0}}},
        {"hold-and-modify", Bmhd(4, 1, 6, 0, 0) + Cmap(16) + Camg(0x800) + body, {}},
        {"hold-and-modify of 8 planes",
         Bmhd(4, 1, 8, 0, 0) + Cmap(64) + Camg(0x800) + Chunk("BODY", PlaneRow(pixels, 8)),
         {}},
    };
    // Mode bit 0x80 selects half-brite and 0x800 hold-and-modify. The second case puts CAMG before
    // BMHD and adds other bits, so the loader must test the single bit, whatever the chunk order.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        std::string path = Write("mode.iff", Form("ILBM", c.chunks));
        ts_pixelmap* pm = TsFmtIFFLoad(path.c_str(), 0);
        // An empty colour list marks a hold-and-modify case, which must give no pixelmap and
        // exactly the one refusal text.
        if (c.colours.empty()) {
            EXPECT_EQ(pm, nullptr);
            ASSERT_EQ(Warnings().size(), 1u);
            EXPECT_EQ(Warnings()[0],
                      "Warning: Hold-and-modify IFF image '" + path + "' not supported");
            continue;
        }
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        EXPECT_EQ(Indexes(pm), pixels);
        // Entry 5 is (15, 25, 35) and halves to (7, 12, 17); entry 31, (93, 155, 217), halves to
        // (46, 77, 108). Without a mode, index 37 takes the 64-entry table's own (111, 185, 3), or
        // black when the table has only 32 entries.
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(PixelColour(pm, x, 0), c.colours[x]) << "pixel " << x;
        // A picture that loads must raise no warning, even when its indexes reach past a 32-entry
        // table.
        EXPECT_TRUE(Warnings().empty());
        TsPixelmapFree(pm);
    }
}

TEST_F(FmtTest, IffBadFilesReportTheirText)
{
    // This BODY is 8 zero bytes, too short for the 16 x 4 two-plane header in 'cut body', which
    // needs 16.
    std::string body = Chunk("BODY", std::string(8, '\0'));
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // In 'cut length', the BMHD text with two NULs is taken as a C string, which ends at the first
    // NUL, so only the id is written. 'cut packed body' has header 5, which promises 6 literal
    // bytes, but gives 1. 'cut palette' claims 9 bytes and supplies 1.
    const Case kCases[] = {
        {"not IFF", "FORX" + Form("ILBM", "").substr(4), "'%s' is not a valid IFF file"},
        {"short", "FORM", "Unable to read header information from '%s'"},
        {"cut id", Form("ILBM", "BM"), "Unable to read block descriptor from '%s'"},
        {"cut length", Form("ILBM", "BMHD\0\0"), "Unable to read block length from '%s'"},
        {"short BMHD", Form("ILBM", Chunk("BMHD", "12345")),
         "Unable to read bitmap header in '%s'"},
        {"body first", Form("ILBM", body), "Unable to read bitmap header in '%s'"},
        {"no body", Form("ILBM", Bmhd(3, 2, 2, 0, 0)), "Unable to read image data from '%s'"},
        {"cut body", Form("ILBM", Bmhd(16, 4, 2, 0, 0) + body),
         "Unable to read image data from '%s'"},
        {"cut packed body", Form("ILBM", Bmhd(16, 4, 2, 0, 1) + Chunk("BODY", "\x05\x01")),
         "Unable to read compressed image data from '%s'"},
        {"cut palette", Form("ILBM", "CMAP" + std::string("\0\0\0\x09\x01", 5)),
         "Unable to read palette from '%s'"},
        {"24 planes", Form("ILBM", Bmhd(3, 2, 24, 0, 0) + body),
         "Bit-plane count of '%s' not supported"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        std::string path = Write("bad.iff", c.bytes);
        // Each case must return null and leave exactly one warning: the case's text with the path
        // filled in.
        EXPECT_EQ(TsFmtIFFLoad(path.c_str(), 0), nullptr);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.text, path.c_str());
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0], std::string("Warning: ") + expected);
    }
}

TEST_F(FmtTest, IffCorruptInputSweep)
{
    std::string planes;
    // Nine pixels fit in one word per plane row, so 5 planes times 2 rows take ten words. Each
    // row's 10 bytes are packed on their own.
    for (int i = 0; i < 2 * 5; i++)
        planes += std::string("\x5A\x80", 2);
    // The PBM body is a repeat run (0xFD: 07 four times) for row 0 and its pad, then a 4-byte
    // literal run for row 1 and its pad. This file has no CMAP chunk.
    std::vector<std::string> files = {
        Form("ILBM", Bmhd(9, 2, 5, 0, 1) + Cmap(32) +
                         Chunk("BODY", Pack(planes.substr(0, 10)) + Pack(planes.substr(10)))),
        Form("PBM ",
             Bmhd(3, 2, 8, 0, 1) + Chunk("BODY", std::string("\xFD\x07\x03\x01\x02\x03\x04", 7))),
    };
    for (const std::string& good : files) {
        ts_pixelmap* pm = TsFmtIFFLoad(Write("good.iff", good).c_str(), 0);
        ASSERT_NE(pm, nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        TsPixelmapFree(pm);
        CorruptSweep(this, TsFmtIFFLoad, good, 48, PathOf("bad.iff"));
    }
}
