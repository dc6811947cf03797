// Tokens: the predefined table against the reference list, the type suffix rule, creation, finding
// by pattern and by base name and type.
#include "token_fixture.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

// [SECTION] Predefined table

static std::map<ts_token, std::string> ReadReferenceList()
{
    // Maps each token number to its identifier. A later line with the same number overwrites an
    // earlier one, so duplicate numbers in the file would shrink the size checked by the test.
    std::map<ts_token, std::string> list;
    // The path is built from TRELLIK_SOURCE_DIR, so the file is read from the source tree. If it
    // cannot be opened, the first getline fails, the map stays empty and the size assertion
    // catches it.
    std::ifstream in(std::string(TRELLIK_SOURCE_DIR) +
                     "/tests/engine/fw/data/predefined_tokens.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ts_token number;
        std::string name;
        // Lines that do not start with a number followed by a word, such as blank lines, are
        // skipped instead of failing the read.
        if (fields >> number >> name)
            list[number] = name;
    }
    return list;
}

TEST_F(TokenTest, PredefinedTokensMatchTheReferenceList)
{
    std::map<ts_token, std::string> reference = ReadReferenceList();
    // With 292 absent from the list and 462 the next free number, the 460 entries fill every other
    // number from 1 to 461, provided numbering starts at TS_TOKEN_NONE's 1.
    ASSERT_EQ(reference.size(), 460u);
    EXPECT_EQ(reference.count(292), 0u);
    for (const auto& [number, name] : reference) {
        // Names the token in any failure message, which a bare number would not.
        SCOPED_TRACE(name);
        // Stops the test at the first token without an identifier, before a null string reaches
        // the string comparison.
        ASSERT_NE(TsTokenIdentifier(number), nullptr);
        EXPECT_STREQ(TsTokenIdentifier(number), name.c_str());
    }
    // The gap at 292 and the first free number 462 both have no identifier, one inside the table
    // and one just past its end.
    EXPECT_EQ(TsTokenIdentifier(292), nullptr);
    EXPECT_EQ(TsTokenIdentifier(462), nullptr);
    // A NULL pattern counts every token.
    EXPECT_EQ(TsTokenCount(NULL), 460u);
    // The creation test relies on this: its first new name takes 462.
    EXPECT_EQ(fw.next_free_token, 462u);
}

TEST_F(TokenTest, PublicConstantsCarryTheFixedNumbers)
{
    // Pinning the public constants to numbers checks that they agree with the predefined table;
    // 291 and 293 sit on either side of the unused 292.
    EXPECT_EQ(TS_TOKEN_NONE, 1u);
    EXPECT_EQ(TS_TOKEN_WIDTH_I32, 69u);
    EXPECT_EQ(TS_TOKEN_PIXEL_TYPE_U8, 75u);
    EXPECT_EQ(TS_TOKEN_BEST_SPEED, 291u);
    EXPECT_EQ(TS_TOKEN_DITHER_COLOUR_T, 293u);
    EXPECT_EQ(TS_TOKEN_TESSERA_PATH_STR, 419u);
    EXPECT_EQ(TS_TOKEN_BLENDER_PROGRAM_P, 461u);
}

TEST_F(TokenTest, ListRunsInReverseAlphabeticalOrder)
{
    // Sized to the full count so that one call with a NULL pattern can return every token.
    std::vector<ts_token> all(460);
    // The return value is the number of tokens written, which never exceeds the room given in the
    // third argument.
    ASSERT_EQ(TsTokenFindMany(NULL, all.data(), 460), 460u);
    // The list is walked from Z_WRITE_TL down to ABGR_1_5_5_5, so predefined tokens come out in
    // reverse alphabetical order.
    EXPECT_STREQ(TsTokenIdentifier(all.front()), "Z_WRITE_TL");
    EXPECT_STREQ(TsTokenIdentifier(all.back()), "ABGR_1_5_5_5");
    // Neighbours are compared as std::string and must be strictly descending, so two equal
    // identifiers would also fail.
    for (size_t i = 1; i < all.size(); i++)
        EXPECT_GT(std::string(TsTokenIdentifier(all[i - 1])),
                  std::string(TsTokenIdentifier(all[i])));
}

