// Exception frames: a stack of saved execution contexts for C-style code. A frame is a parentless
// EXCEPTION_HANDLER block, so resources allocated under it (_TsExceptionResource) go with it.
// Throwing copies the top frame's context before freeing the frame, then resumes there.
#include "fw_state.h"

#include <csetjmp>

static ts_exception_frame* frame_top;
static void* thrown_value;

ts_exception_frame* _TsExceptionBegin(void)
{
    ts_exception_frame* frame = (ts_exception_frame*)TsResAllocate(NULL, sizeof(ts_exception_frame),
                                                                   TS_MEMORY_EXCEPTION_HANDLER);
    if (frame == NULL)
        return NULL;
    frame->next = frame_top;
    frame_top = frame;
    return frame;
}

void _TsExceptionEnd(void)
{
    ts_exception_frame* frame = frame_top;
    if (frame == NULL) {
        TsFailure("Unhandled exception: %d", 0);
        return;
    }
    frame_top = frame->next;
    TsResFree(frame);
}

void _TsExceptionThrow(int type, void* value)
{
    ts_exception_frame* frame = frame_top;
    if (frame == NULL) {
        TsFailure("Unhandled exception: %d", type);
        return;
    }
    ts_exception_frame copy = *frame;
    frame_top = frame->next;
    TsResFree(frame);
    thrown_value = value;
    std::longjmp(copy.context, type);
}

int _TsExceptionValueFetch(int type, void** value)
{
    if (type != 0 && value != NULL)
        *value = thrown_value;
    return type;
}

void* _TsExceptionResource(void)
{
    return frame_top;
}
