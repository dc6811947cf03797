// Exception frames: a throw resumes at the innermost frame with its type and value and leaves the
// outer frames; a throw or an end with no frame is reported.
#include "fw_fixture.h"

#include <csetjmp>

using ExceptionTest = FwTest;

// Throws from a nested call, as engine code would.
static void ThrowFromBelow(int type, void* value)
{
    _TsExceptionThrow(type, value);
}

TEST_F(ExceptionTest, ThrowResumesAtTheInnerFrameAndKeepsTheOuter)
{
    static int payload = 42;
    volatile int resumedWith = -1;
    ts_exception_frame* outer = _TsExceptionBegin();
    ASSERT_NE(outer, nullptr);
    ts_exception_frame* inner = _TsExceptionBegin();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(_TsExceptionResource(), inner);
    if (setjmp(inner->context) == 0) {
        ThrowFromBelow(7, &payload);
        ADD_FAILURE() << "the throw returned";
    } else {
        resumedWith = 7;
    }
    EXPECT_EQ(resumedWith, 7);
    void* value = nullptr;
    EXPECT_EQ(_TsExceptionValueFetch(7, &value), 7);
    EXPECT_EQ(value, &payload);
    EXPECT_EQ(_TsExceptionResource(), outer);
    _TsExceptionEnd();
    EXPECT_EQ(_TsExceptionResource(), nullptr);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ExceptionTest, SetjmpReturnsTheThrownType)
{
    ts_exception_frame* frame = _TsExceptionBegin();
    ASSERT_NE(frame, nullptr);
    volatile int caught = 0;
    switch (setjmp(frame->context)) {
    case 0:
        ThrowFromBelow(3, nullptr);
        break;
    case 3:
        caught = 3;
        break;
    default:
        caught = -1;
        break;
    }
    EXPECT_EQ(caught, 3);
    EXPECT_EQ(_TsExceptionResource(), nullptr);
}

TEST_F(ExceptionTest, ResourcesUnderAFrameGoWithIt)
{
    ts_exception_frame* frame = _TsExceptionBegin();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TsResClass(frame), TS_MEMORY_EXCEPTION_HANDLER);
    char* name = TsResStrDup(_TsExceptionResource(), "dies with the frame");
    EXPECT_EQ(TsResIsChild(frame, name), 1);
    _TsExceptionEnd(); // the sanitizer build reports the string if it outlived the frame
}

TEST_F(ExceptionTest, ThrowOrEndWithoutAFrameIsReported)
{
    _TsExceptionThrow(5, nullptr);
    _TsExceptionEnd();
    ASSERT_EQ(Failures().size(), 2u);
    EXPECT_EQ(Failures()[0], "Failure: Unhandled exception: 5");
    EXPECT_EQ(Failures()[1], "Failure: Unhandled exception: 0");
}

TEST_F(ExceptionTest, ValueFetchTouchesNothingForTypeZero)
{
    void* value = &value;
    EXPECT_EQ(_TsExceptionValueFetch(0, &value), 0);
    EXPECT_EQ(value, &value);
    EXPECT_EQ(_TsExceptionValueFetch(4, NULL), 4);
}
