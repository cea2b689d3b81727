// The JSON reader: values of every kind, strings that come back as message
// separators, escapes and UTF-8, the bytes that are skipped or end the
// text, failure descriptions with line, column and excerpt, texts that stop
// early, and the section scanner.
#include "json_fixtures.h"

#include <cstring>
#include <string>
#include <vector>
#include "vyl/internal/atomarray.h"
#include "vyl/internal/jsonreader.h"

namespace {

using namespace jsontest;

class JsonReader : public JsonTest {};

// The tree is what render writes for the value, where a float ends in f and a string stands in
// quotes, so the type shows as well as the value.
struct ValueCase {
    const char *text;
    const char *tree;
};

void expect_trees(std::initializer_list<ValueCase> cases)
{
    // Each case has its own Parsed and only EXPECT checks, so one wrong text does not keep the
    // rest from being tried.
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p;
        parse_into(p, c.text);
        EXPECT_EQ(p.err, 0) << p.error;
        EXPECT_EQ(render(p.result), c.tree);
    }
}

/* Reads a text whose value is an object: the object, or null when the
   read failed or gave something else (the failure is reported). */
template <typename T> T *read_object(Parsed &p, const std::string &text)
{
    // T is not checked against the class of the object, so the caller has to choose it by the
    // outer bracket of the text: t_dictionary for a brace, t_atomarray for a square bracket. The
    // checks are EXPECT because ASSERT needs a function returning void, so callers test for null
    // themselves.
    parse_into(p, text);
    EXPECT_EQ(p.err, 0) << p.error;
    EXPECT_EQ(p.result.a_type, ATOMTYPE_OBJ);
    return p.err == 0 && p.result.a_type == ATOMTYPE_OBJ ? reinterpret_cast<T *>(p.result.a_w.w_obj) : nullptr;
}

TEST_F(JsonReader, BuildsContainersAndScalars)
{
    // true and false become the longs 1 and 0. A repeated key keeps its first place but takes its
    // last value, so b, a, b with 1, 2, 3 reads as b: 3 followed by a: 2.
    expect_trees({
        {"{}", "{}"},
        {"[]", "[]"},
        {"[1, 2.5, \"a\", true, false, null]", "[1, 2.5f, \"a\", 1, 0, null]"},
        {"{\"a\": [1, {\"b\": null}], \"c\": {}, \"d\": \"x y\"}", "{a: [1, {b: null}], c: {}, d: \"x y\"}"},
        {" \t\r\n[ 1 , 2 ]\n ", "[1, 2]"},
        {"{\"b\": 1, \"a\": 2, \"b\": 3}", "{b: 3, a: 2}"},
        // A repeated key's earlier container value is freed, not leaked.
        {"{\"b\": [1, {\"x\": \"s\"}], \"a\": \"t\", \"b\": {\"c\": [2]}}", "{b: {c: [2]}, a: \"t\"}"},
        {"[[[]], [{}]]", "[[[]], [{}]]"},
    });
}

/* A read dictionary's table finds every key, one entry per key however
   the keys share slots, with repeated keys stored once. */
TEST_F(JsonReader, ReadDictionariesFindEveryKey)
{
    for (int keys : {1, 2, 7, 60, 1000}) {
        SCOPED_TRACE(keys);
        std::string text = "{";
        for (int k = 0; k < keys; ++k)
            text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(k);
        // Repeats the first key at the very end, as far from its first appearance as the text
        // allows. With 2 keys the text is {"k0":0,"k1":1,"k0":-1}, which has to give two entries
        // and -1 for k0.
        text += ",\"k0\":-1}";
        Parsed p;
        auto *d = read_object<t_dictionary>(p, text);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(dictionary_getentrycount(d), keys);
        EXPECT_EQ(hashtab_getsize(d->d_table), keys);
        for (int k = 0; k < keys; ++k) {
            // No key holds -2, so a lookup that reports success without writing the value is
            // caught.
            t_atom_long v = -2;
            EXPECT_EQ(dictionary_getlong(d, gensym(("k" + std::to_string(k)).c_str()), &v), 0);
            EXPECT_EQ(v, k ? k : -1);
        }
        // The repeat replaces the value in place: k0 is still first in order and has not moved to
        // the end.
        EXPECT_EQ(dictionary_getorderedkey(d, 0), gensym("k0"));
    }
}

