// CManualMappingDialog: the painting, mouse and finishing steps over ManualMappingModel.
#include "app/dialogs/ManualMappingDialog.h"

#include "app/dialogs/BitmapQImage.h"
#include "app/document/ScreenDepth.h"
#include "app/glue/Previews.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

namespace {

// The starting window size. The model is given it before the window is shown.
constexpr int kDefaultWidth = 400;
constexpr int kDefaultHeight = 400;
// Half the sizes of a point's square and of a selected point's second square.
constexpr int kMarkerHalf = 4;
// A selected point gets a 12-pixel square drawn around its 8-pixel square.
constexpr int kSelectedMarkerHalf = 6;

} // namespace

CManualMappingDialog::CManualMappingDialog(QWidget* parent, RenderEngine* engine, int reset)
    : QDialog(parent), m_engine(engine), m_reset(reset)
{
    setWindowTitle(QStringLiteral("Manual Mapping View..."));
    setModal(false);
    // Closing deletes the view, so the frame must drop its pointer when Closed arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent covers the whole client area with the canvas, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kDefaultWidth, kDefaultHeight);
    m_model.SetClientSize(kDefaultWidth, kDefaultHeight);
}

CManualMappingDialog::~CManualMappingDialog()
{
    // Clears only the material bits set through SetMaterialFlagsToClear.
    m_model.RestoreMaterialFlags();
}

int CManualMappingDialog::Create()
{
    // The model is built before show, so the first paint already has the points.
    OnInitDialog();
    show();
    return 1;
}

bool CManualMappingDialog::OnInitDialog()
{
    m_model.SetIncrement(kMappingStartIncrement);
    // The window's size may have changed since construction.
    m_model.SetClientSize(width(), height());
    SelectionSet* faces = m_engine != nullptr ? m_engine->GetSelection(kSelectionFaces) : nullptr;
    // With no engine or no face selection, Build fails and the view stays empty. It still reports
    // success.
    if (!m_model.Build(faces))
        return true;
    // Also rebuilds the backdrop at the new tile size and tells the bar's spins the counts.
    FitTilesToPoints();
    // A reset lays the faces out afresh, and MaxFit then stretches them over the tiles.
    if (m_reset != 0) {
        ResetMapping();
        MaxFit();
    }
    m_model.ClearSelectionActive();
    return true;
}

void CManualMappingDialog::SetMaterialFlagsToClear(ts_material* material, uint32_t bits)
{
    m_model.SetMaterialFlagsToClear(material, bits);
}

// [SECTION] Shared routines

void CManualMappingDialog::GetUVExtents(float* minU, float* maxU, float* minV, float* maxV)
{
    MappingExtents e;
    m_model.GetUVExtents(&e);
    *minU = e.minU;
    *maxU = e.maxU;
    *minV = e.minV;
    *maxV = e.maxV;
}

void CManualMappingDialog::GetUVCentre(float* cu, float* cv)
{
    m_model.GetUVCentre(cu, cv);
}

void CManualMappingDialog::FitTilesToPoints()
{
    m_model.FitTilesToPoints();
    RebuildBackdrop();
    // The spins on the bar follow the model's tile counts through this signal.
    emit TileCountsChanged(m_model.GetUTiles(), m_model.GetVTiles());
}

void CManualMappingDialog::RebuildBackdrop()
{
    // Cleared first, so every early return leaves the view without a texture.
    m_backdrop = QImage();
    ts_material* material = m_model.GetMaterial();
    // A texture is drawn only from a registered material with a colour map, on a model still
    // attached to its selection.
    if (!m_model.IsAttached() || material == nullptr || !IsMaterialRegistered(material) ||
        material->colour_map == nullptr)
        return;
    const MappingLayout l = m_model.GetLayout();
    // A zero-sized tile would ask for an empty bitmap.
    if (l.tileWidth <= 0 || l.tileHeight <= 0)
        return;
    // The colour map is scaled to one tile at the screen's depth. The sizes are narrowed to 16
    // bits.
    std::unique_ptr<BitmapImage> bitmap =
        CreateBitmapFromPixelmap(material->colour_map, uint16_t(l.tileWidth),
                                 uint16_t(l.tileHeight), GetScreenColourDepth(), 0);
    // If the bitmap can't be made, the backdrop stays null and only the overlay is drawn.
    if (bitmap != nullptr)
        m_backdrop = QImageFromBitmap(*bitmap);
}

