// Fixture of the importer tests: the engine core begun around each test with a handler that
// records reports, a temporary folder, the colours of a loaded pixelmap's pixels, and the outside
// tools (ImageMagick, netpbm) that write fixtures and decode them independently.
#pragma once

#include "tessera.h"

#include "support/ByteBuilder.h"
#include "support/RecordingDiag.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using FmtDiag = RecordingDiag;

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A decoded picture: width x height colours, rows top first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

class FmtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDiag::Install();
        ASSERT_EQ(TsCoreBegin(), (uint32_t)TS_RESULT_OK);
    }
    void TearDown() override
    {
        TsCoreEnd();
        EXPECT_TRUE(FmtDiag::failures.empty()) << FmtDiag::failures[0];
    }

    static const std::vector<std::string>& Warnings() { return FmtDiag::warnings; }
    static void ClearReports() { FmtDiag::warnings.clear(); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        return m_dir.Write(name, bytes).string();
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    TempDir m_dir;
};

// The colour of pixel (x, y): through the palette for indexed pixelmaps, from the bytes B, G, R for
// 24- and 32-bit ones, the 5-bit fields shifted left 3 for TS_PMT_RGB_555.
inline Rgb PixelColour(ts_pixelmap* pm, int x, int y)
{
    const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)y * pm->row_bytes;
    switch (pm->type) {
    case TS_PMT_INDEX_8: {
        uint8_t index = row[x];
        if (pm->map == NULL)
            return {index, index, index};
        const uint8_t* e = (const uint8_t*)pm->map->pixels + (ptrdiff_t)index * pm->map->row_bytes;
        return {e[2], e[1], e[0]};
    }
    case TS_PMT_RGB_555: {
        unsigned v = row[2 * x] | row[2 * x + 1] << 8;
        return {int((v >> 10 & 31) << 3), int((v >> 5 & 31) << 3), int((v & 31) << 3)};
    }
    case TS_PMT_RGB_888:
        return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    default:
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    }
}

inline Picture PictureOf(ts_pixelmap* pm)
{
    Picture p;
    p.width = pm->width;
    p.height = pm->height;
    for (int y = 0; y < pm->height; y++)
        for (int x = 0; x < pm->width; x++)
            p.pixels.push_back(PixelColour(pm, x, y));
    return p;
}

// [SECTION] Outside tools

inline bool ToolPresent(const char* path)
{
    return std::filesystem::exists(path);
}

// ImageMagick's own program, not whatever "convert" comes first on the path.
inline const char* kConvert = "/usr/bin/convert";

inline int RunTool(const std::string& command)
{
    return std::system((command + " 2>/dev/null").c_str());
}

// Parses a binary PPM (P6, maxval 255) or PGM (P5) as netpbm writes it.
inline Picture ParsePnm(const std::string& bytes)
{
    Picture p;
    size_t pos = 0;
    auto token = [&]() {
        while (pos < bytes.size() && (isspace((unsigned char)bytes[pos]) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n')
                    pos++;
            else
                pos++;
        }
        size_t start = pos;
        while (pos < bytes.size() && !isspace((unsigned char)bytes[pos]))
            pos++;
        return bytes.substr(start, pos - start);
    };
    std::string magic = token();
    p.width = std::stoi(token());
    p.height = std::stoi(token());
    int maxval = std::stoi(token());
    pos++;
    int channels = magic == "P6" ? 3 : 1;
    if ((magic != "P6" && magic != "P5") || maxval != 255 ||
        bytes.size() - pos < (size_t)p.width * p.height * channels)
        return Picture{};
    for (int i = 0; i < p.width * p.height; i++) {
        const unsigned char* c = (const unsigned char*)bytes.data() + pos + (size_t)i * channels;
        p.pixels.push_back(channels == 3 ? Rgb{c[0], c[1], c[2]} : Rgb{c[0], c[0], c[0]});
    }
    return p;
}

// ImageMagick's decode of a file as 8-bit RGB.
inline Picture MagickDecode(const std::string& path, const std::string& out)
{
    if (RunTool(std::string(kConvert) + " '" + path + "' -depth 8 ppm:'" + out + "'") != 0)
        return Picture{};
    return ParsePnm(TempDir::Read(out));
}

// A 13 x 7 source picture of `colours` colours (rows top first) as a binary PPM.
inline std::string SourcePpm(int colours, Picture* picture)
{
    const int w = 13, h = 7;
    ByteBuilder b;
    b.Text("P6\n13 7\n255\n");
    picture->width = w;
    picture->height = h;
    picture->pixels.clear();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int i = (x * 3 + y * 5) % colours;
            Rgb c{i * 12, 255 - i * 11, (i * 37) % 256};
            picture->pixels.push_back(c);
            b.U8((uint8_t)c.r).U8((uint8_t)c.g).U8((uint8_t)c.b);
        }
    return b.Bytes();
}

// [SECTION] Corrupt input

typedef ts_pixelmap* (*Loader)(const char* name, uint32_t options);

// Cuts the file at every byte and sets each of its first `header` bytes to 0x00 and 0xFF in turn:
// each load must give a pixelmap or NULL with a warning, never an assertion (the sanitizers watch
// for overruns and leaks). A cut file that loads must give the whole file's picture: only what
// the picture does not need (an end mark, a trailer) may be missing. Returns how many variants
// loaded.
inline int CorruptSweep(FmtTest* test, Loader load, const std::string& good, size_t header,
                        const std::string& path)
{
    (void)test;
    int loaded = 0;
    Picture whole;
    auto attempt = [&](const std::string& bytes, bool cut) {
        TempDir::Read(path); // keep the folder alive in the same way for every variant
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        size_t warnings = FmtDiag::warnings.size();
        ts_pixelmap* pm = load(path.c_str(), 0);
        if (pm != NULL) {
            loaded++;
            if (cut) {
                Picture got = PictureOf(pm);
                EXPECT_TRUE(got.width == whole.width && got.height == whole.height &&
                            got.pixels == whole.pixels)
                    << "a file cut at " << bytes.size() << " of " << good.size()
                    << " loads another picture";
            }
            TsPixelmapFree(pm);
        } else {
            EXPECT_GT(FmtDiag::warnings.size(), warnings) << "silent failure";
        }
        EXPECT_TRUE(FmtDiag::failures.empty());
    };
    TempDir::Read(path);
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(good.data(), 1, good.size(), f);
        std::fclose(f);
        ts_pixelmap* pm = load(path.c_str(), 0);
        EXPECT_NE(pm, nullptr) << "the whole file must load";
        if (pm != NULL) {
            whole = PictureOf(pm);
            TsPixelmapFree(pm);
        }
    }
    for (size_t cut = 0; cut < good.size(); cut++)
        attempt(good.substr(0, cut), true);
    for (size_t i = 0; i < header && i < good.size(); i++)
        for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
            std::string bad = good;
            bad[i] = (char)v;
            attempt(bad, false);
        }
    return loaded;
}

// A netpbm converter's decode of a file (e.g. "/usr/bin/tgatoppm").
inline Picture NetpbmDecode(const char* tool, const std::string& path, const std::string& out)
{
    if (RunTool(std::string(tool) + " '" + path + "' > '" + out + "'") != 0)
        return Picture{};
    return ParsePnm(TempDir::Read(out));
}
