// Writes the TIFF fixtures of the texture tests with libtiff: small images of a given layout,
// and the places of a written file's tags, so that tests can corrupt them.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Members have initialisers so that designated initialisers may leave any of them out.
struct TiffSpec
{
    uint32_t width = 4;
    uint32_t height = 3;
    uint16_t samples = 3;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 0; // 0: all rows in one strip
    uint32_t tile = 0;         // a tile side (a multiple of 16) for a tiled file
    // width x height x samples values of bits each (bytes for 8 bits, host-order words for 16).
    std::vector<uint8_t> pixels{};
    // 256 entries each for a colour map; none when empty.
    std::vector<uint16_t> red{}, green{}, blue{};
};

// Pixels of 8 bits: sample s of pixel (x, y) is f(x, y, s).
template <typename F> std::vector<uint8_t> MakePixels(const TiffSpec& spec, F f)
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < spec.height; y++)
        for (uint32_t x = 0; x < spec.width; x++)
            for (uint16_t s = 0; s < spec.samples; s++)
                pixels.push_back(uint8_t(f(x, y, s)));
    return pixels;
}

inline bool WriteTiff(const std::string& path, const TiffSpec& spec)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, spec.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
    const uint16_t colourSamples = spec.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (spec.samples > colourSamples) {
        std::vector<uint16_t> extra(spec.samples - colourSamples, EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extra.size()), extra.data());
    }
    if (!spec.red.empty())
        TIFFSetField(tif, TIFFTAG_COLORMAP, spec.red.data(), spec.green.data(), spec.blue.data());
    const size_t bytesPerSample = spec.bits / 8;
    bool ok = true;
    if (spec.tile != 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, spec.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, spec.tile);
        std::vector<uint8_t> tile(TIFFTileSize(tif), 0);
        for (uint32_t ty = 0; ty < spec.height; ty += spec.tile)
            for (uint32_t tx = 0; tx < spec.width; tx += spec.tile)
                ok = ok && TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     spec.rowsPerStrip != 0 ? spec.rowsPerStrip : spec.height);
        const size_t rowBytes = size_t(spec.width) * spec.samples * bytesPerSample;
        if (spec.planar == PLANARCONFIG_CONTIG) {
            for (uint32_t y = 0; y < spec.height && ok; y++) {
                std::vector<uint8_t> row(spec.pixels.begin() + y * rowBytes,
                                         spec.pixels.begin() + (y + 1) * rowBytes);
                ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
            }
        } else {
            const size_t planeRow = size_t(spec.width) * bytesPerSample;
            for (uint16_t s = 0; s < spec.samples && ok; s++)
                for (uint32_t y = 0; y < spec.height && ok; y++) {
                    std::vector<uint8_t> row(planeRow, uint8_t(s));
                    ok = TIFFWriteScanline(tif, row.data(), y, s) == 1;
                }
        }
    }
    TIFFClose(tif);
    return ok;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// One entry of the first directory of a little-endian classic TIFF as written.
struct TiffEntry
{
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    size_t valueAt; // offset of the entry's 4-byte value field in the file
};

inline std::vector<TiffEntry> TiffEntries(const std::string& bytes)
{
    auto u16 = [&](size_t at) {
        return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
    };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    std::vector<TiffEntry> entries;
    if (bytes.size() < 8 || bytes[0] != 'I')
        return entries;
    const size_t ifd = u32(4);
    const uint16_t n = u16(ifd);
    for (uint16_t i = 0; i < n; i++) {
        const size_t at = ifd + 2 + 12 * size_t(i);
        entries.push_back({u16(at), u16(at + 2), u32(at + 4), at + 8});
    }
    return entries;
}

// The bytes with the (single, inline) value of a tag replaced.
inline std::string WithTagValue(std::string bytes, uint16_t tag, uint32_t value)
{
    for (const TiffEntry& e : TiffEntries(bytes)) {
        if (e.tag != tag)
            continue;
        const int width = e.type == TIFF_SHORT ? 2 : 4;
        for (int i = 0; i < width; i++)
            bytes[e.valueAt + i] = char((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}
