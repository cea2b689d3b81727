// Legacy classes: describing a class into an installation record, turning
// it into a registered class with a tagless method list, the bundle-loader
// road with setup and aliases, and the creator "#N" with its old names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "class_fixtures.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

using classtest::fresh_name;
using classtest::posted_texts;

namespace {

// The object header has to stay the first member, because what obj_new returns is cast straight to
// t_object. The size of this struct is also the value the tests expect in the class record's
// c_size.
struct Plain {
    t_object ob;
    t_atom_long value;
};

// These handlers exist for their addresses and signatures; no test here sends a message to a Plain
// object. One function may stand behind several entries, as plain_int does for "int" and for the
// numbered inlets.
void *plain_bang(Plain *) { return nullptr; }
void *plain_int(Plain *, t_atom_long) { return nullptr; }
void *plain_float(Plain *, double) { return nullptr; }
void *plain_mess(Plain *, t_symbol *, long, t_atom *) { return nullptr; }

class Legacy : public classtest::ObjectSystem {
protected:
    void SetUp() override
    {
        ObjectSystem::SetUp();
        // The old binding has to be read before the symbol is bound again below, otherwise
        // TearDown would put back the object made for this test.
        saved_creator_ = gensym("#N")->s_thing;
        legacy_creator_init();
        gensym("#N")->s_thing = legacy_creator();
    }
    // This also repairs the symbol after a test that sets it to null on purpose, so later tests
    // find the earlier binding.
    void TearDown() override { gensym("#N")->s_thing = saved_creator_; }

