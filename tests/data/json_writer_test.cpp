// The JSON writer: the fixed layout of dictionaries and arrays, numbers,
// the escapes of strings and symbols, separator and dollar atoms, values
// without a JSON form, the output handle, and texts that read back as the
// values written.
#include "json_fixtures.h"

#include "atom_fixtures.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "vyl/internal/console.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/types.h"

namespace {

using namespace jsontest;

class JsonWriter : public JsonTest {};

// Copies the text, so the result outlives the writer; a handle that was never set gives an empty
// string.
std::string output_of(t_jsonwriter *w)
{
    t_handle h = nullptr;
    EXPECT_EQ(jsonwriter_getoutput(w, &h), 0);
    return h ? std::string(*h) : std::string();
}

// The text is returned whatever the error code is, since the writer also writes something for
// values without a JSON form. Pass a result pointer to see the code.
std::string write_atom(const t_atom &a, t_kernel_err *result = nullptr)
{
    t_jsonwriter *w = jsonwriter_new();
    const t_kernel_err err = jsonwriter_writeatom(w, &a);
    if (result)
        *result = err;
    std::string text = output_of(w);
    object_free(w);
    return text;
}

TEST_F(JsonWriter, LaysOutDictionariesOneEntryPerLine)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("a"), 1);
    dictionary_appendfloat(d, gensym("b"), 0.5);
    EXPECT_EQ(write_atom(obj_atom(d)), "{\n\t\"a\" : 1,\n\t\"b\" : 0.5\n}\n");

    t_dictionary *outer = dictionary_new();
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, gensym("x"), 2);
    // The outer dictionary takes over the inner one, so only the outer one is freed below.
    dictionary_appenddictionary(outer, gensym("p"), reinterpret_cast<t_object *>(inner));
    dictionary_appendsym(outer, gensym("q"), gensym("s"));
    // A nested dictionary starts after a tab and ends with its own line break, which is why the
    // comma before "q" stands alone on a line.
    EXPECT_EQ(write_atom(obj_atom(outer)), "{\n\t\"p\" : \t{\n\t\t\"x\" : 2\n\t}\n,\n\t\"q\" : \"s\"\n}\n");

    t_dictionary *empty = dictionary_new();
    // With no entries, the line breaks after the opening and before the closing brace both remain,
    // giving one blank line.
    EXPECT_EQ(write_atom(obj_atom(empty)), "{\n\n}\n");
    object_free(d);
    object_free(outer);
    object_free(empty);
}

TEST_F(JsonWriter, PostsADictionaryAsItsTextInOneRow)
{
    t_dictionary *d = dictionary_new();
    // These characters would be taken as conversions if the text were passed on as a format, and
    // %n would even write to memory.
    dictionary_appendsym(d, gensym("fmt"), gensym("%s%n%d"));
    dictionary_appendlong(d, gensym("n"), 3);
    postdictionary(&d->d_ob);
    const auto rows = vyl::console::rows();
    // The dictionary's text has several lines but must arrive as a single row; the assertion also
    // guards the access to rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].text.find("\"fmt\" : \"%s%n%d\""), std::string::npos) << "the text is never a format";
    EXPECT_NE(rows[0].text.find("\"n\" : 3"), std::string::npos) << rows[0].text;
    object_free(d);
}

TEST_F(JsonWriter, WritesArraysOnOneLine)
{
    t_atom items[] = {long_atom(1), float_atom(2.25), sym_atom("a")};
    t_atomarray *array = atomarray_new(3, items);
    t_atomarray *empty = atomarray_new(0, nullptr);
    EXPECT_EQ(write_atom(obj_atom(array)), "[ 1, 2.25, \"a\" ]");
    // The blank after the opening bracket and the one before the closing bracket are both written
    // even when nothing stands between them.
    EXPECT_EQ(write_atom(obj_atom(empty)), "[  ]");

    // A dictionary inside an array carries its own lines.
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("k"), 5);
    t_atom holder[] = {long_atom(0), obj_atom(d)};
    t_atomarray *mixed = atomarray_new(2, holder);
    // With this flag the array frees the dictionary it holds, so d has no free of its own below.
    atomarray_flags(mixed, ATOMARRAY_FLAG_FREECHILDREN);
    EXPECT_EQ(write_atom(obj_atom(mixed)), "[ 0, \t{\n\t\t\"k\" : 5\n\t}\n ]");
    object_free(array);
    object_free(empty);
    object_free(mixed);
}

