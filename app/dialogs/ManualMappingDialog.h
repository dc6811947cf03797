// CManualMappingDialog: the modeless, self-drawn manual mapping view. It shows the texture of the
// selected faces' material repeated over a window of whole tiles in a green border, every face
// corner as a small square at its texture co-ordinates and every face edge as a line (white,
// added onto the picture), and lets the user pick points, drag and spin them and select them with
// a rubber band. Everything it computes is in ManualMappingModel; this class paints, feeds it the
// mouse and carries out what each operation asks for afterwards: a repaint, and the live step
// (prepare the model's mapping again and re-render the 3D views) while live update is on.
//
// The main frame makes the view with its render engine, connects its signals, calls Create (which
// runs OnInitDialog: the points from the face selection's highlight copy, the tile window, and
// with the reset flag a fresh planar mapping fitted to the tiles) and forwards the mapping tools
// bar's commands to the public operations. After each operation the model carries out what the
// operation changed (ManualMappingModel::ApplyFinish: the document's mark and the model's update)
// and the view repaints and re-renders the 3D views as it answers. Enter, Escape and the close box
// close the view: it emits Closed(kManualMappingClosedCode) and deletes itself. When the frame set
// material flags for the view (SetMaterialFlagsToClear), the model clears those flags, and only
// those, again as the view goes.
#pragma once

#include "app/tools/ManualMappingModel.h"

#include <QDialog>
#include <QImage>
#include <QPoint>

class CTrellikDoc;
class QRubberBand;
class RenderEngine;

// The code the view gives the frame when it closes.
inline constexpr unsigned kManualMappingClosedCode = 312;
// The border's green.
inline constexpr QRgb kManualMappingBorderColour = 0xFF00CF00u;

class CManualMappingDialog : public QDialog
{
    Q_OBJECT

public:
    // reset: lay the faces out afresh when the view opens. The render engine holds the face
    // selection and renders the 3D views; it must outlive the view.
    CManualMappingDialog(QWidget* parent, RenderEngine* engine, int reset);
    ~CManualMappingDialog() override;

    // Shows the view modelessly and initialises it (OnInitDialog). Returns 1.
    int Create();
    // Builds the points from the face selection's highlight copy (without one the view stays
    // empty and inert), fits the tile window and, with the reset flag, resets the mapping and
    // fits it to the tiles. Returns true.
    bool OnInitDialog();
    // The frame set these bits of the material's flags for the view: the view clears them when
    // it goes (and prepares the material again), if the material is still registered.
    void SetMaterialFlagsToClear(ts_material* material, uint32_t bits);

    ManualMappingModel& Model() { return m_model; }
    RenderEngine* GetRenderEngine() const { return m_engine; }
    // The document whose faces the view maps (not owned; null: none): each operation that moves
    // points marks it changed.
    void SetDocument(CTrellikDoc* document) { m_document = document; }
    // The view's picture as it was last painted (client size).
    const QImage& Canvas() const { return m_canvas; }
    // The tile picture, or a null image without a texture.
    const QImage& Backdrop() const { return m_backdrop; }

    // [SECTION] Shared routines
    void GetUVExtents(float* minU, float* maxU, float* minV, float* maxV);
    void GetUVCentre(float* cu, float* cv);
    void FitTilesToPoints();
    void LinkPoints(uint32_t a, uint32_t b) { m_model.LinkPoints(a, b); }

    // [SECTION] Operations of the mapping tools bar
    void NudgeUp();
    void NudgeDown();
    void NudgeRight();
    void NudgeLeft();
    void NudgeUpRight();
    void NudgeUpLeft();
    void NudgeDownRight();
    void NudgeDownLeft();
    void SetSlideMode();
    void SetSpinMode();
    void SetScaleMode();
    void SetShearMode();
    void ResetMapping();
    void Mirror();
    void Flip();
    void Snap();
    void AlignHoriz();
    void AlignVert();
    void CropKeepIn();
    void CropKeepOut();
    void Spin90();
    void Spin90Anti();
    void MaxFit();
    void IncreaseIncrement();
    void DecreaseIncrement();
    void ToggleLiveUpdate();
    // Three bar buttons that do nothing.
    void UnusedCommand1307() {}
    void UnusedCommand1308() {}
    void UnusedCommandPS() {}
    // (u, v) from two axes of the positions (MappingAxis codes), scaled to 0..1.
    void ProjectFromAxes(int uAxis, int vAxis);
    void ProjectFromXY();
    void ProjectFromXZ();
    void ProjectFromYZ();
    void ProjectFromNegXNegY();
    void ProjectFromNegXNegZ();
    void ProjectFromNegYNegZ();
    void ProjectFromNegXY();
    void ProjectFromNegXZ();
    void ProjectFromNegYZ();
    void ProjectFromXNegY();
    void ProjectFromXNegZ();
    void ProjectFromYNegZ();
    // A tile spin moved by delta: 0 when the count changed, 1 when it was refused (the spin keeps
    // its old position).
    int SpinUTiles(int delta);
    int SpinVTiles(int delta);

signals:
    void Closed(unsigned code);
    // The tile counts the bar's spins should show.
    void TileCountsChanged(int uTiles, int vTiles);

public slots:
    void accept() override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What an operation asks for afterwards: the model's steps, then the repaint and the 3D
    // views' render it answers.
    void Finish(MappingFinish finish);
    void Repaint();
    void RebuildBackdrop();
    void DrawCanvas();

    RenderEngine* m_engine;
    CTrellikDoc* m_document = nullptr;
    int m_reset;
    ManualMappingModel m_model;
    QImage m_backdrop;
    QImage m_canvas;
    QRubberBand* m_band = nullptr;
    QPoint m_bandOrigin;
    bool m_closed = false;
};
