// Box defaults: a class's prototype from its attributes' defaults, the
// completion of a box dictionary with what it lacks (legacy defaults for
// documents of the old interface), object defaults cloned and never
// shared, and a default that cannot be cloned left out with a log line.
#include "dictionary_text.h"
#include "patcher_fixtures.h"
#include "paste_reads.h"

#include <cstddef>
#include <string>
#include <utility>

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/prototype.h"
#include "vyl/internal/obex.h"

namespace {

using namespace patchertest;

struct Defaulted {
    t_object ob;
    t_atom_long level;
    t_symbol *label;
    t_atom thing;
};

// Registered once: "level" default 5 (legacy 7), "label" default "plain",
// "thing" with an object default set by each test.
t_class *defaulted_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testdefaulted", nullptr, nullptr, sizeof(Defaulted), nullptr, 0);
        class_addattr(made, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, offsetof(Defaulted, level)));
        class_addattr(made, attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr, offsetof(Defaulted, label)));
        class_addattr(made, attr_offset_new("thing", gensym("atom"), 0, nullptr, nullptr, offsetof(Defaulted, thing)));
        class_attr_addattr_parse(made, "level", "default", gensym("long"), 0, "5");
        class_attr_addattr_parse(made, "level", "legacydefault", gensym("long"), 0, "7");
        class_attr_addattr_parse(made, "label", "default", gensym("symbol"), 0, "plain");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object *label_attribute()
{
    return attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr, offsetof(Defaulted, label));
}

// Gives the attribute a legacy default of its own, as a plug-in may,
// without the class's prototype being made again.
t_object *give_legacy_label(t_object *attr, const char *value)
{
    object_addattr(attr, attribute_new("legacydefault", gensym("symbol"), 0, nullptr, nullptr));
    object_attr_setsym(attr, gensym("legacydefault"), gensym(value));
    return attr;
}

class PatcherDefaults : public PatcherTest {
protected:
    // Gives "thing" an object default and rebuilds the prototype.
    static void set_thing_default(t_object *value)
    {
        t_class *c = defaulted_class();
        t_atom a;
        atom_setobj(&a, value);
        class_attr_addattr_atoms(c, "thing", "default", gensym("atom"), 0, 1, &a);
        class_buildprototype(c);
    }
    static t_atom_long level_of(t_dictionary *d)
    {
        t_atom_long v = -1;
        dictionary_getlong(d, gensym("level"), &v);
        return v;
    }
};

TEST_F(PatcherDefaults, MissingKeysGetDefaultsAndPresentKeysKeepTheirValues)
{
    t_class *c = defaulted_class();
    class_buildprototype(c);
    t_dictionary *d = dictionary_fromtext("@label mine");
    dictionary_copyunique_defaults(d, c);
    EXPECT_EQ(level_of(d), 5);
    t_symbol *label = nullptr;
    dictionary_getsym(d, gensym("label"), &label);
    EXPECT_EQ(label, gensym("mine"));
    object_free(d);

    t_dictionary *proto = class_cloneprototype(c);
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(level_of(proto), 5);
    object_free(proto);
}

TEST_F(PatcherDefaults, DocumentsOfTheOldInterfaceTakeLegacyDefaults)
{
    t_class *c = defaulted_class();
    class_buildprototype(c);
    t_dictionary *old_doc = dictionary_fromjson(R"({"boxes":[]})");
    t_dictionary *new_doc = dictionary_fromjson(R"({"appversion":{"major":1,"modernui":1}})");
    t_object *saved = gensym("#PD")->s_thing;
    struct Case {
        t_dictionary *pasted;
        t_atom_long level;
    } cases[] = {{old_doc, 7}, {new_doc, 5}, {nullptr, 5}};
    for (const Case &k : cases) {
        gensym("#PD")->s_thing = reinterpret_cast<t_object *>(k.pasted);
        t_dictionary *d = dictionary_new();
        dictionary_copyunique_defaults(d, c);
        EXPECT_EQ(level_of(d), k.level);
        object_free(d);
    }
    gensym("#PD")->s_thing = saved;
    object_free(old_doc);
    object_free(new_doc);
}

