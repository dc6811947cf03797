// CCameraProperties: the modeless camera sheet, built as the light sheet: the camera page, then
// the actor page for the camera's actor. A tool window; it closes with code 118. No command of the
// editor opens it.
#pragma once

#include "app/dialogs/ModelessPropertySheet.h"

class CActorPropertiesPage;
class CCameraObject;
class CCameraPropertiesPage;

inline constexpr unsigned kCameraPropertiesClosedCode = 118;

class CCameraProperties : public ModelessPropertySheet
{
    Q_OBJECT

public:
    // camera: the camera shown (not owned; may be null); parent: the main frame (required).
    CCameraProperties(CCameraObject* camera, const QString& caption, QWidget* parent,
                      int selectPage = 0);

    // Creates the window (centred for a negative x, else at (x, y)) and puts the kind pictures on
    // the camera page's Parallel and Perspective buttons. Returns 1.
    int Create(int x, int y);
    // Shows another camera on both pages and in the title.
    void SetCamera(CCameraObject* camera);
    CCameraObject* GetCamera() const { return m_camera; }
    CCameraPropertiesPage* GetCameraPage() const { return m_cameraPage; }
    CActorPropertiesPage* GetActorPage() const { return m_actorPage; }

protected:
    // The title: "Camera Properties - '<identifier>'".
    void OnInitDialog() override;

private:
    CCameraObject* m_camera;
    CCameraPropertiesPage* m_cameraPage;
    CActorPropertiesPage* m_actorPage;
};
