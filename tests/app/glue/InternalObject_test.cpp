// Internal identifiers: made and read back, the prefix test with its letter case, malformed and
// short identifiers from files (no assertion, nothing read past the end), the display name, and the
// depth-first search with any sub-index.
#include "app/glue/InternalObject.h"

#include "GlueEngineFixture.h"

#include <string>

using InternalObjectTest = GlueEngineTest;

// Each case builds an identifier, compares it with the exact expected string, then reads it back
// through an actor. The strings show the layout: the prefix "__INTERNAL_" (11 characters), the
// type as 8 upper-case hex digits, "_", the sub-index as 8 hex digits, "_", then the name. The
// name therefore starts at 11 + 8 + 1 + 8 + 1 = 29.
TEST_F(InternalObjectTest, MakesIdentifiersInTheFixedLayout)
{
    struct Case
    {
        const char* name;
        uint32_t type;
        int32_t sub;
        const char* display;
        const char* identifier;
    };
    // The sub-index -1 is written as 00000000, while -2 is written as its 32-bit pattern FFFFFFFE.
    // A null name and an empty name give the same identifier, ending at the last separator.
    static const Case kCases[] = {
        {"marker, any sub-index", 0x60304, -1, "Start", "__INTERNAL_00060304_00000000_Start"},
        {"no name", 0x5000, 7, nullptr, "__INTERNAL_00005000_00000007_"},
        {"empty name", 0, 0, "", "__INTERNAL_00000000_00000000_"},
        {"upper-case digits", 0xABCDEF01u, 0x1A, "Biped Skeleton",
         "__INTERNAL_ABCDEF01_0000001A_Biped Skeleton"},
        {"largest type, other negative sub-index", 0xFFFFFFFFu, -2, "x",
         "__INTERNAL_FFFFFFFF_FFFFFFFE_x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starting from non-empty text shows that MakeInternalIdentifier replaces what the string
        // held rather than appending to it.
        std::string out = "left over";
        MakeInternalIdentifier(out, c.type, c.sub, c.display);
        EXPECT_EQ(out, c.identifier);

        // The actor is a new root for each case and is freed by the fixture after the test.
        ts_actor* actor = Actor(out.c_str());
        EXPECT_EQ(IsInternalActor(actor), 1);
        EXPECT_EQ(GetInternalTypeCode(actor), c.type);
        // -1 cannot be read back, since it was written as zero, so 0 is expected; other values
        // come back as their unsigned bits, e.g. -2 as 0xFFFFFFFE.
        EXPECT_EQ(GetInternalSubIndex(actor), c.sub == -1 ? 0u : uint32_t(c.sub));
        const char* shown = GetInternalDisplayName(actor);
        // With no name after the last separator, the display name is null rather than a pointer to
        // an empty tail.
        if (c.display == nullptr || *c.display == '\0') {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_STREQ(shown, c.display);
            // Pointer equality proves that the display name is not a copy: it points into the
            // actor's own identifier.
            EXPECT_EQ(shown, actor->identifier + kInternalDisplayNameAt); // inside the identifier
        }
    }
    // None of these calls may report a diagnostic, because every argument here is well formed.
    EXPECT_TRUE(Failures().empty());
}

TEST_F(InternalObjectTest, InternalMeansThePrefixInItsOwnLetterCase)
{
    struct Case
    {
        const char* identifier;
        int internal;
    };
    // Only the exact upper-case prefix with its trailing underscore counts; the rest of the
    // identifier is not checked. A null identifier is not internal and is not a caller error.
    static const Case kCases[] = {
        {"__INTERNAL_00000001_00000002_a", 1},
        {"__INTERNAL_", 1}, // the prefix alone is enough
        {"__internal_00000001_00000002_a", 0},
        {"__INTERNAL", 0},
        {"_INTERNAL_00000001_00000002_", 0},
        {"wheel.dat", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.identifier != nullptr ? c.identifier : "(null)");
        // The same identifier is tried on an actor, a model and a material so that the three
        // predicates are seen to agree. The model and the material are freed at once without being
        // registered.
        ts_actor* actor = Actor(c.identifier);
        EXPECT_EQ(IsInternalActor(actor), c.internal);

        ts_model* model = TsModelAllocate(c.identifier, 0, 0);
        EXPECT_EQ(IsInternalModel(model), c.internal);
        TsModelFree(model);

        ts_material* material = TsMaterialAllocate(c.identifier);
        EXPECT_EQ(IsInternalMaterial(material), c.internal);
        TsMaterialFree(material);
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(InternalObjectTest, MalformedIdentifiersReadAsZeroWithoutAssertions)
{
    struct Case
    {
        const char* name;
        const char* identifier;
        uint32_t type;
        uint32_t sub;
        const char* display; // null: none
    };
    // The fields are read from fixed offsets (11, 20 and 29), not found by their separators. In
    // "digits stop at the eighth", the type reads 12345678, the sub-index at offset 20 starts with
    // "_" and reads 0, and offset 29 holds the name "_". Reading stops at the first character that
    // is not a hex digit, so "6030" reads 0x6030, "0001" reads 1, and a leading "z" or "-" reads
    // 0.
    static const Case kCases[] = {
        {"no identifier", nullptr, 0, 0, nullptr},
        {"empty", "", 0, 0, nullptr},
        {"prefix only", "__INTERNAL_", 0, 0, nullptr},
        {"type cut short", "__INTERNAL_6030", 0x6030, 0, nullptr},
        {"type, no sub-index", "__INTERNAL_00060304_", 0x60304, 0, nullptr},
        {"sub-index cut at 24 characters", "__INTERNAL_00060304_0001", 0x60304, 1, nullptr},
        {"sub-index without its separator", "__INTERNAL_00060304_00000002", 0x60304, 2, nullptr},
        {"not hexadecimal", "__INTERNAL_zz060304_-0000002_", 0, 0, nullptr},
        {"lower-case digits are read", "__INTERNAL_0006030a_0000000b_", 0x6030a, 0xb, nullptr},
        {"digits stop at the eighth", "__INTERNAL_123456789_00000003_", 0x12345678, 0, "_"},
        {"name of one character", "__INTERNAL_00000001_00000002_n", 1, 2, "n"},
        {"someone else's name", "wheel", 0, 0, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Actor accepts a null name, which gives an actor with no identifier.
        ts_actor* actor = Actor(c.identifier);
        EXPECT_EQ(GetInternalTypeCode(actor), c.type);
        EXPECT_EQ(GetInternalSubIndex(actor), c.sub);
        if (c.display == nullptr)
            EXPECT_EQ(GetInternalDisplayName(actor), nullptr);
        else
            EXPECT_STREQ(GetInternalDisplayName(actor), c.display);
    }
    EXPECT_TRUE(Failures().empty());
}

// The search visits the start, then each child's subtree in child order (depth first, pre-order).
// It returns the first internal actor whose type matches and whose sub-index matches, or any
// sub-index for 0xFFFFFFFF.
TEST_F(InternalObjectTest, FindsTheFirstMatchDepthFirstFromTheActorItself)
{
    auto id = [](uint32_t type, int32_t sub, const char* name) {
        std::string out;
        MakeInternalIdentifier(out, type, sub, name);
        return out;
    };
    // root
    //   a (user)                 <- first child (added last)
    //     a1: 0x60304 sub 2 "deep"
    //   b: 0x60304 sub 1 "b"
    //     b1: 0x60304 sub 3
    //   c: 0x5000 sub 1
    ts_actor* root = Actor("root");
    // Children are added in front, so they are made here in the order c, b, a to leave a as the
    // first child.
    ts_actor* c = Actor(id(0x5000, 1, "c").c_str(), root);
    ts_actor* b = Actor(id(0x60304, 1, "b").c_str(), root);
    ts_actor* b1 = Actor(id(0x60304, 3, nullptr).c_str(), b);
    ts_actor* a = Actor("a", root);
    ts_actor* a1 = Actor(id(0x60304, 2, "deep").c_str(), a);
    // The lower-case prefix makes this actor non-internal, although its digits would read as type
    // 7.
    ts_actor* lower = Actor("__internal_00000007_00000000_", c);

    struct Case
    {
        const char* name;
        ts_actor* start;
        uint32_t type;
        uint32_t sub;
        ts_actor* found;
    };
    // "any sub-index" finds a1 before b because a, a user actor that is itself skipped, comes
    // first. "exact sub-index" passes over a1 (sub 2). b1 is reached below b, which matched the
    // type but not the sub-index. Searching from a never reaches b: siblings and parents of the
    // start are outside the search.
    const Case kCases[] = {
        {"any sub-index: first in depth-first order", root, 0x60304, 0xFFFFFFFFu, a1},
        {"exact sub-index", root, 0x60304, 1, b},
        {"below a match", root, 0x60304, 3, b1},
        {"the start itself", b, 0x60304, 0xFFFFFFFFu, b},
        {"within the start's subtree only", a, 0x60304, 1, nullptr},
        {"last branch", root, 0x5000, 1, c},
        {"type not present", root, 0x1234, 0xFFFFFFFFu, nullptr},
        {"sub-index not present", root, 0x5000, 2, nullptr},
        {"lower-case prefix is not internal", root, 7, 0xFFFFFFFFu, nullptr},
        {"a leaf start", lower, 7, 0, nullptr},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        // A null result means that no actor in the start's subtree matches.
        EXPECT_EQ(FindInternalActor(k.start, k.type, k.sub), k.found);
    }
    // -1 from a caller reads as any.
    EXPECT_EQ(FindInternalActor(root, 0x60304, uint32_t(-1)), a1);
    EXPECT_TRUE(Failures().empty());
}

// Each null argument yields a neutral result (0, 0u or null) and one report, so seven calls give
// exactly seven failures.
TEST_F(InternalObjectTest, NullObjectsAreCallerErrors)
{
    EXPECT_EQ(IsInternalActor(nullptr), 0);
    EXPECT_EQ(IsInternalModel(nullptr), 0);
    EXPECT_EQ(IsInternalMaterial(nullptr), 0);
    EXPECT_EQ(GetInternalTypeCode(nullptr), 0u);
    EXPECT_EQ(GetInternalSubIndex(nullptr), 0u);
    EXPECT_EQ(GetInternalDisplayName(nullptr), nullptr);
    EXPECT_EQ(FindInternalActor(nullptr, 0, 0), nullptr);
    ASSERT_EQ(Failures().size(), 7u);
    // rfind with position 0 matches only at the start, so each report must begin with the prefix
    // "ASSERTION FAILED ".
    for (const std::string& f : Failures())
        EXPECT_EQ(f.rfind("ASSERTION FAILED ", 0), 0u) << f;
}
