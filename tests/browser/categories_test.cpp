// The browser's categories over fixture rows of the file database: the
// registry of owners, the shared search conditions and descriptions, the
// collection testers, the browser model's passes, and what the objects,
// code-generation, module, plug-in and collections owners list.
#include <cstring>

#include "categories_fixtures.h"
#include "console_rows.h"
#include "log_capture.h"
#include "vyl/attribute.h"
#include "vyl/collection.h"
#include "vyl/string_object.h"

namespace categoriestest {

// Sends the category owners the messages a browser pane would and compares the names, tabs,
// conditions and descriptions they answer. Most tests insert rows, call listed so that the shared
// model makes its base pass and query, and then put further questions to the owner of the same
// namespace. State carries over within a test: an operators attribute, a saved collection or a
// dictionary hung on a symbol changes what the following lines see, so the order of the checks
// matters.
TEST_F(Categories, OneOwnerPerCategoryAndNamespaceAndNoneForAnUnknownCategory)
{
    t_object *box = categoryowner_lookup(gensym("browser_objects"), gensym("box"));
    // Fatal, because the checks below read attributes of this owner.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(categoryowner_lookup(gensym("browser_objects"), gensym("box")), box);
    // The namespace is part of the key: the same category under another namespace has an owner of
    // its own.
    t_object *dsp = categoryowner_lookup(gensym("browser_objects"), gensym("dsp.zyv"));
    EXPECT_NE(dsp, nullptr);
    EXPECT_NE(dsp, box);
    EXPECT_EQ(categoryowner_lookup(gensym("browser_nothing"), gensym("box")), nullptr);
    EXPECT_EQ(object_attr_getlong(box, gensym("rowheight")), 22);
    EXPECT_EQ(object_attr_getlong(box, gensym("detailsheight")), 60);
    EXPECT_STREQ(object_attr_getsym(box, gensym("omnistring"))->s_name, "kind:object factory:true");
    EXPECT_STREQ(object_attr_getsym(box, gensym("rolename"))->s_name, "object");
}

// Checks the conditions twice, first as text and then by running them over rows whose names hold
// characters that are special to LIKE or to SQL strings.
TEST_F(Categories, SearchTextsBecomeConditionsThatRunAndMatchLiterally)
{
    // "dr" matches at the start of a name and, with flags 1, also after a dot; with flags 0 the
    // second half goes. The texts of three and four letters are looked for anywhere, as is "_"
    // despite its length. The underscore is escaped because LIKE would otherwise take it for any
    // character, and the quote in "it's" is doubled to stay inside the SQL string.
    const struct {
        const char *text;
        long flags;
        const char *condition;
    } cases[] = {
        {"", 1, ""},
        {"dr", 1, "AND ( _name LIKE 'dr%' OR _name LIKE '%.dr%' )"},
        {"dr", 0, "AND _name LIKE 'dr%'"},
        {"dru", 1, "AND ( _name LIKE 'dru%' OR _name LIKE '%dru%' )"},
        {"_", 1, "AND ( _name LIKE '\\_%' ESCAPE '\\' OR _name LIKE '%\\_%' ESCAPE '\\' )"},
        {"it's", 0, "AND ( _name LIKE 'it''s%' OR _name LIKE '%it''s%' )"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(categoryowner_setfiltercondition("_name", gensym(c.text), c.flags), c.condition) << c.text;
    // "axb" and "it's" are the decoys for the search "_": without the escape they would be found
    // too.
    insert({{"a_b", "~/s", "a_b", "object", "", "Vyl", nullptr, nullptr, nullptr},
            {"a[_]b", "~/s", "a[_]b", "object", "", "Vyl", nullptr, nullptr, nullptr},
            {"axb", "~/s", "axb", "object", "", "Vyl", nullptr, nullptr, nullptr},
            {"it's", "~/s", "it's", "object", "", "Vyl", nullptr, nullptr, nullptr}});
    // "a[_]b" precedes "a_b" because "[" sorts before "_" by byte value. The bracket needs no
    // escape, having no special meaning to LIKE.
    const struct {
        const char *text;
        Names found;
    } runs[] = {{"_", {"a[_]b", "a_b"}}, {"it's", {"it's"}}, {"a[", {"a[_]b"}}};
    for (const auto &r : runs) {
        Names found;
        // A condition is either empty or begins with AND, so "WHERE 1" lets both kinds be appended
        // as they are.
        for (const auto &row : rows("SELECT _name FROM _things WHERE 1 " +
                                    categoryowner_setfiltercondition("_name", gensym(r.text), 1) + " ORDER BY _name"))
            found.push_back(row[0]);
        EXPECT_EQ(found, r.found) << r.text;
    }
    // With 1 the condition is empty and factory content stays in; with 0 it excludes paths by
    // their prefix.
    EXPECT_EQ(categoryowner_setfactorycontentcondition(1), "");
    EXPECT_NE(categoryowner_setfactorycontentcondition(0).find("_path NOT LIKE 'Wuz:/%%'"), std::string::npos);
}

// Blanks next to the markers are dropped but not required, as "##Tight##" shows. Text without a
// closing marker gives no description at all.
TEST_F(Categories, DescriptionsAreTheSentenceBetweenMarkers)
{
    const struct {
        const char *text, *description;
    } cases[] = {
        {"x ## Drum kit ## y", "Drum kit"},
        {"##Tight##", "Tight"},
        {"no markers here", "(none)"},
        {"## open only", "(none)"},
    };
    for (const auto &c : cases) {
        t_dictionary *d = dictionary_new();
        categoryowner_append_description(c.text, d);
        // Stays null when the key was not added, which the comparison then reads as "(none)".
        const char *got = nullptr;
        dictionary_getstring(d, gensym("description"), &got);
        EXPECT_STREQ(got ? got : "(none)", c.description) << c.text;
        object_free(d);
    }
    // A description of 100,000 characters is cut to 510, not rejected.
    const std::string big(100000, 'x');
    t_dictionary *d = dictionary_new();
    categoryowner_append_description(("## " + big + " ##").c_str(), d);
    const char *got = nullptr;
    // The text read here belongs to the dictionary, which is therefore freed only after the size
    // is checked.
    ASSERT_EQ(dictionary_getstring(d, gensym("description"), &got), 0);
    EXPECT_EQ(std::string(got).size(), 510u);
    object_free(d);
}

// Covers both testers: one gathers the names of the collections that hold a file, the other
// answers for one file and one collection.
TEST_F(Categories, CollectionMembershipFollowsTheSavedCollections)
{
    auto save = [](const char *name, const Names &files) {
        std::vector<t_atom> atoms(files.size());
        for (size_t i = 0; i < files.size(); ++i)
            atom_setsym(&atoms[i], gensym(files[i].c_str()));
        t_collection *c = collection_new(gensym(name), COLLECTION_FILELIST, long(atoms.size()), atoms.data());
        EXPECT_EQ(collection_write(c, collection_userfolder(true)), 0);
        object_free(c);
    };
    // Saved in reverse alphabetical order, so the order expected below can only come from the
    // sort.
    save("Zeta", {"kick.wav", "snare.wav"});
    save("Alpha", {"kick.wav"});
    // Called after the saves, so that the membership test sees both new collections.
    categoryowner_reinitializecollections();
    std::vector<t_symbol *> names;
    categoryowner_testcollectionmembership(nullptr, gensym("kick.wav"), names);
    // The repeated call must add nothing: the list still has two names, not four.
    categoryowner_testcollectionmembership(nullptr, gensym("kick.wav"), names);
    categoryowner_sortcollectionlist(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0]->s_name, "Alpha");
    EXPECT_STREQ(names[1]->s_name, "Zeta");
    // Asked before "Beta" exists, then again once it is saved. The answer changes from 0 to 1
    // without another reinitialization, so a collection not found the first time must not be
    // remembered as missing.
    EXPECT_EQ(categoryowner_isfileincollection(gensym("hat.wav"), gensym("Beta")), 0);
    save("Beta", {"hat.wav"});
    EXPECT_EQ(categoryowner_isfileincollection(gensym("hat.wav"), gensym("Beta")), 1);
    EXPECT_EQ(categoryowner_isfileincollection(gensym("snare.wav"), gensym("Alpha")), 0);
}

TEST_F(Categories, TheModelRunsTheLastOfABurstAndFailuresGiveEmptyResults)
{
    // Makes text_owner the factory for this category, so that the model's passes run whatever SQL
    // the test has set.
    categoryowner_register(gensym("categories_test"), text_owner);
    insert({{"one", "~/s", "one", "object", "", "Vyl", nullptr, nullptr, nullptr}});
    t_object *model = browsermodel_shared();
    std::vector<Names> told;
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    listener->told = &told;
    // No copy of the results is wanted here, and the notify method tests this pointer, so it is
    // set to null explicitly.
    listener->last = nullptr;
    object_attach_byptr(listener, model);
    // The query dictionary is freed as soon as the message returns, before the queued pass runs,
    // so the model cannot rely on the caller keeping it.
    auto query = [&](const char *category, const char *sql) {
        g_owner_sql = sql;
        t_dictionary *q = dictionary_new();
        dictionary_appendsym(q, gensym("category"), gensym(category));
        object_method(model, gensym("query"), q);
        object_free(q);
    };
    // Three queries at once: one pass, for the last (the owner's SQL is
    // read when the pass runs).
    query("categories_test", "SELECT 'a'");
    query("categories_test", "SELECT 'b'");
    query("categories_test", "SELECT _name FROM _things");
    watchtest::pump([&] { return !told.empty(); }, std::chrono::seconds(10));
    // Waits 100 ms more with a test that never holds, to give an unwanted second or third pass
    // time to show up in the count.
    watchtest::pump([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], Names{"one"});
    // An unknown category tells the previous results again.
    query("categories_nothing", "");
    watchtest::pump([&] { return told.size() == 2; }, std::chrono::seconds(10));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], Names{"one"});
    // Failing SQL, and SQL past 4,095 bytes, give empty results; the long
    // one is named in the system log.
    LogCapture log;
    // The first text names a table that does not exist and fails in the database. The second has
    // 4,096 x's alone, already one byte past the limit before the rest of the statement is
    // counted.
    for (const std::string &sql : {std::string("SELECT nothing FROM nowhere"),
                                   "SELECT _name FROM _things WHERE _name != '" + std::string(4096, 'x') + "'"}) {
        query("categories_test", sql.c_str());
        // The count is taken after the query is sent but still excludes its answer, because that
        // is only told while the pump runs.
        const size_t before = told.size();
        watchtest::pump([&] { return told.size() == before + 1; }, std::chrono::seconds(10));
        ASSERT_EQ(told.size(), before + 1);
        EXPECT_TRUE(told.back().empty());
    }
    EXPECT_TRUE(log.holds("categories_test_owner is longer than 4,095 bytes"));
    object_detach_byptr(listener, model);
    object_free(listener);
}