    t_object *saved_creator_ = nullptr;
};

// The list has no stored length here: the walk skips entry zero, whose symbol slot holds the
// class, and stops at the entry with a null symbol. The list must not be null.
std::vector<std::string> selectors_of(t_legacy_class list)
{
    std::vector<std::string> names;
    for (t_messlist *e = list + 1; e->m_sym; ++e)
        names.emplace_back(e->m_sym->s_name);
    return names;
}

// Each code is written as a decimal number followed by a space, so the bytes 1, 2, 0 give "1 2 "
// and a method without arguments gives an empty string. The bound of 8 stops the scan even when no
// zero ends the codes.
std::string types_of(const t_messlist *e)
{
    std::string codes;
    for (int i = 0; i < 8 && e->m_type[i]; ++i)
        codes += std::to_string(int(e->m_type[i])) + " ";
    return codes;
}

t_messlist *entry_named(t_legacy_class list, const char *name)
{
    // Comparing pointers is enough, since gensym gives the same symbol for the same text. A
    // selector that is not in the list gives null, which the tests use to show that an entry is
    // absent.
    for (t_messlist *e = list + 1; e->m_sym; ++e)
        if (e->m_sym == gensym(name))
            return e;
    return nullptr;
}

// The class name the next setup function gives its class.
std::string g_next_name;

// A setup function takes no arguments, so the class name has to be stored in g_next_name before
// obj_new runs it. The call to c_new comes first because it opens the record that the add calls
// after it write to.
void describe_plain()
{
    c_new(gensym(g_next_name.c_str()), nullptr, sizeof(Plain), 0, 0);
    addbang(as_method(plain_bang));
    addint(as_method(plain_int));
    addfloat(as_method(plain_float));
    addinx(as_method(plain_int), 3);
    addftx(as_method(plain_float), 9);
    // Inlet 12 here and inlet 0 below are out of range. Each is reported as an error and then
    // recorded for inlet 1, which is why the expected list holds "in1" and "ft1" rather than
    // "in12" and "ft0".
    addinx(as_method(plain_int), 12);
    addftx(as_method(plain_float), 0);
    addmess(as_method(plain_mess), "set", ATOMTYPE_GIMME, 0);
    // Ten codes are given before the closing 0, but an entry has room for eight bytes and the last
    // must remain zero. Only the first seven are kept: 1 2 3 1 2 3 1.
    addmess(as_method(plain_mess), "many", 1, 2, 3, 1, 2, 3, 1, 2, 3, 0);
}

TEST_F(Legacy, InstallsTheDescribedMethodsInOrderBehindATaglessEntryZero)
{
    g_next_name = fresh_name("plain");
    t_legacy_class holder = nullptr;
    // The holder is empty, so obj_new runs describe_plain, installs the class, stores its list in
    // the holder and then makes the object. With a filled holder only the last step is left.
    auto *x = static_cast<t_object *>(obj_new(&holder, as_method(describe_plain)));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(holder, nullptr);

    EXPECT_EQ(selectors_of(holder),
              (std::vector<std::string>{"bang", "int", "float", "in3", "ft9", "in1", "ft1", "set", "many"}));
    struct Case {
        const char *selector;
        const char *types;
    } cases[] = {{"bang", ""}, {"int", "1 "}, {"float", "2 "}, {"in3", "1 "}, {"ft9", "2 "},
                 {"set", "8 "}, {"many", "1 2 3 1 2 3 1 "}};
    for (const Case &c : cases) {
        t_messlist *e = entry_named(holder, c.selector);
        ASSERT_NE(e, nullptr) << c.selector;
        EXPECT_EQ(types_of(e), c.types) << c.selector;
        // The eighth byte has to be zero even for "many", because it is what ends a full set of
        // seven codes.
        EXPECT_EQ(e->m_type[7], 0) << c.selector;
    }

    // Entry zero is not a method: its symbol slot carries the class pointer, hence the cast.
    auto *record = reinterpret_cast<t_class *>(holder[0].m_sym);
    int64_t tag;
    // The eight type bytes are read as one integer, copied with memcpy so that neither alignment
    // nor aliasing matters. Zero in all of them is what makes the entry tagless.
    std::memcpy(&tag, holder[0].m_type, sizeof tag);
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(holder[0].m_fun, nullptr);
    EXPECT_EQ(record->c_messlist, holder);
    // The count covers the nine methods plus entry zero and the closing entry, so it is 11.
    EXPECT_EQ(record->c_messcount, 9 + 2);
    EXPECT_EQ(record->c_sym, gensym(g_next_name.c_str()));
    EXPECT_EQ(record->c_size, long(sizeof(Plain)));
    // An object points at the first real method, one past entry zero, while the class record
    // points at entry zero itself. Code that goes from one to the other has to allow for this
    // step.
    EXPECT_EQ(x->o_messlist, holder + 1);
    EXPECT_EQ(legacy_class_of(x), record);
    EXPECT_EQ(class_getifloaded(_sym_(nobox), record->c_sym), record);
    EXPECT_EQ(entry_named(holder, "sendbox"), nullptr) << "not a box class";

    auto errors = posted_texts(POST_KIND_ERROR);
    // One error comes from inlet 12 and one from inlet 0. Counting them shows that the valid
    // inlets 3 and 9 were accepted silently.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "inlet method out of range"), 2);

    // A second object of an installed class reuses the list.
    t_legacy_class before = holder;
    // A null setup function is enough here because the filled holder means that nothing has to be
    // described again.
    auto *y = static_cast<t_object *>(obj_new(&holder, nullptr));
    EXPECT_EQ(holder, before);
    EXPECT_EQ(y->o_messlist, holder + 1);
    freeobject(y);
    freeobject(x);
}

TEST_F(Legacy, ClassOfAnObjectOfAnotherLayoutIsNotRead)
{
    // This class comes from class_new and not from a legacy description, so its objects have no
    // entry zero from which a class could be taken. The answer must be null, as it is for a null
    // object.
    t_class *c = class_new(fresh_name("kernelclass").c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
    auto *x = static_cast<t_object *>(object_alloc(c));
    EXPECT_EQ(legacy_class_of(x), nullptr);
    EXPECT_EQ(legacy_class_of(nullptr), nullptr);
    // The object is freed before its class, since it still refers to the class while it is being
    // taken down.
    freeobject(x);
    class_free(c);
}

// The installation calls receive the addresses of loader and holder, so a Bundle must stay in
// place until c_install has returned. The loader entry starts zeroed and gets its constructor from
// setup.
struct Bundle {
    t_messlist loader{};
    t_legacy_class holder = nullptr;
    std::string name;
};

void *bundle_new(t_atom_long) { return nullptr; }

// The order is fixed: c_setup opens the record, setup fills in the class, methods and aliases are
// added to it, and c_install registers the result and closes the record. A non-null menu function
// turns the bundle into an old user interface class, which is refused.
void load_bundle(Bundle &b, const std::string &file, method menu = nullptr)
{
    b.loader.m_sym = gensym(b.name.c_str());
    c_setup(&b.loader, b.loader.m_sym, 0, gensym(file.c_str()));
    setup(&b.holder, as_method(bundle_new), nullptr, sizeof(Plain), menu, ATOMTYPE_LONG, 0);
    addbang(as_method(plain_bang));
    // Both names are passed so that they can be compared. A file "foo.vyo" with class "foo" adds
    // nothing, while "Foo.vyo" with class "foo" adds the alias "Foo".
    check_alias(gensym(file.c_str()), b.loader.m_sym);
    c_install(nullptr);
}

TEST_F(Legacy, SetupMakesABoxClassWithTheLoadersConstructor)
{
    Bundle b;
    b.name = fresh_name("bundle");
    load_bundle(b, b.name + ".vyo");
    ASSERT_NE(b.holder, nullptr);
    t_class *c = class_getifloaded(_sym_(box), gensym(b.name.c_str()));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(reinterpret_cast<t_class *>(b.holder[0].m_sym), c);
    // Comparing the masked value with both flags demands that both are set; a plain truth test
    // would pass with just one of them.
    EXPECT_EQ(c->c_flags & (CLASS_FLAG_BOX | CLASS_FLAG_NOATTRIBUTES), CLASS_FLAG_BOX | CLASS_FLAG_NOATTRIBUTES);
    ASSERT_NE(c->c_newmess, nullptr);
    EXPECT_NE(c->c_newmess, &b.loader) << "the class keeps a copy of the loader's entry";
    EXPECT_EQ(c->c_newmess->m_fun, as_method(bundle_new));
    EXPECT_EQ(types_of(c->c_newmess), "1 ");
    // setup writes the constructor into the loader's own entry as well, not just into the copy
    // that the class keeps.
    EXPECT_EQ(b.loader.m_fun, as_method(bundle_new));
    // Box classes receive this extra entry, while the plain class in the first test must lack it.
    EXPECT_NE(entry_named(b.holder, "sendbox"), nullptr);
    EXPECT_EQ(install_current(), nullptr) << "the record is gone";
}

// "classtest_..." spelled with a capital first letter.
std::string capitalised(std::string name)
{
    name[0] = char(std::toupper(name[0]));
    return name;
}

TEST_F(Legacy, APluginFileNamedOtherwiseThanItsClassBecomesAnAlias)
{
    for (bool differs : {true, false}) {
        Bundle b;
        b.name = fresh_name("foo");
        std::string file = (differs ? capitalised(b.name) : b.name) + ".vyo";
        load_bundle(b, file);
        t_class *original = class_getifloaded(_sym_(box), gensym(b.name.c_str()));
        ASSERT_NE(original, nullptr) << file;
        // The same lookup serves both rounds. When the file is named like the class, the
        // capitalised name must be unknown, which shows that no alias is made without need.
        t_class *aliased = class_getifloaded(_sym_(box), gensym(capitalised(b.name).c_str()));
        if (!differs) {
            EXPECT_EQ(aliased, nullptr) << file;
            continue;
        }
        ASSERT_NE(aliased, nullptr) << file;
        // An alias is a class record of its own, marked by a flag, but it shares the message list
        // of the original instead of copying it.
        EXPECT_NE(aliased, original);
        EXPECT_TRUE(aliased->c_flags & CLASS_FLAG_ALIAS);
        EXPECT_EQ(aliased->c_messlist, original->c_messlist);
    }
}

void *old_menu(void *) { return nullptr; }

TEST_F(Legacy, AnOldUserInterfaceClassIsRefusedAndTheNextInstallsNormally)
{
    Bundle refused;
    refused.name = fresh_name("oldui");
    // load_bundle goes on after the refusal and still calls addbang, check_alias and c_install.
    // Those calls must cope with a refused record and leave no installation open.
    load_bundle(refused, refused.name + ".vyo", as_method(old_menu));
    EXPECT_EQ(refused.holder, nullptr);
    EXPECT_EQ(class_getifloaded(_sym_(box), gensym(refused.name.c_str())), nullptr);
    auto errors = posted_texts(POST_KIND_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), refused.name + ": old user interface objects not supported"),
              errors.end());
    EXPECT_EQ(install_current(), nullptr);

