// The drawing tests' fixture and image writer (softrend_draw.h), and the images a person can
// look at: a lit smooth sphere, its edges and points, and a textured floor in perspective.
#include "softrend_draw.h"

#include <cstdlib>
#include <fstream>

namespace softrend_test {

namespace {

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0)
{
    // Reflected CRC-32, as PNG chunks use it: the value is inverted on entry and on return, so a
    // later call can pass the previous result as crc to continue the sum.
    crc = ~crc;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // XORed in without a branch, one bit per pass.
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Appends v most significant byte first, the order PNG uses for lengths, sizes and checksums.
void Be32(std::string* s, uint32_t v)
{
    for (int k = 3; k >= 0; k--)
        s->push_back((char)((v >> (8 * k)) & 0xFF));
}

void Chunk(std::string* out, const char* type, const std::string& data)
{
    // The length counts the data only, while the CRC covers the four type bytes plus the data, so
    // body is built once for both.
    Be32(out, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    out->append(body);
    Be32(out, Crc32((const uint8_t*)body.data(), body.size()));
}

} // namespace

std::filesystem::path ImageFolder()
{
    // An empty TRELLIK_RENDER_IMAGES counts as unset.
    const char* env = std::getenv("TRELLIK_RENDER_IMAGES");
    std::filesystem::path dir = env != NULL && *env != 0 ? std::filesystem::path(env)
                                                         : std::filesystem::temp_directory_path() /
                                                               "trellik-softrend-images";
    // Run on every call; an existing folder is left as it is.
    std::filesystem::create_directories(dir);
    return dir;
}

// An uncompressed PNG: the image data in stored deflate blocks.
void WritePng(const ts_pixelmap* pm, const std::string& name)
{
    const int w = pm->width, h = pm->height;
    // raw holds the PNG scanlines: one filter byte, then R, G, B bytes for each pixel, so a 160 x
    // 120 image gives 120 x 481 = 57720 bytes.
    std::string raw;
    for (int j = 0; j < h; j++) {
        raw.push_back(0); // filter: none
        // Rows step by row_bytes, not by the width, since a pixelmap row may hold more bytes than
        // its pixels.
        const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes;
        for (int i = 0; i < w; i++) {
            int c[3];
            if (pm->type == TS_PMT_RGB_565) {
                uint16_t v;
                std::memcpy(&v, row + 2 * i, 2);
                SoftDrawTest::Channels(v, c);
            } else {
                // Any type other than RGB 565 is read as one byte per pixel and written as a grey
                // level.
                c[0] = c[1] = c[2] = row[i];
            }
            for (int k = 0; k < 3; k++)
                raw.push_back((char)c[k]);
        }
    }
    // zlib stream header for deflate data; the Adler-32 checksum of raw follows the blocks.
    std::string z = "\x78\x01";
    // Adler-32: a sums the bytes starting from 1, b sums the running a, both modulo 65521, and the
    // pair is written big-endian as b << 16 | a.
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, so raw is cut into runs of that size; the 57720
    // bytes above fit in one. The pos == 0 test makes an empty image still emit one empty block.
    for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        // Block header: 1 marks the final block (with the stored block type 0), then LEN
        // little-endian, then NLEN, its one's complement.
        z.push_back(pos + n >= raw.size() ? 1 : 0);
        z.push_back((char)(n & 0xFF));
        z.push_back((char)(n >> 8));
        z.push_back((char)(~n & 0xFF));
        z.push_back((char)((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        if (raw.empty())
            break;
    }
    Be32(&z, b << 16 | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    Be32(&ihdr, (uint32_t)w);
    Be32(&ihdr, (uint32_t)h);
    // Bit depth 8, colour type 2 (RGB), standard compression and filter, no interlace, matching
    // the 3-byte pixels in raw.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(&png, "IHDR", ihdr);
    Chunk(&png, "IDAT", z);
    Chunk(&png, "IEND", "");
    // Binary mode keeps the signature's \r\n bytes from being translated.
    std::ofstream((ImageFolder() / name).string(), std::ios::binary) << png;
}

void SoftDrawTest::SetUp()
{
    // The MEMORY device and the softrend renderer are registered before TsBegin and removed again
    // by name in TearDown.
    ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(SoftRendererRegister(), (uint32_t)TS_RESULT_OK);
    // Installed before TsBegin, so anything reported from then on lands in reports_, which
    // TearDown expects to be empty.
    RecordingDiag::Install();
    ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
}

void SoftDrawTest::TearDown()
{
    // Stored buffers are freed before the pixelmaps they were made from, then the depth buffer,
    // then the z-buffer session and the library are ended.
    for (ts_object* b : buffers_)
        TS_OBJECT_DISPATCH(b)->free(b);
    for (ts_pixelmap* pm : pixelmaps_)
        TsPixelmapFree(pm);
    buffers_.clear();
    pixelmaps_.clear();
    if (depth_ != NULL)
        TsPixelmapFree(depth_);
    depth_ = NULL;
    if (begun_)
        TsZbEnd();
    begun_ = false;
    TsEnd();
    TsImageBuiltinRemove("softrend");
    TsImageBuiltinRemove("MEMORY");
    // The streamed front() is evaluated only when the check fails, that is when reports_ holds
    // something.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    reports_.clear();
}

ts_pixelmap* SoftDrawTest::Start(int w, int h, int bits)
{
    std::string setup =
        "MEMORY,w=" + std::to_string(w) + ",h=" + std::to_string(h) + ",b=" + std::to_string(bits);
    // The setup string gives size and bits per pixel, for example "MEMORY,w=160,h=120,b=16".
    if (TsDevBegin(&screen_, setup.c_str()) != TS_RESULT_OK)
        return NULL;
    TsZbBegin();
    // Set straight after TsZbBegin and before any later return NULL, so TearDown ends the session
    // even when Start fails part way.
    begun_ = true;
    r_ = TsDbRendererQuery();
    if (r_ == NULL)
        return NULL;
    rd_ = TS_RENDERER_DISPATCH(r_);
    depth_ = TsPixelmapMatch(screen_, TS_PMMATCH_DEPTH_16);
    if (depth_ == NULL)
        return NULL;
    std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * screen_->height);
    // Every byte 0xFF makes each depth 0xFFFF, the largest value; in these tests nearer surfaces
    // have smaller depths and replace it.
    std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * depth_->height);
    SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_DEPTH_BUFFER_O, depth_);
    return screen_;
}

void SoftDrawTest::Set(ts_token part, int32_t index, ts_token token, ts_value v)
{
    // Each typed setter below clears v and fills one member before passing it here.
    rd_->partSet(r_, part, index, token, v);
}

void SoftDrawTest::SetF(ts_token part, int32_t index, ts_token token, float f)
{
    ts_value v;
    // v is zeroed through u first, so bytes the float does not cover hold no leftover data.
    v.u = 0;
    v.f = f;
    Set(part, index, token, v);
}

void SoftDrawTest::SetU(ts_token part, int32_t index, ts_token token, uint32_t u)
{
    ts_value v;
    v.u = 0;
    v.u32 = u;
    Set(part, index, token, v);
}

void SoftDrawTest::SetB(ts_token part, int32_t index, ts_token token, bool b)
{
    ts_value v;
    v.u = 0;
    v.b = b ? 1 : 0;
    Set(part, index, token, v);
}

void SoftDrawTest::SetT(ts_token part, int32_t index, ts_token token, ts_token t)
{
    ts_value v;
    v.u = 0;
    v.t = t;
    Set(part, index, token, v);
}

void SoftDrawTest::SetP(ts_token part, int32_t index, ts_token token, const void* p)
{
    ts_value v;
    v.u = 0;
    // const is cast away only to fit the value's pointer member.
    v.p = const_cast<void*>(p);
    Set(part, index, token, v);
}

void SoftDrawTest::DirectLight(int slot, float x, float y, float z, uint32_t colour)
{
    ts_vector3 d = {{x, y, z}};
    SetT(TS_TOKEN_LIGHT, slot, TS_TOKEN_TYPE_T, TS_TOKEN_DIRECT);
    SetP(TS_TOKEN_LIGHT, slot, TS_TOKEN_DIRECTION_V3_F, &d);
    SetU(TS_TOKEN_LIGHT, slot, TS_TOKEN_COLOUR_RGB, colour);
}

ts_object* SoftDrawTest::Buffer(ts_pixelmap* pm)
{
    ts_object* b = NULL;
    // Wraps pm as a colour-map buffer; on failure the EXPECT records it and NULL is returned to
    // the caller.
    EXPECT_EQ(rd_->bufferStoredNew(r_, &b, TS_TOKEN_COLOUR_MAP_O, pm, NULL),
              (uint32_t)TS_RESULT_OK);
    if (b != NULL)
        buffers_.push_back(b);
    return b;
}

void SoftDrawTest::Draw(const v11model* m, ts_token type, ts_object* state)
{
    Render(m, type, state);
    Flush();
}

void SoftDrawTest::Render(const v11model* m, ts_token type, ts_object* state)
{
    ts_object* format = NULL;
    // The format for float v1 models is looked up again on every draw.
    ASSERT_EQ(TsGeometryFormatFind(&format, r_, NULL, TS_TOKEN_FLOAT, TS_TOKEN_GEOMETRY_V1_MODEL),
              (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(TS_GEOMETRY_FORMAT_DISPATCH(format)->render(format, r_, m, state, type),
              (uint32_t)TS_RESULT_OK);
}

void SoftDrawTest::Flush()
{
    // Ends the scene, so pending work, such as lines still drawing, reaches the buffers.
    ASSERT_EQ(rd_->flush(r_, 1), (uint32_t)TS_RESULT_OK);
}

uint16_t SoftDrawTest::Pixel16(int i, int j) const
{
    uint16_t v;
    // memcpy reads the two bytes without relying on their alignment; no bounds check, so i and j
    // must lie inside the screen.
    std::memcpy(&v, (const uint8_t*)screen_->pixels + (ptrdiff_t)j * screen_->row_bytes + i * 2, 2);
    return v;
}

uint8_t SoftDrawTest::Pixel8(int i, int j) const
{
    return ((const uint8_t*)screen_->pixels)[(ptrdiff_t)j * screen_->row_bytes + i];
}

uint16_t SoftDrawTest::Depth(int i, int j) const
{
    uint16_t v;
    std::memcpy(&v, (const uint8_t*)depth_->pixels + (ptrdiff_t)j * depth_->row_bytes + i * 2, 2);
    return v;
}

void SoftDrawTest::FillColour(uint32_t v)
{
    for (int j = 0; j < screen_->height; j++)
        for (int i = 0; i < screen_->width; i++) {
            uint8_t* p = (uint8_t*)screen_->pixels + (ptrdiff_t)j * screen_->row_bytes;
            // 8-bit screens take the low byte of v; any other type gets the low 16 bits as one
            // pixel.
            if (screen_->type == TS_PMT_INDEX_8) {
                p[i] = (uint8_t)v;
            } else {
                uint16_t w = (uint16_t)v;
                std::memcpy(p + 2 * i, &w, 2);
            }
        }
}

void SoftDrawTest::Channels(uint16_t v, int* c)
{
    // Bit replication: a 5-bit 31 becomes 31 << 3 | 31 >> 2 = 248 | 7 = 255 and 0 stays 0, so full
    // and empty channels reach 255 and 0; green's 6 bits do the same (63 becomes 255).
    int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    c[0] = r << 3 | r >> 2;
    c[1] = g << 2 | g >> 4;
    c[2] = b << 3 | b >> 2;
}

void SoftDrawTest::DrawnRectangle(float* min, float* max)
{
    float box[4] = {};
    // The list ends with a zero token; box gives the query room for 4 floats, the two 2-float
    // vectors read back from tv.
    ts_token_value tv[] = {{TS_TOKEN_MIN_V2_F, {}}, {TS_TOKEN_MAX_V2_F, {}}, {0, {}}};
    ASSERT_EQ(rd_->partQueryMany(r_, TS_TOKEN_BOUNDS, 0, tv, box, sizeof box, NULL),
              (uint32_t)TS_RESULT_OK);
    min[0] = tv[0].v.vf[0];
    min[1] = tv[0].v.vf[1];
    max[0] = tv[1].v.vf[0];
    max[1] = tv[1].v.vf[1];
}

} // namespace softrend_test

namespace softrend_test {
namespace {

// A unit sphere of rings x segments, smooth normals, u around and v down, faces outward.
void Sphere(Mesh* m, int rings, int segments)
{
    const float pi = 3.14159265f;
    // Rings run pole to pole in t, segments around in p, with the seam column repeated so u
    // reaches 1: 16 x 24 gives 17 x 25 = 425 vertices.
    for (int r = 0; r <= rings; r++)
        for (int s = 0; s <= segments; s++) {
            const float t = pi * r / rings, p = 2 * pi * s / segments;
            const float x = std::sin(t) * std::cos(p), y = std::cos(t),
                        z = -std::sin(t) * std::sin(p);
            m->Vertex(x, y, z, (float)s / segments, (float)r / rings, x, y, z);
        }
    // Index of the vertex at ring r, segment s in the grid (segments + 1) wide.
    auto at = [&](int r, int s) { return (uint16_t)(r * (segments + 1) + s); };
    auto face = [&](uint16_t a, uint16_t b, uint16_t c) {
        const ts_vector3 &pa = m->vertices[a].p, &pb = m->vertices[b].p, &pc = m->vertices[c].p;
        float u[3], v[3], n[3];
        for (int k = 0; k < 3; k++) {
            u[k] = pb.v[k] - pa.v[k];
            v[k] = pc.v[k] - pa.v[k];
        }
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        // All vertices of the first or last ring are one point, so one triangle of each cell there
        // has no area and is left out.
        if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < 1e-10f)
            return; // at a pole
        // The sphere is centred on the origin, so pa also points outward; a normal pointing inward
        // means the winding is reversed, fixed by swapping b and c.
        if (n[0] * pa.v[0] + n[1] * pa.v[1] + n[2] * pa.v[2] < 0)
            std::swap(b, c);
        m->Face(a, b, c);
    };
    for (int r = 0; r < rings; r++)
        for (int s = 0; s < segments; s++) {
            // Each cell becomes two triangles sharing the diagonal from (r, s) to (r + 1, s + 1);
            // every edge gets a new number, since Face runs with its defaults.
            face(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            face(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
}

class SoftImagesTest : public SoftDrawTest
{
protected:
    void Camera()
    {
        // cos/sin of the half field of view is 1.2, hither 1, yon 20.
        ts_matrix4 v2s = Perspective(1.2f, 1, 20);
        // Scaling x by 0.75 = 120/160 gives 0.9 across against 1.2 up, so a circle stays round on
        // the 160 x 120 screen.
        v2s.m[0][0] *= 0.75f; // the 4:3 screen
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
        ts_matrix34 m2v;
        // Moves the model 3.2 units along -Z, putting the unit sphere between the hither and yon
        // distances.
        TsMatrix34Translate(&m2v, 0, 0, -3.2f);
        SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_MODEL_TO_VIEW_M34_F, &m2v);
    }
};

TEST_F(SoftImagesTest, LitSphereItsEdgesAndPointsAndATexturedSphere)
{
    const int w = 160, h = 120;
    ASSERT_NE(Start(w, h, 16), nullptr);
    Camera();
    SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_SMOOTH_B, true);
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x3060E0);
    SetF(TS_TOKEN_SURFACE, 0, TS_TOKEN_SPECULAR_F, 0.6f);
    SetF(TS_TOKEN_SURFACE, 0, TS_TOKEN_SPECULAR_POWER_F, 30);
    // Light 0 is a point light up and to the left; slot 1 adds a dimmer direct light.
    ts_vector3 light = {{-3, 3, 0}};
    SetT(TS_TOKEN_LIGHT, 0, TS_TOKEN_TYPE_T, TS_TOKEN_POINT);
    SetP(TS_TOKEN_LIGHT, 0, TS_TOKEN_POSITION_V3_F, &light);
    DirectLight(1, 1, -0.3f, 0.4f, 0x603010);
    Mesh sphere;
    Sphere(&sphere, 16, 24);
    Draw(sphere.Build());
    WritePng(screen_, "sphere_lit.png");
    // Round, lit from the upper left: the top-left of the disc outshines the bottom-right.
    EXPECT_EQ(Pixel16(0, 0), 0);
    EXPECT_NE(Pixel16(w / 2, h / 2), 0);
    int ul[3], lr[3];
    Channels(Pixel16(w / 2 - 15, h / 2 - 15), ul);
    Channels(Pixel16(w / 2 + 15, h / 2 + 15), lr);
    EXPECT_GT(ul[0] + ul[1] + ul[2], lr[0] + lr[1] + lr[2]);

    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0xFFFFFF);
    // Drawn without clearing, so sphere_edges.png shows the edges over the shaded disc; screen and
    // depth are cleared only before the points.
    Draw(sphere.Build(), TS_TOKEN_LINE);
    WritePng(screen_, "sphere_edges.png");
    std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * h);
    std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * h);
    Draw(sphere.Build(), TS_TOKEN_POINT);
    WritePng(screen_, "sphere_points.png");

    std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * h);
    std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * h);
    // A 16 x 8 checkerboard of 0xF800 (red only) and 0xFFE0 (red and green full) texels.
    ts_pixelmap* tex = Rgb565(16, 8, [](int i, int j) { return ((i + j) & 1) ? 0xFFE0 : 0xF800; });
    // The map stays set while the sphere, with u around and v down, is drawn perspective-correct.
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O, Buffer(tex));
    SetB(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_PERSPECTIVE_B, true);
    Draw(sphere.Build());
    WritePng(screen_, "sphere_textured.png");
    EXPECT_NE(Pixel16(w / 2, h / 2), 0);
}

} // namespace
} // namespace softrend_test

