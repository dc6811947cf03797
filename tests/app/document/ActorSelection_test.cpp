// One actor made the whole object selection, told in the two ways the project pane tells it: the
// object set holds the actor alone afterwards, and the views hear the selection hint and a redraw,
// or the redraw alone.
#include "DocumentFixture.h"

#include "app/document/ActorSelection.h"
#include "app/glue/SelectionSet.h"

namespace {

class ActorSelectionTest : public DocumentTest
{
protected:
    // An object of the document whose actor draws a triangle (a highlight box needs a model).
    ts_actor* Thing(const char* name)
    {
        ts_actor* actor = Actor(name);
        ts_model* model = TsModelAllocate(name, 3, 1);
        for (int i = 0; i < 3; ++i) {
            model->vertices[i].p.v[i] = 1.0f;
            model->faces[0].vertices[i] = uint16_t(i);
        }
        actor->model = model;
        actor->type = TS_ACTOR_MODEL;
        Release(actor);
        doc->AddActorObject(actor);
        return actor;
    }

    std::vector<void*> SelectedObjects() const
    {
        const SelectionSet* set = engine->GetSelection(kSelectionObjects);
        return std::vector<void*>(set->values, set->values + set->count);
    }
};

// A view that reads the object set's highlight as the selection hint arrives.
class HighlightAtHint : public DocumentView
{
public:
    explicit HighlightAtHint(const RenderEngine& engine) : m_engine(engine) {}
    void OnUpdate(DocumentView*, Hint hint, const HintObject&) override
    {
        if (hint == Hint::SelectionChanged)
            seen = m_engine.GetSelectionHighlight(kSelectionObjects);
    }
    uint32_t seen = 0;

private:
    const RenderEngine& m_engine;
};

} // namespace

TEST_F(ActorSelectionTest, AnObjectIsHighlightedAndAnnouncedBeforeTheRedraw)
{
    ts_actor* a = Thing("a");
    ts_actor* b = Thing("b");
    ASSERT_EQ(SelectActorAlone(*doc, a, ActorSelectionNotice::RedrawOnly), 1);
    recorder.Clear();

    HighlightAtHint view(*engine);
    doc->AddView(&view);
    ASSERT_EQ(SelectActorAlone(*doc, b, ActorSelectionNotice::HighlightAndHint), 1);
    doc->RemoveView(&view);
    EXPECT_EQ(view.seen, kSelectionHighlightOn) << "the views draw the highlight they hear of";
    EXPECT_EQ(SelectedObjects(), std::vector<void*>{b}) << "the earlier choice is cleared";
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionObjects), kSelectionHighlightOn);
    ASSERT_EQ(recorder.Codes(), (std::vector<int>{int(Hint::SelectionChanged), int(Hint::Redraw)}));
    EXPECT_EQ(recorder.hints[0].selectionKind, kHintSetGiven);
    EXPECT_EQ(recorder.hints[0].setKind, kSelectActors);
    EXPECT_EQ(recorder.hints[0].setCount, 1u);
    EXPECT_EQ(recorder.senders, (std::vector<DocumentView*>{nullptr, nullptr}));
}

TEST_F(ActorSelectionTest, AHelperIsSelectedWithARedrawAloneAndNoHighlight)
{
    ts_actor* a = Thing("a");
    ts_actor* helper = Actor("helper", a);
    recorder.Clear();

    ASSERT_EQ(SelectActorAlone(*doc, helper, ActorSelectionNotice::RedrawOnly), 1);
    EXPECT_EQ(SelectedObjects(), std::vector<void*>{helper});
    EXPECT_EQ(engine->GetSelectionHighlight(kSelectionObjects), kSelectionHighlightOff);
    EXPECT_EQ(recorder.Codes(), std::vector<int>{int(Hint::Redraw)});
}

TEST_F(ActorSelectionTest, NoActorChangesAndTellsNothingAndNoEngineStillTells)
{
    ts_actor* a = Thing("a");
    SelectActorAlone(*doc, a, ActorSelectionNotice::RedrawOnly);
    recorder.Clear();
    for (const ActorSelectionNotice notice :
         {ActorSelectionNotice::HighlightAndHint, ActorSelectionNotice::RedrawOnly})
        EXPECT_EQ(SelectActorAlone(*doc, nullptr, notice), 0);
    EXPECT_EQ(SelectedObjects(), std::vector<void*>{a});
    EXPECT_TRUE(recorder.hints.empty());

    // Before the 3D view gives the document its render engine the views still hear of it.
    doc->SetRenderEngine(nullptr);
    EXPECT_EQ(SelectActorAlone(*doc, a, ActorSelectionNotice::HighlightAndHint), 1);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{int(Hint::SelectionChanged), int(Hint::Redraw)}));
}