    // A second, ordinary bundle goes through the same calls to show that the refusal leaves
    // nothing behind that would block the next class.
    Bundle next;
    next.name = fresh_name("after");
    load_bundle(next, next.name + ".vyo");
    EXPECT_NE(class_getifloaded(_sym_(box), gensym(next.name.c_str())), nullptr);
}

TEST_F(Legacy, SetupWithoutALoaderEntryIsAnInternalError)
{
    t_legacy_class holder = nullptr;
    c_setup(nullptr, gensym(fresh_name("noloader").c_str()), 0, nullptr);
    setup(&holder, as_method(bundle_new), nullptr, sizeof(Plain), nullptr, 0);
    auto bugs = posted_texts(POST_KIND_BUG);
    EXPECT_NE(std::find(bugs.begin(), bugs.end(), "extern class install: no newmess defined"), bugs.end());
    // The record opened by c_setup is still there after the error, so c_install has to close it.
    // The holder stays null because no class was made.
    c_install(nullptr);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(install_current(), nullptr);
}

TEST_F(Legacy, ABundleThatRegisteredItsOwnClassGetsItsAliasesOnThatClass)
{
    std::string name = fresh_name("selfmade");
    t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
    std::string other = fresh_name("othername");
    // No call to setup follows, because the class already exists. The record is opened all the
    // same, as alias needs one to store its name in; c_install then finds the registered class and
    // attaches the alias to it.
    c_setup(nullptr, gensym(name.c_str()), 0, gensym((name + ".vyo").c_str()));
    class_register(_sym_(box), c);
    alias(other.c_str());
    c_install(nullptr);
    t_class *aliased = class_getifloaded(_sym_(box), gensym(other.c_str()));
    ASSERT_NE(aliased, nullptr);
    EXPECT_TRUE(aliased->c_flags & CLASS_FLAG_ALIAS);
    EXPECT_EQ(install_current(), nullptr);
}

