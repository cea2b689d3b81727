/*
 * Installing a described legacy class and making its objects.  c_install
 * turns the top installation record into a class record and a method list
 * (entry 0: the record and zeros, no 'obex' tag; then the collected
 * entries; then a terminator), registers it with its aliases and stores the
 * list in the caller's class holder.  Instances point at entry 1, as every
 * object does, so the record stays three words in front of their method
 * list pointer.
 *
 * The kernel remembers every list it made here, so that a legacy object's
 * class can be read through its header without trusting whatever another
 * layout keeps in entry 0.
 */
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "legacy_class_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/types.h"

namespace {

struct ListRegistry {
    std::shared_mutex lock;
    std::unordered_set<const t_messlist *> lists;
};

ListRegistry &registry()
{
    static ListRegistry *const r = new ListRegistry; /* outlives every static destructor */
    return *r;
}

t_class *record_of_list(t_legacy_class list)
{
    return list ? reinterpret_cast<t_class *>(list[0].m_sym) : nullptr;
}

t_class *new_class_record()
{
    auto *c = reinterpret_cast<t_class *>(sysmem_newptr(sizeof(t_class)));
    if (c)
        return c;
    g_vyl_memislow = 1;
    c = reinterpret_cast<t_class *>(sysmem_newptr(sizeof(t_class)));
    if (!c)
        cpost("out of memory while creating a class\n");
    return c;
}

/* Entry 0, the collected entries, the terminator. */
t_messlist *build_method_list(t_class *c, const t_install_record *r)
{
    t_ptr_int count = r->r_count + 2;
    auto *list = reinterpret_cast<t_messlist *>(sysmem_newptrclear(count * sizeof(t_messlist)));
    if (!list) {
        cpost("out of memory while creating a class\n");
        return nullptr;
    }
    list[0].m_sym = reinterpret_cast<t_symbol *>(c);
    std::memcpy(list + 1, *r->r_methods, r->r_count * sizeof(t_messlist));
    return list;
}

t_symbol *namespace_of(const t_class *c)
{
    return (c->c_flags & CLASS_FLAG_BOX) ? _sym_(box) : _sym_(nobox);
}

void register_aliases(t_class *c, const t_install_record *r)
{
    for (const t_install_alias *a = r->r_aliases; a; a = a->a_next)
        class_alias(c, a->a_name);
}

/* A bundle that made and registered its class itself: its aliases go to
   the class of the bundle's name, when there is one. */
void alias_self_registered(const t_install_record *r)
{
    t_symbol *name = vyl::legacy::strip_plugin_suffix(r->r_class.c_filename);
    if (t_class *c = name ? class_getifloaded(_sym_(box), name) : nullptr)
        register_aliases(c, r);
}

/* What the creator "#N" knows of the class: it then is a box class whose
   constructor is the creator's entry. */
void adopt_creator_entry(t_class *c)
{
    t_object *creator = _sym_(pound_N)->s_thing;
    if (t_messlist *entry = creator ? getml(creator, c->c_sym) : nullptr) {
        c->c_flags |= CLASS_FLAG_BOX;
        c->c_newmess = entry;
    }
}

/* The record that holds the list: a first installation takes the new
   record, a re-installation keeps the one the image named. */
t_class *settle_record(t_class *fresh, t_messlist *list, const t_install_record *r)
{
    if (r->r_class.c_messlist) {
        list[0] = r->r_class.c_messlist[0];
        sysmem_freeptr(fresh);
        return record_of_list(list);
    }
    fresh->c_messcount = r->r_count + 2;
    fresh->c_messlist = list;
    if (!fresh->c_newmess)
        fresh->c_newmess = list;
    return fresh;
}

/* A class loaded from a plug-in folder is a box class and may take its
   file's name as an alias; an application class is a box class when the
   creator makes objects of its name. */
void place_class(t_class *c, short loadingpath)
{
    class_setpath(c, loadingpath);
    if (loadingpath) {
        c->c_flags |= CLASS_FLAG_BOX;
        check_alias(c->c_filename, c->c_sym);
    } else {
        adopt_creator_entry(c);
    }
}

void install_class(t_install_record *r, t_legacy_class *holder)
{
    t_class *c = new_class_record();
    if (!c)
        return;
    *c = r->r_class;
    if ((c->c_flags & CLASS_FLAG_BOX) || r->r_loadingpath)
        vyl::legacy::add_simple_entry("c_install", gensym("sendbox"), as_method(object_sendbox), ATOMTYPE_GIMME);
    t_messlist *list = build_method_list(c, r);
    if (!list) {
        sysmem_freeptr(c);
        return;
    }
    c = settle_record(c, list, r);
    vyl::legacy::remember_list(list);
    *holder = list;
    place_class(c, r->r_loadingpath);
    class_doregister(namespace_of(c), c);
    register_aliases(c, r);
}

/* Installs the class on first use (the setup function describes it), then
   makes an instance. */
void *install_and_make(t_legacy_class *holder, method setupfn, bool box)
{
    if (!holder)
        return nullptr;
    if (!*holder) {
        c_setup(nullptr, nullptr, 0, nullptr);
        if (setupfn)
            reinterpret_cast<void (*)()>(setupfn)();
        if (t_install_record *r = install_current(); r && box)
            r->r_class.c_flags |= CLASS_FLAG_BOX;
        c_install(holder);
    }
    return c_newobject(*holder);
}

} // namespace

namespace vyl::legacy {

void remember_list(const t_messlist *list)
{
    std::unique_lock<std::shared_mutex> hold(registry().lock);
    registry().lists.insert(list);
}

} // namespace vyl::legacy

using namespace vyl;

t_atom_long c_install(t_legacy_class *holder)
{
    t_install_record *r = install_current();
    if (!r) {
        bug("c_install: no class is being installed");
        return 0;
    }
    t_atom_long result = r->r_result;
    if (!r->r_refused) {
        if (!holder)
            holder = r->r_holder;
        if (holder)
            install_class(r, holder);
        else
            alias_self_registered(r);
    }
    legacy::install_pop();
    return result;
}

void *obj_new(t_legacy_class *holder, method setupfn)
{
    return install_and_make(holder, setupfn, false);
}

void *box_obj_new(t_legacy_class *holder, method setupfn)
{
    return install_and_make(holder, setupfn, true);
}

void *c_newobject(t_legacy_class list)
{
    t_class *c = record_of_list(list);
    if (!c)
        return nullptr;
    c->c_messlist = list;
    return object_alloc(c);
}

t_class *legacy_class_of(const void *x)
{
    auto *ob = static_cast<const t_object *>(x);
    if (!ob || !ob->o_messlist)
        return nullptr;
    const t_messlist *zero = ob->o_messlist - 1;
    std::shared_lock<std::shared_mutex> hold(registry().lock);
    if (!registry().lists.count(zero))
        return nullptr;
    return record_of_list(const_cast<t_messlist *>(zero));
}
