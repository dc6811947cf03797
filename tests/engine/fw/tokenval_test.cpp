// Token-value lists: one template row per conversion (query, set and the extra room it needs),
// the error codes and small buffers, query-many/all and set-many with masks, comparison, the dump's
// lines and the set-up text parser.
#include "token_fixture.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// [SECTION] Templates

namespace {

// Holds one field for each row of AllConversions, and the rows reach the fields by byte offset.
// SetUp zeroes the whole block. The field after each matrix is later checked to still be 0, so a
// copy that runs past its length shows up.
struct Block
{
    int32_t word;
    void* ptr;
    int32_t v2[2], v3[3], v4[4];
    int32_t m23[6], m34[12], m4[16];
    int8_t s8;
    int16_t s16;
    uint8_t u8;
    uint16_t u16;
    float f;
    int32_t x;
    float fv2[2];
    int32_t xv2[2];
    float fv3[3];
    int32_t xv3[3];
    float fv4[4];
    int32_t xv4[4];
    float fm23[6];
    int32_t xm23[6];
    float fm34[12];
    int32_t xm34[12];
    float fm4[16];
    int32_t xm4[16];
    // Points at the fixture's 8-byte m_text. The TEXT_STR row's parameter of 8 is that capacity.
    char* text;
    ts_token* list;
    ts_token tok;
    // BIT_B and NOTBIT_B both act on bits 0x30 of this word, in opposite senses.
    uint32_t bits;
    // Stored as a tenth of the value the custom conversion exposes.
    int32_t custom;
};

// Writes ten times the block's custom field into the caller's extra room, then advances the room
// pointer, shrinks the remaining size by 4 and returns a pointer to the written word. Example:
// custom 3 is queried as 30.
uint32_t CustomQuery(ts_value* pvalue, void** pextra, size_t* pextra_size, void* block,
                     const ts_tv_template_entry*)
{
    // The size check comes first, so on TOO_SMALL neither the room nor the value is touched. The
    // query test relies on the value staying as it was.
    if (*pextra_size < 4)
        return TS_RESULT_TOO_SMALL;
    int32_t* room = (int32_t*)*pextra;
    *room = ((Block*)block)->custom * 10;
    *pextra = room + 1;
    *pextra_size -= 4;
    // The whole value is cleared before the pointer is stored, so no stale bits remain beside it.
    pvalue->u = 0;
    pvalue->vi = room;
    return TS_RESULT_OK;
}

// The inverse of CustomQuery: setting 70 stores 7.
uint32_t CustomSet(void* block, const ts_value* pvalue, const ts_tv_template_entry*)
{
    ((Block*)block)->custom = pvalue->i32 / 10;
    return TS_RESULT_OK;
}

// Always asks for the 4 bytes CustomQuery writes. The query-size call reports this as the row's
// extra room.
size_t CustomExtraSize(void*, const ts_tv_template_entry*)
{
    return 4;
}

// The three callbacks in order. Its address goes in the parameter slot of the TSTV_CONV_CUSTOM
// row.
const ts_tv_custom kCustom = {CustomQuery, CustomSet, CustomExtraSize};

// Queryable, settable and included when everything is queried.
#define QS (TSTV_QUERY | TSTV_SET | TSTV_ALL)
// Byte offset of a Block member, cast to the signed integer type the rows store.
#define FIELD(f) (intptr_t) offsetof(Block, f)

// One entry per conversion, named so that the names are resolved on first use.
std::vector<ts_tv_template_entry> AllConversions()
{
    // Each row gives a token (0, with the name instead), the field offset, the flags, the
    // conversion, a parameter, and the bit a set adds to the caller's mask. The parameter is the
    // value itself for DIRECT, the callback table for CUSTOM, the capacity for STR, the token
    // stored for true by NOT_NONE, and the bits touched by BIT and NOT_BIT. DIRECT has no TSTV_SET
    // because a settable direct row is an assertion.
    return {
        {0, "DIRECT_U32", 0, TSTV_QUERY | TSTV_ALL, TSTV_CONV_DIRECT, 0x1234, 0},
        {0, "CUSTOM_V2_I", 0, QS, TSTV_CONV_CUSTOM, (uintptr_t)&kCustom, 0x2},
        {0, "WORD_I32", FIELD(word), QS, TSTV_CONV_COPY, 0, 0x4},
        {0, "PTR_P", FIELD(ptr), QS, TSTV_CONV_COPY, 0, 0},
        {0, "VEC2_V2_I", FIELD(v2), QS, TSTV_CONV_V2_COPY, 0, 0},
        {0, "VEC3_V3_I", FIELD(v3), QS, TSTV_CONV_V3_COPY, 0, 0},
        {0, "VEC4_V4_I", FIELD(v4), QS, TSTV_CONV_V4_COPY, 0, 0},
        {0, "MAT23_M23_X", FIELD(m23), QS, TSTV_CONV_M23_COPY, 0, 0},
        {0, "MAT34_M34_X", FIELD(m34), QS, TSTV_CONV_M34_COPY, 0, 0},
        {0, "MAT4_M4_X", FIELD(m4), QS, TSTV_CONV_M4_COPY, 0, 0},
        {0, "S8_I8", FIELD(s8), QS, TSTV_CONV_I8, 0, 0},
        {0, "S16_I16", FIELD(s16), QS, TSTV_CONV_I16, 0, 0},
        {0, "U8_U8", FIELD(u8), QS, TSTV_CONV_U8, 0, 0},
        {0, "U16_U16", FIELD(u16), QS, TSTV_CONV_U16, 0, 0},
        {0, "FLOATFIELD_X", FIELD(f), QS, TSTV_CONV_FLOAT_FIXED, 0, 0},
        {0, "FIXEDFIELD_F", FIELD(x), QS, TSTV_CONV_FIXED_FLOAT, 0, 0},
        {0, "FV2_V2_X", FIELD(fv2), QS, TSTV_CONV_V2_FLOAT_FIXED, 0, 0},
        {0, "XV2_V2_F", FIELD(xv2), QS, TSTV_CONV_V2_FIXED_FLOAT, 0, 0},
        {0, "FV3_V3_X", FIELD(fv3), QS, TSTV_CONV_V3_FLOAT_FIXED, 0, 0},
        {0, "XV3_V3_F", FIELD(xv3), QS, TSTV_CONV_V3_FIXED_FLOAT, 0, 0},
        {0, "FV4_V4_X", FIELD(fv4), QS, TSTV_CONV_V4_FLOAT_FIXED, 0, 0},
        {0, "XV4_V4_F", FIELD(xv4), QS, TSTV_CONV_V4_FIXED_FLOAT, 0, 0},
        {0, "FM23_M23_X", FIELD(fm23), QS, TSTV_CONV_M23_FLOAT_FIXED, 0, 0},
        {0, "XM23_M23_F", FIELD(xm23), QS, TSTV_CONV_M23_FIXED_FLOAT, 0, 0},
        {0, "FM34_M34_X", FIELD(fm34), QS, TSTV_CONV_M34_FLOAT_FIXED, 0, 0},
        {0, "XM34_M34_F", FIELD(xm34), QS, TSTV_CONV_M34_FIXED_FLOAT, 0, 0},
        {0, "FM4_M4_X", FIELD(fm4), QS, TSTV_CONV_M4_FLOAT_FIXED, 0, 0},
        {0, "XM4_M4_F", FIELD(xm4), QS, TSTV_CONV_M4_FIXED_FLOAT, 0, 0},
        {0, "TEXT_STR", FIELD(text), QS, TSTV_CONV_STR, 8, 0},
        {0, "LIST_TL", FIELD(list), QS, TSTV_CONV_LIST, 0, 0},
        {0, "TOK_B", FIELD(tok), QS, TSTV_CONV_NOT_NONE, TS_TOKEN_CLONE, 0},
        {0, "BIT_B", FIELD(bits), QS, TSTV_CONV_BIT, 0x30, 0x8},
        {0, "NOTBIT_B", FIELD(bits), QS, TSTV_CONV_NOT_BIT, 0x30, 0x10},
    };
}

// Scales by 65536 and truncates toward zero, giving 16.16 fixed point. Fx(1.5) is 0x18000 and
// Fx(-1) is -0x10000.
int32_t Fx(double d)
{
    return (int32_t)(d * 65536.0);
}

// Hands over the vector's storage as a pointer value, so the vector must outlive every use. The
// test's vectors are static for that reason.
ts_value TvInts(const std::vector<int32_t>& words)
{
    return TvPointer(words.data());
}

ts_value TvFloats(const std::vector<float>& words)
{
    return TvPointer(words.data());
}

} // namespace

