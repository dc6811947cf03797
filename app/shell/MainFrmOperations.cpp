// CMainFrame: the second family of object operations: swapping a triangle pair's diagonal,
// flattening a hierarchy, flipping texture co-ordinates, amalgamating objects, optimising, fitting
// an object's mapping, selecting all faces, checking a model for degenerate faces and starting the
// track preprocessor. The redraw timer's commands are with the timer, renaming with the property
// sheets (MainFrm.cpp).
#include "app/shell/MainFrm.h"

#include "app/dialogs/GameTools.h"
#include "app/dialogs/MappingCommands.h"
#include "app/dialogs/ObjectOptimisationResultsDialog.h"
#include "app/dialogs/ObjectOptimiseDialog.h"
#include "app/dialogs/PreprocessTrack.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/ActorTreeCollapse.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"
#include "app/shell/FrameCommandHelpers.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/ObjectDialogValues.h"
#include "platform/Ui.h"

#include <algorithm>
#include <string>
#include <vector>

using frame_helpers::EngineOf;
using frame_helpers::Tell;

namespace {

// [SECTION] Texts

constexpr unsigned kOkInformation = platform::kMbOkInformation;

constexpr const char* kErrorBang = platform::kCaptionErrorBang;
constexpr const char* kWarningBang = platform::kCaptionWarningBang;
constexpr const char* kNotice = "Notice";
constexpr const char* kNeedTwoFaces =
    "You must have exactly two faces selected to use this function.";
constexpr const char* kPerformQuestion = "Are you sure you wish to perform this operation?";
constexpr const char* kNeedTwoObjects =
    "This operation requires two or more objects to be selected.";
constexpr const char* kChildObjects =
    "One or more of the objects you have selected contains child objects.\nIf you wish to "
    "amalgamate such objects then they must first have their hierachies flattened.";
constexpr const char* kTooFewModels = "Not enough objects contained valid models.";
constexpr const char* kNoModelData = "Selected object contains no model data!";
constexpr const char* kNoModelInSelection = "Selected object does not contain a model!";
constexpr const char* kObjectHasNoModel = "Object contains no model!";
constexpr const char* kDegenerateFound = "Degenerate face(s) found!\nRemove degenerate faces?";
constexpr const char* kRepairFailed = "Failed to remove all errors from the model(s).";
constexpr const char* kRepaired = "Model(s) have been repaired.";
constexpr const char* kModelOk = "Model seemed OK.";

// [SECTION] Numbers

// The flip of a map co-ordinate is about the middle of the texture.
constexpr float kTextureMiddle = 0.5f;
// The option word the optimise passes get.
constexpr int kOptimiseOptions = 7;

// The actors a collapse of root frees: every descendant but the internal direct children of root
// and what hangs under them.
std::vector<const ts_actor*> ActorsCollapseFrees(const ts_actor* root)
{
    std::vector<const ts_actor*> out;
    for (const ts_actor* child = root->children; child != nullptr; child = child->next)
        if (!IsInternalActor(child))
            CollectActorTree(child, out);
    return out;
}

// The distinct models of the actor tree, the editor's own helpers (and what hangs under them)
// left out.
void CollectUserModels(const ts_actor* actor, std::vector<const ts_model*>& models)
{
    if (actor->model != nullptr &&
        std::find(models.begin(), models.end(), actor->model) == models.end())
        models.push_back(actor->model);
    for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
        if (!IsInternalActor(child))
            CollectUserModels(child, models);
}

std::vector<const ts_model*> ModelsOfTree(const ts_actor* root)
{
    std::vector<const ts_model*> models;
    CollectUserModels(root, models);
    return models;
}

} // namespace

// [SECTION] Faces