// Follows one owner through its whole use: listing with operators hidden, its tabs, the check box
// that shows operators, closing the pane, and the details text.
TEST_F(Categories, ObjectsAreTabbedByPackageAndTagAndOperatorsWaitForTheCheckBox)
{
    insert({{"metro", "~/s", "metro", "object", "Vyl MIDI, Math", "Vyl", nullptr, nullptr, nullptr},
            {"plus", "~/s", "+", "object", "Math", "Vyl", nullptr, nullptr, nullptr},
            {"pack", "~/s", "pack", "object", "Vyl Lists", "Vyl", nullptr, nullptr, nullptr},
            {"poly", "~/s", "poly", "object", "Vyl Lists, Operator", "Vyl", nullptr, nullptr, nullptr},
            {"hidden", "~/s", "hidden", "object", "x", "testpackage", nullptr, nullptr, nullptr},
            {"dpack", "~/s", "drum.pack", "object", "grain", "Gran", nullptr, nullptr, nullptr},
            {"a<b", "~/s", "a<b", "object", "", "Gran", nullptr, nullptr, nullptr},
            {nullptr, nullptr, "print", "object", nullptr, "Vyl", nullptr, nullptr, nullptr}}); // built in, no tags
    // "poly" begins with p but carries the Operator tag, so it is hidden. "plus" is only a file
    // name; that row's name is "+", which does not match.
    EXPECT_EQ(listed("browser_objects", "p"), (Names{"drum.pack", "pack", "print"}));
    t_object *owner = owner_of("browser_objects");
    std::vector<Names> subs;
    // The row of "testpackage" is listed but its package gets no tab.
    EXPECT_EQ(tab_labels(owner, &subs), (Names{"All", "Gran", "Vyl"}));
    // The tag "grain" is shown with a capital, and the empty tags of "a<b" add no entry.
    EXPECT_EQ(subs[1], (Names{"All", "Grain"}));
    // The package name is taken off the front of a tag, so "Vyl MIDI" becomes "MIDI", and a tag
    // that several rows share appears once. "MIDI" precedes "Math" because capitals sort before
    // small letters.
    EXPECT_EQ(subs[2], (Names{"All", "Lists", "MIDI", "Math", "Operator"}));
    t_atom_long count = -1;
    // Index 2 is the "Vyl" tab. Its five labels give a count of 4, since "All" is not counted.
    object_method(owner, gensym("submenucount"), reinterpret_cast<void *>(2), &count);
    EXPECT_EQ(count, 4);
    // "metro" holds "Math" after ", ": hidden like "+" and "poly"; a short
    // text also finds a name after a dot.
    EXPECT_EQ(listed("browser_objects", ""), (Names{"a<b", "drum.pack", "hidden", "pack", "print"}));
    EXPECT_EQ(listed("browser_objects", "pa"), (Names{"drum.pack", "pack"}));
    // "poly" has the Lists tag as well, but remains hidden as an operator.
    EXPECT_EQ(listed("browser_objects", "", extra({{"category", "Vyl"}, {"subcategory", "Lists"}})),
              (Names{"pack"}));
    // Ticking the pane's check box shows the operators and asks the pane
    // to query again.
    t_object *patcher = new_patcher();
    auto *pane = static_cast<Pane *>(object_alloc(pane_class()));
    t_rect r{0, 0, 200, 30};
    object_method(owner, gensym("option_layout"), pane, patcher, nullptr, &r);
    std::vector<t_object *> checks = boxes_of(patcher, "radiogroup");
    ASSERT_EQ(checks.size(), 1u);
    t_atom on;
    atom_setlong(&on, 1);
    // Sets the check box's value as a click would; the owner must then change its attribute and
    // send the pane exactly one request.
    object_setvalueof(checks[0], 1, &on);
    EXPECT_EQ(pane->sendquery, 1);
    EXPECT_EQ(object_attr_getchar(owner, gensym("operators")), 1);
    EXPECT_EQ(listed("browser_objects", "", extra({{"category", "Vyl"}, {"subcategory", "Math"}})),
              (Names{"+", "metro"}));
    // Closing removes the owner's boxes while the patcher is still alive, so it has to come before
    // the patcher is freed.
    object_method(owner, gensym("close"));
    EXPECT_TRUE(boxes_of(patcher, "radiogroup").empty());
    object_free(patcher);
    object_free(pane);
    // The choice is an attribute of the owner, not of the box, so operators are still listed after
    // the pane's boxes are gone.
    EXPECT_EQ(listed("browser_objects", "", extra({{"category", "Vyl"}})),
              (Names{"+", "metro", "pack", "poly", "print"}));
    object_attr_setchar(owner, gensym("operators"), 0);
    // A second base pass asks nothing: the owner answers no SQL.
    char *sql = reinterpret_cast<char *>(1);
    object_method(owner, gensym("basequery"), nullptr, &sql);
    EXPECT_EQ(sql, nullptr);
    t_dictionary *result = dictionary_new();
    dictionary_appendsym(result, gensym("filename"), gensym("a<b"));
    // The name is escaped for markup, and with no description in the result nothing follows the
    // dash.
    EXPECT_EQ(details(owner, result), "<b>a&lt;b</b> - ");
    object_free(result);
}

