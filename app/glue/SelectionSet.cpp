// Selection sets.
//
// The arrays of a set are plain heap blocks (calloc), one per field the kind uses, all of capacity
// items. Adding checks everything that could refuse an item before it changes anything, so a
// refused item leaves the set, the highlight copy and the scene as they were.
#include "app/glue/SelectionSet.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/FlagSet.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/StockObjects.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// [SECTION] Kinds and arrays

namespace {

// Sets grow by at least this many items.
constexpr uint32_t kGrowBy = 8;

// The actor bit outranks the low kind bits: every other test here checks it first, so a kind with
// kSelectActors set is an actor set whatever its low bits hold.
bool holds_actors(uint32_t kind)
{
    return (kind & kSelectActors) != 0;
}

// Value sets keep opaque pointers in values and have no model, actor or highlight of their own.
bool holds_values(uint32_t kind)
{
    return !holds_actors(kind) && (kind & kSelectKindMask) == kSelectValues;
}

bool holds_faces(uint32_t kind)
{
    return !holds_actors(kind) && (kind & kSelectKindMask) == kSelectFaces;
}

bool holds_edges(uint32_t kind)
{
    return !holds_actors(kind) && (kind & kSelectKindMask) == kSelectEdges;
}

// Faces, vertices or edges: items of one model.
bool holds_model_items(uint32_t kind)
{
    // Faces, vertices and edges all keep their items in indices; edge sets add the edge slot of
    // each item in seconds.
    const uint32_t low = kind & kSelectKindMask;
    return !holds_actors(kind) &&
           (low == kSelectFaces || low == kSelectVertices || low == kSelectEdges);
}

// The keep-second bit gives actor sets one highlight box per item and face sets a highlight copy
// with saved materials; for value, vertex and edge sets it allocates nothing.
bool keeps_second(uint32_t kind)
{
    return (kind & kSelectionKeepSecond) != 0;
}

// Only a face set with the keep-second bit builds a highlight copy, so this decides whether
// adding, removing and highlighting go through highlightModel.
bool has_highlight_copy(const SelectionSet* set)
{
    return holds_faces(set->kind) && keeps_second(set->kind);
}

// The arrays a kind uses, as one bundle so that a resize can make them all before it changes
// anything.
struct Arrays
{
    // Each pointer stays null when the kind does not use that array or the capacity is zero, and
    // the helpers below treat null as "nothing to do".
    void** values = nullptr;
    ts_actor** highlights = nullptr;
    uint16_t* indices = nullptr;
    uint8_t* seconds = nullptr;
    ts_material** savedMaterials = nullptr;

    // free of a null pointer does nothing, so a half-made bundle can be freed; the reset leaves it
    // all null, so a second Free is harmless.
    void Free()
    {
        std::free(values);
        std::free(highlights);
        std::free(indices);
        std::free(seconds);
        std::free(savedMaterials);
        *this = Arrays();
    }
};

// Leaves out null and reports success when the array is not wanted or the capacity is zero; calloc
// zeroes the items, so highlight boxes start null.
template <typename T> bool allocate(T*& out, bool wanted, uint32_t capacity)
{
    if (!wanted || capacity == 0)
        return true;
    out = static_cast<T*>(std::calloc(capacity, sizeof(T)));
    return out != nullptr;
}

// Stops at the first failed allocation and frees whatever was made before it. For example, a face
// kind with the keep-second bit and capacity 8 gets eight indices and eight saved materials, and
// nothing else.
bool allocate_arrays(Arrays& a, uint32_t kind, uint32_t capacity)
{
    const bool second = keeps_second(kind);
    const bool ok = allocate(a.values, holds_actors(kind) || holds_values(kind), capacity) &&
                    allocate(a.highlights, holds_actors(kind) && second, capacity) &&
                    allocate(a.indices, holds_model_items(kind), capacity) &&
                    allocate(a.seconds, holds_edges(kind), capacity) &&
                    allocate(a.savedMaterials, holds_faces(kind) && second, capacity);
    if (!ok)
        a.Free();
    return ok;
}

// A borrowed view: freeing it frees the set's own arrays, so the set must get new ones through
// set_arrays or be freed straight after.
Arrays arrays_of(const SelectionSet* set)
{
    Arrays a;
    a.values = set->values;
    a.highlights = set->highlights;
    a.indices = set->indices;
    a.seconds = set->seconds;
    a.savedMaterials = set->savedMaterials;
    return a;
}

void set_arrays(SelectionSet* set, const Arrays& a)
{
    set->values = a.values;
    set->highlights = a.highlights;
    set->indices = a.indices;
    set->seconds = a.seconds;
    set->savedMaterials = a.savedMaterials;
}

// Copies nothing when either side is null, which is how arrays the kind does not use are skipped.
template <typename T> void copy_items(T* to, const T* from, uint32_t n)
{
    if (to != nullptr && from != nullptr && n > 0)
        std::memcpy(to, from, sizeof(T) * n);
}

// Moves items [from, count) down to [to, ...).
template <typename T> void close_gap(T* array, uint32_t to, uint32_t from, uint32_t count)
{
    // memmove because the ranges overlap. With count 5, to 1 and from 3, items 3 and 4 move to 1
    // and 2.
    if (array != nullptr && from < count)
        std::memmove(array + to, array + from, sizeof(T) * (count - from));
}

bool range_ok(const SelectionSet* set, uint32_t first, uint32_t n)
{
    // Written as n against count - first so that first + n cannot wrap. With count 5, first 4 and
    // n 2 it fails since 2 > 1; n 0 always passes when first <= count.
    const bool ok = first <= set->count && n <= set->count - first;
    TS_UASSERT("Selection range beyond the set's items" && ok);
    return ok;
}

// n = 0 means to the end.
uint32_t range_end(const SelectionSet* set, uint32_t first, uint32_t n)
{
    // With count 7, first 2 and n 0 the range runs to 7; with n 3 it ends at 5.
    return n == 0 ? set->count : first + n;
}

} // namespace

