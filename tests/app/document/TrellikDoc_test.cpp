// The document's trees, lists, grid and lookups, each change checked by the hints a view hears:
// scene roots, world objects (add, detach, delete, move, select, and the three ways the views hear
// of a selected actor), materials and the recent list, the pixelmap families, lights and palettes,
// the grid's counts and visible lines, views added and removed during a broadcast, and the items
// the find hooks hand over.
#include "DocumentFixture.h"

#include "ImageFixtures.h"

#include "app/document/LightObject.h"
#include "app/document/MaterialObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/CarData.h"
#include "app/glue/RegistryQueries.h"
#include "support/ReusedAddress.h"
#include "support/TempDir.h"

#include <map>
#include <set>
#include <utility>

namespace {

// A model actor of one triangle named name.
ts_actor* Thing(const char* name)
{
    // A null name leaves the actor's identifier null, and the same null goes to TriangleModel, so
    // the model's name must be set by the caller if one is wanted.
    ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    a->identifier = name != nullptr ? TsResStrDup(a, name) : nullptr;
    a->model = TriangleModel(name);
    return a;
}

// Walks the sibling chain through next; a child with no identifier gives an empty string, so every
// child keeps its position in the result.
std::vector<std::string> ChildNames(const ts_actor* a)
{
    std::vector<std::string> names;
    for (const ts_actor* c = a->children; c != nullptr; c = c->next)
        names.push_back(c->identifier != nullptr ? c->identifier : "");
    return names;
}

// Selects the first face of the actor's model in the render engine.
void SelectFace(RenderEngine& engine, ts_actor* actor)
{
    // One face item, index 0, on the actor's own model; the set is freed straight after
    // EditSelection hands it to the engine.
    SelectionSet* set = AllocSelectionSet(kSelectFaces, 1);
    SelectionItem item = {};
    item.index = 0;
    item.model = actor->model;
    item.actor = actor;
    AddToSelectionSet(set, &item);
    engine.EditSelection(kSelectionFaces | kSelectionAdd, set);
    FreeSelectionSet(set);
}

} // namespace

// [SECTION] Scene roots

TEST_F(DocumentTest, SceneRootsInTheirOrder)
{
    // The world root has exactly four children in a fixed order; the fourth is checked by pointer
    // against the grid actor rather than by name.
    EXPECT_STREQ(doc->GetWorldActor()->identifier, "World");
    const std::vector<std::string> names = ChildNames(doc->GetWorldActor());
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "Clippers");
    EXPECT_EQ(names[1], "Lights");
    EXPECT_EQ(names[2], "Objects");
    // Three next links from the first child reach the fourth, which must be the grid actor.
    EXPECT_EQ(doc->GetWorldActor()->children->next->next->next, doc->GetGridActor());
    EXPECT_EQ(doc->GetRootWorldObject()->GetActor()->render_style, TS_RSTYLE_FACES);
    EXPECT_STREQ(doc->GetMaterialRoot()->GetName(), "Materials");
    EXPECT_TRUE(doc->GetMaterialRoot()->IsContainer());
    EXPECT_STREQ(doc->GetPixelmapRoot()->GetName(), "Pixelmaps");
    EXPECT_STREQ(doc->GetShadeTableRoot()->GetName(), "Shade Tables");
    EXPECT_STREQ(doc->GetBlendTableRoot()->GetName(), "Blend Tables");
    EXPECT_TRUE(doc->IsGridShown());
    EXPECT_EQ(doc->GetCurrentWorldObject(), nullptr);
    EXPECT_EQ(doc->GetCurrentLight(), nullptr);
    // With nothing set, the working folder is the process's current directory at the time the
    // document was made.
    EXPECT_EQ(std::string(doc->GetWorkingFolder()), std::filesystem::current_path().string());
    // The document is the find-hook target as soon as it exists, before any file is loaded.
    EXPECT_EQ(RenderEngine::GetFindHookTarget(), doc.get());
}

// [SECTION] Views

TEST_F(DocumentTest, TheSenderIsSkippedAndViewsMayComeAndGoDuringABroadcast)
{
    // On each hint it adds newcomer and removes leaver once, then clears both, so only the first
    // broadcast it hears changes the view list.
    struct Joiner : DocumentView
    {
        CTrellikDoc* doc = nullptr;
        DocumentView* newcomer = nullptr;
        DocumentView* leaver = nullptr;
        int heard = 0;
        void OnUpdate(DocumentView*, Hint, const HintObject&) override
        {
            ++heard;
            if (newcomer != nullptr)
                doc->AddView(newcomer);
            if (leaver != nullptr)
                doc->RemoveView(leaver);
            // Clearing both pointers keeps the second broadcast from adding late twice or removing
            // leaving again.
            newcomer = leaver = nullptr;
        }
    };
    HintRecorder late;
    HintRecorder leaving;
    Joiner joiner;
    joiner.doc = doc.get();
    joiner.newcomer = &late;
    joiner.leaver = &leaving;
    // Joiner is registered before leaving, so leaving is taken out before its turn in the same
    // broadcast comes.
    doc->AddView(&joiner);
    doc->AddView(&leaving);
    // The recorder view is the sender here, so the document skips it.
    doc->UpdateAllViews(&recorder, Hint::Redraw);
    EXPECT_TRUE(recorder.hints.empty()) << "the sender hears nothing";
    EXPECT_EQ(joiner.heard, 1);
    EXPECT_TRUE(late.hints.empty()) << "a view added during a broadcast hears the next one";
    EXPECT_TRUE(leaving.hints.empty()) << "a view removed during a broadcast hears nothing more";
    // A null sender means no view is skipped: the recorder and the late view, now registered, both
    // hear this one.
    doc->UpdateAllViews(nullptr, Hint::GridChanged);
    // Only one code each: the late view joined after the first broadcast and so missed it.
    EXPECT_EQ(late.Codes(), std::vector<int>{171});
    EXPECT_EQ(recorder.Codes(), std::vector<int>{171});
    // The local views are taken out before they go out of scope; leaving was already removed by
    // joiner.
    doc->RemoveView(&late);
    doc->RemoveView(&joiner);
}

// [SECTION] World objects

