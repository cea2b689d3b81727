// The reference lookups: which page documents a class name, which methods
// are hidden, a class's attribute names, a parameter's fallback item, the
// dictionaries built from pages and their cache.
#include <cstring>
#include <string>

#include "log_capture.h"
#include "refpage_fixtures.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/registration.h"

namespace {

/* Test-only objects that answer "refpagename" and "helpname" with a given
   text, and may carry an enabled parameter. */
struct t_w41asker {
    // The header comes first, so a pointer to the whole struct and a t_object pointer hold the
    // same address; the casts between the two depend on that.
    t_object ob;
    t_atom_long parameter_enable;
};

// Both texts are read when the method runs, not when an object is made, so a test may change the
// answer between two lookups on the same object. They keep their value from test to test, so a
// test sets the one it relies on.
std::string s_answer;
std::string s_helpname;

// The constructor lambda names asker_class() again, but it runs when an object is made, after the
// static is set. Making an asker inside the initializer would re-enter it, which C++ leaves
// undefined.
t_class *asker_class()
{
    static t_class *c = [] {
        t_class *k = class_new("w41asker", as_method(+[]() -> void * { return object_alloc(asker_class()); }),
                               nullptr, sizeof(t_w41asker), nullptr, 0);
        // Strncpy pads a short answer with zeros up to 1,023 bytes, and the terminator goes into
        // byte 1,023. The caller's buffer therefore needs 1,024 bytes even for an answer as short
        // as "w41page".
        class_addmethod(k, as_method(+[](t_w41asker *, char *buf) -> void * {
                            // Answers may be longer than the caller's help-name text.
                            std::strncpy(buf, s_answer.c_str(), 1023);
                            buf[1023] = '\0';
                            return reinterpret_cast<void *>(1);
                        }),
                        "refpagename", ATOMTYPE_CANT, 0);
        class_addmethod(k, as_method(+[](t_w41asker *, char *buf) { std::strcpy(buf, s_helpname.c_str()); }),
                        "helpname", ATOMTYPE_CANT, 0);
        // This is the one attribute the class adds, and AttributeNamesOfAClassUnlessItHasNone
        // expects a count of exactly 1. Another attribute here means changing that test too.
        class_addattr(k, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(t_w41asker, parameter_enable)));
        // Registering under "nobox" lets asker() make the object by name, yet keeps the class out
        // of the "box" namespace.
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// The class is registered by its first use, so it has to be asked for before object_new can find
// it by name. The tests free the object they get.
t_object *asker()
{
    asker_class();
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("w41asker")));
}

/* A method object of a test class (its methods exist once the class is
   registered), marked with the attribute when one is given. */