// [SECTION] Finishing

void CManualMappingDialog::Repaint()
{
    // repaint draws at once rather than queueing an update; a hidden view is skipped.
    if (isVisible())
        repaint();
}

void CManualMappingDialog::Finish(MappingFinish finish)
{
    // The model marks the document and updates itself, then says what the view still has to do.
    const MappingFinishEffects effects = m_model.ApplyFinish(finish, m_document);
    if (effects.repaint)
        Repaint();
    // The 3D views re-render only when the model asks and an engine exists.
    if (effects.renderViews && m_engine != nullptr)
        m_engine->RenderViews(0);
}

// [SECTION] Painting

void CManualMappingDialog::DrawCanvas()
{
    const int w = width(), h = height();
    // The canvas is reallocated only when the client size changes.
    if (m_canvas.size() != QSize(w, h))
        m_canvas = QImage(w, h, QImage::Format_RGB32);
    // The border green is the background, so any area the tiles leave uncovered shows green.
    m_canvas.fill(QColor::fromRgb(kManualMappingBorderColour));
    if (w == 0 || h == 0)
        return;
    // A view whose selection went away shows nothing of it any more.
    if (!m_model.IsAttached())
        m_backdrop = QImage();
    // The model gets the size on every paint, since screen positions come from it.
    m_model.SetClientSize(w, h);
    m_model.UpdateScreenPositions();
    const MappingLayout l = m_model.GetLayout();

    QPainter p(&m_canvas);
    if (!m_backdrop.isNull()) {
        // Each tile copies the same backdrop, clipped to one tile, to the place the model gives
        // it.
        for (int r = 0; r < m_model.GetVTiles(); ++r)
            for (int c = 0; c < m_model.GetUTiles(); ++c)
                p.drawImage(m_model.TileX(c), m_model.TileY(r), m_backdrop, 0, 0, l.tileWidth,
                            l.tileHeight);
        if (l.margin > 0) {
            const QColor green = QColor::fromRgb(kManualMappingBorderColour);
            const int m = l.margin;
            // Strips over the margin: top, bottom, left and right. With a margin of 10 and an area
            // of 380 by 380, the top strip is 400 by 10 at (0, 0).
            p.fillRect(0, 0, l.areaWidth + 2 * m, m, green);
            p.fillRect(0, l.areaHeight + m, l.areaWidth + 2 * m, m, green);
            p.fillRect(0, m, m, l.areaHeight, green);
            p.fillRect(l.areaWidth + m, m, m, l.areaHeight, green);
        }
    }

    // The overlay: white added onto the picture.
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.setPen(QPen(Qt::white, 0));
    p.setBrush(Qt::NoBrush);
    const std::vector<MappingPoint>& points = m_model.Points();
    for (const MappingPoint& a : points) {
        // A cropped point is not drawn, nor is any edge that touches one.
        if (a.cropped)
            continue;
        // Neighbours are indices into the same point list.
        for (uint32_t n : a.neighbours) {
            const MappingPoint& b = points[n];
            if (!b.cropped)
                p.drawLine(a.screenX, a.screenY, b.screenX, b.screenY);
        }
    }
    for (const MappingPoint& a : points) {
        if (a.cropped)
            continue;
        // An 8 by 8 square centred on the point.
        p.drawRect(a.screenX - kMarkerHalf, a.screenY - kMarkerHalf, 2 * kMarkerHalf,
                   2 * kMarkerHalf);
        if (a.selected)
            p.drawRect(a.screenX - kSelectedMarkerHalf, a.screenY - kSelectedMarkerHalf,
                       2 * kSelectedMarkerHalf, 2 * kSelectedMarkerHalf);
    }
}