// Allocates the all-conversions template for each test and a zeroed Block whose text and list
// point into the fixture's own buffers. TearDown frees the template before the base tear-down
// runs.
class TemplateTest : public TokenTest
{
protected:
    void SetUp() override
    {
        TokenTest::SetUp();
        // Kept as a member because the set test reads back the tokens that the template resolved
        // into these rows.
        m_entries = AllConversions();
        m_tpl = TsTVTemplateAllocate(NULL, m_entries.data(), (int32_t)m_entries.size());
        ASSERT_NE(m_tpl, nullptr);
        // The block is zeroed first, so the pointers set on the next lines are not wiped.
        std::memset(&m_block, 0, sizeof m_block);
        m_block.text = m_text;
        // "abc" and its terminator take 4 of the 8 bytes, which is the extra room TEXT_STR
        // reports.
        std::strcpy(m_text, "abc");
        m_block.list = m_list;
    }

    void TearDown() override
    {
        TsTVTemplateFree(m_tpl);
        TokenTest::TearDown();
    }

    // Creating an existing name returns its token, so this finds the token of a template row by
    // name.
    ts_token T(const char* name) { return TsTokenCreate(name, 0); }

    std::vector<ts_tv_template_entry> m_entries;
    ts_tv_template* m_tpl = nullptr;
    Block m_block;
    // Its size must match the 8 in the TEXT_STR row; a set cuts longer text to 7 characters and a
    // terminator.
    char m_text[8];
    // Two tokens and a zero end. Querying LIST_TL needs 12 bytes of room for all three.
    ts_token m_list[3] = {TS_TOKEN_RED, TS_TOKEN_GREEN, 0};
};