/* An element's text inside an array, from an array of that one element. */
std::string element_text(const t_atom &a)
{
    // The array does not get the flag to free its children, so the element survives and can be
    // used again in other arrays.
    t_atomarray *one = atomarray_new(1, const_cast<t_atom *>(&a));
    const std::string text = write_atom(obj_atom(one));
    object_free(one);
    // Drops the leading "[ " and the trailing " ]", four characters in all: "[ 5 ]" has five, so
    // one character from position 2 is left, "5".
    return text.substr(2, text.size() - 4);
}

// A long array of containers (whose records the writer loads ahead) is
// written as its elements one by one: dictionaries the reader made
// (read-only), dictionaries that lock and hold those, and numbers, at
// several lengths.
TEST_F(JsonWriter, WritesLongArraysOfContainersAsTheirElementsOneByOne)
{
    // Has to live to the end of the test, because the items below refer to objects inside its
    // result.
    Parsed read;
    std::string text = "{ \"boxes\" : [";
    for (int i = 0; i < 40; ++i)
        text += std::string(i ? ", " : "") + "{ \"box\" : { \"id\" : \"obj-" + std::to_string(i) +
                "\", \"rect\" : [ 1.5, 2, 3.25, 4 ], \"on\" : [ \"a\", { \"k\" : " + std::to_string(i) + " } ] } }";
    parse_into(read, text + "] }");
    ASSERT_EQ(read.err, 0);
    t_atom *boxes = nullptr;
    long count = 0;
    dictionary_getatoms(reinterpret_cast<t_dictionary *>(read.result.a_w.w_obj), gensym("boxes"), &count, &boxes);
    ASSERT_EQ(count, 40);

    std::vector<t_atom> items;
    std::vector<t_object *> made;
    for (int i = 0; i < 60; ++i) {
        if (i % 3 != 1) {
            // The items repeat in threes: a box that was read, a new dictionary, a number. The
            // index wraps at 40, so the same box can occur twice: box 3 is item 3 itself and also
            // sits inside the dictionary made for item 43.
            items.push_back(i % 3 == 0 ? boxes[i % 40] : long_atom(i));
            continue;
        }
        t_dictionary *d = dictionary_new();
        dictionary_appendlong(d, gensym("n"), i);
        // The box now hangs in two dictionaries, this one and the one that was read. It has to be
        // taken out again before this one is freed.
        dictionary_appenddictionary(d, gensym("in"), boxes[i % 40].a_w.w_obj);
        made.push_back(reinterpret_cast<t_object *>(d));
        items.push_back(obj_atom(d));
    }
    // The expected text is joined from elements written singly, so an array's text may not depend
    // on its length. Each length takes the first items of the same list, and 60 takes them all.
    for (size_t length : {size_t{15}, size_t{16}, size_t{17}, size_t{60}}) {
        std::string expected = "[ ";
        for (size_t i = 0; i < length; ++i)
            expected += (i ? ", " : "") + element_text(items[i]);
        t_atomarray *array = atomarray_new(static_cast<long>(length), items.data());
        EXPECT_EQ(write_atom(obj_atom(array)), expected + " ]") << length << " elements";
        object_free(array);
    }
    for (t_object *d : made) {
        // Chucking removes the entry without freeing its value. If the entry stayed, freeing d
        // would also free a box that still belongs to the document that was read.
        dictionary_chuckentry(reinterpret_cast<t_dictionary *>(d), gensym("in"));
        object_free(d);
    }
}

