// The drawing tests' fixture and image writer (softrend_draw.h), and the images a person can
// look at: a lit smooth sphere, its edges and points, and a textured floor in perspective.
#include "softrend_draw.h"

#include <cstdlib>
#include <fstream>

namespace softrend_test {

namespace {

std::vector<std::string>* g_reports = NULL;

void Record(const char* message)
{
    if (g_reports != NULL)
        g_reports->push_back(message);
}

const ts_diaghandler kHandler = {"software renderer drawing test handler", Record, Record};

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void Be32(std::string* s, uint32_t v)
{
    for (int k = 3; k >= 0; k--)
        s->push_back((char)((v >> (8 * k)) & 0xFF));
}

void Chunk(std::string* out, const char* type, const std::string& data)
{
    Be32(out, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    out->append(body);
    Be32(out, Crc32((const uint8_t*)body.data(), body.size()));
}

} // namespace

std::filesystem::path ImageFolder()
{
    const char* env = std::getenv("TRELLIK_RENDER_IMAGES");
    std::filesystem::path dir = env != NULL && *env != 0
                                    ? std::filesystem::path(env)
                                    : std::filesystem::temp_directory_path() /
                                          "trellik-softrend-images";
    std::filesystem::create_directories(dir);
    return dir;
}

// An uncompressed PNG: the image data in stored deflate blocks.
void WritePng(const ts_pixelmap* pm, const std::string& name)
{
    const int w = pm->width, h = pm->height;
    std::string raw;
    for (int j = 0; j < h; j++) {
        raw.push_back(0); // filter: none
        const uint8_t* row = (const uint8_t*)pm->pixels + (ptrdiff_t)j * pm->row_bytes;
        for (int i = 0; i < w; i++) {
            int c[3];
            if (pm->type == TS_PMT_RGB_565) {
                uint16_t v;
                std::memcpy(&v, row + 2 * i, 2);
                SoftDrawTest::Channels(v, c);
            } else {
                c[0] = c[1] = c[2] = row[i];
            }
            for (int k = 0; k < 3; k++)
                raw.push_back((char)c[k]);
        }
    }
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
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
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(&png, "IHDR", ihdr);
    Chunk(&png, "IDAT", z);
    Chunk(&png, "IEND", "");
    std::ofstream((ImageFolder() / name).string(), std::ios::binary) << png;
}

void SoftDrawTest::SetUp()
{
    g_reports = &reports_;
    ASSERT_EQ(MemoryDeviceRegister(), (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(SoftRendererRegister(), (uint32_t)TS_RESULT_OK);
    TsDiagHandlerSet(&kHandler);
    ASSERT_EQ(TsBegin(), (uint32_t)TS_RESULT_OK);
}

void SoftDrawTest::TearDown()
{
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
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    reports_.clear();
    g_reports = NULL;
}

ts_pixelmap* SoftDrawTest::Start(int w, int h, int bits)
{
    std::string setup = "MEMORY,w=" + std::to_string(w) + ",h=" + std::to_string(h) +
                        ",b=" + std::to_string(bits);
    if (TsDevBegin(&screen_, setup.c_str()) != TS_RESULT_OK)
        return NULL;
    TsZbBegin();
    begun_ = true;
    r_ = TsDbRendererQuery();
    if (r_ == NULL)
        return NULL;
    rd_ = TS_RENDERER_DISPATCH(r_);
    depth_ = TsPixelmapMatch(screen_, TS_PMMATCH_DEPTH_16);
    if (depth_ == NULL)
        return NULL;
    std::memset(screen_->pixels, 0, (size_t)screen_->row_bytes * screen_->height);
    std::memset(depth_->pixels, 0xFF, (size_t)depth_->row_bytes * depth_->height);
    SetP(TS_TOKEN_OUTPUT, 0, TS_TOKEN_DEPTH_BUFFER_O, depth_);
    return screen_;
}

void SoftDrawTest::Set(ts_token part, int32_t index, ts_token token, ts_value v)
{
    rd_->partSet(r_, part, index, token, v);
}

void SoftDrawTest::SetF(ts_token part, int32_t index, ts_token token, float f)
{
    ts_value v;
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
    EXPECT_EQ(rd_->bufferStoredNew(r_, &b, TS_TOKEN_COLOUR_MAP_O, pm, NULL),
              (uint32_t)TS_RESULT_OK);
    if (b != NULL)
        buffers_.push_back(b);
    return b;
}

void SoftDrawTest::Draw(const v11model* m, ts_token type, ts_object* state)
{
    ts_object* format = NULL;
    ASSERT_EQ(TsGeometryFormatFind(&format, r_, NULL, TS_TOKEN_FLOAT, TS_TOKEN_GEOMETRY_V1_MODEL),
              (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(TS_GEOMETRY_FORMAT_DISPATCH(format)->render(format, r_, m, state, type),
              (uint32_t)TS_RESULT_OK);
}

uint16_t SoftDrawTest::Pixel16(int i, int j) const
{
    uint16_t v;
    std::memcpy(&v, (const uint8_t*)screen_->pixels + (ptrdiff_t)j * screen_->row_bytes + i * 2,
                2);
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
    int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    c[0] = r << 3 | r >> 2;
    c[1] = g << 2 | g >> 4;
    c[2] = b << 3 | b >> 2;
}

void SoftDrawTest::DrawnRectangle(float* min, float* max)
{
    float box[4] = {};
    ts_token_value tv[] = {{TS_TOKEN_MIN_V2_F, {}}, {TS_TOKEN_MAX_V2_F, {}}, {0, {}}};
    ASSERT_EQ(rd_->partQueryMany(r_, TS_TOKEN_BOUNDS, 0, tv, box, sizeof box, NULL),
              (uint32_t)TS_RESULT_OK);
    min[0] = tv[0].v.vf[0];
    min[1] = tv[0].v.vf[1];
    max[0] = tv[1].v.vf[0];
    max[1] = tv[1].v.vf[1];
}

} // namespace softrend_test
