// Name patterns and name registries: the pattern table, agreement with the recursive definition,
// and the registry's order of finding and enumerating, its hook and its counts.
#include "fw_fixture.h"

#include <functional>

// [SECTION] Patterns

TEST(NamePattern, MatchesTheTableOfCases)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        const char* text;
        int match;
    };
    // Letters match without regard to ASCII case. '?' takes exactly one character, and '*' takes
    // any run, empty included. A '/' ends the pattern and requires the name to end there too.
    static const Case kCases[] = {
        {"star matches empty", "*", "", 1},
        {"star matches anything", "*", "WHEEL", 1},
        {"case is ignored", "a*", "A", 1},
        {"lower name, upper pattern", "WHEEL", "wheel", 1},
        {"question needs one", "?", "", 0},
        {"question takes one", "?", "x", 1},
        {"question takes only one", "?", "xy", 0},
        {"slash ends the pattern", "wheel/left", "wheel", 1},
        {"slash needs the name ended", "wheel/left", "wheelie", 0},
        {"slash at the start", "/x", "", 1},
        {"stars split", "a*b*c", "AxxBcc", 1},
        {"stars need every part", "a*b*c", "ab", 0},
        {"star takes the last c", "*c", "abcabc", 1},
        {"prefix only", "ab", "abc", 0},
        {"longer pattern", "abcd", "abc", 0},
        {"star at the end", "car*", "car", 1},
        {"several stars", "**?**", "z", 1},
        {"star then question", "*?x", "ax", 1},
        {"no folding of other characters", "[", "{", 0},
        {"no folding beyond ascii", "\xe4", "\xc4", 0},
        {"empty matches empty", "", "", 1},
        {"empty needs empty", "", "a", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TsNamePatternMatch(c.pattern, c.text), c.match);
    }
    // A null pattern matches any name, null included, while a null name fails even "*".
    EXPECT_EQ(TsNamePatternMatch(NULL, "anything"), 1);
    EXPECT_EQ(TsNamePatternMatch(NULL, NULL), 1);
    EXPECT_EQ(TsNamePatternMatch("*", NULL), 0);
}

// The definition, step by step: "*" tries every split of the rest of the name.
static int ReferenceMatch(const char* p, const char* n)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    // The end of the pattern, or a '/', matches only if the whole name has been consumed.
    if (*p == 0 || *p == '/')
        return *n == 0;
    // '*' tries the rest of the pattern at each position in the name, up to and including its end,
    // and gives up only after the empty rest fails.
    if (*p == '*') {
        for (const char* rest = n;; rest++) {
            if (ReferenceMatch(p + 1, rest))
                return 1;
            if (*rest == 0)
                return 0;
        }
    }
    // Any other pattern character needs one more character of name.
    if (*n == 0)
        return 0;
    // upper folds only 'a' to 'z', so no other character is treated as a case pair.
    if (*p == '?' || upper(*p) == upper(*n))
        return ReferenceMatch(p + 1, n + 1);
    return 0;
}

// Every string of up to maxLength characters over the alphabet.
static std::vector<std::string> AllStrings(const std::string& alphabet, size_t maxLength)
{
    // out grows while it is scanned, so indexing is used, since push_back would invalidate
    // iterators. For 5 letters and length 5 this gives 1+5+25+125+625+3125 = 3906 strings.
    std::vector<std::string> out{""};
    for (size_t i = 0; i < out.size(); i++)
        if (out[i].size() < maxLength)
            for (char c : alphabet)
                out.push_back(out[i] + c);
    return out;
}

TEST(NamePattern, AgreesWithTheRecursiveDefinition)
{
    // 3906 patterns times 364 names gives about 1.4 million pairs. Upper 'B' in the patterns
    // against lower 'b' in the names checks folding, and '/' checks the early end.
    const std::vector<std::string> patterns = AllStrings("a*?B/", 5);
    const std::vector<std::string> names = AllStrings("abA", 5);
    for (const std::string& p : patterns)
        for (const std::string& n : names)
            ASSERT_EQ(TsNamePatternMatch(p.c_str(), n.c_str()),
                      ReferenceMatch(p.c_str(), n.c_str()))
                << "pattern \"" << p << "\" name \"" << n << "\"";
}