namespace softrend_test {
namespace {

TEST_F(SoftDrawTest, ThirtyTwoBitDepthBufferKeepsTheWholeValue)
{
    ASSERT_NE(Start(8, 8, 16), nullptr);
    Unlit();
    // A separate 32-bit depth buffer replaces depth_ as the output's depth buffer for this test.
    ts_pixelmap* depth = TsPixelmapAllocate(TS_PMT_DEPTH_32, 8, 8, NULL, 0);
    ASSERT_NE(depth, nullptr);
    std::memset(depth->pixels, 0xFF, (size_t)depth->row_bytes * 8);
    SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_DEPTH_BUFFER_O, depth);
    Mesh near_face, far_face;
    // The near quad covers only the left half (x -1..0), the far quad the whole screen.
    near_face.Quad(-1, -1, 0, 1, 0.5f); // sz = -16383.5
    far_face.Quad(-1, -1, 1, 1, 0);
    // Drawn first in the default surface colour, which the test expects to be 0xFFFF; the far quad
    // then draws green.
    Draw(near_face.Build());
    SetU(TS_TOKEN_SURFACE, 0, TS_TOKEN_COLOUR_RGB, 0x00FF00);
    Draw(far_face.Build());
    auto at = [&](int i, int j) {
        uint32_t v;
        std::memcpy(&v, (uint8_t*)depth->pixels + j * depth->row_bytes + 4 * i, 4);
        return v;
    };
    // At (1, 1) both quads overlap and the near quad's smaller depth, 0x40008000 against
    // 0x80000000, kept its depth and its white pixel; at (6, 1) only the far quad drew.
    EXPECT_EQ(at(1, 1), 0x40008000u);
    EXPECT_EQ(at(6, 1), 0x80000000u);
    EXPECT_EQ(Pixel16(1, 1), 0xFFFF);
    EXPECT_EQ(Pixel16(6, 1), 0x07E0);
    // Freed here because it was not made through Indexed or Rgb565, so TearDown does not hold it.
    TsPixelmapFree(depth);
}

} // namespace
} // namespace softrend_test

