// The undo list's lines over the real undo stack.
#include "app/tools/UndoList.h"

#include "app/document/DocumentEngineFixture.h"
#include "app/document/UndoStack.h"

namespace {

class UndoListTest : public UndoEngineTest
{
protected:
    // Pushes a transform step whose flags join the set mode with one operation bit; the test
    // expects the list to name that operation and the actor's label.
    static void PushTransform(ts_actor* actor, uint16_t operation)
    {
        UndoRecord* r = AllocUndoRecord();
        r->kind = kUndoTransformStep;
        r->actor = actor;
        r->flags = uint16_t(kUndoSetMode | operation);
        r->newTransform.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Identity(&r->newTransform.t.mat);
        PushUndoRecord(r);
    }

    // Pushes a callback step with no actor and no-op undo and redo; the test expects it to list as
    // an empty line.
    static void PushCallback()
    {
        UndoRecord* r = AllocUndoRecord();
        r->kind = kUndoCallbackStep;
        r->actor = nullptr;
        r->flags = 0;
        r->redo = [](UndoRecord*) {};
        r->undo = [](UndoRecord*) {};
        r->context = nullptr;
        PushUndoRecord(r);
    }
};

} // namespace

TEST_F(UndoListTest, EmptyStackListsNothing)
{
    EXPECT_TRUE(ListUndoSteps().empty());
}

TEST_F(UndoListTest, StepsNewestFirstWithEmptyLinesForOtherSteps)
{
    ts_actor* wheel = Actor("wheel");
    // An actor with no identifier is expected to be listed as '(unlabelled)'.
    ts_actor* unnamed = Actor(nullptr);
    PushTransform(wheel, kUndoTranslation);
    PushCallback();
    PushTransform(unnamed, kUndoScaling);
    PushTransform(wheel, kUndoRotation);
    // Four pushes, listed newest first.
    EXPECT_EQ(ListUndoSteps(),
              (std::vector<std::string>{"Rotation of 'wheel'", "Scaling of '(unlabelled)'", "",
                                        "Translation of 'wheel'"}));
    // Undone steps are not listed.
    UndoLastAction();
    // The rotation was the newest step, so once it is undone the scaling heads the list.
    EXPECT_EQ(ListUndoSteps().front(), "Scaling of '(unlabelled)'");
}