void CMainFrame::OnSwapDiagonal()
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    SelectionSet* set = engine->GetSelection(kSelectionFaces);
    if (set == nullptr)
        return;
    if (set->count != 2 || set->model == nullptr) {
        Tell(kNeedTwoFaces, kErrorBang, kOkInformation);
        return;
    }
    // The set forgets its model and faces as it is cleared.
    ts_model* model = set->model;
    const uint16_t a = set->indices[0];
    const uint16_t b = set->indices[1];
    engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr);
    AnnounceEmptySelection(*m_document, kSelectFaces);
    if (SwapFaceDiagonal(model, a, b) == 0)
        m_document->SetModifiedFlag();
    TsModelUpdate(model, TS_MODU_ALL);
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnFlipTexturesVertically()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_model* model = object->GetActor()->model;
    if (model == nullptr)
        return;
    for (uint32_t i = 0; model->vertices != nullptr && i < model->nvertices; i++) {
        float& v = model->vertices[i].map.v[1];
        v = -(v - kTextureMiddle) + kTextureMiddle;
    }
    // The vertices changed (their maps): the prepared form is built again.
    TsModelUpdate(model, TS_MODU_VERTICES);
    m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnSelectAllFaces()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_actor* actor = object->GetActor();
    ts_model* model = actor->model;
    if (model == nullptr) {
        Tell(kNoModelData, kErrorBang, kOkInformation);
        return;
    }
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;

    // The faces selected so far: their highlight copy written back, then cleared.
    SelectionSet* faces = engine->GetSelection(kSelectionFaces);
    if (faces != nullptr && faces->count > 0) {
        if (faces->highlightActor != nullptr)
            CommitSelectionFaces(faces, 0, faces->count);
        ts_model* previous = faces->model;
        if (engine->EditSelection(kSelectionFaces | kSelectionClear, nullptr) != 0 &&
            previous != nullptr)
            TsModelUpdate(previous, TS_MODU_ALL);
    }
    // The objects: an object set has no faces to write back and no model.
    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    AnnounceEmptySelection(*m_document, kSelectActors);

    SelectionSet* all = AllocSelectionSet(kSelectFaces, model->nfaces);
    if (all == nullptr)
        return;
    if (model->nfaces > 0) {
        std::vector<SelectionItem> items(model->nfaces);
        for (uint16_t i = 0; i < model->nfaces; i++) {
            items[i] = SelectionItem{};
            items[i].index = i;
            items[i].model = model;
            items[i].actor = actor;
        }
        AddManyToSelectionSet(all, model->nfaces, items.data());
        engine->EditSelection(kSelectionFaces | kSelectionAdd, all);
        engine->HighlightSelection(kSelectionFaces | kSelectionHighlightOn);
    }
    CSelectionHint hint;
    hint.SetKind(kHintSetGiven);
    hint.SetSelectionSet(all, 0);
    m_document->UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
}

void CMainFrame::OnCheckObject()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    ts_model* model = object->GetActor()->model;
    if (model == nullptr) {
        Tell(kObjectHasNoModel, "", platform::kMbOk);
        return;
    }
    if (!ModelHasDegenerateFaces(model)) {
        Tell(kModelOk, kNotice, platform::kMbOk);
        return;
    }
    if (Tell(kDegenerateFound, kErrorBang, platform::kMbYesNo | platform::kMbIconExclamation) ==
        platform::kIdYes) {
        // The faces that go must leave no selection naming them.
        ReleaseSelections(*m_document, {model}, {}, {},
                          kSelectionFaces | kSelectionVertices | kSelectionEdges);
        RemoveDegenerateFaces(model);
        m_document->SetModifiedFlag();
        if (ModelHasDegenerateFaces(model))
            Tell(kRepairFailed, kWarningBang, kOkInformation);
        else
            Tell(kRepaired, kNotice, kOkInformation);
    }
    TsModelUpdate(model, TS_MODU_ALL);
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

// [SECTION] Hierarchies

void CMainFrame::OnFlattenHierarchy()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    if (Tell(kPerformQuestion, kWarningBang, platform::kMbYesNoQuestion) != platform::kIdYes)
        return;
    CTextInputDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted || !CWorldObject::IsLive(object))
        return;
    const std::string name = dialog.m_text.toStdString();
    ts_actor* actor = object->GetActor();

    // The children go and the model is replaced: nothing may keep naming them.
    const std::vector<const ts_actor*> going = ActorsCollapseFrees(actor);
    std::vector<const ts_actor*> edited = going;
    edited.push_back(actor);
    ReleaseSelections(*m_document, {}, edited, going,
                      kSelectionObjects | kSelectionFaces | kSelectionVertices | kSelectionEdges);
    if (!CollapseActorTree(actor))
        return; // the engine has told the user; the tree is as it was
    actor->identifier = ReplaceOwnedString(actor, actor->identifier, name.c_str());
    if (actor->model != nullptr)
        actor->model->identifier =
            ReplaceOwnedString(actor->model, actor->model->identifier, name.c_str());
    m_document->SetModifiedFlag();
    if (actor->user == object) {
        object->RebuildChildren();
        m_document->UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    }
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
}

