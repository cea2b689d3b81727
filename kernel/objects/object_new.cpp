/*
 * Making objects by namespace and class name, or of a class already found:
 * with raw pointer-sized arguments handed to the constructor, or from
 * atoms, either through the typed call on the object creator "#N" or, for
 * dictionary-constructor classes, from one dictionary built from the
 * creation arguments.
 */
#include <cstring>

#include "class_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "variadic_words.h"

namespace {

// Largest count that fits the short taken by typedmess_fun; clamped_count holds longer argument
// lists to it.
constexpr long kShortMax = 32767;

// Yields null for a null class as well as for one without a "new" entry, so callers can pass a
// lookup result straight in and test only the answer.
method constructor_of(t_class *c)
{
    return c && c->c_newmess ? c->c_newmess->m_fun : nullptr;
}

/* The entry a typed construction calls: a cant constructor is reached
   through the class's typed wrapper for "new" when it has one. */
t_messlist *typed_constructor(t_class *c)
{
    // The first type slot alone tells a cant constructor. Without a wrapper the class's own entry
    // is still returned, so the result is never null once c_newmess is set.
    if (c->c_newmess->m_type[0] == ATOMTYPE_CANT)
        if (t_messlist *wrapper = class_typedwrapper_get(c, _sym_(new)))
            return wrapper;
    return c->c_newmess;
}

// A plain cast would wrap: 40000 would become a negative short. Here 40000 is reported and becomes
// 32767, while a negative count becomes 0 silently. The atoms past the limit stay in the array but
// are not counted.
short clamped_count(long argc, t_symbol *name)
{
    if (argc <= kShortMax)
        return static_cast<short>(argc < 0 ? 0 : argc);
    error("%s: %ld creation arguments, only the first %ld are used", name->s_name, argc, kShortMax);
    return static_cast<short>(kShortMax);
}

// The call is addressed to the object creator, not to the class, with the class name as the
// message symbol. Without a creator nothing is constructed and the result is null.
void *construct_typed(t_messlist *entry, t_symbol *name, long argc, t_atom *argv)
{
    t_object *creator = vyl::classes::object_creator();
    if (!creator)
        return nullptr;
    return typedmess_fun(creator, entry, name, clamped_count(argc, name), argv);
}

/* Atoms before the first attribute argument (a symbol beginning with '@'). */
long plain_argument_count(long argc, const t_atom *argv)
{
    for (long i = 0; i < argc; ++i)
        if (argv[i].a_type == ATOMTYPE_SYM && argv[i].a_w.w_sym->s_name[0] == '@')
            return i;
    return argc;
}

// The cloning comes from a hook, so while the hook is unset this gives null and a dictionary can
// only come from the creation arguments.
struct dictionary *class_prototype(t_class *c)
{
    return g_kernel_hooks.class_cloneprototype ? g_kernel_hooks.class_cloneprototype(c) : nullptr;
}

// A patcher is asked first whether it overrides the prototype for this class. Its answer is
// cloned, so stdargs and the constructor work on a separate dictionary and not on the one the
// patcher returned.
struct dictionary *prototype_copy(t_object *patcher, t_class *c)
{
    if (!patcher)
        return class_prototype(c);
    auto *overriding = static_cast<t_object *>(object_method(patcher, gensym("getoverriddenprototype"), c));
    if (overriding)
        return static_cast<struct dictionary *>(object_clone(overriding));
    return class_prototype(c);
}

void hand_to_stdargs(struct dictionary *d, t_class *c, long argc, t_atom *argv, long flags)
{
    t_symbol *stdargs = gensym("stdargs");
    if (!vyl::classes::class_answers(c, stdargs))
        return;
    // Bit 0 of the flags or the class's own flag passes the whole list. Otherwise the count stops
    // at the first attribute: for the atoms 1 2 @size 3 it is 2, though argv still points at the
    // full array.
    bool all = (flags & 1) || (c->c_flags & CLASS_FLAG_STDARGS_ALL);
    long count = all ? argc : plain_argument_count(argc, argv);
    vyl::native::call_words(class_method(c, stdargs), d, c->c_sym, reinterpret_cast<void *>(count), argv,
                            nullptr, nullptr, nullptr, nullptr, nullptr);
}

/* A dictionary made here is retained for the constructor call, so that it
   outlives a constructor that frees it; afterwards both references are
   dropped, or only ours when the constructor dropped the other. */
void release_made_dictionary(struct dictionary *d, bool retained)
{
    // The retain count has to be read before the first freeobject, which may already take the
    // dictionary away. With both references left the count is at least 2 and freeobject runs
    // twice; below 2 it runs once. A dictionary that could not be retained is also freed once.
    t_obex_record *r = retained ? object_obex_record(d) : nullptr;
    bool constructor_let_go = r && __atomic_load_n(&r->r_retaincount, __ATOMIC_ACQUIRE) < 2;
    freeobject(d);
    if (retained && !constructor_let_go)
        freeobject(d);
}

// The constructor receives exactly one atom, the dictionary, however many arguments came in. Only
// a dictionary made here is released afterwards; one supplied by the caller in argv stays the
// caller's.
void *construct_from_dictionary(t_class *c, t_messlist *entry, long argc, t_atom *argv, long flags)
{
    char created = 0;
    struct dictionary *d =
        object_dictionary_fromnewargs(_sym_(pound_P)->s_thing, c, argc, argv, flags, &created);
    if (!d)
        return nullptr;
    bool retained = created && object_retain(d) == KERNEL_ERR_NONE;
    t_atom arg;
    atom_setobj(&arg, d);
    t_symbol *dsym = _sym_(pound_D);
    // For UI classes the dictionary is bound to the symbol only while the constructor runs. The
    // earlier binding is put back afterwards, so a constructor that creates another UI object
    // finds its own dictionary there again.
    t_object *before = dsym->s_thing;
    bool ui = c->c_flags & CLASS_FLAG_UI;
    if (ui)
        dsym->s_thing = reinterpret_cast<t_object *>(d);
    void *x = construct_typed(entry, c->c_sym, 1, &arg);
    if (ui)
        dsym->s_thing = before;
    if (created)
        release_made_dictionary(d, retained);
    return x;
}

} // namespace