TEST_F(DocumentTest, AddDetachDeleteAndTheirHints)
{
    // The actor has no identifier but its model is named "crate", and the object created for it
    // takes that name.
    ts_actor* unnamed = Thing(nullptr);
    unnamed->model->identifier = TsResStrDup(unnamed->model, "crate");
    // Wrapping the actor also parents it under the root object's actor, as the next checks show.
    ASSERT_EQ(doc->AddActorObject(unnamed), 1);
    CWorldObject* crate = doc->GetRootWorldObject()->GetChildren().back();
    EXPECT_STREQ(crate->GetIdentifier(), "crate");
    EXPECT_EQ(unnamed->parent, doc->GetRootWorldObject()->GetActor());
    // An add sends exactly one hint, whose payload is the new object.
    ASSERT_EQ(recorder.Codes(), std::vector<int>{132});
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints[0].object), crate);

    recorder.Clear();
    // Detaching sends two hints: the first carries the object, the second a given selection set of
    // kind 32 that is empty.
    ASSERT_EQ(doc->DetachWorldObject(crate), 1);
    EXPECT_EQ(unnamed->parent, nullptr);
    ASSERT_EQ(recorder.Codes(), (std::vector<int>{127, 310}));
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints[0].object), crate);
    EXPECT_EQ(recorder.hints[1].selectionKind, kHintSetGiven);
    EXPECT_EQ(recorder.hints[1].setKind, 32u);
    EXPECT_EQ(recorder.hints[1].setCount, 0u);
    // HoldsWorldObject still answers true while FindWorldObject on the root tree gives null, so
    // the two lookups differ for a detached object.
    EXPECT_TRUE(doc->HoldsWorldObject(crate)) << "detached, the document still keeps it";
    EXPECT_EQ(doc->GetRootWorldObject()->FindWorldObject(crate), nullptr);
    // Detached, it is still the document's: added again, or freed when the document clears.
    recorder.Clear();
    // A null parent puts the object back under the root, with the same single hint as a fresh add.
    ASSERT_EQ(doc->AddWorldObject(nullptr, crate), 1);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{132});

    ts_actor* other = Thing("other");
    doc->AddActorObject(other);
    const CWorldObject* otherObject = doc->FindWorldObjectByActor(other);
    EXPECT_TRUE(doc->HoldsWorldObject(otherObject));
    recorder.Clear();
    // DeleteObjectOfActor frees the object wrapping the actor; otherObject is only compared from
    // here on.
    EXPECT_EQ(doc->DeleteObjectOfActor(other), 1);
    EXPECT_FALSE(doc->HoldsWorldObject(otherObject)) << "deleted (only the address is compared)";
    // A delete sends the same two codes as a detach.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{127, 310}));
    EXPECT_EQ(doc->FindWorldObjectByActor(other), nullptr);
    // A second delete of the same actor finds no wrapper and returns 0.
    EXPECT_EQ(doc->DeleteObjectOfActor(other), 0) << "no object wraps it any more";
    EXPECT_TRUE(doc->HoldsWorldObject(crate));
    EXPECT_TRUE(doc->HoldsWorldObject(doc->GetRootWorldObject()));
    EXPECT_FALSE(doc->HoldsWorldObject(nullptr));
    // An actor that never entered the tree, and the root object's own actor, are both refused with
    // 0.
    ts_actor* stray = Actor("stray");
    EXPECT_EQ(doc->DeleteObjectOfActor(stray), 0);
    EXPECT_EQ(doc->DeleteObjectOfActor(doc->GetRootWorldObject()->GetActor()), 0);

    // Detaching at the end leaves the object to the document's teardown.
    doc->DetachWorldObject(crate); // left detached: the document frees it
}

// Checks that the document recognises what it took out by identity: an unrelated object made later
// at the same address must not count as the document's.
TEST_F(DocumentTest, WhatIsTakenOutIsKeptByIdentityNotByItsAddress)
{
    // The same storage is used for both objects, so the stranger gets the detached object's exact
    // address.
    ReusedAddress<CWorldObject> place;
    CWorldObject* taken = place.Make(Thing("taken"));
    ASSERT_EQ(doc->AddWorldObject(nullptr, taken), 1);
    ASSERT_EQ(doc->DetachWorldObject(taken), 1);
    // What it went to lets it go, and an object that is not the document's is made at its address.
    place.End();
    CWorldObject* stranger = place.Make(Thing("stranger"));
    // The address check makes the test meaningful: if the storage moved, HoldsWorldObject would
    // trivially be false.
    ASSERT_EQ(static_cast<void*>(stranger), place.Address());
    // kept follows the stranger so the test can see whether clearing the document ends it.
    const WorldObjectRef kept(stranger);
    EXPECT_FALSE(doc->HoldsWorldObject(stranger));
    // The same for a material item.
    ReusedAddress<CMaterialObject> shelf;
    CMaterialObject* removed = shelf.Make("removed");
    ASSERT_EQ(doc->AddMaterial(nullptr, removed), 1);
    // RemoveMaterial takes the item out of the tree but, like a detach, leaves it for the document
    // to free.
    ASSERT_EQ(doc->RemoveMaterial(removed), 1);
    shelf.End();
    CMaterialObject* loose = shelf.Make("loose");
    ASSERT_EQ(static_cast<void*>(loose), shelf.Address());
    const ObjectRef<CMaterialObject> keptItem(loose);

    // Clearing deletes what the document took out, and nothing else.
    doc->DeleteContents();
    // After the clear both references still resolve, so the document freed only its own detached
    // items and not the strangers at their addresses.
    EXPECT_EQ(kept.Get(), stranger);
    EXPECT_EQ(keptItem.Get(), loose);
    place.End();
    shelf.End();
    // Once the strangers themselves end, both references read null.
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(keptItem.Get(), nullptr);
}

