// RenderEngine: the state flags word, the find hooks' option word, the four selection sets and
// picking in a viewport.
//
// A pick turns the glue's pick results (nearest first) into selection items of the kind asked
// for. Results that make the same item (the front and back face of one object, a vertex shared by
// the faces the ray meets) count once, at the nearest, so that cycling moves from one object to
// the next. The pick results are freed before every pick and before it returns.
#include "app/render/RenderEngine.h"

#include "app/glue/EditorPicking.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderEngineShared.h"
#include "app/render/SelectionHint.h"

#include <vector>

namespace {

// The item type words of pick items (not read by the set functions).
constexpr uint32_t kItemObject = 16;
// item_of_result and EditSelection stamp these words on the items they build. find_item leaves the
// type out of its query, so an item's type never affects whether it is found in a set.
constexpr uint32_t kItemFace = 1;
constexpr uint32_t kItemVertex = 2;
constexpr uint32_t kItemEdge = 4;

// The selection sets of hints: type codes by kind, one item each or as many as needed.
uint32_t hint_set_type(uint32_t kind)
{
    // Every kind other than objects, faces and vertices maps to the edge set type. PickInViewport
    // only gets here after pick_mode has accepted the kind, so in that path the fallback stands
    // only for edges.
    switch (kind) {
    case kSelectionObjects:
        return kSelectActors;
    case kSelectionFaces:
        return kSelectFaces;
    case kSelectionVertices:
        return kSelectVertices;
    default:
        return kSelectEdges;
    }
}

// Maps a selection kind to the glue's pick mode. Any other kind gives 0, and PickInViewport then
// returns 0 without picking.
uint32_t pick_mode(uint32_t kind)
{
    switch (kind) {
    case kSelectionObjects:
        return kPickObjects;
    case kSelectionFaces:
        return kPickFaces;
    case kSelectionVertices:
        return kPickVertices;
    case kSelectionEdges:
        return kPickEdges;
    default:
        return 0;
    }
}

// Objects are keyed by the actor pointer in value. The other kinds are keyed by an index within
// the result's model, and edges add the edge number in second. The face index is narrowed to 16
// bits and the edge number to 8 bits.
SelectionItem item_of_result(uint32_t kind, const PickResult* r)
{
    SelectionItem item = {};
    item.actor = r->actor;
    switch (kind) {
    case kSelectionObjects:
        item.type = kItemObject;
        item.value = r->actor;
        break;
    case kSelectionFaces:
        item.type = kItemFace;
        item.index = uint16_t(r->face);
        item.model = r->model;
        break;
    case kSelectionVertices:
        item.type = kItemVertex;
        item.index = r->vertex;
        item.model = r->model;
        break;
    default:
        item.type = kItemEdge;
        item.index = uint16_t(r->face);
        item.second = uint8_t(r->edge);
        item.model = r->model;
        break;
    }
    return item;
}

// Objects match on value alone. The other kinds need the same actor, model and index, and edges
// also need the same second. For example, the front and back hits on face 7 of one model make
// equal items, so only the nearer one is kept.
bool same_item(uint32_t kind, const SelectionItem& a, const SelectionItem& b)
{
    if (kind == kSelectionObjects)
        return a.value == b.value;
    return a.actor == b.actor && a.model == b.model && a.index == b.index &&
           (kind != kSelectionEdges || a.second == b.second);
}

// The position of the item in the set, or -1.
int64_t find_item(const SelectionSet* set, const SelectionItem& item)
{
    // The query carries every key field, and the set's own find decides which fields it compares.
    // position is read only after the find reports a hit.
    SelectionQuery q = {};
    q.flags = kFindForwards;
    q.index = item.index;
    q.second = item.second;
    q.value = item.value;
    q.model = item.model;
    q.actor = item.actor;
    if (FindInSelectionSet(set, &q) == 0)
        return -1;
    return int64_t(q.position);
}

// The item at a position of a set, as a pick item.
SelectionItem item_at(const SelectionSet* set, uint32_t position)
{
    // Actor sets hold pointers in values. Other sets hold index arrays that share one model and
    // one actor for the whole set, so every face, vertex or edge item copies set->model and
    // set->actor. A set without a seconds array gives 0. type is left 0 for the caller to fill in.
    SelectionItem item = {};
    if ((set->kind & kSelectActors) != 0) {
        item.value = set->values[position];
        item.actor = static_cast<ts_actor*>(set->values[position]);
        return item;
    }
    item.index = set->indices[position];
    item.second = set->seconds != nullptr ? set->seconds[position] : 0;
    item.model = set->model;
    item.actor = set->actor;
    return item;
}

// The render style an actor is drawn with: its own, else its nearest ancestor's that is not 0.
uint8_t effective_style(const ts_actor* actor)
{
    // Walks up the parent chain. An actor and all its ancestors at the default style give the
    // default.
    for (const ts_actor* a = actor; a != nullptr; a = a->parent)
        if (a->render_style != TS_RSTYLE_DEFAULT)
            return a->render_style;
    return TS_RSTYLE_DEFAULT;
}

// A set of the kind holding the items (null when it cannot be made).
SelectionSet* make_hint_set(uint32_t kind, const std::vector<SelectionItem>& items)
{
    // The set is sized to the item count before the items are added. PickInViewport hands it to
    // the hint with a second argument of 0, whereas the live set is passed with 1.
    SelectionSet* set = AllocSelectionSet(hint_set_type(kind), uint32_t(items.size()));
    if (set == nullptr)
        return nullptr;
    for (const SelectionItem& item : items)
        AddToSelectionSet(set, &item);
    return set;
}

} // namespace