TEST_F(TokenTest, PredefinedTypesAndBaseLengths)
{
    // One predefined token, the type its suffix names, and the length of its name with that suffix
    // removed.
    struct Case
    {
        ts_token token;
        ts_token type;
        uint32_t base_length;
    };
    // Example: MODEL_TO_VIEW_M34_X drops "_M34_X" and keeps the 13 characters of MODEL_TO_VIEW.
    // The last six rows are type tokens and look-alikes that carry NONE and keep their full
    // length.
    static const Case kCases[] = {
        {TS_TOKEN_WIDTH_I32, TS_TOKEN_INT_32, 5},
        {TS_TOKEN_PIXEL_TYPE_U8, TS_TOKEN_UINT_8, 10},
        {TS_TOKEN_CLUT_O, TS_TOKEN_OBJECT, 4},
        {TS_TOKEN_MODEL_TO_VIEW_M34_X, TS_TOKEN_MATRIX34_FIXED, 13},
        {TS_TOKEN_MAP_MATRIX_M23_F, TS_TOKEN_MATRIX23_FLOAT, 10},
        {TS_TOKEN_ORIGIN_V2_I, TS_TOKEN_VECTOR2_INTEGER, 6},
        {TS_TOKEN_IDENTIFIER_CSTR, TS_TOKEN_CONSTANT_STRING, 10},
        {TS_TOKEN_TESSERA_PATH_STR, TS_TOKEN_STRING, 12},
        {TS_TOKEN_FOG_RGB, TS_TOKEN_COLOUR_RGB, 3},
        {TS_TOKEN_WINDOW_HANDLE_H, TS_TOKEN_HANDLE, 13},
        {TS_TOKEN_PARTS_TL, TS_TOKEN_TOKEN_LIST, 5},
        {TS_TOKEN_MATCH_TVL, TS_TOKEN_TOKEN_VALUE_LIST, 5},
        {TS_TOKEN_CLONE, TS_TOKEN_NONE, 5},
        // Types and three names that only look typed carry NONE and keep their whole length.
        {TS_TOKEN_COLOUR_RGB, TS_TOKEN_NONE, 10},
        {TS_TOKEN_DIRECT3D_RGB, TS_TOKEN_NONE, 12},
        {TS_TOKEN_GEOMETRY_X, TS_TOKEN_NONE, 10},
        {TS_TOKEN_UINT_8, TS_TOKEN_NONE, 6},
        {TS_TOKEN_TOKEN_VALUE_LIST, TS_TOKEN_NONE, 16},
        {TS_TOKEN_HANDLE, TS_TOKEN_NONE, 6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(TsTokenIdentifier(c.token));
        EXPECT_EQ(TsTokenType(c.token), c.type);
        // The entry is checked for null before its base_length is read.
        ASSERT_NE(fw_token_entry(c.token), nullptr);
        EXPECT_EQ(fw_token_entry(c.token)->base_length, c.base_length);
    }
    // An unused number reports type 0, not NONE, which sets it apart from a real token that has no
    // type.
    EXPECT_EQ(TsTokenType(292), 0u);
}

// [SECTION] Creation

TEST_F(TokenTest, CreationFollowsTheSuffixRules)
{
    // The name to create, the type asked for (0 lets the suffix decide), and the token expected
    // back, where 0 means the creation is refused.
    struct Case
    {
        const char* what;
        const char* name;
        ts_token type;
        ts_token expect;
    };
    // The cases share state and run in order. FOO_I32 takes 462, and each later success takes the
    // next free number, so reordering or dropping a case shifts every number after it. A requested
    // type needs a matching suffix in the same case on a name longer than that suffix. DEVICE has
    // no suffix row at all.
    static const Case kCases[] = {
        {"predefined name", "WIDTH_I32", 0, 69},
        {"new name typed by its suffix", "FOO_I32", 0, 462},
        {"the same name again", "FOO_I32", 0, 462},
        {"existing name whatever the type", "FOO_I32", TS_TOKEN_FLOAT, 462},
        {"suffix must fit the type", "BAR_X", TS_TOKEN_FLOAT, 0},
        {"name must be longer than the suffix", "_F", TS_TOKEN_FLOAT, 0},
        {"case of the suffix matters", "BAR_f", TS_TOKEN_FLOAT, 0},
        {"type with its suffix", "BAR_F", TS_TOKEN_FLOAT, 463},
        {"type without a suffix row", "BAZ_I32", TS_TOKEN_DEVICE, 0},
        {"case of the name matters", "width_i32", 0, 464},
        {"name without a suffix", "PLAIN", 0, 465},
        {"a suffix alone carries nothing", "_I32", 0, 466},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TsTokenCreate(c.name, c.type), c.expect);
    }
    // FOO_I32 took its type from "_I32" and kept base length 3 for "FOO".
    EXPECT_EQ(TsTokenType(462), (ts_token)TS_TOKEN_INT_32);
    EXPECT_EQ(fw_token_entry(462)->base_length, 3u);
    EXPECT_EQ(TsTokenType(463), (ts_token)TS_TOKEN_FLOAT);
    EXPECT_EQ(TsTokenType(464), (ts_token)TS_TOKEN_NONE); // "_i32" is not a suffix
    EXPECT_EQ(TsTokenType(465), (ts_token)TS_TOKEN_NONE);
    EXPECT_EQ(TsTokenType(466), (ts_token)TS_TOKEN_NONE);
    // "_I32" alone has no base in front of the suffix, so it becomes an untyped name that keeps
    // all 4 characters.
    EXPECT_EQ(fw_token_entry(466)->base_length, 4u);
}

