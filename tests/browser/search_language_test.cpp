// The search language: search texts read into token trees, and each
// tree's translation, both as its exact condition and run over rows of an
// in-memory things table, so that every condition is a query with known
// rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_internal.h"
#include "vyl/internal/db.h"
#include "vyl/internal/object.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::search::tokens_of;

/* A tree as text: a term "key:"value"", a group "key:(members)", each
   after its operator ("!" NOT, "&" AND, "|" OR). */
std::string shown(t_linklist *list);

// The two overloads call each other: a group passes its member list to the list version, which
// comes back here for each member, so the recursion goes as deep as the brackets nest.
std::string shown(const t_searchterm_token *t)
{
    // Flags are compared for equality, so a token shows one operator at most; a nonzero value that
    // is neither NOT nor AND prints as "|", and zero prints nothing.
    std::string text = t->flags == SEARCHTERM_NOT ? "!" : t->flags == SEARCHTERM_AND ? "&" : t->flags ? "|" : "";
    // A null key leaves the prefix out, which is how a plain word is told from a keyed term. A
    // group and its first member can both carry the key: "kind:(audio image)" reads back as
    // kind:(kind:"audio" "image").
    if (t->key)
        text += std::string(t->key) + ":";
    // The type decides which part of value may be read: text for a term, members for a group.
    if (t->type == SEARCHTERM_TERM)
        return text + "\"" + t->value.text + "\"";
    return text + "(" + shown(t->value.members) + ")";
}

// An empty list gives empty text, so an empty group prints as "()" and a blank search as "".
std::string shown(t_linklist *list)
{
    std::string text;
    // Testing text for emptiness is enough to place the separators, because a token always prints
    // at least its quotes or brackets.
    for (const t_searchterm_token *t : tokens_of(list))
        text += (text.empty() ? "" : " ") + shown(t);
    return text;
}

// Reads a search and prints its tree in one step, for the table of cases. The text is a copy, so
// the list can be freed before it is returned.
std::string tree_of(const std::string &search)
{
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(search.c_str());
    const std::string text = shown(tokens);
    object_free(tokens);
    return text;
}

/* The translation of a search: its condition, and the whole query of a
   record without head (ordering and limit included). */
struct Translation {
    // The answer of the parse call: 0 when a condition was written, -1 when the search held none.
    // It starts at -1, so a result that was never filled in does not pass for a success.
    long written = -1;
    // The where text is the condition alone; query is what querystring() makes of the same record,
    // so the difference between them is the ordering and limit.
    std::string where, query;
    bool nofactoryfilter = false;
};

// The filter argument picks the entry point. Without it, unibrowser_search_parse_do gives the bare
// condition, which can be compared word for word; with it, unibrowser_search_parse may also append
// the factory filter.
Translation translated(const std::string &search, bool filter = false)
{
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(search.c_str());
    t_unibrowser_queryinfo record(tokens, !filter);
    Translation t;
    t.written = filter ? unibrowser_search_parse(record, nullptr) : unibrowser_search_parse_do(record, nullptr);
    t.where = record.where;
    t.query = record.querystring();
    t.nofactoryfilter = record.nofactoryfilter;
    // The tokens are freed last, after where and the query string have been copied out of the
    // record that was built on them.
    object_free(tokens);
    return t;
}

// Holds what the parser tests share and is also the base of SearchOverRows, which adds a database.
class SearchLanguage : public ::testing::Test {
protected:
    // SearchOverRows inherits this static function and has none of its own, so the start-up runs
    // once for each of the two suites when both run in one process.
    static void SetUpTestSuite()
    {
        startup_application();
        unibrowser_search_initclass();
    }
};

