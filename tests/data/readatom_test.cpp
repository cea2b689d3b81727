// The current message-text reader: separators and flags, quoting and
// escapes, dollar forms, number syntax, positions, long tokens and bad
// arguments.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "reader_support.h"

namespace {

struct ReadCase {
    std::string text;
    long flags;
    Atoms atoms;
};

void expect_readings(const std::vector<ReadCase> &cases, Reader reader)
{
    for (const auto &c : cases)
        EXPECT_EQ(read_all(c.text, c.flags, reader), c.atoms) << "text '" << c.text << "' flags " << c.flags;
}

TEST(ReadatomCurrent, SeparatorsAndFlags)
{
    expect_readings({
                        {"a b;c,d", 0, {"sym:a", "sym:b", "semi", "sym:c", "comma", "sym:d"}},
                        {"a b;c,d", 3, {"sym:a", "sym:b;c,d"}},
                        {"a b;c,d", 1, {"sym:a", "sym:b", "semi", "sym:c,d"}},
                        {"a b;c,d", 2, {"sym:a", "sym:b;c", "comma", "sym:d"}},
                        {"a b;c,d", 4 | 16 | 64, {"sym:a", "sym:b", "semi", "sym:c", "comma", "sym:d"}},
                        {";;,", 0, {"semi", "semi", "comma"}},
                        {" \t\n\v\f\r", 0, {}},
                        {"", 0, {}},
                        {"x\r\ny\tz", 0, {"sym:x", "sym:y", "sym:z"}},
                        {"caf\xc3\xa9;\xe2\x82\xac", 0, {"sym:caf\xc3\xa9", "semi", "sym:\xe2\x82\xac"}},
                    },
                    Reader::Current);
}

TEST(ReadatomCurrent, QuotesAndEscapes)
{
    expect_readings({
                        {"\"\"", 0, {"sym:"}},
                        {"\"12\"", 0, {"sym:12"}},
                        {"\"$1\"", 0, {"sym:$1"}},
                        {"$\"1\"", 0, {"sym:$1"}},
                        {"ab\"c d\"e", 0, {"sym:abc de"}},
                        {"\"a;b,c\" d", 0, {"sym:a;b,c", "sym:d"}},
                        {"\"a\\\"b\"", 0, {"sym:a\"b"}},
                        {"\"ab", 0, {"sym:ab"}},
                        {"\"12", 0, {"long:12"}},
                        {"\"", 0, {}},
                        {"a\\;b", 0, {"sym:a;b"}},
                        {"a\\ b", 0, {"sym:a b"}},
                        {"\\$1", 0, {"sym:$1"}},
                        {"\\5", 0, {"long:5"}},
                        {"\\\\", 0, {"sym:\\"}},
                        {"\\", 0, {}},
                        {"a \\", 0, {"sym:a"}},
                    },
                    Reader::Current);
}

TEST(ReadatomCurrent, DollarForms)
{
    expect_readings({
                        {"$1", 0, {"dollar:1"}},
                        {"$0", 0, {"dollar:0"}},
                        {"$9", 0, {"dollar:9"}},
                        {"$12", 0, {"sym:$12"}},
                        {"$1x", 0, {"dollsym:1x"}},
                        {"$10", 0, {"dollsym:10"}},
                        {"$1-name", 0, {"dollsym:1-name"}},
                        {"$", 0, {"sym:$"}},
                        {"$a", 0, {"sym:$a"}},
                        {"$1;$2", 0, {"dollar:1", "semi", "dollar:2"}},
                        {"$1;x", 3, {"dollsym:1;x"}},
                    },
                    Reader::Current);
}

TEST(ReadatomCurrent, NumberSyntax)
{
    expect_readings({
                        {"-5", 0, {"long:-5"}},
                        {"-", 0, {"sym:-"}},
                        {"--5", 0, {"sym:--5"}},
                        {"0x1F", 0, {"long:31"}},
                        {"0xff", 0, {"long:255"}},
                        {"0xFFFFFFFFFFFFFFFF", 0, {"long:-1"}},
                        {"0x10000000000000000", 0, {"long:-1"}},
                        {"0x", 0, {"sym:0x"}},
                        {"0X1F", 0, {"sym:0X1F"}},
                        {"-0x1", 0, {"sym:-0x1"}},
                        {"00x1", 0, {"sym:00x1"}},
                        {"0x1x", 0, {"sym:0x1x"}},
                        {"0x1g", 0, {"sym:0x1g"}},
                        {"1a", 0, {"sym:1a"}},
                        {"1.2.3", 0, {"sym:1.2.3"}},
                        {".", 0, {"sym:."}},
                        {"1e5", 0, {"sym:1e5"}},
                        {"1.5e3", 0, {"sym:1.5e3"}},
                        {"+3", 0, {"sym:+3"}},
                        {"1.", 0, {"float:1"}},
                        {".5", 0, {"float:0.5"}},
                        {"-.5", 0, {"float:-0.5"}},
                        {"-.", 0, {"float:0"}},
                        {"0x.", 0, {"float:0"}},
                        {"2.25", 0, {"float:2.25"}},
                        {"0x1.8", 0, {"float:1.5"}},
                        {"9223372036854775807", 0, {"long:9223372036854775807"}},
                        {"9223372036854775808", 0, {"long:9223372036854775807"}},
                        {"-9223372036854775809", 0, {"long:-9223372036854775808"}},
                        {"1" + std::string(400, '0') + ".", 0, {"float:inf"}},
                    },
                    Reader::Current);
}

TEST(ReadatomCurrent, PositionBufferAndUntouchedValue)
{
    const char *text = "  a;";
    const t_ptr_int length = 4;
    std::vector<char> buf(READATOM_BUFFER);
    t_ptr_int pos = 0;
    t_atom atom;

    ASSERT_EQ(readatom(buf.data(), &text, &pos, length, &atom), 1);
    EXPECT_EQ(describe(atom), "sym:a");
    EXPECT_STREQ(buf.data(), "a");
    EXPECT_EQ(pos, 3) << "blanks before the token count, the ';' that ended it does not";

    atom.a_w.w_long = 77;
    ASSERT_EQ(readatom(buf.data(), &text, &pos, length, &atom), 1);
    EXPECT_EQ(atom.a_type, ATOMTYPE_SEMI);
    EXPECT_EQ(atom.a_w.w_long, 77) << "a separator leaves the value field alone";
    EXPECT_EQ(pos, 4);

    EXPECT_EQ(readatom(buf.data(), &text, &pos, length, &atom), 0);
    EXPECT_EQ(pos, 4);
    EXPECT_STREQ(text, "  a;") << "the text pointer is not moved";

    const char *middle = "abc def";
    t_ptr_int from = 3;
    ASSERT_EQ(readatom(buf.data(), &middle, &from, 7, &atom), 1);
    EXPECT_EQ(describe(atom), "sym:def");
    EXPECT_EQ(from, 7);
}

TEST(ReadatomCurrent, LengthBoundsTheTextNotItsNul)
{
    const std::string text("ab cd", 5);
    const char *bytes = text.data();
    std::vector<char> buf(READATOM_BUFFER);
    t_ptr_int pos = 0;
    t_atom atom;
    ASSERT_EQ(readatom(buf.data(), &bytes, &pos, 4, &atom), 1);
    ASSERT_EQ(readatom(buf.data(), &bytes, &pos, 4, &atom), 1);
    EXPECT_EQ(describe(atom), "sym:c") << "the byte past the length is not read";
    EXPECT_EQ(readatom(buf.data(), &bytes, &pos, 4, &atom), 0);
}

TEST(ReadatomCurrent, NulBytesSeparateWordsAndNeverCutThem)
{
    expect_readings({
                        {std::string("a\0b", 3), 0, {"sym:a", "sym:b"}},
                        {std::string("\0\0a", 3), 0, {"sym:a"}},
                        {std::string("\"a\0b\"", 5), 0, {"sym:ab"}},
                        {std::string("\\\0 x", 4), 0, {"sym:x"}},
                        {std::string("1\0.5", 4), 0, {"long:1", "float:0.5"}},
                    },
                    Reader::Current);
}

TEST(ReadatomCurrent, BadArgumentsReadNothing)
{
    const char *text = "abc";
    const char *none = nullptr;
    std::vector<char> buf(READATOM_BUFFER);
    t_ptr_int pos = 0;
    t_atom atom;
    struct BadCall {
        const char *what;
        char *buf;
        const char **text;
        t_ptr_int pos;
        bool pass_pos;
        t_ptr_int length;
        t_atom *atom;
    } calls[] = {
        {"no buffer", nullptr, &text, 0, true, 3, &atom},
        {"no text reference", buf.data(), nullptr, 0, true, 3, &atom},
        {"no text", buf.data(), &none, 0, true, 3, &atom},
        {"no position", buf.data(), &text, 0, false, 3, &atom},
        {"negative position", buf.data(), &text, -1, true, 3, &atom},
        {"position past the end", buf.data(), &text, 4, true, 3, &atom},
        {"negative length", buf.data(), &text, 0, true, -3, &atom},
        {"no atom", buf.data(), &text, 0, true, 3, nullptr},
    };
    for (auto &c : calls) {
        pos = c.pos;
        EXPECT_EQ(readatom_flags(c.buf, c.text, c.pass_pos ? &pos : nullptr, c.length, c.atom, 0), 0) << c.what;
    }
}

/* A token buffer with a fenced tail, to show that no reading writes past
   the 32,768 bytes the caller supplies. */
class FencedBuffer {
public:
    FencedBuffer() : bytes_(READATOM_BUFFER + kFence, kFenceByte) {}
    char *data() { return bytes_.data(); }
    bool fence_intact() const
    {
        for (size_t i = READATOM_BUFFER; i < bytes_.size(); ++i)
            if (bytes_[i] != kFenceByte)
                return false;
        return true;
    }

private:
    static constexpr size_t kFence = 64;
    static constexpr char kFenceByte = '\x5a';
    std::vector<char> bytes_;
};

/* The lengths of the symbols read from the text, and whether the buffer's
   fence held throughout. */
std::vector<size_t> symbol_lengths(Reader reader, const std::string &text, long flags, bool &fence_intact)
{
    FencedBuffer buf;
    std::vector<size_t> lengths;
    const char *bytes = text.data();
    t_ptr_int pos = 0;
    t_atom atom;
    fence_intact = true;
    while (read_next(reader, buf.data(), &bytes, &pos, static_cast<t_ptr_int>(text.size()), &atom, flags)) {
        fence_intact = fence_intact && buf.fence_intact();
        lengths.push_back(atom.a_type == ATOMTYPE_SYM ? std::strlen(atom.a_w.w_sym->s_name) : 0);
        if (atom.a_type == ATOMTYPE_OBJ) // a string object read under the string flag
            object_free(atom.a_w.w_obj);
        if (lengths.size() > 8)
            break;
    }
    return lengths;
}

TEST(ReadatomLongTokens, SplitOrCutAtTheLimit)
{
    const std::string letters(40000, 'w');
    std::string escaped;
    for (int i = 0; i < 40000; ++i)
        escaped += "\\q";
    struct LongCase {
        const char *what;
        Reader reader;
        std::string text;
        long flags;
        std::vector<size_t> lengths;
    } cases[] = {
        {"unquoted word", Reader::Current, letters, 0, {32767, 7233}},
        {"unquoted word, separators plain", Reader::Current, letters, 3, {32767, 7233}},
        {"unquoted word ending in a separator", Reader::Current, letters + ";", 0, {32767, 7233, 0}},
        {"escaped bytes", Reader::Current, escaped, 0, {32767, 7233}},
        {"quoted word: the rest is dropped", Reader::Current, "\"" + letters + "\" z", 0, {32767, 1}},
        {"open quote: the rest is dropped", Reader::Current, "\"" + letters, 0, {32767}},
        {"word exactly at the limit", Reader::Current, std::string(32767, 'k'), 0, {32767}},
        {"legacy unquoted word", Reader::Legacy, letters, 0, {32767, 7233}},
        {"legacy quoted word splits too", Reader::Legacy, "\"" + letters + "\"", 0, {32767, 7233}},
        {"legacy escaped bytes", Reader::Legacy, escaped, 0, {32767, 7233}},
        {"legacy marks that fit", Reader::Legacy, "\"" + std::string(32765, 'm') + "\"", 0, {32767}},
        {"legacy marks that do not fit", Reader::Legacy, "\"" + std::string(32766, 'm') + "\"", 0, {32766}},
    };
    for (const auto &c : cases) {
        bool fence_intact = false;
        EXPECT_EQ(symbol_lengths(c.reader, c.text, c.flags, fence_intact), c.lengths) << c.what;
        EXPECT_TRUE(fence_intact) << c.what;
    }
}

TEST(ReadatomLongTokens, StringFlagNeverOutgrowsTheBuffer)
{
    bool fence_intact = false;
    for (const std::string &text : {std::string(40000, 'w'), "\"" + std::string(70000, 'w') + "\""}) {
        const auto lengths = symbol_lengths(Reader::Current, text, READATOM_STRINGS, fence_intact);
        EXPECT_FALSE(lengths.empty());
        EXPECT_TRUE(fence_intact);
    }
}

} // namespace