TEST_F(TokenTest, LongestSuffixesAreTriedFirst)
{
    // Every name has the one-letter base "A", so an expected base length of 1 shows that the whole
    // suffix was removed.
    struct Case
    {
        const char* name;
        ts_token type;
        uint32_t base;
    };
    // "_M34_X" must beat the shorter "_X" that the same name also ends with, and "_V3_I" must beat
    // "_I". A partial match would leave a longer base and a different type.
    static const Case kCases[] = {
        {"A_M34_X", TS_TOKEN_MATRIX34_FIXED, 1},
        {"A_V3_I", TS_TOKEN_VECTOR3_INTEGER, 1},
        {"A_CSTR", TS_TOKEN_CONSTANT_STRING, 1},
        {"A_STR", TS_TOKEN_STRING, 1},
        {"A_U16", TS_TOKEN_UINT_16, 1},
        {"A_I8", TS_TOKEN_INT_8, 1},
        {"A_OL", TS_TOKEN_OBJECT_LIST, 1},
        {"A_PL", TS_TOKEN_POINTER_LIST, 1},
        {"A_A", TS_TOKEN_ANGLE, 1},
        {"A_B", TS_TOKEN_BOOLEAN, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Type 0 leaves the choice of type to the suffix.
        ts_token t = TsTokenCreate(c.name, 0);
        EXPECT_EQ(TsTokenType(t), c.type);
        EXPECT_EQ(fw_token_entry(t)->base_length, c.base);
    }
}

TEST_F(TokenTest, NewestTokenIsFoundFirst)
{
    // The search returns the first match in list order. Before any creation that is WIDTH_TL, the
    // highest WIDTH name alphabetically.
    EXPECT_EQ(TsTokenFind("WIDTH*"), (ts_token)TS_TOKEN_WIDTH_TL);
    ts_token t = TsTokenCreate("WIDTH_NEW_I32", 0);
    EXPECT_EQ(TsTokenFind("WIDTH*"), t);
    // The lower-case pattern still matches, so finding ignores case, while creation does not. The
    // 7 are the new token and six predefined WIDTH names.
    EXPECT_EQ(TsTokenCount("width*"), 7u);
    ts_token found[3];
    // With room for three, only the first three in list order are written. The new token comes
    // ahead of every predefined one.
    EXPECT_EQ(TsTokenFindMany("width*", found, 3), 3u);
    EXPECT_EQ(found[0], t);
    EXPECT_EQ(found[1], (ts_token)TS_TOKEN_WIDTH_TL);
    EXPECT_EQ(found[2], (ts_token)TS_TOKEN_WIDTH_T);
    // A pattern that matches nothing returns 0.
    EXPECT_EQ(TsTokenFind("NO_SUCH_*"), 0u);
}

// [SECTION] Find by type

TEST_F(TokenTest, FindTypeMatchesTheBaseName)
{
    const ts_token int32[] = {TS_TOKEN_INT_32};
    const ts_token numbers[] = {TS_TOKEN_INT_32, TS_TOKEN_FLOAT, TS_TOKEN_FIXED};
    const ts_token flags[] = {TS_TOKEN_NONE, TS_TOKEN_BOOLEAN};
    // A base name, the allowed types, the expected token and the type written through the out
    // parameter. A miss expects 0 for both.
    struct Case
    {
        const char* base;
        const ts_token* types;
        uint32_t ntypes;
        ts_token expect;
        ts_token type;
    };
    // The base is matched whole and without regard to case: "widt" finds nothing. For fog_min,
    // FIXED is found although FLOAT comes earlier in the type array, because FOG_MIN_X comes first
    // in list order. No height token is typed NONE or BOOLEAN.
    const Case kCases[] = {
        {"width", int32, 1, TS_TOKEN_WIDTH_I32, TS_TOKEN_INT_32},
        {"WIDTH_MIN", int32, 1, TS_TOKEN_WIDTH_MIN_I32, TS_TOKEN_INT_32},
        {"fog_min", numbers, 3, TS_TOKEN_FOG_MIN_X, TS_TOKEN_FIXED}, // X comes before F
        {"smooth", flags, 2, TS_TOKEN_SMOOTH_B, TS_TOKEN_BOOLEAN},
        {"clone", flags, 2, TS_TOKEN_CLONE, TS_TOKEN_NONE},
        {"widt", int32, 1, 0, 0},
        {"height", flags, 2, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.base);
        // Reset for every case, so a miss reads as 0 whether or not the function writes it.
        ts_token type = 0;
        EXPECT_EQ(TsTokenFindType(&type, c.base, c.types, c.ntypes), c.expect);
        EXPECT_EQ(type, c.type);
    }
    // A NULL out parameter is accepted and the token is still returned.
    EXPECT_EQ(TsTokenFindType(NULL, "width", int32, 1), (ts_token)TS_TOKEN_WIDTH_I32);
}

TEST_F(TokenTest, FindTypeRefusesAnEmptyBase)
{
    const ts_token int32[] = {TS_TOKEN_INT_32};
    // An empty base returns 0 and trips the internal length assertion exactly once.
    EXPECT_EQ(TsTokenFindType(NULL, "", int32, 1), 0u);
    EXPECT_TRUE(AssertedOnce("l >= 1"));
}