// A face of body and body itself are selected, and each actor gets one undo record, before body's
// object is deleted.
TEST_F(DocumentTest, DeletingAnObjectClearsSelectionsAndUndoStepsWithinIt)
{
    ts_actor* body = Thing("body");
    doc->AddActorObject(body);
    ts_actor* keep = Thing("keep");
    doc->AddActorObject(keep);
    CWorldObject* bodyObject = doc->FindWorldObjectByActor(body);
    SelectFace(*engine, body);
    doc->SelectActor(body);
    // Each record is a transform step whose new transform is the actor's current one, so the
    // records differ only in their actor.
    for (ts_actor* a : {body, keep}) {
        UndoRecord* r = AllocUndoRecord();
        r->kind = kUndoTransformStep;
        r->actor = a;
        r->flags = kUndoSetMode | kUndoTranslation;
        r->newTransform = a->t;
        PushUndoRecord(r);
    }
    uint32_t objects = 0, faces = 0, vertices = 0, edges = 0;
    // Before the delete there is one face and one object selected.
    engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    ASSERT_EQ(faces, 1u);
    ASSERT_EQ(objects, 1u);
    // Deleting the object must drop the face and object selections that point into it.
    ASSERT_EQ(doc->DeleteWorldObject(bodyObject), 1);
    engine->GetSelectionCounts(&objects, &faces, &vertices, &edges);
    EXPECT_EQ(faces, 0u);
    EXPECT_EQ(objects, 0u);
    int steps = 0;
    // Every record left must belong to keep; the count travels through the void pointer.
    ForEachUndoRecord(
        [](UndoRecord* r, void* n) {
            EXPECT_STREQ(r->actor->identifier, "keep");
            ++*static_cast<int*>(n);
            return 0;
        },
        &steps);
    // One record survives, so only body's undo step was removed.
    EXPECT_EQ(steps, 1);
}

TEST_F(DocumentTest, MovesKeepTheWorldPlacement)
{
    ts_actor* a = Thing("a");
    ts_actor* b = Thing("b");
    doc->AddActorObject(a);
    doc->AddActorObject(b);
    CWorldObject* oa = doc->FindWorldObjectByActor(a);
    CWorldObject* ob = doc->FindWorldObjectByActor(b);
    // a gets a rotation and an x offset of 5, so a plain reparent without adjusting b's transform
    // would move b in the world.
    TsMatrix34RotateY(&a->t.t.mat, 16384);
    a->t.t.mat.m[3][0] = 5.0f;
    b->t.type = TS_TRANSFORM_TRANSLATION;
    // b starts with a pure translation of (1, 2, 3), and before holds its placement relative to
    // the world actor.
    b->t.t.translate.t = {{1.0f, 2.0f, 3.0f}};
    ts_matrix34 before;
    TsActorToRootMatrix34(b, doc->GetWorldActor(), &before);

    recorder.Clear();
    // A move sends a detach's two codes, then an add's code, then 304.
    ASSERT_EQ(doc->MoveWorldObject(ob, oa), 1);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{127, 310, 132, 304}));
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(ob->GetParent(), oa);
    ts_matrix34 after;
    TsActorToRootMatrix34(b, doc->GetWorldActor(), &after);
    // Every entry of the 4 by 3 matrix must match within 1e-4, so the move rewrote b's local
    // transform to cancel a's rotation and offset.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(after.m[r][c], before.m[r][c], 1e-4f) << r << "," << c;

    recorder.Clear();
    // Moving an object to the parent it already has succeeds and sends nothing.
    EXPECT_EQ(doc->MoveWorldObject(ob, oa), 1) << "already there";
    EXPECT_TRUE(recorder.hints.empty());
    // Refused moves, under a descendant or under itself, return 0 and send nothing.
    EXPECT_EQ(doc->MoveWorldObject(oa, ob), 0) << "not under its own descendant";
    EXPECT_EQ(doc->MoveWorldObject(oa, oa), 0);
    EXPECT_TRUE(recorder.hints.empty());
    // After the refusals a is still directly under the root object.
    EXPECT_EQ(a->parent, doc->GetRootWorldObject()->GetActor());
}

TEST_F(DocumentTest, SelectingObjects)
{
    // With no object loaded, a null argument fails and no hint is sent.
    EXPECT_EQ(doc->SelectWorldObject(nullptr), 0) << "no object loaded";
    EXPECT_TRUE(recorder.hints.empty());
    ts_actor* a = Thing("a");
    doc->AddActorObject(a);
    recorder.Clear();
    // With one object loaded, a null argument succeeds; the selection hint carries a set of one,
    // and that set resolves to a's object.
    ASSERT_EQ(doc->SelectWorldObject(nullptr), 1);
    ASSERT_EQ(recorder.Codes(), std::vector<int>{310});
    EXPECT_EQ(recorder.hints[0].selectionKind, kHintSetGiven);
    EXPECT_EQ(recorder.hints[0].setKind, 32u);
    EXPECT_EQ(recorder.hints[0].setCount, 1u);
    EXPECT_EQ(doc->GetSelectedWorldObject(1), doc->FindWorldObjectByActor(a));

    // An object made outside the document is refused.
    CWorldObject outside("outside", TS_ACTOR_NONE);
    EXPECT_EQ(doc->SelectWorldObject(&outside), 0);

    // An actor outside the tree selected: no object, whatever its user field says.
    ts_actor* stray = Actor("stray");
    // The stray actor's user field points at a real object, yet the lookup does not use it: it
    // goes by the tree, so the result is null.
    stray->user = doc->FindWorldObjectByActor(a);
    doc->SelectActor(stray);
    EXPECT_EQ(doc->GetSelectedWorldObject(1), nullptr);

    // The messages of the two failures, and none when quiet.
    doc->ClearObjectSelection();
    // An argument of 1 returns null without a message; an argument of 0 shows one, and the queued
    // OK answer lets that box return.
    EXPECT_EQ(doc->GetSelectedWorldObject(1), nullptr);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(doc->GetSelectedWorldObject(0), nullptr);
    ts_actor* b = Thing("b");
    doc->AddActorObject(b);
    SelectionSet* two = AllocSelectionSet(kSelectActors, 2);
    for (ts_actor* x : {a, b}) {
        SelectionItem item = {};
        item.value = x;
        AddToSelectionSet(two, &item);
    }
    // Two actors in the object selection make the lookup fail with the second message.
    engine->EditSelection(kSelectionObjects | kSelectionAdd, two);
    FreeSelectionSet(two);
    EXPECT_EQ(doc->GetSelectedWorldObject(1), nullptr);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(doc->GetSelectedWorldObject(0), nullptr);
    const auto& calls = ui.MessageBox().Calls();
    // Only two boxes were shown, so the quiet calls showed none.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text,
              "No object is currently selected.\nPlease select an object and then try again.");
    EXPECT_EQ(calls[1].text,
              "Too many objects are selected.\nPlease make sure that only one object "
              "is selected then try again.");
    for (const auto& call : calls) {
        EXPECT_EQ(call.caption, "Sorry.");
        EXPECT_EQ(call.type, platform::kMbOk | platform::kMbIconInformation);
    }
    // The selection is cleared so later steps start with nothing selected.
    doc->ClearObjectSelection();
}

