/*
 * Lays out the camera page and moves values between its controls and the ts_camera held by a
 * CCameraObject. ObjectToControls fills the identifier, the two kind radios and six numeric boxes.
 * ControlsToObject reads the kind and the six numbers back into the same fields, each number
 * bounded from 0 up to its maximum; the identifier box is read-only and is never written back.
 * NotifyDocument tells every view through Hint::CameraChanged. With no camera object, or one
 * without an engine camera, both transfers do nothing.
 */
#include "app/dialogs/CameraPropertiesPage.h"

#include "app/document/CameraObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/LightPropertiesValues.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CCameraPropertiesPage::CCameraPropertiesPage(CCameraObject* camera, CTrellikDoc* document,
                                             QWidget* parent)
    : CBasePropertiesPage(kCameraPageTemplate, QStringLiteral("Camera"), Refill::WhenStale, parent),
      m_camera(camera), m_document(document)
{
    auto* kinds = new QGroupBox(QStringLiteral("Identifier / Type"), this);
    auto* kindColumn = new QVBoxLayout(kinds);
    kindColumn->addWidget(MakeReadOnlyEdit(kCameraIdentifierBox));
    auto* kindRow = new QHBoxLayout;
    // The controls made with Live::Yes are the editable ones. The identifier box above is made
    // read-only.
    kindRow->addWidget(MakeRadio(kCameraParallelButton, QStringLiteral("Prallel"), Live::Yes));
    kindRow->addWidget(
        MakeRadio(kCameraPerspectiveButton, QStringLiteral("Perspective"), Live::Yes));
    kindColumn->addLayout(kindRow);

    auto* view = new QGroupBox(QStringLiteral("View"), this);
    auto* form = new QFormLayout(view);
    form->addRow(QStringLiteral("Field of view"), MakeEdit(kCameraFieldOfViewBox, Live::Yes));
    form->addRow(QStringLiteral("Hither Z"), MakeEdit(kCameraHitherBox, Live::Yes));
    form->addRow(QStringLiteral("Yonder Z"), MakeEdit(kCameraYonBox, Live::Yes));
    form->addRow(QStringLiteral("Asp. Ratio"), MakeEdit(kCameraAspectBox, Live::Yes));
    form->addRow(QStringLiteral("Width"), MakeEdit(kCameraWidthBox, Live::Yes));
    form->addRow(QStringLiteral("Height"), MakeEdit(kCameraHeightBox, Live::Yes));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addWidget(view);
    layout->addStretch();
}

void CCameraPropertiesPage::SetCamera(CCameraObject* camera)
{
    m_camera = camera;
    // Retarget leaves it to the base page to refill now while the page is active, or when it is
    // next shown.
    Retarget();
}

void CCameraPropertiesPage::ObjectToControls()
{
    const ts_camera* camera = m_camera != nullptr ? m_camera->GetCamera() : nullptr;
    if (camera == nullptr)
        return;
    SetStringItem(kCameraIdentifierBox, camera->identifier);
    // CameraKindButton turns the engine type into one of the two radio ids, and the pair of ids
    // names the radio group to check in.
    SetRadioItem(kCameraParallelButton, kCameraPerspectiveButton, CameraKindButton(camera->type));
    SetAngleItem(kCameraFieldOfViewBox, camera->field_of_view);
    SetFloatItem(kCameraHitherBox, camera->hither_z);
    SetFloatItem(kCameraYonBox, camera->yon_z);
    SetFloatItem(kCameraAspectBox, camera->aspect);
    SetFloatItem(kCameraWidthBox, camera->width);
    SetFloatItem(kCameraHeightBox, camera->height);
}

void CCameraPropertiesPage::ControlsToObject()
{
    ts_camera* camera = m_camera != nullptr ? m_camera->GetCamera() : nullptr;
    if (camera == nullptr)
        return;
    // The current type is passed in together with the checked radio, so the result can depend on
    // the type the camera already had.
    camera->type = CameraTypeFromControls(
        camera->type, GetRadioItem(kCameraParallelButton, kCameraPerspectiveButton));
    // The field of view is treated as an angle, both when shown and when read back, and is bounded
    // from 0 to kFieldOfViewMax.
    GetAngleItem(kCameraFieldOfViewBox, 0, kFieldOfViewMax, camera->field_of_view);
    // Each value is read straight into its camera field; the two depths share kCameraDepthMax, and
    // the aspect ratio and view size share kCameraSizeMax.
    GetFloatItem(kCameraHitherBox, 0, kCameraDepthMax, camera->hither_z);
    GetFloatItem(kCameraYonBox, 0, kCameraDepthMax, camera->yon_z);
    GetFloatItem(kCameraAspectBox, 0, kCameraSizeMax, camera->aspect);
    GetFloatItem(kCameraWidthBox, 0, kCameraSizeMax, camera->width);
    GetFloatItem(kCameraHeightBox, 0, kCameraSizeMax, camera->height);
}

void CCameraPropertiesPage::NotifyDocument()
{
    // Without a document, edits still reach the camera, but no view is told of them.
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::CameraChanged);
}