// This owner lists registered classes instead of database rows, and takes its tabs from a
// dictionary that the test hangs on the namespace symbol.
TEST_F(Categories, OperatorsComeFromTheDomainsDictionaryInItsOrder)
{
    t_object *owner = owner_of("browsezyvop_dsp");
    ASSERT_NE(owner, nullptr);
    // With no dictionary on the symbol the owner still answers, with the "All" tab alone and a
    // console message.
    gensym("dsp.zyv")->s_thing = nullptr;
    EXPECT_EQ(tab_labels(owner), Names{"All"});
    EXPECT_TRUE(console_has("zyvop_dsp can't get operator dictionary"));
    // Registered out of order, so the sorted list expected further down cannot be the order of
    // registration. "newobj" is there to be left out.
    for (const char *name : {"zcross", "add", "newobj", "mul", "accum"}) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("dsp.zyv"), c);
    }
    t_dictionary *groups = dictionary_new();
    t_dictionary *math = dictionary_new();
    // "mul" goes in before "add", against the alphabet, to tell the dictionary's order from a
    // sorted one.
    for (const char *name : {"mul", "add"})
        dictionary_appendlong(math, gensym(name), 1);
    dictionary_appenddictionary(groups, gensym("Sound Tools"), reinterpret_cast<t_object *>(math));
    gensym("dsp.zyv")->s_thing = reinterpret_cast<t_object *>(groups);
    EXPECT_EQ(tab_labels(owner), (Names{"All", "Sound Tools"}));
    t_dictionary *tab = nullptr;
    // Index 1 is the tab after "All"; the dictionary that comes back is what a query takes as its
    // extra conditions.
    object_method(owner, gensym("ouc_dictionary"), reinterpret_cast<void *>(1), nullptr, &tab);
    t_symbol *category = nullptr;
    dictionary_getsym(tab, gensym("category"), &category);
    EXPECT_STREQ(category->s_name, "Sound Tools");
    // Inside a group the dictionary's order holds, whereas the whole list on the next line is
    // sorted by name.
    EXPECT_EQ(listed("browsezyvop_dsp", "", tab), (Names{"mul", "add"}));
    EXPECT_EQ(listed("browsezyvop_dsp", "", nullptr), (Names{"accum", "add", "mul", "zcross"}));
    // Three letters are found in the middle of "zcross", while the two letters "cr" are not, the
    // same rule by length as in the database searches.
    EXPECT_EQ(listed("browsezyvop_dsp", "cro", nullptr), (Names{"zcross"}));
    EXPECT_EQ(listed("browsezyvop_dsp", "cr", nullptr), Names{});
    // The symbol must let go of the dictionary before it is freed, or the owner would be left with
    // a pointer to freed memory.
    gensym("dsp.zyv")->s_thing = nullptr;
    object_free(groups);
}