namespace {

// Copies the object selection's values; the engine must return a set here, as it is read without a
// null check.
std::vector<void*> SelectedObjects(const RenderEngine& engine)
{
    const SelectionSet* set = engine.GetSelection(kSelectionObjects);
    return std::vector<void*>(set->values, set->values + set->count);
}

// A view that reads the object set's highlight as the selection hint arrives.
class HighlightAtHint : public DocumentView
{
public:
    // Records the object highlight at the moment the selection hint arrives, so a test can tell
    // whether the highlight was set before the views were told.
    explicit HighlightAtHint(const RenderEngine& engine) : m_engine(engine) {}
    void OnUpdate(DocumentView*, Hint hint, const HintObject&) override
    {
        if (hint == Hint::SelectionChanged)
            seen = m_engine.GetSelectionHighlight(kSelectionObjects);
    }
    uint32_t seen = 0;

private:
    // Only a reference: the engine must outlive the view.
    const RenderEngine& m_engine;
};

} // namespace

// The two other ways the project pane tells of one actor made the whole object selection: an
// object with its highlight, the selection hint and a redraw; one of its helpers with the redraw
// alone.
TEST_F(DocumentTest, AnObjectIsHighlightedAndAnnouncedBeforeTheRedraw)
{
    ts_actor* a = Thing("a");
    doc->AddActorObject(a);
    ts_actor* b = Thing("b");
    doc->AddActorObject(b);
    // Gives a an earlier selection, which the next call must replace.
    ASSERT_EQ(doc->SelectActor(a, ActorSelectionNotice::RedrawOnly), 1);
    recorder.Clear();

    HighlightAtHint view(*engine);
    doc->AddView(&view);
    // The view is registered only around this call, so it hears just this selection.
    ASSERT_EQ(doc->SelectActor(b, ActorSelectionNotice::HighlightAndHint), 1);
    doc->RemoveView(&view);
    EXPECT_EQ(view.seen, kSelectionHighlightOn) << "the views draw the highlight they hear of";
    EXPECT_EQ(SelectedObjects(*engine), std::vector<void*>{b}) << "the earlier choice is cleared";
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionObjects), kSelectionHighlightOn);
    ASSERT_EQ(recorder.Codes(), (std::vector<int>{int(Hint::SelectionChanged), int(Hint::Redraw)}));
    EXPECT_EQ(recorder.hints[0].selectionKind, kHintSetGiven);
    EXPECT_EQ(recorder.hints[0].setKind, kSelectActors);
    EXPECT_EQ(recorder.hints[0].setCount, 1u);
    // Both hints go out with a null sender, so no view is skipped.
    EXPECT_EQ(recorder.senders, (std::vector<DocumentView*>{nullptr, nullptr}));
}

TEST_F(DocumentTest, AHelperIsSelectedWithARedrawAloneAndNoHighlight)
{
    ts_actor* a = Thing("a");
    doc->AddActorObject(a);
    // The helper is a child actor of a, made with the plain actor helper rather than wrapped as an
    // object.
    ts_actor* helper = Actor("helper", a);
    recorder.Clear();

    // Selecting it replaces the selection with the helper alone, leaves the highlight off and
    // sends only a redraw.
    ASSERT_EQ(doc->SelectActor(helper, ActorSelectionNotice::RedrawOnly), 1);
    EXPECT_EQ(SelectedObjects(*engine), std::vector<void*>{helper});
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionObjects), kSelectionHighlightOff);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{int(Hint::Redraw)});
}

TEST_F(DocumentTest, NoActorChangesAndTellsNothingAndNoEngineStillTells)
{
    ts_actor* a = Thing("a");
    doc->AddActorObject(a);
    doc->SelectActor(a, ActorSelectionNotice::RedrawOnly);
    recorder.Clear();
    // A null actor returns 0 for both notices.
    for (const ActorSelectionNotice notice :
         {ActorSelectionNotice::HighlightAndHint, ActorSelectionNotice::RedrawOnly})
        EXPECT_EQ(doc->SelectActor(nullptr, notice), 0);
    // The earlier selection of a is untouched and no hint was sent.
    EXPECT_EQ(SelectedObjects(*engine), std::vector<void*>{a});
    EXPECT_TRUE(recorder.hints.empty());

    // Before the 3D view gives the document its render engine the views still hear of it.
    doc->SetRenderEngine(nullptr);
    // With no render engine the call still returns 1 and sends the same two hints, so the views
    // are told even though the engine's selection is not changed.
    EXPECT_EQ(doc->SelectActor(a, ActorSelectionNotice::HighlightAndHint), 1);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{int(Hint::SelectionChanged), int(Hint::Redraw)}));
}