// [SECTION] Highlight copy

namespace {

std::string internal_name(uint32_t type)
{
    // The -1 and null arguments go to MakeInternalIdentifier as they stand; the name depends only
    // on the type.
    std::string name;
    MakeInternalIdentifier(name, type, -1, nullptr);
    return name;
}

// Makes the highlight copy's actor and empty model under the selected actor.
bool make_highlight_copy(SelectionSet* set, ts_actor* parent)
{
    // The copy's model and actor share this one internal name.
    const std::string name = internal_name(kHighlightCopyType);
    // The model starts with no vertices and no faces; faces arrive through append_highlight_faces,
    // three fresh vertices each.
    ts_model* model = TsModelAllocate(name.c_str(), 0, 0);
    if (model == nullptr)
        return false;
    model->flags = TS_MODF_UPDATEABLE | TS_MODF_DONT_WELD;
    // On failure the model made just above is freed so nothing is left behind.
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (actor == nullptr) {
        TsModelFree(model);
        return false;
    }
    actor->identifier = TsResStrDup(actor, name.c_str());
    actor->model = model;
    // The copy is drawn with the stock highlight material and as faces.
    actor->material = GetStockMaterial(kStockHighlight, 1);
    actor->render_style = TS_RSTYLE_FACES;
    // The copy actor goes in as a child of the parent, which is the actor of the first items
    // added; the model is registered only later, by AddManyToSelectionSet.
    TsActorAdd(parent, actor);
    // Recording both lets free_highlight_copy undo this whole function.
    set->highlightActor = actor;
    set->highlightModel = model;
    return true;
}

void free_highlight_copy(SelectionSet* set)
{
    // Each half is removed and freed only when present, and both pointers end null, so calling
    // this twice or on a set without a copy does nothing more.
    if (set->highlightModel != nullptr) {
        TsModelRemove(set->highlightModel);
        TsModelFree(set->highlightModel);
    }
    if (set->highlightActor != nullptr) {
        TsActorRemove(set->highlightActor);
        TsActorFree(set->highlightActor);
    }
    set->highlightModel = nullptr;
    set->highlightActor = nullptr;
}

// Appends the copies of faces (of the set's model) to the highlight copy, item after item.
bool append_highlight_faces(SelectionSet* set, const std::vector<uint16_t>& faces)
{
    // base is the copy's vertex count before this batch, so batch face i gets vertices base + 3i
    // to base + 3i + 2; with 6 vertices already there, the first new face gets 6, 7 and 8.
    ts_model* source = set->model;
    ts_model* copy = set->highlightModel;
    const uint32_t base = copy->nvertices;
    std::vector<ts_vertex> vertices(faces.size() * 3);
    std::vector<ts_face> copies(faces.size());
    for (size_t i = 0; i < faces.size(); i++) {
        const ts_face& f = source->faces[faces[i]];
        // The face is copied whole and then its three corners are pointed at the fresh vertices,
        // in the same corner order as in the source.
        CopyModelFace(&copies[i], &f);
        for (int k = 0; k < 3; k++) {
            CopyModelVertex(&vertices[3 * i + size_t(k)], &source->vertices[f.vertices[k]]);
            copies[i].vertices[k] = uint16_t(base + 3 * i + size_t(k));
        }
    }
    // A negative result is a failure, and at this point the copy is still unchanged.
    if (AppendModelVertices(copy, uint16_t(vertices.size()), vertices.data()) < 0)
        return false;
    // The copy keeps three vertices per face in face order; removal and commit find face i's
    // vertices at 3i to 3i + 2.
    if (AppendModelFaces(copy, uint16_t(copies.size()), copies.data()) < 0) {
        // Take the vertices back off so that the copy keeps its invariant.
        std::vector<uint16_t> added(vertices.size());
        for (size_t i = 0; i < added.size(); i++)
            added[i] = uint16_t(base + i);
        RemoveModelVertices(copy, uint16_t(added.size()), added.data());
        return false;
    }
    return true;
}

// Called after each change to the copy's faces or materials, with every update flag.
void prepare(ts_model* model)
{
    TsModelUpdate(model, TS_MODU_ALL);
}

// The actor's first model: its own, or that of its first direct child that has one.
ts_model* model_to_outline(ts_actor* actor)
{
    // Searches only one level down; with no model found the box actor gets a null model.
    if (actor->model != nullptr)
        return actor->model;
    for (ts_actor* c = actor->children; c != nullptr; c = c->next)
        if (c->model != nullptr)
            return c->model;
    return nullptr;
}

// Does nothing when item i already has a box or holds a null actor; a failed allocation leaves the
// item without a box.
void object_highlight_on(SelectionSet* set, uint32_t i)
{
    // Actor sets keep ts_actor pointers in values.
    ts_actor* selected = static_cast<ts_actor*>(set->values[i]);
    if (set->highlights[i] != nullptr || selected == nullptr)
        return;
    ts_actor* box = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (box == nullptr)
        return;
    box->identifier = TsResStrDup(box, internal_name(kObjectHighlightType).c_str());
    box->render_style = TS_RSTYLE_BOUNDING_EDGES;
    box->material = GetStockMaterial(kStockObjectBox, 1);
    // The box shares the selected actor's model (or its first child's) and is drawn as that
    // model's bounding edges.
    box->model = model_to_outline(selected);
    TsActorAdd(selected, box);
    set->highlights[i] = box;
}

// Item i without a box is left as it is; the shared model is not freed here.
void object_highlight_off(SelectionSet* set, uint32_t i)
{
    ts_actor* box = set->highlights[i];
    if (box == nullptr)
        return;
    TsActorRemove(box);
    TsActorFree(box);
    set->highlights[i] = nullptr;
}

bool face_highlighted(const SelectionSet* set, uint32_t i)
{
    // Highlight on clears the copy face's material and off restores the saved one, so a face whose
    // saved material is itself null never reads as highlighted.
    return set->highlightModel->faces[i].material != set->savedMaterials[i];
}

} // namespace