void CManualMappingDialog::paintEvent(QPaintEvent*)
{
    DrawCanvas();
    QPainter p(this);
    p.drawImage(0, 0, m_canvas);
}

// [SECTION] Mouse, keys and size

void CManualMappingDialog::mousePressEvent(QMouseEvent* event)
{
    // Only the left button is handled here; other buttons go to QDialog.
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The model decides from the shift state and the position whether a point was picked or a
    // rubber band starts.
    switch (m_model.LeftButtonDown((event->modifiers() & Qt::ShiftModifier) != 0, at.x(), at.y())) {
    case MappingPress::Picked:
        Repaint();
        break;
    case MappingPress::StartBand:
        // The band is made on first use and reused after that.
        if (m_band == nullptr)
            m_band = new QRubberBand(QRubberBand::Rectangle, this);
        m_bandOrigin = at;
        // An empty rectangle at the press point; mouseMoveEvent grows it.
        m_band->setGeometry(QRect(at, QSize()));
        m_band->show();
        break;
    default:
        break;
    }
}

void CManualMappingDialog::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The rubber band has the mouse to itself until the button comes up.
    if (m_band != nullptr && m_band->isVisible()) {
        m_band->setGeometry(QRect(m_bandOrigin, at).normalized());
        return;
    }
    // Any other move goes to the model, for example a drag of picked points.
    Finish(m_model.MouseMove(at.x(), at.y()));
}

void CManualMappingDialog::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // A right release finishes whatever the model did with the right button.
        Finish(m_model.RightButtonUp());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_band != nullptr && m_band->isVisible()) {
        // The band is hidden first, so later moves go back to the model.
        m_band->hide();
        Finish(m_model.FinishBand(m_bandOrigin.x(), m_bandOrigin.y(), at.x(), at.y()));
        return;
    }
    // Control is passed with the release, along with the position.
    Finish(m_model.LeftButtonUp((event->modifiers() & Qt::ControlModifier) != 0, at.x(), at.y()));
}

void CManualMappingDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A new size changes the layout, so the tile picture is remade at the new tile size.
    m_model.SetClientSize(width(), height());
    RebuildBackdrop();
    Repaint();
}

void CManualMappingDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // All three keys close the view, so each goes through closeEvent and emits Closed.
        close();
        break;
    default:
        QDialog::keyPressEvent(event);
        break;
    }
}

// OK and Cancel both only close, which runs the same path as the close box.
void CManualMappingDialog::accept()
{
    close();
}

void CManualMappingDialog::reject()
{
    close();
}

void CManualMappingDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closed is emitted only once, even if closeEvent runs again.
    if (m_closed)
        return;
    m_closed = true;
    emit Closed(kManualMappingClosedCode);
}

// [SECTION] Operations

void CManualMappingDialog::NudgeUp()
{
    Finish(m_model.Nudge(NudgeDirection::Up));
}

void CManualMappingDialog::NudgeDown()
{
    Finish(m_model.Nudge(NudgeDirection::Down));
}

void CManualMappingDialog::NudgeRight()
{
    Finish(m_model.Nudge(NudgeDirection::Right));
}

void CManualMappingDialog::NudgeLeft()
{
    Finish(m_model.Nudge(NudgeDirection::Left));
}

void CManualMappingDialog::NudgeUpRight()
{
    Finish(m_model.Nudge(NudgeDirection::UpRight));
}

void CManualMappingDialog::NudgeUpLeft()
{
    Finish(m_model.Nudge(NudgeDirection::UpLeft));
}

void CManualMappingDialog::NudgeDownRight()
{
    Finish(m_model.Nudge(NudgeDirection::DownRight));
}

void CManualMappingDialog::NudgeDownLeft()
{
    Finish(m_model.Nudge(NudgeDirection::DownLeft));
}

void CManualMappingDialog::SetSlideMode()
{
    m_model.SetActionMode(kMappingSlide);
}

void CManualMappingDialog::SetSpinMode()
{
    m_model.SetActionMode(kMappingSpin);
}

void CManualMappingDialog::SetScaleMode()
{
    m_model.SetActionMode(kMappingScale);
}