TEST_F(Categories, ModulesPluginsAndCodeFilesListTheirRows)
{
    // The two clips share folder, kind and package; "plain" lacks the "kx." at the front of its
    // file name and the text, and is the one not to be listed.
    insert({{"kx.word.vylpat", "~/Brix/clips/Voices", "word", "clipping", nullptr, "Brix", "## Says a word ##",
             nullptr, nullptr},
            {"plain.vylpat", "~/Brix/clips/Voices", "plain", "clipping", nullptr, "Brix", nullptr, nullptr, nullptr},
            {"Verb.vst3", "WUZ_VST3:/", "Verb", "audioplugin", nullptr, nullptr, nullptr, "VST3", "Reverb & Co"},
            {"dev.vylsorn", "~/devices", "Dev", "vylforsorn", nullptr, nullptr, nullptr, "Sorn", "Device"},
            {"my.filter.zyvdsp", "~/s", "my.filter", "zyvdsp", nullptr, nullptr, nullptr, nullptr, nullptr}});
    EXPECT_EQ(listed("browsebrix", ""), Names{"word"});
    t_object *brix = owner_of("browsebrix");
    // The tab is the last folder of the clip's path, "Voices".
    EXPECT_EQ(tab_labels(brix), (Names{"All", "Voices"}));
    EXPECT_EQ(listed("browsebrix", "", extra({{"category", "Voices"}})), Names{"word"});
    // Two kinds of row, audioplugin and vylforsorn, come out in one sorted list.
    EXPECT_EQ(listed("browser_plugin", ""), (Names{"Dev", "Verb"}));
    // Tabs are the type descriptions, with the ampersand left as it is.
    EXPECT_EQ(tab_labels(owner_of("browser_plugin")),
              (Names{"All", "Device", "Reverb & Co"}));
    EXPECT_EQ(listed("browsezyvdsp", "my"), Names{"my.filter"});
}

