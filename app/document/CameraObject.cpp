/*
 * Builds and stores the camera items of the document. The constructor allocates a camera actor,
 * names it and gives it the default perspective camera. It then places the camera by view kind:
 * 100 units along +Z by default, or above, in front or at the side with a parallel projection for
 * kinds 1 to 3. The name is kept on both the actor and its camera data, and SetName changes both
 * together. Serialize stores the transform and camera as fixed-size records followed by the two
 * names, and loading builds a fresh actor from them.
 */
#include "app/document/CameraObject.h"

#include "app/document/Archive.h"
#include "app/document/EngineStrings.h"
#include "app/glue/StockObjects.h"
#include "app/render/CameraRecords.h"

#include <string>

namespace {

// The camera every view kind starts from.
constexpr ts_angle kFieldOfView = 8190; // just under 45 degrees
constexpr float kHither = 0.01f;
constexpr float kYon = 400.0f;
constexpr float kAspect = 1.46f;
constexpr float kViewSize = 2.0f;
constexpr float kDistance = 100.0f;
// The side views turn the camera (which looks along its -Z) by a quarter turn to face the
// origin.
constexpr ts_angle kQuarterTurn = 16384;

const char* EmptyAsNull(const std::string& text)
{
    // Empty names load as no name at all, since storing writes "" for a missing one.
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

CCameraObject::CCameraObject(const char* name, int viewKind)
{
    m_actor = TsActorAllocate(TS_ACTOR_CAMERA, nullptr);
    // Without an actor GetIdentifier and GetCamera return null, and nothing more is set up.
    if (m_actor == nullptr)
        return;
    ts_camera* camera = GetCamera();
    if (name != nullptr)
        m_actor->identifier = TsResStrDup(m_actor, name);
    if (camera != nullptr) {
        if (m_actor->identifier != nullptr)
            camera->identifier = TsResStrDup(m_actor, m_actor->identifier);
        camera->field_of_view = kFieldOfView;
        camera->hither_z = kHither;
        camera->yon_z = kYon;
        camera->aspect = kAspect;
        camera->width = kViewSize;
        camera->height = kViewSize;
        camera->type = TS_CAMERA_PERSPECTIVE;
    }
    ts_matrix34& m = m_actor->t.t.mat;
    // The transform is a 3x4 matrix that starts as the identity, so any rotation is applied before
    // the position is written.
    m_actor->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&m);
    ts_vector3 position = {0.0f, 0.0f, kDistance};
    // Kind 2 and any kind outside 1 to 3 keep the default place on +Z.
    switch (viewKind) {
    case 1: // from above
        TsMatrix34PreRotateX(&m, ts_angle(-kQuarterTurn));
        position = {0.0f, kDistance, 0.0f};
        break;
    case 2: // from the front
        break;
    case 3: // from the side
        TsMatrix34PreRotateY(&m, kQuarterTurn);
        position = {kDistance, 0.0f, 0.0f};
        break;
    default:
        break;
    }
    // Kinds 1 to 3 are flat views drawn in parallel projection, and every other kind keeps the
    // perspective type set above.
    if (camera != nullptr && viewKind >= 1 && viewKind <= 3)
        camera->type = TS_CAMERA_PARALLEL_PLAIN;
    // Row 3 of the matrix is its translation; writing it last keeps the rotation from moving the
    // camera.
    m.m[3][0] = position.v[0];
    m.m[3][1] = position.v[1];
    m.m[3][2] = position.v[2];
}

const char* CCameraObject::GetIdentifier() const
{
    return m_actor != nullptr ? m_actor->identifier : nullptr;
}

ts_camera* CCameraObject::GetCamera() const
{
    // Only a camera actor's type data is treated as a ts_camera.
    if (m_actor == nullptr || m_actor->type != TS_ACTOR_CAMERA)
        return nullptr;
    return static_cast<ts_camera*>(m_actor->type_data);
}

void CCameraObject::SetName(const char* name)
{
    // A null name leaves both names as they were.
    if (name == nullptr || m_actor == nullptr)
        return;
    m_actor->identifier = ReplaceEngineString(m_actor, m_actor->identifier, name);
    if (ts_camera* camera = GetCamera())
        camera->identifier = ReplaceEngineString(m_actor, camera->identifier, name);
}

void CCameraObject::SetMarkerShown(int shown)
{
    // The flag is kept even without an actor, and the stock marker is shown or hidden only when
    // there is one.
    m_markerShown = shown;
    if (m_actor != nullptr)
        ShowStockMarker(m_actor, &m_marker, shown, kStockCamera, TS_RSTYLE_FACES);
}

void CCameraObject::Serialize(Archive& archive)
{
    if (archive.IsStoring()) {
        // With no actor or camera the records are written as zeros and the names as empty strings,
        // so every stored camera has the same layout.
        uint8_t transform[kTransformRecordSize] = {};
        uint8_t camera[kCameraRecordSize] = {};
        ts_camera* data = GetCamera();
        if (m_actor != nullptr)
            EncodeTransformRecord(m_actor->t, transform);
        if (data != nullptr)
            EncodeCameraRecord(*data, camera);
        archive.WriteBytes(transform, sizeof transform);
        archive.WriteBytes(camera, sizeof camera);
        const char* actorName = GetIdentifier();
        const char* cameraName = data != nullptr ? data->identifier : nullptr;
        archive.WriteString(actorName != nullptr ? actorName : "");
        archive.WriteString(cameraName != nullptr ? cameraName : "");
        return;
    }
    uint8_t transformBytes[kTransformRecordSize];
    uint8_t cameraBytes[kCameraRecordSize];
    std::string actorName;
    std::string cameraName;
    // All four parts are read before anything changes; a short read has already failed the archive
    // and leaves this item untouched.
    if (!archive.ReadBytes(transformBytes, sizeof transformBytes) ||
        !archive.ReadBytes(cameraBytes, sizeof cameraBytes) || !archive.ReadString(&actorName) ||
        !archive.ReadString(&cameraName))
        return;
    ts_transform transform;
    ts_camera camera;
    // Records that do not decode fail the archive with a message, again changing nothing.
    if (!DecodeTransformRecord(transformBytes, sizeof transformBytes, &transform) ||
        !DecodeCameraRecord(cameraBytes, sizeof cameraBytes, &camera)) {
        archive.Fail("camera: the stored transform or camera record is not valid");
        return;
    }
    ts_actor* actor = TsActorAllocate(TS_ACTOR_CAMERA, nullptr);
    if (actor == nullptr) {
        archive.Fail("camera: no camera actor could be made");
        return;
    }
    actor->t = transform;
    ts_camera* data = static_cast<ts_camera*>(actor->type_data);
    if (data != nullptr) {
        *data = camera;
        // The decoded camera is copied in whole, then given the stored name only when that name is
        // not empty.
        if (const char* name = EmptyAsNull(cameraName))
            data->identifier = TsResStrDup(actor, name);
    }
    if (const char* name = EmptyAsNull(actorName))
        actor->identifier = TsResStrDup(actor, name);
    // The new actor takes the item's place with no marker, so SetMarkerShown must run again to
    // show one.
    m_actor = actor;
    m_markerShown = 0;
    m_marker = nullptr;
}
