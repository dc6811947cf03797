// CMainFrame: the edit modes (tool, level, axis and pick bits of the render engine's state flags
// word), the Tools bar that mirrors them, and the commands beside them: wireframe, grid, selection
// highlight, deselect, delete, the grid and quick object dialogs, the rendering style dialog and
// the object mapping key.
//
// The state flags word is the one truth for the tool state: the 3D view reads it on every event,
// and nothing tells it of a change except Hint::PickModeChanged for the pick mode. A mode command
// never changes a selection or redraws; every one but the ruler ends by bringing the Tools bar in
// step.
#include "app/shell/MainFrm.h"

#include "app/dialogs/GridDialog.h"
#include "app/dialogs/RenderingStyleDialog.h"
#include "app/dialogs/ScaleDialog.h"
#include "app/dialogs/TranslateDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/EditLevel.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/shell/GroovyMenu.h"
#include "app/tools/ObjectOperations.h"
#include "app/tools/SceneDisplay.h"
#include "app/tools/SceneEdits.h"
#include "platform/Ui.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

using frame_helpers::ActiveDocument;
using frame_helpers::ActiveEngine;
using frame_helpers::Tell;

namespace {

// [SECTION] Bits

// What every transform tool command and the pick command end besides the other tools: the
// reserved tool and pick modes (and, for the tools, the pick mode).
constexpr uint32_t kReservedModes =
    kStatePickModeB | kStatePickModeC | kStateToolModeA | kStateToolModeB;
constexpr uint32_t kToolClears = kReservedModes | kStatePickMode;
constexpr uint32_t kTools = kStateTranslate | kStateRotate | kStateScale;
constexpr uint32_t kLevels = kStateObjectLevel | kStateLevelC | kStateFaceLevel |
                             kStateVertexLevel | kStateEdgeLevel | kStateLevelM;
constexpr uint32_t kAxes = kStateAxisX | kStateAxisY | kStateAxisZ;

// One step of a mode command: the bits it sets, then the bits it clears.
struct ModeStep
{
    uint32_t set;
    uint32_t clear;
};

constexpr ModeStep Tool(uint32_t tool)
{
    return {tool, (kTools & ~tool) | kToolClears};
}

constexpr ModeStep Level(uint32_t level)
{
    return {level, kLevels & ~level};
}

// The Tools bar's check buttons and the bit each mirrors, in the order they are set.
struct CheckButton
{
    uint32_t id;
    uint32_t bit;
};
constexpr CheckButton kCheckButtons[] = {
    {kToolPick, kStatePickMode},
    {kToolTranslate, kStateTranslate},
    {kToolRotate, kStateRotate},
    {kToolScale, kStateScale},
    {kToolObjects, kStateObjectLevel},
    {kToolFaces, kStateFaceLevel},
    {kToolVertices, kStateVertexLevel},
    {kToolRoadMapPen, kStateRoadMapPen},
    {kToolMaterialPen, kStateMaterialPen},
    {kToolAxisX, kStateAxisX},
    {kToolAxisY, kStateAxisY},
    {kToolAxisZ, kStateAxisZ},
};

// The active-material button's picture: a material's large thumbnail.
constexpr int kActiveMaterialPicture = 60;

// The new empty set that tells the views what was cleared: faces, vertices, edges, objects, all.
constexpr uint32_t kClearedAllKind = 64;

// [SECTION] Texts

constexpr const char* kDeleteObjectQuestion =
    "Are you sure you wish to delete the selected object?";
constexpr const char* kDeleteObjectCaption = "Delete object...";
constexpr const char* kDeleteFacesQuestion = "Are you sure you wish to delete the selected faces?";
constexpr const char* kDeleteFacesCaption = "Delete faces...";

void ApplySteps(CMainFrame& frame, std::initializer_list<ModeStep> steps)
{
    uint32_t flags = RenderEngine::GetStateFlags();
    for (const ModeStep& step : steps) {
        flags |= step.set;
        flags &= ~step.clear;
    }
    RenderEngine::SetStateFlags(flags);
    frame.SyncToolsBar();
}

} // namespace

// [SECTION] Tools

// A button of the Tools bar (here and among the levels) is its menu command, but for rotation:
// the menu's keeps to whole objects, the button keeps the level.

void CMainFrame::OnTranslateMode()
{
    ApplySteps(*this, {Tool(kStateTranslate)});
}

void CMainFrame::OnToolTranslate()
{
    OnTranslateMode();
}

void CMainFrame::OnRotateMode()
{
    // From the keys and the menu rotation works on whole objects.
    ApplySteps(*this, {Level(kStateObjectLevel), Tool(kStateRotate)});
}

void CMainFrame::OnToolRotate()
{
    ApplySteps(*this, {Tool(kStateRotate)});
}

