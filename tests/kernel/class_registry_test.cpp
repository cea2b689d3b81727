// Class namespaces and registration: duplicates, the box namespace, lookup
// with and without suffix or case, aliases and copies, the read-only
// closing of a registered class, and the start-up of the object system.
#include <algorithm>

#include "class_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

using namespace classtest;

namespace {

// Registers classes in name spaces and checks what the look-ups, the registered record and the
// tables then show. Most tests make a class with probe_class or the registered helper, register
// it, and ask for it by symbol. Methods, attributes and paths that registration or aliasing should
// take into account must be set beforehand. A registered class belongs to its name space and is
// not freed by the test; one that was refused or taken out again is freed by hand.
class ClassRegistry : public ObjectSystem {};

t_symbol *sym(const std::string &s)
{
    return gensym(s.c_str());
}

void *value_method(t_object *, long *, t_atom **) { return nullptr; }
void *nothing(t_object *) { return nullptr; }

// The check does not stop the test, so the class comes back even if registration failed. Tests
// that expect a refusal or need to prepare the class first call class_register themselves.
t_class *registered(const char *stem, t_symbol *name_space)
{
    t_class *c = probe_class(stem);
    EXPECT_EQ(class_register(name_space, c), KERNEL_ERR_NONE);
    return c;
}

} // namespace

TEST_F(ClassRegistry, ADuplicateNameKeepsTheFirstClass)
{
    std::string name = fresh_name("dup");
    t_class *first = class_new(name.c_str(), nullptr, nullptr, sizeof(Probe), nullptr, 0);
    t_class *second = class_new(name.c_str(), nullptr, nullptr, sizeof(Probe), nullptr, 0);
    EXPECT_EQ(class_register(_sym_(nobox), first), KERNEL_ERR_NONE);
    EXPECT_EQ(class_register(_sym_(nobox), second), KERNEL_ERR_DUPLICATE);
    // A refused class stays with the caller, who has to free it; the first one now belongs to the
    // name space.
    class_free(second);
    EXPECT_EQ(class_getifloaded(_sym_(nobox), sym(name)), first);
    // A null name space finds the class registered in nobox.
    EXPECT_EQ(class_getifloaded(nullptr, sym(name)), first);
    EXPECT_EQ(class_register(nullptr, nullptr), KERNEL_ERR_INVALID_PTR);
}

// A name space keeps the classes its look-ups found between look-ups: a
// class registered after its name was asked for, and one taken out again,
// show in the next answer, in a name space of its own as in the usual ones.
TEST_F(ClassRegistry, LookupsFollowRegistrationAndRemoval)
{
    for (t_symbol *name_space : {_sym_(nobox), _sym_(box), gensym("classtest_lookups")}) {
        SCOPED_TRACE(name_space->s_name);
        t_class *c = probe_class("lookups");
        // Asking before registering matters: a miss that the name space remembered would hide the
        // class from the look-up after registration.
        EXPECT_EQ(class_getifloaded(name_space, c->c_sym), nullptr);
        ASSERT_EQ(class_register(name_space, c), KERNEL_ERR_NONE);
        EXPECT_EQ(class_getifloaded(name_space, c->c_sym), c);
        // Takes the entry out of the table without freeing the class, which is why c can still be
        // used and is freed at the end of the turn.
        ASSERT_EQ(hashtab_chuckkey(class_namespace_fromsym(name_space), c->c_sym), KERNEL_ERR_NONE);
        EXPECT_EQ(class_getifloaded(name_space, c->c_sym), nullptr);
        class_free(c);
    }
}

TEST_F(ClassRegistry, TheNamespaceItemFollowsTheLatestRegistration)
{
    t_class *c = probe_class("twospaces");
    EXPECT_EQ(class_namespace(c), gensym(""));
    // Null registers in nobox. A first registration is silent; the one in a second name space
    // below succeeds as well, but posts a warning that names both spaces.
    class_register(nullptr, c);
    EXPECT_EQ(class_namespace(c), _sym_(nobox));
    EXPECT_TRUE(posted_texts().empty());
    class_register(gensym("classtest_space"), c);
    EXPECT_EQ(class_namespace(c), gensym("classtest_space"));
    EXPECT_EQ(posted_texts(), std::vector<std::string>{"warning duplicate class registration for " +
                                                       std::string(c->c_sym->s_name) +
                                                       " (was nobox, registering classtest_space)"});
    // An instance has no name space of its own to ask for; the answer follows its class, so it is
    // the latest one.
    void *x = object_alloc(c);
    EXPECT_EQ(object_namespace(static_cast<t_object *>(x)), gensym("classtest_space"));
    freeobject(x);
    EXPECT_EQ(class_namespace(nullptr), gensym(""));
    EXPECT_EQ(object_namespace(nullptr), gensym(""));
}