// [SECTION] Words

uint32_t RenderEngine::GetStateFlags()
{
    // The word lives in the shared render state, which the settings file saves and loads along
    // with the hook option word.
    return TheRenderShared().stateFlags;
}

void RenderEngine::SetStateFlags(uint32_t flags)
{
    TheRenderShared().stateFlags = flags;
}

uint32_t RenderEngine::GetHookOptionFlags()
{
    return TheRenderShared().hookOptionFlags;
}

// Stored next to the state flags; SaveRenderSettings writes it and LoadRenderSettings reads it
// back.
void RenderEngine::SetHookOptionFlags(uint32_t flags)
{
    TheRenderShared().hookOptionFlags = flags;
}

// [SECTION] Selection sets

SelectionSet* RenderEngine::GetSelection(uint32_t kind) const
{
    // Only the low 16 bits choose the set, so a code carrying flag bits above them still finds its
    // set. Slots 0 to 3 are objects, faces, vertices and edges, the order GetSelectionCounts
    // reports.
    switch (kind & 0xFFFF) {
    case kSelectionObjects:
        return m_selections[0];
    case kSelectionFaces:
        return m_selections[1];
    case kSelectionVertices:
        return m_selections[2];
    case kSelectionEdges:
        return m_selections[3];
    default:
        return nullptr;
    }
}

uint32_t RenderEngine::GetSelectionCounts(uint32_t* objects, uint32_t* faces, uint32_t* vertices,
                                          uint32_t* edges) const
{
    // Any out pointer may be null, and a missing set counts 0. The return is the edge count: with
    // 3 edges selected it returns 3, whichever counts were asked for.
    uint32_t* out[4] = {objects, faces, vertices, edges};
    uint32_t counts[4] = {};
    for (int i = 0; i < 4; i++) {
        counts[i] = m_selections[i] != nullptr ? m_selections[i]->count : 0;
        if (out[i] != nullptr)
            *out[i] = counts[i];
    }
    return counts[3];
}