void CMainFrame::OnAmalgamateModels()
{
    RenderEngine* engine = EngineOf(m_document);
    if (engine == nullptr)
        return;
    SelectionSet* set = engine->GetSelection(kSelectionObjects);
    if (set == nullptr)
        return;
    if (set->count < 2) {
        Tell(kNeedTwoObjects, kErrorBang, kOkInformation);
        return;
    }
    std::vector<ts_actor*> actors;
    std::vector<ts_model*> models;
    for (uint32_t i = 0; i < set->count; i++) {
        auto* actor = static_cast<ts_actor*>(set->values[i]);
        if (actor == nullptr)
            continue;
        // Only the editor's own helpers (markers, highlights) may hang under an object that is
        // merged away.
        for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
            if (!IsInternalActor(child)) {
                Tell(kChildObjects, kErrorBang, kOkInformation);
                return;
            }
        if (actor->model != nullptr) {
            actors.push_back(actor);
            models.push_back(actor->model);
        }
    }
    if (actors.size() < 2) {
        Tell(kTooFewModels, kErrorBang, kOkInformation);
        return;
    }
    CTextInputDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    const std::string name = dialog.m_text.toStdString();
    // The dialog ran an event loop: the objects must still be those selected.
    for (ts_actor* actor : actors)
        if (m_document->FindWorldObjectByActor(actor) == nullptr)
            return;

    // Each model joins in the space the new object is placed in, so nothing moves.
    ts_actor* space = m_document->GetRootWorldObject()->GetActor();
    std::vector<ts_model*> placed;
    for (ts_actor* actor : actors) {
        ts_model* copy = DuplicateModel(actor->model);
        if (copy == nullptr) {
            for (ts_model* done : placed)
                TsModelFree(done);
            return;
        }
        ts_matrix34 m;
        TsActorToActorMatrix34(&m, actor, space);
        TransformModelVertices(copy, &m);
        placed.push_back(copy);
    }
    ts_model* merged = MergeModels(uint32_t(placed.size()), placed.data());
    for (ts_model* copy : placed)
        TsModelFree(copy);
    // Too many faces or vertices for one model (the engine has said so): nothing is deleted.
    if (merged == nullptr)
        return;
    ts_actor* joined = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (joined == nullptr) {
        TsModelFree(merged);
        return;
    }

    engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
    joined->identifier = TsResStrDup(joined, name.c_str());
    joined->model = merged;
    merged->identifier = ReplaceOwnedString(merged, merged->identifier, name.c_str());
    for (ts_actor* actor : actors)
        m_document->DeleteObjectOfActor(actor);
    m_document->AddActorObject(joined);
    m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
}

// [SECTION] Optimising and mapping

void CMainFrame::OnOptimiseObject()
{
    if (m_document == nullptr)
        return;
    CWorldObject* object = m_document->GetSelectedWorldObject(0);
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    CObjectOptimiseDialog dialog(this);
    if (RunModalDialog(dialog) != QDialog::Accepted || !CWorldObject::IsLive(object))
        return;
    ts_actor* actor = object->GetActor();
    ObjectOptimisationResults removed;
    if (dialog.m_values.scope == kOptimiseSingleObject) {
        ts_model* model = actor->model;
        if (model == nullptr) {
            Tell(kNoModelInSelection, kErrorBang, kOkInformation);
            return;
        }
        const int faces = model->nfaces, vertices = model->nvertices;
        // Welding renumbers the vertices and drops faces: no selection may name them.
        ReleaseSelections(*m_document, {model}, {}, {},
                          kSelectionFaces | kSelectionVertices | kSelectionEdges);
        OptimiseModel(model);
        TsModelUpdate(model, TS_MODU_ALL);
        removed.facesRemoved = faces - model->nfaces;
        removed.verticesRemoved = vertices - model->nvertices;
    } else {
        uint32_t models = 0, faces = 0, vertices = 0;
        CountActorTreeGeometry(actor, &models, &faces, &vertices);
        ReleaseSelections(*m_document, ModelsOfTree(actor), {}, {},
                          kSelectionFaces | kSelectionVertices | kSelectionEdges);
        OptimiseActorTree(actor, kOptimiseOptions);
        UpdateActorTreeModels(actor, TS_MODU_ALL);
        uint32_t modelsAfter = 0, facesAfter = 0, verticesAfter = 0;
        CountActorTreeGeometry(actor, &modelsAfter, &facesAfter, &verticesAfter);
        removed.facesRemoved = int(faces) - int(facesAfter);
        removed.verticesRemoved = int(vertices) - int(verticesAfter);
    }
    m_document->SetModifiedFlag();
    m_document->UpdateAllViews(nullptr, Hint::Redraw);
    CObjectOptimisationResultsDialog results(this);
    results.m_values = removed;
    RunModalDialog(results);
}

void CMainFrame::OnFitObjectMapping()
{
    if (m_document != nullptr)
        FitObjectMapping(this, *m_document);
}

// [SECTION] Track preprocessor

void CMainFrame::OnPreprocessTrack()
{
    PreprocessTrack(this, m_document);
}