TEST_F(DocumentTest, LookupsAndTheWorkingFolder)
{
    ts_actor* a = Thing("a");
    doc->AddActorObject(a);
    CWorldObject* oa = doc->FindWorldObjectByActor(a);
    // The child is made under oa and has no data object of its own.
    auto* child = new CWorldObject(oa, "child");
    // A made-up handle; the lookup only has to match it to the object it was set on.
    oa->SetTreeItem(reinterpret_cast<const void*>(0x1234));
    EXPECT_EQ(doc->FindWorldObjectByTreeItem(reinterpret_cast<const void*>(0x1234)), oa);
    // Looking up by the root object's actor gives the root object itself.
    EXPECT_EQ(doc->FindWorldObjectByActor(doc->GetRootWorldObject()->GetActor()),
              doc->GetRootWorldObject());
    // FindDataOwner walks up from the given object to the nearest one holding a data object;
    // before oa has one, nothing is found.
    EXPECT_EQ(doc->FindDataOwner(child), nullptr);
    oa->SetDataObject(new CCarData);
    EXPECT_EQ(doc->FindDataOwner(child), oa);
    // An object that holds data is its own owner.
    EXPECT_EQ(doc->FindDataOwner(oa), oa);

    TempDir dir;
    // A null path and a folder that does not exist are both refused, and the folder stays the
    // process's current directory.
    EXPECT_EQ(doc->SetWorkingFolder(nullptr), 0);
    EXPECT_EQ(doc->SetWorkingFolder((dir / "missing").string().c_str()), 0);
    const std::string before = doc->GetWorkingFolder();
    EXPECT_EQ(before, std::filesystem::current_path().string());
    ASSERT_EQ(doc->SetWorkingFolder(dir.Path().string().c_str()), 1);
    // A successful set also changes the process's current directory; canonical is compared because
    // the temporary path may differ from its resolved form.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path()));
    EXPECT_STREQ(doc->GetWorkingFolder(), dir.Path().string().c_str());
    // The action factor is stored and read back unchanged.
    doc->SetActionFactor(0.5f);
    EXPECT_EQ(doc->GetActionFactor(), 0.5f);
}

// [SECTION] Materials

TEST_F(DocumentTest, MaterialsAndTheRecentList)
{
    // A folder added with a null parent goes under the material root.
    CMaterialObject* folder = new CMaterialObject;
    folder->MakeFolder();
    folder->SetName("metals");
    ASSERT_EQ(doc->AddMaterial(nullptr, folder), 1);
    std::vector<CMaterialObject*> items;
    for (int i = 0; i < 7; ++i)
        items.push_back(doc->CreateMaterial(("m" + std::to_string(i)).c_str(), folder));
    EXPECT_EQ(items[0]->GetParent(), folder);
    EXPECT_TRUE(IsMaterialRegistered(items[0]->GetMaterial()));
    CMaterialObject* nested = new CMaterialObject;
    nested->MakeFolder();
    // Asked to put a folder inside a folder, the document puts it under the root instead.
    doc->AddMaterial(folder, nested);
    EXPECT_EQ(nested->GetParent(), doc->GetMaterialRoot()) << "folders go under the root";

    recorder.Clear();
    // Selecting a folder succeeds with a single hint but does not enter the recent list, which
    // stays empty.
    EXPECT_EQ(doc->SelectMaterial(folder), 1);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{260});
    EXPECT_EQ(doc->GetRecentMaterial(-1), nullptr);
    EXPECT_EQ(doc->GetRecentMaterial(0), nullptr);

    // Six selections fill the list newest first: index 0 is items[5], index 5 is items[0].
    for (int i = 0; i < 6; ++i)
        doc->SelectMaterial(items[size_t(i)]);
    EXPECT_EQ(doc->GetRecentMaterial(0), items[5]);
    EXPECT_EQ(doc->GetRecentMaterial(5), items[0]);
    // Selecting the newest again leaves the order as it was.
    doc->SelectMaterial(items[5]);
    EXPECT_EQ(doc->GetRecentMaterial(0), items[5]);
    EXPECT_EQ(doc->GetRecentMaterial(1), items[4]) << "selecting the first again changes nothing";
    // Selecting items[2] moves it to the front and shifts the newer ones back: 2, 5, 4, 3, 1, 0.
    doc->SelectMaterial(items[2]);
    EXPECT_EQ(doc->GetRecentMaterial(0), items[2]);
    EXPECT_EQ(doc->GetRecentMaterial(1), items[5]);
    EXPECT_EQ(doc->GetRecentMaterial(3), items[3]);
    EXPECT_EQ(doc->GetRecentMaterial(5), items[0]);
    // A seventh distinct choice pushes items[0] off the end, leaving 6, 2, 5, 4, 3, 1; the list
    // holds six.
    doc->SelectMaterial(items[6]);
    EXPECT_EQ(doc->GetRecentMaterial(0), items[6]);
    EXPECT_EQ(doc->GetRecentMaterial(5), items[1]) << "the oldest dropped off";
    // Index -1 gives the newest, the same as 0; index 6 and any index below -1 give null.
    EXPECT_EQ(doc->GetRecentMaterial(-1), items[6]);
    EXPECT_EQ(doc->GetRecentMaterial(6), nullptr);
    EXPECT_EQ(doc->GetRecentMaterial(-2), nullptr);

    // A material not in the document's tree cannot be selected.
    CMaterialObject stranger("stranger");
    EXPECT_EQ(doc->SelectMaterial(&stranger), 0);

    recorder.Clear();
    // Renaming needs both an item and a name; either null returns 0.
    EXPECT_EQ(doc->RenameMaterial(items[0], "renamed"), 1);
    EXPECT_EQ(doc->RenameMaterial(nullptr, "x"), 0);
    EXPECT_EQ(doc->RenameMaterial(items[0], nullptr), 0);
    // Reads the parent of the removed item while the removal hint is being heard.
    struct ParentSpy : DocumentView
    {
        CMaterialObject* parentSeen = nullptr;
        void OnUpdate(DocumentView*, Hint hint, const HintObject& object) override
        {
            if (hint == Hint::MaterialRemoved)
                parentSeen = std::get<CMaterialObject*>(object)->GetParent();
        }
    } spy;
    doc->AddView(&spy);
    // Removal clears the parent only after the views have heard, and unregisters the material from
    // the engine.
    EXPECT_EQ(doc->RemoveMaterial(items[1]), 1);
    EXPECT_EQ(spy.parentSeen, folder) << "the parent is there while the hint is heard";
    EXPECT_EQ(items[1]->GetParent(), nullptr);
    EXPECT_FALSE(IsMaterialRegistered(items[1]->GetMaterial()));
    // The codes since the clear: the rename's hint and the removal's hint.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{168, 107}));
    doc->RemoveView(&spy);
}

// [SECTION] Pixelmaps, lights and palettes