/* A long read array keeps its atoms in a block it took from the reader
   whole: it grows, shrinks, is copied and is freed as any other array,
   with the objects it owns. */
TEST_F(JsonReader, LongArraysGrowShrinkAndCopyAsAnyOther)
{
    for (int count : {1025, 5000}) {
        SCOPED_TRACE(count);
        std::string text = "[";
        // Every hundredth item, starting with item 0, is an object such as {"i":[100]}; the others
        // are plain longs. The array therefore owns nested containers that cloning and freeing
        // have to deal with.
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + (i % 100 ? std::to_string(i) : "{\"i\":[" + std::to_string(i) + "]}");
        Parsed p;
        auto *array = read_object<t_atomarray>(p, text + "]");
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(atomarray_getsize(array), count);
        t_atom more;
        atom_setlong(&more, -1);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(atomarray_appendatom(array, &more), 0);
        // Removes the long 1 and moves the later items down by one. Three appends and one removal
        // leave count + 2 items, so index 1 now holds 2, the last -1 is at count + 1, and the
        // object read at index 100 is at 99.
        ASSERT_EQ(atomarray_chuckindex(array, 1), 0);
        ASSERT_EQ(atomarray_getsize(array), count + 2);
        EXPECT_EQ(atom_getlong(&array->av[1]), 2);
        EXPECT_EQ(atom_getlong(&array->av[count + 1]), -1);
        auto *copy = static_cast<t_atomarray *>(atomarray_clone(array));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(atomarray_getsize(copy), count + 2);
        // The clone has to hold an object of its own. With a shared one, freeing the copy would
        // also take the object out of the array it came from.
        EXPECT_NE(copy->av[99].a_w.w_obj, array->av[99].a_w.w_obj);
        auto *d = reinterpret_cast<t_dictionary *>(copy->av[99].a_w.w_obj);
        EXPECT_EQ(render(copy->av[99]), "{i: [100]}");
        EXPECT_EQ(dictionary_getentrycount(d), 1);
        object_free(copy);
    }
}

/* Keys of every length around the word sizes keys are compared by, keys
   sharing long heads and differing only further on, and more keys than the
   reader remembers, each read twice: every key reads as the symbol of its
   own text, however remembered keys collide. */
TEST_F(JsonReader, EveryKeyReadsAsTheSymbolOfItsText)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";
    std::vector<std::string> keys;
    // Each length from 0 to 42 gives a head of the letters and the same head with its last byte
    // changed: length 3 gives "abc" and "ab#". A comparison that leaves out the last byte would
    // take one for the other. Length 0 gives the empty key once.
    for (size_t length = 0; length <= letters.size(); ++length) {
        keys.push_back(letters.substr(0, length));
        if (length)
            keys.push_back(letters.substr(0, length - 1) + "#");
    }
    // These keys agree in their first 17 bytes and differ only in the digits after them.
    for (int n = 0; n < 3000; ++n)
        keys.push_back(std::string(17, 'p') + std::to_string(n));
    std::string text = "[";
    // Goes through the whole list twice, one single-key object per item, so a key comes back only
    // after all the others have been read. A key remembered from the first pass may have been
    // replaced by then and must still give the right symbol.
    for (size_t i = 0; i < 2 * keys.size(); ++i)
        text += (i ? ",{\"" : "{\"") + keys[i % keys.size()] + "\":" + std::to_string(i) + "}";
    text += "]";
    Parsed p;
    auto *array = read_object<t_atomarray>(p, text);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->ac, static_cast<long>(2 * keys.size()));
    for (size_t i = 0; i < 2 * keys.size(); ++i) {
        auto *d = reinterpret_cast<t_dictionary *>(array->av[i].a_w.w_obj);
        // Compares symbol pointers, so equal text under a different symbol would fail too.
        ASSERT_EQ(dictionary_getorderedkey(d, 0), gensym(keys[i % keys.size()].c_str())) << i;
    }
}

