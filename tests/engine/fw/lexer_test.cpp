// The lexer: lexical tokens of texts, strings at the buffer's limit, keywords, numbers, comments,
// the source stack with its line numbers, the token dump, error recovery and the value parsers.
#include "token_fixture.h"

#include "support/TempDir.h"

#include <string>
#include <vector>

namespace {

// The keyword ids start at 0x80, above the single-character token values.
enum { KW_TRUE = 0x80, KW_FALSE = 0x81 };

// Both "true" and "t" map to KW_TRUE; the count 3 passed at each allocation matches this table.
const ts_lexer_keyword kKeywords[] = {{"true", KW_TRUE}, {"t", KW_TRUE}, {"false", KW_FALSE}};

// RecordError appends each message here. SetUp clears the list, and tests that loop over cases
// also clear it at the start of each one.
std::vector<std::string> g_errors;

void RecordError(ts_lexer*, const char* message)
{
    g_errors.push_back(message);
}

// The dump callback receives each formatted token, and arg is the vector that collects them.
void CollectLine(char* line, void* arg)
{
    static_cast<std::vector<std::string>*>(arg)->push_back(line);
}

// The dump of every token of text, up to and including <EOF>.
std::string Tokens(const char* text, int32_t comment = 0)
{
    // Each call uses a fresh lexer with its own dump and comment character. It advances until
    // current is T_EOF, so the <EOF> entry is included in the joined dump.
    ts_lexer* lex = TsLexerAllocate(kKeywords, 3);
    std::vector<std::string> lines;
    TsLexerDumpSet(lex, CollectLine, &lines);
    TsLexerCommentSet(lex, comment);
    TsLexerPushString(lex, text, "text");
    do
        lex->advance(lex);
    while (lex->current.id != T_EOF);
    TsLexerFree(lex);
    std::string all;
    for (const std::string& l : lines)
        all += l;
    return all;
}

} // namespace

class LexerTest : public TokenTest
{
protected:
    void SetUp() override
    {
        TokenTest::SetUp();
        g_errors.clear();
        // Every test gets a lexer with the three keywords and the recording error function already
        // installed.
        m_lex = TsLexerAllocate(kKeywords, 3);
        ASSERT_NE(m_lex, nullptr);
        TsLexerErrorSet(m_lex, RecordError);
    }

    // Pushes text and reads its first token.
    void Start(const char* text)
    {
        // After the push, one advance makes current the first token of text.
        ASSERT_EQ(TsLexerPushString(m_lex, text, "text"), (uint32_t)TS_RESULT_OK);
        m_lex->advance(m_lex);
    }

    ts_lexer* m_lex = nullptr;
};

// [SECTION] Lexical tokens

