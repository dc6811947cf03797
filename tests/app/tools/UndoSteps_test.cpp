// Undo and redo as the edit commands take them: a placement taken back and done again marks the
// document; with no step to take, a redraw that marks nothing.
#include "SceneOperationsFixture.h"

#include "app/document/UndoStack.h"
#include "app/tools/UndoSteps.h"

#include <cstring>

using scene_operations_test::SceneOperationsTest;

namespace {

class UndoStepsTest : public SceneOperationsTest
{
};

using scene_items::PushMove;

} // namespace

TEST_F(UndoStepsTest, WithNothingToTakeBackOrDoAgainOnlyARedraw)
{
    for (void (*step)(CTrellikDoc*) : {&UndoStep, &RedoStep}) {
        log.Clear();
        step(doc.get());
        EXPECT_EQ(log.Hints(), std::vector<Hint>{Hint::Redraw});
        EXPECT_FALSE(doc->IsModified());
    }
    // Without a document: the stack alone, nothing to tell.
    UndoStep(nullptr);
    RedoStep(nullptr);
}

TEST_F(UndoStepsTest, APlacementTakenBackAndDoneAgainMarksTheDocument)
{
    CWorldObject* box = AddObject("box", Box("boxmodel"), nullptr, 1, 0, 0);
    ts_actor* actor = box->GetActor();
    PushMove(actor, 5);
    EXPECT_EQ(actor->t.t.mat.m[3][0], 5.0f);
    doc->SetModifiedFlag(0);
    UndoStep(doc.get());
    EXPECT_EQ(actor->t.t.mat.m[3][0], 1.0f);
    EXPECT_TRUE(doc->IsModified()) << "what was taken back is a change to save";
    doc->SetModifiedFlag(0);
    RedoStep(doc.get());
    EXPECT_EQ(actor->t.t.mat.m[3][0], 5.0f);
    EXPECT_TRUE(doc->IsModified());
}