void CMainFrame::OnScaleMode()
{
    ApplySteps(*this, {Tool(kStateScale)});
}

void CMainFrame::OnToolScale()
{
    OnScaleMode();
}

// [SECTION] Levels

void CMainFrame::OnObjectLevel()
{
    ApplySteps(*this, {Level(kStateObjectLevel)});
}

void CMainFrame::OnToolObjects()
{
    OnObjectLevel();
}

void CMainFrame::OnFaceLevel()
{
    ApplySteps(*this, {Level(kStateFaceLevel)});
}

void CMainFrame::OnToolFaces()
{
    OnFaceLevel();
}

void CMainFrame::OnVertexLevel()
{
    ApplySteps(*this, {Level(kStateVertexLevel)});
}

void CMainFrame::OnToolVertices()
{
    OnVertexLevel();
}

void CMainFrame::OnEdgeLevel()
{
    ApplySteps(*this, {Level(kStateEdgeLevel)});
}

void CMainFrame::OnToggleModeC()
{
    const bool on = (RenderEngine::GetStateFlags() & kStateLevelC) != 0;
    ApplySteps(*this, {Level(on ? kStateObjectLevel : kStateLevelC)});
}

void CMainFrame::OnToggleModeM()
{
    const bool on = (RenderEngine::GetStateFlags() & kStateLevelM) != 0;
    ApplySteps(*this, {Level(on ? kStateObjectLevel : kStateLevelM)});
}

// [SECTION] Axes, ruler and pick mode

void CMainFrame::OnCycleAxis()
{
    const uint32_t flags = RenderEngine::GetStateFlags();
    uint32_t next = kStateAxisX;
    if (flags & kStateAxisX)
        next = kStateAxisY;
    else if (flags & kStateAxisY)
        next = kStateAxisZ;
    else if (flags & kStateAxisZ)
        next = 0;
    ApplySteps(*this, {{next, kAxes & ~next}});
}

void CMainFrame::OnToggleRuler()
{
    // The ruler has no button: the Tools bar is left as it is.
    RenderEngine::SetStateFlags(RenderEngine::GetStateFlags() ^ kStateRuler);
}

void CMainFrame::OnTogglePickMode()
{
    uint32_t flags = RenderEngine::GetStateFlags() ^ kStatePickMode;
    flags &= ~kReservedModes;
    RenderEngine::SetStateFlags(flags);
    SyncToolsBar();
    // The 3D view's cursor follows the pick mode.
    if (CTrellikDoc* document = ActiveDocument(*this))
        document->UpdateAllViews(nullptr, Hint::PickModeChanged);
}

void CMainFrame::OnSpaceKey()
{
    OnTogglePickMode();
}

// [SECTION] The Tools bar

void CMainFrame::SyncToolsBar()
{
    if (m_toolsBar == nullptr)
        return;
    const uint32_t flags = RenderEngine::GetStateFlags();
    for (const CheckButton& b : kCheckButtons)
        if (auto* button = qobject_cast<QAbstractButton*>(GetBarControl(m_toolsBar, b.id))) {
            const QSignalBlocker quiet(button);
            button->setChecked((flags & b.bit) != 0);
        }

    auto* picture = qobject_cast<QAbstractButton*>(GetBarControl(m_toolsBar, kToolActiveMaterial));
    if (picture == nullptr)
        return;
    CTrellikDoc* document = ActiveDocument(*this);
    CMaterialObject* recent = document != nullptr ? document->GetRecentMaterial(0) : nullptr;
    const BitmapImage* thumbnail = recent != nullptr ? recent->GetLargeThumbnail() : nullptr;
    const QImage image =
        thumbnail != nullptr ? QImageFromBitmap(*thumbnail, MissingPalette::Black) : QImage();
    if (image.isNull()) {
        picture->setIcon(QIcon());
    } else {
        picture->setIcon(QIcon(QPixmap::fromImage(image)));
        picture->setIconSize(QSize(kActiveMaterialPicture, kActiveMaterialPicture));
    }
    picture->update();
}

// [SECTION] Display

void CMainFrame::ToggleWireframe()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    ::ToggleWireframe(*document);
    SyncToolsBar();
}

void CMainFrame::OnToggleWireframe()
{
    ToggleWireframe();
}

void CMainFrame::OnToggleWireframe2()
{
    ToggleWireframe();
}

void CMainFrame::OnToggleGridShow()
{
    if (CTrellikDoc* document = ActiveDocument(*this))
        document->ToggleGrid();
}

void CMainFrame::OnDisplayType()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CRenderingStyleDialog dialog(document, document->GetRenderEngine(), this);
    dialog.exec();
}

