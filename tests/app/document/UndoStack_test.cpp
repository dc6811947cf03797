// The undo stack over real actors: the cases of a drag, the depth limit, the redo chain, callback
// steps, steps of several actors (groups), dropping the records of freed actors, descriptions,
// and random runs checked against a small reference model of what undo and redo must give.
#include "app/document/UndoStack.h"

#include "DocumentEngineFixture.h"

#include <random>
#include <string>
#include <vector>

namespace {

class UndoStackTest : public UndoEngineTest
{
protected:
    // Pushes a set-mode step moving the actor to (x, 0, 0), labelled with the operation, in the
    // group (0: a step of its own).
    static void Push(ts_actor* actor, float x, uint16_t operation = kUndoTranslation,
                     uint32_t group = 0)
    {
        UndoRecord* r = AllocUndoRecord();
        EXPECT_EQ(r->group, 0u) << "a record is handed out as a step of its own";
        r->group = group;
        r->kind = kUndoTransformStep;
        r->actor = actor;
        r->flags = uint16_t(kUndoSetMode | operation);
        r->newTransform.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Identity(&r->newTransform.t.mat);
        r->newTransform.t.mat.m[3][0] = x;
        PushUndoRecord(r);
    }

    static float X(const ts_actor* actor)
    {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &actor->t);
        return m.m[3][0];
    }

    // The done records as the walk over them finds them, which the count agrees with.
    static int Done()
    {
        int n = 0;
        ForEachUndoRecord(
            [](UndoRecord*, void* arg) {
                ++*static_cast<int*>(arg);
                return 0;
            },
            &n);
        EXPECT_EQ(CountUndoRecords(), n);
        return n;
    }
    static int Undone()
    {
        int n = 0;
        ForEachRedoRecord(
            [](UndoRecord*, void* arg) {
                ++*static_cast<int*>(arg);
                return 0;
            },
            &n);
        return n;
    }
};

} // namespace

TEST_F(UndoStackTest, DepthLimitKeepsThirtyTwoChanges)
{
    ts_actor* root = Actor("root");
    std::vector<ts_actor*> actors;
    for (int i = 0; i < 33; ++i) {
        actors.push_back(Actor(("a" + std::to_string(i)).c_str(), root));
        Push(actors.back(), float(i + 1));
    }
    EXPECT_EQ(Done(), 32);
    for (int i = 0; i < 32; ++i)
        UndoLastAction();
    for (int i = 1; i < 33; ++i)
        EXPECT_EQ(X(actors[size_t(i)]), 0.0f) << i;
    EXPECT_EQ(X(actors[0]), 1.0f);
    UndoLastAction(); // nothing left to undo
    EXPECT_EQ(X(actors[0]), 1.0f);
    EXPECT_EQ(Done(), 0);
}

TEST_F(UndoStackTest, OneDragIsOneStepAndTheNextDragOfTheSameKindJoinsIt)
{
    ts_actor* a = Actor("a");
    for (int i = 1; i <= 10; ++i)
        Push(a, float(i));
    EXPECT_EQ(Done(), 1);
    UndoLastAction();
    EXPECT_EQ(X(a), 0.0f);
    RedoLastAction();
    EXPECT_EQ(X(a), 10.0f);
    Push(a, 11.0f);
    Push(a, 12.0f);
    EXPECT_EQ(Done(), 1);
    UndoLastAction();
    EXPECT_EQ(X(a), 0.0f);
}

TEST_F(UndoStackTest, ChangesOfAnotherKindOrActorAreStepsOfTheirOwn)
{
    ts_actor* a = Actor("a");
    ts_actor* b = Actor("b");
    Push(a, 1.0f);
    Push(a, 2.0f, kUndoRotation);
    EXPECT_EQ(Done(), 2);
    Push(b, 3.0f, kUndoRotation);
    EXPECT_EQ(Done(), 3);
}