// [SECTION] Sets

SelectionSet* AllocSelectionSet(uint32_t kind, uint32_t capacity)
{
    // calloc leaves count 0 and every pointer null: no model, actor, highlight copy or matrix.
    SelectionSet* set = static_cast<SelectionSet*>(std::calloc(1, sizeof(SelectionSet)));
    if (set == nullptr)
        return nullptr;
    // The kind is stored first because allocate_arrays chooses the arrays by it.
    set->kind = kind;
    Arrays a;
    // On failure the struct is freed as well and null returned.
    if (!allocate_arrays(a, kind, capacity)) {
        std::free(set);
        return nullptr;
    }
    set_arrays(set, a);
    // Capacity 0 is allowed: the set then has no arrays until make_room grows it on the first add.
    set->capacity = capacity;
    return set;
}

void FreeSelectionSet(SelectionSet* set)
{
    // A null set is ignored.
    if (set == nullptr)
        return;
    // The highlight copy goes first, then each item's box while the arrays still exist; unlike
    // RemoveFromSelectionSet no deselect hooks run, and a matrix the set points at is not freed.
    free_highlight_copy(set);
    if (set->highlights != nullptr)
        for (uint32_t i = 0; i < set->count; i++)
            object_highlight_off(set, i);
    arrays_of(set).Free();
    std::free(set);
}

int ResizeSelectionSet(SelectionSet* set, uint32_t capacity)
{
    TS_UASSERT("NULL pointer to a selection set" && set != nullptr);
    if (set == nullptr)
        return 0;
    Arrays a;
    // The new arrays are made before anything changes, so a failed allocation leaves the set as it
    // was.
    if (!allocate_arrays(a, set->kind, capacity))
        return 0;
    // Shrinking below the count drops the tail items through the normal removal path: boxes off,
    // deselect hooks, copy faces removed. With count 10 and capacity 4, items 4 to 9 go and 4 are
    // kept.
    if (set->count > capacity)
        RemoveFromSelectionSet(set, capacity, set->count - capacity);
    const uint32_t keep = set->count;
    copy_items(a.values, set->values, keep);
    copy_items(a.highlights, set->highlights, keep);
    copy_items(a.indices, set->indices, keep);
    copy_items(a.seconds, set->seconds, keep);
    copy_items(a.savedMaterials, set->savedMaterials, keep);
    // Only the old arrays are freed; the highlight copy and boxes stay with their items.
    arrays_of(set).Free();
    set_arrays(set, a);
    set->capacity = capacity;
    return 1;
}

static bool item_matches(const SelectionSet* set, uint32_t i, const SelectionQuery* q)
{
    // Actor and value sets match by pointer alone.
    if (holds_actors(set->kind) || holds_values(set->kind))
        return set->values[i] == q->value;
    if (!holds_model_items(set->kind))
        return false;
    // Model items match on index, model and actor together, and edges on the edge slot as well.
    if (set->indices[i] != q->index || set->model != q->model || set->actor != q->actor)
        return false;
    return !holds_edges(set->kind) || set->seconds[i] == q->second;
}

int FindInSelectionSet(const SelectionSet* set, SelectionQuery* query)
{
    TS_UASSERT("NULL pointer to a selection set or query" && set != nullptr && query != nullptr);
    if (set == nullptr || query == nullptr)
        return 0;
    // When both direction flags are set the search runs forwards.
    const bool forwards = (query->flags & kFindForwards) != 0;
    const bool backwards = (query->flags & kFindBackwards) != 0;
    TS_UASSERT("A selection query needs a direction" && (forwards || backwards));
    if (!forwards && !backwards)
        return 0;
    // Without kFindNth, or with n of 0 or 1, the first match is wanted.
    const uint32_t wanted = (query->flags & kFindNth) != 0 && query->n > 1 ? query->n : 1;
    uint32_t seen = 0;
    // With matches at 1, 4 and 7 and wanted 2, forwards gives 4; backwards with wanted 3 gives 1.
    // With fewer matches than wanted it returns 0 and leaves position unchanged.
    for (uint32_t k = 0; k < set->count; k++) {
        const uint32_t i = forwards ? k : set->count - 1 - k;
        if (item_matches(set, i, query) && ++seen == wanted) {
            query->position = i;
            return 1;
        }
    }
    return 0;
}

// [SECTION] Adding