TEST_F(PatcherDefaults, EachCompletionSeesTheLegacyDefaultsTheAttributesHaveThen)
{
    // A box of an old document completed, its class's attribute changed,
    // the next box completed: the second sees the change, whether it gave,
    // took or replaced a legacy default (none of which makes the class's
    // prototype again).
    t_class *c = class_new("testlegacychanges", nullptr, nullptr, sizeof(Defaulted), nullptr, 0);
    class_addattr(c, label_attribute());
    class_attr_addattr_parse(c, "label", "default", gensym("symbol"), 0, "plain");
    class_register(gensym("nobox"), c);
    class_buildprototype(c);
    struct Change {
        const char *what;
        void (*apply)(t_class *c);
        const char *label;
    };
    const Change changes[] = {
        {"none yet", [](t_class *) {}, "plain"},
        {"given", [](t_class *k) { give_legacy_label(class_attr_get(k, gensym("label")), "old"); }, "old"},
        {"taken", [](t_class *k) { object_deleteattr(class_attr_get(k, gensym("label")), gensym("legacydefault")); },
         "plain"},
        {"replaced", [](t_class *k) { class_addattr(k, give_legacy_label(label_attribute(), "again")); }, "again"},
        {"replaced without", [](t_class *k) { class_addattr(k, label_attribute()); }, "plain"},
    };
    t_dictionary *old_doc = dictionary_fromjson(R"({"boxes":[]})");
    t_object *saved = gensym("#PD")->s_thing;
    gensym("#PD")->s_thing = reinterpret_cast<t_object *>(old_doc);
    for (const Change &change : changes) {
        change.apply(c);
        for (int box = 0; box < 2; ++box) {
            t_dictionary *d = dictionary_new();
            dictionary_copyunique_defaults(d, c);
            t_symbol *label = nullptr;
            dictionary_getsym(d, gensym("label"), &label);
            EXPECT_EQ(label, gensym(change.label)) << change.what << ", box " << box;
            object_free(d);
        }
    }
    gensym("#PD")->s_thing = saved;
    object_free(old_doc);
}

// The defaults added ahead of an object's making: the keys the dictionary
// lacked come back, and the making's own completion of that dictionary
// (the next one on the thread, unless forgotten first) adds nothing.
TEST_F(PatcherDefaults, DefaultsAddedAheadSpareTheMakingsOwnCompletionOnce)
{
    t_class *c = defaulted_class();
    class_buildprototype(c);
    struct Case {
        bool forget;
        t_atom_long first, second; // "level" after the next two completions
    } cases[] = {{false, -1, 5}, {true, 5, 5}};
    for (const Case &k : cases) {
        t_dictionary *d = dictionary_fromtext("@label mine");
        t_symbol **keys = nullptr;
        long count = dictionary_add_missing_defaults(d, c, &keys);
        ASSERT_EQ(count, 1) << "only \"level\" was missing";
        EXPECT_EQ(keys[0], gensym("level"));
        sysmem_freeptr(keys);
        EXPECT_EQ(level_of(d), 5);
        if (k.forget)
            dictionary_forget_added_defaults(d);
        for (t_atom_long expected : {k.first, k.second}) {
            dictionary_deleteentry(d, gensym("level"));
            dictionary_copyunique_defaults(d, c);
            EXPECT_EQ(level_of(d), expected) << "forget " << k.forget;
        }
        object_free(d);
    }
}

TEST_F(PatcherDefaults, ObjectDefaultsAreClonedNeverShared)
{
    t_dictionary *value = dictionary_fromtext("@inner 1");
    set_thing_default(reinterpret_cast<t_object *>(value));
    t_dictionary *a = dictionary_new(), *b = dictionary_new();
    dictionary_copyunique_defaults(a, defaulted_class());
    dictionary_copyunique_defaults(b, defaulted_class());
    t_object *in_a = nullptr, *in_b = nullptr;
    dictionary_getdictionary(a, gensym("thing"), &in_a);
    dictionary_getdictionary(b, gensym("thing"), &in_b);
    ASSERT_NE(in_a, nullptr);
    ASSERT_NE(in_b, nullptr);
    EXPECT_NE(in_a, in_b);
    EXPECT_NE(in_a, reinterpret_cast<t_object *>(value));
    object_free(a);
    object_free(b);
    set_thing_default(nullptr);
    object_free(value);
}

TEST_F(PatcherDefaults, ADefaultThatCannotBeClonedIsLoggedAndLeftOut)
{
    Wrapped *uncloneable = new_wrapped();
    set_thing_default(&uncloneable->ob);
    LogCapture log;
    t_dictionary *d = dictionary_new();
    dictionary_copyunique_defaults(d, defaulted_class());
    EXPECT_FALSE(dictionary_hasentry(d, gensym("thing")));
    EXPECT_EQ(level_of(d), 5) << "the other defaults still come";
    bool logged = false;
    for (const std::string &line : log.lines())
        logged |= line.find("non-clonable entity for key thing; class is testwrapped") != std::string::npos;
    EXPECT_TRUE(logged);
    object_free(d);
    set_thing_default(nullptr);
    object_free(uncloneable);
}

