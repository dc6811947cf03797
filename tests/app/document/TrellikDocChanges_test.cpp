// The document's marks of changed objects: which top-level objects an edit marks, by the object a
// content hint carries, by a hand mark, by the edit scope a command opens, or (where the object
// cannot be told) every one; the document's own mark while it holds no object; and marks that go
// with the objects that leave the tree.
#include "DocumentFixture.h"

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/SelectionHint.h"
#include "support/ReusedAddress.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A model actor of one triangle named name, with the face's material, under parent (when given).
ts_actor* Thing(const char* name, ts_actor* parent = nullptr, ts_material* material = nullptr)
{
    ts_actor* a = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    a->identifier = TsResStrDup(a, name);
    a->model = TriangleModel(name, material);
    if (parent != nullptr)
        TsActorAdd(parent, a);
    return a;
}

// Three top-level objects: "a" with a part "a1" (and the editor's own marker below that), and a
// materials folder of its own holding "fabric"; "b", whose face is of the material "metal" that
// draws with the pixelmap "pattern"; "c". The material "unused" is on nothing.
class DocumentChangesTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        metal = doc->CreateMaterial("metal", nullptr);
        unused = doc->CreateMaterial("unused", nullptr);
        pattern = doc->CreatePixelmap("pattern", 0, 0, 0);
        ASSERT_NE(metal, nullptr);
        ASSERT_NE(pattern, nullptr);
        metal->GetMaterial()->colour_map = pattern->GetPixelmap();

        ts_actor* aActor = Thing("a");
        a1Actor = Thing("a1", aActor);
        marker = Thing("__INTERNAL_MARKER", a1Actor);
        ASSERT_EQ(doc->AddActorObject(aActor), 1);
        ASSERT_EQ(doc->AddActorObject(Thing("b", nullptr, metal->GetMaterial())), 1);
        ASSERT_EQ(doc->AddActorObject(Thing("c")), 1);
        const std::vector<CWorldObject*>& tops = doc->GetRootWorldObject()->GetChildren();
        ASSERT_EQ(tops.size(), 3u);
        a = tops[0];
        b = tops[1];
        c = tops[2];
        a1 = doc->FindWorldObjectByActor(a1Actor);
        ASSERT_NE(a1, nullptr);

        folder = new CMaterialObject;
        folder->MakeFolder();
        folder->SetName("a.mat");
        fabric = new CMaterialObject("fabric");
        folder->AddChild(fabric, 1);
        doc->AddMaterial(nullptr, folder);
        a->SetMaterialFolder(folder);
        doc->SetModifiedFlag(0);
    }

    // The marked objects by name ("document" for the document's own mark), in tree order.
    std::string Marked() const
    {
        std::string names;
        for (const CWorldObject* object : doc->GetChangedObjects()) {
            if (!names.empty())
                names += " ";
            names += object == doc->GetRootWorldObject() ? "document" : object->GetIdentifier();
        }
        return names;
    }

    CWorldObject *a = nullptr, *a1 = nullptr, *b = nullptr, *c = nullptr;
    ts_actor* a1Actor = nullptr;
    ts_actor* marker = nullptr;
    CMaterialObject *metal = nullptr, *unused = nullptr, *folder = nullptr, *fabric = nullptr;
    CPixelmapObject* pattern = nullptr;
};

} // namespace

