// The smoothing groups dialog's logic: the counts and states over a face selection, the faces it
// reads through the highlight copy, the click cycle with the check rule, and applying states.
#include "app/tools/SmoothingGroupStates.h"

#include "ToolsFixture.h"

using namespace tools_test;

namespace {

class SmoothingGroupStatesTest : public ToolsTest
{
protected:
    // Four separate triangles with the given smoothing words, on an actor of their own.
    ts_actor* Faces(std::vector<uint16_t> words)
    {
        std::vector<ts_vector3> p;
        std::vector<Tri> t;
        for (size_t i = 0; i < words.size(); ++i) {
            const float x = float(3 * i);
            const uint16_t b = uint16_t(p.size());
            p.insert(p.end(), {V(x, 0, 0), V(x + 1, 0, 0), V(x, 0, 1)});
            t.push_back({b, uint16_t(b + 2), uint16_t(b + 1)});
        }
        ts_model* m = MakeModel(p, t);
        for (size_t i = 0; i < words.size(); ++i)
            m->faces[i].smoothing = words[i];
        return ModelActor(m);
    }
};

} // namespace

TEST_F(SmoothingGroupStatesTest, CountsGiveEachBitItsState)
{
    ts_actor* a = Faces({0x0001, 0x0003, 0x8001, 0x0000});
    SelectionSet* set = FaceSet(a, {0, 1, 2});
    SmoothingGroupStates states;
    ASSERT_TRUE(CountSmoothingGroups(set, &states));
    EXPECT_EQ(states.selectedFaces, 3u);
    EXPECT_EQ(states.count[0], 3u);
    EXPECT_EQ(states.state[0], kSmoothingBitSet);
    EXPECT_EQ(states.count[1], 1u);
    EXPECT_EQ(states.state[1], kSmoothingBitMixed);
    EXPECT_EQ(states.count[15], 1u);
    EXPECT_EQ(states.state[15], kSmoothingBitMixed);
    EXPECT_EQ(states.state[7], kSmoothingBitClear);
}

TEST_F(SmoothingGroupStatesTest, WithoutSelectedFacesTheStatesStayAndTheCountsClear)
{
    ts_actor* a = Faces({0x0001});
    SmoothingGroupStates states;
    ASSERT_TRUE(CountSmoothingGroups(FaceSet(a), &states));
    SelectionSet* empty = FaceSet(a, {0});
    RemoveFromSelectionSet(empty, 0, 1);
    EXPECT_FALSE(CountSmoothingGroups(empty, &states));
    EXPECT_FALSE(CountSmoothingGroups(nullptr, &states));
    EXPECT_EQ(states.state[0], kSmoothingBitSet);
    EXPECT_EQ(states.count[0], 0u);
    EXPECT_EQ(states.selectedFaces, 0u);
}

TEST_F(SmoothingGroupStatesTest, AUniformBitNeverTurnsMixed)
{
    ts_actor* a = Faces({0x0003, 0x0001});
    SmoothingGroupStates states;
    ASSERT_TRUE(CountSmoothingGroups(FaceSet(a), &states));
    // Bit 0 is on both faces, bit 2 on neither, bit 1 on one: clicks cycle clear, set, mixed.
    for (int bit : {0, 2}) {
        SCOPED_TRACE(bit);
        std::vector<int> seen;
        for (int click = 0; click < 4; ++click) {
            states.state[bit] = NextSmoothingBitState(states.state[bit]);
            ApplySmoothingCheckRule(&states);
            seen.push_back(states.state[bit]);
        }
        const std::vector<int> expected =
            bit == 0 ? std::vector<int>{0, 1, 0, 1} : std::vector<int>{1, 0, 1, 0};
        EXPECT_EQ(seen, expected);
    }
    std::vector<int> seen;
    for (int click = 0; click < 3; ++click) {
        states.state[1] = NextSmoothingBitState(states.state[1]);
        ApplySmoothingCheckRule(&states);
        seen.push_back(states.state[1]);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST_F(SmoothingGroupStatesTest, ApplyClearsSetsOrKeepsEachBit)
{
    ts_actor* a = Faces({0x0005, 0x0102, 0xFFFF});
    SelectionSet* set = FaceSet(a, {0, 1}, false);
    SmoothingGroupStates states;
    ASSERT_TRUE(CountSmoothingGroups(set, &states));
    const SmoothingGroupStates counted = states;

    // Every box left mixed changes nothing.
    for (int& s : states.state)
        s = kSmoothingBitMixed;
    ApplySmoothingGroupStates(set, states);
    EXPECT_EQ(a->model->faces[0].smoothing, 0x0005);
    EXPECT_EQ(a->model->faces[1].smoothing, 0x0102);

    states = counted;
    states.state[0] = kSmoothingBitClear; // was on face 0
    states.state[3] = kSmoothingBitSet;   // was on neither
    states.state[8] = kSmoothingBitMixed; // stays on face 1 only
    states.state[15] = kSmoothingBitSet;
    ApplySmoothingGroupStates(set, states);
    EXPECT_EQ(a->model->faces[0].smoothing, 0x8000 | 0x0008 | 0x0004);
    EXPECT_EQ(a->model->faces[1].smoothing, 0x8000 | 0x0100 | 0x0008 | 0x0002);
    EXPECT_EQ(a->model->faces[2].smoothing, 0xFFFF); // not selected
}

TEST_F(SmoothingGroupStatesTest, TheHighlightCopyIsReadWhileHighlightedAndKeptInStep)
{
    ts_actor* a = Faces({0x0001, 0x0001});
    ts_material* own = TsMaterialAllocate("own");
    for (uint32_t f = 0; f < a->model->nfaces; ++f)
        a->model->faces[f].material = own;
    SelectionSet* set = FaceSet(a);
    ts_model* copy = set->highlightModel;
    ASSERT_NE(copy, nullptr);
    SetSelectionHighlight(set, 0, set->count, kHighlightOn);
    copy->faces[1].smoothing = 0x0004; // an edit on the copy not yet committed
    EXPECT_EQ(SmoothingFaceOfItem(set, 1), &copy->faces[1]);
    SmoothingGroupStates states;
    ASSERT_TRUE(CountSmoothingGroups(set, &states));
    EXPECT_EQ(states.count[2], 1u);

    // Not highlighted: the model's face is read; a change reaches both, so a later commit keeps
    // it.
    SetSelectionHighlight(set, 0, set->count, kHighlightOff);
    EXPECT_EQ(SmoothingFaceOfItem(set, 1), &a->model->faces[1]);
    ASSERT_TRUE(CountSmoothingGroups(set, &states));
    states.state[4] = kSmoothingBitSet;
    ApplySmoothingGroupStates(set, states);
    CommitSelectionFaces(set, 0, 0);
    EXPECT_EQ(a->model->faces[0].smoothing, 0x0011);
    EXPECT_EQ(a->model->faces[1].smoothing, 0x0011);
    EXPECT_EQ(SmoothingFaceOfItem(set, 2), nullptr);
}
