// The reader's shortcuts through runs of blanks, string bytes and numbers
// against the same parse taking one table step for every byte: for each
// text both must give the same result, error, state, position, line,
// column, final mode, key and description, and the same value tree with
// every float equal bit for bit.
#include "json_fixtures.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "json_internal.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonreader.h"

namespace {

using namespace jsontest;

/* A value tree with floats in hexadecimal, so that equal texts mean equal
   bits, and with the type of every scalar named. */
std::string exact(const t_atom &a)
{
    char number[64];
    if (a.a_type == ATOMTYPE_FLOAT) {
        std::snprintf(number, sizeof number, "%af", a.a_w.w_float);
        return number;
    }
    if (a.a_type != ATOMTYPE_OBJ)
        return "t" + std::to_string(a.a_type) + ":" + render(a);
    t_class *c = object_class(a.a_w.w_obj);
    std::string out;
    if (c == dictionary_getclass()) {
        auto *d = reinterpret_cast<t_dictionary *>(a.a_w.w_obj);
        for (t_llelem *el = d->d_entries->l_head; el; el = el->l_next) {
            auto *entry = static_cast<t_dictionary_entry *>(el->l_thing);
            out += std::string(entry->e_key->s_name) + ": " + exact(entry->e_value) + ", ";
        }
        return "{" + out + "}";
    }
    if (c == atomarray_getclass()) {
        auto *array = reinterpret_cast<t_atomarray *>(a.a_w.w_obj);
        for (t_atom_long i = 0; i < array->ac; ++i)
            out += exact(array->av[i]) + ", ";
        return "[" + out + "]";
    }
    return render(a);
}

std::string outcome(const std::string &text, bool fast)
{
    t_jsonreader *reader = jsonreader_new();
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    const auto length = static_cast<t_atom_long>(text.size());
    const t_kernel_err err = fast ? jsonreader_parse_len(reader, text.data(), length, &result)
                                  : vyl::json::parse_stepwise(reader, text.data(), length, &result);
    char description[JSONREADER_ERRORSTRING_SIZE];
    jsonreader_errorstring(reader, text.data(), description);
    std::ostringstream out;
    out << "err=" << err << " state=" << reader->r_state << " position=" << reader->r_position
        << " line=" << reader->r_line << " column=" << reader->r_column << " mode=" << reader->r_finalmode
        << " key=" << (reader->r_key ? reader->r_key->s_name : "-") << " | " << description << " | "
        << exact(result);
    json_freeatoms(1, &result);
    object_free(reader);
    return out.str();
}

std::string printable(const std::string &text)
{
    std::string out;
    char escaped[8];
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

void expect_same(const std::string &text)
{
    SCOPED_TRACE(printable(text));
    EXPECT_EQ(outcome(text, true), outcome(text, false));
}

/* A small deterministic generator, so that failures repeat. */
class Random {
public:
    uint32_t below(uint32_t n)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33) % n;
    }
    char pick(const std::string &bytes) { return bytes[below(static_cast<uint32_t>(bytes.size()))]; }

private:
    uint64_t state = 0x5EED;
};

std::string random_number(Random &random)
{
    std::string n = random.below(3) ? "" : "-";
    const uint32_t whole = random.below(21);
    n += whole ? std::string(1, static_cast<char>('1' + random.below(9))) : "0";
    for (uint32_t i = 1; i < whole; ++i)
        n += static_cast<char>('0' + random.below(10));
    if (random.below(3)) {
        n += '.';
        for (uint32_t i = random.below(20); i > 0; --i)
            n += static_cast<char>('0' + random.below(10));
    }
    if (!random.below(3)) {
        n += random.pick("eE");
        const char sign = random.pick("+- ");
        if (sign != ' ')
            n += sign;
        n += std::to_string(random.below(random.below(2) ? 30 : 400));
    }
    return n;
}

TEST(JsonScanFast, NumbersMatchTheGeneralConversionBitForBit)
{
    const std::vector<std::string> chosen = {
        "0", "-0", "7", "-17", "123456789012345678", "1234567890123456789", "9223372036854775807",
        "9223372036854775808", "-9223372036854775808", "-9223372036854775809", "99999999999999999999999",
        "0.0", "-0.0", "0e5", "-0e-3", "0E+400", "1.", "1.e3", "30.0", "455.5", "0.1", "0.3", "2.5e-3",
        "1e22", "1e23", "1e-22", "1e-23", "9007199254740992.0", "9007199254740993.0", "9007199254740993e0",
        "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "1e309", "-1e309", "1e-400",
        "0.0000000000000000000001", "123.456e-5", "1e0000", "1e00001", "18446744073709551615.0",
        "18446744073709551616.5", "3.14159265358979323846",
    };
    Random random;
    std::vector<std::string> numbers = chosen;
    for (int i = 0; i < 3000; ++i)
        numbers.push_back(random_number(random));
    for (const std::string &n : numbers) {
        expect_same("[" + n + "]");
        expect_same("[" + n + ", " + n + ",\n" + n + " ]");
        expect_same("{\"k\": " + n + "}");
        expect_same("{\"k\":" + n + ",\"j\":[" + n + "]}");
    }
}