namespace softrend_test {
namespace {

TEST_F(SoftDrawTest, VertexAtTheEyeOfADegenerateCameraIsSkipped)
{
    // With a hither distance of 0 a vertex at the eye projects to (0, 0, 0, 0) and passes every
    // clip plane; its faces, edges and points must draw nothing rather than garbage.
    ASSERT_NE(Start(16, 16, 16), nullptr);
    Unlit();
    // Hither 0 makes m[3][2] = 0, which is what lets the eye point reach w = 0.
    ts_matrix4 v2s = Perspective(1, 0, 10);
    SetP(TS_TOKEN_MATRIX, 0, TS_TOKEN_VIEW_TO_SCREEN_M4_F, &v2s);
    // No culling, so the triangle's winding decides nothing.
    SetT(TS_TOKEN_CULL, 0, TS_TOKEN_TYPE_T, TS_TOKEN_NONE);
    Mesh m;
    uint16_t a = m.Vertex(0, 0, 0), b = m.Vertex(1, -1, -5), c = m.Vertex(-1, -1, -5);
    m.Face(a, b, c);
    // All three primitive types draw into the same buffers without clearing in between.
    for (ts_token type : {TS_TOKEN_TRIANGLE, TS_TOKEN_LINE, TS_TOKEN_POINT})
        Draw(m.Build(), type);
    // The edge away from the eye is still drawn.
    EXPECT_EQ(Pixel16(8, 10), 0xFFFF);
}

} // namespace
} // namespace softrend_test