namespace {

// Room for extra more items.
bool make_room(SelectionSet* set, uint32_t extra)
{
    // count never exceeds capacity, so the subtraction cannot wrap.
    if (set->capacity - set->count >= extra)
        return true;
    // Growth doubles, but to at least count + kGrowBy and at least count + extra: capacity 0 with
    // extra 3 becomes 8, and a full set of 20 with extra 50 becomes 70.
    uint32_t capacity = set->capacity * 2;
    if (capacity < set->count + kGrowBy)
        capacity = set->count + kGrowBy;
    if (capacity < set->count + extra)
        capacity = set->count + extra;
    return ResizeSelectionSet(set, capacity) != 0;
}

// Whether the item may join the set, given the model and actor that the set's items have (those of
// the first item accepted when the set is empty).
bool acceptable(const SelectionSet* set, const SelectionItem* item, ts_model* model,
                ts_actor* actor, bool empty)
{
    // Actor and value sets take any item, including one already in the set.
    const uint32_t kind = set->kind;
    if (holds_actors(kind) || holds_values(kind))
        return true;
    if (!holds_model_items(kind))
        return false;
    // Once the set holds items, every new item must name the same model and actor as they do.
    if (!empty && (item->model != model || item->actor != actor))
        return false;
    // An item with no model joins only a set that builds no highlight copy.
    if (item->model == nullptr)
        return !has_highlight_copy(set);
    if ((kind & kSelectKindMask) == kSelectVertices)
        return item->model->vertices != nullptr && item->index < item->model->nvertices;
    if (item->model->faces == nullptr || item->index >= item->model->nfaces)
        return false;
    // Edge slot numbers are 0 to 2, one for each edge of the face.
    if (holds_edges(kind))
        return item->second < 3;
    // A copy face's vertices are read from the model, so the copy needs the actor to hang under
    // and every corner within the vertex array.
    if (has_highlight_copy(set)) {
        if (item->actor == nullptr || item->model->vertices == nullptr)
            return false;
        for (uint16_t v : item->model->faces[item->index].vertices)
            if (v >= item->model->nvertices)
                return false;
    }
    return true;
}

void store(SelectionSet* set, const SelectionItem* item)
{
    // Writes at count; AddManyToSelectionSet has made room first.
    const uint32_t i = set->count;
    const uint32_t kind = set->kind;
    if (holds_actors(kind)) {
        // An actor item may give its actor through value or, when value is null, through actor.
        set->values[i] = item->value != nullptr ? item->value : item->actor;
        if (set->highlights != nullptr)
            set->highlights[i] = nullptr;
    } else if (holds_values(kind)) {
        set->values[i] = item->value;
    } else {
        set->indices[i] = item->index;
        if (set->seconds != nullptr)
            set->seconds[i] = item->second;
        // The face's material when it joins is saved, and it is what highlight off and commit put
        // back.
        if (set->savedMaterials != nullptr)
            set->savedMaterials[i] = item->model->faces[item->index].material;
        // Overwriting model and actor on each store is harmless: acceptable has made every item
        // agree with the first.
        set->model = item->model;
        set->actor = item->actor;
    }
    set->count++;
}

void selected(SelectionSet* set, uint32_t i)
{
    // Runs the actor's select hook from its editor control record, when it has one.
    ts_actor* actor = static_cast<ts_actor*>(set->values[i]);
    ActorControlRecord* record = GetActorControlRecord(actor);
    if (record != nullptr && record->select != nullptr)
        record->select(actor);
}

} // namespace

int AddManyToSelectionSet(SelectionSet* set, uint32_t n, const SelectionItem* items)
{
    TS_UASSERT("NULL pointer to a selection set or items" && set != nullptr && items != nullptr);
    TS_UASSERT("Adding no items to a selection set" && n > 0);
    if (set == nullptr || items == nullptr || n == 0)
        return 0;

    // Which items join, checked against the set as it will be when they do.
    std::vector<const SelectionItem*> accepted;
    // Phase one decides which items join, against the set's model and actor as they will be once
    // the first accepted item has joined an empty set.
    accepted.reserve(n);
    ts_model* model = set->model;
    ts_actor* actor = set->actor;
    bool empty = set->count == 0;
    const bool copy = has_highlight_copy(set);
    // For copy sets the room left is kMaxHighlightFaces minus the count, so when the set is
    // already at that size nothing is taken; later items beyond the room are dropped.
    uint32_t room = copy ? kMaxHighlightFaces - set->count : 0xFFFFFFFFu - set->count;
    for (uint32_t k = 0; k < n && room > 0; k++) {
        if (!acceptable(set, &items[k], model, actor, empty))
            continue;
        accepted.push_back(&items[k]);
        room--;
        if (empty) {
            model = items[k].model;
            actor = items[k].actor;
            empty = false;
        }
    }
    // The result is 1 whether or not any item joined; callers compare the count, as
    // AddToSelectionSet does.
    if (accepted.empty())
        return 1;
    // The arrays grow before the copy is touched, so failing here leaves set, copy and scene
    // unchanged.
    if (!make_room(set, uint32_t(accepted.size())))
        return 1;

    bool madeCopy = false;
    if (copy) {
        // The copy is built only for the first items of an empty set, under the first accepted
        // item's actor.
        if (set->count == 0) {
            if (!make_highlight_copy(set, accepted[0]->actor))
                return 1;
            madeCopy = true;
        }
        std::vector<uint16_t> faces;
        faces.reserve(accepted.size());
        for (const SelectionItem* item : accepted)
            faces.push_back(item->index);
        // append_highlight_faces reads its source faces from set->model, so it is pointed at the
        // items' model for the call and put back on failure.
        ts_model* previousModel = set->model;
        set->model = accepted[0]->model;
        if (!append_highlight_faces(set, faces)) {
            set->model = previousModel;
            // A copy made by this call is freed again, so a failed first add leaves the set empty
            // and without a copy.
            if (madeCopy)
                free_highlight_copy(set);
            return 1;
        }
    }
    // Items are stored in the order their faces were appended, which keeps set item i and copy
    // face i together; each actor's select hook runs after it is stored.
    for (const SelectionItem* item : accepted) {
        store(set, item);
        if (holds_actors(set->kind))
            selected(set, set->count - 1);
    }
    // Registering prepares the new copy with every update flag.
    if (madeCopy)
        TsModelAdd(set->highlightModel);
    return 1;
}

int AddToSelectionSet(SelectionSet* set, const SelectionItem* item)
{
    TS_UASSERT("NULL pointer to a selection set or item" && set != nullptr && item != nullptr);
    if (set == nullptr || item == nullptr)
        return 0;
    // Returns 1 only when the one item actually joined, since the add itself reports 1 either way.
    const uint32_t before = set->count;
    AddManyToSelectionSet(set, 1, item);
    return set->count > before ? 1 : 0;
}

// [SECTION] Removing

