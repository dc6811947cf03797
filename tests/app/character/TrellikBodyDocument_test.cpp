// The character commands over the editor's own document: the object they work under is the
// document's one selected object, their hints reach the document's views, and the body never
// outlives the object it hangs under (the body module's release hook), nor leaves undo steps that
// name its actors.
#include "CharacterFixture.h"

#include "app/character/BodyCommands.h"
#include "app/character/TrellikBodyDocument.h"

#include "app/document/DocumentView.h"
#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "app/document/WorldObject.h"
#include "app/render/RenderEngine.h"
#include "platform/ScriptedUi.h"
#include "support/UndoCount.h"

#include <memory>
#include <vector>

namespace {

class HintList : public DocumentView
{
public:
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject&) override
    {
        codes.push_back(int(hint));
        senders.push_back(sender);
    }
    std::vector<int> codes;
    std::vector<DocumentView*> senders;
};

// A translation step of the actor, as a drag in the 3D view leaves it.
void PushStep(ts_actor* actor)
{
    UndoRecord* r = AllocUndoRecord();
    ASSERT_NE(r, nullptr);
    r->kind = kUndoTransformStep;
    r->actor = actor;
    r->flags = kUndoSetMode | kUndoTranslation;
    r->newTransform = actor->t;
    PushUndoRecord(r);
}

} // namespace

class TrellikBodyDocumentTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        m_ui.SetUnexpectedCallHandler([](const std::string& what) { ADD_FAILURE() << what; });
        InitUndoStack();
        engine = std::make_unique<RenderEngine>();
        doc = std::make_unique<CTrellikDoc>();
        doc->SetRenderEngine(engine.get());
        doc->AddView(&hints);
        bodyDoc = std::make_unique<TrellikBodyDocument>(*doc);
    }

    void TearDown() override
    {
        EXPECT_EQ(m_ui.MessageBox().PendingAnswers(), 0u);
        doc->RemoveView(&hints);
        doc.reset();
        engine.reset();
        ExitUndoStack();
        CharacterTest::TearDown();
    }

    // An empty object under the document's root.
    CWorldObject* AddObject(const char* name, CWorldObject* parent = nullptr)
    {
        auto* object = new CWorldObject(name, TS_ACTOR_NONE);
        doc->AddWorldObject(parent, object);
        return object;
    }

    platform::ScriptedUi m_ui;
    std::unique_ptr<RenderEngine> engine;
    std::unique_ptr<CTrellikDoc> doc;
    std::unique_ptr<TrellikBodyDocument> bodyDoc;
    HintList hints;
};

TEST_F(TrellikBodyDocumentTest, TheCommandsHintsReachTheViewsWithoutSender)
{
    CWorldObject* object = AddObject("figure");
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    hints.codes.clear();
    hints.senders.clear();

    ToggleDefaultBody(*bodyDoc);
    Body* body = GetActiveBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->root->parent, object->GetActor()) << "under the selected object";
    ToggleDefaultBody(*bodyDoc);
    EXPECT_EQ(GetActiveBody(), nullptr);
    // Built: Hint::BodyCreated then Hint::Redraw; destroyed: Hint::BodyDestroyed then Hint::Redraw.
    EXPECT_EQ(hints.codes, (std::vector<int>{322, 304, 323, 304}));
    for (DocumentView* sender : hints.senders)
        EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(bodyDoc->GetRenderEngine(), engine.get());
}

TEST_F(TrellikBodyDocumentTest, WithoutOneSelectedObjectTheDocumentTellsTheUser)
{
    AddObject("a");
    AddObject("b");
    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    EXPECT_EQ(bodyDoc->GetSelectedObjectActor(), nullptr);
    ASSERT_EQ(m_ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(m_ui.MessageBox().Calls()[0].caption, "Sorry.");

    m_ui.MessageBox().QueueAnswer(platform::kIdOk);
    ToggleDefaultBody(*bodyDoc);
    EXPECT_EQ(GetActiveBody(), nullptr) << "nothing selected: no body";
}

TEST_F(TrellikBodyDocumentTest, AnObjectThatGoesTakesTheBodyUnderItFirst)
{
    BeginBodyToolsModule();
    struct Case
    {
        const char* name;
        bool underChild; // the body hangs under a child of the object deleted
        bool clearAll;   // the document is cleared instead (New, Open)
    };
    static const Case kCases[] = {
        {"the object itself", false, false},
        {"a child of it", true, false},
        {"a cleared document", false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CWorldObject* object = AddObject("figure");
        CWorldObject* holder = c.underChild ? AddObject("arm", object) : object;
        CWorldObject* other = AddObject("other");
        ASSERT_EQ(doc->SelectWorldObject(holder), 1);
        ToggleDefaultBody(*bodyDoc);
        Body* body = GetActiveBody();
        ASSERT_NE(body, nullptr);

        // Another object going leaves the body alone.
        doc->DeleteWorldObject(other);
        EXPECT_EQ(GetActiveBody(), body);

        if (c.clearAll)
            doc->OnNewDocument();
        else
            doc->DeleteWorldObject(object);
        EXPECT_EQ(GetActiveBody(), nullptr);
    }
    EndBodyToolsModule();

    // Without the module's hook nothing destroys a body (the commands do it themselves).
    CWorldObject* object = AddObject("figure");
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    ToggleDefaultBody(*bodyDoc);
    ASSERT_NE(GetActiveBody(), nullptr);
    ToggleDefaultBody(*bodyDoc);
}

TEST_F(TrellikBodyDocumentTest, DestroyBodyWithinLooksOnlyAtTheTreeGiven)
{
    CWorldObject* object = AddObject("figure");
    CWorldObject* other = AddObject("other");
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    ToggleDefaultBody(*bodyDoc);
    Body* body = GetActiveBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(DestroyBodyWithin(nullptr), 0);
    EXPECT_EQ(DestroyBodyWithin(other->GetActor()), 0);
    EXPECT_EQ(DestroyBodyWithin(body->joints[0]), 0) << "a joint is below the root, not above it";
    EXPECT_EQ(GetActiveBody(), body);
    EXPECT_EQ(DestroyBodyWithin(doc->GetWorldActor()), 1);
    EXPECT_EQ(GetActiveBody(), nullptr);
    EXPECT_EQ(DestroyBodyWithin(doc->GetWorldActor()), 0) << "no body any more";
}

TEST_F(TrellikBodyDocumentTest, AGoneBodyLeavesNoUndoStepNamingItsJoints)
{
    CWorldObject* object = AddObject("figure");
    ASSERT_EQ(doc->SelectWorldObject(object), 1);
    ToggleDefaultBody(*bodyDoc);
    Body* body = GetActiveBody();
    ASSERT_NE(body, nullptr);
    PushStep(object->GetActor());
    PushStep(body->joints[3]);
    PushStep(body->joints[5]);
    EXPECT_EQ(DoneUndoRecords(), 3);

    ToggleDefaultBody(*bodyDoc);
    EXPECT_EQ(DoneUndoRecords(), 1) << "only the object's own step stays";
    UndoLastAction(); // Reads only the object's actor (ASan would see a joint's).
}