TEST_F(UndoStackTest, AGroupIsOneStepOfEveryActorInIt)
{
    ts_actor* a = Actor("a");
    ts_actor* b = Actor("b");
    Push(a, 5.0f); // a step before the group
    // Two moves of a drag of both: each actor's steps fold into its record of the group.
    const uint32_t group = NewUndoGroup();
    EXPECT_NE(group, 0u);
    EXPECT_NE(NewUndoGroup(), group);
    Push(a, 1.0f, kUndoTranslation, group);
    Push(b, 2.0f, kUndoTranslation, group);
    Push(a, 3.0f, kUndoTranslation, group);
    Push(b, 4.0f, kUndoTranslation, group);
    EXPECT_EQ(Done(), 3);
    // A step of a after the group is a step of its own, though of the same operation.
    Push(a, 6.0f);
    EXPECT_EQ(Done(), 4);

    UndoLastAction();
    EXPECT_EQ(X(a), 3.0f);
    UndoLastAction();
    EXPECT_EQ(X(a), 5.0f) << "the group is taken back whole";
    EXPECT_EQ(X(b), 0.0f);
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(Undone(), 3);
    RedoLastAction();
    EXPECT_EQ(X(a), 3.0f) << "and done again whole";
    EXPECT_EQ(X(b), 4.0f);
    EXPECT_EQ(Done(), 3);
    RedoLastAction();
    EXPECT_EQ(X(a), 6.0f);
    EXPECT_EQ(Undone(), 0);

    // Everything undone, redo starts with the first step and does the group next.
    UndoLastAction();
    UndoLastAction();
    UndoLastAction();
    EXPECT_EQ(X(a), 0.0f);
    RedoLastAction();
    RedoLastAction();
    EXPECT_EQ(X(a), 3.0f);
    EXPECT_EQ(X(b), 4.0f);
}

TEST_F(UndoStackTest, TheDepthLimitCountsAGroupAsOneStepAndDropsItWhole)
{
    ts_actor* root = Actor("root");
    // A group of more actors than the limit holds steps is kept whole.
    std::vector<ts_actor*> many;
    const uint32_t wide = NewUndoGroup();
    for (uint32_t i = 0; i < kUndoDepthLimit + 8; ++i) {
        many.push_back(Actor("m", root));
        Push(many.back(), 1.0f, kUndoTranslation, wide);
    }
    EXPECT_EQ(Done(), int(kUndoDepthLimit + 8));
    UndoLastAction();
    for (ts_actor* m : many)
        EXPECT_EQ(X(m), 0.0f);
    RedoLastAction();

    // A group of three, then the limit's worth of single steps: the group goes whole.
    ts_actor* trio[3] = {Actor("t0", root), Actor("t1", root), Actor("t2", root)};
    const uint32_t group = NewUndoGroup();
    for (ts_actor* t : trio)
        Push(t, 2.0f, kUndoTranslation, group);
    for (uint32_t i = 0; i < kUndoDepthLimit; ++i)
        Push(Actor("s", root), 3.0f);
    EXPECT_EQ(Done(), int(kUndoDepthLimit));
    for (uint32_t i = 0; i < kUndoDepthLimit + 1; ++i)
        UndoLastAction();
    for (ts_actor* t : trio)
        EXPECT_EQ(X(t), 2.0f) << "no record of the dropped group is left to take back";
    EXPECT_EQ(X(many.front()), 1.0f);
}