int RemoveFromSelectionSet(SelectionSet* set, uint32_t first, uint32_t n)
{
    TS_UASSERT("NULL pointer to a selection set" && set != nullptr);
    if (set == nullptr)
        return 0;
    TS_UASSERT("Removing no items from a selection set" && n > 0);
    // Removing nothing, or a range past the count, changes nothing.
    if (n == 0 || !range_ok(set, first, n))
        return 0;
    // first + n cannot wrap here because range_ok has checked the range.
    const uint32_t end = first + n;

    if (has_highlight_copy(set) && set->highlightModel != nullptr) {
        // Removing every item frees the copy outright and forgets the model and actor, so the next
        // add builds a fresh copy.
        if (n == set->count) {
            free_highlight_copy(set);
            set->model = nullptr;
            set->actor = nullptr;
        } else {
            // Item i's face is copy face i and its vertices are 3i to 3i + 2: removing first 2
            // with n 1 drops face 2 and vertices 6, 7 and 8.
            std::vector<uint16_t> faces(n), vertices(3 * size_t(n));
            for (uint32_t i = 0; i < n; i++)
                faces[i] = uint16_t(first + i);
            for (size_t i = 0; i < vertices.size(); i++)
                vertices[i] = uint16_t(3 * first + i);
            RemoveModelFaces(set->highlightModel, uint16_t(n), faces.data());
            RemoveModelVertices(set->highlightModel, uint16_t(vertices.size()), vertices.data());
            prepare(set->highlightModel);
        }
    }
    // Boxes go and deselect hooks run before the gaps close, while values still holds the removed
    // actors.
    if (holds_actors(set->kind)) {
        if (set->highlights != nullptr)
            SetSelectionHighlight(set, first, n, kHighlightOff);
        for (uint32_t i = first; i < end; i++) {
            ts_actor* actor = static_cast<ts_actor*>(set->values[i]);
            ActorControlRecord* record = GetActorControlRecord(actor);
            if (record != nullptr && record->deselect != nullptr)
                record->deselect(actor);
        }
    }
    // Every array the kind uses shifts down the same way, so the items stay in step with one
    // another and with the copy's faces.
    close_gap(set->values, first, end, set->count);
    close_gap(set->highlights, first, end, set->count);
    close_gap(set->indices, first, end, set->count);
    close_gap(set->seconds, first, end, set->count);
    close_gap(set->savedMaterials, first, end, set->count);
    set->count -= n;
    return 0;
}

// [SECTION] Highlight

int SetSelectionHighlight(SelectionSet* set, uint32_t first, uint32_t n, int mode)
{
    TS_UASSERT("NULL pointer to a selection set" && set != nullptr);
    if (set == nullptr)
        return 0;
    // An empty set returns 0; a bad range or unknown mode returns 1 without changing anything.
    if (set->count == 0)
        return 0;
    if (!range_ok(set, first, n))
        return 1;
    if (mode != kHighlightOn && mode != kHighlightOff)
        return 1;
    // Here n 0 changes nothing, unlike the range_end convention used by commit and material.
    if (holds_faces(set->kind)) {
        const bool ok = has_highlight_copy(set) && set->highlightModel != nullptr;
        TS_UASSERT("Face highlight needs the set's highlight copy" && ok);
        if (!ok)
            return 1;
        // Highlight on clears the copy face's material, and off puts back the material saved when
        // the face joined or last set.
        for (uint32_t i = first; i < first + n; i++)
            set->highlightModel->faces[i].material =
                mode == kHighlightOn ? nullptr : set->savedMaterials[i];
        prepare(set->highlightModel);
    } else if (holds_actors(set->kind) && set->highlights != nullptr) {
        // Actor items get or lose their bounding-edge box; actor sets without highlight arrays,
        // and other kinds, change nothing.
        for (uint32_t i = first; i < first + n; i++)
            if (mode == kHighlightOn)
                object_highlight_on(set, i);
            else
                object_highlight_off(set, i);
    }
    return 1;
}

int GetSelectionHighlightState(const SelectionSet* set, uint32_t first, uint32_t n, uint32_t* out)
{
    TS_UASSERT("NULL pointer to a selection set or state" && set != nullptr && out != nullptr);
    if (set == nullptr || out == nullptr)
        return 1;
    *out = 0;
    if (!range_ok(set, first, n) || n == 0)
        return 1;
    // With n items, all on gives kHighlightAll, some on kHighlightMixed, none kHighlightNone.
    bool any = false, all = true;
    if (holds_faces(set->kind)) {
        const bool ok = has_highlight_copy(set) && set->highlightModel != nullptr;
        TS_UASSERT("Face highlight needs the set's highlight copy" && ok);
        if (!ok)
            return 1;
        for (uint32_t i = first; i < first + n; i++) {
            const bool on = face_highlighted(set, i);
            any = any || on;
            all = all && on;
        }
    } else if (holds_actors(set->kind)) {
        for (uint32_t i = first; i < first + n; i++) {
            const bool on = set->highlights != nullptr && set->highlights[i] != nullptr;
            any = any || on;
            all = all && on;
        }
    } else {
        // Value, vertex and edge sets have no highlight to report.
        return 1;
    }
    *out = all ? kHighlightAll : any ? kHighlightMixed : kHighlightNone;
    return 1;
}