int RenderEngine::EditSelection(uint32_t code, const SelectionSet* items)
{
    // Add, remove and clear are tested in that order, so a code carrying several of these bits
    // does only the first. The result is 0 when the kind has no set, or when clearing an empty
    // set. Unusable item input leaves the set unchanged and still returns 1.
    const uint32_t kind = code & kSelectionKindMask;
    SelectionSet* set = GetSelection(kind);
    if (set == nullptr)
        return 0;
    if ((code & kSelectionAdd) != 0) {
        if (items == nullptr)
            return 1;
        // The given items must suit the kind: an actor list for objects, and index arrays
        // otherwise, with edges also needing the seconds array.
        const bool actorsGiven = (items->kind & kSelectActors) != 0;
        if (kind == kSelectionObjects ? !actorsGiven || items->values == nullptr
                                      : actorsGiven || items->indices == nullptr ||
                                            (kind == kSelectionEdges && items->seconds == nullptr))
            return 1;
        for (uint32_t i = 0; i < items->count; i++) {
            SelectionItem item = item_at(items, i);
            // item_at leaves type at 0, so it is set here from the target kind.
            item.type = kind == kSelectionObjects    ? kItemObject
                        : kind == kSelectionFaces    ? kItemFace
                        : kind == kSelectionVertices ? kItemVertex
                                                     : kItemEdge;
            AddToSelectionSet(set, &item);
        }
    } else if ((code & kSelectionRemove) != 0) {
        // For removal, the items' own kind flag decides which array must be present.
        if (items == nullptr || ((items->kind & kSelectActors) != 0 ? items->values == nullptr
                                                                    : items->indices == nullptr))
            return 1;
        for (uint32_t i = 0; i < items->count; i++) {
            const int64_t at = find_item(set, item_at(items, i));
            if (at < 0)
                continue;
            // A face that still has a highlight copy is committed before its removal, so edits
            // made on the copy reach the model.
            if (kind == kSelectionFaces && set->highlightActor != nullptr)
                CommitSelectionFaces(set, uint32_t(at), 1);
            RemoveFromSelectionSet(set, uint32_t(at), 1);
        }
    } else if ((code & kSelectionClear) != 0) {
        if (set->count == 0)
            return 0;
        // What was done to selected faces (material, mapping, smoothing) is held by their
        // highlight copy: it reaches the model before the copy goes, whoever clears the set.
        if (kind == kSelectionFaces && set->highlightActor != nullptr)
            CommitSelectionFaces(set, 0, 0);
        RemoveFromSelectionSet(set, 0, set->count);
    }
    return 1;
}

void RenderEngine::HighlightSelection(uint32_t code)
{
    // When both bits are set, On wins. An empty or missing set is left alone.
    SelectionSet* set = GetSelection(code & kSelectionKindMask);
    if (set == nullptr || set->count == 0)
        return;
    if ((code & kSelectionHighlightOn) != 0)
        SetSelectionHighlight(set, 0, set->count, kHighlightOn);
    else if ((code & kSelectionHighlightOff) != 0)
        SetSelectionHighlight(set, 0, set->count, kHighlightOff);
}

uint32_t RenderEngine::GetSelectionHighlight(uint32_t kind) const
{
    const SelectionSet* set = GetSelection(kind);
    if (set == nullptr)
        return 0;
    uint32_t state = 0;
    // If the state cannot be read the result is 1. A readable state maps onto the
    // kSelectionHighlight words, and any state not listed maps to 0.
    if (GetSelectionHighlightState(set, 0, set->count, &state) == 0)
        return 1;
    switch (state) {
    case kHighlightAll:
        return kSelectionHighlightOn;
    case kHighlightNone:
        return kSelectionHighlightOff;
    case kHighlightMixed:
        return kSelectionHighlightMixed;
    default:
        return 0;
    }
}

// [SECTION] Picking