TEST_F(TemplateTest, EveryConversionQueriesAndSets)
{
    struct Case
    {
        // Must be the name of a row in AllConversions. TsTokenCreate then returns that row's
        // token.
        const char* name;
        size_t extra;                               // room a query needs
        std::function<void(Block&)> fill;           // field before the query
        std::function<void(const ts_value&)> query; // checks the queried value
        std::function<ts_value()> set;              // the value to set (NULL: no set)
        std::function<void(const Block&)> after;    // checks the field after the set
    };
    // Set values point into these static vectors. Vector and matrix sets take only the leading
    // words: VEC2 set from ints4 gets 7 and -8.
    static const std::vector<int32_t> ints4 = {7, -8, 9, 10};
    static const std::vector<int32_t> ints16 = {1, 2,  3,  4,  5,  6,  7,  8,
                                                9, 10, 11, 12, 13, 14, 15, 16};
    // fixed16 holds the same numbers as floats16 in 16.16 form, so conversions in either direction
    // share expectations. For example, the third float of FV3 becomes 2.25.
    static const std::vector<int32_t> fixed16 = {Fx(0.5), Fx(-1), Fx(2.25), Fx(3),   Fx(4),  Fx(5),
                                                 Fx(6),   Fx(7),  Fx(8),    Fx(9),   Fx(10), Fx(11),
                                                 Fx(12),  Fx(13), Fx(14),   Fx(15.5)};
    static const std::vector<float> floats16 = {0.5f, -1, 2.25f, 3,  4,  5,  6,  7,
                                                8,    9,  10,    11, 12, 13, 14, 15.5f};
    // Set through CustomSet, 70 comes back as custom 7.
    static int32_t custom_value = 70;
    // The extra room is 4 bytes per element: 8, 12 and 16 for vectors, and 24, 48 and 64 for the
    // 2x3, 3x4 and 4x4 matrices. Narrow integer sets keep only the low bits: 0x1FF stored in an
    // int8 gives -1, and 0x12345 in an int16 gives 0x2345. TOK_B treats any nonzero set as true
    // and stores CLONE.
    static const std::vector<Case> kCases = {
        {"DIRECT_U32", 0, [](Block&) {}, [](const ts_value& v) { EXPECT_EQ(v.u, 0x1234u); },
         nullptr, nullptr},
        {"CUSTOM_V2_I", 4, [](Block& b) { b.custom = 3; },
         [](const ts_value& v) { EXPECT_EQ(v.vi[0], 30); },
         [] { return TvWord((uint32_t)custom_value); },
         [](const Block& b) { EXPECT_EQ(b.custom, 7); }},
        {"WORD_I32", 0, [](Block& b) { b.word = -5; },
         [](const ts_value& v) { EXPECT_EQ(v.i32, -5); }, [] { return TvWord(99); },
         [](const Block& b) { EXPECT_EQ(b.word, 99); }},
        {"PTR_P", 0, [](Block& b) { b.ptr = (void*)&b; },
         [](const ts_value& v) { EXPECT_EQ(v.p, (void*)v.p); }, [] { return TvPointer(&ints4); },
         [](const Block& b) { EXPECT_EQ(b.ptr, (const void*)&ints4); }},
        {"VEC2_V2_I", 8, [](Block& b) { b.v2[0] = 1, b.v2[1] = 2; },
         [](const ts_value& v) {
             EXPECT_EQ(v.vi[0], 1);
             EXPECT_EQ(v.vi[1], 2);
         },
         [] { return TvInts(ints4); },
         [](const Block& b) {
             // Only the first two words of ints4 are taken.
             EXPECT_EQ(b.v2[0], 7);
             EXPECT_EQ(b.v2[1], -8);
         }},
        {"VEC3_V3_I", 12, [](Block& b) { b.v3[2] = 3; },
         [](const ts_value& v) { EXPECT_EQ(v.vi[2], 3); }, [] { return TvInts(ints4); },
         [](const Block& b) { EXPECT_EQ(b.v3[2], 9); }},
        {"VEC4_V4_I", 16, [](Block& b) { b.v4[3] = 4; },
         [](const ts_value& v) { EXPECT_EQ(v.vi[3], 4); }, [] { return TvInts(ints4); },
         [](const Block& b) { EXPECT_EQ(b.v4[3], 10); }},
        {"MAT23_M23_X", 24, [](Block& b) { b.m23[5] = 6; },
         [](const ts_value& v) { EXPECT_EQ(v.vi[5], 6); }, [] { return TvInts(ints16); },
         [](const Block& b) {
             // Six words are written, the sixth being 6. m34[0], right after m23, staying 0 shows
             // the copy stopped there.
             EXPECT_EQ(b.m23[5], 6);
             EXPECT_EQ(b.m34[0], 0);
         }},
        {"MAT34_M34_X", 48, [](Block& b) { b.m34[11] = 12; },
         [](const ts_value& v) { EXPECT_EQ(v.vi[11], 12); }, [] { return TvInts(ints16); },
         [](const Block& b) {
             // Twelve words are written. m4[0], the next field, stays 0.
             EXPECT_EQ(b.m34[11], 12);
             EXPECT_EQ(b.m4[0], 0);
         }},
        {"MAT4_M4_X", 64, [](Block& b) { b.m4[15] = 16; },
         [](const ts_value& v) { EXPECT_EQ(v.vi[15], 16); }, [] { return TvInts(ints16); },
         [](const Block& b) {
             // Sixteen words fill the largest matrix. s8 after it stays 0.
             EXPECT_EQ(b.m4[15], 16);
             EXPECT_EQ(b.s8, 0);
         }},
        {"S8_I8", 0, [](Block& b) { b.s8 = -3; }, [](const ts_value& v) { EXPECT_EQ(v.i32, -3); },
         [] { return TvWord(0x1FF); }, [](const Block& b) { EXPECT_EQ(b.s8, -1); }},
        {"S16_I16", 0, [](Block& b) { b.s16 = -300; },
         [](const ts_value& v) { EXPECT_EQ(v.i32, -300); }, [] { return TvWord(0x12345); },
         [](const Block& b) { EXPECT_EQ(b.s16, 0x2345); }},
        {"U8_U8", 0, [](Block& b) { b.u8 = 200; },
         [](const ts_value& v) { EXPECT_EQ(v.u32, 200u); }, [] { return TvWord(0x1FE); },
         [](const Block& b) { EXPECT_EQ(b.u8, 0xFE); }},
        {"U16_U16", 0, [](Block& b) { b.u16 = 60000; },
         [](const ts_value& v) { EXPECT_EQ(v.u32, 60000u); }, [] { return TvWord(0x1FFFE); },
         [](const Block& b) { EXPECT_EQ(b.u16, 0xFFFE); }},
        {"FLOATFIELD_X", 0, [](Block& b) { b.f = -1.75f; },
         [](const ts_value& v) { EXPECT_EQ(v.x, Fx(-1.75)); },
         [] { return TvWord((uint32_t)Fx(2.5)); }, [](const Block& b) { EXPECT_EQ(b.f, 2.5f); }},
        {"FIXEDFIELD_F", 0, [](Block& b) { b.x = Fx(0.25); },
         [](const ts_value& v) { EXPECT_EQ(v.f, 0.25f); }, [] { return TvFloat(-3.5f); },
         [](const Block& b) { EXPECT_EQ(b.x, Fx(-3.5)); }},
        {"FV2_V2_X", 8, [](Block& b) { b.fv2[1] = 1.5f; },
         [](const ts_value& v) { EXPECT_EQ(v.vx[1], Fx(1.5)); }, [] { return TvInts(fixed16); },
         [](const Block& b) {
             // The first two 16.16 words, 0.5 and -1, arrive as floats.
             EXPECT_EQ(b.fv2[0], 0.5f);
             EXPECT_EQ(b.fv2[1], -1.0f);
         }},
        {"XV2_V2_F", 8, [](Block& b) { b.xv2[1] = Fx(1.5); },
         [](const ts_value& v) { EXPECT_EQ(v.vf[1], 1.5f); }, [] { return TvFloats(floats16); },
         [](const Block& b) {
             // The floats 0.5 and -1 are stored as 16.16.
             EXPECT_EQ(b.xv2[0], Fx(0.5));
             EXPECT_EQ(b.xv2[1], Fx(-1));
         }},
        {"FV3_V3_X", 12, [](Block& b) { b.fv3[2] = 3.0f; },
         [](const ts_value& v) { EXPECT_EQ(v.vx[2], Fx(3)); }, [] { return TvInts(fixed16); },
         [](const Block& b) { EXPECT_EQ(b.fv3[2], 2.25f); }},
        {"XV3_V3_F", 12, [](Block& b) { b.xv3[2] = Fx(3); },
         [](const ts_value& v) { EXPECT_EQ(v.vf[2], 3.0f); }, [] { return TvFloats(floats16); },
         [](const Block& b) { EXPECT_EQ(b.xv3[2], Fx(2.25)); }},
        {"FV4_V4_X", 16, [](Block& b) { b.fv4[3] = 4.0f; },
         [](const ts_value& v) { EXPECT_EQ(v.vx[3], Fx(4)); }, [] { return TvInts(fixed16); },
         [](const Block& b) { EXPECT_EQ(b.fv4[3], 3.0f); }},
        {"XV4_V4_F", 16, [](Block& b) { b.xv4[3] = Fx(4); },
         [](const ts_value& v) { EXPECT_EQ(v.vf[3], 4.0f); }, [] { return TvFloats(floats16); },
         [](const Block& b) { EXPECT_EQ(b.xv4[3], Fx(3)); }},
        {"FM23_M23_X", 24, [](Block& b) { b.fm23[5] = -6.0f; },
         [](const ts_value& v) { EXPECT_EQ(v.vx[5], Fx(-6)); }, [] { return TvInts(fixed16); },
         [](const Block& b) { EXPECT_EQ(b.fm23[5], 5.0f); }},
        {"XM23_M23_F", 24, [](Block& b) { b.xm23[5] = Fx(-6); },
         [](const ts_value& v) { EXPECT_EQ(v.vf[5], -6.0f); }, [] { return TvFloats(floats16); },
         [](const Block& b) { EXPECT_EQ(b.xm23[5], Fx(5)); }},
        {"FM34_M34_X", 48, [](Block& b) { b.fm34[11] = 12.0f; },
         [](const ts_value& v) { EXPECT_EQ(v.vx[11], Fx(12)); }, [] { return TvInts(fixed16); },
         [](const Block& b) { EXPECT_EQ(b.fm34[11], 11.0f); }},
        {"XM34_M34_F", 48, [](Block& b) { b.xm34[11] = Fx(12); },
         [](const ts_value& v) { EXPECT_EQ(v.vf[11], 12.0f); }, [] { return TvFloats(floats16); },
         [](const Block& b) { EXPECT_EQ(b.xm34[11], Fx(11)); }},
        {"FM4_M4_X", 64, [](Block& b) { b.fm4[15] = 0.75f; },
         [](const ts_value& v) { EXPECT_EQ(v.vx[15], Fx(0.75)); }, [] { return TvInts(fixed16); },
         [](const Block& b) { EXPECT_EQ(b.fm4[15], 15.5f); }},
        {"XM4_M4_F", 64, [](Block& b) { b.xm4[15] = Fx(0.75); },
         [](const ts_value& v) { EXPECT_EQ(v.vf[15], 0.75f); }, [] { return TvFloats(floats16); },
         [](const Block& b) { EXPECT_EQ(b.xm4[15], Fx(15.5)); }},
        {"TEXT_STR", 4, [](Block&) {}, [](const ts_value& v) { EXPECT_STREQ(v.cstr, "abc"); },
         [] { return TvPointer("a long new text"); },
         [](const Block& b) { EXPECT_STREQ(b.text, "a long "); }}, // capacity 8
        {"LIST_TL", 12, [](Block&) {},
         [](const ts_value& v) {
             EXPECT_EQ(v.tl[0], (ts_token)TS_TOKEN_RED);
             EXPECT_EQ(v.tl[1], (ts_token)TS_TOKEN_GREEN);
             // The queried copy keeps the list's zero end.
             EXPECT_EQ(v.tl[2], 0u);
         },
         nullptr, nullptr},
        {"TOK_B", 0, [](Block& b) { b.tok = TS_TOKEN_RGB; },
         [](const ts_value& v) { EXPECT_EQ(v.b, 1u); }, [] { return TvWord(5); },
         [](const Block& b) { EXPECT_EQ(b.tok, (ts_token)TS_TOKEN_CLONE); }},
        {"BIT_B", 0, [](Block& b) { b.bits = 0x11; }, [](const ts_value& v) { EXPECT_EQ(v.b, 1u); },
         [] { return TvWord(1); }, [](const Block& b) { EXPECT_EQ(b.bits, 0x31u); }},
        {"NOTBIT_B", 0, [](Block& b) { b.bits = 0x11; },
         [](const ts_value& v) { EXPECT_EQ(v.b, 0u); }, [] { return TvWord(1); },
         [](const Block& b) { EXPECT_EQ(b.bits, 0x01u); }},
    };
    // One case per template row, so a row added without a case fails here.
    ASSERT_EQ(kCases.size(), m_entries.size());

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Returns the token the template resolved for the same row name.
        ts_token t = TsTokenCreate(c.name, 0);
        // fill sets only the fields the check reads. The block still carries what earlier cases
        // set.
        c.fill(m_block);

        // A one-pair list with its zero end, used to ask how much room the query needs.
        ts_token_value one[2] = {Pair(t, TvWord(0)), Pair(0, TvWord(0))};
        // 99 matches no case, so the size must really be written.
        size_t size = 99;
        EXPECT_EQ(TsTokenValueQueryManySize(&size, one, &m_block, m_tpl), 0u);
        EXPECT_EQ(size, c.extra);

        // Aligned so that words and pointers placed in the room are aligned. 64 bytes is the
        // largest need, the 4x4 matrix.
        alignas(8) unsigned char extra[64];
        ts_value v = TvWord(0xDEAD);
        ASSERT_EQ(TsTokenValueQuery(&v, extra, sizeof extra, t, &m_block, m_tpl), 0u);
        c.query(v);

        // One byte short, and no room at all, must both fail TOO_SMALL and leave the value
        // unchanged.
        if (c.extra > 0) {
            ts_value unchanged = TvWord(0xDEAD);
            EXPECT_EQ(TsTokenValueQuery(&unchanged, extra, c.extra - 1, t, &m_block, m_tpl),
                      (uint32_t)TS_RESULT_TOO_SMALL);
            EXPECT_EQ(TsTokenValueQuery(&unchanged, NULL, 0, t, &m_block, m_tpl),
                      (uint32_t)TS_RESULT_TOO_SMALL);
            EXPECT_EQ(unchanged.u, 0xDEADu);
        }

        // 0x100 is a bit no row uses, so the result shows that a set ORs the row's bit into the
        // mask. Rows with mask 0 leave it at 0x100.
        uint32_t mask = 0x100;
        if (c.set) {
            ASSERT_EQ(TsTokenValueSet(&m_block, &mask, t, c.set(), m_tpl), 0u);
            c.after(m_block);
            // Finds the row by its resolved token to learn its mask bit.
            const ts_tv_template_entry* e = nullptr;
            for (const ts_tv_template_entry& entry : m_entries)
                if (entry.token == t)
                    e = &entry;
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(mask, 0x100u | e->mask);
        } else {
            // Both rows without a set case fail. DIRECT is not flagged settable, and the list
            // conversion refuses a set even though its row carries TSTV_SET. The mask stays
            // untouched.
            EXPECT_EQ(TsTokenValueSet(&m_block, &mask, t, TvWord(1), m_tpl),
                      (uint32_t)TS_RESULT_FAIL);
            EXPECT_EQ(mask, 0x100u);
        }
    }
}