int CommitSelectionFaces(SelectionSet* set, uint32_t first, uint32_t n)
{
    TS_UASSERT("NULL pointer to a selection set" && set != nullptr);
    if (set == nullptr || !range_ok(set, first, n))
        return 0;
    // An empty face set may have no copy yet and still commits nothing successfully.
    const bool ok = has_highlight_copy(set) && (set->count == 0 || set->highlightModel != nullptr);
    TS_UASSERT("Committing faces needs the set's highlight copy" && ok);
    if (!ok)
        return 0;
    ts_model* model = set->model;
    ts_model* copy = set->highlightModel;
    bool committed = false;
    // n 0 means to the end of the set.
    for (uint32_t i = first; i < range_end(set, first, n); i++) {
        // Items whose face is no longer in the model are skipped.
        if (model == nullptr || model->faces == nullptr || set->indices[i] >= model->nfaces)
            continue;
        ts_face& face = model->faces[set->indices[i]];
        const ts_face& edited = copy->faces[i];
        face.smoothing = edited.smoothing;
        face.flags = edited.flags;
        // The model gets the saved material, not the copy's, which may be cleared by the
        // highlight.
        face.material = set->savedMaterials[i];
        // The copy's vertices follow the face's corner order, so corner k takes the map
        // co-ordinates of copy vertex 3i + k; a model vertex shared by several committed faces
        // keeps the map of the last of them.
        for (int k = 0; k < 3; k++)
            if (model->vertices != nullptr && face.vertices[k] < model->nvertices)
                model->vertices[face.vertices[k]].map = copy->vertices[3 * i + uint32_t(k)].map;
        committed = true;
    }
    // The renderer draws the prepared model: without this the faces would show their old
    // material and mapping once the highlight copy goes, until something else prepared it.
    if (committed && model->prepared != nullptr)
        TsModelUpdate(model, TS_MODU_ALL);
    return 1;
}

int SetSelectionMaterial(SelectionSet* set, uint32_t first, uint32_t n, ts_material* material)
{
    TS_UASSERT("NULL pointer to a selection set" && set != nullptr);
    if (set == nullptr || !range_ok(set, first, n))
        return 0;
    const uint32_t end = range_end(set, first, n);
    // For actor sets each actor takes the material and its own model's faces lose theirs, so the
    // whole model shows the actor's material.
    if (holds_actors(set->kind)) {
        for (uint32_t i = first; i < end; i++) {
            ts_actor* actor = static_cast<ts_actor*>(set->values[i]);
            if (actor == nullptr)
                continue;
            actor->material = material;
            ts_model* m = actor->model;
            if (m != nullptr && m->faces != nullptr) {
                for (int f = 0; f < m->nfaces; f++)
                    m->faces[f].material = nullptr;
                TsModelUpdate(m, TS_MODU_FACES);
            }
        }
    } else if (holds_faces(set->kind)) {
        const bool copy = has_highlight_copy(set) && set->highlightModel != nullptr;
        bool copyChanged = false;
        for (uint32_t i = first; i < end; i++) {
            // With a copy, the model is left alone until commit; the saved material always
            // changes, and the copy face only when it is not highlighted, so a highlighted face
            // shows the new material once its highlight goes off.
            if (copy) {
                if (!face_highlighted(set, i)) {
                    set->highlightModel->faces[i].material = material;
                    copyChanged = true;
                }
                set->savedMaterials[i] = material;
            } else if (set->model != nullptr && set->model->faces != nullptr &&
                       set->indices[i] < set->model->nfaces) {
                // Without a copy the model's faces are written directly.
                set->model->faces[set->indices[i]].material = material;
            }
        }
        if (copyChanged)
            prepare(set->highlightModel);
    }
    return 1;
}

// [SECTION] Geometry

int AverageSelectionPlane(const SelectionSet* set, ts_vector4* out)
{
    TS_UASSERT("NULL pointer to a selection set or plane" && set != nullptr && out != nullptr);
    if (set == nullptr || out == nullptr || !holds_faces(set->kind) || set->count == 0)
        return 0;
    const ts_model* m = set->model;
    if (m == nullptr || m->faces == nullptr || m->vertices == nullptr)
        return 0;
    // Sums are kept in double and divided by the number of faces that gave a plane.
    double sum[4] = {0, 0, 0, 0};
    uint32_t planes = 0;
    for (uint32_t i = 0; i < set->count; i++) {
        // Faces beyond the model, faces with corners beyond its vertices, and faces for which
        // TsPlaneEquation returns non-zero are left out.
        if (set->indices[i] >= m->nfaces)
            continue;
        const ts_face& f = m->faces[set->indices[i]];
        if (f.vertices[0] >= m->nvertices || f.vertices[1] >= m->nvertices ||
            f.vertices[2] >= m->nvertices)
            continue;
        ts_vector4 eqn;
        if (TsPlaneEquation(&eqn, &m->vertices[f.vertices[0]].p, &m->vertices[f.vertices[1]].p,
                            &m->vertices[f.vertices[2]].p) != 0)
            continue;
        for (int k = 0; k < 4; k++)
            sum[k] += eqn.v[k];
        planes++;
    }
    if (planes == 0)
        return 0;
    // The average is taken coefficient by coefficient and not normalised again: planes (1, 0, 0,
    // 0) and (0, 1, 0, 0) give (0.5, 0.5, 0, 0).
    for (int k = 0; k < 4; k++)
        out->v[k] = ts_scalar(sum[k] / planes);
    return 1;
}