int RenderEngine::PickInViewport(uint32_t code, uint32_t bits, int32_t x, int32_t y, int32_t x2,
                                 int32_t y2, CSelectionHint* hint)
{
    // 1. Camera, buffer, kind.
    ts_actor* camera = GetViewportCamera(bits, nullptr);
    ts_pixelmap* buffer = GetViewportBuffer(bits);
    // The results are freed before the early return, so an earlier pick's list never outlasts a
    // new call.
    FreePickResults();
    const uint32_t kind = code & kSelectionKindMask;
    const uint32_t mode = pick_mode(kind);
    SelectionSet* set = GetSelection(kind);
    if (mode == 0 || set == nullptr || m_world == nullptr || camera == nullptr || buffer == nullptr)
        return 0;
    const bool fillHint = hint != nullptr && (code & kPickFillHint) != 0;

    // 2. Pick: a point, or the rectangle between the two corners.
    PickResult* head;
    // A -1 in either second-corner coordinate means a point pick of size 0. Otherwise the corners
    // become an origin and a size; for example, (10,20) to (30,25) picks 20 by 5.
    if (x2 == -1 || y2 == -1)
        head = PickScene(mode, m_world, camera, buffer, x, y, 0, 0);
    else
        head = PickScene(mode, m_world, camera, buffer, x, y, x2 - x, y2 - y);

    // 3. One result per item, nearest first, without the style-3 actors when asked.
    std::vector<PickResult*> results;
    std::vector<SelectionItem> items;
    for (PickResult* r = head; r != nullptr; r = r->next) {
        if ((code & kPickSkipStyle3) != 0 && effective_style(r->actor) == TS_RSTYLE_EDGES)
            continue;
        const SelectionItem item = item_of_result(kind, r);
        // Each new item is compared with every item kept so far, so only the nearest result for
        // each item survives.
        bool seen = false;
        for (const SelectionItem& earlier : items)
            seen = seen || same_item(kind, earlier, item);
        if (seen)
            continue;
        results.push_back(r);
        items.push_back(item);
    }
    // The kept results are relinked into their own nearest-first chain, and its head becomes the
    // current pick results.
    for (size_t i = 0; i < results.size(); i++) {
        results[i]->previous = i > 0 ? results[i - 1] : nullptr;
        results[i]->next = i + 1 < results.size() ? results[i + 1] : nullptr;
    }
    SetPickResults(results.empty() ? nullptr : results[0]);

    // 4. Nothing picked.
    if (results.empty()) {
        if (fillHint)
            hint->SetKind(kHintNothingPicked);
        FreePickResults();
        return 1;
    }

    // 5. Toggle the nearest.
    if ((code & kPickToggle) != 0) {
        // Only the nearest item is toggled: it is added if absent and removed if present.
        const SelectionItem& item = items[0];
        const int64_t at = find_item(set, item);
        if (at < 0) {
            if (AddToSelectionSet(set, &item) == 0) {
                if (fillHint)
                    hint->SetKind(kHintNothingPicked);
                FreePickResults();
                return 1;
            }
            // The item just added sits at the end of the set, and only it is highlighted.
            SetSelectionHighlight(set, set->count - 1, 1, kHighlightOn);
            if (fillHint) {
                hint->SetSelectionSet(make_hint_set(kind, {item}), 0);
                hint->SetKind(kHintItemsAdded);
            }
        } else {
            if (kind == kSelectionFaces)
                CommitSelectionFaces(set, uint32_t(at), 1);
            RemoveFromSelectionSet(set, uint32_t(at), 1);
            if (fillHint) {
                hint->SetSelectionSet(make_hint_set(kind, {item}), 0);
                hint->SetKind(kHintItemRemoved);
            }
        }
        FreePickResults();
        return 1;
    }

    // 6. Cycle through the items under the point.
    if ((code & kPickCycle) != 0) {
        // old is the first picked item already in the set. Take three items with item 1 selected:
        // item 1 is removed and item 2 added. With none selected, item 0 is added. With a single
        // item that is already selected, next stays n, so the pick removes it and adds nothing.
        const size_t n = items.size();
        size_t old = n;
        for (size_t i = 0; i < n && old == n; i++)
            if (find_item(set, items[i]) >= 0)
                old = i;
        size_t next = n;
        if (old == n)
            next = 0;
        else if (n > 1)
            next = (old + 1) % n;
        if (old != n) {
            const int64_t at = find_item(set, items[old]);
            if (kind == kSelectionFaces)
                CommitSelectionFaces(set, uint32_t(at), 1);
            RemoveFromSelectionSet(set, uint32_t(at), 1);
        }
        // Faces stay with one actor: move on to the first item of the set's actor.
        if (kind == kSelectionFaces && next != n && set->count > 0 &&
            items[next].actor != set->actor) {
            for (size_t k = 1; k < n; k++) {
                const size_t j = (next + k) % n;
                if (items[j].actor == set->actor) {
                    next = j;
                    break;
                }
            }
        }
        if (next != n && AddToSelectionSet(set, &items[next]) != 0)
            SetSelectionHighlight(set, set->count - 1, 1, kHighlightOn);
        if (fillHint) {
            // The hint gets the live set itself rather than a copy of the changed items.
            hint->SetSelectionSet(set, 1);
            hint->SetKind(kHintSetGiven);
        }
        FreePickResults();
        return 1;
    }

    // 7. Report the objects under the point.
    if ((code & kPickReport) != 0 && kind == kSelectionObjects) {
        if (fillHint) {
            hint->SetSelectionSet(make_hint_set(kind, items), 0);
            hint->SetKind(kHintSetGiven);
        }
        FreePickResults();
        return 1;
    }

    // 8. Add every item.
    if ((code & kSelectionAdd) != 0) {
        // The new items are read from before onwards. If the count did not grow, the call is
        // treated as nothing picked.
        const uint32_t before = set->count;
        AddManyToSelectionSet(set, uint32_t(items.size()), items.data());
        if (set->count == before) {
            if (fillHint)
                hint->SetKind(kHintNothingPicked);
            FreePickResults();
            return 1;
        }
        SetSelectionHighlight(set, before, set->count - before, kHighlightOn);
        if (fillHint) {
            std::vector<SelectionItem> added;
            for (uint32_t i = before; i < set->count; i++)
                added.push_back(item_at(set, i));
            hint->SetSelectionSet(make_hint_set(kind, added), 0);
            hint->SetKind(kHintItemsAdded);
        }
        FreePickResults();
        return 1;
    }

    // 9. No mode.
    FreePickResults();
    return 0;
}