t_object *marked_method(const char *selector, const char *mark, const char *value)
{
    // One class serves the whole run, so a mark parsed onto a method object stays there for later
    // calls. Passing a null mark fetches the method as earlier calls left it; it does not clear
    // it.
    static t_class *c = [] {
        t_class *k = class_new("w41marked", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        for (const char *s : {"m_plain", "m_undoc", "m_undoc0", "m_obsolete", "m_mc", "m_snap", "m_for", "m_forother",
                              "m_group"})
            class_addmethod(k, as_method(+[](t_object *) {}), s, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *m = reinterpret_cast<t_object *>(class_getmethod_object(c, gensym(selector)));
    // Strcmp gives 0 for "undocumentedfor" alone, so that mark is parsed as atoms, since its value
    // is a list of names such as "w41other w41help". The other marks are parsed as a long, "0" or
    // "1".
    if (m && mark)
        object_addattr_parse(m, mark, gensym(std::strcmp(mark, "undocumentedfor") ? "long" : "atom"), 0, value);
    return m;
}

// The oddities are deliberate, and APageBuildsTheClassInformation checks what becomes of them: the
// run of spaces in the digest, the markup and entity in the description, the two-word module, the
// placeholder argument, the machinery method and the see-also without a kind. A change here needs
// its match there.
const char *const k_page = R"(<?xml version="1.0" encoding="utf-8"?>
<refpage name="w41doc" module="dsp extra">
  <digest>Does a   documented thing</digest>
  <description>Shows <b>bold</b> &amp; <a href="x">links</a>.</description>
  <inlets><inlet name="0"><digest>Numbers in</digest></inlet></inlets>
  <outlets><outlet name="0"><digest>Numbers out</digest></outlet></outlets>
  <objargs>
    <objarg name="OBJARG_NAME"/>
    <objarg name="count" type="int" optional="1" fullname="How many"><digest>How many</digest></objarg>
  </objargs>
  <methods>
    <method name="bang"><digest>Outputs</digest><description>Sends it <i>now</i></description></method>
    <method name="documentable"><digest>Machinery</digest></method>
    <method name="hidden"><digest>Not shown</digest></method>
  </methods>
  <attributes>
    <attribute name="size" type="long" size="1" default="4" set="0"><digest>TEXT HERE</digest></attribute>
  </attributes>
  <seealsos><seealso name="print"/><seealso name="intro" kind="vignette" displayname="Intro"/></seealsos>
</refpage>
)";

// Text may be stored as a string or as a symbol, so both are tried in that order. A missing key
// gives an empty string, the same as an empty value.
std::string string_at(t_dictionary *d, const char *key)
{
    const char *s = nullptr;
    if (dictionary_getstring(d, gensym(key), &s) == KERNEL_ERR_NONE && s)
        return s;
    t_symbol *sym = nullptr;
    return dictionary_getsym(d, gensym(key), &sym) == KERNEL_ERR_NONE && sym ? sym->s_name : "";
}

// A null dictionary gives null back, so calls can be nested: if "inlets" is missing, sub(sub(info,
// "inlets"), "0") is null and does not reach the dictionary call.
t_dictionary *sub(t_dictionary *d, const char *key)
{
    t_object *o = nullptr;
    return d && dictionary_getdictionary(d, gensym(key), &o) == KERNEL_ERR_NONE ? reinterpret_cast<t_dictionary *>(o)
                                                                               : nullptr;
}

} // namespace

using RefpageLookup = RefpageTest;

TEST_F(RefpageLookup, ClassNamesMapToTheirPages)
{
    nametab_add(gensym("w41named"), gensym("w41file"), gensym("w41help"), nullptr);
    // These three entries differ in prefix and second name, and so do their results. The one filed
    // under "mc.wrapper~" keeps its own name with or without an object; "mc.w41own" gives way to
    // an object's answer; "mcs.w41own" uses its third name, "w41mcshelp", until an object answers.
    nametab_add(gensym("mc.w41wrapped"), gensym("mc.wrapper~"), gensym("w41wrapped"), nullptr);
    nametab_add(gensym("mc.w41own"), gensym("w41ownfile"), gensym("w41ownhelp"), nullptr);
    nametab_add(gensym("mcs.w41own"), gensym("w41ownfile"), gensym("w41mcshelp"), nullptr);
    // The table gives this name another page, but the lookup is expected to return "qiv.qt.movie"
    // unchanged.
    nametab_add(gensym("qiv.qt.movie"), gensym("qiv.movie"), gensym("qiv.movie"), nullptr);
    t_object *x = asker();
    s_answer = "w41answer";
    const struct {
        const char *name;
        bool with_object;
        const char *page;
    } cases[] = {
        {"jpatcher", false, "patcher"},
        {"w41unknown", false, "w41unknown"},
        {"qiv.qt.movie", false, "qiv.qt.movie"},
        {"w41named", false, "w41help"},
        {"w41named", true, "w41answer"},
        {"mc.w41wrapped", false, "mc.w41wrapped"},
        {"mc.w41wrapped", true, "mc.w41wrapped"},
        {"mc.w41own", false, "mc.w41own"},
        {"mc.w41own", true, "w41answer"},
        {"mcs.w41own", false, "w41mcshelp"},
        {"mcs.w41own", true, "w41answer"},
    };
    for (const auto &c : cases) {
        // Null stands for a lookup by name alone. For "w41named" that gives the table's "w41help",
        // while passing the asker gives "w41answer".
        t_symbol *got = object_refpage_objname2objname_ext(gensym(c.name), c.with_object ? x : nullptr);
        EXPECT_STREQ(got->s_name, c.page) << c.name << (c.with_object ? " with an object" : "");
    }
    EXPECT_EQ(object_refpage_objname2objname(gensym("w41named")), gensym("w41help"));
    // An answer of 1,023 characters fits the buffer it is written into.
    s_answer = std::string(1023, 'a');
    // "mcs.w41own" is a name for which the object's answer wins, so the length measured is that of
    // the answer, with nothing cut off.
    EXPECT_EQ(std::strlen(object_refpage_objname2objname_ext(gensym("mcs.w41own"), x)->s_name), 1023u);
    object_free(x);
}

TEST_F(RefpageLookup, AnObjectsOwnAnswersAndTheOlderHelpQuestions)
{
    t_object *x = asker();
    s_answer = "w41page";
    // The size matters: the asker fills 1,024 bytes whatever the length of its answer.
    char buf[1024] = "kept";
    EXPECT_EQ(object_getrefpagefilename_ext(x, gensym("box"), buf), 1);
    EXPECT_STREQ(buf, "w41page");
    // A linklist stands for an object that has no "refpagename" method.
    t_object *plain = static_cast<t_object *>(object_new(gensym("nobox"), gensym("linklist")));
    std::strcpy(buf, "kept");
    EXPECT_EQ(object_getrefpagefilename_ext(plain, gensym("box"), buf), 0);
    EXPECT_STREQ(buf, "kept") << "no method leaves the buffer alone";
    // The asker does have a "helpname" method, which would overwrite the buffer, so "kept" shows
    // that this older call does not pass the question on. The tab question likewise gives the
    // empty symbol, not null.
    object_gethelpfilename(x, buf);
    EXPECT_STREQ(buf, "kept");
    EXPECT_EQ(object_gethelpfiletab(x), gensym(""));
    object_free(plain);
    object_free(x);
}

TEST_F(RefpageLookup, HiddenMethodsFollowTheirMarks)
{
    t_object *x = asker();
    // The "undocumentedfor" rows compare their list with this help name, so it must be set before
    // the loop: "w41other w41help" contains it and hides the method, "w41other" does not.
    s_helpname = "w41help";
    // The order of the rows matters, because marks stay on the method objects. The rows with a
    // null mark for "m_mc" and "m_snap" reuse the mark set just above them: 0x200 lifts
    // "mcwrappermethod", 0x400 lifts "snapshot", and 0x200 leaves "snapshot" hidden. Both bits
    // together, 0x600, do not lift "obsolete".
    const struct {
        const char *selector, *mark, *value;
        long flags;
        long hidden;
    } cases[] = {
        {"m_plain", nullptr, nullptr, 0, 0},
        {"m_undoc", "undocumented", "1", 0, 1},
        {"m_undoc0", "undocumented", "0", 0, 0},
        {"m_obsolete", "obsolete", "1", 0x600, 1},
        {"m_mc", "mcwrappermethod", "1", 0, 1},
        {"m_mc", nullptr, nullptr, 0x200, 0},
        {"m_snap", "snapshot", "1", 0, 1},
        {"m_snap", nullptr, nullptr, 0x400, 0},
        {"m_snap", nullptr, nullptr, 0x200, 1},
        {"m_for", "undocumentedfor", "w41other w41help", 0, 1},
        {"m_forother", "undocumentedfor", "w41other", 0, 0},
    };
    for (const auto &c : cases) {
        t_object *m = marked_method(c.selector, c.mark, c.value);
        EXPECT_EQ(object_refpage_method_is_undocumented(x, m, c.flags), c.hidden) << c.selector << " " << c.flags;
    }
    // "m_for" still carries "w41other" and "w41help" from the table, so this check must come after
    // the loop; without the mark it would pass for the wrong reason.
    t_object *plain = static_cast<t_object *>(object_new(gensym("nobox"), gensym("linklist")));
    EXPECT_EQ(object_refpage_method_is_undocumented(plain, marked_method("m_for", nullptr, nullptr), 0), 0)
        << "an object without a help name never matches";
    EXPECT_EQ(object_refpage_method_is_groupreference(x, marked_method("m_group", "groupreference", "1")), 1);
    EXPECT_EQ(object_refpage_method_is_groupreference(x, marked_method("m_plain", nullptr, nullptr)), 0);
    object_free(plain);
    object_free(x);
}

TEST_F(RefpageLookup, AttributeNamesOfAClassUnlessItHasNone)
{
    t_class *c = asker_class();
    // A start value of -1 means that the 1 expected below has to come from the call.
    long count = -1;
    t_symbol **names = nullptr;
    EXPECT_EQ(class_attr_getnames(c, &count, &names), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(names[0], gensym("parameter_enable"));
    // The array of names belongs to the caller, who frees it; the symbols in it are not freed.
    sysmem_freeptr(names);
    // The class is shared by all tests in the run, so the flag is taken off again at the end. The
    // ASSERT that can leave the test early stands before this line, so it cannot leave the flag
    // set.
    c->c_flags |= CLASS_FLAG_NOATTRIBUTES;
    EXPECT_EQ(class_attr_getnames(c, &count, &names), 0);
    EXPECT_EQ(count, 0);
    // The pointer still holds the freed array's address before the second call, so null shows that
    // the call resets it even when there are no names.
    EXPECT_EQ(names, nullptr);
    c->c_flags &= ~CLASS_FLAG_NOATTRIBUTES;
}

TEST_F(RefpageLookup, AParameterBorrowsTheSharedItem)
{
    // The shared item comes from the page of "paraminspector", not from one for the asker's own
    // class, which gets no page here.
    page("paraminspector", R"(<refpage><attributes><attribute name="parameter_longname" type="symbol">
        <digest>Long name</digest></attribute></attributes></refpage>)");
    auto *x = reinterpret_cast<t_w41asker *>(asker());
    t_symbol *attributes = gensym("attributes"), *longname = gensym("parameter_longname");
    EXPECT_EQ(object_refpage_get_fallback_dictionary_item(&x->ob, attributes, longname), nullptr)
        << "not a parameter";
    // The same object and the same question now give an item, so the enabled parameter alone makes
    // the difference. A name absent from the shared page still gives null.
    x->parameter_enable = 1;
    t_dictionary *item = object_refpage_get_fallback_dictionary_item(&x->ob, attributes, longname);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(string_at(item, "digest"), "Long name");
    EXPECT_EQ(object_refpage_get_fallback_dictionary_item(&x->ob, attributes, gensym("w41none")), nullptr);
    object_free(x);
}

TEST_F(RefpageLookup, APageBuildsTheClassInformation)
{
    t_class *c = class_new("w41doc", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, as_method(+[](t_object *) {}), "bang", 0);
    class_addmethod(c, as_method(+[](t_object *) {}), "hidden", 0);
    class_register(gensym("box"), c);
    // The mark has to wait until class_register has made the method objects, and has to be there
    // before the first lookup, which decides what to leave out and then keeps the result in the
    // cache.
    object_addattr_parse(reinterpret_cast<t_object *>(class_getmethod_object(c, gensym("hidden"))), "undocumented",
                         gensym("long"), 0, "1");
    page("w41doc", k_page);
    t_dictionary *info = object_refpage_get_class_info(c);
    ASSERT_NE(info, nullptr);
    // Runs of white space shrink to one space: the three before "documented" become one.
    EXPECT_EQ(string_at(info, "digest"), "Does a documented thing");
    // The plain form drops the tags and decodes the entity, while "description_xml" below keeps
    // both, along with the enclosing element.
    EXPECT_EQ(string_at(info, "description"), "Shows bold & links.");
    EXPECT_EQ(string_at(info, "description_xml"),
              "<description>Shows <b>bold</b> &amp; <a href=\"x\">links</a>.</description>");
    EXPECT_EQ(string_at(info, "wuzobject"), "w41doc");
    long count = 0;
    t_atom *module = nullptr;
    ASSERT_EQ(dictionary_getatoms(info, gensym("module"), &count, &module), KERNEL_ERR_NONE);
    // The module attribute is split at the space, so "dsp extra" gives two atoms.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(atom_getsym(module), gensym("dsp"));
    EXPECT_EQ(string_at(sub(sub(info, "inlets"), "0"), "digest"), "Numbers in");
    EXPECT_EQ(string_at(sub(sub(info, "outlets"), "0"), "digest"), "Numbers out");
    t_dictionary *args = sub(info, "objargs");
    // An argument still bearing the template's placeholder name is left out, while its neighbour
    // "count" is kept.
    EXPECT_EQ(sub(args, "OBJARG_NAME"), nullptr);
    t_atom_long optional = 0;
    EXPECT_EQ(dictionary_getlong(sub(args, "count"), gensym("optional"), &optional), KERNEL_ERR_NONE);
    EXPECT_EQ(optional, 1);
    EXPECT_EQ(string_at(sub(args, "count"), "type"), "int");
    EXPECT_EQ(string_at(sub(args, "count"), "fullname"), "How many");
    t_dictionary *methods = sub(info, "methods");
    EXPECT_EQ(string_at(sub(methods, "bang"), "description_xml"), "<description>Sends it <i>now</i></description>");
    EXPECT_EQ(sub(methods, "documentable"), nullptr) << "machinery stays out";
    EXPECT_EQ(sub(methods, "hidden"), nullptr) << "a method the class hides stays out";
    t_dictionary *size = sub(sub(info, "attributes"), "size");
    EXPECT_EQ(string_at(size, "default_value"), "4");
    // Starting from 1 makes sure that the 0 is read from the page. The page's "default" is found
    // under another key, "default_value", and as text.
    t_atom_long set = 1;
    EXPECT_EQ(dictionary_getlong(size, gensym("set"), &set), KERNEL_ERR_NONE);
    EXPECT_EQ(set, 0);
    // See-alsos are grouped by kind first and then by name; "print" gives no kind and so lands
    // under "refpage".
    t_dictionary *seealsos = sub(info, "seealsos");
    EXPECT_NE(sub(sub(seealsos, "refpage"), "print"), nullptr);
    EXPECT_EQ(string_at(sub(sub(seealsos, "vignette"), "intro"), "displayname"), "Intro");
}

TEST_F(RefpageLookup, BrokenPagesGiveNothingAndOneLogLine)
{
    const struct {
        const char *name, *xml;
        bool info;
    } cases[] = {
        {"w41broken", "<refpage><digest>open</refpage>", false},
        {"w41other", "<html><body/></html>", false},
        {"w41empty", "", false},
        {"w41mistyped", "<refpage><digest>Kept</digest><metods><method name=\"x\"/></metods></refpage>", true},
    };
    for (const auto &c : cases) {
        page(c.name, c.xml);
        // The capture starts after the page is written, so it holds what the lookup logs.
        LogCapture log;
        t_dictionary *info = object_refpage_get_class_info_fromclassname(gensym(c.name));
        EXPECT_EQ(info != nullptr, c.info) << c.name;
        if (*c.xml) {
            EXPECT_TRUE(log.holds(std::string(c.name) + ".vylref.xml")) << c.name;
        }
        if (info) {
            EXPECT_EQ(string_at(info, "digest"), "Kept");
        }
        // For the rows without information sub() returns null at once; the check bears on
        // "w41mistyped", whose misspelt section is dropped while its digest is kept.
        EXPECT_EQ(sub(info, "metods"), nullptr);
    }
    EXPECT_EQ(object_refpage_get_class_info_fromclassname(gensym("w41nopage")), nullptr);
}

TEST_F(RefpageLookup, TheCacheKeepsEachClassAndARetainedDictionarySurvivesItsEmptying)
{
    page("w41cached", "<refpage><digest>Cached</digest></refpage>");
    // The counter runs on through the whole process, so the test compares differences: one build
    // for the first lookup, a second for the other namespace, a third after the cache is emptied,
    // hence before + 3 at the end.
    const long before = vyl::learning::refpage_builds();
    t_dictionary *first = object_refpage_get_class_info_fromclassname(gensym("w41cached"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(object_refpage_get_class_info_fromclassname(gensym("w41cached")), first);
    EXPECT_EQ(object_refpage_get_class_info_fromclassname_ex(gensym("box"), gensym("w41cached")), first);
    EXPECT_EQ(vyl::learning::refpage_builds(), before + 1) << "the second lookup hits the cache";
    t_dictionary *other = object_refpage_get_class_info_fromclassname_ex(gensym("w41space"), gensym("w41cached"));
    EXPECT_NE(other, first) << "each namespace has its own entry";

    // The retain must come before the cache is emptied, because the test reads this dictionary
    // afterwards; the release at the end balances it.
    object_retain(first);
    t_object *app = static_cast<t_object *>(gensym("vyl")->s_thing);
    ASSERT_NE(app, nullptr);
    object_method(app, gensym("invalidaterefcache"));
    EXPECT_EQ(string_at(first, "digest"), "Cached") << "the retained dictionary is still whole";
    t_dictionary *again = object_refpage_get_class_info_fromclassname(gensym("w41cached"));
    EXPECT_EQ(vyl::learning::refpage_builds(), before + 3);
    EXPECT_EQ(string_at(again, "digest"), "Cached");
    object_release(first);
}

TEST_F(RefpageLookup, TheGeneratorFoldersAreKept)
{
    t_object *app = static_cast<t_object *>(gensym("vyl")->s_thing);
    object_method(app, gensym("setrefgensourcepath"), gensym("/w41/src"));
    object_method(app, gensym("setrefgendestinationpath"), gensym("/w41/dst"));
    object_method(app, gensym("setrefgentestpath"), gensym("/w41/test"));
    // Symbols are unique for their text, so comparing pointers compares the paths.
    EXPECT_EQ(object_refpage_getsourcepath(), gensym("/w41/src"));
    EXPECT_EQ(object_refpage_getdestinationpath(), gensym("/w41/dst"));
    EXPECT_EQ(object_refpage_gettestpath(), gensym("/w41/test"));
}