TEST_F(Legacy, ABoxClassRegisteredWhileItsFileLoadsTakesTheFilesNameAndFolder)
{
    std::string name = fresh_name("boxed");
    t_class *c = class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
    std::string file = capitalised(name);
    // The file name differs from the class name by its capital letter, so the test can tell which
    // of the two ends up in c_filename. It is stored without the ".vyo" ending, while the class
    // stays registered under its own lower case name.
    c_setup(nullptr, gensym(name.c_str()), 7, gensym((file + ".vyo").c_str()));
    // The folder number 7 can be read only while the record is open; after c_install the answer is
    // 0 again, although the class keeps the 7.
    EXPECT_EQ(install_loadingpath(), 7);
    EXPECT_EQ(box_class_register(c), KERNEL_ERR_NONE);
    c_install(nullptr);
    EXPECT_EQ(c->c_filename, gensym(file.c_str()));
    EXPECT_EQ(class_getpath(c), 7);
    EXPECT_EQ(class_getifloaded(_sym_(box), gensym(name.c_str())), c);
    EXPECT_EQ(install_loadingpath(), 0) << "no class is being installed any more";
}

// Installing one class may install another from inside its description.
std::string g_inner_name;
// This must be null when describe_outer runs, or obj_new would reuse the earlier class and
// describe_inner would not be called, leaving no nested installation to test.
t_legacy_class g_inner_holder = nullptr;

void describe_inner()
{
    c_new(gensym(g_inner_name.c_str()), nullptr, sizeof(Plain), 0, 0);
    addint(as_method(plain_int));
}

// The nested installation stands between c_new and addbang on purpose. If the outer record did not
// become current again afterwards, "bang" would be missing from the outer class.
void describe_outer()
{
    // The last argument is the no-inlet mark: 1 here appears as c_noinlet in the record, while
    // describe_plain passes 0.
    c_new(gensym(g_next_name.c_str()), nullptr, sizeof(Plain), 0, 1);
    void *inner = obj_new(&g_inner_holder, as_method(describe_inner));
    freeobject(inner);
    addbang(as_method(plain_bang));
}

TEST_F(Legacy, InstallationsNestAndEachClassKeepsItsOwnMethods)
{
    g_next_name = fresh_name("outer");
    g_inner_name = fresh_name("inner");
    t_legacy_class holder = nullptr;
    void *x = obj_new(&holder, as_method(describe_outer));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(g_inner_holder, nullptr);
    EXPECT_EQ(selectors_of(holder), std::vector<std::string>{"bang"});
    EXPECT_EQ(selectors_of(g_inner_holder), std::vector<std::string>{"int"});
    EXPECT_EQ(reinterpret_cast<t_class *>(holder[0].m_sym)->c_noinlet, 1);
    EXPECT_EQ(install_current(), nullptr);
    freeobject(x);
}