int UnweldSelectionSetFaces(SelectionSet* set)
{
    TS_UASSERT("NULL pointer to a selection set" && set != nullptr);
    if (set == nullptr || !holds_faces(set->kind) || set->count == 0)
        return 0;
    ts_model* m = set->model;
    if (m == nullptr || m->faces == nullptr || m->vertices == nullptr)
        return 0;
    // Duplicate indices in the set just set the same flag again.
    CFlagSet chosen(m->nfaces), usedBySelected(m->nvertices), usedByOthers(m->nvertices);
    for (uint32_t i = 0; i < set->count; i++)
        chosen.Set(set->indices[i]);
    // A vertex is shared when selected faces and other faces both use it; vertices used only by
    // selected faces stay shared among them.
    for (uint32_t f = 0; f < m->nfaces; f++)
        for (uint16_t v : m->faces[f].vertices)
            (chosen.IsSet(f) ? usedBySelected : usedByOthers).Set(v);
    CFlagSet shared(m->nvertices);
    shared.And(&usedBySelected, &usedByOthers);
    const uint32_t nShared = shared.CountSet();
    if (nShared == 0)
        return 0;
    std::vector<ts_vertex> copies;
    copies.reserve(nShared);
    std::vector<uint16_t> newIndex(m->nvertices, 0);
    const uint32_t first = m->nvertices;
    // Shared vertices are copied in index order onto the end: with 10 vertices and shared vertices
    // 2 and 5, the copies become 10 and 11.
    for (uint32_t v = 0; v < m->nvertices; v++)
        if (shared.IsSet(v)) {
            newIndex[v] = uint16_t(first + copies.size());
            copies.push_back(m->vertices[v]);
        }
    // The limit is checked before anything is appended, so the model is left unchanged when it
    // would overflow.
    if (first + nShared > kMaxModelItems)
        return 0;
    if (AppendModelVertices(m, uint16_t(nShared), copies.data()) < 0)
        return 0;
    // Only selected faces are re-pointed, so they stop sharing vertices with the others; the model
    // is not updated here.
    for (uint32_t f = 0; f < m->nfaces; f++)
        if (chosen.IsSet(f))
            for (uint16_t& v : m->faces[f].vertices)
                if (v < first && shared.IsSet(v))
                    v = newIndex[v];
    return 0;
}

int SelectionFacesToVertices(const SelectionSet* faces, SelectionSet* vertices)
{
    TS_UASSERT("NULL pointer to a selection set" && faces != nullptr && vertices != nullptr);
    if (faces == nullptr || vertices == nullptr)
        return 0;
    // The target is emptied through the normal removal path whatever happens next.
    if (vertices->count > 0)
        RemoveFromSelectionSet(vertices, 0, vertices->count);
    const ts_model* m = faces->model;
    // When the source is not a usable face set the target is left empty and the result is still 1.
    if (!holds_faces(faces->kind) || m == nullptr || m->faces == nullptr)
        return 1;
    std::vector<SelectionItem> items;
    for (uint32_t i = 0; i < faces->count; i++) {
        if (faces->indices[i] >= m->nfaces)
            continue;
        // Each face gives its three corners; a vertex used by several selected faces is offered
        // once per face, and the vertex set's own acceptance rules decide what joins.
        for (uint16_t v : m->faces[faces->indices[i]].vertices) {
            SelectionItem item{};
            item.index = v;
            item.model = faces->model;
            item.actor = faces->actor;
            items.push_back(item);
        }
    }
    if (!items.empty())
        AddManyToSelectionSet(vertices, uint32_t(items.size()), items.data());
    return 1;
}

// [SECTION] Files