TEST_F(ClassRegistry, BoxClassesGetTheirMarkAndSendbox)
{
    t_class *c = registered("boxed", _sym_(box));
    EXPECT_EQ(class_is_box(c), 1);
    // Nobody added sendbox: registering in the box name space did.
    EXPECT_EQ(class_method(c, gensym("sendbox")), as_method(object_sendbox));
    EXPECT_EQ(class_getifloaded(_sym_(box), c->c_sym), c);
    EXPECT_EQ(class_getifloaded(_sym_(nobox), c->c_sym), nullptr);

    t_class *again = class_new(c->c_sym->s_name, nullptr, nullptr, sizeof(Probe), nullptr, 0);
    // A second class of the same name is no error in the box name space, unlike nobox, which
    // answers KERNEL_ERR_DUPLICATE. In both, look-ups keep giving the first class.
    EXPECT_EQ(class_register(_sym_(box), again), KERNEL_ERR_NONE);
    EXPECT_EQ(class_getifloaded(_sym_(box), c->c_sym), c);
}

TEST_F(ClassRegistry, BoxClassesWithAValueBecomeParameterClasses)
{
    t_class *plain = registered("noval", _sym_(box));
    EXPECT_FALSE(plain->c_flags & CLASS_FLAG_PARAMETER);

    t_class *valued = probe_class("valued");
    // Both value methods must be in place before registration, because that is when the parameter
    // flag is decided.
    class_addmethod(valued, as_method(value_method), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(valued, as_method(value_method), "setvalueof", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), valued);
    EXPECT_TRUE(valued->c_flags & CLASS_FLAG_PARAMETER);

    t_class *declined = probe_class("declined");
    class_addmethod(declined, as_method(value_method), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(declined, as_method(value_method), "setvalueof", ATOMTYPE_CANT, 0);
    // This class has the same two methods as the one before; the parameter_enable attribute alone
    // keeps it from getting the flag.
    class_addattr(declined, fakeattr_new("parameter_enable"));
    class_register(_sym_(box), declined);
    EXPECT_FALSE(declined->c_flags & CLASS_FLAG_PARAMETER);
}

TEST_F(ClassRegistry, TheCreatorsArgumentTypesWin)
{
    std::string name = fresh_name("legacy");
    t_class *creator_class = probe_class("creator");
    // The creator class has a method named like the class to be registered, and the types of that
    // method are the ones expected to win.
    class_addmethod(creator_class, as_method(nothing), name.c_str(), ATOMTYPE_DEFLONG, ATOMTYPE_DEFSYM, 0);
    CreatorScope scope(creator_class);

    t_class *c = class_new(name.c_str(), as_method(nothing), nullptr, sizeof(Probe), nullptr, ATOMTYPE_GIMME, 0);
    class_register(_sym_(box), c);
    // ATOMTYPE_GIMME from class_new is gone: the constructor entry now reads ATOMTYPE_DEFLONG,
    // ATOMTYPE_DEFSYM, 0.
    EXPECT_EQ(c->c_newmess->m_type[0], ATOMTYPE_DEFLONG);
    EXPECT_EQ(c->c_newmess->m_type[1], ATOMTYPE_DEFSYM);
    EXPECT_EQ(c->c_newmess->m_type[2], 0);
}

TEST_F(ClassRegistry, LookupIgnoresTheBundleSuffixAndOptionallyCase)
{
    // The capital S makes the lower-case form differ from the real name, which the cases below
    // depend on.
    t_class *c = registered("Suffixed", _sym_(nobox));
    std::string name = c->c_sym->s_name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    struct Case {
        std::string given;
        bool exact, casefree;
    };
    // The .vyo suffix is cut off in either case, even when the name itself is matched exactly:
    // name.VYO is found by both kinds of look-up, lower.vyo just by the case-free ones. The
    // .vylpat suffix is not cut, so that name matches nothing.
    const Case cases[] = {
        {name, true, true},
        {name + ".vyo", true, true},
        {name + ".VYO", true, true},
        {name + ".vylpat", false, false},
        {lower, false, true},
        {lower + ".vyo", false, true},
        {"classtest_nothing_like_it", false, false},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(class_getifloaded(_sym_(nobox), sym(k.given)), k.exact ? c : nullptr) << k.given;
        EXPECT_EQ(class_getifloaded_casefree(_sym_(nobox), sym(k.given)), k.casefree ? c : nullptr) << k.given;
        EXPECT_EQ(class_findbyname(_sym_(nobox), sym(k.given)), k.exact ? c : nullptr) << k.given;
        EXPECT_EQ(class_findbyname_casefree(_sym_(nobox), sym(k.given)), k.casefree ? c : nullptr) << k.given;
    }
    EXPECT_EQ(class_getifloaded(_sym_(nobox), nullptr), nullptr);
    EXPECT_EQ(class_findbyname(_sym_(nobox), nullptr), nullptr);
}

TEST_F(ClassRegistry, PatcherNamesNeverLoad)
{
    // The two names give null in the box name space and also when no name space is given.
    for (const char *name : {"p", "patcher"}) {
        EXPECT_EQ(class_findbyname(_sym_(box), gensym(name)), nullptr) << name;
        EXPECT_EQ(class_findbyname(nullptr, gensym(name)), nullptr) << name;
    }
    EXPECT_EQ(class_load(gensym("classtest_not_anywhere")), -1);
}

TEST_F(ClassRegistry, AnAliasSharesTheRecordsTables)
{
    t_class *c = registered("aliased", _sym_(box));
    // The path is set before the alias is made, so that the alias can be seen to report it too.
    class_setpath(c, -7);
    t_symbol *alias = sym(fresh_name("alias"));
    EXPECT_EQ(class_alias(c, alias), KERNEL_ERR_NONE);
    t_class *a = class_getifloaded(_sym_(box), alias);
    ASSERT_NE(a, nullptr);
    // The alias is a second record with its own symbol, but its c_extra is the same pointer, so an
    // extra item stored through one record shows in the other. The file name stays that of the
    // original.
    EXPECT_NE(a, c);
    EXPECT_EQ(a->c_sym, alias);
    EXPECT_EQ(a->c_filename, c->c_filename);
    EXPECT_TRUE(a->c_flags & CLASS_FLAG_ALIAS);
    EXPECT_EQ(a->c_extra, c->c_extra);
    EXPECT_EQ(class_namespace(a), _sym_(box));
    EXPECT_EQ(class_getpath(a), -7);
    // A repeated alias is refused even in the box name space, where registering a second class of
    // the same name is accepted.
    EXPECT_EQ(class_alias(c, alias), KERNEL_ERR_DUPLICATE);

    t_class *plain = registered("aliased_nobox", _sym_(nobox));
    t_symbol *plain_alias = sym(fresh_name("alias"));
    EXPECT_EQ(class_alias(plain, plain_alias), KERNEL_ERR_NONE);
    EXPECT_NE(class_getifloaded(_sym_(nobox), plain_alias), nullptr);
    EXPECT_EQ(class_alias(nullptr, plain_alias), KERNEL_ERR_INVALID_PTR);
}

TEST_F(ClassRegistry, ACopyIsRegisteredUnderItsNewName)
{
    t_class *c = registered("copied", _sym_(box));
    t_symbol *name = sym(fresh_name("copy"));
    EXPECT_EQ(class_copy(_sym_(box), c->c_sym, gensym("classtest_space"), name), KERNEL_ERR_NONE);
    t_class *copy = class_getifloaded(gensym("classtest_space"), name);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->c_flags & CLASS_FLAG_ALIAS);
    // The copy sits in a name space other than box and still has the box flag, so the flag was
    // taken from the source and not from where the copy is registered.
    EXPECT_TRUE(copy->c_flags & CLASS_FLAG_BOX);
    EXPECT_EQ(copy->c_size, c->c_size);

    t_symbol *same_space = sym(fresh_name("copy"));
    // A null target means the name space of the source, here box; for class_register null means
    // nobox.
    EXPECT_EQ(class_copy(_sym_(box), c->c_sym, nullptr, same_space), KERNEL_ERR_NONE);
    EXPECT_NE(class_getifloaded(_sym_(box), same_space), nullptr);
    EXPECT_EQ(class_copy(_sym_(box), gensym("classtest_no_such_class"), nullptr, name), KERNEL_ERR_GENERIC);
}