TEST_F(Legacy, NoInletMarkIsSetThroughTheClassValue)
{
    g_next_name = fresh_name("noinlet");
    t_legacy_class holder = nullptr;
    freeobject(obj_new(&holder, as_method(describe_plain)));
    auto *record = reinterpret_cast<t_class *>(holder[0].m_sym);
    EXPECT_EQ(record->c_noinlet, 0);
    // The function receives the list that the holder contains, not the class record, and has to
    // find the record through entry zero.
    class_noinlet(holder);
    EXPECT_EQ(record->c_noinlet, 1);
    // Nothing is checked after this call; the test passes if a null class is simply ignored.
    class_noinlet(nullptr);
}

TEST_F(Legacy, DescribingWithoutAClassBeingInstalledIsReported)
{
    // This has to hold first, since a record left open by an earlier test would take the calls
    // below and no error would appear.
    ASSERT_EQ(install_current(), nullptr);
    addbang(as_method(plain_bang));
    alias("nowhere");
    c_install(nullptr);
    // Each of the three calls reports exactly one internal error, so a silent call or a double
    // report changes the count.
    EXPECT_EQ(posted_texts(POST_KIND_BUG).size(), 3u);
}

TEST_F(Legacy, TheCreatorAnswersOldNamesWithTheirConstructors)
{
    t_object *creator = gensym("#N")->s_thing;
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->o_magic, OB_MAGIC);
    // An old short name and its full name may be separate entries, so the function and the
    // argument types are compared and not the entry pointers.
    for (auto pair : {std::pair{"f", "float"}, std::pair{"sel", "select"}}) {
        t_messlist *a = getml(creator, gensym(pair.first));
        t_messlist *b = getml(creator, gensym(pair.second));
        ASSERT_NE(a, nullptr) << pair.first;
        ASSERT_NE(b, nullptr) << pair.second;
        EXPECT_EQ(a->m_fun, b->m_fun);
        EXPECT_EQ(types_of(a), types_of(b));
    }
    // Code 1 is an integer argument and 8 is the list form, as the entries "int" and "set" of the
    // plain class show. The four ones of "vpatcher" match the four integers vpatcher_new takes.
    struct Case {
        const char *selector;
        const char *types;
    } cases[] = {{"anything", "8 "}, {"vpatcher", "1 1 1 1 "}, {"picture", "8 "}, {"comlet", "8 "},
                 {"vtable", "8 "},   {"seq", "8 "},             {"stripnote", ""},
                 {"setclock", "8 "}, {"opened", "7 7 "}};
    for (const Case &c : cases) {
        t_messlist *e = getml(creator, gensym(c.selector));
        ASSERT_NE(e, nullptr) << c.selector;
        EXPECT_EQ(types_of(e), c.types) << c.selector;
    }
    // The creator has an "anything" entry, yet getml must not fall back on it: an unknown name
    // gives null.
    EXPECT_EQ(getml(creator, gensym("nosuchname")), nullptr);
    EXPECT_EQ(qnew_getclass(), nullptr) << "the creator's class is not handed out";
}

TEST_F(Legacy, NamesTheProgramHasNoConstructorForAnswerWithAnError)
{
    // Subsystems not built yet, and any other name while no class factory
    // loads names for the creator.
    const t_objects_hooks saved = g_objects_hooks;
    g_objects_hooks.newload = nullptr;
    for (const char *name : {"vpreset", "nosuchclass"}) {
        // Clearing the console for each name lets the check below count the errors of that name
        // alone.
        vyl::console::clear();
        EXPECT_EQ(newinstance(gensym(name), 0, nullptr), nullptr) << name;
        auto errors = posted_texts(POST_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0], std::string(name) + ": no constructor for this object in this program");
    }
    g_objects_hooks = saved;
}

