// Previews of models and materials, and pixelmaps as plain images.
#include "app/glue/Previews.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// [SECTION] Previews

namespace {

// Vectors this short have no direction.
constexpr float kNoLength = 2.3841858e-07f;
// Camera settings shared by every preview; hither and yon are the near and far clip distances
// written to the camera.
constexpr ts_angle kPreviewFieldOfView = 0x2000;
constexpr float kPreviewHither = 0.01f;
constexpr float kPreviewYon = 100.0f;
// The camera sits this far out along the bounds' maximum corner.
constexpr float kPreviewDistance = 2.2f;
// The view when there is no such corner to look from: the material preview's.
constexpr ts_vector3 kDefaultEye = {{2.5f, 2.5f, 2.5f}};

ts_vector3 cross(const ts_vector3& a, const ts_vector3& b)
{
    return ts_vector3{{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2],
                       a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

float length(const ts_vector3& v)
{
    return std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]);
}

ts_vector3 normalised(const ts_vector3& v)
{
    const float l = length(v);
    // Written as !(l > ...) so a NaN length also takes the fallback (1, 0, 0) instead of dividing.
    if (!(l > kNoLength))
        return ts_vector3{{1, 0, 0}};
    return ts_vector3{{v.v[0] / l, v.v[1] / l, v.v[2] / l}};
}

// Places the camera at eye looking along look, its up the part of Y across the view, as a plain
// matrix.
void place_camera(ts_actor* camera, const ts_vector3& eye, const ts_vector3& look)
{
    const ts_vector3 y = {{0, 1, 0}};
    ts_transform lookUp{};
    lookUp.type = TS_TRANSFORM_LOOK_UP;
    lookUp.t.look_up.look = look;
    // (look x Y) x look is Y minus its part along look: look (0, 0, -1) gives (1, 0, 0), then (0,
    // 1, 0); looking straight along Y gives zero, which normalised turns into (1, 0, 0).
    lookUp.t.look_up.up = normalised(cross(cross(look, y), look));
    lookUp.t.look_up.t = eye;
    // The camera's transform is made a matrix first, and the look-up is then converted into it.
    camera->t.type = TS_TRANSFORM_MATRIX34;
    TsTransformToTransform(&camera->t, &lookUp);
    ts_camera* data = static_cast<ts_camera*>(camera->type_data);
    data->field_of_view = kPreviewFieldOfView;
    data->hither_z = kPreviewHither;
    data->yon_z = kPreviewYon;
}

// The preview's scene: a world with a model actor, a camera and an enabled light.
struct PreviewScene
{
    ts_actor* world = nullptr;
    ts_actor* object = nullptr;
    ts_actor* camera = nullptr;
    ts_actor* light = nullptr;

    // After a partial failure Make returns false with whatever it allocated still in the fields,
    // for the destructor to free.
    bool Make()
    {
        world = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        if (world == nullptr)
            return false;
        object = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
        camera = TsActorAllocate(TS_ACTOR_CAMERA, nullptr);
        light = TsActorAllocate(TS_ACTOR_LIGHT, nullptr);
        if (object == nullptr || camera == nullptr || light == nullptr)
            return false;
        TsActorAdd(world, object);
        TsActorAdd(world, camera);
        TsActorAdd(world, light);
        TsLightEnable(light);
        return true;
    }