TEST_F(JsonReader, ReadsNumbersAsLongsOrFloats)
{
    // A decimal point or an exponent makes a float even when the value is whole: 2.0 reads as 2f
    // and 1e3 as 1000f. Without them the number is a long, up to the largest 64-bit one. So -0 is
    // the long 0, while -0e5 is a float and keeps its sign.
    expect_trees({
        {"[-0, 2, -17, 9223372036854775807]", "[0, 2, -17, 9223372036854775807]"},
        {"[2.0, 1e3, 1E+3, 1., 1.e3, 0.5e5, -2.5e-3]", "[2f, 1000f, 1000f, 1f, 1000f, 50000f, -0.0025000000000000001f]"},
        // A zero integer part takes an exponent directly.
        {"[0e5, -0e5, 0E1, 0e+2]", "[0f, -0f, 0f, 0f]"},
        {"{\"a\": 0e5}", "{a: 0f}"},
    });
}

TEST_F(JsonReader, StringsThatSpellSeparatorsBecomeThoseAtoms)
{
    expect_trees({
        {"[\";\", \",\", \"$3\", \"$1x\", \"$1-name\", \"$10\"]", "[;, ,, $3, $'1x, $'1-name, $'10]"},
        {"{\"v\": \";\"}", "{v: ;}"},
        // An escape keeps the text a string; so do texts that are no argument.
        {"[\"\\u003b\", \"\\u00241\", \"$12\", \"$\", \"$0\", \";;\"]", "[\";\", \"$1\", \"$12\", \"$\", \"$0\", \";;\"]"},
        // Keys are symbols whatever they spell.
        {"{\";\": 1, \"$1\": 2}", "{;: 1, $1: 2}"},
    });
}