TEST_F(TemplateTest, BooleanConversionsSetFalse)
{
    // Both bits start on. Setting BIT_B false clears 0x30, leaving 0x01. Setting NOTBIT_B false
    // turns them back on, giving 0x31.
    m_block.bits = 0x31;
    m_block.tok = TS_TOKEN_CLONE;
    EXPECT_EQ(TsTokenValueSet(&m_block, NULL, T("BIT_B"), TvWord(0), m_tpl), 0u);
    EXPECT_EQ(m_block.bits, 0x01u);
    EXPECT_EQ(TsTokenValueSet(&m_block, NULL, T("NOTBIT_B"), TvWord(0), m_tpl), 0u);
    EXPECT_EQ(m_block.bits, 0x31u);
    EXPECT_EQ(TsTokenValueSet(&m_block, NULL, T("TOK_B"), TvWord(0), m_tpl), 0u);
    EXPECT_EQ(m_block.tok, (ts_token)TS_TOKEN_NONE);
    ts_value v;
    // A scalar conversion needs no room, so NULL with size 0 works. TOK_B now holds NONE and reads
    // as false.
    EXPECT_EQ(TsTokenValueQuery(&v, NULL, 0, T("TOK_B"), &m_block, m_tpl), 0u);
    EXPECT_EQ(v.b, 0u);
}

TEST_F(TemplateTest, FloatToFixedSaturates)
{
    // 1e10 is far beyond the 16.16 range, so the result is clamped to INT32_MAX instead of
    // wrapping.
    m_block.f = 1e10f;
    ts_value v;
    ASSERT_EQ(TsTokenValueQuery(&v, NULL, 0, T("FLOATFIELD_X"), &m_block, m_tpl), 0u);
    EXPECT_EQ(v.x, INT32_MAX);
    // NaN has no sensible fixed value and converts to 0.
    m_block.f = NAN;
    ASSERT_EQ(TsTokenValueQuery(&v, NULL, 0, T("FLOATFIELD_X"), &m_block, m_tpl), 0u);
    EXPECT_EQ(v.x, 0);
}

TEST_F(TemplateTest, TextSetNeverPassesItsCapacity)
{
    std::string long_text(100, 'q');
    // Eight guard bytes past the default capacity, all '#', show whether the set writes too far.
    char buffer[TSTV_STR_CAPACITY_DEFAULT + 8];
    std::memset(buffer, '#', sizeof buffer);
    // Parameter 0 selects the default capacity.
    ts_tv_template_entry entries[] = {
        {0, "DEFAULT_STR", 0, TSTV_SET, TSTV_CONV_STR, 0, 0},
    };
    ts_tv_template* tpl = TsTVTemplateAllocate(NULL, entries, 1);
    // The row's offset is 0 and the block is this char pointer, so the set writes through it into
    // buffer.
    char* field = buffer;
    ASSERT_EQ(TsTokenValueSet(&field, NULL, T("DEFAULT_STR"), TvPointer(long_text.c_str()), tpl),
              0u);
    // 64 characters and a terminator are written. The byte at TSTV_STR_CAPACITY_DEFAULT keeps its
    // '#'.
    EXPECT_EQ(std::string(buffer), std::string(64, 'q'));
    EXPECT_EQ(buffer[TSTV_STR_CAPACITY_DEFAULT], '#');
    TsTVTemplateFree(tpl);
}

TEST_F(TemplateTest, ErrorsLeaveTheValueAlone)
{
    // The rows are set-only, query-only, a constant (TSTV_ABS makes the 42 in the offset column
    // the value itself), an unknown conversion 77, and a custom row with no callback table.
    ts_tv_template_entry entries[] = {
        {TS_TOKEN_WIDTH_I32, NULL, 0, TSTV_SET, TSTV_CONV_COPY, 0, 0},
        {TS_TOKEN_HEIGHT_I32, NULL, 0, TSTV_QUERY, TSTV_CONV_COPY, 0, 0},
        {TS_TOKEN_PIXEL_TYPE_U8, NULL, 42, TSTV_QUERY | TSTV_SET | TSTV_ABS, TSTV_CONV_U8, 0, 0},
        {TS_TOKEN_PIXEL_BITS_I32, NULL, 0, TSTV_QUERY | TSTV_SET, 77, 0, 0},
        {TS_TOKEN_MODE_U32, NULL, 0, TSTV_QUERY | TSTV_SET, TSTV_CONV_CUSTOM, 0, 0},
    };
    ts_tv_template* tpl = TsTVTemplateAllocate(NULL, entries, 5);
    // block[0] starts at 640. The set-only row later writes 1 into it.
    int32_t block[2] = {640, 480};
    struct Case
    {
        const char* what;
        ts_token token;
        uint32_t query;
        uint32_t set;
    };
    // Tokens below WIDTH_I32 and above MODE_U32 fall outside the map. HEIGHT_MIN_I32 falls inside
    // it but has no row. Setting the constant row gives NOT_FOUND rather than FAIL.
    static const Case kCases[] = {
        {"below the map", TS_TOKEN_CLUT_O, TS_RESULT_FAIL, TS_RESULT_FAIL},
        {"above the map", TS_TOKEN_USE_T, TS_RESULT_FAIL, TS_RESULT_FAIL},
        {"set only", TS_TOKEN_WIDTH_I32, TS_RESULT_FAIL, TS_RESULT_OK},
        {"query only", TS_TOKEN_HEIGHT_I32, TS_RESULT_OK, TS_RESULT_FAIL},
        {"in the map without an entry", TS_TOKEN_HEIGHT_MIN_I32, TS_RESULT_FAIL, TS_RESULT_FAIL},
        {"constant in the entry", TS_TOKEN_PIXEL_TYPE_U8, TS_RESULT_OK, TS_RESULT_NOT_FOUND},
        {"unknown conversion", TS_TOKEN_PIXEL_BITS_I32, TS_RESULT_FAIL, TS_RESULT_FAIL},
        {"custom without functions", TS_TOKEN_MODE_U32, TS_RESULT_FAIL, TS_RESULT_FAIL},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A marker that every failed query must leave in place.
        ts_value v = TvWord(0xBEEF);
        uint32_t r = TsTokenValueQuery(&v, NULL, 0, c.token, block, tpl);
        EXPECT_EQ(r, c.query);
        if (r != TS_RESULT_OK) {
            EXPECT_EQ(v.u, 0xBEEFu);
        }
        // The set runs after the query in each case, so the set-only row's failed query sees 640,
        // untouched.
        EXPECT_EQ(TsTokenValueSet(block, NULL, c.token, TvWord(1), tpl), c.set);
    }
    ts_value v;
    ASSERT_EQ(TsTokenValueQuery(&v, NULL, 0, TS_TOKEN_PIXEL_TYPE_U8, block, tpl), 0u);
    EXPECT_EQ(v.u32, 42u);
    // Only the set-only row wrote to the block, turning 640 into 1.
    EXPECT_EQ(block[0], 1);
    // The map starts at the smallest token in the rows and has one slot for every number up to the
    // largest, including numbers with no row.
    EXPECT_EQ(tpl->map_base, TS_TOKEN_WIDTH_I32);
    EXPECT_EQ(tpl->n_map_entries, TS_TOKEN_MODE_U32 - TS_TOKEN_WIDTH_I32 + 1);
    TsTVTemplateFree(tpl);
}