TEST_F(JsonWriter, WritesFloatsWithFifteenDecimalsAtMost)
{
    struct Case {
        double value;
        const char *text;
    };
    // Whole numbers keep ".0", so they read back as floats, and negative zero keeps its sign. The
    // sum 0.1 + 0.2 is 0.30000000000000004 as a double; rounded to fifteen decimals and without
    // trailing zeros it becomes "0.3".
    for (const Case &c : {Case{3, "3.0"}, Case{0.1, "0.1"}, Case{-0.0, "-0.0"}, Case{1.5, "1.5"}, Case{100, "100.0"},
                          Case{1e20, "100000000000000000000.0"}, Case{0.1 + 0.2, "0.3"},
                          Case{1e-15, "0.000000000000001"}, Case{-2.5e-7, "-0.00000025"},
                          // Too small for fifteen decimals: the shortest exact form keeps the value.
                          Case{1e-20, "1e-20"}, Case{-3.5e-300, "-3.5e-300"},
                          Case{std::numeric_limits<double>::denorm_min(), "5e-324"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(write_atom(float_atom(c.value)), c.text);
    }
    const std::string largest = write_atom(float_atom(std::numeric_limits<double>::max()));
    // The largest double has 309 digits before the point, and ".0" makes 311 characters. The last
    // five start at position 306.
    EXPECT_EQ(largest.size(), 311u);
    EXPECT_EQ(largest.substr(0, 6), "179769");
    EXPECT_EQ(largest.substr(306), "368.0");
}

TEST_F(JsonWriter, ReplacesInfiniteAndUndefinedFloatsWithZeroAndWarns)
{
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        // Cleared for each value, so that exactly one row must come from this write and not from
        // an earlier one.
        vyl::console::clear();
        EXPECT_EQ(write_atom(float_atom(value)), "0.");
        const auto rows = vyl::console::rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text,
                  "detected out-of-range float value (inf or nan) when writing JSON file, replacing with 0");
    }
}

TEST_F(JsonWriter, EscapesStringsAndSymbols)
{
    struct Case {
        const char *symbol;
        const char *text;
    };
    for (const Case &c : {Case{"plain", "\"plain\""}, Case{"a\"b\\c", "\"a\\\"b\\\\c\""},
                          Case{"\b\t\n\r", "\"\\b\\t\\n\\r\""},
                          // Other control bytes as \u00XX, since the reader drops them raw.
                          Case{"\x01\x0b\x0c\x1f", "\"\\u0001\\u000b\\u000c\\u001f\""},
                          Case{"\xC3\xA9\xC2\xA0", "\"\xC3\xA9\xC2\xA0\""},
                          // A Latin-1 blank would end the string for the reader.
                          Case{"a\xA0" "b", "\"a\\u00a0b\""},
                          // Texts the reader would make into separator or dollar atoms.
                          Case{";", "\"\\u003b\""}, Case{",", "\"\\u002c\""}, Case{"$", "\"\\u0024\""},
                          Case{"$1", "\"\\u00241\""}, Case{"$1x", "\"\\u00241x\""}, Case{"$12", "\"$12\""},
                          Case{";;", "\";;\""}, Case{"", "\"\""}}) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(write_atom(sym_atom(c.symbol)), c.text);
    }
    // Keys go through the same escapes as values.
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("k\"ey"), 1);
    EXPECT_EQ(write_atom(obj_atom(d)), "{\n\t\"k\\\"ey\" : 1\n}\n");
    object_free(d);
}

TEST_F(JsonWriter, WritesEveryAtomTypeAndTellsWhichHaveNoJsonForm)
{
    t_string *text = string_new("some \"text\"");
    t_linklist *list = linklist_new();
    struct Case {
        t_atom atom;
        const char *text;
        t_kernel_err result;
    };
    // A result of -1 does not mean that nothing was written: separators and dollars appear as
    // quoted text, an object without a form of its own as its class name, and an unsupported type
    // as null.
    for (const Case &c : {Case{typed_atom(ATOMTYPE_NOTHING), "null", 0}, Case{long_atom(-42), "-42", 0},
                          Case{obj_atom(text), "\"some \\\"text\\\"\"", 0},
                          Case{typed_atom(ATOMTYPE_SEMI), "\";\"", -1}, Case{typed_atom(ATOMTYPE_COMMA), "\",\"", -1},
                          Case{typed_atom(ATOMTYPE_DOLLAR, 3), "\"$3\"", -1},
                          Case{dollsym_atom("1x"), "\"$1x\"", -1}, Case{obj_atom(list), "\"linklist\"", -1},
                          Case{typed_atom(ATOMTYPE_GIMME), "null", -1}}) {
        SCOPED_TRACE(c.text);
        // Starts at a value that no case expects, so a result that was never set cannot pass.
        t_kernel_err result = 99;
        EXPECT_EQ(write_atom(c.atom, &result), c.text);
        EXPECT_EQ(result, c.result);
    }
    // The rows are searched instead of counted, since other cases may post as well.
    bool posted = false;
    for (const auto &row : vyl::console::rows())
        posted |= row.text == "jsonwriter_writeatom: unsupported atom type: 8";
    EXPECT_TRUE(posted);
    object_free(text);
    object_free(list);
}