    ~PreviewScene()
    {
        if (light != nullptr)
            TsLightDisable(light);
        // Actors added to the world have a parent and are left to the world's free; ones never
        // added are freed here.
        for (ts_actor* a : {object, camera, light})
            if (a != nullptr && a->parent == nullptr)
                TsActorFree(a);
        if (world != nullptr)
            TsActorFree(world);
    }
};

// The colour buffer of the preview and its depth buffer, or null (nothing left allocated).
ts_pixelmap* make_buffers(uint8_t type, uint16_t width, uint16_t height, ts_pixelmap** depth)
{
    if (width == 0 || height == 0)
        return nullptr;
    ts_pixelmap* colour = TsPixelmapAllocate(type, width, height, nullptr, 0);
    if (colour == nullptr)
        return nullptr;
    *depth = TsPixelmapMatch(colour, TS_PMMATCH_DEPTH_16);
    if (*depth == nullptr) {
        TsPixelmapFree(colour);
        return nullptr;
    }
    // Both buffers put their origin at the centre, the depth buffer copying the colour buffer's,
    // so the view is centred in the image.
    colour->origin_x = int16_t(width / 2);
    colour->origin_y = int16_t(height / 2);
    (*depth)->origin_x = colour->origin_x;
    (*depth)->origin_y = colour->origin_y;
    return colour;
}

ts_pixelmap* render_preview(ts_model* model, ts_material* material, bool ofModel, uint8_t type,
                            uint16_t width, uint16_t height, ts_angle angle)
{
    if (TsDbRendererQuery() == nullptr)
        return nullptr;
    ts_pixelmap* depth = nullptr;
    ts_pixelmap* colour = make_buffers(type, width, height, &depth);
    if (colour == nullptr)
        return nullptr;
    {
        // The scene lives in this block so its actors are freed before depth is freed and colour
        // is handed to the caller, who then owns it.
        PreviewScene scene;
        if (!scene.Make()) {
            // The buffers are freed here; the scene's destructor frees the partial actors at block
            // exit.
            TsPixelmapFree(depth);
            TsPixelmapFree(colour);
            return nullptr;
        }
        ts_matrix34 place;
        TsMatrix34Identity(&place);
        ts_vector3 eye = kDefaultEye;
        if (ofModel) {
            scene.object->model = model;
            const ts_bounds3& b = model->bounds;
            // Moves the bounds' centre to the origin and then turns about Y, so the model spins
            // about its own centre; bounds (0,0,0) to (2,2,2) translate by (-1,-1,-1).
            TsMatrix34Translate(&place, -(b.min.v[0] + b.max.v[0]) / 2,
                                -(b.min.v[1] + b.max.v[1]) / 2, -(b.min.v[2] + b.max.v[2]) / 2);
            TsMatrix34PostRotateY(&place, angle);
            // For max (2, 2, 2) the eye is (4.4, 4.4, 4.4); a max corner of near-zero length keeps
            // the default (2.5, 2.5, 2.5).
            if (length(b.max) > kNoLength)
                eye = ts_vector3{{kPreviewDistance * b.max.v[0], kPreviewDistance * b.max.v[1],
                                  kPreviewDistance * b.max.v[2]}};
        } else {
            // Only the material is set on the actor; its model is left as allocated.
            scene.object->material = material;
            if (angle != 0)
                TsMatrix34RotateY(&place, angle);
        }
        scene.object->t.type = TS_TRANSFORM_MATRIX34;
        scene.object->t.t.mat = place;
        // The camera always looks from the eye toward the origin, where the model's centre now
        // sits.
        place_camera(scene.camera, eye, normalised(ts_vector3{{-eye.v[0], -eye.v[1], -eye.v[2]}}));

        // Model previews start from a background of all ones and material previews from zero; the
        // depth buffer is filled with its largest value.
        TsPixelmapFill(colour, ofModel ? 0xFFFFFFFFu : 0u);
        TsPixelmapFill(depth, 0xFFFFFFFFu);
        TsZbSceneRender(scene.world, scene.camera, colour, depth);
    }
    TsPixelmapFree(depth);
    return colour;
}

} // namespace

ts_pixelmap* RenderModelPreview(ts_model* model, uint8_t type, uint16_t width, uint16_t height,
                                ts_angle angle)
{
    if (model == nullptr)
        return nullptr;
    return render_preview(model, nullptr, true, type, width, height, angle);
}

ts_pixelmap* RenderMaterialPreview(ts_material* material, uint8_t type, uint16_t width,
                                   uint16_t height, ts_angle angle)
{
    return render_preview(nullptr, material, false, type, width, height, angle);
}

// [SECTION] Bitmaps