// Uses both sorts of collection: a list of files, one of which has no row in the database, and a
// stored search.
TEST_F(Categories, TheCollectionsOwnerListsAChosenCollectionWithKinds)
{
    insert({{"loop.wav", "~/s", "loop.wav", "audiofile", nullptr, nullptr, nullptr, nullptr, nullptr},
            {"lounge.vylpat", "~/s", "lounge", "patcher", nullptr, nullptr, nullptr, nullptr, nullptr}});
    std::vector<t_atom> atoms(3);
    atom_setsym(&atoms[0], gensym("loop.wav"));
    atom_setsym(&atoms[1], gensym("lounge.vylpat"));
    atom_setsym(&atoms[2], gensym("elsewhere.aif"));
    t_collection *c = collection_new(gensym("Mine"), COLLECTION_FILELIST, 3, atoms.data());
    ASSERT_EQ(collection_write(c, collection_userfolder(true)), 0);
    object_free(c);
    t_object *owner = owner_of("browsecollections");
    // The owner learns of saved collections in its base pass, so this has to follow the write.
    // Unlike other categories it shows no "All" tab.
    object_method(browsermodel_shared(), gensym("basequery"), gensym("browsecollections"), space);
    EXPECT_EQ(tab_labels(owner), Names{"Mine"});
    // Results keep the collection's own order and show file names: "lounge.vylpat", though that
    // row's name is "lounge".
    EXPECT_EQ(listed("browsecollections", "", extra({{"category", "Mine"}})),
              (Names{"loop.wav", "lounge.vylpat", "elsewhere.aif"}));
    // Case does not matter, and two letters match at the start only; the three letters "ewh" of
    // the next check are found inside "elsewhere.aif".
    EXPECT_EQ(listed("browsecollections", "LO", extra({{"category", "Mine"}})),
              (Names{"loop.wav", "lounge.vylpat"}));
    EXPECT_EQ(listed("browsecollections", "ewh", extra({{"category", "Mine"}})), Names{"elsewhere.aif"});
    // Reads the kept copy of the last answer, so it describes whichever query ran just before it.
    auto kinds = [&] {
        Names out;
        for (t_dictionary *result : last_results()) {
            t_symbol *kind = nullptr;
            dictionary_getsym(result, gensym("kind"), &kind);
            out.emplace_back(kind ? kind->s_name : "(none)");
        }
        return out;
    };
    // Run again without a search text because the kept answer is that of "ewh", with a single
    // result.
    listed("browsecollections", "", extra({{"category", "Mine"}}));
    // A file without a row has an empty kind, which is not the same as a missing one; that would
    // read "(none)".
    EXPECT_EQ(kinds(), (Names{"audiofile", "patcher", ""}));
    // A stored search lists what it finds, with its folder for the drag.
    t_atom words[1];
    atom_setsym(words, gensym("kind:audio"));
    t_collection *q = collection_new(gensym("Sounds"), COLLECTION_QUERY, 1, words);
    ASSERT_EQ(collection_write(q, collection_userfolder(true)), 0);
    object_free(q);
    // Closing and making another base pass lets the owner pick up the collection saved since the
    // first one.
    object_method(owner, gensym("close"));
    object_method(browsermodel_shared(), gensym("basequery"), gensym("browsecollections"), space);
    EXPECT_EQ(tab_labels(owner), (Names{"Mine", "Sounds"}));
    EXPECT_EQ(listed("browsecollections", "", extra({{"category", "Sounds"}})), Names{"loop.wav"});
    EXPECT_EQ(kinds(), Names{"audiofile"});
}