TEST_F(Legacy, ALegacyClassNamedLikeACreatorEntryBecomesABoxClassWithThatConstructor)
{
    // A class of the creator's name "stripnote", as an old bundle of the
    // application would make it.
    static t_legacy_class holder = nullptr;
    g_next_name = "stripnote";
    if (!holder)
        freeobject(obj_new(&holder, as_method(describe_plain)));
    auto *c = reinterpret_cast<t_class *>(holder[0].m_sym);
    // describe_plain is the same function that gave a class outside the box names in the first
    // test. Only the name "stripnote" makes the difference here.
    EXPECT_TRUE(c->c_flags & CLASS_FLAG_BOX);
    // The pointers are equal because this class refers to the creator's own entry, unlike a
    // bundle's class, which keeps a copy of the loader's entry.
    EXPECT_EQ(c->c_newmess, getml(gensym("#N")->s_thing, gensym("stripnote")));
    EXPECT_EQ(class_getifloaded(_sym_(box), gensym("stripnote")), c);
}

TEST_F(Legacy, NewInstanceAsksTheCreator)
{
    // The creator's entry for the old name calls the MIDI objects'
    // constructor, through the objects' hooks.
    static t_object made{};
    static int calls = 0;
    const t_objects_hooks saved = g_objects_hooks;
    g_objects_hooks.stripnote_new = [] {
        ++calls;
        return static_cast<void *>(&made);
    };
    EXPECT_EQ(newinstance(gensym("stripnote"), 0, nullptr), &made);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(posted_texts(POST_KIND_ERROR).empty());
    g_objects_hooks = saved;

    // Without an object bound to "#N" there is no creator to ask, and the result is null. TearDown
    // binds the symbol again.
    gensym("#N")->s_thing = nullptr;
    EXPECT_EQ(newinstance(gensym("stripnote"), 0, nullptr), nullptr);
}

TEST_F(Legacy, CommentOfTheNextInletOrOutletBoxIsKept)
{
    t_atom av[2];
    atom_setsym(av, gensym("left"));
    atom_setlong(av + 1, 2);
    t_messlist *e = getml(gensym("#N")->s_thing, gensym("comlet"));
    typedmess_fun(gensym("#N")->s_thing, e, gensym("comlet"), 2, av);
    t_binbuf *kept = legacy_comlet_buffer();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(binbuf_countatoms(kept), 2);
    // These two together are the reading position. Each binbuf_getatom moves them on, so the
    // second call yields the 2 and not "left" again; both must start at zero.
    long typeindex = 0;
    long valueoffset = 0;
    t_atom a;
    binbuf_getatom(kept, &typeindex, &valueoffset, &a);
    EXPECT_EQ(atom_getsym(&a), gensym("left"));
    binbuf_getatom(kept, &typeindex, &valueoffset, &a);
    EXPECT_EQ(atom_getlong(&a), 2);
}

TEST_F(Legacy, VpatcherTakesThePatcherWaitingUnderPO)
{
    t_object waiting{};
    gensym("#PO")->s_thing = &waiting;
    EXPECT_EQ(vpatcher_new(10, 20, 110, 220), &waiting);
    // The binding has to be cleared once the patcher is taken, otherwise the symbol would go on
    // pointing at a local variable after the test.
    EXPECT_EQ(gensym("#PO")->s_thing, nullptr);
}

TEST_F(Legacy, StubsOfTheOldEditorReportThatTheyAreGone)
{
    EXPECT_EQ(ed_new(nullptr), nullptr);
    ed_settext(nullptr, nullptr, 0);
    ed_vis(nullptr);
    // The whole list is compared, so the order counts and an extra error from any stub would fail
    // the test.
    EXPECT_EQ(posted_texts(POST_KIND_ERROR),
              (std::vector<std::string>{"ed_new: no longer supported", "ed_settext: no longer supported",
                                        "ed_vis: no longer supported"}));
}

// Objects for the patcher functions of the old interface.
struct Walker {
    // The header comes first for the same reason as in Plain. The tests never set the counters to
    // zero and so rely on object_alloc handing out cleared memory.
    t_object ob;
    long understands_calls;
    long subpatcher_calls;
    t_object *child;
};

// The answer travels through rv and the returned pointer is ignored. The 1 stored here reaches the
// caller of newex_knows as -1.
void *walker_understands(Walker *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    ++x->understands_calls;
    atom_setlong(rv, 1);
    return nullptr;
}

void *walker_subpatcher(Walker *x, long index, void *)
{
    ++x->subpatcher_calls;
    return index == 0 ? x->child : nullptr;
}

// In this shape the index arrives as the only atom and the child goes back through rv. The count
// is tested first, so argv is not read when no argument was sent.
t_kernel_err walker_subpatcher_back(Walker *x, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    ++x->subpatcher_calls;
    atom_setobj(rv, argc == 1 && atom_getlong(argv) == 0 ? x->child : nullptr);
    return KERNEL_ERR_NONE;
}