TEST(NamePattern, ManyStarsOnALongNameStayLinear)
{
    // A recursive matcher would try about 10^11 splits here.
    const std::string name(200, 'a');
    // The name of 200 'a' has no 'b', so the first pattern fails, while the second needs only 11
    // 'a' and matches.
    EXPECT_EQ(TsNamePatternMatch("*a*a*a*a*a*a*a*a*a*a*b", name.c_str()), 0);
    EXPECT_EQ(TsNamePatternMatch("*a*a*a*a*a*a*a*a*a*a*a", name.c_str()), 1);
}

// [SECTION] Registries

// A registered item: its identifier in the second word.
struct Named
{
    int tag;
    const char* identifier;
};

class RegistryTest : public FwTest
{
protected:
    void SetUp() override
    {
        FwTest::SetUp();
        // TsRegistryNew keeps an existing hook, so SetUp clears it first.
        reg.find_failed = nullptr;
        TsRegistryNew(&reg);
    }
    void TearDown() override
    {
        // TsRegistryClear releases the entry blocks allocated under fw.res.
        TsRegistryClear(&reg);
        FwTest::TearDown();
    }
    ts_registry reg;
};

static uint32_t CollectTag(void* item, void* arg)
{
    ((std::vector<int>*)arg)->push_back(((Named*)item)->tag);
    return 0;
}