TEST(JsonScanFast, NumbersEndWhereSingleStepsEndThem)
{
    for (const char *text : {"[1x]", "[1.5x]", "[01]", "[-]", "[-x]", "[1e]", "[1e+]", "[1e+x]", "[1.2.3]",
                             "[0x10]", "[1,2,3x]", "[1,2,,3]", "[1,2}", "[1, 2\x01" "3, 4]", "[1\xA0, 2]",
                             "[\xC2\xA0" "1]", "[1, 2", "[1, 2,", "[1, 2 ", "{\"a\": 1, \"b\": 2x}",
                             "{\"a\": 1,2}", "{\"a\": [1, 2], \"b\": 3]", "[1e99999, 2]", "[1\t,\r\n2\n\r,3]"})
        expect_same(text);
}

TEST(JsonScanFast, IndentedLinesCountLikeSingleSteps)
{
    /* A line feed and tabs, as written files lay text out, at every depth
       to past sixteen tabs: before tokens, after a carriage return, before
       an error and at the end of the text. */
    for (int tabs = 0; tabs <= 20; ++tabs) {
        const std::string indent = "\n" + std::string(static_cast<size_t>(tabs), '\t');
        expect_same("{" + indent + "\"a\":" + indent + "[" + indent + "1," + indent + "\"s\"" + indent + "]" + indent +
                    "}" + indent);
        expect_same("\r" + indent + "[1,\r" + indent + "2]");
        expect_same("[1," + indent + "x]");
        expect_same("[1" + indent);
        expect_same("[1," + indent + " \t" + indent + "\"s\"" + indent + "\n]");
    }
}

TEST(JsonScanFast, BlankRunsCountLinesAndColumnsLikeSingleSteps)
{
    Random random;
    for (int i = 0; i < 400; ++i) {
        std::string run;
        for (uint32_t n = random.below(48); n > 0; --n)
            run += random.pick(i % 2 ? " \t\n\r" : "  \t\t\t\n\r\n");
        const std::string inner = run.substr(0, random.below(static_cast<uint32_t>(run.size()) + 1));
        expect_same("{" + run + "\"a\"" + inner + ":" + run + "[" + run + "1," + inner + "2.5" + run + "]" + run +
                    "}" + run);
        expect_same("[" + run + "1," + run + "x]");
        expect_same("[" + run + "\"s\"" + run + "]" + inner + "x");
        expect_same("{\"a\":" + run);
    }
}

TEST(JsonScanFast, StringRunsStopWhereSingleStepsDo)
{
    const std::vector<std::string> stops = {"\"",         "\\\"", "\\n",   "\\u00e9", "\\ud83d\\ude00", "\x01",
                                            "\t",         "\n",   "\xA0",  "\xC2\xA0", "\xE2\x80\xA0",  "\xFF",
                                            std::string(1, '\0'), "\x1F", " ",   "\\x",      "\\u12",         "\\"};
    Random random;
    for (int i = 0; i < 600; ++i) {
        std::string before, after;
        for (uint32_t n = random.below(40); n > 0; --n)
            before += random.pick("abcxyz 019_-+.{}[]:,/\x7F\x80\xC3\xA9");
        for (uint32_t n = random.below(20); n > 0; --n)
            after += random.pick("abc 0{}[]:,");
        const std::string &stop = stops[random.below(static_cast<uint32_t>(stops.size()))];
        const std::string body = before + stop + after;
        expect_same("[\"" + body + "\"]");
        expect_same("{\"" + body + "\": 1}");
        expect_same("{\"k\": \"" + body);
    }
}

/* Strings of every length around the sixteen bytes read at once, each
   ended by its quote or by a byte that stops a run, as keys (the colon
   right after or later) and as values (a comma right after or not), with
   the text cut at every byte near the end so that the bytes read at once
   reach past it. */
