// What an object box answers the completion of typed text: the queries it
// asks the search database (the typed text one value, never more keys),
// how rows, name-table matches and the typed history are merged, a patcher
// domain's own classes, where the caret is, the name put in place of the
// first word, and what the class reference says of arguments and
// attributes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dictionary_text.h"
#include "patcher_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/userhistory.h"

namespace {

using namespace patchertest;

// ---- The database stand-in: keeps the queries, answers the rows set. ----

std::vector<std::string> &queries_seen()
{
    // Collects across calls, so a test that asks more than once clears it in between; SetUp clears
    // it for each test.
    static std::vector<std::string> seen;
    return seen;
}

std::vector<std::pair<std::string, std::string>> &rows()
{
    // What both searches answer, as name and kind, whatever the query says. A test sets it before
    // it asks.
    static std::vector<std::pair<std::string, std::string>> r;
    return r;
}

// Puts the rows under "results" as an array of dictionaries with "_name" and "_kind". Without rows
// the array is still there, but empty.
void answer_rows(t_dictionary *answer)
{
    std::vector<t_atom> atoms;
    for (const auto &row : rows()) {
        t_dictionary *d = dictionary_new();
        dictionary_appendstring(d, gensym("_name"), row.first.c_str());
        dictionary_appendstring(d, gensym("_kind"), row.second.c_str());
        atoms.emplace_back();
        atom_setobj(&atoms.back(), d);
    }
    t_atomarray *array = atomarray_new(long(atoms.size()), atoms.data());
    // Makes the array the owner of the row dictionaries, so that they are freed with it; nothing
    // else here keeps hold of them.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(answer, gensym("results"), reinterpret_cast<t_object *>(array));
}

long fake_search(t_dictionary *answer, t_dictionary *query)
{
    // Kept as flat text of keys and values, so a typed "@select" that became a key of its own
    // would show in the comparison.
    queries_seen().push_back(dictionary_entries_text(query));
    answer_rows(answer);
    return 0;
}

long fake_search_or(t_dictionary *answer, long count, t_dictionary **queries)
{
    // One call may carry several queries. Each is recorded by itself, so the tests count queries
    // and not calls, but the rows are answered once.
    for (long k = 0; k < count; ++k)
        queries_seen().push_back(dictionary_entries_text(queries[k]));
    answer_rows(answer);
    return 0;
}

// The name table stand-in: "Metro" and "line.ramp", matched as the name
// table does (nothing below two characters).
void fake_matches(char *text, long *count, t_symbol ***names, long prefix)
{
    // Leaves `count` and `names` untouched for text below two characters, so the caller must have
    // set them beforehand.
    std::string typed(text);
    if (typed.size() < 2)
        return;
    std::vector<t_symbol *> found;
    for (const char *name : {"Metro", "line.ramp"}) {
        std::string n(name);
        // With `prefix` the name must begin with the text; without it, holding the text anywhere
        // is enough. "ra" finds "line.ramp" in the second way but not in the first.
        if (prefix ? n.compare(0, typed.size(), typed) == 0 : n.find(typed) != std::string::npos)
            found.push_back(gensym(name));
    }
    *count = long(found.size());
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(long(found.size() * sizeof(t_symbol *)) + 1));
    // The block was asked for with one byte to spare, so that its size is not zero when nothing
    // matched.
    std::copy(found.begin(), found.end(), *names);
}

// ---- Reference information: one class with arguments and attributes. ----

t_dictionary *reference()
{
    // Parsed once and shared by every lookup, so tests must leave it unchanged. The gaps are
    // deliberate cases: "step" says nothing of type or optional, "max" doesn't say whether it can
    // be set, and "total" says it can't.
    static t_dictionary *info = dictionary_fromjson(R"({
        "digest": "Counts things", "description": "Counts every bang",
        "objargs": {"start": {"type": "int", "digest": "First", "optional": 0}, "step": {}},
        "attributes": {"max": {"type": "int", "size": 1, "default_value": "10"},
                       "total": {"type": "int", "set": 0},
                       "label": {"type": "symbol", "set": 1}}})");
    return info;
}

