// The questions the inspector asks of one attribute (may it be shown, its
// label, its editor, whether it is a number, saved, a parameter's, has a
// default, is frozen at its value), and whether a written attribute counts
// as changed against the transform defaults read from the search path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// Puts the attribute queries to classes built for the purpose and compares the answers with tables
// of cases. Each class is built once and shared, while the objects are made afresh per test or per
// case. For changed values the defaults come from a JSON file that is read once per process, so
// check_in_child() runs those cases in a child process and reports through stderr and the exit
// code. The last test compares single atoms directly, without a file.
struct Queried {
    t_object ob;
    double pair[2];
    long paircount;
};

// The value is text that is parsed for the named type, so a long is written as "1".
void attr_attr(t_class *c, const char *attribute, const char *name, const char *type, const char *text)
{
    class_attr_addattr_parse(c, attribute, name, gensym(type), 0, text);
}

// With neither getter nor setter the attribute holds its own value, so it needs no field in the
// object.
void add(t_class *c, const char *name, const char *type, long flags = 0)
{
    class_addattr(c, attribute_new(name, gensym(type), flags, nullptr, nullptr));
}

// One attribute per answer worth asking; "parameter_enable" makes the
// class's "Parameter" attributes parameter attributes.
t_class *queried_class()
{
    // A static local is initialised once, so the class is built and registered at the first call
    // and the same pointer is returned after that.
    static t_class *const c = [] {
        t_class *made = class_new("tquery", nullptr, nullptr, sizeof(Queried), nullptr, 0);
        add(made, "plain", "long");
        add(made, "private", "long", ATTR_GET_OPAQUE_USER);
        add(made, "aliased", "long");
        attr_attr(made, "aliased", "alias", "symbol", "plain");
        add(made, "shown", "long");
        // An invisible mark of 0 has to count like no mark at all; the pair shown and hidden
        // separates a test of the value from a test of mere presence.
        attr_attr(made, "shown", "invisible", "long", "0");
        add(made, "hidden", "long");
        attr_attr(made, "hidden", "invisible", "long", "1");
        add(made, "dynamic", "long");
        attr_attr(made, "dynamic", "dynamicattr", "long", "1");
        add(made, "hue", "float64");
        attr_attr(made, "hue", "label", "symbol", "Hue");
        add(made, "unlabelled", "symbol");
        t_atom empty;
        atom_setsym(&empty, gensym(""));
        // This label goes in as a ready atom instead of parsed text; the table of answers expects
        // the attribute's own name in its place.
        class_attr_addattr_atoms(made, "unlabelled", "label", _sym_(symbol), 0, 1, &empty);
        // The one attribute kept in the object itself: at most two doubles in pair, with the
        // current number in paircount. Its offsets rely on the class having been created with the
        // size of Queried.
        class_addattr(made, attr_offset_array_new("pair", gensym("float64"), 2, 0, nullptr, nullptr,
                                                  offsetof(Queried, paircount), offsetof(Queried, pair)));
        add(made, "anything", "atom");
        add(made, "word", "text_onesymbol");
        add(made, "fontsize", "float64");
        // The two font sizes carry the same enum style as mode, yet are expected to get the
        // fontsize editor, so for them the name has to outweigh the style.
        attr_attr(made, "fontsize", "style", "symbol", "enum");
        add(made, "default_fontsize", "float64");
        attr_attr(made, "default_fontsize", "style", "symbol", "enum");
        add(made, "mode", "long");
        attr_attr(made, "mode", "style", "symbol", "enum");
        add(made, "tint", "float64");
        attr_attr(made, "tint", "style", "symbol", "rgba");
        add(made, "kept", "long");
        // This mark and the two that follow, jboxattr and selfsave, each make an attribute
        // saveable by themselves. Each sits on a separate attribute, so losing one of them fails
        // one row only.
        attr_attr(made, "kept", "save", "long", "1");
        add(made, "boxy", "long");
        attr_attr(made, "boxy", "jboxattr", "long", "1");
        add(made, "itself", "long");
        attr_attr(made, "itself", "selfsave", "long", "1");
        add(made, "varname", "symbol");
        attr_attr(made, "varname", "unique", "long", "1");
        add(made, "withdefault", "long");
        attr_attr(made, "withdefault", "default", "long", "3");
        add(made, "named", "long");
        attr_attr(made, "named", "defaultname", "long", "3");
        add(made, "look", "long");
        attr_attr(made, "look", "appearance_default", "long", "1");
        // Three of the names share the Parameter category and other does not, so the tests can
        // tell the effect of the category from that of the name.
        for (const char *name : {"parameter_enable", "parameter_mappable", "param", "other"}) {
            add(made, name, "long");
            attr_attr(made, name, "category", "symbol", std::string(name) == "other" ? "Behavior" : "Parameter");
        }
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A class with a "Parameter" attribute but no "parameter_enable".
t_class *unparameterised_class()
{
    static t_class *const c = [] {
        t_class *made = class_new("tquerynoparam", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        add(made, "param", "long");
        // Same name and category as in the other class, so a different answer can only come from
        // the lack of parameter_enable.
        attr_attr(made, "param", "category", "symbol", "Parameter");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class AttributeQueries : public ::testing::Test {
protected:
    void SetUp() override { x = static_cast<t_object *>(object_alloc(queried_class())); }
    void TearDown() override { object_free(x); }
    t_object *x = nullptr;
};

TEST_F(AttributeQueries, EachAttributeAnswersByItsOwnAttributes)
{
    // In the numeric column 1 stands for integers, 2 for floats and 0 for everything else. The
    // attribute pair is 0 although its type is float64, because it holds an array.
    const struct {
        const char *name;
        bool inspectable;
        const char *label;
        const char *editor;
        long numeric;
        bool saveable;
    } cases[] = {
        {"plain", true, "plain", "number", 1, false},
        {"private", false, "private", "number", 1, false},
        {"aliased", false, "aliased", "number", 1, false},
        {"shown", true, "shown", "number", 1, false},
        {"hidden", false, "hidden", "number", 1, false},
        {"dynamic", false, "dynamic", "number", 1, false},
        {"hue", true, "Hue", "flonum", 2, false},
        {"unlabelled", true, "unlabelled", "text", 0, false},
        {"pair", true, "pair", "text", 0, false},
        {"anything", true, "anything", "text", 0, false},
        {"word", true, "word", "text_onesymbol", 0, false},
        {"fontsize", true, "fontsize", "fontsize", 2, false},
        {"default_fontsize", true, "default_fontsize", "fontsize", 2, false},
        {"mode", true, "mode", "enum", 1, false},
        {"tint", true, "tint", "rgba", 2, false},
        {"kept", true, "kept", "number", 1, true},
        {"boxy", true, "boxy", "number", 1, true},
        {"itself", true, "itself", "number", 1, true},
        {"missing", false, "", "", 0, false},
    };
    for (const auto &k : cases) {
        t_symbol *name = gensym(k.name);
        // Comparing with 0 folds any nonzero answer into true before it meets the bool. The
        // numeric answer is compared as it is, since 1 and 2 mean different things.
        EXPECT_EQ(k.inspectable, object_attr_inspectable(x, name) != 0) << k.name;
        EXPECT_STREQ(k.label, object_attr_getlabel(x, name)->s_name) << k.name;
        EXPECT_STREQ(k.editor, object_attr_geteditortype(x, name)->s_name) << k.name;
        EXPECT_EQ(k.numeric, object_attr_numeric(x, name)) << k.name;
        EXPECT_EQ(k.saveable, object_attr_saveable(x, name) != 0) << k.name;
    }
}

TEST_F(AttributeQueries, MarksOfBoxesDefaultsAndUniqueNames)
{
    // Both default and defaultname count as having a default, hence one row for each.
    const struct {
        const char *name;
        bool jboxattr, unique, hasdefault, appearance;
    } cases[] = {
        {"plain", false, false, false, false},   {"boxy", true, false, false, false},
        {"varname", false, true, false, false},  {"withdefault", false, false, true, false},
        {"named", false, false, true, false},    {"look", false, false, false, true},
        {"missing", false, false, false, false},
    };
    for (const auto &k : cases) {
        t_symbol *name = gensym(k.name);
        EXPECT_EQ(k.jboxattr, object_attr_jboxattr(x, name) != 0) << k.name;
        EXPECT_EQ(k.unique, object_attr_unique(x, name) != 0) << k.name;
        EXPECT_EQ(k.hasdefault, object_attr_hasdefault(x, name) != 0) << k.name;
        EXPECT_EQ(k.appearance, object_attr_appearancedefault(x, name) != 0) << k.name;
    }
}

TEST_F(AttributeQueries, ParameterAttributesArePurgeableWhileTheParameterIsOff)
{
    t_object *plain = static_cast<t_object *>(object_alloc(unparameterised_class()));
    // A parameter attribute is purgeable only while enabled is 0. The attributes parameter_enable
    // and parameter_mappable are exceptions: they belong to the category but stay even then.
    // Without parameter_enable in the class, as for plain, the category alone does not make a
    // parameter.
    const struct {
        t_object *object;
        const char *name;
        long enabled;
        bool isparam, purgeable;
    } cases[] = {
        {x, "param", 0, true, true},
        {x, "param", 1, true, false},
        {x, "parameter_enable", 0, true, false},
        {x, "parameter_mappable", 0, true, false},
        {x, "other", 0, false, false},
        {x, "missing", 0, false, false},
        {plain, "param", 0, false, false},
    };
    for (const auto &k : cases) {
        // Set anew for every row so that no row depends on the one before. It goes to x even when
        // the row asks plain, which has no such attribute.
        object_attr_setlong(x, _sym_(parameter_enable), k.enabled);
        EXPECT_EQ(k.isparam, object_attr_isparam(k.object, gensym(k.name)) != 0) << k.name << " " << k.enabled;
        EXPECT_EQ(k.purgeable, object_attr_params_purgeable(k.object, gensym(k.name)) != 0)
            << k.name << " " << k.enabled;
    }
    object_free(plain);
}

TEST_F(AttributeQueries, AFrozenValueMatchesOnlyWhileTheValueIsTheSame)
{
    t_symbol *hue = gensym("hue");
    // Both 0.25 and 0.5 are exact in binary, so the comparisons do not hinge on rounding.
    object_attr_setfloat(x, hue, 0.25);
    EXPECT_FALSE(frozen_comparevalue(x, hue)) << "not frozen";
    ASSERT_EQ(object_attr_freeze(x, hue, 1), KERNEL_ERR_NONE);
    EXPECT_TRUE(frozen_comparevalue(x, hue));
    // Changes the live value only; the frozen one stays at 0.25, so the two no longer match.
    object_attr_setfloat(x, hue, 0.5);
    EXPECT_FALSE(frozen_comparevalue(x, hue));
    EXPECT_FALSE(frozen_comparevalue(x, gensym("missing")));
}

TEST_F(AttributeQueries, NoObjectOrNoNameAnswersNothing)
{
    // The first pass has an object but no name, the second a name but no object, so each argument
    // is null once while the other is usable.
    for (t_object *o : {x, static_cast<t_object *>(nullptr)}) {
        t_symbol *name = o ? nullptr : gensym("plain");
        EXPECT_FALSE(object_attr_inspectable(o, name));
        EXPECT_FALSE(object_attr_jboxattr(o, name));
        EXPECT_EQ(object_attr_getlabel(o, name), _sym_(nothing));
        EXPECT_FALSE(object_attr_unique(o, name));
        EXPECT_FALSE(object_attr_saveable(o, name));
        EXPECT_FALSE(object_attr_isparam(o, name));
        EXPECT_FALSE(object_attr_params_purgeable(o, name));
        EXPECT_EQ(object_attr_numeric(o, name), 0);
        EXPECT_FALSE(object_attr_hasdefault(o, name));
        EXPECT_FALSE(object_attr_appearancedefault(o, name));
        EXPECT_EQ(object_attr_geteditortype(o, name), _sym_(nothing));
        EXPECT_FALSE(frozen_comparevalue(o, name));
        EXPECT_FALSE(object_attr_getdirty(o, name));
    }
}

// ---- Changed values ----

t_class *changed_class()
{
    static t_class *const c = [] {
        t_class *made = class_new("tchanged", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        add(made, "ratio", "float64");
        add(made, "ident", "symbol");
        add(made, "count", "long");
        // Unlike the others, this one takes a value of several atoms, for the cases that compare
        // whole lists.
        add(made, "list", "atom");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The value to give, as message text; null: never set.
struct Change {
    const char *attribute;
    const char *value;
    // When set, the attribute is frozen after the value is given and before the question is asked.
    bool frozen;
    bool dirty;
};

// The array is made by the parser, since it starts from a null pointer, and is freed as soon as
// the attribute is set.
void set_text(t_object *x, t_symbol *name, const char *text)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atom_setparse(&count, &atoms, text);
    object_attr_setvalueof(x, name, count, atoms);
    sysmem_freeptr(atoms);
}

// The cases that do not answer as expected, each on a fresh object.
std::string mismatches(const std::vector<Change> &cases)
{
    // Mismatches are gathered as text because this runs in a child process, where a failed EXPECT
    // would not reach the parent's results.
    std::string wrong;
    for (const Change &k : cases) {
        auto *x = static_cast<t_object *>(object_alloc(changed_class()));
        t_symbol *name = gensym(k.attribute);
        // Null skips the set, while empty text still goes through it, so never set and set to
        // nothing remain two separate cases.
        if (k.value)
            set_text(x, name, k.value);
        if (k.frozen)
            object_attr_freeze(x, name, 1);
        if ((object_attr_getdirty(x, name) != 0) != k.dirty)
            wrong += std::string(k.attribute) + " " + (k.value ? k.value : "(never set)") + "; ";
        object_free(x);
    }
    return wrong;
}

// Runs in a process of its own (the table is read once per process): the
// cases without a file, then with `json` as "transform-defaults.json" in a
// folder added to the search path.  Exits 0 when every case answers.
void check_in_child(const std::vector<Change> &without, const std::string &json, const std::vector<Change> &with)
{
    std::string wrong;
    {
        // The inner block ends the life of home before std::exit, which does not run the
        // destructors of local objects.
        TempHome home;
        // These cases ask before the file is on the search path, and those after it must still
        // find the defaults, so a search that found no file must not count as the one read.
        wrong = mismatches(without);
        const std::string folder = home.folder("defaults");
        home.file("defaults/transform-defaults.json", json);
        path_addnamed(PATHLIST_SEARCH, folder.c_str(), 0, 0);
        wrong += mismatches(with);
        path_removenamed(0, folder.c_str());
    }
    // Printed in any case: without mismatches the newline follows straight after the colon and the
    // space, and that is what the parent looks for.
    std::fprintf(stderr, "wrong: %s\n", wrong.c_str());
    std::exit(wrong.empty() ? 0 : 1);
}

TEST(AttributeChanged, WrittenValuesAgainstTheTransformDefaults)
{
    // With no defaults to compare with, a value that was written counts as changed, while one
    // never set or set to nothing does not.
    const std::vector<Change> without = {
        {"ratio", "0.3", false, true},
        {"ident", "foo", false, true},
        {"count", nullptr, false, false},
        {"list", "", false, false},
    };
    // The entry ##uniqueid## stands for a form of name, not for that text: u123456789 is taken as
    // unchanged, but foo and the shorter u12345 are not.
    const std::string json = R"({"tchanged": {"ratio": [0.3], "ident": ["##uniqueid##"], "count": [5],
                                              "list": [1, 2]}})";
    // Floats are compared with a tolerance: 0.30000001 is about 0.00000001 away from 0.3 and
    // passes, 0.3001 is 0.0001 away and does not. A frozen value counts as changed even when it
    // equals the default. Lists must agree in length as well as in each item, yet an empty one is
    // not a change.
    const std::vector<Change> with = {
        {"ratio", "0.30000001", false, false},
        {"ratio", "0.3001", false, true},
        {"ratio", "0.3", true, true},
        {"ident", "u123456789", false, false},
        {"ident", "foo", false, true},
        {"ident", "u12345", false, true},
        {"count", nullptr, false, false},
        {"count", "5", false, false},
        {"count", "6", false, true},
        {"list", "1 2", false, false},
        {"list", "1 2 3", false, true},
        {"list", "1 3", false, true},
        {"list", "", false, false},
    };
    // The statement runs in a child process, so it starts with no table read. Both the exit code
    // and the text on stderr have to match.
    EXPECT_EXIT(check_in_child(without, json, with), ::testing::ExitedWithCode(0), "wrong: \n");
}

TEST(AttributeChanged, EntriesOfTheWrongKindAreNoDefaults)
{
    // Without a usable default any written value is a change, so a changed 5 proves that the 5 in
    // the file was not taken. In the fourth file the bad entry for count must not spoil ratio
    // beside it, whose 0.5 still matches.
    const struct {
        const char *json;
        std::vector<Change> with;
    } files[] = {
        {"[1, 2, 3]", {{"count", "5", false, true}}},
        {"not json at all", {{"count", "5", false, true}}},
        {R"({"tchanged": 5})", {{"count", "5", false, true}}},
        {R"({"tchanged": {"count": {"value": 5}, "ratio": [0.5]}})",
         {{"count", "5", false, true}, {"ratio", "0.5", false, false}}},
        {R"({"tchanged": {"list": []}})", {{"list", "1", false, true}}},
    };
    // One child per file, since a process reads the table only once and would not see a second
    // file.
    for (const auto &f : files)
        EXPECT_EXIT(check_in_child({}, f.json, f.with), ::testing::ExitedWithCode(0), "wrong: \n") << f.json;
}

TEST(AttributeChanged, AtomsAgainstDefaults)
{
    t_atom a, b;
    // Numbers match across types, so 1.0 equals 1, and 2 equals 2.00000005 within the tolerance.
    // The symbol 1 does not match the number 1, and the ##uniqueid## default does not match a
    // number.
    const struct {
        // Lambdas that capture nothing convert to plain function pointers, so the table can
        // describe atoms that the loop fills in later.
        void (*value)(t_atom *);
        void (*given)(t_atom *);
        long dirty;
    } cases[] = {
        {[](t_atom *v) { atom_setfloat(v, 1.0); }, [](t_atom *v) { atom_setlong(v, 1); }, 0},
        {[](t_atom *v) { atom_setlong(v, 2); }, [](t_atom *v) { atom_setfloat(v, 2.00000005); }, 0},
        {[](t_atom *v) { atom_setlong(v, 2); }, [](t_atom *v) { atom_setlong(v, 3); }, 1},
        {[](t_atom *v) { atom_setsym(v, gensym("a")); }, [](t_atom *v) { atom_setsym(v, gensym("a")); }, 0},
        {[](t_atom *v) { atom_setsym(v, gensym("1")); }, [](t_atom *v) { atom_setlong(v, 1); }, 1},
        {[](t_atom *v) { atom_setlong(v, 7); }, [](t_atom *v) { atom_setsym(v, gensym("##uniqueid##")); }, 1},
    };
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        cases[k].value(&a);
        cases[k].given(&b);
        EXPECT_EQ(cases[k].dirty, atom_isdirty(&a, &b)) << "case " << k;
    }
    // With no value to compare there is no change to report.
    EXPECT_EQ(0, atom_isdirty(nullptr, &b));

    // A default held as a string object counts as its text, and stays the
    // default's own.
    t_string *text = string_new("abc");
    atom_setobj(&b, text);
    atom_setsym(&a, gensym("abc"));
    EXPECT_EQ(0, atom_isdirty(&a, &b));
    atom_setsym(&a, gensym("abd"));
    EXPECT_EQ(1, atom_isdirty(&a, &b));
    // Read after both comparisons and before the test's own free, so a comparison that altered the
    // string would show here.
    EXPECT_STREQ("abc", string_getptr(text));
    object_free(text);
}

} // namespace