TEST_F(JsonWriter, WrittenTextReadsBackAsTheSameValues)
{
    t_dictionary *d = dictionary_new();
    // Separator and dollar atoms stand beside symbols with similar text. The atoms are written
    // plain and the symbols escaped, and only this difference lets the reader tell ATOMTYPE_SEMI
    // from the symbol ";".
    t_atom list[] = {typed_atom(ATOMTYPE_SEMI), typed_atom(ATOMTYPE_COMMA), typed_atom(ATOMTYPE_DOLLAR, 2),
                     dollsym_atom("1x"), sym_atom(";"), sym_atom("$1"), float_atom(1e-20), long_atom(7)};
    dictionary_appendatoms(d, gensym("list"), 8, list);
    // The literal is split after \x0c because the following b is a hex digit and would otherwise
    // become part of the escape.
    dictionary_appendsym(d, gensym("ctl"), gensym("a\x01\x0c" "b\tc"));
    // A long value with the two characters that need escapes at its very end, so that text lost or
    // cut late in a long string is noticed.
    dictionary_appendsym(d, gensym("big"), gensym(std::string(9000, 'q').append("\"\\").c_str()));
    t_jsonwriter *w = jsonwriter_new();
    // Returns 0 although the list holds separator and dollar atoms, each of which gives -1 when
    // written alone: the result does not report values inside the container.
    ASSERT_EQ(jsonwriter_writedictionary(w, reinterpret_cast<t_object *>(d)), 0);
    const std::string text = output_of(w);
    object_free(w);
    object_free(d);

    Parsed p;
    parse_into(p, text);
    ASSERT_EQ(p.err, 0) << p.error;
    // In the rendered form atoms such as ; and $2 have no quotes while the symbols do, so a mix-up
    // of the two kinds changes the text. The small float is rendered by the same helper on both
    // sides, so its format does not matter here.
    EXPECT_EQ(render(p.result), "{list: [;, ,, $2, $'1x, \";\", \"$1\", " + render(float_atom(1e-20)) + ", 7], ctl: \"a\x01\x0c"
                                "b\tc\", big: \"" + std::string(9000, 'q') + "\"\\\"}");
}

TEST_F(JsonWriter, AppendsCallsToOneOutputThatCanBeKept)
{
    t_jsonwriter *w = jsonwriter_new();
    const t_atom nothing = typed_atom(ATOMTYPE_NOTHING);
    EXPECT_EQ(jsonwriter_writeatom(w, &nothing), 0);
    // Plain text goes into the output as it is, without quotes or escapes, unlike writestring,
    // which turns a null string into an empty quoted one.
    EXPECT_EQ(jsonwriter_write(w, " "), 0);
    t_atom one = long_atom(1);
    EXPECT_EQ(jsonwriter_writeatom(w, &one), 0);
    EXPECT_EQ(jsonwriter_writestring(w, nullptr), 0);
    t_handle h = nullptr;
    ASSERT_EQ(jsonwriter_getoutput(w, &h), 0);
    EXPECT_EQ(std::string(*h), "null 1\"\"");
    // The text has eight characters: null, a blank, 1 and two quotes. The ninth byte is the
    // terminator.
    EXPECT_EQ(sysmem_handlesize(h), 9);
    // Detaching hands the output to the caller, so the handle is still valid after the writer is
    // freed and must be freed here by hand.
    jsonwriter_detachoutput(w, 1);
    object_free(w);
    EXPECT_EQ(std::string(*h), "null 1\"\"");
    sysmem_freehandle(h);

    EXPECT_EQ(jsonwriter_writeatom(nullptr, &one), -1);
    EXPECT_EQ(jsonwriter_writedictionary(nullptr, nullptr), -1);
}

/* A dictionary framed piece by piece, its items handed over one at a time,
   reads as the same dictionary written whole: keys that need escapes, an
   array of a dictionary and a number, a dictionary inside a dictionary. */