ts_material* RenderEngine::PickItemAt(uint32_t bits, int32_t x, int32_t y)
{
    FreePickResults();
    ts_actor* camera = GetViewportCamera(bits, nullptr);
    ts_pixelmap* buffer = GetViewportBuffer(bits);
    if (m_world == nullptr || camera == nullptr || buffer == nullptr)
        return nullptr;
    // The material is taken from the nearest face before the results are freed, and nullptr is
    // returned when nothing was hit.
    const PickResult* nearest = PickScene(kPickFaces, m_world, camera, buffer, x, y, 0, 0);
    ts_material* material = nearest != nullptr ? nearest->material : nullptr;
    FreePickResults();
    return material;
}

// [SECTION] Model routines

ts_face* RenderEngine::FindFaceWithEdge(ts_model* model, const ts_face* skip, uint16_t a,
                                        uint16_t b)
{
    // Returns the first face in model order, other than skip, whose vertices include both a and b.
    // When a equals b, any face holding a matches.
    if (model == nullptr || model->faces == nullptr)
        return nullptr;
    for (uint32_t f = 0; f < model->nfaces; f++) {
        ts_face* face = &model->faces[f];
        if (face == skip)
            continue;
        bool hasA = false, hasB = false;
        for (uint16_t v : face->vertices) {
            hasA = hasA || v == a;
            hasB = hasB || v == b;
        }
        if (hasA && hasB)
            return face;
    }
    return nullptr;
}

// Faces are matched by address, so a pointer that does not point into model->faces gives -1.
int32_t RenderEngine::FaceIndex(const ts_model* model, const ts_face* face)
{
    if (model == nullptr || face == nullptr || model->faces == nullptr)
        return -1;
    for (uint32_t f = 0; f < model->nfaces; f++)
        if (&model->faces[f] == face)
            return int32_t(f);
    return -1;
}