TEST_F(DocumentChangesTest, AnEditMarksTheObjectsItReaches)
{
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        const char* marked;
    };
    const Case kCases[] = {
        {"a part's object", [this] { doc->UpdateAllViews(nullptr, Hint::ObjectChanged, a1); }, "a"},
        {"a top-level object", [this] { doc->UpdateAllViews(nullptr, Hint::ObjectChanged, b); },
         "b"},
        {"the root object: every object",
         [this] { doc->UpdateAllViews(nullptr, Hint::ObjectChanged, doc->GetRootWorldObject()); },
         "a b c"},
        {"an actor of no object: the object holding it",
         [this] { doc->UpdateAllViews(nullptr, Hint::ActorChanged, marker); }, "a"},
        {"a material on a face",
         [this] { doc->UpdateAllViews(nullptr, Hint::MaterialChanged, metal); }, "b"},
        {"a material of an object's folder, on nothing",
         [this] { doc->UpdateAllViews(nullptr, Hint::MaterialRenamed, fabric); }, "a"},
        {"a folder holding a material on a face",
         [this] { doc->MarkMaterialChanged(doc->GetMaterialRoot()); }, "a b"},
        {"a material on nothing",
         [this] { doc->UpdateAllViews(nullptr, Hint::MaterialChanged, unused); }, ""},
        {"a pixelmap a material draws with",
         [this] { doc->UpdateAllViews(nullptr, Hint::PixelmapPropertiesApplied, pattern); }, "b"},
        {"a model", [this] { doc->MarkModelChanged(c->GetActor()->model); }, "c"},
        {"a model no object has: every object",
         [this] {
             ts_model* stray = TsModelAllocate("stray", 3, 1);
             doc->MarkModelChanged(stray);
             TsModelFree(stray);
         },
         "a b c"},
        {"the faces of a selection hint",
         [this] {
             SelectionSet* set = AllocSelectionSet(kSelectFaces, 1);
             SelectionItem item = {};
             item.model = a1Actor->model;
             item.actor = a1Actor;
             AddToSelectionSet(set, &item);
             CSelectionHint hint;
             hint.SetKind(kHintSetGiven);
             hint.SetSelectionSet(set, 0);
             doc->MarkEdited(&hint);
         },
         "a"},
        {"a hint without an object: every object",
         [this] { doc->UpdateAllViews(nullptr, Hint::Redraw); }, "a b c"},
        {"a hint without an object in a scope",
         [this] {
             const CTrellikDoc::EditScope edited(*doc, {a1});
             doc->UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
         },
         "a"},
        {"the innermost scope counts",
         [this] {
             const CTrellikDoc::EditScope outer(*doc, {a1});
             {
                 const CTrellikDoc::EditScope inner(*doc,
                                                    std::vector<const ts_actor*>{c->GetActor()});
                 doc->SetModifiedFlag(1);
             }
         },
         "c"},
        {"a hint naming its object in a scope",
         [this] {
             const CTrellikDoc::EditScope edited(*doc, {a});
             doc->UpdateAllViews(nullptr, Hint::ObjectChanged, b);
         },
         "b"},
        {"a scope over nothing of the document",
         [this] {
             const CTrellikDoc::EditScope edited(*doc, std::vector<const ts_actor*>{});
             doc->UpdateAllViews(nullptr, Hint::Redraw);
         },
         "a b c"},
        {"a view's hint", [this] { doc->UpdateAllViews(nullptr, Hint::AimCameras); }, ""},
        // Last: it moves a part.
        {"a part moved to another object", [this] { doc->MoveWorldObject(a1, c); }, "a c"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        doc->SetModifiedFlag(0);
        k.edit();
        EXPECT_EQ(Marked(), k.marked);
        EXPECT_EQ(doc->IsModified() != 0, std::string(k.marked) != "");
    }
}

TEST_F(DocumentChangesTest, MarksGoWithTheObjectsThatLeave)
{
    doc->MarkObjectChanged(b);
    doc->MarkObjectChanged(c);
    ASSERT_EQ(Marked(), "b c");
    ASSERT_EQ(doc->DeleteWorldObject(b), 1);
    EXPECT_EQ(Marked(), "c") << "its set on disk is as it was";
    // A scope whose object went meanwhile marks nothing more.
    {
        const CTrellikDoc::EditScope edited(*doc, {c});
        ASSERT_EQ(doc->DeleteWorldObject(c), 1);
        doc->UpdateAllViews(nullptr, Hint::Redraw);
    }
    EXPECT_EQ(Marked(), "");
    EXPECT_FALSE(doc->IsModified());
    // An object taken out and put back at the top holds what no set of its own does.
    ASSERT_EQ(doc->MoveWorldObject(a1, nullptr), 1);
    EXPECT_EQ(Marked(), "a a1");
}

TEST_F(DocumentChangesTest, NoMarkOrScopePassesToAnObjectMadeWhereItsObjectWas)
{
    ReusedAddress<CWorldObject> place;
    CWorldObject* old = place.Make(Thing("old"));
    ASSERT_EQ(doc->AddWorldObject(nullptr, old), 1);
    doc->SetModifiedFlag(0);
    doc->MarkObjectChanged(old);
    ASSERT_EQ(Marked(), "old");
    CWorldObject* newcomer = nullptr;
    {
        // A command works on "old", which goes while it runs; a new object is made at its very
        // address, and the command then tells of an edit that names no object.
        const CTrellikDoc::EditScope edited(*doc, {old});
        ASSERT_EQ(doc->DetachWorldObject(old), 1);
        place.End();
        newcomer = place.Make(Thing("new"));
        ASSERT_EQ(static_cast<void*>(newcomer), place.Address());
        ASSERT_EQ(doc->AddWorldObject(nullptr, newcomer), 1);
        EXPECT_EQ(Marked(), "new") << "it holds what no set of its own does";
        doc->SetModifiedFlag(0);
        doc->UpdateAllViews(nullptr, Hint::HierarchyRebuilt);
    }
    EXPECT_EQ(Marked(), "") << "the edit was of the object gone";
    EXPECT_FALSE(doc->IsObjectChanged(newcomer));
}

TEST_F(DocumentChangesTest, WithoutObjectsTheDocumentItselfIsMarked)
{
    doc->DeleteContents();
    EXPECT_FALSE(doc->IsModified());
    CMaterialObject* paint = doc->CreateMaterial("paint", nullptr);
    ASSERT_NE(paint, nullptr);
    doc->UpdateAllViews(nullptr, Hint::MaterialChanged, paint);
    EXPECT_EQ(Marked(), "document") << "its save is the root object's emergency save";
    // Objects added later are marked by what they hold, the document's own mark stays.
    ASSERT_EQ(doc->AddActorObject(Thing("late")), 1);
    EXPECT_EQ(Marked(), "document late");
    doc->SetModifiedFlag(0);
    EXPECT_EQ(Marked(), "");
}