TEST_F(DocumentTest, PixelmapFamilies)
{
    // Each family is driven through the same steps by member pointers, with the hint codes its
    // add, remove and select must send and whether the engine registers its items as tables or as
    // maps.
    struct Family
    {
        CPixelmapObject* (CTrellikDoc::*create)(const char*, int, int, int);
        int (CTrellikDoc::*remove)(CPixelmapObject*);
        int (CTrellikDoc::*select)(CPixelmapObject*);
        CPixelmapObject* (CTrellikDoc::*current)() const;
        CPixelmapObject* (CTrellikDoc::*root)() const;
        int added, removed, selected;
        bool table;
    };
    const Family kFamilies[] = {
        {&CTrellikDoc::CreatePixelmap, &CTrellikDoc::RemovePixelmap, &CTrellikDoc::SelectPixelmap,
         &CTrellikDoc::GetCurrentPixelmap, &CTrellikDoc::GetPixelmapRoot, 145, 146, 147, false},
        {&CTrellikDoc::CreateShadeTable, &CTrellikDoc::RemoveShadeTable,
         &CTrellikDoc::SelectShadeTable, &CTrellikDoc::GetCurrentShadeTable,
         &CTrellikDoc::GetShadeTableRoot, 149, 150, 153, true},
        {&CTrellikDoc::CreateBlendTable, &CTrellikDoc::RemoveBlendTable,
         &CTrellikDoc::SelectBlendTable, &CTrellikDoc::GetCurrentBlendTable,
         &CTrellikDoc::GetBlendTableRoot, 151, 152, 154, true},
    };
    for (const Family& f : kFamilies) {
        // The add code names the family in any failure message.
        SCOPED_TRACE(f.added);
        recorder.Clear();
        // Every family creates its item from the same name and arguments.
        CPixelmapObject* item = ((*doc).*f.create)("canvas", 0, 0, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetParent(), ((*doc).*f.root)());
        // A plain pixelmap must be in the map registry, a shade or blend table in the table
        // registry.
        EXPECT_EQ(f.table ? IsTableRegistered(item->GetPixelmap())
                          : IsMapRegistered(item->GetPixelmap()),
                  true);
        EXPECT_EQ(((*doc).*f.select)(item), 1);
        EXPECT_EQ(((*doc).*f.current)(), item);
        EXPECT_EQ(((*doc).*f.remove)(item), 1);
        // After removal the pixelmap is in neither registry.
        EXPECT_FALSE(IsMapRegistered(item->GetPixelmap()) ||
                     IsTableRegistered(item->GetPixelmap()));
        // A removed item can no longer be selected, and the refusal sends no hint.
        EXPECT_EQ(((*doc).*f.select)(item), 0) << "no longer in the tree";
        // The codes come in the order of the calls: add, select, remove.
        EXPECT_EQ(recorder.Codes(), (std::vector<int>{f.added, f.selected, f.removed}));
    }
    // The current items are forgotten when the document clears; the removed ones are freed.
    doc->DeleteContents();
    // Clearing the document resets every current item to null, including those that were removed
    // but still current.
    EXPECT_EQ(doc->GetCurrentPixelmap(), nullptr);
    EXPECT_EQ(doc->GetCurrentShadeTable(), nullptr);
    EXPECT_EQ(doc->GetCurrentBlendTable(), nullptr);
}

TEST_F(DocumentTest, LightsAndPalettes)
{
    // A new light is named "LIGHT" and its actor hangs under the lights actor.
    CLightObject* light = doc->CreateLight(7);
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ(light->GetIdentifier(), "LIGHT");
    EXPECT_EQ(light->GetActor()->parent, doc->GetLightsActor());
    EXPECT_EQ(doc->GetLights().size(), 1u);
    CLightObject stranger;
    // A light the document did not create is refused.
    EXPECT_EQ(doc->DeleteLight(&stranger), 0);
    // Deleting the light takes its actor out, leaving the lights actor with no children.
    EXPECT_EQ(doc->DeleteLight(light), 1);
    EXPECT_EQ(doc->GetLightsActor()->children, nullptr);
    CPaletteObject* palette = doc->AddPalette(new CPaletteObject);
    EXPECT_EQ(doc->ApplyPalette(palette), 1);
    EXPECT_EQ(doc->ApplyPalette(nullptr), 0);
    // One code each for the light's creation, its deletion, the palette's addition and its
    // application; the null palette sends nothing.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{108, 109, 103, 114}));
    // Left in place so the document frees it when it goes.
    doc->CreateLight(0); // freed with the document
}

// [SECTION] Grid

namespace {

// The grid's drawn sides as pairs of vertex numbers (each once, smaller first), and whether any
// drawn side is not a unit step along x or z.
std::set<std::pair<int, int>> DrawnSides(const ts_model* m, int nx, bool* offGrid)
{
    // Each side is keyed by its two vertex numbers with the smaller first, so a side shared by two
    // faces is counted once.
    std::set<std::pair<int, int>> sides;
    *offGrid = false;
    // Vertices are laid out in rows of nx + 1, so vertex number a sits at row a / row and column a
    // % row.
    const int row = nx + 1;
    for (int f = 0; f < m->nfaces; ++f) {
        const ts_face& face = m->faces[f];
        for (int s = 0; s < 3; ++s) {
            // A set flag bit s hides the side from vertex s to vertex s + 1, so it is skipped.
            if (face.flags & (1 << s))
                continue;
            int a = face.vertices[s], b = face.vertices[(s + 1) % 3];
            if (a > b)
                std::swap(a, b);
            // Along x, the two vertices are consecutive and in the same row; with nx = 3 (row 4),
            // vertices 3 and 4 are consecutive but in different rows, so that side counts as off
            // the grid.
            const bool alongX = b == a + 1 && a / row == b / row;
            // Along z, the second vertex is one full row after the first, the same column in the
            // next row.
            const bool alongZ = b == a + row;
            if (!alongX && !alongZ)
                *offGrid = true;
            sides.insert({a, b});
        }
    }
    return sides;
}

} // namespace