// Completion after the prototype is rebuilt takes the new defaults, all of
// them, in the prototype's own order, a many-valued one whole.
TEST_F(PatcherDefaults, BoxesTakeARebuiltPrototypesDefaultsInItsOrder)
{
    struct Ordered {
        t_object ob;
        t_atom_long first, span, last;
    };
    static t_class *c = [] {
        t_class *made = class_new("testdefaultorder", nullptr, nullptr, sizeof(Ordered), nullptr, 0);
        const std::pair<const char *, size_t> attributes[] = {
            {"first", offsetof(Ordered, first)}, {"span", offsetof(Ordered, span)}, {"last", offsetof(Ordered, last)}};
        for (const auto &[name, offset] : attributes)
            class_addattr(made, attr_offset_new(name, gensym("long"), 0, nullptr, nullptr, static_cast<long>(offset)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    struct Case {
        const char *span;
        const char *last;
    } cases[] = {{"1 2 3", "4"}, {"8 9", "6"}};
    for (const Case &k : cases) {
        class_attr_addattr_parse(c, "first", "default", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, "span", "default", gensym("long"), 0, k.span);
        class_attr_addattr_parse(c, "last", "default", gensym("long"), 0, k.last);
        class_buildprototype(c);
        t_dictionary *proto = class_cloneprototype(c);
        t_dictionary *d = dictionary_new();
        dictionary_copyunique_defaults(d, c);
        const std::string expected = dictionary_entries_text(proto);
        EXPECT_NE(expected.find(std::string("span=") + k.span[0]), std::string::npos) << expected;
        EXPECT_EQ(dictionary_entries_text(d), expected);
        object_free(d);
        object_free(proto);
    }
}

} // namespace

namespace {

// An object-defaults set of a patcher's own: its prototypes set "level" 9.
struct OwnDefaults {
    t_object ob;
    long made;
};

t_dictionary *own_prototype(OwnDefaults *x, t_symbol *)
{
    ++x->made;
    return dictionary_fromtext("@level 9");
}

t_class *own_defaults_class()
{
    static t_class *c = [] {
        t_class *made = class_new("testowndefaults", nullptr, nullptr, sizeof(OwnDefaults), nullptr, 0);
        class_addmethod(made, as_method(own_prototype), "createoverriddenprototype", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PatcherDefaults, APatchersOwnDefaultsReplaceTheClassPrototypeForItsBoxes)
{
    t_class *c = defaulted_class();
    class_buildprototype(c);
    EXPECT_EQ(object_method(patcher, gensym("getoverriddenprototype"), c->c_sym), nullptr)
        << "no defaults set of its own";
    auto *own = static_cast<OwnDefaults *>(object_alloc(own_defaults_class()));
    own->made = 0;
    object_obex_store(patcher, gensym("defaults"), &own->ob); // the patcher frees it

    t_object *saved = gensym("#P")->s_thing;
    gensym("#P")->s_thing = patcher;
    for (int k = 0; k < 2; ++k) {
        t_dictionary *d = dictionary_new();
        dictionary_copyunique_defaults(d, c);
        EXPECT_EQ(level_of(d), 9);
        EXPECT_FALSE(dictionary_hasentry(d, gensym("#P"))) << "the owner mark is not a default";
        object_free(d);
    }
    gensym("#P")->s_thing = saved;
    EXPECT_EQ(own->made, 1) << "made once per class and kept";
    t_dictionary *d = dictionary_new();
    dictionary_copyunique_defaults(d, c);
    EXPECT_EQ(level_of(d), 5) << "outside the patcher, the class prototype";
    object_free(d);
}

} // namespace

namespace {

// The patcher's own "getoverriddenprototype", added to it alone: its
// prototypes set "level" 11.
t_dictionary *level_eleven(t_object *, t_symbol *)
{
    static t_dictionary *kept = dictionary_fromtext("@level 11");
    return kept;
}

// A paste looks the patcher's method up once, and again after any method
// change: a method the patcher gains or loses in the middle of a paste
// decides for the boxes made after it.
TEST_F(PatcherDefaults, APasteFindsThePatchersPrototypeMethodAgainAfterItsMethodsChange)
{
    t_class *c = defaulted_class();
    class_buildprototype(c);
    t_symbol *selector = gensym("getoverriddenprototype");
    struct Step {
        const char *what;
        void (*change)(t_object *patcher, t_symbol *selector);
        t_atom_long level;
    };
    auto none = [](t_object *, t_symbol *) {};
    auto add = [](t_object *p, t_symbol *s) { object_addmethod(p, as_method(level_eleven), s->s_name, ATOMTYPE_CANT, 0); };
    auto remove = [](t_object *p, t_symbol *s) { object_deletemethod(p, s); };
    const Step steps[] = {
        {"the class's method", none, 5}, {"added to the patcher", add, 11}, {"kept", none, 11},
        {"deleted", remove, 5},          {"added again", add, 11},          {"deleted again", remove, 5},
    };
    t_object *saved = gensym("#P")->s_thing;
    gensym("#P")->s_thing = patcher;
    {
        vyl::patcher::PasteReads paste(patcher);
        for (const Step &step : steps) {
            step.change(patcher, selector);
            t_dictionary *d = dictionary_new();
            dictionary_copyunique_defaults(d, c);
            EXPECT_EQ(level_of(d), step.level) << step.what;
            object_free(d);
        }
    }
    gensym("#P")->s_thing = saved;
}

} // namespace