TEST_F(Categories, AQueryKindTurnsItsResultIntoNamesAndLabels)
{
    // Stands in for a real search: the first column gives the names, the second the labels, and a
    // nonzero return reports a failure.
    auto executor = +[](void *, t_object **result, void *, void *, void *, void *) -> long {
        return vyldb_query_direct(result, "SELECT 'n1', 'l1' UNION ALL SELECT 'n2', 'l2'") != 0;
    };
    t_object *kind = static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("querykind"), gensym("k"), gensym("Kind"), executor, nullptr));
    ASSERT_NE(kind, nullptr);
    t_symbol *label = nullptr;
    object_method(kind, gensym("getlabel"), &label);
    EXPECT_STREQ(label->s_name, "Kind");
    t_atom_long count = 0;
    t_symbol **names = nullptr, **labels = nullptr;
    // Hands back two arrays that run in parallel, one entry per row; the caller frees both, but
    // not the symbols in them.
    object_method(kind, gensym("execute"), &count, &names, &labels, nullptr, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[1]->s_name, "n2");
    EXPECT_STREQ(labels[0]->s_name, "l1");
    sysmem_freeptr(names);
    sysmem_freeptr(labels);
    object_free(kind);
}

} // namespace categoriestest

namespace categoriestest {

// Sends texts of 100 KB through listing, tabs, searching and details, where each must be cut or
// refused without harm to the rest.
TEST_F(Categories, HugeNamesTagsAndTextsStayWithinTheirTexts)
{
    const std::string big(100 * 1024, 'p');
    // Once the package name is taken off the first tag the two are the same text, and must end up
    // as one subcategory.
    const std::string tags = "Vyl " + big + ", " + big;
    const std::string text = "## " + big + " ##";
    const std::string brixname = "kx." + big + ".vylpat";
    insert({{big.c_str(), "~/s", big.c_str(), "object", tags.c_str(), "Vyl"},
            {brixname.c_str(), "~/Brix/f", "w", "clipping", nullptr, "Brix", text.c_str()}});
    // Names become symbols, which keep their first 32,767 bytes.
    const size_t kept = std::strlen(gensym(big.c_str())->s_name);
    const Names objects = listed("browser_objects", "p");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].size(), kept);
    std::vector<Names> subs;
    tab_labels(owner_of("browser_objects"), &subs);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[1].size(), 2u); // "All" and the one long tag, once
    // A long search text makes SQL past the database's limit: no rows.
    EXPECT_EQ(listed("browser_objects", big.c_str()), Names{});
    // The cut falls inside the run of p's, so the file name loses its ending: 32,767 bytes less
    // the three of "kx." leave 32,764.
    const Names brix = listed("browsebrix", "");
    ASSERT_EQ(brix.size(), 1u);
    EXPECT_EQ(brix[0].size(), kept - 3); // the fixture's name was cut as a symbol too, "kx." goes
    t_dictionary *result = dictionary_new();
    dictionary_appendsym(result, gensym("filename"), gensym(big.c_str()));
    // The markup around the name adds 10 characters, so the whole text has 32,777; a letter p
    // needs no escaping that would lengthen it.
    EXPECT_EQ(details(owner_of("browser_objects"), result).size(),
              kept + std::string("<b></b> - ").size());
    object_free(result);
}

} // namespace categoriestest