void *object_new_imp(t_symbol *name_space, t_symbol *classname, void *a1, void *a2, void *a3, void *a4, void *a5,
                     void *a6, void *a7, void *a8)
{
    // An unknown class and a class without a constructor end alike, in a null result.
    method fn = constructor_of(class_findbyname(name_space, classname));
    if (!fn)
        return nullptr;
    return vyl::native::call_words(fn, a1, a2, a3, a4, a5, a6, a7, a8, nullptr);
}

void *object_new(t_symbol *name_space, t_symbol *classname, ...)
{
    va_list ap;
    va_start(ap, classname);
    auto a = vyl::variadic_words<8>(ap);
    va_end(ap);
    return object_new_imp(name_space, classname, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

void *object_new_typed(t_symbol *name_space, t_symbol *classname, long argc, t_atom *argv)
{
    return object_new_typed_flags(name_space, classname, argc, argv, 0);
}

void *object_new_typed_flags(t_symbol *name_space, t_symbol *classname, long argc, t_atom *argv, long flags)
{
    return object_new_typed_class(class_findbyname(name_space, classname), argc, argv, flags);
}

void *object_new_typed_class(t_class *c, long argc, t_atom *argv, long flags)
{
    // This test also covers a null class and a missing c_newmess, both of which typed_constructor
    // dereferences unchecked, so it must come first.
    if (!constructor_of(c))
        return nullptr;
    t_messlist *entry = typed_constructor(c);
    if (c->c_flags & CLASS_FLAG_NEWDICTIONARY)
        return construct_from_dictionary(c, entry, argc, argv, flags);
    return construct_typed(entry, c->c_sym, argc, argv);
}

// The result is either the caller's own dictionary, taken from the first atom, or a new prototype
// copy. Only the copy sets *created, and nothing here clears it, so the caller must start it at 0
// to know whether it has a dictionary to release.
struct dictionary *object_dictionary_fromnewargs(t_object *patcher, t_class *c, long argc, t_atom *argv, long flags,
                                                 char *created)
{
    if (!c)
        return nullptr;
    struct dictionary *d = object_dictionaryarg(argc, argv);
    if (d) {
        if (g_kernel_hooks.dictionary_copyunique_defaults)
            g_kernel_hooks.dictionary_copyunique_defaults(d, c);
        // The dictionary atom is consumed, so stdargs sees just what follows it; with nothing
        // left, stdargs is not called.
        --argc;
        ++argv;
    } else {
        d = prototype_copy(patcher, c);
        if (!d)
            return nullptr;
        if (created)
            *created = 1;
    }
    if (argc > 0)
        hand_to_stdargs(d, c, argc, argv, flags);
    return d;
}

struct dictionary *object_dictionaryarg(long argc, t_atom *argv)
{
    if (argc < 1 || !argv || !atomisdictionary(argv))
        return nullptr;
    return static_cast<struct dictionary *>(atom_getobj(argv));
}

void object_zero(void *x) {}