TEST_F(ClassRegistry, PathsAndExternals)
{
    t_class *c = registered("external", _sym_(box));
    EXPECT_EQ(class_getpath(c), 0);
    EXPECT_EQ(classname_isexternal(c->c_sym), 0);
    EXPECT_EQ(class_setpath(c, -3), KERNEL_ERR_NONE);
    EXPECT_EQ(class_getpath(c), -3);
    // A class counts as external once its path is not 0: 0 gives 0 and -3 gives 1.
    EXPECT_EQ(classname_isexternal(c->c_sym), 1);
    EXPECT_EQ(class_setpath(nullptr, -3), KERNEL_ERR_GENERIC);
    EXPECT_EQ(class_getpath(nullptr), 0);
}

TEST_F(ClassRegistry, ClassNamesOfANamespace)
{
    t_symbol *space = gensym("classtest_names");
    t_class *a = registered("listed_a", space);
    t_class *b = registered("listed_b", space);
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    EXPECT_EQ(class_namespace_getclassnames(space, &count, &names), KERNEL_ERR_NONE);
    // The symbols are copied because the array must be released by the caller. The symbols
    // themselves are not the caller's to free.
    std::vector<t_symbol *> got(names, names + count);
    // Looks for the two names instead of comparing whole lists, so the order in the table does not
    // matter.
    for (t_symbol *name : {a->c_sym, b->c_sym})
        EXPECT_NE(std::find(got.begin(), got.end(), name), got.end()) << name->s_name;
    EXPECT_EQ(std::find(got.begin(), got.end(), _sym_(nobox)), got.end());
    sysmem_freeptr(names);
}