TEST_F(TemplateTest, LaterEntryForATokenWins)
{
    ts_tv_template_entry entries[] = {
        {TS_TOKEN_WIDTH_I32, NULL, 0, TSTV_QUERY, TSTV_CONV_DIRECT, 1, 0},
        {TS_TOKEN_WIDTH_I32, NULL, 0, TSTV_QUERY, TSTV_CONV_DIRECT, 2, 0},
    };
    // The second row for WIDTH_I32 replaces the first, so the query gives 2.
    ts_tv_template* tpl = TsTVTemplateAllocate(NULL, entries, 2);
    ts_value v;
    // A direct row reads no field, so a NULL block is enough.
    ASSERT_EQ(TsTokenValueQuery(&v, NULL, 0, TS_TOKEN_WIDTH_I32, NULL, tpl), 0u);
    EXPECT_EQ(v.u, 2u);
    TsTVTemplateFree(tpl);
}

TEST_F(TemplateTest, SettableDirectEntryIsAnAssertion)
{
    ts_tv_template_entry entries[] = {
        {TS_TOKEN_WIDTH_I32, NULL, 0, TSTV_QUERY | TSTV_SET, TSTV_CONV_DIRECT, 1, 0},
    };
    ts_tv_template* tpl = TsTVTemplateAllocate(NULL, entries, 1);
    ts_value v;
    // The query does not succeed, and the assertion about settable direct rows has fired exactly
    // once.
    EXPECT_NE(TsTokenValueQuery(&v, NULL, 0, TS_TOKEN_WIDTH_I32, NULL, tpl), 0u);
    EXPECT_TRUE(AssertedOnce("!((tp->flags & TSTV_SET) && (tp->conv == TSTV_CONV_DIRECT))"));
    TsTVTemplateFree(tpl);
}