TEST_F(UndoStackTest, RedoChainCases)
{
    struct Case
    {
        const char* name;
        int pushes; // of distinct actors
        int undos;
        bool pushAfter;
        int redos;
        int done;   // records done at the end
        int undone; // records that redo could still carry out
    };
    static const Case kCases[] = {
        {"undo twice then push frees the two", 4, 2, true, 1, 3, 0},
        {"undo everything then push leaves one", 3, 3, true, 1, 1, 0},
        {"undo everything then redo once", 3, 3, false, 1, 1, 2},
        {"undo one, redo one", 3, 1, false, 1, 3, 0},
        {"redo with nothing undone", 2, 0, false, 3, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        InitUndoStack();
        ts_actor* root = Actor("root");
        std::vector<ts_actor*> actors;
        for (int i = 0; i < c.pushes; ++i) {
            actors.push_back(Actor("x", root));
            Push(actors.back(), float(i + 1));
        }
        for (int i = 0; i < c.undos; ++i)
            UndoLastAction();
        if (c.pushAfter)
            Push(Actor("y", root), 100.0f);
        for (int i = 0; i < c.redos; ++i)
            RedoLastAction();
        EXPECT_EQ(Done(), c.done);
        EXPECT_EQ(Undone(), c.undone);
    }
}

TEST_F(UndoStackTest, EverythingUndoneThenRedoMakesTheFirstRecordNewestAndOldest)
{
    ts_actor* a = Actor("a");
    ts_actor* b = Actor("b");
    Push(a, 1.0f);
    Push(b, 2.0f);
    UndoLastAction();
    UndoLastAction();
    EXPECT_EQ(Undone(), 0) << "no record is done, so the redo walk visits nothing";
    RedoLastAction();
    EXPECT_EQ(X(a), 1.0f);
    EXPECT_EQ(X(b), 0.0f);
    EXPECT_EQ(Done(), 1);
    RedoLastAction();
    EXPECT_EQ(X(b), 2.0f);
    EXPECT_EQ(Done(), 2);
}

TEST_F(UndoStackTest, CallbackStepsCallTheirOwnCallbacks)
{
    static std::vector<std::string> calls;
    calls.clear();
    UndoRecord* r = AllocUndoRecord();
    r->kind = kUndoCallbackStep;
    r->actor = nullptr;
    r->flags = 0;
    r->context = &calls;
    r->redo = [](UndoRecord* rec) {
        static_cast<std::vector<std::string>*>(rec->context)->push_back("redo");
    };
    r->undo = [](UndoRecord* rec) {
        static_cast<std::vector<std::string>*>(rec->context)->push_back("undo");
    };
    PushUndoRecord(r);
    UndoLastAction();
    RedoLastAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"redo", "undo", "redo"}));
    EXPECT_STREQ(DescribeUndoRecord(r), "");
}

TEST_F(UndoStackTest, Descriptions)
{
    ts_actor* named = Actor("wheel");
    ts_actor* unnamed = Actor(nullptr);
    const std::string longName(400, 'n');
    ts_actor* longNamed = Actor(longName.c_str());
    struct Case
    {
        ts_actor* actor;
        uint16_t operation;
        std::string text;
    };
    const std::string cut = "Rotation of '" + std::string(255 - 14, 'n') + "'";
    const Case kCases[] = {
        {named, kUndoTranslation, "Translation of 'wheel'"},
        {named, kUndoScaling, "Scaling of 'wheel'"},
        {named, kUndoShearing, "Shearing of 'wheel'"},
        {unnamed, kUndoTranslation, "Translation of '(unlabelled)'"},
        {named, 0x70, " of 'wheel'"},
        {longNamed, kUndoRotation, cut},
    };
    for (const Case& c : kCases) {
        UndoRecord record{};
        record.kind = kUndoTransformStep;
        record.actor = c.actor;
        record.flags = c.operation;
        EXPECT_EQ(DescribeUndoRecord(&record), c.text);
    }
    EXPECT_EQ(std::string(DescribeUndoRecord(nullptr)), "");
    EXPECT_EQ(cut.size(), 255u);
}