TEST_F(LexerTest, TokensOfTexts)
{
    struct Case
    {
        const char* text;
        const char* tokens;
    };
    // "0x1F" reads as 31 and "017" as octal 15. A leading "-" is its own token. A newline inside a
    // string ends it with an error and lexing resumes after the newline. Character 0x1A separates
    // tokens without producing one. The "a\x1a" "b" literal is split because "\x1ab" would read as
    // a single hex escape.
    static const Case kCases[] = {
        {"w=640", "<IDENT:w><=><INTEGER:640><EOF>"},
        {"  a_1 , _b:[1.5]", "<IDENT:a_1><,><IDENT:_b><:><[><REAL:1.5><]><EOF>"},
        {"0x1F 017 10", "<INTEGER:31><INTEGER:15><INTEGER:10><EOF>"},
        {"-2 +3", "<-><INTEGER:2><+><INTEGER:3><EOF>"},
        {"\"a b\" \"\"", "<STRING:a b><STRING:><EOF>"},
        {"\"open", "<ERROR:Unterminated string><EOF>"},
        {"\"line\nend\"", "<ERROR:Unterminated string><IDENT:end><ERROR:Unterminated string><EOF>"},
        {"a\x01z", "<IDENT:a><ERROR:Unexpected character><IDENT:z><EOF>"},
        {"a\x1a"
         "b",
         "<IDENT:a><IDENT:b><EOF>"},
        {"tRUE True t false", "<true><IDENT:True><true><false><EOF>"},
        {"", "<EOF>"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

TEST_F(LexerTest, NumbersTakeHexadecimalLettersAndDots)
{
    // The number reader collects 0-9, a-f, A-F, x, X and "."; the text is then converted whole.
    Start("1.5e3 12ab");
    // "1.5e3" is collected whole and converted to 1500. "12ab" is also collected whole, but it
    // converts to 12, the digits before the letters.
    EXPECT_EQ(m_lex->current.id, T_REAL);
    EXPECT_FLOAT_EQ(m_lex->current.v.real, 1500.0f);
    m_lex->advance(m_lex);
    EXPECT_EQ(m_lex->current.id, T_INTEGER);
    EXPECT_EQ(m_lex->current.v.integer, 12);
}

TEST_F(LexerTest, StringsHoldAtMost255Characters)
{
    // 255 characters between the quotes fit. With 256 the read gives an "Unterminated string"
    // error instead.
    std::string s255 = "\"" + std::string(255, 'x') + "\"";
    Start(s255.c_str());
    EXPECT_EQ(m_lex->current.id, T_STRING);
    EXPECT_EQ(std::string(m_lex->current.v.string), std::string(255, 'x'));
    m_lex->advance(m_lex);
    EXPECT_EQ(m_lex->current.id, T_EOF);

    std::string s256 = "\"" + std::string(256, 'y') + "\"";
    Start(s256.c_str());
    EXPECT_EQ(m_lex->current.id, T_ERROR);
    EXPECT_STREQ(m_lex->current.v.string, "Unterminated string");
}

TEST_F(LexerTest, LongIdentifiersAreCutIntoPieces)
{
    // A 300-character name comes out as an identifier of 255 characters followed by one of the
    // remaining 45.
    std::string name(300, 'n');
    Start(name.c_str());
    EXPECT_EQ(m_lex->current.id, T_IDENT);
    EXPECT_EQ(std::string(m_lex->current.v.string).size(), 255u);
    m_lex->advance(m_lex);
    EXPECT_EQ(m_lex->current.id, T_IDENT);
    EXPECT_EQ(std::string(m_lex->current.v.string).size(), 45u);
}

TEST_F(LexerTest, CommentsRunToTheEndOfTheLineOrSource)
{
    // With '#' as the comment character, a comment ends at the newline or at the end of the
    // source. With 0 there is no comment character, and '#' becomes a token of its own.
    EXPECT_EQ(Tokens("a # b c\nd", '#'), "<IDENT:a><IDENT:d><EOF>");
    EXPECT_EQ(Tokens("a # no newline", '#'), "<IDENT:a><EOF>");
    EXPECT_EQ(Tokens("a # b", 0), "<IDENT:a><#><IDENT:b><EOF>");
    // TsLexerCommentSet returns the previous character, which starts as 0.
    EXPECT_EQ(TsLexerCommentSet(m_lex, ';'), 0);
    EXPECT_EQ(TsLexerCommentSet(m_lex, 0), ';');
}

TEST_F(LexerTest, PushedSourcesReturnToTheOneBelow)
{
    char position[64];
    // With no source pushed, the position is the empty string.
    TsLexerPosition(m_lex, position, sizeof position);
    EXPECT_STREQ(position, "");

    ASSERT_EQ(TsLexerPushString(m_lex, "outer\n\nlast", "outer.txt"), (uint32_t)TS_RESULT_OK);
    m_lex->advance(m_lex);
    EXPECT_STREQ(m_lex->current.v.string, "outer");
    m_lex->advance(m_lex);
    TsLexerPosition(m_lex, position, sizeof position);
    EXPECT_STREQ(position, "outer.txt:3 ");

    ASSERT_EQ(TsLexerPushString(m_lex, "inner\nx", "inner"), (uint32_t)TS_RESULT_OK);
    m_lex->advance(m_lex); // the token read before the push is lost; the inner text goes first
    EXPECT_STREQ(m_lex->current.v.string, "inner");
    m_lex->advance(m_lex);
    EXPECT_STREQ(m_lex->current.v.string, "x");
    TsLexerPosition(m_lex, position, sizeof position);
    EXPECT_STREQ(position, "inner:2 ");
    m_lex->advance(m_lex);
    EXPECT_EQ(m_lex->current.id, T_EOF);

    // By the time EOF is reached every source is gone, so the position is empty whatever the
    // buffer size.
    TsLexerPosition(m_lex, position, 4);
    EXPECT_STREQ(position, "");
}

TEST_F(LexerTest, PositionCutsToTheBuffer)
{
    Start("a");
    char position[5];
    TsLexerPosition(m_lex, position, sizeof position);
    // A 5-byte buffer cuts "text:1 " down to "text" plus its terminator.
    EXPECT_STREQ(position, "text");
    // A zero-size buffer trips the "buf_size >= 1" assertion exactly once.
    TsLexerPosition(m_lex, position, 0);
    EXPECT_TRUE(AssertedOnce("buf_size >= 1"));
}

TEST_F(LexerTest, PopDropsTheTopSource)
{
    TsLexerPushString(m_lex, "below", "b");
    TsLexerPushString(m_lex, "above", "a");
    // The first pop drops "above" before anything is read, so "below" is read next. The third pop
    // finds an empty stack and does nothing.
    TsLexerPop(m_lex);
    m_lex->advance(m_lex);
    EXPECT_STREQ(m_lex->current.v.string, "below");
    TsLexerPop(m_lex);
    TsLexerPop(m_lex); // nothing left: no effect
    m_lex->advance(m_lex);
    EXPECT_EQ(m_lex->current.id, T_EOF);
}

TEST_F(LexerTest, ErrorFunctionIsInstalledAndGivenBack)
{
    ts_lexer* lex = TsLexerAllocate(NULL, 0);
    // Each TsLexerErrorSet returns the function it replaces: nothing at first, then RecordError,
    // then null.
    EXPECT_EQ(TsLexerErrorSet(lex, RecordError), nullptr);
    EXPECT_EQ(TsLexerErrorSet(lex, NULL), RecordError);
    EXPECT_EQ(TsLexerErrorSet(lex, NULL), nullptr);
    TsLexerFree(lex);
}

TEST_F(LexerTest, MissingFileIsNotFound)
{
    EXPECT_EQ(TsLexerPushFile(m_lex, "no/such/file.txt"), (uint32_t)TS_RESULT_NOT_FOUND);
    // A missing file leaves the source stack empty.
    EXPECT_EQ(m_lex->source, nullptr);
}

TEST_F(LexerTest, FilesAreReadAsTextAndReturnToTheText)
{
    TempDir dir;
    // The file uses CRLF line ends and a comment line, and it is pushed above the "after" string.
    std::string path = dir.Write("setup.txt", "a = 1\r\n# note\r\nb\r\n").string();
    TsLexerCommentSet(m_lex, '#');
    ASSERT_EQ(TsLexerPushString(m_lex, "after", "outer"), (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(TsLexerPushFile(m_lex, path.c_str()), (uint32_t)TS_RESULT_OK);
    std::vector<std::string> lines;
    TsLexerDumpSet(m_lex, CollectLine, &lines);
    char position[512];
    std::vector<std::string> positions;
    do {
        m_lex->advance(m_lex);
        TsLexerPosition(m_lex, position, sizeof position);
        positions.push_back(position);
    } while (m_lex->current.id != T_EOF);
    std::string all;
    for (const std::string& l : lines)
        all += l;
    EXPECT_EQ(all, "<IDENT:a><=><INTEGER:1><IDENT:b><IDENT:after><EOF>");
    ASSERT_EQ(positions.size(), 6u);
    EXPECT_EQ(positions[0], path + ":1 ");
    EXPECT_EQ(positions[3], path + ":3 ");
    EXPECT_EQ(positions[4], "outer:1 ");
    EXPECT_EQ(positions[5], "");
}

TEST_F(LexerTest, FreeingTheLexerClosesItsFiles)
{
    TempDir dir;
    std::string path = dir.Write("a.txt", "x").string();
    // The same file is pushed twice and one copy is popped, so TsLexerFree must close the
    // remaining stream.
    ASSERT_EQ(TsLexerPushFile(m_lex, path.c_str()), (uint32_t)TS_RESULT_OK);
    ASSERT_EQ(TsLexerPushFile(m_lex, path.c_str()), (uint32_t)TS_RESULT_OK);
    TsLexerPop(m_lex);
    TsLexerFree(m_lex); // the sanitizer build reports a stream left open
    // A fresh lexer replaces the freed one so m_lex never points at freed memory.
    m_lex = TsLexerAllocate(kKeywords, 3);
}

// [SECTION] Error recovery

TEST_F(LexerTest, TokenErrorReportsAndSkipsToTheExpectedKind)
{
    struct Case
    {
        int32_t expected;
        const char* message;
    };
    // Kinds below 0x80 that are not known report "unknown token N". Ids from 0x80 up that are
    // missing from the keyword table report "unknown keyword N"; for example, 0x90 reports 144.
    static const Case kCases[] = {
        {T_EOF, "expected end of file"},        {T_IDENT, "expected an identifier"},
        {T_STRING, "expected a string"},        {T_INTEGER, "expected an integer"},
        {T_REAL, "expected a real number"},     {']', "expected ']'"},
        {0x10, "expected unknown token 16"},    {KW_FALSE, "expected 'false'"},
        {0x90, "expected unknown keyword 144"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        g_errors.clear();
        Start("[ 1 ]");
        TsLexerTokenError(m_lex, c.expected);
        ASSERT_EQ(g_errors.size(), 1u);
        EXPECT_EQ(g_errors[0], c.message);
        // After reporting, the lexer skips forward until current is the expected kind or EOF. For
        // example, ']' stops on the closing bracket of "[ 1 ]".
        EXPECT_TRUE(m_lex->current.id == c.expected || m_lex->current.id == T_EOF);
        while (m_lex->current.id != T_EOF)
            m_lex->advance(m_lex);
    }
}

// Asked for an error while the token is something else, the report is the token read by its own
// kind (a number is not taken for a text).
TEST_F(LexerTest, TokenErrorForAnErrorReportsTheTokenByItsKind)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // "-7" reports "-" because the sign is a token of its own. 0x7fffffff is reported in decimal,
    // and an empty text reports "end of file".
    static const Case kCases[] = {
        {"640", "640"},   {"-7", "-"},        {"0x7fffffff", "2147483647"},
        {"1.5", "1.5"},   {"width", "width"}, {"\"a b\"", "a b"},
        {"tRUE", "tRUE"}, {"[", "["},         {"", "end of file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        g_errors.clear();
        Start(c.text);
        TsLexerTokenError(m_lex, T_ERROR);
        ASSERT_EQ(g_errors.size(), 1u);
        EXPECT_EQ(g_errors[0], c.message);
        EXPECT_EQ(m_lex->current.id, T_EOF); // no error token follows: skipped to the end
    }
}

TEST_F(LexerTest, TokenErrorIsSilentOnALexicalError)
{
    // Here current is an error token made from the 0x01 byte. TsLexerTokenError reports nothing
    // for it and skips on to the identifier x.
    Start("\x01 x");
    TsLexerTokenError(m_lex, T_IDENT);
    EXPECT_TRUE(g_errors.empty());
    EXPECT_EQ(m_lex->current.id, T_IDENT);
}

// [SECTION] Value parsers

TEST_F(LexerTest, ScalarParsers)
{
    struct Case
    {
        const char* text;
        char kind; // i integer, x fixed, f float
        double value;
        const char* error; // NULL: none
    };
    // "+-2" is accepted as -2, but "-+2" is rejected. Fixed values use 16 fractional bits, so 1.5
    // gives 98304. For 0.00001, 0.00001 × 65536 is about 0.66 and comes out as 0.
    static const Case kCases[] = {
        {"42", 'i', 42, NULL},
        {"+-2", 'i', -2, NULL},
        {"-+2", 'i', 0, "expecting an integer"},
        {"1.5", 'i', 0, "expecting an integer"},
        {"0x10", 'i', 16, NULL},
        {"-1.5", 'f', -1.5, NULL},
        {"3", 'f', 3, NULL},
        {"x", 'f', 0, "expecting a float"},
        {"1.5", 'x', 1.5 * 65536, NULL},
        {"-2", 'x', -2 * 65536, NULL},
        {"0.00001", 'x', 0, NULL},
        {"\"s\"", 'x', 0, "expecting a fixed"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        g_errors.clear();
        Start(c.text);
        double got = c.kind == 'i'   ? TsParseInteger(m_lex)
                     : c.kind == 'x' ? TsParseFixed(m_lex)
                                     : TsParseFloat(m_lex);
        EXPECT_DOUBLE_EQ(got, c.value);
        if (c.error) {
            ASSERT_EQ(g_errors.size(), 1u);
            EXPECT_EQ(g_errors[0], c.error);
        } else {
            EXPECT_TRUE(g_errors.empty());
            EXPECT_EQ(m_lex->current.id, T_EOF); // the number was consumed
        }
        // The remaining tokens are drained so the next case starts on an empty stack.
        while (m_lex->current.id != T_EOF)
            m_lex->advance(m_lex);
    }
}

TEST_F(LexerTest, VectorParsers)
{
    // f holds 4 floats but the capacity passed is 3. "[1,2]" returns 2 and leaves f[2] at 0.
    float f[4] = {};
    Start("[1,2]");
    EXPECT_EQ(TsParseVectorFloat(m_lex, f, 3), 2);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 2.0f);
    EXPECT_EQ(f[2], 0.0f);
    EXPECT_EQ(m_lex->current.id, T_EOF);
    EXPECT_TRUE(g_errors.empty());

    // With four elements against a capacity of 3, the call returns 4, but f[3] stays 0. "expected
    // ']'" is reported and current is left on the identifier "next".
    Start("[1,2,3,4] next");
    EXPECT_EQ(TsParseVectorFloat(m_lex, f, 3), 4);
    EXPECT_EQ(f[2], 3.0f);
    EXPECT_EQ(f[3], 0.0f);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0], "expected ']'");
    EXPECT_EQ(m_lex->current.id, T_IDENT);
    m_lex->advance(m_lex);

    g_errors.clear();
    int32_t x[3] = {};
    // -1.5 converts to -1.5 × 65536 = -98304, and 2 converts to 2 << 16.
    Start("[-1.5, 2 3]");
    EXPECT_EQ(TsParseVectorFixed(m_lex, x, 3), 2);
    EXPECT_EQ(x[0], -98304);
    EXPECT_EQ(x[1], 2 << 16);
    // The missing "," skips to the end of input, where the "]" is missing too.
    ASSERT_EQ(g_errors.size(), 2u);
    EXPECT_EQ(g_errors[0], "expected ','");
    EXPECT_EQ(g_errors[1], "expected ']'");

    g_errors.clear();
    // An empty vector returns 0 without an error. A bare "1" returns 0 and reports "expected '['".
    Start("[]");
    EXPECT_EQ(TsParseVectorFixed(m_lex, x, 3), 0);
    EXPECT_TRUE(g_errors.empty());
    Start("1");
    EXPECT_EQ(TsParseVectorFixed(m_lex, x, 3), 0);
    EXPECT_EQ(g_errors.at(0), "expected '['");
}

TEST_F(LexerTest, MatrixParsers)
{
    float m[6] = {};
    // The six values fill m in row order and the call returns 3, the number of rows read.
    Start("[[1,2],[3,4],[5,6]]");
    EXPECT_EQ(TsParseMatrixFloat(m_lex, m, 2, 3), 3);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(m[i], float(i + 1));
    EXPECT_EQ(m_lex->current.id, T_EOF);
    EXPECT_TRUE(g_errors.empty());

    int32_t x[6] = {};
    // Only one row is present, so the call returns 1 with no error, and that row's second value
    // lands in x[1].
    Start("[[1,2]]");
    EXPECT_EQ(TsParseMatrixFixed(m_lex, x, 2, 3), 1);
    EXPECT_EQ(x[1], 2 << 16);
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(LexerTest, FreeingTheLexerFreesItsSources)
{
    // Two sources are left on the stack so TsLexerFree must release both.
    TsLexerPushString(m_lex, "a", "a");
    TsLexerPushString(m_lex, "b", "b");
    TsLexerFree(m_lex); // the sanitizer build reports any leak
    m_lex = TsLexerAllocate(kKeywords, 3);
}