TEST_F(DocumentTest, GridCountsAndOnlyGridLinesShow)
{
    struct Case
    {
        int nx, nz;
        int vertices, faces;
    };
    // Vertices are (nx + 1)(nz + 1), for example 11 times 11 gives 121 for 10 by 10, and faces are
    // two fewer, 119.
    static const Case kCases[] = {{10, 10, 121, 119}, {3, 5, 24, 22}, {1, 1, 4, 2}, {4, 1, 10, 8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nx << "x" << c.nz);
        // The same 40 by 20 extent is used for every case, so only the counts change.
        ASSERT_EQ(doc->SetGridParameters(40.0f, 20.0f, c.nx, c.nz), 1);
        const ts_model* m = doc->GetGridActor()->model;
        EXPECT_EQ(m->nvertices, c.vertices);
        EXPECT_EQ(m->nfaces, c.faces);
        EXPECT_STREQ(m->identifier, "__INTERNAL_GRID_MODEL");
        EXPECT_EQ(m->flags, 0x81);
        // offGrid starts true so the check fails unless DrawnSides clears it.
        bool offGrid = true;
        const auto sides = DrawnSides(m, c.nx, &offGrid);
        EXPECT_FALSE(offGrid) << "no diagonal or long side is drawn";
        // Every grid line appears: nx sides in each of nz + 1 rows plus nz sides in each of nx + 1
        // columns, 110 + 110 = 220 for 10 by 10.
        EXPECT_EQ(int(sides.size()), c.nx * (c.nz + 1) + c.nz * (c.nx + 1)) << "every grid line";
        // The grid is centred: the first vertex sits at half the width, -20, and the last vertex
        // at half the depth, 10.
        EXPECT_FLOAT_EQ(m->vertices[0].p.v[0], -20.0f);
        EXPECT_FLOAT_EQ(m->vertices[c.vertices - 1].p.v[2], 10.0f);
        EXPECT_EQ(doc->GetGridActor()->render_style, TS_RSTYLE_EDGES);
        EXPECT_EQ(doc->GetGridMaterial()->flags, 0x1000u);
        EXPECT_EQ(m->faces[0].material, doc->GetGridMaterial());
    }
    // The last case was 4 by 1, so the stored parameters read back width 40 and z count 1.
    float w = 0, d = 0;
    int x = 0, z = 0;
    doc->GetGridParameters(&w, &d, &x, &z);
    EXPECT_EQ(w, 40.0f);
    EXPECT_EQ(z, 1);
}

TEST_F(DocumentTest, GridHintsAndRefusals)
{
    ts_material* material = doc->GetGridMaterial();
    recorder.Clear();
    // Each toggle sends two codes, and hiding the grid detaches its actor from the world actor.
    doc->ToggleGrid();
    EXPECT_FALSE(doc->IsGridShown());
    EXPECT_EQ(doc->GetGridActor()->parent, nullptr);
    doc->ToggleGrid();
    EXPECT_EQ(doc->GetGridActor()->parent, doc->GetWorldActor());
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{171, 171, 171, 171}));

    recorder.Clear();
    // A rebuild sends three codes and keeps the same grid material.
    ASSERT_EQ(doc->SetGridParameters(10.0f, 10.0f, 2, 2), 1);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{171, 171, 171}));
    EXPECT_EQ(doc->GetGridMaterial(), material) << "the material is kept across rebuilds";

    struct Refused
    {
        float w, d;
        int nx, nz;
    };
    // Refused are a zero width, a negative depth, zero or negative counts, and counts whose (nx +
    // 1)(nz + 1) vertices pass 65,535; 255 by 255 is refused at exactly 65,536.
    static const Refused kRefused[] = {
        {0, 10, 2, 2},      {10, -1, 2, 2},     {10, 10, 0, 2},
        {10, 10, 2, -3},    {10, 10, 300, 300}, // 90,601 vertices: past the model's 16 bits
        {10, 10, 65535, 1},                     // 131,072 vertices
        {10, 10, 255, 255},                     // 65,536 vertices
    };
    // Each refusal leaves no grid actor and the grid hidden, and BuildGrid refuses the same
    // arguments directly.
    for (const Refused& r : kRefused) {
        SCOPED_TRACE(testing::Message() << r.nx << "x" << r.nz);
        recorder.Clear();
        EXPECT_EQ(doc->SetGridParameters(r.w, r.d, r.nx, r.nz), 0);
        EXPECT_EQ(doc->GetGridActor(), nullptr) << "no grid until a rebuild succeeds";
        EXPECT_FALSE(doc->IsGridShown());
        EXPECT_EQ(doc->BuildGrid(r.w, r.d, r.nx, r.nz), 0);
    }
    // 254 by 254 gives 255 times 255, 65,025 vertices, which is accepted.
    ASSERT_EQ(doc->SetGridParameters(10.0f, 10.0f, 254, 254), 1) << "65,025 vertices fit";
    // Faces are vertices less two: 254 squared plus 508, less one, is 65,023.
    EXPECT_EQ(doc->GetGridActor()->model->nfaces, 254 * 254 + 254 + 254 - 1);
    // The earlier refusals hid the grid, and a successful rebuild does not show it again until
    // ShowGrid.
    EXPECT_EQ(doc->GetGridActor()->parent, nullptr) << "a grid hidden stays hidden";
    doc->ShowGrid();
    EXPECT_EQ(doc->GetGridActor()->parent, doc->GetWorldActor());
}

// [SECTION] Find-hook target