namespace {

// The source's pixel at (x, y) from its top-left corner.
uint32_t source_pixel(ts_pixelmap* pm, int32_t x, int32_t y)
{
    // Callers pass coordinates from the top-left; the engine's pixel access is relative to the
    // origin, so the origin is subtracted.
    return TsPixelmapPixelGet(pm, x - pm->origin_x, y - pm->origin_y);
}

// The 565 form of each palette entry (the lowest green bit left 0); false for a palette that does
// not hold 24- or 32-bit entries.
bool palette_565(ts_pixelmap* palette, std::vector<uint16_t>* out)
{
    if (palette == nullptr || palette->type < TS_PMT_RGB_888 || palette->type > TS_PMT_RGBA_8888)
        return false;
    out->resize(palette->height);
    for (uint32_t i = 0; i < palette->height; i++) {
        const uint32_t c = source_pixel(palette, 0, int32_t(i));
        const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        (*out)[i] = uint16_t((b >> 3) | ((g & 0xF8) << 3) | ((r & 0xF8) << 8));
    }
    return true;
}

} // namespace

std::unique_ptr<BitmapImage> CreateBitmapFromPixelmap(ts_pixelmap* pixelmap, uint16_t width,
                                                      uint16_t height, int bits, int keepSize)
{
    if (pixelmap == nullptr || width == 0 || height == 0 || (bits != 8 && bits != 16))
        return nullptr;
    const uint8_t type = pixelmap->type;
    const bool indexed = type == TS_PMT_INDEX_8;
    // Accepted sources: 8-bit indexed into 8 or 16 bits, or 565 into 16 bits only; 16 bits from an
    // indexed source also need a usable palette.
    if (!indexed && !(type == TS_PMT_RGB_565 && bits == 16))
        return nullptr;
    std::vector<uint16_t> lookup;
    if (indexed && bits == 16 && !palette_565(pixelmap->map, &lookup))
        return nullptr;

    const uint32_t srcW = pixelmap->width, srcH = pixelmap->height;
    auto image = std::make_unique<BitmapImage>();
    // keepSize crops to the smaller of source and requested size, copying pixels one to one from
    // the top-left; otherwise the image is scaled.
    image->width = keepSize ? uint16_t(std::min<uint32_t>(srcW, width)) : width;
    image->height = keepSize ? uint16_t(std::min<uint32_t>(srcH, height)) : height;
    image->bits = uint8_t(bits);
    // Only reachable with keepSize and an empty source.
    if (image->width == 0 || image->height == 0)
        return nullptr;
    // Rows are packed with no padding: 2 bytes a pixel at 16 bits, 1 at 8.
    const size_t rowBytes = size_t(image->width) * size_t(bits / 8);
    image->rows.resize(rowBytes * image->height);
    for (uint32_t y = 0; y < image->height; y++) {
        // Nearest-pixel scaling done in 64 bits so y x srcH cannot overflow: with srcH 100, height
        // 50 maps row 10 to row 20, and height 200 maps it to row 5.
        const uint32_t sy = keepSize ? y : uint32_t(uint64_t(y) * srcH / height);
        uint8_t* row = image->rows.data() + rowBytes * y;
        for (uint32_t x = 0; x < image->width; x++) {
            const uint32_t sx = keepSize ? x : uint32_t(uint64_t(x) * srcW / width);
            const uint32_t pixel = source_pixel(pixelmap, int32_t(sx), int32_t(sy));
            if (bits == 8) {
                row[x] = uint8_t(pixel);
            } else {
                const uint16_t v =
                    indexed ? (pixel < lookup.size() ? lookup[pixel] : 0) : uint16_t(pixel);
                // memcpy stores the value in the machine's byte order without assuming the row is
                // aligned.
                std::memcpy(row + 2 * size_t(x), &v, 2);
            }
        }
    }
    // Only an 8-bit indexed image gets a palette, 24-bit with the top byte masked off; without a
    // usable source palette it stays empty.
    if (indexed && bits == 8 && pixelmap->map != nullptr && pixelmap->map->type >= TS_PMT_RGB_888 &&
        pixelmap->map->type <= TS_PMT_RGBA_8888)
        for (uint32_t i = 0; i < pixelmap->map->height; i++)
            image->palette.push_back(source_pixel(pixelmap->map, 0, int32_t(i)) & 0xFFFFFF);
    return image;
}