// The expected trees define the grammar. Only upper-case AND, OR and NOT are operators, so "and Or
// ANDROID" gives three words. Brackets around a single term dissolve, "NOT (drum)" becoming
// !"drum", but "NOT (NOT drum)" keeps its group so that the two negations stay apart. A missing
// closing bracket or quote is supplied at the end of the text, and a stray ")" is dropped.
TEST_F(SearchLanguage, TextsBecomeTokenTrees)
{
    // A key of 300 letters is too long to be taken as a key; the whole text, colon and value
    // included, is expected back as one plain word.
    const std::string long_key(300, 'k');
    // A key needs text on both sides of the first colon: "a:b:c" is key a with value "b:c", while
    // ":x" and a trailing "kind:" stay words. An empty quoted value drops its term, key and all.
    // Nesting ends at eight groups: in the ten-deep case the brackets before i and j open no
    // group, so i, j and k join h, yet their closing brackets are still counted and l lands
    // outside.
    const struct {
        std::string search, tree;
    } cases[] = {
        {"kind:audio drum NOT (tag:loop OR name:kick)", R"(kind:"audio" "drum" !(tag:"loop" |name:"kick"))"},
        {"(drum)", R"("drum")"},
        {"()", "()"},
        {"drum kind:", R"("drum" "kind:")"},
        {"kind:   audio", R"(kind:"audio")"},
        {"and Or ANDROID", R"("and" "Or" "ANDROID")"},
        {"a AND(b c)", R"("a" &("b" "c"))"},
        {"a OR b NOT c AND NOT d", R"("a" |"b" !"c" !"d")"},
        {R"("drum loop" x)", R"("drum loop" "x")"},
        {R"("" drum)", R"("drum")"},
        {R"(name:"" drum)", R"("drum")"},
        {R"(name:"drum loop)", R"(name:"drum loop")"},
        {"drum ) loop", R"("drum" "loop")"},
        {"(a (b c", R"(("a" ("b" "c")))"},
        {"(a (b (c (d (e (f (g (h (i (j k)))))))))) l",
         R"(("a" ("b" ("c" ("d" ("e" ("f" ("g" ("h" "i" "j" "k")))))))) "l")"},
        {"kind:(audio image)", R"(kind:(kind:"audio" "image"))"},
        {"NOT (drum)", R"(!"drum")"},
        {"NOT (NOT drum)", R"(!(!"drum"))"},
        {"path:(x)", R"(path:"x")"},
        {"NOT (a b)", R"(!("a" "b"))"},
        {": :x a:b:c", R"(":" ":x" a:"b:c")"},
        {long_key + ":v", "\"" + long_key + ":v\""},
        {"", ""},
        {" \t\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tree_of(c.search), c.tree) << c.search;
    // A null text gives an empty list and not a null pointer, so a caller can walk and free the
    // result without a special case.
    t_linklist *none = unibrowser_search_searchstring_to_tokenlist(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(linklist_getsize(none), 0);
    object_free(none);
}

// An overlong word is shortened to one token, and its remainder does not turn up as a second one.
TEST_F(SearchLanguage, AWordIsCutBetweenCharacters)
{
    // The two bytes of the accented letter sit at offsets 2046 and 2047. A cut after 2047 bytes
    // would keep the first of them alone, which is not valid UTF-8, so the expected text stops
    // before the letter, at 2046 bytes.
    const std::string word = std::string(2046, 'a') + "\xc3\xa9" + "tail";
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist(word.c_str());
    ASSERT_EQ(linklist_getsize(tokens), 1);
    const auto *t = static_cast<t_searchterm_token *>(linklist_getindex(tokens, 0));
    EXPECT_EQ(std::string(t->value.text), std::string(2046, 'a'));
    object_free(tokens);
}

// Covers the constructor's contract: which arguments give null, who owns the text, and what
// freeing a group takes with it.
TEST_F(SearchLanguage, TokensOwnTheirTextsAndTermsNeedAValue)
{
    // A term without a value, whether empty or null, is refused with a null pointer, so callers
    // have to check the result before they append it.
    EXPECT_EQ(searchterm_token_new(SEARCHTERM_TERM, nullptr, "kind", "", 0), nullptr);
    EXPECT_EQ(searchterm_token_new(SEARCHTERM_TERM, nullptr, "kind", nullptr, 0), nullptr);
    char value[] = "audio";
    // The type 7 is neither of the known ones and falls back to a term, as the check of term->type
    // shows.
    t_searchterm_token *term = searchterm_token_new(7, nullptr, "kind", value, SEARCHTERM_OR);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->type, SEARCHTERM_TERM);
    // The pointers must differ: the token keeps its own copy, so the caller's buffer may change or
    // go away.
    EXPECT_NE(term->value.text, value);
    // A group needs no value. It starts with a member list that exists and is empty, so members
    // can be appended at once.
    t_searchterm_token *group = searchterm_token_new(SEARCHTERM_GROUP, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(linklist_getsize(group->value.members), 0);
    // Appending hands the term over to the group. From here it must not be freed on its own,
    // because freeing the group frees it too.
    linklist_append(group->value.members, term);
    EXPECT_EQ(object_classname(group), gensym("searchterm_token"));
    searchterm_token_free(group); // and its member
}

// The exact condition for the bare word "drum": the start of the file name first, then name, tags
// and description. The trailing space belongs to it, since the next part is appended directly.
// ESCAPE stands only on the pattern with the underscore, because a bare _ in LIKE matches any one
// character.
const char *const kDrum = "((_filename LIKE 'drum%' ) OR (_name LIKE 'drum%'  OR (_filename LIKE '%drum%' ) OR "
                          "(_name LIKE '%drum%' ) OR (_tags LIKE 'drum%' OR _tags LIKE '% drum%' ) OR "
                          "(_desc LIKE 'drum%' OR _desc LIKE '% drum%' OR _desc LIKE '%.drum%' OR "
                          "_desc LIKE '%-drum%' OR _desc LIKE '%\\_drum%' ESCAPE '\\'))) ";
// Compares dates as text, which works because both are written year first with fixed widths. The
// surrounding spaces count in the exact comparisons below.
const char *const kLastAdded = " (_added > (SELECT _value from _environment WHERE _key IS 'builddate')) ";

// The length of a bare word decides how widely it matches: "d" is looked for at the start of
// names, "dr" also at the start of words after a space, dot, dash or underscore, and "drum"
// anywhere in a name and at word starts in tags and description.
TEST_F(SearchLanguage, EachKeyWritesItsCondition)
{
    // Values are made literal on the way into SQL. An apostrophe is doubled, so "it's" becomes
    // 'it''s%'. An underscore or backslash gets a backslash before it, and the pattern then needs
    // its ESCAPE clause, because SQLite's LIKE has no escape character by default. Terms with the
    // same key are joined by OR inside one bracket, even when one of them is negated, as the
    // package case shows.
    const struct {
        // The tail is what the query adds after the condition. lastadded:20 orders by date and
        // limits to 20; lastadded:0 keeps the ordering but writes no limit, as LIMIT 0 would
        // return no rows.
        const char *search, *where, *tail;
    } cases[] = {
        {"drum", kDrum, ""},
        {"dr",
         "((_filename LIKE 'dr%' ) OR (_name LIKE 'dr%'  OR _filename LIKE '% dr%' OR _filename LIKE '%.dr%' OR "
         "_filename LIKE '%-dr%' OR _filename LIKE '%\\_dr%' ESCAPE '\\' OR _name LIKE '% dr%' OR "
         "_name LIKE '%.dr%' OR _name LIKE '%-dr%' OR _name LIKE '%\\_dr%' ESCAPE '\\')) ",
         ""},
        {"d", "((_filename LIKE 'd%' ) OR (_name LIKE 'd%' )) ", ""},
        {"name:\"drum loop\"",
         " ((_filename LIKE 'drum loop%' OR _filename LIKE '% drum loop%' OR _filename LIKE '%.drum loop%' OR "
         "_filename LIKE '%-drum loop%' OR _filename LIKE '%\\_drum loop%' ESCAPE '\\') OR "
         "(_name LIKE 'drum loop%' OR _name LIKE '% drum loop%' OR _name LIKE '%.drum loop%' OR "
         "_name LIKE '%-drum loop%' OR _name LIKE '%\\_drum loop%' ESCAPE '\\')) ",
         ""},
        {"tag:loop", " (_tags LIKE 'loop%' OR _tags LIKE '% loop%' OR _tags LIKE '%,loop%' ) ", ""},
        {"text:kick", " (_filtertext LIKE 'kick%' OR _filtertext LIKE '% kick%' ) ", ""},
        {"path:Brix", " (_path LIKE '%Brix%' ) ", ""},
        {"before:2019-3-5", " (_modified < '2019-03-05') ", ""},
        {"after:2019/3/5", " (_modified > '2019-03-05') ", ""},
        {"lastadded:20", kLastAdded, " ORDER BY _added DESC  LIMIT 20 "},
        {"lastadded:0", kLastAdded, " ORDER BY _added DESC "},
        {"NOT lastadded:5", "NOT (_added > (SELECT _value from _environment WHERE _key IS 'builddate')) ",
         " ORDER BY _added DESC  LIMIT 5 "},
        {"package:NULL", " ((_package IS NULL OR _package IS '') ) ", ""},
        {"package:'Brix' NOT package:Qex", " ((_package IS '''Brix''') OR (_package IS NOT 'Qex') ) ", ""},
        {"kind:audio kind:image", " ((_kind IS 'audiofile') OR (_kind IN ('imagefile', 'vectorimagefile')) ) ", ""},
        {"tag:it's", " (_tags LIKE 'it''s%' OR _tags LIKE '% it''s%' OR _tags LIKE '%,it''s%' ) ", ""},
        {"tag:a_b",
         " (_tags LIKE 'a\\_b%' ESCAPE '\\' OR _tags LIKE '% a\\_b%' ESCAPE '\\' OR "
         "_tags LIKE '%,a\\_b%' ESCAPE '\\' ) ",
         ""},
        {"tag:a\\b",
         " (_tags LIKE 'a\\\\b%' ESCAPE '\\' OR _tags LIKE '% a\\\\b%' ESCAPE '\\' OR "
         "_tags LIKE '%,a\\\\b%' ESCAPE '\\' ) ",
         ""},
    };
    for (const auto &c : cases) {
        const Translation t = translated(c.search);
        EXPECT_EQ(t.written, 0) << c.search;
        EXPECT_EQ(t.where, c.where) << c.search;
        // Checking where and query separately catches an ordering or limit that slips into the
        // condition, where it could not be joined with AND.
        EXPECT_EQ(t.query, std::string(c.where) + c.tail) << c.search;
    }
    // The ordering of lastadded must not come between two conditions; with a word beside it, both
    // conditions stand in where, joined by AND.
    const Translation joined = translated("drum lastadded:20");
    EXPECT_EQ(joined.where, std::string(kDrum) + " AND " + kLastAdded);
    // A negated condition counts NULL columns as no match.
    EXPECT_EQ(translated("NOT drum").where, "NOT IFNULL(" + std::string(kDrum) + ", 0) ")
        << "a first term keeps its NOT";
    // IFNULL is needed because of SQL's three-valued logic. For a row with NULL tags and no other
    // match the OR chain is NULL, NOT NULL is NULL again, and WHERE drops the row. With IFNULL the
    // chain counts as 0 and NOT 0 keeps it.
    EXPECT_NE(translated("loop NOT drum").where.find("AND NOT IFNULL(" + std::string(kDrum) + ", 0) "),
              std::string::npos);
    // Terms of kind are gathered and written after the plain words, so the order of the condition
    // is not the order of the search text.
    EXPECT_EQ(translated("kind:audio drum").where, std::string(kDrum) + "AND ((_kind IS 'audiofile') ) ");
    // These searches leave where empty and answer -1: dates that cannot be read, a key without a
    // condition, an empty group, and factory:true, which switches the filter but selects nothing
    // by itself.
    for (const char *nothing :
         {"before:soon", "after:2019", "nokey:x", "factory:true", "()", "collection:x", "(nokey:x)"}) {
        const Translation t = translated(nothing);
        EXPECT_EQ(t.written, -1) << nothing;
        EXPECT_EQ(t.where, "") << nothing;
    }
    EXPECT_EQ(translated("(nokey:x) drum").where, kDrum) << "a group that writes nothing contributes nothing";
    // The recent files' names are one bound text, not query text.
    EXPECT_EQ(translated("NOT recent:true").where, "NOT IFNULL( (_filename IN (SELECT value FROM json_each(?))) , 0) ");
}

// The filter keeps the application's own content out of ordinary results. Naming a place, a
// package or lastadded, or asking with factory:true, lifts it, also from inside a group.
TEST_F(SearchLanguage, TheFactoryFilterFollowsUnlessTheSearchNamesAPlace)
{
    // No space follows AND here, since the factory query brings its own; the space before AND
    // comes from the end of kDrum.
    const std::string filter = "AND" + unibrowser_search_factory_query();
    // rfind with position 0 can match only at the very start, so this pins the beginning of the
    // filter and leaves its remainder open. In LIKE, %% matches just what a single % does.
    EXPECT_EQ(filter.rfind("AND (_path NOT LIKE 'Wuz:/%%' AND _path NOT LIKE './%%'", 0), 0u) << filter;
    EXPECT_EQ(translated("drum", true).where, kDrum + filter);
    for (const char *lifted :
         {"drum factory:true", "path:Brix", "location:x", "package:Brix", "lastadded:5", "drum (factory:true tag:x)"}) {
        const Translation t = translated(lifted, true);
        EXPECT_EQ(t.written, 0) << lifted;
        EXPECT_EQ(t.where.find(filter), std::string::npos) << lifted;
    }
    // factory:false names the key without asking for the content, so the filter has to stay.
    EXPECT_NE(translated("drum factory:false", true).where.find(filter), std::string::npos);
}

// unibrowser_search_fixdate rewrites the token's value in place, padding month and day to two
// digits. Without the padding the text comparison in SQL would go wrong: '2019-3-5' sorts after
// '2019-12-31'.
TEST_F(SearchLanguage, DatesAreReadAsYearMonthDay)
{
    // Both separators must be the same, so "2019-3/5" is refused, as are a missing day and a year
    // too large for 32 bits.
    const struct {
        const char *value;
        long answer;
        const char *fixed;
    } cases[] = {
        {"2019-3-5", 0, "2019-03-05"}, {"2019/12/31", 0, "2019-12-31"}, {"2019-3/5", -1, "2019-3/5"},
        {"soon", -1, "soon"},          {"2019-3", -1, "2019-3"},        {"99999999999-1-1", -1, "99999999999-1-1"},
    };
    for (const auto &c : cases) {
        t_searchterm_token *t = searchterm_token_new(SEARCHTERM_TERM, nullptr, "before", c.value, 0);
        EXPECT_EQ(unibrowser_search_fixdate(t), c.answer) << c.value;
        // On a refusal the value must still read exactly as it was given, so the text is compared
        // in the failing cases too.
        EXPECT_STREQ(t->value.text, c.fixed);
        searchterm_token_free(t);
    }
}

/* Rows of a things table in memory, found by the conditions. */
class SearchOverRows : public SearchLanguage {
protected:
    void SetUp() override
    {
        // Each test gets a fresh database, opened without a file path; TearDown closes it.
        ASSERT_EQ(db_open(gensym("search"), nullptr, &db), 0);
        // Holds the columns that the conditions name, and the one _environment entry that
        // lastadded looks up. An _added later than 2020-01-01 therefore counts as new, which is
        // true of drum.wav alone.
        ASSERT_EQ(db_query(db, nullptr,
                           "CREATE TABLE _things (_filename TEXT, _path TEXT, _name TEXT, _kind TEXT, _tags TEXT, "
                           "_desc TEXT, _package TEXT, _filtertext TEXT, _modified TEXT, _added TEXT); "
                           "CREATE TABLE _environment (_key TEXT, _value TEXT); "
                           "INSERT INTO _environment VALUES ('builddate', '2020-01-01 00:00:00')"),
                  0);
        // The rows are chosen in pairs that tell right from nearly right. a_b.txt and axb.txt
        // differ only where an unescaped _ would match both; an empty and a NULL package both
        // exist; snare.wav has "drum" only in _filtertext, which a bare word must not find. The
        // many NULL columns test that NOT keeps such rows.
        const char *const rows[] = {
            "('drum.wav', '~/s', 'drum.wav', 'audiofile', 'loop, kick', 'a drum', NULL, 'x', '2019-03-05 10:00:00', "
            "'2020-02-01 00:00:00')",
            "('kickdrum.mov', '~/s', 'kickdrum.mov', 'moviefile', 'loop', NULL, NULL, NULL, '2019-03-04 10:00:00', "
            "'2019-01-01 00:00:00')",
            "('snare.wav', '~/s', 'snare.wav', 'audiofile', 'kick', 'not a d-rum', 'Brix', 'drum kit', "
            "'2019-03-06 00:00:00', '2019-01-01 00:00:00')",
            "('a_b.txt', '~/s', 'a_b.txt', 'textfile', NULL, NULL, '', NULL, NULL, NULL)",
            "('axb.txt', '~/s', 'axb.txt', 'textfile', NULL, NULL, NULL, NULL, NULL, NULL)",
            "('it''s.txt', '~/s', 'it''s.txt', 'textfile', NULL, NULL, NULL, NULL, NULL, NULL)",
            "('back\\slash.txt', '~/s', 'back\\slash.txt', 'textfile', NULL, NULL, NULL, NULL, NULL, NULL)",
            "('odd.thing', '~/s', 'odd.thing', 'strangekind', NULL, NULL, NULL, NULL, NULL, NULL)",
            "('my drum loop.vylpat', '~/s', 'my drum loop', 'patcher', NULL, NULL, NULL, NULL, NULL, NULL)",
            "('ref.xml', '~/s', 'ref', 'reffile', NULL, NULL, NULL, NULL, NULL, NULL)",
        };
        for (const char *row : rows)
            ASSERT_EQ(db_query(db, nullptr, "INSERT INTO _things VALUES %s", row), 0) << row;
    }
    void TearDown() override
    {
        db_close(&db);
    }

    /* The file names a search finds, in name order. */
    std::vector<std::string> found(const std::string &search)
    {
        const Translation t = translated(search);
        // Returns a marker and not an empty list, so a search that wrote no condition cannot pass
        // for one that matched no rows.
        if (t.written != 0)
            return {"(nothing written)"};
        t_db_result *result = nullptr;
        // The query may end in its own ORDER BY and LIMIT, so it becomes a subquery: the limit
        // picks the rows first, and the outer ordering then sorts the names for comparison.
        const std::string sql = "SELECT _filename FROM _things WHERE " + t.query;
        if (db_query_direct(db, &result, ("SELECT _filename FROM (" + sql + ") ORDER BY _filename").c_str()) != 0)
            return {"(failed) " + sql};
        std::vector<std::string> names;
        // Names are copied into strings before the result that holds them is freed.
        for (long r = 0; r < db_result_numrecords(result); ++r)
            names.emplace_back(db_result_string(result, r, 0));
        object_free(result);
        return names;
    }

    t_database *db = nullptr;
};

// Runs the conditions for their effect, where EachKeyWritesItsCondition compares their text; a
// condition can look as expected and still treat NULL or wildcards wrongly.
TEST_F(SearchOverRows, ConditionsFindTheirRows)
{
    using Names = std::vector<std::string>;
    // Dates compare as text: before:2019-3-5 becomes _modified < '2019-03-05'. kickdrum.mov, at
    // '2019-03-04 10:00:00', sorts below it; drum.wav, at '2019-03-05 10:00:00', is the same text
    // with more behind it, sorts above, and so is found by after. "NOT (a b)" finds all ten rows,
    // because a single letter matches only the start of a name and no name starts with both.
    const struct {
        const char *search;
        Names names;
    } cases[] = {
        {"drum", {"drum.wav", "kickdrum.mov", "my drum loop.vylpat"}},
        {"dr", {"drum.wav", "my drum loop.vylpat"}},
        {"d", {"drum.wav"}},
        {"NOT drum", {"a_b.txt", "axb.txt", "back\\slash.txt", "it's.txt", "odd.thing", "ref.xml", "snare.wav"}},
        {"NOT (tag:loop OR name:kick)",
         {"a_b.txt", "axb.txt", "back\\slash.txt", "it's.txt", "my drum loop.vylpat", "odd.thing", "ref.xml",
          "snare.wav"}},
        {"kind:audio kind:video", {"drum.wav", "kickdrum.mov", "snare.wav"}},
        {"drum kind:(audio video)", {"drum.wav", "kickdrum.mov"}},
        {"NOT kind:audio kind:text",
         {"a_b.txt", "axb.txt", "back\\slash.txt", "it's.txt", "kickdrum.mov", "my drum loop.vylpat", "odd.thing",
          "ref.xml"}},
        {"kind:other", {"odd.thing"}},
        {"NOT kind:other",
         {"a_b.txt", "axb.txt", "back\\slash.txt", "drum.wav", "it's.txt", "kickdrum.mov", "my drum loop.vylpat",
          "ref.xml", "snare.wav"}},
        {"name:\"drum loop\"", {"my drum loop.vylpat"}},
        {"tag:kick", {"drum.wav", "snare.wav"}},
        {"text:kit", {"snare.wav"}},
        {"text:rum", {}},
        {"text:drum", {"snare.wav"}},
        {"path:~/s kind:movie", {"kickdrum.mov"}},
        {"before:2019-3-5", {"kickdrum.mov"}},
        {"after:2019-3-5", {"drum.wav", "snare.wav"}},
        {"package:NULL kind:audio", {"drum.wav"}},
        {"package:Brix", {"snare.wav"}},
        {"lastadded:0", {"drum.wav"}},
        {"a_b", {"a_b.txt"}},
        {"name:a_b", {"a_b.txt"}},
        {"it's", {"it's.txt"}},
        {"back\\slash", {"back\\slash.txt"}},
        {"NOT (a b)",
         {"a_b.txt", "axb.txt", "back\\slash.txt", "drum.wav", "it's.txt", "kickdrum.mov", "my drum loop.vylpat",
          "odd.thing", "ref.xml", "snare.wav"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(c.search), c.names) << c.search;
    // Groups nested past what SQL parses are read flat.
    std::string deep;
    // Builds thirty nested groups, each opened by "NOT (a ", with one more a at the centre and
    // thirty closing brackets. The eight expected rows are the ten without a_b.txt and axb.txt.
    for (int i = 0; i < 30; ++i)
        deep += "NOT (a ";
    deep += "a" + std::string(30, ')');
    EXPECT_EQ(found(deep), (Names{"back\\slash.txt", "drum.wav", "it's.txt", "kickdrum.mov", "my drum loop.vylpat",
                                  "odd.thing", "ref.xml", "snare.wav"}))
        << "the search means NOT a";
}

} // namespace