TEST(JsonScanFast, StringsAroundSixteenBytesReadLikeSingleSteps)
{
    const std::vector<std::string> ends = {"\"", "\\n\"", "\x01\"", "\xA0\"", "\t\"", "\\u00e9\""};
    for (size_t n = 0; n <= 20; ++n) {
        std::string body;
        for (size_t i = 0; i < n; ++i)
            body += static_cast<char>('a' + i % 26);
        for (const std::string &end : ends) {
            for (const std::string &text :
                 {"[\"" + body + end + "]", "[\"" + body + end + ", \"x\"]", "{\"" + body + end + ":" + body + "}",
                  "{\"" + body + end + " :1}", "{\"" + body + end + ":\"" + body + end + "}",
                  "{\"" + body + end + ":\"" + body + end + ",\"k\":2,3}"}) {
                for (size_t cut = 0; cut <= 20 && cut <= text.size(); ++cut)
                    expect_same(text.substr(0, text.size() - cut));
            }
        }
    }
}

/* Each of the 256 byte values at each place of a string's first
   seventeen bytes, so that every byte is tried in every lane of the
   sixteen read at once, as a key and as a value. */
TEST(JsonScanFast, EveryByteAtEveryPlaceOfAStringReadsLikeSingleSteps)
{
    for (int byte = 0; byte < 256; ++byte) {
        for (size_t at = 0; at <= 17; ++at) {
            std::string body(20, 'k');
            body[at] = static_cast<char>(byte);
            expect_same("[\"" + body + "\", 1]");
            expect_same("{\"" + body + "\":1}");
        }
    }
}

/* Every prefix of a document and every one of its bytes replaced by each
   byte that changes the way it reads. */
TEST(JsonScanFast, EveryCutAndEveryByteChangeReadsTheSame)
{
    const std::string document =
        "{\n\t\"patcher\" : \t{\n\t\t\"fileversion\" : 1,\n\t\t\"rect\" : [ 30.0, 455.5, -2e-3, 0 ],\r\n"
        "\t\t\"boxes\" : [ \t{\n\t\t\t\t\"box\" : \t{\n\t\t\t\t\t\"id\" : \"obj-1\",\n"
        "\t\t\t\t\t\"text\" : \"pack 0 0. sym\",\n\t\t\t\t\t\"outlettype\" : [ \"\", \"bang\" ],\n"
        "\t\t\t\t\t\"flags\" : [ true, false, null, \";\", \"$1\", \"a\\\"b\\u00e9\" ]\n"
        "\t\t\t\t}\n\t\t\t}\n ],\n\t\t\"lines\" : [ [ 1, 2, 3 ], [ 12345678901234567890, 1.5e300 ] ]\n\t}\n}\n";
    for (size_t cut = 0; cut <= document.size(); ++cut)
        expect_same(document.substr(0, cut));
    /* The last replacement is the NUL that ends the text. */
    const std::string replacements("x \t\n\r,:]}\"\\0.e-\x01\xA0", 18);
    for (size_t at = 0; at < document.size(); ++at) {
        for (char c : replacements) {
            std::string changed = document;
            changed[at] = c;
            expect_same(changed);
        }
    }
}

/* Whether the straight pass takes the text whole; what it made is freed. */
bool read_straight(const std::string &text)
{
    t_jsonreader *reader = jsonreader_new();
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    const bool read = vyl::json::read_direct(reader, reinterpret_cast<const unsigned char *>(text.data()),
                                             static_cast<t_atom_long>(text.size()), &result);
    if (read)
        json_freeatoms(1, &result);
    object_free(reader);
    return read;
}

/* An array of count copies of item. */
std::string long_array(int count, const std::string &item)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + item;
    return text + "]";
}

std::string nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
}

/* Text as documents are written is read by the straight pass, which must
   leave what the table's steps leave: keys ending within sixteen bytes of
   the text's end, an empty object forgetting the last key, repeated keys,
   separators and dollar arguments, literals, escapes of every kind (an
   escaped separator or dollar argument stays text, a pair of surrogate
   halves joins, a lone half is replaced, an escaped NUL ends the text of
   a key or string), numbers that need the general conversion, line breaks
   of every kind before the last byte, containers past the stack it
   keeps, and long arrays, which move their items off it. */
