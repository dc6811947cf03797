// CFlagSet: storage sizes, out-of-range flags, counting up to and past the count, AND of sets of
// equal and unequal sizes, clearing, and moves that leave one owner of the bytes.
#include "app/glue/FlagSet.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

// Builds a set of n flags with the listed indexes set.
static CFlagSet SetOf(uint32_t n, const std::vector<uint32_t>& flags)
{
    CFlagSet set(n);
    for (uint32_t i : flags)
        set.Set(i);
    return set;
}

TEST(FlagSet, TakesOneByteMoreThanTheFlagsNeedAndNoneWhenEmpty)
{
    struct Case
    {
        uint32_t n;
        uint32_t bytes;
    };
    // A non-empty set takes n / 8 + 1 bytes, so 7 flags need 1 byte, 8 and 9 need 2, and 16 and 17
    // need 3. An empty set takes none.
    static const Case kCases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 2}, {9, 2}, {16, 3}, {17, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.n);
        CFlagSet set(c.n);
        EXPECT_EQ(set.Count(), c.n);
        EXPECT_EQ(set.ByteCount(), c.bytes);
        EXPECT_EQ(set.CountSet(), 0u);
        // The loop reaches index n, one past the last flag, which also reads as clear.
        for (uint32_t i = 0; i <= c.n; i++)
            EXPECT_EQ(set.IsSet(i), 0);
    }
}

TEST(FlagSet, SetsFlagsInsideTheCountOnly)
{
    for (uint32_t n : {0u, 7u, 8u}) {
        SCOPED_TRACE(n);
        CFlagSet set(n);
        set.Set(n); // one past the last flag: ignored
        set.Set(n + 1);
        // The largest index is ignored as well; it does not wrap round to a flag inside the set.
        set.Set(0xFFFFFFFFu);
        EXPECT_EQ(set.IsSet(n), 0);
        EXPECT_EQ(set.CountSet(), 0u);
        EXPECT_EQ(set.CountSetUpTo(n), 0u);
        if (n == 0)
            continue;
        set.Set(n - 1);
        set.Set(0);
        set.Set(0); // twice is once
        EXPECT_NE(set.IsSet(0), 0);
        EXPECT_NE(set.IsSet(n - 1), 0);
        EXPECT_EQ(set.CountSet(), n == 1 ? 1u : 2u);
    }
}

TEST(FlagSet, CountsUpToAnIndexInclusively)
{
    // Flags 0, 3, 7 and 8 of 9.
    const CFlagSet set = SetOf(9, {0, 3, 7, 8});
    struct Case
    {
        const char* name;
        uint32_t i;
        uint32_t count;
    };
    static const Case kCases[] = {
        {"first flag, set", 0, 1},
        {"a clear flag", 2, 1},
        {"rank of a set flag", 3, 2},
        {"across the byte edge", 7, 3},
        {"last flag", 8, 4},
        {"the count itself: all set flags", 9, 4},
        {"count + 1", 10, 0xFFFFFFFFu},
        {"far past", 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.CountSetUpTo(c.i), c.count);
    }
    EXPECT_EQ(set.CountSet(), 4u);

    for (uint32_t n : {0u, 7u, 8u}) {
        SCOPED_TRACE(n);
        // A full set of 8 flags needs the second byte, so counting up to n and to n + 1 still
        // follows the rule.
        CFlagSet full(n);
        for (uint32_t i = 0; i < n; i++)
            full.Set(i);
        EXPECT_EQ(full.CountSet(), n);
        EXPECT_EQ(full.CountSetUpTo(n), full.CountSet());
        EXPECT_EQ(full.CountSetUpTo(n + 1), 0xFFFFFFFFu);
    }
}

TEST(FlagSet, AndsOnlySetsOfTheSameCount)
{
    const CFlagSet a = SetOf(10, {1, 2, 5, 9});
    const CFlagSet b = SetOf(10, {2, 5, 6});
    const CFlagSet shorter = SetOf(9, {1, 2, 5});
    const CFlagSet longer = SetOf(11, {1, 2, 5, 9});

    // The target's own flags 0 and 9 are replaced by a AND b, which is 2 and 5.
    CFlagSet target = SetOf(10, {0, 9});
    target.And(&a, &b);
    EXPECT_EQ(target.CountSet(), 2u);
    EXPECT_NE(target.IsSet(2), 0);
    EXPECT_NE(target.IsSet(5), 0);
    EXPECT_EQ(target.IsSet(0), 0);
    EXPECT_EQ(target.IsSet(9), 0);

    struct Case
    {
        const char* name;
        const CFlagSet* a;
        const CFlagSet* b;
    };
    // Operands of a different count, or a null one, leave the target exactly as it was.
    const Case kCases[] = {
        {"first shorter", &shorter, &b},
        {"second longer", &a, &longer},
        {"first missing", nullptr, &b},
        {"second missing", &a, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CFlagSet unchanged = SetOf(10, {0, 9});
        unchanged.And(c.a, c.b);
        EXPECT_EQ(unchanged.CountSet(), 2u);
        EXPECT_NE(unchanged.IsSet(0), 0);
        EXPECT_NE(unchanged.IsSet(9), 0);
    }

    // The target may be one of the operands; empty sets AND to nothing.
    CFlagSet self = SetOf(10, {1, 2, 5, 9});
    // The target may also be an operand: {1, 2, 5, 9} AND {2, 5, 6} leaves 2 and 5.
    self.And(&self, &b);
    EXPECT_EQ(self.CountSet(), 2u);
    CFlagSet empty(0);
    empty.And(&empty, &empty);
    EXPECT_EQ(empty.CountSet(), 0u);
}

TEST(FlagSet, ClearAllClearsEveryFlag)
{
    // The flags are spread over all three bytes, and clearing them keeps the count at 17.
    CFlagSet set = SetOf(17, {0, 8, 16});
    set.ClearAll();
    EXPECT_EQ(set.CountSet(), 0u);
    EXPECT_EQ(set.Count(), 17u);
    CFlagSet empty(0);
    empty.ClearAll();
    EXPECT_EQ(empty.CountSet(), 0u);
}

TEST(FlagSet, MovingHandsTheBytesOverAndLeavesAnEmptySet)
{
    CFlagSet source = SetOf(12, {3, 11});
    // The move leaves the source with count 0 and no bytes; a later Set on it falls outside the
    // count and is ignored.
    CFlagSet moved(std::move(source));
    EXPECT_EQ(moved.Count(), 12u);
    EXPECT_EQ(moved.CountSet(), 2u);
    EXPECT_EQ(source.Count(), 0u);     // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_EQ(source.ByteCount(), 0u); // NOLINT(bugprone-use-after-move)
    source.Set(0);                     // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.CountSet(), 0u);  // NOLINT(bugprone-use-after-move)

    CFlagSet assigned(3);
    assigned.Set(1);
    // Move assignment replaces the 3-flag set, so the target takes on the source's 12 flags.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Count(), 12u);
    EXPECT_NE(assigned.IsSet(11), 0);
    EXPECT_EQ(moved.Count(), 0u); // NOLINT(bugprone-use-after-move)

    // Copying is not allowed, so only a move can hand the bytes to another set, leaving one owner.
    static_assert(!std::is_copy_constructible_v<CFlagSet>);
    static_assert(!std::is_copy_assignable_v<CFlagSet>);
}
