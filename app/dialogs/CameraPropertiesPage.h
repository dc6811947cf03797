// CCameraPropertiesPage: the "Camera" page of the camera sheet. It shows and edits an engine
// camera's kind (Parallel or Perspective), field of view, hither and yonder depths, aspect ratio
// and view size; the identifier is shown only. Every edit is written at once and announced with
// Hint::CameraChanged.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CCameraObject;
class CTrellikDoc;

inline constexpr unsigned kCameraPageTemplate = 192;

class CCameraPropertiesPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    // camera: not owned; document: told of every change (may be null).
    CCameraPropertiesPage(CCameraObject* camera, CTrellikDoc* document, QWidget* parent = nullptr);

    // Shows another camera: filled at once while the page is active, else when it is
    // shown next.
    void SetCamera(CCameraObject* camera);
    CCameraObject* GetCamera() const { return m_camera; }

    void ObjectToControls() override;
    void ControlsToObject() override;
    void NotifyDocument() override;

private:
    CCameraObject* m_camera;
    CTrellikDoc* m_document;
};
