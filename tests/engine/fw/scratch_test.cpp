// The scratch buffer's lending rules and growth, and the scratch string.
#include "fw_fixture.h"

using ScratchTest = FwTest;

TEST_F(ScratchTest, BufferGrowsOnlyForALargerRequest)
{
    void* a = TsScratchAllocate(100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TsResClass(a), TS_MEMORY_SCRATCH);
    EXPECT_EQ(TsResIsChild(fw.res, a), 1);
    // The scratch buffer is 16-byte aligned.
    EXPECT_EQ((uintptr_t)a % 16, 0u);
    TsScratchFree(a);
    void* b = TsScratchAllocate(50);
    // 50 fits in the 100-byte buffer, so the same buffer is lent again.
    EXPECT_EQ(b, a);
    // Inquire reports the buffer's size, still 100, not the last request.
    EXPECT_EQ(TsScratchInquire(), 100u);
    TsScratchFree(b);
    void* c = TsScratchAllocate(200);
    ASSERT_NE(c, nullptr);
    // A larger request replaces the buffer with one of the new size.
    EXPECT_EQ(TsScratchInquire(), 200u);
    EXPECT_GE(TsResSize(c), 200u);
    TsScratchFree(c);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(ScratchTest, SecondUserWhileLentIsRefused)
{
    char* lent = (char*)TsScratchAllocate(64);
    ASSERT_NE(lent, nullptr);
    // Only one user at a time: any request while the buffer is lent is refused with a failure,
    // whatever its size.
    EXPECT_EQ(TsScratchAllocate(16), nullptr);
    EXPECT_EQ(TsScratchAllocate(1000), nullptr); // would have replaced the lent buffer
    ASSERT_EQ(Failures().size(), 2u);
    EXPECT_EQ(Failures()[0], "Failure: Scratchpad not available");
    std::memset(lent, 'x', 64); // still the lender's memory
    EXPECT_EQ(TsScratchInquire(), 64u);
    TsScratchFree(lent);
    // Once freed, the same buffer is lent again for a request that fits.
    EXPECT_EQ(TsScratchAllocate(16), lent);
    TsScratchFree(lent);
}

TEST_F(ScratchTest, FreeOfAnotherPointerKeepsTheBufferLent)
{
    char* lent = (char*)TsScratchAllocate(32);
    char other[8];
    // Freeing a pointer other than the lent one asserts and leaves the loan in place, so the next
    // request is still refused.
    TsScratchFree(other);
    EXPECT_TRUE(AssertedOnce("fw.scratch_ptr == scratch"));
    EXPECT_EQ(TsScratchAllocate(8), nullptr);
    TsScratchFree(lent);
}

TEST_F(ScratchTest, FlushReleasesTheBufferButNotWhileLent)
{
    char* lent = (char*)TsScratchAllocate(32);
    TsScratchFlush();
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0], "Failure: Scratchpad cannot be flushed while in use");
    // The refused flush left the lent block sound.
    EXPECT_EQ(TsResCheck(lent, 1), 1);
    EXPECT_EQ(TsScratchInquire(), 32u);
    TsScratchFree(lent);
    TsScratchFlush();
    // A flush with no loan releases the buffer: size 0 and no scratch pointer.
    EXPECT_EQ(TsScratchInquire(), 0u);
    EXPECT_EQ(fw.scratch_ptr, nullptr);
    EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(ScratchTest, ScratchStringIsAFixedBufferOf512)
{
    EXPECT_EQ(TsScratchStringSize(), 512u);
    char* s = TsScratchString();
    // Every call returns the same buffer, and 511 characters plus the terminator fill it exactly.
    EXPECT_EQ(s, TsScratchString());
    std::memset(s, 'y', 511);
    s[511] = 0;
    EXPECT_EQ(std::strlen(TsScratchString()), 511u);
}

// The buffer is not cleared (its users fill it before reading): made over memory that held other
// bytes, it is still a sound resource block, found from its address like any other.
TEST_F(ScratchTest, BufferOverUsedMemoryIsASoundBlock)
{
    const size_t size = 300000;
    // Fills and frees a block of this class, so the memory the allocator gives out next may still
    // hold 0xA5 bytes.
    void* used = TsMemAllocate(size + 256, TS_MEMORY_SCRATCH);
    ASSERT_NE(used, nullptr);
    std::memset(used, 0xA5, size + 256);
    TsMemFree(used);
    uint8_t* a = (uint8_t*)TsScratchAllocate(size);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TsResClass(a), TS_MEMORY_SCRATCH);
    EXPECT_EQ(TsResIsChild(fw.res, a), 1);
    EXPECT_GE(TsResSize(a), size);
    std::memset(a, 0xFF, size);
    EXPECT_EQ(TsResCheck(a, 0), 1);
    TsScratchFree(a);
    TsScratchFlush();
    EXPECT_TRUE(Failures().empty());
}