void CManualMappingDialog::SetShearMode()
{
    m_model.SetActionMode(kMappingShear);
}

void CManualMappingDialog::ResetMapping()
{
    // Finish carries out what the operation asked for, such as the repaint and the live re-render.
    Finish(m_model.ResetMapping());
}

void CManualMappingDialog::Mirror()
{
    Finish(m_model.Mirror());
}

void CManualMappingDialog::Flip()
{
    Finish(m_model.Flip());
}

void CManualMappingDialog::Snap()
{
    Finish(m_model.Snap());
}

void CManualMappingDialog::AlignHoriz()
{
    Finish(m_model.AlignHoriz());
}

void CManualMappingDialog::AlignVert()
{
    Finish(m_model.AlignVert());
}

void CManualMappingDialog::CropKeepIn()
{
    Finish(m_model.CropKeepIn());
}

void CManualMappingDialog::CropKeepOut()
{
    Finish(m_model.CropKeepOut());
}

void CManualMappingDialog::Spin90()
{
    Finish(m_model.Spin90());
}

void CManualMappingDialog::Spin90Anti()
{
    Finish(m_model.Spin90Anti());
}

void CManualMappingDialog::MaxFit()
{
    Finish(m_model.MaxFit());
}

void CManualMappingDialog::IncreaseIncrement()
{
    m_model.IncreaseIncrement();
}

void CManualMappingDialog::DecreaseIncrement()
{
    m_model.DecreaseIncrement();
}

void CManualMappingDialog::ToggleLiveUpdate()
{
    m_model.ToggleLiveUpdate();
}

void CManualMappingDialog::ProjectFromAxes(int uAxis, int vAxis)
{
    Finish(m_model.ProjectFromAxes(uAxis, vAxis));
}

void CManualMappingDialog::ProjectFromXY()
{
    // The first axis gives u and the second gives v.
    ProjectFromAxes(kAxisX, kAxisY);
}

void CManualMappingDialog::ProjectFromXZ()
{
    ProjectFromAxes(kAxisX, kAxisZ);
}

void CManualMappingDialog::ProjectFromYZ()
{
    ProjectFromAxes(kAxisY, kAxisZ);
}

void CManualMappingDialog::ProjectFromNegXNegY()
{
    ProjectFromAxes(kAxisNegX, kAxisNegY);
}

void CManualMappingDialog::ProjectFromNegXNegZ()
{
    ProjectFromAxes(kAxisNegX, kAxisNegZ);
}

void CManualMappingDialog::ProjectFromNegYNegZ()
{
    ProjectFromAxes(kAxisNegY, kAxisNegZ);
}

void CManualMappingDialog::ProjectFromNegXY()
{
    ProjectFromAxes(kAxisNegX, kAxisY);
}

void CManualMappingDialog::ProjectFromNegXZ()
{
    ProjectFromAxes(kAxisNegX, kAxisZ);
}

void CManualMappingDialog::ProjectFromNegYZ()
{
    ProjectFromAxes(kAxisNegY, kAxisZ);
}

void CManualMappingDialog::ProjectFromXNegY()
{
    ProjectFromAxes(kAxisX, kAxisNegY);
}

void CManualMappingDialog::ProjectFromXNegZ()
{
    ProjectFromAxes(kAxisX, kAxisNegZ);
}

void CManualMappingDialog::ProjectFromYNegZ()
{
    ProjectFromAxes(kAxisY, kAxisNegZ);
}

int CManualMappingDialog::SpinUTiles(int delta)
{
    // A refused spin returns 1 and leaves the picture as it is.
    if (!m_model.SpinUTiles(delta))
        return 1;
    // The tile picture is remade at the new tile size only when a texture was already shown.
    if (!m_backdrop.isNull())
        RebuildBackdrop();
    Repaint();
    return 0;
}

int CManualMappingDialog::SpinVTiles(int delta)
{
    if (!m_model.SpinVTiles(delta))
        return 1;
    if (!m_backdrop.isNull())
        RebuildBackdrop();
    Repaint();
    return 0;
}
