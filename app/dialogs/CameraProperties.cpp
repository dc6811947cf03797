/*
 * Builds the modeless camera sheet from two pages that share one camera: the camera page edits the
 * engine camera and the actor page edits that camera's actor. Create makes the window through the
 * base sheet first, and only then looks up the Parallel and Perspective radio buttons by id to put
 * the kind pictures on them. SetCamera passes a new camera to both pages and then re-runs
 * OnInitDialog, so the title names it.
 */
#include "app/dialogs/CameraProperties.h"

#include "app/dialogs/ActorPropertiesPage.h"
#include "app/dialogs/CameraPropertiesPage.h"
#include "app/dialogs/SheetPictures.h"
#include "app/document/CameraObject.h"
#include "app/tools/LightPropertiesValues.h"

#include <QAbstractButton>

namespace {

// Picture ids given to SheetBitmap, one for each camera kind button.
constexpr int kParallelBitmap = 179;
constexpr int kPerspectiveBitmap = 180;

} // namespace

CCameraProperties::CCameraProperties(CCameraObject* camera, const QString& caption, QWidget* parent,
                                     int selectPage)
    : ModelessPropertySheet(caption, parent, selectPage, kCameraPropertiesClosedCode),
      m_camera(camera)
{
    // A tool window, as it always was.
    setWindowFlag(Qt::Tool);
    m_cameraPage = new CCameraPropertiesPage(camera, GetDocument());
    // A null camera gives the actor page a null actor, so the sheet can be built showing nothing.
    m_actorPage =
        new CActorPropertiesPage(camera != nullptr ? camera->GetActor() : nullptr, GetDocument());
    AddPage(m_cameraPage);
    AddPage(m_actorPage);
}

int CCameraProperties::Create(int x, int y)
{
    ModelessPropertySheet::Create(x, y);
    const struct
    {
        int button;
        int bitmap;
    } kPictures[] = {{kCameraParallelButton, kParallelBitmap},
                     {kCameraPerspectiveButton, kPerspectiveBitmap}};
    for (const auto& p : kPictures)
        if (auto* button = qobject_cast<QAbstractButton*>(m_cameraPage->GetDlgItem(p.button))) {
            const QPixmap picture = SheetBitmap(p.bitmap);
            button->setIcon(picture);
            // The icon size is the picture's own, so the picture is shown unscaled.
            button->setIconSize(picture.size());
        }
    return 1;
}

void CCameraProperties::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(
        CameraPropertiesTitle(m_camera != nullptr ? m_camera->GetIdentifier() : nullptr)));
}

void CCameraProperties::SetCamera(CCameraObject* camera)
{
    m_camera = camera;
    m_cameraPage->SetCamera(camera);
    m_actorPage->SetActor(camera != nullptr ? camera->GetActor() : nullptr);
    // The title is rebuilt from the new camera; a null camera passes a null identifier to
    // CameraPropertiesTitle.
    OnInitDialog();
}
