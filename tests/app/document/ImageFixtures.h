// Tiny image files of every kind a pixelmap item loads, written by the tests themselves: an
// uncompressed TGA, a 24-bit BMP, a GIF of literal LZW codes, an ILBM of raw planes, engine
// pixelmap files (through the engine's writer) and RGB TIFFs (through libtiff).
#pragma once

#include "app/glue/TiffWriter.h"
#include "support/ByteBuilder.h"
#include "tessera.h"

#include <string>
#include <vector>

// A w x h 24-bit true-colour TGA, bottom-up, every pixel (b, g, r) = (x, y, 7).
inline std::string TinyTga(int w, int h)
{
    ByteBuilder b;
    b.U8(0).U8(0).U8(2).U16le(0).U16le(0).U8(0).U16le(0).U16le(0);
    b.U16le(uint16_t(w)).U16le(uint16_t(h)).U8(24).U8(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.U8(uint8_t(x)).U8(uint8_t(y)).U8(7);
    return b.Bytes();
}

// A w x h 24-bit BMP (bottom-up rows padded to four bytes).
inline std::string TinyBmp(int w, int h)
{
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t offset = 14 + 40;
    const uint32_t dataSize = uint32_t(rowBytes * h);
    ByteBuilder b;
    b.Text("BM").U32le(offset + dataSize).U32le(0).U32le(offset);
    b.U32le(40).U32le(uint32_t(w)).U32le(uint32_t(h)).U16le(1).U16le(24);
    b.U32le(0).U32le(dataSize).U32le(2835).U32le(2835).U32le(0).U32le(0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.U8(10).U8(20).U8(30);
        b.Fill(size_t(rowBytes - w * 3), 0);
    }
    return b.Bytes();
}

// A GIF87a of w x h with a four-colour table, its pixels coded as literals (a clear code before
// every two, so the code width never grows).
inline std::string TinyGif(int w, int h)
{
    const int codeSize = 2, clear = 1 << codeSize, end = clear + 1, width = codeSize + 1;
    std::vector<int> codes;
    for (int i = 0; i < w * h; ++i) {
        if (i % 2 == 0)
            codes.push_back(clear);
        codes.push_back(i % 4);
    }
    codes.push_back(end);
    std::string lzw;
    uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
        acc |= uint32_t(c) << bits;
        bits += width;
        while (bits >= 8) {
            lzw.push_back(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        lzw.push_back(char(acc));
    ByteBuilder b;
    b.Text("GIF87a").U16le(uint16_t(w)).U16le(uint16_t(h)).U8(0x81).U8(0).U8(0);
    b.U8(0).U8(0).U8(0).U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U8(0).U8(0).U8(255);
    b.U8(',').U16le(0).U16le(0).U16le(uint16_t(w)).U16le(uint16_t(h)).U8(0);
    b.U8(uint8_t(codeSize));
    for (size_t at = 0; at < lzw.size(); at += 255) {
        const std::string part = lzw.substr(at, 255);
        b.U8(uint8_t(part.size())).Text(part);
    }
    b.U8(0).U8(';');
    return b.Bytes();
}

// An ILBM of w x h (w at most 16) with two raw planes and a four-colour map.
inline std::string TinyIff(int w, int h)
{
    auto chunk = [](const char* id, const std::string& body) {
        ByteBuilder c;
        c.Text(id).U32be(uint32_t(body.size())).Text(body);
        if (body.size() & 1)
            c.U8(0);
        return c.Bytes();
    };
    ByteBuilder bmhd;
    bmhd.U16be(uint16_t(w)).U16be(uint16_t(h)).U16be(0).U16be(0).U8(2).U8(0).U8(0).U8(0);
    bmhd.U16be(0).U8(10).U8(11).U16be(uint16_t(w)).U16be(uint16_t(h));
    ByteBuilder cmap;
    for (int i = 0; i < 4; ++i)
        cmap.U8(uint8_t(i * 60)).U8(uint8_t(i * 30)).U8(uint8_t(i * 10));
    ByteBuilder body;
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 2; ++plane) {
            uint16_t row = 0;
            for (int x = 0; x < w; ++x)
                if ((x + y) >> plane & 1)
                    row |= uint16_t(0x8000 >> x);
            body.U16be(row);
        }
    const std::string chunks =
        chunk("BMHD", bmhd.Bytes()) + chunk("CMAP", cmap.Bytes()) + chunk("BODY", body.Bytes());
    ByteBuilder form;
    form.Text("FORM").U32be(uint32_t(4 + chunks.size())).Text("ILBM").Text(chunks);
    return form.Bytes();
}

// A new 8-bit indexed pixelmap of w x h named name (null: unnamed), pixel (x, y) = x + y.
inline ts_pixelmap* TinyIndexedPixelmap(const char* name, uint16_t w = 4, uint16_t h = 3)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, w, h, nullptr, 0);
    if (pm == nullptr)
        return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint8_t*>(pm->pixels)[y * pm->row_bytes + x] = uint8_t(x + y);
    if (name != nullptr)
        pm->identifier = TsResStrDup(pm, name);
    return pm;
}

// Writes an engine pixelmap file of the named pixelmaps (freed afterwards); true when written.
inline bool WriteEnginePixelmaps(const std::string& path, const std::vector<const char*>& names)
{
    std::vector<ts_pixelmap*> pixelmaps;
    for (const char* name : names)
        pixelmaps.push_back(TinyIndexedPixelmap(name));
    const uint32_t written =
        TsPixelmapSaveMany(path.c_str(), pixelmaps.data(), uint16_t(pixelmaps.size()));
    for (ts_pixelmap* pm : pixelmaps)
        TsPixelmapFree(pm);
    return written == names.size();
}

// A 4 x 3 RGB TIFF.
inline bool WriteTinyTiff(const std::string& path)
{
    TiffSpec spec;
    spec.pixels =
        MakePixels(spec, [](uint32_t x, uint32_t y, uint16_t s) { return x * 40 + y * 20 + s; });
    return WriteTiff(path, spec);
}