namespace softrend_test {
namespace {

TEST_F(SoftDrawTest, SubPixelmapsDrawAtTheirOffsetInTheSharedPixels)
{
    // A viewport in the right half of a 32 x 16 screen, with its own part of the depth buffer.
    ASSERT_NE(Start(32, 16, 16), nullptr);
    Unlit();
    // 16-wide sub-pixelmaps starting at column 16 share screen_'s and depth_'s pixels, so draws
    // through them land where Pixel16 and Depth read at 16 + i.
    ts_pixelmap* colour = TsPixelmapAllocateSub(screen_, 16, 0, 16, 16);
    ts_pixelmap* depth = TsPixelmapAllocateSub(depth_, 16, 0, 16, 16);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_COLOUR_BUFFER_O, colour);
    SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_DEPTH_BUFFER_O, depth);
    // Texel 0 holds index 1 and texel 1 index 0.
    ts_pixelmap* tex = Indexed(2, 1, [](int i, int) { return i ? 0 : 1; });
    // Palette entry 0 is green, entry 1 red.
    Palette(tex, 2, [](int i) { return i ? 0xFF0000u : 0x00FF00u; });
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O, Buffer(tex));
    Mesh q;
    // u runs 0 to 1 across x, so the viewport's left half samples texel 0 and its right half texel
    // 1.
    q.Quad(-1, -1, 1, 1, 0);
    Draw(q.Build());
    Mesh edge;
    uint16_t a = edge.Vertex(-0.9f, 0.9f, 0.5f), b = edge.Vertex(0.9f, 0.9f, 0.5f),
             c = edge.Vertex(0, -0.9f, 0.5f);
    // Only the first edge gets a number; the other two are 0, no edge, so the line draw yields the
    // top edge a-b alone.
    edge.Face(a, b, c, 0, 0xFFFF, 0, 0);
    // Cleared so the line draws in the plain surface colour rather than textured.
    SetP(TS_TOKEN_PRIMITIVE, 0, TS_TOKEN_COLOUR_MAP_O, NULL);
    Draw(edge.Build(), TS_TOKEN_LINE);
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(Pixel16(i, j), 0) << i << "," << j; // the left half is untouched
            EXPECT_EQ(Depth(i, j), 0xFFFF) << i << "," << j;
        }
    EXPECT_EQ(Pixel16(16 + 3, 8), 0xF800);  // texel 0: index 1, red
    EXPECT_EQ(Pixel16(16 + 12, 8), 0x07E0); // texel 1: index 0, green
    // The quad at z 0 gives 0x8000; the edge at z 0.5, in front, gives the smaller 0x4000.
    EXPECT_EQ(Depth(16 + 12, 8), 0x8000);
    EXPECT_EQ(Pixel16(16 + 8, 1), 0xFFFF); // the edge along the top
    EXPECT_EQ(Depth(16 + 8, 1), 0x4000);
    // TearDown frees only what the fixture allocated, so these sub-pixelmaps are freed here.
    TsPixelmapFree(colour);
    TsPixelmapFree(depth);
}

