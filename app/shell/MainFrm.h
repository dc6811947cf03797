// The editor's main window. So far it holds what the 3D view asks of its frame: the active view,
// the status texts the view sets (mouse position, current material, action factor), the
// selection tolerance the view copies, and the commands the view's menus forward (the transform
// modes, the viewport setup, and the mapping and smoothing tools, which say that they are not
// available until their dialogs exist).
#pragma once

#include "tessera.h"

#include <QMainWindow>
#include <QString>

class CMaterialObject;
class DocumentView;
class RenderEngine;

// The selection tolerance in degrees before the Selection bar changes it.
inline constexpr int kDefaultSelectionTolerance = 25;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // [SECTION] Views
    // The view that has the user's attention (the 3D view once it exists); not owned.
    void SetActiveView(DocumentView* view);
    DocumentView* GetActiveView() const { return m_activeView; }

    // [SECTION] Status texts
    // "X:%.6f Y:%.6f Z:%.6f" of the mouse position in world units.
    // TODO: shown on the project pane's information line once the pane exists.
    void SetCoordinateText(const ts_vector3& position);
    const QString& GetCoordinateText() const { return m_coordinateText; }
    // "Mat: <name>", or "Mat: (no material selected)" for null. The frame installs it as the
    // game tools' material status setter (GameTools.h), for the tools run with it as their frame.
    void SetMaterialStatusText(CMaterialObject* material);
    const QString& GetMaterialStatusText() const { return m_materialStatusText; }
    // The 3D view's step of keyboard camera moves, kept for the status bar.
    // TODO: the material text and the action factor are shown in the status bar's panes.
    void SetActionFactor(float factor) { m_actionFactor = factor; }
    float GetActionFactor() const { return m_actionFactor; }
    // Degrees; the 3D view copies it when it starts and on hint 185.
    int GetSelectionTolerance() const { return m_selectionTolerance; }
    void SetSelectionTolerance(int degrees) { m_selectionTolerance = degrees; }

    // [SECTION] Edit modes
    // Each clears and sets its bits of the state flags word and brings the Tools bar in step.
    // Translate: tool 3. Rotate: object level and tool 4. Scale: tool 5. Each ends the reserved
    // tool and pick modes and the pick mode.
    void OnTranslateMode();
    void OnRotateMode();
    void OnScaleMode();
    // Mirrors the state flags word onto the Tools bar's buttons.
    // TODO: the Tools bar's check buttons and its active-material picture follow the word.
    void SyncToolsBar();

    // [SECTION] Forwarded commands
    // The viewport setup dialog over the active 3D view's render engine; nothing without one.
    void OnConfigureViewports();
    // Whether the manual mapping dialog is open (the 3D view leaves the mouse alone then).
    // TODO: true while the manual mapping dialog is open, once it exists.
    bool IsManualMappingOpen() const { return false; }
    // The mapping tools and the smoothing groups: each says that its tool is not available yet.
    // TODO: open the manual, road and edit mapping dialogs and the smoothing groups dialog.
    void ManualMapSelection();
    void RoadMapSelection();
    void EditSelectionMapping();
    void OnSmoothingGroups();

private:
    // The render engine of the active 3D view, or null.
    RenderEngine* ActiveRenderEngine() const;

    DocumentView* m_activeView = nullptr;
    QString m_coordinateText;
    QString m_materialStatusText;
    float m_actionFactor = 1.0f;
    int m_selectionTolerance = kDefaultSelectionTolerance;
};