TEST_F(JsonReader, DecodesEscapesIntoUtf8)
{
    expect_trees({
        {"[\"a\\\"b\\\\c\\/d\"]", "[\"a\"b\\c/d\"]"},
        {"[\"\\b\\f\\n\\r\\t\"]", "[\"\b\f\n\r\t\"]"},
        {"[\"\\u0041\\u00e9\\u20ac\"]", "[\"A\xC3\xA9\xE2\x82\xAC\"]"},
        {"[\"\\u00E9\\u20AC\"]", "[\"\xC3\xA9\xE2\x82\xAC\"]"},
        // A surrogate pair is one four-byte character.
        {"[\"\\ud83d\\ude00\"]", "[\"\xF0\x9F\x98\x80\"]"},
        {"{\"\\uD834\\uDD1E\": 1}", "{\xF0\x9D\x84\x9E: 1}"},
        // A half without its partner becomes the replacement character.
        {"[\"\\ud83d\", \"\\ude00\", \"\\ud83dx\", \"\\ud83d\\u0041\"]",
         "[\"\xEF\xBF\xBD\", \"\xEF\xBF\xBD\", \"\xEF\xBF\xBDx\", \"\xEF\xBF\xBD" "A\"]"},
        {"[\"\\ude00\\ud83d\"]", "[\"\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        // UTF-8 passes through unchanged.
        {"[\"\xC3\xA9\xF0\x9F\x98\x80\"]", "[\"\xC3\xA9\xF0\x9F\x98\x80\"]"},
        // An escaped NUL ends the text of a string or a key.
        {"[\"a\\u0000b\", \"c\"]", "[\"a\", \"c\"]"},
        {"{\"k\\u0000x\": \"v\\u0000w\"}", "{k: \"v\"}"},
    });
}

TEST_F(JsonReader, SkipsControlBytesAndTellsBlanksFromCharacterBytes)
{
    // A skipped byte leaves no trace: a, 0x01, b reads as "ab", and 0x0C or 0x0B between tokens
    // changes nothing. 0xA0 needs its context, since it can also be the second, third or fourth
    // byte of a UTF-8 character, and dropping it there would break the character.
    expect_trees({
        {"[\"a\x01" "b\x1f\"]", "[\"ab\"]"},
        // Blanks after a skipped byte or a character stay in the string.
        {"[\"a\x01  b\", \"\xC2\xA0 \xC2\xA0  x\"]", "[\"a  b\", \"\xC2\xA0 \xC2\xA0  x\"]"},
        {"[1,\x0c" "2\x0b]", "[1, 2]"},
        // 0xA0 after a lead byte is part of a character; alone it is a blank.
        {"[\"\xC2\xA0\"]", "[\"\xC2\xA0\"]"},
        {"[\"\xE2\x80\xA0\", \"\xF0\x9F\x80\xA0\"]", "[\"\xE2\x80\xA0\", \"\xF0\x9F\x80\xA0\"]"},
        {"[1,\xA0" "2]", "[1, 2]"},
    });
}

TEST_F(JsonReader, AZeroByteEndsTheText)
{
    const char text[] = "[1]\0garbage";
    // The zero is at offset 3 of 12 bytes. The lengths 12, 11 and 4 count the closing NUL, leave
    // it out, and stop just past the inner zero; each has to give [1] without reading the bytes
    // after it as an error.
    for (t_atom_long length : {t_atom_long(sizeof text), t_atom_long(sizeof text - 1), t_atom_long(4)}) {
        SCOPED_TRACE(length);
        t_jsonreader *reader = jsonreader_new();
        t_atom result;
        // Set beforehand because a failed parse leaves the result as it was; rendering and freeing
        // it would otherwise work on an uninitialised atom.
        result.a_type = ATOMTYPE_NOTHING;
        EXPECT_EQ(jsonreader_parse_len(reader, text, length, &result), 0);
        EXPECT_EQ(render(result), "[1]");
        json_freeatoms(1, &result);
        object_free(reader);
    }
}

struct FailureCase {
    const char *text;
    const char *description;  // the whole text, or its start up to ": line="
};

TEST_F(JsonReader, DescribesFailures)
{
    for (const FailureCase &c : std::initializer_list<FailureCase>{
             {"5", "parsing object, possible missing initial '{' character: line=1, char=2, text='...5'"},
             {"\"a\"", "parsing object, possible missing initial '{' character"},
             {"true", "parsing object, possible missing initial '{' character"},
             {"{\n  \"a\" 1}", "':' character expected after key: line=2, char=8, text='...{ \"a\" 1'"},
             {"[\r\n1,\r\n]", "value expected in array, possible extra comma or missing ']': line=3, char=2, "
                              "text='...[ 1, ]'"},
             {"[01]", "syntax error in array"},
             {"{\"a\": 01}", "syntax error in value for key 'a'"},
             {"{\"a\": 1,}", "key expected, possible extra comma or missing '}'"},
             {"[1,]", "value expected in array, possible extra comma or missing ']'"},
             {"[1}", "'}' character unexpected"},
             {"[1:", "syntax error in array"},
             {"[1\"", "syntax error in array"},
             {"{\"a\": \"b\"]", "',' or '}' character expected after value for key 'a'"},
             {"{\"a\": 1 ", "',' or '}' character expected after value for key 'a'"},
             {"{\"a\":}", "value expected for key 'a'"},
             {"[1 2]", "',' or ']' character expected in array"},
             {"[1] x", "',' or ']' or '}' character expected"},
             {"[1]]", "',' or ']' or '}' character expected"},
             {"[1],", "',' or ']' or '}' character expected"},
             {"{1:2}", "parsing object"},
             {"[:", "parsing array"},
             {"[\"a\tb\"]", "parsing string, possible missing quote"},
             {"{\"a\tb\": 1}", "parsing key, possible missing quote"},
             {"[\"\\x\"]", "parsing string, possible missing quote"},
             {"[\"\\u12g4\"]", "parsing unicode escape"},
             {"[tru]", "parsing boolean"},
             {"[nul]", "parsing null"},
             {"[-]", "syntax error in array"},
             {"{\"k\": 1e}", "syntax error in value for key 'k'"},
         }) {
        SCOPED_TRACE(c.text);
        Parsed p;
        parse_into(p, c.text);
        EXPECT_EQ(p.err, -1);
        EXPECT_EQ(p.result.a_type, ATOMTYPE_NOTHING);
        // A description that includes the position is compared in full; a shorter one is compared
        // with the message only up to its position.
        const bool whole = std::strstr(c.description, ": line=") != nullptr;
        EXPECT_EQ(whole ? p.error : p.error.substr(0, p.error.find(": line=")), c.description) << p.error;
    }
}

TEST_F(JsonReader, ATextThatStopsBeforeItsValueIsCompleteFails)
{
    // A number at the end of the text is unfinished, since more digits could follow: {"a": 1 fails
    // as "parsing number". With a blank after the 1, as in the test above, the number is complete
    // and the missing comma or brace is reported instead.
    for (const FailureCase &c : std::initializer_list<FailureCase>{
             {"", "parsing object, possible missing initial '{' character: line=1, char=1, text='...'"},
             {"  ", "parsing object, possible missing initial '{' character"},
             {"{\"a\": 1", "parsing number: line=1, char=8, text='...{\"a\": 1'"},
             {"[1, 2", "parsing number"},
             {"[\"abc", "parsing string, possible missing quote"},
             {"{\"ab", "parsing key, possible missing quote"},
             {"{\"a\"", "':' character expected after key"},
             {"{\"a\":", "value expected for key 'a'"},
             {"[tr", "parsing boolean"},
             {"[1,", "value expected in array, possible extra comma or missing ']'"},
             {"[[[]", "',' or ']' character expected in array"},
         }) {
        SCOPED_TRACE(c.text);
        Parsed p;
        // A value no case could produce, so finding 77 afterwards shows that a failed parse does
        // not write to the result.
        p.result.a_type = ATOMTYPE_LONG;
        p.result.a_w.w_long = 77;
        parse_into(p, c.text);
        EXPECT_EQ(p.err, -1);
        EXPECT_EQ(render(p.result), "77");
        const bool whole = std::strstr(c.description, ": line=") != nullptr;
        EXPECT_EQ(whole ? p.error : p.error.substr(0, p.error.find(": line=")), c.description) << p.error;
    }
}

TEST_F(JsonReader, ExcerptShowsAtMostTheSixtyFiveBytesUpToTheFailure)
{
    std::string text = "[";
    // Each repeat is four bytes, so the closing bracket is byte 202 and the message says char=203;
    // a tab counts as one column. The comma before the bracket is what makes the text fail.
    for (int i = 0; i < 50; ++i)
        text += "1,\t\t";
    text += "]";
    Parsed p;
    parse_into(p, text);
    // The 9 is the length of text='... and cuts the message down to the excerpt and its closing
    // quote.
    const std::string shown = p.error.substr(p.error.find("text='...") + 9);
    // 64 bytes before the ']' and the ']' itself, each run of tabs one blank.
    std::string expected;
    // 64 bytes are 16 repeats of four, and the two tabs in each shrink to one blank.
    for (int i = 0; i < 16; ++i)
        expected += "1, ";
    EXPECT_EQ(shown, expected + "]'");
    EXPECT_NE(p.error.find("line=1, char=203"), std::string::npos) << p.error;
}

TEST_F(JsonReader, ErrorTextsStayWithinTheBufferGiven)
{
    const std::string key(300, 'k');
    const std::string text = "{\"" + key + "\": }";
    t_jsonreader *reader = jsonreader_new();
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    // The failure stays in the reader, so it can be described several times afterwards. The same
    // text has to be passed again because the excerpt is taken from it.
    ASSERT_EQ(jsonreader_parse(reader, text.c_str(), &result), -1);
    for (size_t size : {size_t(1), size_t(12), size_t(40)}) {
        // The eight extra # bytes lie past the size passed on, and a write beyond the limit would
        // change them. The message is longer than each size, so it has to fill size - 1 characters
        // and end with a NUL; size 1 leaves an empty string.
        std::string buffer(size + 8, '#');
        EXPECT_EQ(jsonreader_errorstring_sized(reader, text.c_str(), buffer.data(), size), 0);
        EXPECT_EQ(std::strlen(buffer.c_str()), size - 1);
        EXPECT_EQ(buffer.substr(size), std::string(8, '#'));
    }
    char full[JSONREADER_ERRORSTRING_SIZE];
    jsonreader_errorstring(reader, text.c_str(), full);
    const std::string shown(JSONREADER_KEY_SHOWN, 'k');
    // The words before the key take 24 characters, so the first 40 hold 16 letters of it. The next
    // check finds the place where the 300-letter key is cut off.
    EXPECT_EQ(std::string(full).substr(0, 40), "value expected for key '" + shown.substr(0, 16));
    EXPECT_NE(std::string(full).find(shown + "': line=1"), std::string::npos) << full;
    char state[JSONREADER_ERRORSTRING_SIZE];
    ASSERT_EQ(jsonreader_statestring(reader, state), 0);
    // rfind from position 0 matches only at the start, so this asks whether the full text begins
    // with the state.
    EXPECT_EQ(std::string(full).rfind(state, 0), 0u) << "the state is the description's first part: " << state;
    EXPECT_EQ(jsonreader_statestring(nullptr, state), -1);
    object_free(reader);
}

TEST_F(JsonReader, SuccessDescribesItselfAsNoError)
{
    Parsed p;
    parse_into(p, "[1]");
    EXPECT_EQ(p.error, "error: none");
}

TEST_F(JsonReader, MissingArgumentsFail)
{
    t_jsonreader *reader = jsonreader_new();
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    EXPECT_EQ(jsonreader_parse(nullptr, "[]", &result), -1);
    EXPECT_EQ(jsonreader_parse(reader, nullptr, &result), -1);
    EXPECT_EQ(jsonreader_parse(reader, "[]", nullptr), -1);
    EXPECT_EQ(jsonreader_errorstring(nullptr, "", nullptr), -1);
    object_free(reader);
}

TEST_F(JsonReader, AReaderCanParseAgain)
{
    t_jsonreader *reader = jsonreader_new();
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    // Stops inside an open array, so the second parse shows that nothing of the unfinished one is
    // carried over. The result was not written, so there is nothing to free in between.
    EXPECT_EQ(jsonreader_parse(reader, "[1", &result), -1);
    EXPECT_EQ(jsonreader_parse(reader, "[2]", &result), 0);
    EXPECT_EQ(render(result), "[2]");
    json_freeatoms(1, &result);
    object_free(reader);
}

TEST_F(JsonReader, WorksByNameAndMessage)
{
    // The class has to be registered before object_new can find it by name, and this test does not
    // go through that start-up.
    jsonreader_initclass();  // done by the early start-up in the application
    auto *reader = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsonreader")));
    ASSERT_NE(reader, nullptr);
    t_atom result;
    result.a_type = ATOMTYPE_NOTHING;
    const char *text = "{\"a\" 1}";
    // object_method returns a pointer-sized value, so the error code is cast back to an integer
    // before it is compared with -1.
    const auto err = reinterpret_cast<t_atom_long>(object_method(reader, gensym("parse"), text, &result));
    EXPECT_EQ(err, -1);
    // Starts empty, so a message that is not answered fails the comparison instead of showing
    // leftover bytes.
    char description[JSONREADER_ERRORSTRING_SIZE] = "";
    object_method(reader, gensym("errorstring"), text, description);
    EXPECT_EQ(std::string(description), "':' character expected after key: line=1, char=7, text='...{\"a\" 1'");
    object_free(reader);
}

TEST_F(JsonReader, SkipsOneBalancedSection)
{
    struct Case {
        const char *text;
        long rest;  // offset of the result, -1 for NULL
    };
    // The result points just past the brace that closes the first one. In the first case the brace
    // in quotes is not counted and the nested object is, so the section ends at offset 16 and the
    // result is 17. Text that does not start with a brace, or ends before the section closes,
    // gives NULL.
    for (const Case &c : {Case{"{\"a\": {\"b\": \"}\"}} rest", 17}, Case{"{} {}", 2}, Case{"x{}", -1},
                          Case{"{\"a\": 1", -1}, Case{"{\"open", -1}, Case{"", -1}, Case{"{\"\\\"}\"}", 5}}) {
        SCOPED_TRACE(c.text);
        const char *end = json_skipobject(c.text);
        EXPECT_EQ(end ? end - c.text : -1, c.rest);
    }
    EXPECT_EQ(json_skipobject(nullptr), nullptr);
    // The same scan with other brackets: [2] nests, the bracket in quotes does not count, and the
    // blank after the section is left in place.
    const char *array = "[1, [2], \"]\"] tail";
    EXPECT_STREQ(json_skipsection(array, '[', ']'), " tail");
}

} // namespace