TEST_F(RegistryTest, FindReturnsTheNewestAndEnumVisitsTheOldestFirst)
{
    Named x{1, "same"}, y{2, "same"}, z{3, "other"};
    EXPECT_EQ(TsRegistryAdd(&reg, &x), &x);
    EXPECT_EQ(TsRegistryAdd(&reg, &y), &y);
    EXPECT_EQ(TsRegistryAdd(&reg, &z), &z);
    // x and y share a name; the search ignores case and returns the newest match, y.
    EXPECT_EQ(TsRegistryFind(&reg, "SAME"), &y);
    std::vector<int> order;
    // Enum visits matches oldest first, so x comes before y.
    EXPECT_EQ(TsRegistryEnum(&reg, "same", CollectTag, &order), 0u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    order.clear();
    TsRegistryEnum(&reg, NULL, CollectTag, &order);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    void* found[4];
    // FindMany fills newest first and stops at the room given: z and y, out of three matches.
    EXPECT_EQ(TsRegistryFindMany(&reg, "*", found, 2), 2u);
    EXPECT_EQ(found[0], &z);
    EXPECT_EQ(found[1], &y);
    EXPECT_EQ(TsRegistryRemove(&reg, &y), &y);
    EXPECT_EQ(TsRegistryFind(&reg, "same"), &x);
}

TEST_F(RegistryTest, EntriesAreRegistryBlocksUnderTheAnchor)
{
    Named x{1, "x"};
    // Each entry is a block of class TS_MEMORY_REGISTRY under fw.res, so the total grows on add
    // and returns to its old value on clear.
    const size_t before = TsResSizeTotal(fw.res);
    TsRegistryAdd(&reg, &x);
    EXPECT_GT(TsResSizeTotal(fw.res), before);
    // The list node is the entry block itself.
    ts_node* entry = reg.list.head;
    EXPECT_EQ(TsResClass(entry), TS_MEMORY_REGISTRY);
    EXPECT_EQ(TsResIsChild(fw.res, entry), 1);
    TsRegistryClear(&reg);
    EXPECT_EQ(TsResSizeTotal(fw.res), before);
    EXPECT_EQ(reg.count, 0u);
}

// The hook supplies one static item for any non-null name.
static void* SupplyEverything(const char* pattern)
{
    static Named supplied{99, "supplied"};
    return pattern != nullptr ? &supplied : nullptr;
}

TEST_F(RegistryTest, HookAnswersFindButNotCountOrFindMany)
{
    Named x{1, "x"};
    TsRegistryAdd(&reg, &x);
    EXPECT_EQ(TsRegistryFind(&reg, "y"), nullptr);
    // The hook is asked only when the registry finds nothing, so x still comes from the registry.
    reg.find_failed = SupplyEverything;
    EXPECT_EQ(TsRegistryFind(&reg, "x"), &x);
    Named* supplied = (Named*)TsRegistryFind(&reg, "y");
    ASSERT_NE(supplied, nullptr);
    EXPECT_EQ(supplied->tag, 99);
    // Count and FindMany look only at the registered items and ignore the hook.
    EXPECT_EQ(TsRegistryCount(&reg, NULL), 1u);
    EXPECT_EQ(TsRegistryCount(&reg, "y"), 0u);
    void* found[2];
    EXPECT_EQ(TsRegistryFindMany(&reg, "y", found, 2), 0u);
    TsRegistryNew(&reg); // keeps the hook
    EXPECT_EQ(reg.find_failed, SupplyEverything);
    reg.find_failed = nullptr;
}

TEST_F(RegistryTest, CountsAddsAndRemovesOfMany)
{
    Named a{1, "wheel_l"}, b{2, "wheel_r"}, c{3, "body"}, absent{4, "absent"};
    void* items[] = {&a, &b, &c};
    // AddMany returns the number of items added.
    EXPECT_EQ(TsRegistryAddMany(&reg, items, 3), 3u);
    EXPECT_EQ(TsRegistryCount(&reg, NULL), 3u);
    EXPECT_EQ(TsRegistryCount(&reg, "wheel_?"), 2u);
    void* some[] = {&a, &absent, &c};
    // Only the items actually present are counted, so removing a, absent and c reports 2.
    EXPECT_EQ(TsRegistryRemoveMany(&reg, some, 3), 2u);
    EXPECT_EQ(TsRegistryRemove(&reg, &absent), nullptr);
    EXPECT_EQ(TsRegistryCount(&reg, NULL), 1u);
    EXPECT_EQ(TsRegistryFind(&reg, "*"), &b);
    EXPECT_EQ(TsRegistryNewStatic(&reg, items, 3), 0u);
    EXPECT_EQ(TsRegistryAddStatic(&reg, &a), 0u);
    EXPECT_EQ(TsRegistryRemoveStatic(&reg, &b), 0u);
    EXPECT_EQ(TsRegistryCount(&reg, NULL), 1u);
}

// StopAtTag2 records each item it sees and returns 7 at tag 2, which ends the enumeration.
static uint32_t StopAtTag2(void* item, void* arg)
{
    ((std::vector<int>*)arg)->push_back(((Named*)item)->tag);
    return ((Named*)item)->tag == 2 ? 7 : 0;
}

TEST_F(RegistryTest, EnumStopsAtTheFirstNonZeroResult)
{
    Named a{1, "a"}, b{2, "b"}, c{3, "c"};
    void* items[] = {&a, &b, &c};
    TsRegistryAddMany(&reg, items, 3);
    std::vector<int> seen;
    // Enum returns the callback's non-zero result and never reaches c.
    EXPECT_EQ(TsRegistryEnum(&reg, NULL, StopAtTag2, &seen), 7u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// The callback gets only the item and its argument, so the registry is passed through this global.
static ts_registry* g_reg;

static uint32_t RemoveEach(void* item, void*)
{
    TsRegistryRemove(g_reg, item);
    return 0;
}

TEST_F(RegistryTest, EnumCallbackMayRemoveItsOwnItem)
{
    Named a{1, "a"}, b{2, "b"};
    TsRegistryAdd(&reg, &a);
    TsRegistryAdd(&reg, &b);
    g_reg = &reg;
    // Removing the current item inside the callback does not break the walk: both items are
    // visited and removed.
    EXPECT_EQ(TsRegistryEnum(&reg, NULL, RemoveEach, nullptr), 0u);
    EXPECT_EQ(TsRegistryCount(&reg, NULL), 0u);
}

TEST_F(RegistryTest, NullArgumentsAreAssertions)
{
    // Each null argument raises one assertion and the call returns null or 0; the registry is left
    // empty.
    EXPECT_EQ(TsRegistryFind(NULL, "x"), nullptr);
    EXPECT_TRUE(AssertedOnce("reg != NULL"));
    DiagRecord::Clear();
    EXPECT_EQ(TsRegistryAdd(&reg, NULL), nullptr);
    EXPECT_TRUE(AssertedOnce("item != NULL"));
    DiagRecord::Clear();
    EXPECT_EQ(TsRegistryAddMany(&reg, NULL, 2), 0u);
    EXPECT_TRUE(AssertedOnce("items != NULL"));
    DiagRecord::Clear();
    EXPECT_EQ(TsRegistryEnum(&reg, NULL, NULL, NULL), 0u);
    EXPECT_TRUE(AssertedOnce("callback != NULL"));
    EXPECT_EQ(reg.count, 0u);
}