void CMainFrame::OnObjectMapping()
{
    if (RenderEngine::GetStateFlags() & kStateObjectLevel) {
        OnApplyMaterial();
        OnFitObjectMapping();
        return;
    }
    ManualMapSelection();
}

// [SECTION] Selections

void CMainFrame::OnToggleSelectionHighlight()
{
    RenderEngine* engine = ActiveEngine(*this);
    if (engine == nullptr)
        return;
    const uint32_t kind = SelectionKindOfLevel(RenderEngine::GetStateFlags(), kHighlightLevels);
    if (kind == 0)
        return;
    const uint32_t state = engine->GetSelectionHighlight(kind);
    const bool hidden = (state & (kSelectionHighlightOff | kSelectionHighlightMixed)) != 0;
    engine->HighlightSelection(kind | (hidden ? kSelectionHighlightOn : kSelectionHighlightOff));
    engine->RenderViews(kViewportsAll);
}

void CMainFrame::OnDeselectEverything()
{
    CTrellikDoc* document = ActiveDocument(*this);
    RenderEngine* engine = ActiveEngine(*this);
    if (document == nullptr || engine == nullptr)
        return;
    const uint32_t flags = RenderEngine::GetStateFlags();
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);

    // The set the level points at, or 0 for all of them.
    const uint32_t level = SelectionKindOfLevel(flags, kDeselectLevels);
    uint32_t kind = 0;
    if (level == kSelectionObjects)
        kind = faces != 0 ? kSelectionFaces : objects != 0 ? kSelectionObjects : 0;
    else if (level == kSelectionFaces)
        kind = faces != 0 ? kSelectionFaces : 0;
    else if (level == kSelectionEdges)
        kind = edges != 0 ? kSelectionEdges : 0;
    else if (level == kSelectionVertices && vertices != 0)
        kind = kSelectionVertices;

    uint32_t clearedKind = kClearedAllKind;
    if (kind == 0) {
        for (uint32_t each :
             {kSelectionObjects, kSelectionFaces, kSelectionVertices, kSelectionEdges})
            ClearSelectionSet(*engine, each);
    } else {
        ClearSelectionSet(*engine, kind);
        clearedKind = kind == kSelectionObjects ? kSelectActors : kind;
    }

    document->RefreshViews(nullptr, Hint::Redraw);
    CSelectionHint hint;
    hint.SetKind(kind == 0 ? kHintItemRemoved : kHintSetGiven);
    hint.SetSelectionSet(AllocSelectionSet(clearedKind, 0), 0);
    document->UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
}

void CMainFrame::OnDeleteSelected()
{
    CTrellikDoc* document = ActiveDocument(*this);
    RenderEngine* engine = ActiveEngine(*this);
    if (document == nullptr || engine == nullptr)
        return;
    const uint32_t flags = RenderEngine::GetStateFlags();
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    const unsigned question = platform::kMbYesNoQuestion;

    if (flags & kStateObjectLevel) {
        if (objects != 1)
            return;
        if (Tell(kDeleteObjectQuestion, kDeleteObjectCaption, question) != platform::kIdYes)
            return;
        DeleteSelectedObject(*document, *engine);
        return;
    }
    if ((flags & kStateFaceLevel) && faces != 0) {
        // Faces go with their own command: whatever the answer, nothing changes here.
        Tell(kDeleteFacesQuestion, kDeleteFacesCaption, question);
    }
}

// [SECTION] Dialogs

namespace {

// A quick object dialog on the one selected object ("Sorry." from the document without one);
// whatever its answer, every viewport is drawn again. The dialog moves or scales the object when
// it closes with OK: the document hears of it then, which counts it as a change to save.
template <typename Dialog> void RunQuickObjectDialog(CMainFrame& frame)
{
    CTrellikDoc* document = ActiveDocument(frame);
    if (document == nullptr)
        return;
    CWorldObject* object = document->GetSelectedWorldObject(0);
    if (object == nullptr)
        return;
    const WorldObjectRef kept(object);
    Dialog dialog(object, &frame);
    if (dialog.exec() == QDialog::Accepted && document->HoldsWorldObject(kept.Get()))
        document->UpdateAllViews(nullptr, Hint::ObjectChanged, kept.Get());
    if (RenderEngine* engine = document->GetRenderEngine())
        engine->RenderViews(kViewportsAll);
}

} // namespace

void CMainFrame::OnGridConfiguration()
{
    CTrellikDoc* document = ActiveDocument(*this);
    if (document == nullptr)
        return;
    CGridDialog dialog(document, this);
    dialog.exec();
}

void CMainFrame::OnTranslateObjectDialog()
{
    RunQuickObjectDialog<CTranslateDialog>(*this);
}

void CMainFrame::OnScaleObjectDialog()
{
    RunQuickObjectDialog<CScaleDialog>(*this);
}