// Knows one class. Null for any other name is how a class without reference information looks.
t_dictionary *fake_class_info(t_symbol *name)
{
    return name == gensym("tcounter") ? reference() : nullptr;
}

class ObjectBoxCompletion : public PatcherTest {
protected:
    // The text field class is set up once for the suite, after the base has done its own setup and
    // before any box is made.
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        queries_seen().clear();
        rows().clear();
        // The history is shared by the process, so texts added by an earlier test would otherwise
        // turn up in later answers.
        userhistory_clear();
        t_jnewobj_completion_hooks hooks = {fake_search, fake_search_or, fake_matches, nullptr};
        jnewobj_set_completion_hooks(&hooks);
        // The kernel hook is a global that other tests use too. It is kept here and put back in
        // TearDown.
        kept_info = g_kernel_hooks.class_info;
        g_kernel_hooks.class_info = fake_class_info;
        // The box that answers every question below. Its patcher decides whether the database or a
        // domain's own classes are asked.
        box = make_text("@vylclass newobj @text tfoo");
    }
    void TearDown() override
    {
        jnewobj_set_completion_hooks(nullptr);
        g_kernel_hooks.class_info = kept_info;
        PatcherTest::TearDown();
    }
    struct Answer {
        std::vector<std::string> names, kinds;
        // Null when the history has no match. Otherwise the table passes to the test, which must
        // free it; ask() does not.
        t_hashtab *history = nullptr;
    };
    // Asks with everything starting at null and zero, copies the answer into strings and frees the
    // two arrays. The entries themselves are symbols and are not freed.
    Answer ask(const char *text, long mode)
    {
        Answer a;
        long count = 0;
        t_symbol **names = nullptr, **kinds = nullptr;
        jnewobj_autocompletion_query(box, text, mode, &count, &names, &kinds, &a.history);
        for (long k = 0; k < count; ++k) {
            a.names.push_back(names[k]->s_name);
            a.kinds.push_back(kinds[k]->s_name);
        }
        sysmem_freeptr(names);
        sysmem_freeptr(kinds);
        return a;
    }

    // A member, so that it is in place before SetUp first touches the history and lasts until
    // TearDown is done.
    TempHome home; // the history reads the preferences folder
    t_object *box = nullptr;
    t_dictionary *(*kept_info)(t_symbol *) = nullptr;
};

TEST_F(ObjectBoxCompletion, TypedTextIsOneQueryValueAndNeverAddsKeys)
{
    // The text looks like a key and its value, but has to arrive whole in "_name". Mode 0 asks for
    // names that begin with it, hence the closing %, once among objects and once among patchers
    // tagged as abstractions.
    ask("x @select y", 0);
    ASSERT_EQ(queries_seen().size(), 2u);
    EXPECT_EQ(queries_seen()[0], "_name=x @select y% _kind=object _status= select=_name,_kind distinct=1");
    EXPECT_EQ(queries_seen()[1], "_name=x @select y% _kind=patcher _status= _tags=%abstraction%");
    queries_seen().clear();
    // An underscore stands for any one character in a LIKE pattern, so a typed one gets a
    // backslash. The doubled backslash below is C++ spelling for a single one.
    ask("a_b", 1);
    EXPECT_EQ(queries_seen(),
              std::vector<std::string>{"_name=%.a\\_b% _kind=object _status= select=_name,_kind distinct=1"})
        << "one query, the wildcard escaped";
    queries_seen().clear();
    ask("abc", 3);
    EXPECT_EQ(queries_seen().size(), 6u) << "names, tags and descriptions from three characters on";
    queries_seen().clear();
    // The same mode with a single character falls back to two queries, because the wider ones need
    // at least three.
    ask("a", 3);
    EXPECT_EQ(queries_seen().size(), 2u);
}