namespace {

// The most items a stored set may hold: every face with each of its three edge slots.
constexpr uint32_t kMaxStoredItems = 3 * 65536;
// The longest identifier a stored set may name.
constexpr uint32_t kMaxStoredName = 65535;
// Twelve four-byte floats, four rows of three.
constexpr size_t kStoredMatrixBytes = 48;

bool write_bytes(ts_file* file, const void* data, size_t n)
{
    // A zero-length write succeeds without calling the file layer; otherwise every byte must be
    // written.
    return n == 0 || TsFileWrite(data, 1, n, file) == n;
}

bool write_u32(ts_file* file, uint32_t v)
{
    // Little-endian whatever the host's byte order.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return write_bytes(file, b, 4);
}

bool write_name(ts_file* file, const char* name)
{
    const uint32_t n = name != nullptr ? uint32_t(std::strlen(name)) : 0;
    // A length then the bytes, with no terminator; a null name is stored as length 0 and reads
    // back as an empty string.
    return write_u32(file, n) && write_bytes(file, name, n);
}

bool read_bytes(ts_file* file, void* data, size_t n)
{
    return n == 0 || TsFileRead(data, 1, n, file) == n;
}

bool read_u32(ts_file* file, uint32_t* v)
{
    uint8_t b[4];
    if (!read_bytes(file, b, 4))
        return false;
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool read_name(ts_file* file, std::string* name)
{
    uint32_t n;
    // The length is limited before any memory is reserved for the name.
    if (!read_u32(file, &n) || n > kMaxStoredName)
        return false;
    name->assign(n, '\0');
    return read_bytes(file, name->data(), n);
}

ts_actor* actor_named(ts_actor* root, const std::string& name)
{
    // Depth first with an explicit stack, the root included; the first actor found with the name
    // is returned.
    std::vector<ts_actor*> todo = {root};
    while (!todo.empty()) {
        ts_actor* a = todo.back();
        todo.pop_back();
        if (a->identifier != nullptr && name == a->identifier)
            return a;
        for (ts_actor* c = a->children; c != nullptr; c = c->next)
            todo.push_back(c);
    }
    return nullptr;
}

// The name wanted and the model found, passed through TsModelEnum's argument to the callback.
struct NamedModel
{
    const std::string* name;
    ts_model* found;
};

uint32_t match_model_name(void* item, void* arg)
{
    NamedModel* want = static_cast<NamedModel*>(arg);
    ts_model* m = static_cast<ts_model*>(item);
    // Records the model whose identifier equals the wanted name and returns 1 for it.
    if (m->identifier != nullptr && *want->name == m->identifier) {
        want->found = m;
        return 1;
    }
    return 0;
}

SelectionSet* refuse(const char* why)
{
    // Warns with the reason and returns null, so each refusal in the reader is one return.
    TsWarning("Selection set: %s", why);
    return nullptr;
}

} // namespace

int WriteSelectionSet(const SelectionSet* set, ts_file* file)
{
    TS_UASSERT("NULL pointer to a selection set or file" && set != nullptr && file != nullptr);
    if (set == nullptr || file == nullptr)
        return 0;
    // Layout: kind; when the matrix bit is set, twelve floats row by row as raw bits, the identity
    // when the set has no matrix; then the count, and nothing more for an empty set.
    bool ok = write_u32(file, set->kind);
    if (ok && (set->kind & kSelectionMatrixValid)) {
        ts_matrix34 identity;
        TsMatrix34Identity(&identity);
        const ts_matrix34& m = set->matrix != nullptr ? *set->matrix : identity;
        for (int r = 0; r < 4 && ok; r++)
            for (int c = 0; c < 3 && ok; c++) {
                uint32_t bits;
                std::memcpy(&bits, &m.m[r][c], 4);
                ok = write_u32(file, bits);
            }
    }
    ok = ok && write_u32(file, set->count);
    if (!ok || set->count == 0)
        return ok ? 1 : 0;
    // Model sets store the edge slots as one byte per item, then each index as two little-endian
    // bytes, then the model and actor names: a face set of two items without a matrix and with
    // names of 3 and 5 characters takes 4 + 4 + 4 + 7 + 9 bytes.
    if (holds_model_items(set->kind)) {
        if (holds_edges(set->kind))
            ok = write_bytes(file, set->seconds, set->count);
        for (uint32_t i = 0; i < set->count && ok; i++) {
            const uint8_t b[2] = {uint8_t(set->indices[i]), uint8_t(set->indices[i] >> 8)};
            ok = write_bytes(file, b, 2);
        }
        ok = ok && write_name(file, set->model != nullptr ? set->model->identifier : nullptr) &&
             write_name(file, set->actor != nullptr ? set->actor->identifier : nullptr);
    } else {
        // Other sets store one NUL-terminated actor name per item, an empty string for value sets
        // and null actors.
        for (uint32_t i = 0; i < set->count && ok; i++) {
            const char* name = nullptr;
            if (holds_actors(set->kind) && set->values[i] != nullptr)
                name = static_cast<ts_actor*>(set->values[i])->identifier;
            ok = write_bytes(file, name != nullptr ? name : "",
                             name != nullptr ? std::strlen(name) + 1 : 1);
        }
    }
    return ok ? 1 : 0;
}

// Everything is read and checked before a set is made, so each refusal warns and returns null with
// nothing allocated.
SelectionSet* ReadSelectionSet(ts_actor* root, ts_file* file, ts_matrix34* matrixStorage)
{
    TS_UASSERT("NULL pointer to a root actor or file" && root != nullptr && file != nullptr);
    if (root == nullptr || file == nullptr)
        return nullptr;
    uint32_t kind;
    if (!read_u32(file, &kind))
        return refuse("the file ends before the kind");
    // Only face, vertex and edge sets are read back, although the writer also stores actor and
    // value sets.
    if (!holds_model_items(kind))
        return refuse("only face, vertex and edge sets can be read");
    ts_matrix34 matrix;
    if (kind & kSelectionMatrixValid) {
        uint8_t raw[kStoredMatrixBytes];
        if (!read_bytes(file, raw, sizeof raw))
            return refuse("the file ends inside the matrix");
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 3; c++) {
                const uint8_t* b = raw + 4 * (3 * r + c);
                const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                      uint32_t(b[3]) << 24;
                std::memcpy(&matrix.m[r][c], &bits, 4);
            }
    }
    uint32_t count;
    if (!read_u32(file, &count))
        return refuse("the file ends before the count");
    // The count is limited before it sizes any array.
    if (count > kMaxStoredItems)
        return refuse("too many items");
    std::vector<uint8_t> seconds;
    std::vector<uint16_t> indices(count);
    std::string modelName, actorName;
    if (count > 0) {
        if (holds_edges(kind)) {
            seconds.resize(count);
            if (!read_bytes(file, seconds.data(), count))
                return refuse("the file ends inside the items");
        }
        std::vector<uint8_t> raw(2 * size_t(count));
        if (!read_bytes(file, raw.data(), raw.size()))
            return refuse("the file ends inside the items");
        for (uint32_t i = 0; i < count; i++)
            indices[i] = uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        if (!read_name(file, &modelName) || !read_name(file, &actorName))
            return refuse("the file ends inside a name, or a name is too long");
    }

    ts_model* model = nullptr;
    ts_actor* actor = nullptr;
    if (count > 0) {
        // The actor is searched for under root; the model among all registered models, by name.
        actor = actor_named(root, actorName);
        NamedModel want = {&modelName, nullptr};
        TsModelEnum("*", match_model_name, &want);
        model = want.found;
        if (actor == nullptr || model == nullptr)
            return refuse("its actor or model is not in the scene");
        // Vertex sets are checked against the vertex count, faces and edges against the face
        // count, and edge slots must be 0 to 2.
        const bool vertices = (kind & kSelectKindMask) == kSelectVertices;
        const uint32_t limit = vertices ? model->nvertices : model->nfaces;
        for (uint32_t i = 0; i < count; i++)
            if (indices[i] >= limit || (!seconds.empty() && seconds[i] >= 3))
                return refuse("an item is not in its model");
    }

    // The set is made without a highlight copy and then given its items, so that the copy (when
    // the kind keeps one) is built as for any other add.
    SelectionSet* set = AllocSelectionSet(kind, count);
    if (set == nullptr)
        return nullptr;
    if (kind & kSelectionMatrixValid) {
        if (matrixStorage != nullptr)
            *matrixStorage = matrix;
        // The set points at the caller's storage, which it does not own; with null storage the set
        // gets no matrix and the stored one is dropped.
        set->matrix = matrixStorage;
    }
    if (count > 0) {
        std::vector<SelectionItem> items(count);
        for (uint32_t i = 0; i < count; i++) {
            items[i].index = indices[i];
            items[i].second = seconds.empty() ? 0 : seconds[i];
            items[i].model = model;
            items[i].actor = actor;
        }
        // The usual add rules still apply here, so a copy set keeps at most kMaxHighlightFaces of
        // the stored items.
        AddManyToSelectionSet(set, count, items.data());
    }
    return set;
}