TEST_F(ClassRegistry, RegistrationClosesTheClassesTables)
{
    t_class *c = probe_class("closing");
    class_addmethod(c, as_method(nothing), "bang", 0);
    class_addattr(c, fakeattr_new("size"));
    // A table stored as an ordinary extra item, to show that closing does not reach into it.
    class_extra_store(c, gensym("inner"), reinterpret_cast<t_object *>(hashtab_new(0)));
    class_register(_sym_(nobox), c);
    auto *extra = static_cast<t_hashtab *>(c->c_extra);
    auto *methods = static_cast<t_hashtab *>(c->c_methods);
    ASSERT_NE(methods, nullptr);
    // Registration puts the table from the extra items into c_methods itself, not a copy, so both
    // ways lead to the same method objects.
    EXPECT_EQ(reinterpret_cast<t_object *>(methods), class_extra_lookup(c, gensym("methods")));
    EXPECT_NE(extra->readonly, 0);
    EXPECT_NE(methods->readonly, 0);
    EXPECT_NE(static_cast<t_hashtab *>(c->c_attributes)->readonly, 0);
    EXPECT_EQ(reinterpret_cast<t_hashtab *>(class_extra_lookup(c, gensym("inner")))->readonly, 0)
        << "only the values of the attribute and method tables are closed";
}

TEST_F(ClassRegistry, DumpoutGettersForReadableAttributes)
{
    t_class *none = probe_class("noattrs");
    // Without attributes there is nothing to make getters for, and that is reported as an error.
    EXPECT_EQ(class_dumpout_wrap(none), KERNEL_ERR_GENERIC);
    class_free(none);

    t_class *c = probe_class("dumpout");
    class_addattr(c, fakeattr_new("size"));
    EXPECT_EQ(class_dumpout_wrap(c), KERNEL_ERR_NONE);
    // The attribute size becomes the method getsize. The getter is the shared object_attr_dumpout,
    // which has to work out the attribute from the selector.
    EXPECT_EQ(class_method(c, gensym("getsize")), as_method(object_attr_dumpout));
    class_free(c);

    t_object x{};
    // None of the three is "get" followed by a name: "get" has nothing after it, and the other two
    // do not begin with it.
    for (const char *selector : {"get", "gt", "size"})
        EXPECT_EQ(object_attr_dumpout(&x, gensym(selector), 0, nullptr), KERNEL_ERR_GENERIC) << selector;
}

TEST_F(ClassRegistry, StartingTwiceChangesNothing)
{
    t_class *method_objects = class_getifloaded(_sym_(nobox), gensym("method_object"));
    // Must stop on null, or the comparison after the second start would pass with null on both
    // sides.
    ASSERT_NE(method_objects, nullptr);
    EXPECT_EQ(obex_init(), 0);
    EXPECT_EQ(class_getifloaded(_sym_(nobox), gensym("method_object")), method_objects);
    EXPECT_EQ(obex_initialized(), 1);
    EXPECT_EQ(obex_init_complete(), 1);
    for (const char *name : {"linklist", "hashtab", "hashtab_entry", "method_object", "reg_object", "object_reference"})
        EXPECT_NE(class_getifloaded(_sym_(nobox), gensym(name)), nullptr) << name;
    EXPECT_EQ(g_mess_nonmethod.m_sym, gensym("nonmethod"));
    EXPECT_EQ(g_mess_free.m_fun, as_method(object_free));
    EXPECT_EQ(g_mess_attr_getdump.m_type[0], ATOMTYPE_GIMME);
}