TEST_F(JsonWriter, WritesAContainerPieceByPieceInTheLayoutOfTheWholeValue)
{
    Parsed read;
    parse_into(read, R"({ "boxes" : [ { "id" : 7, "on" : [ 1 ] }, 2 ], "k\"ey" : { "x" : "y" }, "n" : 3 })");
    ASSERT_EQ(read.err, 0);
    t_atom *boxes = nullptr;
    long count = 0;
    dictionary_getatoms(reinterpret_cast<t_dictionary *>(read.result.a_w.w_obj), gensym("boxes"), &count, &boxes);
    ASSERT_EQ(count, 2);

    t_jsonwriter *w = jsonwriter_new();
    // The value returned on opening must be handed back on closing the same dictionary. Each open
    // dictionary has its own, so nested ones are closed from the inside out.
    const t_atom_long opened = jsonwriter_opendictionary(w);
    EXPECT_EQ(jsonwriter_writekey(w, gensym("boxes")), 0);
    jsonwriter_openarray(w);
    for (long k = 0; k < count; ++k) {
        // The caller passes the item's index, since the first item must get no separator in front
        // of it; entries of a dictionary need no such call, as the key is enough.
        jsonwriter_writeitemseparator(w, k);
        jsonwriter_writeatom(w, &boxes[k]);
    }
    jsonwriter_closearray(w);
    EXPECT_EQ(jsonwriter_writekey(w, gensym("k\"ey")), 0);
    const t_atom_long nested = jsonwriter_opendictionary(w);
    jsonwriter_writekey(w, gensym("x"));
    const t_atom y = sym_atom("y");
    jsonwriter_writeatom(w, &y);
    jsonwriter_closedictionary(w, nested);
    jsonwriter_writekey(w, gensym("n"));
    const t_atom three = long_atom(3);
    jsonwriter_writeatom(w, &three);
    jsonwriter_closedictionary(w, opened);

    // The expected text comes from a second writer that gets the whole dictionary at once, so the
    // two ways of writing are held to the same layout, down to the line breaks.
    EXPECT_EQ(output_of(w), write_atom(read.result));
    EXPECT_EQ(jsonwriter_writekey(nullptr, gensym("n")), -1);
    object_free(w);
}

/* A list that is no atom array but answers "getsize" and "getindex": the
   squares of 0 to 2. */
struct Squares {
    // The object header comes first, so a pointer to the object is also a pointer to its header,
    // as the casts in the test below rely on.
    t_object ob;
};

t_atom_long squares_getsize(Squares *)
{
    return 3;
}

t_kernel_err squares_getindex(Squares *, long index, t_atom *out)
{
    atom_setlong(out, index * index);
    return 0;
}

void *squares_new()
{
    // The static initializer builds and registers the class on the first call only; later calls
    // just allocate another object of it.
    static t_class *c = [] {
        t_class *made = class_new("jsontest_squares", as_method(&squares_new), nullptr, sizeof(Squares), nullptr, 0);
        // Declared as ATOMTYPE_CANT, because these methods take C arguments directly and cannot be
        // called with a list of atoms.
        class_addmethod(made, as_method(&squares_getsize), "getsize", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(&squares_getindex), "getindex", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return object_alloc(c);
}

TEST_F(JsonWriter, WritesAnyObjectThatAnswersSizeAndIndexAsAnArray)
{
    auto *squares = static_cast<t_object *>(squares_new());
    t_jsonwriter *w = jsonwriter_new();
    EXPECT_EQ(jsonwriter_writeatomarray(w, squares), 0);
    EXPECT_EQ(output_of(w), "[ 0, 1, 4 ]");
    t_dictionary *d = dictionary_new();
    // A dictionary is refused with -1, so not every object can be written this way.
    EXPECT_EQ(jsonwriter_writeatomarray(w, reinterpret_cast<t_object *>(d)), -1);
    object_free(d);
    object_free(w);
    // As a value inside a container it is only an object of its class.
    t_atom holder[] = {obj_atom(squares)};
    // The array does not own the object, which is freed separately after it.
    t_atomarray *array = atomarray_new(1, holder);
    EXPECT_EQ(write_atom(obj_atom(array)), "[ \"jsontest_squares\" ]");
    object_free(array);
    object_free(squares);
}

TEST_F(JsonWriter, WorksByNameAndMessage)
{
    // The class must be registered before object_new can find it by its name.
    jsonwriter_initclass();  // done by the early start-up in the application
    auto *w = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsonwriter")));
    ASSERT_NE(w, nullptr);
    t_atom items[] = {long_atom(4)};
    t_atomarray *array = atomarray_new(1, items);
    object_method(w, gensym("writeatomarray"), array);
    t_handle h = nullptr;
    // The message passes the address of the handle just as the direct call does. A handle that is
    // still null afterwards means the method was not reached or gave no output.
    object_method(w, gensym("getoutput"), &h);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(std::string(*h), "[ 4 ]");
    object_free(array);
    object_free(w);
}

} // namespace