TEST_F(TemplateTest, QueryManyAnswersWhatItCan)
{
    m_block.word = 12;
    m_block.v2[0] = 3;
    // CLONE has no row, so its 77 stays. VEC2 uses all 8 bytes of room, so MAT4, which needs 64,
    // is skipped and keeps its 55.
    std::vector<ts_token_value> tv = TvList({
        Pair(T("WORD_I32"), TvWord(0)), Pair(TS_TOKEN_CLONE, TvWord(77)),  // not in the template
        Pair(T("VEC2_V2_I"), TvWord(0)), Pair(T("MAT4_M4_X"), TvWord(55)), // no room left for it
    });
    alignas(8) unsigned char extra[8];
    uint32_t count = 0;
    // The call still succeeds: pairs it cannot answer are left alone, and count reports the two it
    // answered.
    EXPECT_EQ(TsTokenValueQueryMany(tv.data(), extra, sizeof extra, &count, &m_block, m_tpl), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(tv[0].v.i32, 12);
    EXPECT_EQ(tv[1].v.u32, 77u);
    EXPECT_EQ(tv[2].v.vi[0], 3);
    EXPECT_EQ(tv[3].v.u32, 55u);
}

TEST_F(TemplateTest, SetManyCountsAndCollectsMasks)
{
    std::vector<ts_token_value> tv = TvList({
        Pair(T("WORD_I32"), TvWord(5)),
        Pair(T("DIRECT_U32"), TvWord(1)), // not settable
        Pair(T("BIT_B"), TvWord(1)),
    });
    // The DIRECT pair cannot be set and is skipped without failing the call. The mask gathers
    // WORD's 0x4 and BIT's 0x8 on top of the 0x1 already there.
    uint32_t count = 0, mask = 0x1;
    EXPECT_EQ(TsTokenValueSetMany(&m_block, &count, &mask, tv.data(), m_tpl), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(mask, 0x1u | 0x4u | 0x8u);
    EXPECT_EQ(m_block.word, 5);
    // bits was 0 after SetUp. BIT_B true turns on both bits 0x30.
    EXPECT_EQ(m_block.bits, 0x30u);
    // NULL count and mask pointers are accepted.
    EXPECT_EQ(TsTokenValueSetMany(&m_block, NULL, NULL, tv.data(), m_tpl), 0u);
}

TEST_F(TemplateTest, QueryAllFitsAnExactBuffer)
{
    // Three rows take part in querying everything: WIDTH at offset 0, HEIGHT at offset 4, and
    // ORIGIN reading both words from offset 0. PIXEL_BITS is queryable but has no TSTV_ALL.
    ts_tv_template_entry entries[] = {
        {TS_TOKEN_WIDTH_I32, NULL, 0, TSTV_QUERY | TSTV_ALL, TSTV_CONV_COPY, 0, 0},
        {TS_TOKEN_HEIGHT_I32, NULL, 4, TSTV_QUERY | TSTV_ALL, TSTV_CONV_COPY, 0, 0},
        {TS_TOKEN_PIXEL_BITS_I32, NULL, 0, TSTV_QUERY, TSTV_CONV_COPY, 0, 0}, // not in "all"
        {0, "ORIGIN_V2_I", 0, TSTV_QUERY | TSTV_ALL, TSTV_CONV_V2_COPY, 0, 0},
    };
    int32_t block[2] = {640, 480};
    ts_tv_template* tpl = TsTVTemplateAllocate(NULL, entries, 4);
    size_t size = 0;
    ASSERT_EQ(TsTokenValueQueryAllSize(&size, block, tpl), 0u);
    // Three answers and the zero end make four pairs, plus 8 bytes for ORIGIN's two words.
    EXPECT_EQ(size, 4 * sizeof(ts_token_value) + 8);

    // Five pairs, so the vector itself is never too small. Only the size argument limits the call.
    std::vector<ts_token_value> buffer(5);
    // One byte short of the four pairs fails. So does 7 bytes over, because the vector's 8 bytes
    // still do not fit.
    EXPECT_EQ(TsTokenValueQueryAll(buffer.data(), 4 * sizeof(ts_token_value) - 1, block, tpl),
              (uint32_t)TS_RESULT_TOO_SMALL);
    EXPECT_EQ(TsTokenValueQueryAll(buffer.data(), 4 * sizeof(ts_token_value) + 7, block, tpl),
              (uint32_t)TS_RESULT_TOO_SMALL); // the pairs fit, the vector does not
    // With the exact reported size, the answers come out as WIDTH, HEIGHT and ORIGIN, and ORIGIN
    // reads 480 as its second word.
    ASSERT_EQ(TsTokenValueQueryAll(buffer.data(), size, block, tpl), 0u);
    EXPECT_EQ(buffer[0].t, (ts_token)TS_TOKEN_WIDTH_I32);
    EXPECT_EQ(buffer[0].v.i32, 640);
    EXPECT_EQ(buffer[1].t, (ts_token)TS_TOKEN_HEIGHT_I32);
    EXPECT_EQ(buffer[1].v.i32, 480);
    EXPECT_EQ(buffer[2].t, (ts_token)TS_TOKEN_ORIGIN_V2_I);
    EXPECT_EQ(buffer[2].v.vi[1], 480);
    EXPECT_EQ(buffer[3].t, 0u);
    TsTVTemplateFree(tpl);
}

TEST_F(TemplateTest, QueryAllWithoutExtraRoomNeedsOnlyThePairs)
{
    ts_tv_template_entry entries[] = {
        {TS_TOKEN_WIDTH_I32, NULL, 0, TSTV_QUERY | TSTV_ALL, TSTV_CONV_COPY, 0, 0},
    };
    int32_t block = 320;
    ts_tv_template* tpl = TsTVTemplateAllocate(NULL, entries, 1);
    ts_token_value buffer[2];
    // A single copy row needs no room beyond its answer pair and the zero end.
    ASSERT_EQ(TsTokenValueQueryAll(buffer, sizeof buffer, &block, tpl), 0u);
    EXPECT_EQ(buffer[0].v.i32, 320);
    EXPECT_EQ(buffer[1].t, 0u);
    TsTVTemplateFree(tpl);
}

// [SECTION] Comparison

TEST_F(TokenTest, CompareFollowsTheTokensTypes)
{
    int32_t v3a[3] = {1, 2, 3}, v3b[3] = {1, 2, 3}, v3c[3] = {1, 2, 4};
    // tla and tlb differ only after their first zero, and token lists compare only up to that end.
    ts_token tla[] = {TS_TOKEN_RED, 0, TS_TOKEN_BLUE}, tlb[] = {TS_TOKEN_RED, 0, TS_TOKEN_GREEN};
    ts_token tlc[] = {TS_TOKEN_RED, TS_TOKEN_BLUE, 0};
    char s1[] = "abc", s2[] = "abc", s3[] = "abd";
    // The two values differ only in their upper 32 bits, which 32-bit tokens ignore and pointer
    // tokens do not.
    ts_value w64a, w64b;
    w64a.u = 0x100000005u;
    w64b.u = 0x200000005u;
    struct Case
    {
        const char* what;
        std::vector<ts_token_value> a, b;
        int equal;
    };
    // Tokens typed NONE compare by presence only. Vectors compare by content, with a null vector
    // unequal to a real one. Strings compare by text.
    const std::vector<Case> kCases = {
        {"empty lists", TvList({}), TvList({}), 1},
        {"same words", TvList({Pair(TS_TOKEN_WIDTH_I32, TvWord(4))}),
         TvList({Pair(TS_TOKEN_WIDTH_I32, TvWord(4))}), 1},
        {"different words", TvList({Pair(TS_TOKEN_WIDTH_I32, TvWord(4))}),
         TvList({Pair(TS_TOKEN_WIDTH_I32, TvWord(5))}), 0},
        {"32-bit values ignore the upper half", TvList({Pair(TS_TOKEN_WIDTH_I32, w64a)}),
         TvList({Pair(TS_TOKEN_WIDTH_I32, w64b)}), 1},
        {"pointers compare whole", TvList({Pair(TS_TOKEN_FONT_NORMAL_P, w64a)}),
         TvList({Pair(TS_TOKEN_FONT_NORMAL_P, w64b)}), 0},
        {"NONE values are not compared", TvList({Pair(TS_TOKEN_CLONE, TvWord(1))}),
         TvList({Pair(TS_TOKEN_CLONE, TvWord(2))}), 1},
        {"different tokens", TvList({Pair(TS_TOKEN_CLONE, TvWord(1))}),
         TvList({Pair(TS_TOKEN_HIDDEN, TvWord(1))}), 0},
        {"different lengths", TvList({Pair(TS_TOKEN_CLONE, TvWord(1))}), TvList({}), 0},
        {"vectors by content", TvList({Pair(TS_TOKEN_POSITION_V3_X, TvPointer(v3a))}),
         TvList({Pair(TS_TOKEN_POSITION_V3_X, TvPointer(v3b))}), 1},
        {"vectors differ", TvList({Pair(TS_TOKEN_POSITION_V3_X, TvPointer(v3a))}),
         TvList({Pair(TS_TOKEN_POSITION_V3_X, TvPointer(v3c))}), 0},
        {"null vector", TvList({Pair(TS_TOKEN_POSITION_V3_X, TvPointer(v3a))}),
         TvList({Pair(TS_TOKEN_POSITION_V3_X, TvPointer(NULL))}), 0},
        {"strings by text", TvList({Pair(TS_TOKEN_TITLE_CSTR, TvPointer(s1))}),
         TvList({Pair(TS_TOKEN_TITLE_CSTR, TvPointer(s2))}), 1},
        {"strings differ", TvList({Pair(TS_TOKEN_TITLE_CSTR, TvPointer(s1))}),
         TvList({Pair(TS_TOKEN_TITLE_CSTR, TvPointer(s3))}), 0},
        {"token lists up to their end", TvList({Pair(TS_TOKEN_PARTS_TL, TvPointer(tla))}),
         TvList({Pair(TS_TOKEN_PARTS_TL, TvPointer(tlb))}), 1},
        {"token lists differ", TvList({Pair(TS_TOKEN_PARTS_TL, TvPointer(tla))}),
         TvList({Pair(TS_TOKEN_PARTS_TL, TvPointer(tlc))}), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case is checked in both orders, so the comparison must be symmetric. It returns 1
        // for equal and 0 otherwise.
        EXPECT_EQ(TsTokenValueCompare(c.a.data(), c.b.data()), c.equal);
        EXPECT_EQ(TsTokenValueCompare(c.b.data(), c.a.data()), c.equal);
    }
    std::vector<ts_token_value> empty = TvList({});
    // Two NULL lists are equal, but an empty list is not equal to NULL.
    EXPECT_EQ(TsTokenValueCompare(NULL, NULL), 1);
    EXPECT_EQ(TsTokenValueCompare(empty.data(), NULL), 0);
}

// [SECTION] Dump

namespace {

// Appends each dumped line to the vector of strings passed as arg.
void CollectLine(char* line, void* arg)
{
    static_cast<std::vector<std::string>*>(arg)->push_back(line);
}

// The index right-aligned in five places, a colon, two spaces, the name padded to 32 and a space:
// 41 characters, the same width as the blank used for continuation lines.
std::string Column(int index, const char* name)
{
    char column[64];
    std::snprintf(column, sizeof column, "%5d:  %-32s ", index, name);
    return column;
}

// ts_object comes first, so a pointer to the whole struct also serves as the ts_object pointer the
// fake callbacks cast back.
struct FakeObject
{
    ts_object object;
    const char* name;
    ts_token type;
    ts_object* device;
};

const char* FakeIdentifier(ts_object* o)
{
    return ((FakeObject*)o)->name;
}

ts_token FakeType(ts_object* o)
{
    return ((FakeObject*)o)->type;
}

ts_object* FakeDevice(ts_object* o)
{
    return ((FakeObject*)o)->device;
}

// Only the identifier, type and device callbacks are filled in. The rest stay null from the value
// initialisation.
ts_object_dispatch MakeFakeClass()
{
    ts_object_dispatch c = {};
    c.identifier = FakeIdentifier;
    c.type = FakeType;
    c.device = FakeDevice;
    return c;
}

const ts_object_dispatch kFakeClass = MakeFakeClass();

} // namespace

TEST_F(TokenTest, DumpWritesOneGoldenLinePerValue)
{
    int32_t v2[2] = {3, -4};
    // In 16.16, these are 1.5, -1 and 0.
    int32_t xv3[3] = {0x18000, -0x10000, 0};
    float m23[6] = {1, 2, 3, 4, 5, 6};
    ts_token parts[] = {TS_TOKEN_MATRIX, 999, 0};
    ts_token none[] = {0};
    // The facility names its device, so its line reads "DDRAW:Screen" ahead of its type.
    FakeObject device = {{&kFakeClass}, "DDRAW", TS_TOKEN_DEVICE, NULL};
    FakeObject facility = {{&kFakeClass}, "Screen", TS_TOKEN_OUTPUT_FACILITY, &device.object};
    std::vector<ts_token_value> nested = TvList({Pair(TS_TOKEN_HIDDEN, TvWord(0))});
    // 0x4000 dumps as 90 degrees, a quarter of 0x10000.
    ts_value angle = TvWord(0x4000);
    ts_value negative = TvWord((uint32_t)-7);

    std::vector<ts_token_value> tv = TvList({
        Pair(TS_TOKEN_SMOOTH_B, TvWord(1)),
        Pair(TS_TOKEN_DECAL_B, TvWord(0)),
        Pair(TS_TOKEN_WIDTH_I32, negative),
        Pair(TS_TOKEN_PIXEL_TYPE_U8, TvWord(5)),
        Pair(TS_TOKEN_VIDEO_MEMORY_U32, TvWord(4096)),
        Pair(TS_TOKEN_FOG_MIN_X, TvWord(0x8000)),
        Pair(TS_TOKEN_FOG_MAX_F, TvFloat(2.5f)),
        Pair(TS_TOKEN_FOG_RGB, TvWord(0x102030)),
        Pair(TS_TOKEN_TYPE_T, TvWord(TS_TOKEN_TWO_SIDED)),
        Pair(TS_TOKEN_TYPE_T, TvWord(999)),
        Pair(TS_TOKEN_TITLE_CSTR, TvPointer("Track")),
        Pair(TS_TOKEN_TITLE_CSTR, TvPointer(NULL)),
        Pair(TS_TOKEN_ORIGIN_V2_I, TvPointer(v2)),
        Pair(TS_TOKEN_POSITION_V3_X, TvPointer(xv3)),
        Pair(TS_TOKEN_MAP_MATRIX_M23_F, TvPointer(m23)),
        Pair(TS_TOKEN_PARTS_TL, TvPointer(parts)),
        Pair(TS_TOKEN_PERSPECTIVE_TL, TvPointer(none)),
        Pair(TS_TOKEN_CLONE, TvWord(1)),
        Pair(TS_TOKEN_OUTPUT_FACILITY_O, TvPointer(&facility)),
        Pair(TS_TOKEN_RENDERER_O, TvPointer(NULL)),
        Pair(999, TvWord(0x2a)),
        Pair(TS_TOKEN_MATCH_TVL, TvPointer(nested.data())),
    });
    // TURN_A is created at run time and inserted before the nested-list pair, taking index 21. The
    // nested list gets no line of its own; its pair is dumped with numbering from 0 again.
    tv.insert(tv.end() - 2, Pair(TsTokenCreate("TURN_A", 0), angle)); // before the nested list

    std::vector<std::string> lines;
    TsTokenValueDump(tv.data(), ">", CollectLine, &lines);

    char address[32];
    // The object line starts with the object's address in at least 8 hex digits.
    std::snprintf(address, sizeof address, "%08" PRIxPTR, (uintptr_t)&facility);
    // Matrix rows after the first, and list tokens after the first, are indented to the value
    // column.
    const std::string blank(41, ' ');
    const std::vector<std::string> expect = {
        ">" + Column(0, "SMOOTH_B") + "TRUE",
        ">" + Column(1, "DECAL_B") + "FALSE",
        ">" + Column(2, "WIDTH_I32") + "-7",
        ">" + Column(3, "PIXEL_TYPE_U8") + "5 (0x05)",
        ">" + Column(4, "VIDEO_MEMORY_U32") + "4096 (0x00001000)",
        ">" + Column(5, "FOG_MIN_X") + "0.500000",
        ">" + Column(6, "FOG_MAX_F") + "2.500000",
        ">" + Column(7, "FOG_RGB") + "(16,32,48)",
        ">" + Column(8, "TYPE_T") + "TWO_SIDED",
        ">" + Column(9, "TYPE_T") + "??? 999",
        ">" + Column(10, "TITLE_CSTR") + "Track",
        ">" + Column(11, "TITLE_CSTR") + "NULL",
        ">" + Column(12, "ORIGIN_V2_I") + "[3,-4]",
        ">" + Column(13, "POSITION_V3_X") + "[1.500000,-1.000000,0.000000]",
        ">" + Column(14, "MAP_MATRIX_M23_F") + "[1.000000,2.000000]",
        ">" + blank + "[3.000000,4.000000]",
        ">" + blank + "[5.000000,6.000000]",
        ">" + Column(15, "PARTS_TL") + "MATRIX",
        ">" + blank + "??? 999",
        ">" + Column(16, "PERSPECTIVE_TL") + "Empty List",
        ">" + Column(17, "CLONE"),
        ">" + Column(18, "OUTPUT_FACILITY_O") + address + " DDRAW:Screen  OUTPUT_FACILITY",
        ">" + Column(19, "RENDERER_O") + "NULL OBJECT",
        ">  " + std::string("   20:  ??? (000003e7) 0000002a"),
        ">" + Column(21, "TURN_A") + "90.000000",
        ">" + Column(0, "HIDDEN"),
    };
    // The whole vectors are compared, so both the order and the number of lines matter.
    EXPECT_EQ(lines, expect);
}

TEST_F(TokenTest, DumpCutsLongLines)
{
    // A 300-character title cannot fit on one line.
    std::string text(300, 's');
    std::vector<ts_token_value> tv = TvList({Pair(TS_TOKEN_TITLE_CSTR, TvPointer(text.c_str()))});
    std::vector<std::string> lines;
    TsTokenValueDump(tv.data(), NULL, CollectLine, &lines);
    ASSERT_EQ(lines.size(), 1u);
    // The line is cut to 127 characters instead of being wrapped or dropped. The NULL prefix is
    // accepted.
    EXPECT_EQ(lines[0].size(), 127u);
}

// [SECTION] Set-up texts

namespace {

// A token and the value word expected for it.
struct Expected
{
    ts_token t;
    uint32_t word;
};

} // namespace

TEST_F(TokenTest, SetUpTextsParse)
{
    const ts_token magic = TsTokenCreate("MAGIC_T", 0);
    (void)magic;
    struct Case
    {
        const char* text;
        std::vector<Expected> pairs;
    };
    // The expectations show w, h and b as WIDTH_I32, HEIGHT_I32 and PIXEL_BITS_I32. A colon works
    // like "=". Spaces and empty items separate pairs. 261 stored in a U8 keeps its low byte, 5. A
    // nonzero number is true, and a token-typed name takes a token by name. An unknown name or
    // value drops only its own pair, while a sign or ";" ends the parse.
    const std::vector<Case> kCases = {
        {"w=640,h=480,b=16",
         {{TS_TOKEN_WIDTH_I32, 640}, {TS_TOKEN_HEIGHT_I32, 480}, {TS_TOKEN_PIXEL_BITS_I32, 16}}},
        {"W:1 , ,H=2", {{TS_TOKEN_WIDTH_I32, 1}, {TS_TOKEN_HEIGHT_I32, 2}}},
        {"pixel_type=5", {{TS_TOKEN_PIXEL_TYPE_U8, 5}}},
        {"pixel_type=261", {{TS_TOKEN_PIXEL_TYPE_U8, 5}}}, // the low byte
        {"fog_min=1.5", {{TS_TOKEN_FOG_MIN_X, 0x18000}}},
        {"fog_min=2", {{TS_TOKEN_FOG_MIN_X, 0x20000}}},
        {"smooth=true,decal=f,blend=0,dither_map=3",
         {{TS_TOKEN_SMOOTH_B, 1},
          {TS_TOKEN_DECAL_B, 0},
          {TS_TOKEN_BLEND_B, 0},
          {TS_TOKEN_DITHER_MAP_B, 1}}},
        {"smooth", {{TS_TOKEN_SMOOTH_B, 0x81}}},
        {"clone,hidden", {{TS_TOKEN_CLONE, 0}, {TS_TOKEN_HIDDEN, 0}}},
        {"type=two_sided", {{TS_TOKEN_TYPE_T, TS_TOKEN_TWO_SIDED}}},
        {"decal=F", {}}, // a keyword's first letter must match exactly: F is a name
        {"type=no_such_token,w=1", {{TS_TOKEN_WIDTH_I32, 1}}},
        {"unknown=5,w=2", {{TS_TOKEN_WIDTH_I32, 2}}},
        {"w=-1,h=3", {}}, // a sign is no value, and what follows it is no name
        {"w=\"text\",h=4", {{TS_TOKEN_HEIGHT_I32, 4}}},
        {"w=1 h=2", {{TS_TOKEN_WIDTH_I32, 1}, {TS_TOKEN_HEIGHT_I32, 2}}},
        {"w=1;h=2", {{TS_TOKEN_WIDTH_I32, 1}}}, // stops at what is no name
        {"", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Filled with 0xFFFF, so the zero end the parser writes is visible.
        std::vector<ts_token_value> buffer(16, Pair(0xFFFF, TvWord(0xFFFF)));
        ASSERT_EQ(
            TsStringToTokenValue(buffer.data(), buffer.size() * sizeof(ts_token_value), c.text),
            0u);
        size_t i = 0;
        for (; i < c.pairs.size(); i++) {
            EXPECT_EQ(buffer[i].t, c.pairs[i].t) << i;
            // Tokens typed NONE carry no value to check.
            if (TsTokenType(c.pairs[i].t) != TS_TOKEN_NONE) {
                EXPECT_EQ(buffer[i].v.u32, c.pairs[i].word) << i;
            }
        }
        // The list must end right after the expected pairs.
        EXPECT_EQ(buffer[i].t, 0u);
    }
}

TEST_F(TokenTest, SetUpTextsTakeStringsAndFloats)
{
    // Creating these tokens makes "name" and "scale" valid names in a set-up text.
    TsTokenCreate("NAME_STR", 0);
    TsTokenCreate("SCALE_F", 0);
    std::vector<ts_token_value> buffer(8);
    ASSERT_EQ(TsStringToTokenValue(buffer.data(), buffer.size() * sizeof(ts_token_value),
                                   "name=\"Left view\",scale=0.25,title=\"T\""),
              0u);
    EXPECT_EQ(buffer[0].t, TsTokenFind("NAME_STR"));
    // The quotes are removed and the space inside is kept.
    EXPECT_STREQ(buffer[0].v.cstr, "Left view");
    EXPECT_EQ(buffer[1].t, TsTokenFind("SCALE_F"));
    EXPECT_EQ(buffer[1].v.f, 0.25f);
    EXPECT_EQ(buffer[2].t, (ts_token)TS_TOKEN_TITLE_CSTR);
    EXPECT_STREQ(buffer[2].v.cstr, "T");
    EXPECT_EQ(buffer[3].t, 0u);
    // The texts live in the tail of the buffer.
    const char* end = (const char*)(buffer.data() + buffer.size());
    // The first string starts past the beginning of pair 4 and ends inside the 8 pairs, in room
    // the list itself does not use.
    EXPECT_GT(buffer[0].v.cstr, (const char*)&buffer[4]);
    EXPECT_LT(buffer[0].v.cstr, end);
}

TEST_F(TokenTest, SetUpTextsNeverLeaveAListWithoutItsEnd)
{
    const char* text = "w=1,h=2,b=3,m=4";
    // With room for n pairs, one is kept for the zero end, so n-1 of the four items survive, up to
    // 4. For example, 3 pairs keep w and h and end at index 2.
    for (size_t pairs = 1; pairs <= 5; pairs++) {
        SCOPED_TRACE(pairs);
        // One guard pair past the size given to the parser.
        std::vector<ts_token_value> buffer(pairs + 1, Pair(0xFFFF, TvWord(0xFFFF)));
        ASSERT_EQ(TsStringToTokenValue(buffer.data(), pairs * sizeof(ts_token_value), text), 0u);
        size_t kept = pairs - 1 < 4 ? pairs - 1 : 4;
        for (size_t i = 0; i < kept; i++)
            EXPECT_EQ(buffer[i].v.u32, i + 1);
        EXPECT_EQ(buffer[kept].t, 0u);
        // The guard pair keeps its 0xFFFF.
        EXPECT_EQ(buffer[pairs].t, 0xFFFFu); // nothing written past the buffer
    }

    // A string too long for what is left is dropped, the rest kept.
    std::vector<ts_token_value> buffer(3);
    // In three pairs the title cannot fit beside w=9 and the end, so the title is dropped and w is
    // kept.
    ASSERT_EQ(TsStringToTokenValue(buffer.data(), 3 * sizeof(ts_token_value),
                                   "title=\"a text longer than the room left\",w=9"),
              0u);
    EXPECT_EQ(buffer[0].t, (ts_token)TS_TOKEN_WIDTH_I32);
    EXPECT_EQ(buffer[1].t, 0u);

    ts_token_value tiny[1] = {Pair(0xFFFF, TvWord(0))};
    // Less than one pair fails TOO_SMALL, and the buffer keeps its marker.
    EXPECT_EQ(TsStringToTokenValue(tiny, sizeof tiny - 1, text), (uint32_t)TS_RESULT_TOO_SMALL);
    EXPECT_EQ(tiny[0].t, 0xFFFFu);
}

TEST_F(TokenTest, SetUpTextSweepStaysInsideTheBuffer)
{
    // Texts made of pieces of set-up syntax, cut and joined at random, into buffers of every size
    // up to six pairs: the list always ends inside the buffer and nothing past it is written.
    static const char* const kPieces[] = {
        "w",
        "=",
        "640",
        ",",
        "h",
        ":",
        "2.5",
        "\"title text\"",
        "title",
        "smooth",
        "true",
        "f",
        "-",
        "[",
        "0x1f",
        " ",
        "type",
        "two_sided",
        "\"",
        "b",
        "unknown_name",
        "\n",
        "\x01",
    };
    // A fixed seed gives the same texts on every run, so a failure repeats.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential step. Bits 16 to 30 are returned, giving values 0 to 32767.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    // Two guard pairs after the declared size catch writes past it.
    const size_t kGuard = 2;
    for (int round = 0; round < 300; round++) {
        std::string text;
        // From 0 to 11 pieces, so the empty text is also covered.
        int n = (int)(next() % 12);
        for (int i = 0; i < n; i++)
            text += kPieces[next() % (sizeof kPieces / sizeof kPieces[0])];
        for (size_t pairs = 1; pairs <= 6; pairs++) {
            SCOPED_TRACE(text);
            std::vector<ts_token_value> buffer(pairs + kGuard, Pair(0xFFFF, TvWord(0xFFFF)));
            size_t bytes = pairs * sizeof(ts_token_value);
            ASSERT_EQ(TsStringToTokenValue(buffer.data(), bytes, text.c_str()), 0u);
            size_t end = 0;
            // The zero end has to be found among the declared pairs.
            while (end < pairs && buffer[end].t != 0)
                end++;
            ASSERT_LT(end, pairs) << "no terminator inside the buffer";
            for (size_t i = pairs; i < pairs + kGuard; i++)
                EXPECT_EQ(buffer[i].t, 0xFFFFu);
            for (size_t i = 0; i < end; i++) {
                ts_token type = TsTokenType(buffer[i].t);
                if (type == TS_TOKEN_STRING || type == TS_TOKEN_CONSTANT_STRING) {
                    const char* s = buffer[i].v.cstr;
                    // Each string must start at or after the pair that follows the zero end, and
                    // end before the declared size.
                    EXPECT_GE(s, (const char*)&buffer[end + 1]);
                    EXPECT_LT(s + std::strlen(s), (const char*)buffer.data() + bytes);
                }
            }
        }
    }
}