TEST_F(SoftDrawTest, UserClipPlanesCutFacesEdgesAndPoints)
{
    ASSERT_NE(Start(16, 16, 16), nullptr);
    Unlit();
    // Keep x >= 0 (homogeneous screen space, here the same as the model's).
    ts_vector4 plane = {{1, 0, 0, 0}};
    // Clip slot 2, with the plane given before its type.
    SetP(TS_TOKEN_CLIP, 2, TS_TOKEN_PLANE_V4_F, &plane);
    SetT(TS_TOKEN_CLIP, 2, TS_TOKEN_TYPE_T, TS_TOKEN_PLANE);
    Mesh q;
    // The quad spans both halves, so without the plane both would be drawn.
    q.Quad(-0.75f, -0.75f, 0.75f, 0.75f, 0);
    for (ts_token type : {TS_TOKEN_TRIANGLE, TS_TOKEN_LINE, TS_TOKEN_POINT}) {
        SCOPED_TRACE(TsTokenIdentifier(type));
        // Colour and depth are reset for each type, so each is judged on its own pixels.
        FillColour(0);
        std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * 16);
        Draw(q.Build(), type);
        int left = 0, right = 0;
        for (int j = 0; j < 16; j++)
            for (int i = 0; i < 16; i++)
                (i < 8 ? left : right) += Pixel16(i, j) != 0;
        EXPECT_EQ(left, 0);
        EXPECT_GT(right, 0);
    }
}

} // namespace
} // namespace softrend_test