TEST_F(UndoStackTest, ComposeModeTurnsAboutTheModelCentreAndUndoPutsTheActorBack)
{
    ts_actor* a = Actor("a", nullptr, TS_ACTOR_MODEL);
    a->t.t.mat.m[3][1] = 5.0f;
    UndoRecord* r = AllocUndoRecord();
    r->kind = kUndoTransformStep;
    r->actor = a;
    r->flags = kUndoComposeMode | kUndoTranslation;
    r->newTransform.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&r->newTransform.t.mat);
    r->newTransform.t.mat.m[3][0] = 2.0f;
    PushUndoRecord(r);
    EXPECT_EQ(X(a), 2.0f);
    EXPECT_EQ(a->t.t.mat.m[3][1], 5.0f);
    UndoLastAction();
    EXPECT_EQ(X(a), 0.0f);
    EXPECT_EQ(a->t.t.mat.m[3][1], 5.0f);
}

TEST_F(UndoStackTest, DroppingAnActorsRecordsKeepsTheRestInOrder)
{
    ts_actor* a = Actor("a");
    ts_actor* b = Actor("b");
    ts_actor* c = Actor("c");
    Push(a, 1.0f);
    Push(b, 2.0f);
    Push(a, 3.0f, kUndoRotation);
    Push(c, 4.0f);
    UndoLastAction(); // c undone
    DropUndoRecordsOfActors({a});
    EXPECT_EQ(Done(), 1);
    EXPECT_EQ(Undone(), 1);
    RedoLastAction();
    EXPECT_EQ(X(c), 4.0f);
    UndoLastAction();
    UndoLastAction();
    EXPECT_EQ(X(b), 0.0f);
    EXPECT_EQ(X(a), 3.0f) << "a's records are gone, so undo no longer reaches it";

    // Dropping the only undone record ends redo; dropping everything empties the stack.
    DropUndoRecordsOfActors({c});
    RedoLastAction();
    EXPECT_EQ(X(b), 2.0f);
    DropUndoRecordsOfActors({b, c});
    EXPECT_EQ(Done(), 0);
    UndoLastAction();
    RedoLastAction();
    EXPECT_EQ(X(b), 2.0f);
}

// Random pushes, undos and redos over three actors against a reference: a list of steps (actor,
// operation, before, after) with a cursor, folding a step into the last one of the same actor and
// operation and keeping at most 32 done steps.
TEST_F(UndoStackTest, RandomRunsMatchTheReference)
{
    struct Step
    {
        int actor;
        uint16_t operation;
        float before;
        float after;
    };
    std::mt19937 random(20261206);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        InitUndoStack();
        ts_actor* root = Actor("root");
        ts_actor* actors[3] = {Actor("a", root), Actor("b", root), Actor("c", root)};
        float state[3] = {0, 0, 0};
        std::vector<Step> steps;
        size_t cursor = 0;
        for (int op = 0; op < 200; ++op) {
            const int what = int(random() % 10);
            if (what < 5) {
                const int k = int(random() % 3);
                const uint16_t operation = random() % 3 == 0 ? kUndoRotation : kUndoTranslation;
                const float x = float(random() % 1000);
                Push(actors[k], x, operation);
                steps.resize(cursor);
                if (cursor > 0 && steps[cursor - 1].actor == k &&
                    steps[cursor - 1].operation == operation) {
                    steps[cursor - 1].after = x;
                } else {
                    steps.push_back({k, operation, state[k], x});
                    ++cursor;
                    if (steps.size() > kUndoDepthLimit) {
                        steps.erase(steps.begin());
                        --cursor;
                    }
                }
                state[k] = x;
            } else if (what < 8) {
                UndoLastAction();
                if (cursor > 0) {
                    --cursor;
                    state[steps[cursor].actor] = steps[cursor].before;
                }
            } else {
                RedoLastAction();
                if (cursor < steps.size()) {
                    state[steps[cursor].actor] = steps[cursor].after;
                    ++cursor;
                }
            }
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(X(actors[k]), state[k]) << "operation " << op << " actor " << k;
            ASSERT_EQ(Done(), int(cursor)) << "operation " << op;
            // The redo walk starts after the newest done record, so it sees nothing while no
            // record is done.
            ASSERT_EQ(Undone(), cursor == 0 ? 0 : int(steps.size() - cursor)) << "operation " << op;
        }
    }
}