// The subtype must match the signature of the function passed in, since it decides how the method
// is called. A null function leaves the class without a "subpatcher" method.
t_class *walker_class(const char *name, method subpatcher, int subtype)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Walker), nullptr, 0);
    class_addmethod(c, as_method(walker_understands), "understands", ATOMTYPE_GIMMEBACK, 0);
    if (subpatcher)
        class_addmethod(c, subpatcher, "subpatcher", subtype, 0);
    return c;
}

TEST_F(Legacy, ClassTestsOfTheOldInterface)
{
    struct Case {
        const char *classname;
        long patcher, newex, bpatcher;
    } cases[] = {{"jpatcher", 1, 0, 0}, {"newobj", 0, 1, 0}, {"bpatcher", 0, 0, 1}, {"other", 0, 0, 0}};
    for (const Case &c : cases) {
        t_class *cls = walker_class(c.classname, nullptr, 0);
        auto *x = static_cast<t_object *>(object_alloc(cls));
        EXPECT_EQ(ispatcher(x), c.patcher) << c.classname;
        EXPECT_EQ(isnewex(x), c.newex) << c.classname;
        EXPECT_EQ(isbpatcher(x), c.bpatcher) << c.classname;
        freeobject(x);
        class_free(cls);
    }
    EXPECT_EQ(ispatcher(nullptr) + isnewex(nullptr) + isbpatcher(nullptr), 0);
}

TEST_F(Legacy, NewexKnowsAsksOnlyNewobjBoxes)
{
    for (const char *name : {"newobj", "jpatcher"}) {
        t_class *cls = walker_class(name, nullptr, 0);
        auto *x = static_cast<Walker *>(object_alloc(cls));
        long known = newex_knows(&x->ob, gensym("bang"));
        if (std::string(name) == "newobj") {
            EXPECT_EQ(known, -1);
            EXPECT_EQ(x->understands_calls, 1);
        } else {
            EXPECT_EQ(known, 0);
            EXPECT_EQ(x->understands_calls, 0) << "nothing is sent";
        }
        freeobject(x);
        class_free(cls);
    }
}

TEST_F(Legacy, SubpatcherWalkFollowsEitherMethodShape)
{
    t_object child{};
    struct Case {
        const char *label;
        method fn;
        int type;
    } cases[] = {{"plain", as_method(walker_subpatcher), ATOMTYPE_CANT},
                 {"gimmeback", as_method(walker_subpatcher_back), ATOMTYPE_GIMMEBACK},
                 {"none", nullptr, 0}};
    for (const Case &c : cases) {
        t_class *cls = walker_class(fresh_name(c.label).c_str(), c.fn, c.type);
        auto *x = static_cast<Walker *>(object_alloc(cls));
        x->child = &child;
        // The first call asks for index 0 and returns the child; the second asks for 1 and returns
        // null. The index moves on after both, so it ends at 2, with one method call for each
        // step.
        long index = 0;
        t_object *first = object_subpatcher(&x->ob, &index, nullptr);
        t_object *second = object_subpatcher(&x->ob, &index, nullptr);
        if (c.fn) {
            EXPECT_EQ(first, &child) << c.label;
            EXPECT_EQ(second, nullptr) << c.label;
            EXPECT_EQ(index, 2) << c.label;
            EXPECT_EQ(x->subpatcher_calls, 2) << c.label;
        } else {
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(index, 0) << "the index stays";
        }
        freeobject(x);
        class_free(cls);
    }
}

TEST_F(Legacy, BoxNameRefusesMissingArguments)
{
    t_symbol *name = nullptr;
    EXPECT_EQ(patcher_boxname(nullptr, nullptr, &name), -1);
    t_object box{};
    EXPECT_EQ(patcher_boxname(nullptr, &box, nullptr), -1);
}

TEST_F(Legacy, EachPatcherWalkDoesNothingWithoutWindows)
{
    bool called = false;
    // The plus sign turns the lambda into a plain function pointer, which as_method can then
    // convert. The flag is passed by address because the lambda captures nothing.
    patcher_eachdo(as_method(+[](t_object *, void *flag) { *static_cast<bool *>(flag) = true; }), &called);
    EXPECT_FALSE(called);
}

} // namespace