TEST_F(ObjectBoxCompletion, RowsComeFirstThenNameTableMatchesEachNameOnce)
{
    // "METRO" differs from "metro" in case alone and is dropped. The first row keeps its place and
    // its spelling.
    rows() = {{"metro", "object"}, {"METRO", "object"}, {"metronome", "patcher"}};
    Answer a = ask("me", 0);
    EXPECT_EQ(a.names, (std::vector<std::string>{"metro", "metronome"})) << "\"Metro\" of the name table is had";
    EXPECT_EQ(a.kinds, (std::vector<std::string>{"object", "patcher"}));

    // "meter" begins with "me" and is left out in mode 1; "xmeta" just contains it and stays.
    rows() = {{"meter", "object"}, {"xmeta", "object"}};
    a = ask("me", 1);
    EXPECT_EQ(a.names, std::vector<std::string>{"xmeta"}) << "outside mode 0 a row beginning with the text is left";
    rows().clear();
    a = ask("ra", 1);
    EXPECT_EQ(a.names, std::vector<std::string>{"line.ramp"}) << "the name table's contained matches";
    EXPECT_TRUE(ask("m", 0).names.empty()) << "the name table adds nothing below two characters";
}

TEST_F(ObjectBoxCompletion, TheHistoryHoldsEarlierTypedTextsThatContainTheText)
{
    userhistory_add(gensym("newobj"), gensym("metro"), gensym("object"), gensym(""));
    userhistory_add(gensym("newobj"), gensym("print"), gensym("object"), gensym(""));
    // "tr" is inside "metro" but not inside "print", so one entry is expected.
    Answer a = ask("tr", 0);
    ASSERT_NE(a.history, nullptr);
    EXPECT_EQ(hashtab_getsize(a.history), 1);
    // Starts at zero, so the check for a positive value shows that the lookup wrote a stamp.
    t_atom_long stamp = 0;
    EXPECT_EQ(hashtab_lookuplong(a.history, gensym("metro"), &stamp), 0);
    EXPECT_GT(stamp, 0);
    object_free(a.history);
    EXPECT_EQ(ask("zz", 0).history, nullptr);
}

TEST_F(ObjectBoxCompletion, APatcherDomainOffersItsOwnClassesAlphabeticallyWithoutHistory)
{
    // Registered out of order, so the answer's order must come from sorting. "zeta" never matches
    // "al", and "kalpa" contains it without beginning with it, which separates mode 0 from mode 1.
    for (const char *name : {"zeta", "alphabet", "alpha", "kalpa"}) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("tdomain"), c);
    }
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("tdomain"));
    // This entry and the row below would both match "al". They are here to show that neither the
    // history nor the database is asked.
    userhistory_add(gensym("newobj"), gensym("alpha"), gensym("object"), gensym(""));
    rows() = {{"alpaca", "object"}};
    Answer a = ask("al", 0);
    EXPECT_EQ(a.names, (std::vector<std::string>{"alpha", "alphabet"}));
    EXPECT_EQ(a.history, nullptr);
    EXPECT_TRUE(queries_seen().empty()) << "no database in a patcher domain";
    EXPECT_EQ(ask("al", 1).names, std::vector<std::string>{"kalpa"});
}

TEST_F(ObjectBoxCompletion, TheTokenModeSaysWhatTheCaretIsIn)
{
    struct Case {
        const char *text;
        long caret, mode;
    };
    // A caret right after the last letter, 5 in "metro", still counts as in the name. In "  metro
    // 1", 9 is the end of the text and lies in the arguments.
    const Case cases[] = {
        {"metro", 3, 0},          {"metro 100", 3, 0}, {"metro 100", 7, 1},
        {"metro 100 @a 1", 8, 2}, {"  metro 1", 9, 1}, {"metro", 5, 0},
    };
    for (const Case &c : cases) {
        const char *start = nullptr;
        EXPECT_EQ(jnewobj_tokenmode(box, c.text, c.caret, &start), c.mode) << c.text << " @" << c.caret;
        // `start` is the first letter of the name, with leading blanks skipped.
        EXPECT_EQ(*start, 'm') << c.text;
    }
}

