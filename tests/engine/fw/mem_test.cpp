// The allocator table and the memory functions over it.
#include "fw_fixture.h"

#include <cstdlib>

// Under the address sanitizer a request the allocator cannot meet returns NULL, as plain malloc
// does, instead of ending the test program.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

using MemTest = FwTest;

// DirtyAllocate fills the block and 8 bytes beyond it with 0xAA, so any zero bytes the test reads
// must have been written by the engine. It ignores the class argument.
static void* DirtyAllocate(size_t size, uint8_t)
{
    void* p = std::malloc(size + 8);
    if (p != nullptr)
        std::memset(p, 0xAA, size + 8);
    return p;
}

// FailingAllocate fails every request and reports nothing, so any failure message would have to
// come from the engine.
static void* FailingAllocate(size_t, uint8_t)
{
    return nullptr;
}

static void PlainFree(void* block)
{
    std::free(block);
}
// Inquire returns 1000 plus the class it is given, so the test can see which class TsMemInquire
// passed on.
static size_t Inquire(uint8_t res_class)
{
    return 1000u + res_class;
}

// The null final entry leaves these allocators without an align function, so TsMemAlign answers 0
// for them.
static const ts_allocator kDirtyAllocator = {"dirty", DirtyAllocate, PlainFree, Inquire, nullptr};
static const ts_allocator kFailingAllocator = {"failing", FailingAllocate, PlainFree, Inquire,
                                               nullptr};

TEST_F(MemTest, AllocatorSetReturnsThePreviousAndNullInstallsMalloc)
{
    // TsAllocatorSet returns the allocator it replaces; the fixture starts each test with the
    // standard one, whose identifier is "malloc".
    const ts_allocator* standard = TsAllocatorSet(&kDirtyAllocator);
    ASSERT_NE(standard, nullptr);
    EXPECT_STREQ(standard->identifier, "malloc");
    // Passing NULL puts the standard allocator back and returns the dirty one; the standard
    // allocator's inquire answers 0 and its alignment is at least 16.
    EXPECT_EQ(TsAllocatorSet(NULL), &kDirtyAllocator);
    EXPECT_EQ(TsMemInquire(TS_MEMORY_APPLICATION), 0u);
    EXPECT_GE(TsMemAlign(TS_MEMORY_APPLICATION), 16u);
}

TEST_F(MemTest, AllocateClearsWhatTheAllocatorGives)
{
    TsAllocatorSet(&kDirtyAllocator);
    // The dirty allocator hands over 0xAA bytes, so all 40 bytes being zero shows that
    // TsMemAllocate clears the block itself.
    unsigned char* p = (unsigned char*)TsMemAllocate(40, TS_MEMORY_APPLICATION);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(p[i], 0);
    TsMemFree(p);
    // Here 3 elements of 7 bytes give 21 bytes, all of which must read zero.
    unsigned char* q = (unsigned char*)TsMemCalloc(3, 7, TS_MEMORY_APPLICATION);
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 21; i++)
        ASSERT_EQ(q[i], 0);
    TsMemFree(q);
    // TsMemInquire goes through the installed allocator's inquire function.
    EXPECT_EQ(TsMemInquire(TS_MEMORY_POOL), 1023u);
    EXPECT_EQ(TsMemAlign(TS_MEMORY_POOL), 0u); // no align function: no guarantee
}

TEST_F(MemTest, FailedAllocationReturnsNullThroughEveryLayer)
{
    TsAllocatorSet(&kFailingAllocator);
    EXPECT_EQ(TsMemAllocate(8, TS_MEMORY_APPLICATION), nullptr);
    // TsMemStrDup returns null when its allocation fails.
    EXPECT_EQ(TsMemStrDup("x"), nullptr);
    // The standard allocator is put back so the rest of the test and the teardown use malloc
    // again.
    TsAllocatorSet(NULL);
    EXPECT_TRUE(Failures().empty()); // this allocator reports nothing; the engine adds nothing
}

TEST_F(MemTest, StandardAllocatorReportsTheSizeAndClassItCouldNotGive)
{
    // A request for 2^62 bytes cannot be met; with the sanitizer option above, malloc returns null
    // here instead of ending the program. The failure message gives the size and the class as
    // plain numbers.
    const size_t huge = (size_t)1 << 62;
    EXPECT_EQ(TsMemAllocate(huge, TS_MEMORY_APPLICATION), nullptr);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0],
              "Failure: TsStdlibAllocate: failed with size=" + std::to_string(huge) + ", type=128");
}

TEST_F(MemTest, CallocThatOverflowsIsRefused)
{
    // SIZE_MAX/2 times 3 overflows size_t, so TsMemCalloc refuses the request under its own name;
    // only the prefix of the message is checked.
    EXPECT_EQ(TsMemCalloc(SIZE_MAX / 2, 3, TS_MEMORY_APPLICATION), nullptr);
    ASSERT_EQ(Failures().size(), 1u);
    EXPECT_EQ(Failures()[0].rfind("Failure: TsMemCalloc: ", 0), 0u);
}

TEST_F(MemTest, UnregisteredClassAndNullBlockAreAssertions)
{
    // Class 99 is not registered, so TsMemAllocate asserts and returns null.
    EXPECT_EQ(TsMemAllocate(8, 99), nullptr);
    EXPECT_TRUE(AssertedOnce("fw.resource_class_index[type] != NULL"));
    DiagRecord::Clear();
    // Unlike free, TsMemFree treats a null block as an assertion.
    TsMemFree(NULL);
    EXPECT_TRUE(AssertedOnce("block != NULL"));
}

TEST_F(MemTest, StrDupCopiesIntoPlainMemory)
{
    // The copy lives in memory from TsMemAllocate, so it must be released with TsMemFree.
    char* copy = TsMemStrDup("wheel");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "wheel");
    TsMemFree(copy);
}