TEST_F(DocumentTest, WhatTheFindHooksHandOverBecomesItems)
{
    TempDir dir;
    ts_material* found = TsMaterialAllocate("found");
    // An adopted material becomes an item under the material root, found by the material's name,
    // and is registered.
    doc->AdoptFoundMaterial(found);
    CMaterialObject* item = doc->GetMaterialRoot()->FindByName("found");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(IsMaterialRegistered(found));

    ts_material* two[2] = {TsMaterialAllocate("p"), TsMaterialAllocate("q")};
    // Two materials are saved to one file and then freed, so the load has to make them from the
    // file.
    ASSERT_EQ(TsMaterialSaveMany((dir / "pq.mat").string().c_str(), two, 2), 2u);
    TsMaterialFree(two[0]);
    TsMaterialFree(two[1]);
    EXPECT_TRUE(doc->LoadMaterialItem((dir / "pq.mat").string()));
    EXPECT_NE(doc->GetMaterialRoot()->FindByName("q"), nullptr);
    // A file that does not exist returns false and adds a warning.
    EXPECT_FALSE(doc->LoadMaterialItem((dir / "none.mat").string()));
    ASSERT_FALSE(Warnings().empty());

    // An adopted shade table becomes the one child of the shade-table root, and the engine finds
    // it by name.
    doc->AdoptFoundShadeTable(TinyIndexedPixelmap("shade"));
    ASSERT_EQ(doc->GetShadeTableRoot()->GetChildren().size(), 1u);
    EXPECT_EQ(TsTableFind("shade"), doc->GetShadeTableRoot()->GetChildren()[0]->GetPixelmap());
    ASSERT_TRUE(WriteEnginePixelmaps((dir / "t.tab").string(), {"table"}));
    EXPECT_TRUE(doc->LoadShadeTableItem((dir / "t.tab").string()));
    EXPECT_FALSE(doc->LoadShadeTableItem((dir / "none.tab").string()));

    ASSERT_TRUE(WriteEnginePixelmaps((dir / "wall.pix").string(), {"wall"}));
    // A file holding one pixelmap gives that pixelmap, registered with the engine under its name.
    ts_pixelmap* wall = doc->LoadPixelmapItem((dir / "wall.pix").string(), kPixelmapFilePix);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(TsMapFind("wall"), wall);
    ASSERT_TRUE(WriteEnginePixelmaps((dir / "two.pix").string(), {"x", "y"}));
    // A file holding two pixelmaps gives null; neither is registered and no item is added, so the
    // root still has one child.
    EXPECT_EQ(doc->LoadPixelmapItem((dir / "two.pix").string(), kPixelmapFilePix), nullptr)
        << "a folder holds no one pixelmap: dropped";
    EXPECT_EQ(TsMapFind("x"), nullptr);
    EXPECT_EQ(doc->GetPixelmapRoot()->GetChildren().size(), 1u);
}

TEST_F(DocumentTest, ContentHintsMarkTheDocumentChangedAndViewHintsDoNot)
{
    // Every code the document knows, by what a save writes.
    const std::set<Hint> kContent = {
        Hint::MaterialChanged,
        Hint::ActorChanged,
        Hint::WorldObjectRemoved,
        Hint::WorldObjectAdded,
        Hint::ObjectChanged,
        Hint::MaterialRenamed,
        Hint::RegistryItemChanged,
        Hint::PixelmapPropertiesApplied,
        Hint::Redraw,
        Hint::GameDataChanged,
        Hint::DataRecordChanged,
        Hint::HierarchyRebuilt,
        Hint::BodyCreated,
        Hint::BodyDestroyed,
    };
    // Two disjoint groups: hints that mark the document changed and hints that only tell the
    // views.
    const std::set<Hint> kView = {
        Hint::PaletteAdded,
        Hint::MaterialAdded,
        Hint::MaterialRemoved,
        Hint::LightAdded,
        Hint::LightRemoved,
        Hint::LightChanged,
        Hint::CameraChanged,
        Hint::PaletteApplied,
        Hint::BackgroundAdded,
        Hint::BackgroundApplied,
        Hint::MaterialSelected,
        Hint::LightSelected,
        Hint::PixelmapAdded,
        Hint::PixelmapRemoved,
        Hint::PixelmapSelected,
        Hint::ShadeTableAdded,
        Hint::ShadeTableRemoved,
        Hint::BlendTableAdded,
        Hint::BlendTableRemoved,
        Hint::ShadeTableSelected,
        Hint::BlendTableSelected,
        Hint::GridChanged,
        Hint::SelectionToleranceChanged,
        Hint::MaterialFolderSelected,
        Hint::AimCameras,
        Hint::PickModeChanged,
        Hint::SelectionChanged,
        Hint::MaterialsReloaded,
    };
    std::vector<int> heard;
    doc->SetModifiedListener([&](int modified) { heard.push_back(modified); });
    std::set<Hint> all = kContent;
    all.insert(kView.begin(), kView.end());
    // The union's size equals the sum, so no hint is in both groups.
    ASSERT_EQ(all.size(), kContent.size() + kView.size());
    for (Hint hint : all) {
        SCOPED_TRACE(int(hint));
        // ScopeOfHint must agree with the group each hint is in.
        EXPECT_EQ(ScopeOfHint(hint) == HintScope::Content, kContent.count(hint) != 0);
        doc->SetModifiedFlag(0);
        // RefreshViews never marks the document, whatever the hint; UpdateAllViews marks it only
        // for content hints.
        doc->RefreshViews(nullptr, hint);
        EXPECT_FALSE(doc->IsModified()) << "a refresh changes nothing saved";
        doc->UpdateAllViews(nullptr, hint);
        EXPECT_EQ(doc->IsModified() != 0, kContent.count(hint) != 0);
    }
    // The listener hears each change of state once.
    doc->SetModifiedFlag(0);
    heard.clear();
    doc->UpdateAllViews(nullptr, Hint::ObjectChanged);
    doc->UpdateAllViews(nullptr, Hint::ObjectChanged);
    doc->SetModifiedFlag(0);
    // Two changed hints in a row give one report of 1, and clearing gives one of 0: the listener
    // hears only changes of state.
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));
    doc->SetModifiedListener(nullptr);

    // The document's own edits tell the views, and so mark it; showing them does not.
    doc->SetModifiedFlag(0);
    ts_actor* actor = Thing("crate");
    ASSERT_EQ(doc->AddActorObject(actor), 1);
    EXPECT_TRUE(doc->IsModified());
    doc->SetModifiedFlag(0);
    // Selecting, toggling the grid twice and creating a light leave the document unmarked.
    doc->SelectActor(actor);
    doc->ToggleGrid();
    doc->ToggleGrid();
    doc->CreateLight(0);
    EXPECT_FALSE(doc->IsModified());
    ts_actor* lid = Thing("lid");
    // The lid's object goes under the crate's object, so the lid is part of the crate.
    ASSERT_EQ(doc->AddWorldObject(doc->FindWorldObjectByActor(actor), new CWorldObject(lid)), 1);
    doc->SetModifiedFlag(0);
    // Deleting the lid marks the document changed even though the lid was never marked itself.
    ASSERT_EQ(doc->DeleteObjectOfActor(lid), 1);
    EXPECT_TRUE(doc->IsModified()) << "the object it was part of";
    // An object taken out of the document takes its edits along: its set is as it was.
    ASSERT_EQ(doc->DeleteObjectOfActor(actor), 1);
    EXPECT_FALSE(doc->IsModified());
}
