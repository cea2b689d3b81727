// The JSON writer's texts checked against plain reference rules over large
// tables: floats against "%0.15f" with its zeros trimmed (and the shortest
// exact form where no digit would show), strings against a byte-by-byte
// escaper with the special byte at every place in and around an 8-byte
// word, and entry lines at several depths.
#include "json_fixtures.h"

#include "atom_fixtures.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include "vyl/internal/dictionary.h"

namespace {

using namespace jsontest;

class JsonWriterText : public JsonTest {};

std::string written(const t_atom &a)
{
    t_jsonwriter *w = jsonwriter_new();
    jsonwriter_writeatom(w, &a);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string text = h ? std::string(*h) : std::string();
    object_free(w);
    return text;
}

/* "%0.15f", trailing zeros removed down to one after the point; a value
   that shows no digit there is given in its shortest exact form. */
std::string reference_float(double value)
{
    char text[400];
    int n = std::snprintf(text, sizeof text, "%0.15f", value);
    while (n > 2 && text[n - 1] == '0' && text[n - 2] != '.')
        --n;
    std::string trimmed(text, static_cast<size_t>(n));
    if (value != 0 && trimmed.find_first_of("123456789") == std::string::npos) {
        char shortest[32];
        const char *end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        return std::string(shortest, static_cast<size_t>(end - shortest));
    }
    return trimmed;
}

std::vector<double> float_table()
{
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 1e-15, 5e-16,
                                  4.9e-16, 5.1e-16, 1e-16, 1e-20, -1e-20, 1e-300,
                                  std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::epsilon(), 1e15, 1e16, 1e17, 1e22, 1e23, 1e300,
                                  9007199254740991.0, 9007199254740992.0, 9007199254740993.0, 4503599627370495.5,
                                  0.000030517578125, 1.000030517578125, 0.0000152587890625};
    for (int k = 0; k <= 1100; ++k) {
        const double p = std::ldexp(1.0, k - 1074);
        values.push_back(p);
        values.push_back(-p);
        values.push_back(std::nextafter(p, 0.0));
    }
    for (int k = -20; k <= 23; ++k)
        values.push_back(std::pow(10.0, k));
    // Halves, quarters and finer binary fractions, on both sides of the
    // finest that fifteen decimals show exactly.
    std::mt19937_64 random(20260101);
    for (int bits = 0; bits <= 24; ++bits)
        for (int i = 0; i < 200; ++i) {
            const double whole = static_cast<double>(random() % 100000000);
            const double fraction = std::ldexp(static_cast<double>(random() % (1ULL << bits)), -bits);
            values.push_back(whole + fraction);
            values.push_back(-(whole + fraction));
            values.push_back(std::ldexp(static_cast<double>(random() >> 11), -bits));
        }
    // Halfway cases of the fifteenth decimal and their neighbours.
    for (int i = 0; i < 2000; ++i) {
        const double halfway = (static_cast<double>(random() % 1000000) + 0.5) * 1e-15 +
                               static_cast<double>(random() % 1000);
        values.push_back(halfway);
        values.push_back(std::nextafter(halfway, 0.0));
        values.push_back(std::nextafter(halfway, 1e300));
    }
    std::uniform_real_distribution<double> coordinates(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i)
        values.push_back(coordinates(random));
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

TEST_F(JsonWriterText, FloatsMatchFifteenDecimalsWithZerosTrimmed)
{
    int mismatches = 0;
    for (double value : float_table()) {
        const std::string expected = reference_float(value);
        const std::string got = written(float_atom(value));
        if (got != expected && ++mismatches <= 10)
            ADD_FAILURE() << "value " << std::hexfloat << value << ": wrote " << got << ", expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(JsonWriterText, LongsMatchPrintf)
{
    std::vector<t_atom_long> values = {0, 1, -1, 9, 10, 99, 100, std::numeric_limits<t_atom_long>::max(),
                                       std::numeric_limits<t_atom_long>::min()};
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<t_atom_long>(random()) >> (random() % 64));
    for (t_atom_long value : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(value));
        EXPECT_EQ(written(long_atom(value)), expected);
    }
}

/* The escapes byte by byte, for texts without 0xA0. */
std::string reference_quoted(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case 0x08: out += "\\b"; break;
        case 0x09: out += "\\t"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0D: out += "\\r"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%.4x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

TEST_F(JsonWriterText, EscapesAnyByteWhereverItStands)
{
    const char specials[] = {'"', '\\', '\x01', '\x08', '\x09', '\x0a', '\x0b', '\x0d', '\x1f', '\x7f', '\x80',
                             '\xff', ' ', '!', '#', '[', ']', '~'};
    for (size_t length = 1; length <= 24; ++length)
        for (size_t at = 0; at < length; ++at)
            for (char special : specials) {
                std::string text(length, 'x');
                text[at] = special;
                SCOPED_TRACE(testing::Message() << "length " << length << ", byte " << int(special) << " at " << at);
                EXPECT_EQ(written(sym_atom(text.c_str())), reference_quoted(text));
                t_string *s = string_new(text.c_str());
                EXPECT_EQ(written(obj_atom(s)), reference_quoted(text));
                object_free(s);
            }
    const std::string long_text = std::string(5000, 'a') + "\"" + std::string(5000, 'b') + "\x01";
    EXPECT_EQ(written(sym_atom(long_text.c_str())), reference_quoted(long_text));
}

TEST_F(JsonWriterText, TellsALatinBlankFromPartOfACharacterAnywhereInAWord)
{
    for (size_t at = 0; at < 17; ++at) {
        const std::string before(at, 'y');
        SCOPED_TRACE(at);
        EXPECT_EQ(written(sym_atom((before + "\xA0z").c_str())), "\"" + before + "\\u00a0z\"");
        EXPECT_EQ(written(sym_atom((before + "\xC2\xA0z").c_str())), "\"" + before + "\xC2\xA0z\"");
        EXPECT_EQ(written(sym_atom((before + "\xE2\x80\xA0z").c_str())), "\"" + before + "\xE2\x80\xA0z\"");
    }
}

/* A chain of dictionaries, each holding the next under "k" and the symbol
   v under a key that may need escapes. */
/* Read-only, as documents read from text are: writing a locked chain would
   hold one lock per level, more than the thread checker follows. */
t_dictionary *nested(int depth, const char *key)
{
    t_dictionary *top = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
    t_dictionary *d = top;
    for (int i = 0; i < depth; ++i) {
        dictionary_appendsym(d, gensym(key), gensym("v"));
        t_dictionary *inner = dictionary_new_readonly(DICTIONARY_DEFAULT_SLOTS);
        dictionary_appenddictionary(d, gensym("k"), reinterpret_cast<t_object *>(inner));
        d = inner;
    }
    return top;
}

/* The same layout built by hand: entry lines at their level of tabs, and
   each nested dictionary's braces one tab less than its entries. */
std::string reference_nested(int depth, const std::string &key_text, int level = 1)
{
    auto tabs = [](int n) { return std::string(static_cast<size_t>(std::min(n, 511)), '\t'); };
    if (depth == 0)
        return tabs(level - 1) + "{\n\n" + tabs(level - 1) + "}\n";
    return tabs(level - 1) + "{\n" + tabs(level) + key_text + " : \"v\",\n" + tabs(level) + "\"k\" : " +
           reference_nested(depth - 1, key_text, level + 1) + "\n" + tabs(level - 1) + "}\n";
}

TEST_F(JsonWriterText, WritesEntryLinesAtEveryDepth)
{
    struct Case {
        int depth;
        const char *key;
        const char *text;
    };
    for (const Case &c : {Case{1, "plain", "\"plain\""}, Case{3, "a\"b", "\"a\\\"b\""},
                          Case{4, "tab\there", "\"tab\\there\""}, Case{2, "", "\"\""},
                          Case{2, "\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
                          Case{520, "deep", "\"deep\""}}) {
        SCOPED_TRACE(c.key);
        t_dictionary *d = nested(c.depth, c.key);
        EXPECT_EQ(written(obj_atom(d)), reference_nested(c.depth, c.text));
        object_free(d);
    }
}

} // namespace