TEST(JsonScanFast, PlainTextIsReadStraightLikeSingleSteps)
{
    std::vector<std::string> texts = {"{}",
                                      "[]",
                                      " \r\n[ ]\n",
                                      "{\"a\":{}}",
                                      "{\"a\":1,\"b\":{}}",
                                      "{\"a\":{},\"b\":2}",
                                      "[{}, {\"k\": []}]",
                                      "{\"a\":1,\"a\":2,\"b\":3,\"a\":4}",
                                      "[\";\", \",\", \"$1\", \"$12\", \"$1x\", \"$\", \"$0\", \"\"]",
                                      "[true, false, null, -0, 0.5, 1e3, -2.5E-2]",
                                      "{\"t\":true,\"n\":null}\r\n\t ",
                                      "\r\r\n\n{\"a\" :\r\n1}",
                                      "{\"\xC3\xA9t\xC3\xA9\": \"\xE2\x82\xAC \xC2\xA0\"}",
                                      "{\"box\":{\"id\":\"obj-1\",\"patching_rect\":[0.0,20.0,40.0,22.0]}}",
                                      "{\"a\":[\"s\",{\"b\":\"x\\ny\"}]}",
                                      "{\"k\\u0041\":1}",
                                      "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\u00e9\\u20AC\\uFFFF\"]",
                                      "[\"\\u003b\", \"\\u00241\", \"\\u0024\\u0031x\", \"\\u002c\"]",
                                      "[\"\\ud83d\\ude00\", \"\\ud83d\", \"\\ude00\", \"\\ud83dx\\ude00\", \"\\ud83d\\ud83d\\ude00\"]",
                                      "{\"a\\u0000b\":\"c\\u0000d\",\"e\\u0000\":[\"\\u0000\"]}",
                                      "{\"a\\\"b\":1,\"a\\\"b\":2,\"a\\u0022b\":3}",
                                      "{\"x\":\"\\n" + std::string(5000, 'y') + "\\t\",\"\\t" + std::string(40, 'k') + "\":0}",
                                      "[12345678901234567890, -99999999999999999999, 1e99999, 1.7976931348623157e308]",
                                      "[0.30000000000000004, 1e-400, 123456789.123456789e-3, 2e00001, 0.1e-0000]",
                                      nested(64)};
    for (size_t n = 0; n <= 20; ++n)
        texts.push_back("{\"x\":0,\"\\t" + std::string(n, 'k') + "\":1}");
    for (size_t n = 1; n <= 40; ++n)
        texts.push_back("{\"x\":0,\"" + std::string(n, 'k') + "\":1}");
    std::string wide = "[";
    for (int i = 0; i < 5000; ++i)
        wide += std::to_string(i) + (i % 7 ? "," : ",{\"i\":[1,2]},");
    texts.push_back(wide + "0]");
    /* Long arrays leave the stack a batch at a time: counts around the
       batch and its multiples, inside objects and other long arrays. */
    for (int count : {1023, 1024, 1025, 2047, 2048, 2049, 4097}) {
        texts.push_back(long_array(count, "\"s\""));
        texts.push_back("{\"k\":" + long_array(count, "[1.5,{\"a\":\"b\"}]") + ",\"z\":0}");
    }
    texts.push_back(long_array(1500, long_array(1100, "7")));
    for (const std::string &text : texts) {
        SCOPED_TRACE(printable(text.substr(0, 80)));
        EXPECT_TRUE(read_straight(text));
        expect_same(text);
    }
}

/* What the straight pass does not take it leaves whole to the table's
   steps, having freed what it made on the way: stray control bytes and
   NULs, escapes that are none, nesting past its depth, scalars at the top
   and every error, long arrays it had begun to move off its stack among
   them. */
TEST(JsonScanFast, TextTheStraightPassLeavesIsReadByTheTable)
{
    const std::vector<std::string> texts = {"[1,\x01 2]",
                                            std::string("[1,2]\0 x", 8),
                                            "[\"a\\x\"]",
                                            "[\"a\\u12\"]",
                                            "[\"a\\u12g4\"]",
                                            "{\"a\\",
                                            "[\"a\\u00e9\x01\"]",
                                            "[{\"a\":\"\\n\"}, 1e5x]",
                                            nested(65),
                                            "\"top\"",
                                            "7",
                                            "[1,]",
                                            "{\"a\":[1,2}",
                                            "[tru]",
                                            "[true1]",
                                            "{\"a\" 1}",
                                            "[\"a\"\"b\"]",
                                            "[\"a\tb\"]",
                                            "[\"\xA0\"]",
                                            "{\"a\":[{\"b\":[1,2,3]},\"c\"] x",
                                            long_array(3000, "{\"a\":[\"b\"]}") + " x",
                                            "[" + long_array(2500, "1") + ",]",
                                            "{\"a\":" + long_array(1200, "\"t\"") + ",\"b\":[1,\x01]}"};
    for (const std::string &text : texts) {
        SCOPED_TRACE(printable(text));
        EXPECT_FALSE(read_straight(text));
        expect_same(text);
    }
}

} // namespace