TEST_F(ObjectBoxCompletion, TheChosenNameReplacesTheFirstWordAndTheArgumentsStay)
{
    struct Case {
        const char *text, *made;
    };
    // The first word is replaced whole, and blanks before it are dropped: "  me" becomes "metro",
    // not "  metro".
    for (const Case &c : {Case{"met 100 @active 1", "metro 100 @active 1"}, Case{"  me", "metro"}}) {
        char *out = nullptr;
        long start = -1, end = -1;
        jnewobj_replacenametext(box, "metro", c.text, 0, &out, &start, &end);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.made);
        // Start and end are equal, so nothing is selected and the caret sits right after the five
        // letters of "metro".
        EXPECT_EQ(start, 5);
        EXPECT_EQ(end, 5);
        sysmem_freeptr(out);
    }
}

TEST_F(ObjectBoxCompletion, TheReplacementMessageCarriesTheCaret)
{
    char *out = nullptr;
    long start = -1, end = -1;
    // The untyped message takes its arguments at pointer width, so the caret 3 is passed as a
    // pointer. The new caret is still 5, set by the length of the name put in and not by the old
    // caret.
    object_method(box, gensym("replacenametext"), const_cast<char *>("metro"), const_cast<char *>("met 100"),
                  reinterpret_cast<void *>(3), &out, &start, &end);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "metro 100");
    EXPECT_EQ(end, 5);
    sysmem_freeptr(out);
}

TEST_F(ObjectBoxCompletion, ReferenceInformationGivesArgumentsAndSettableAttributes)
{
    long count = 0;
    t_jnewobj_argument *args = nullptr;
    // The records come in one block in the order of the reference, so a single free releases them.
    jnewobj_getargumentinfo(box, gensym("tcounter"), &count, &args);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(args[0].name, gensym("start"));
    EXPECT_STREQ(args[0].digest, "First");
    EXPECT_EQ(args[0].optional, 0);
    EXPECT_EQ(args[1].name, gensym("step"));
    EXPECT_STREQ(args[1].type, "");
    EXPECT_EQ(args[1].optional, 1) << "no dictionary: optional";
    sysmem_freeptr(args);

    t_jnewobj_attribute *attrs = nullptr;
    jnewobj_getattributeinfo(box, gensym("tcounter"), &count, &attrs);
    // "max" is kept although it has no "set" key, so an attribute counts as settable unless the
    // reference says 0.
    ASSERT_EQ(count, 2) << "\"total\" cannot be set";
    EXPECT_EQ(attrs[0].name, gensym("max"));
    EXPECT_STREQ(attrs[0].default_value, "10");
    EXPECT_EQ(attrs[0].size, 1);
    EXPECT_EQ(attrs[1].name, gensym("label"));
    sysmem_freeptr(attrs);

    const char *text = nullptr;
    jnewobj_getdescription(box, gensym("tcounter"), &text);
    EXPECT_STREQ(text, "Counts every bang");
    // This text is the short "digest", where jnewobj_getdescription gave the longer "description".
    // A null icon pointer means that no icon is wanted.
    jnewobj_getnametextandicon(box, gensym("tcounter"), gensym("object"), &text, nullptr);
    EXPECT_STREQ(text, "Counts things");
    // The icon is the kind's, from the layer above.
    static t_symbol *asked = nullptr;
    // Static like `asked`, because a lambda without captures can reach them and still serve as a
    // plain function. Its address stands for an icon and is only compared.
    static int made = 0;
    jnewobj_set_kind_icon_hook([](t_symbol *kind) {
        asked = kind;
        return reinterpret_cast<struct _jsurface *>(&made);
    });
    struct _jsurface *icon = nullptr;
    jnewobj_getnametextandicon(box, gensym("tcounter"), gensym("patcher"), &text, &icon);
    EXPECT_EQ(icon, reinterpret_cast<struct _jsurface *>(&made));
    EXPECT_EQ(asked, gensym("patcher"));
    // Taken out again here, since TearDown does not reset this hook.
    jnewobj_set_kind_icon_hook(nullptr);
    // `count` and `args` still hold values from the calls above, so the checks show that an
    // unknown class sets both back.
    jnewobj_getargumentinfo(box, gensym("unknown"), &count, &args);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(args, nullptr);
}

} // namespace
