/*
 * Describing a legacy class.  Each class being described has an
 * installation record on a stack (loading one plug-in may install another
 * class): the bundle loader or obj_new pushes it, the plug-in's main
 * function fills it with setup or c_new and the add calls, and c_install
 * (legacy_class.cpp) turns it into a registered class.  Classes are
 * installed on the main thread, so the stack is a plain global.
 */
#include <cstring>

#include "hook_calls.h"
#include "legacy_class_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/legacy.h"

namespace {

// Top of the stack, linked downward through r_previous; null when no class is being described.
// Only install_push and install_pop change it, and other files read it through install_current.
t_install_record *s_top = nullptr;

constexpr short kInletMethodsMax = 9;
constexpr size_t kFileNameMax = 512;

/* The class name as the record knows it, for messages. */
const char *record_name(const t_install_record *r)
{
    // setup can report a refusal before c_new has stored a name, so the loader entry's selector
    // serves as the second choice.
    if (r->r_class.c_sym)
        return r->r_class.c_sym->s_name;
    if (r->r_loaderentry && r->r_loaderentry->m_sym)
        return r->r_loaderentry->m_sym->s_name;
    return "(unnamed)";
}

t_install_record *current_or_report(const char *caller)
{
    if (!s_top)
        bug("%s: no class is being installed", caller);
    return s_top;
}

void free_aliases(t_install_record *r)
{
    // The head is unlinked before it is freed, so a_next is never read from released memory.
    while (t_install_alias *a = r->r_aliases) {
        r->r_aliases = a->a_next;
        sysmem_freeptr(a);
    }
}

/* in1 ... in9 or ft1 ... ft9; a number out of range is reported and
   replaced by 1. */
t_symbol *inlet_selector(const char *prefix, short n)
{
    if (n < 1 || n > kInletMethodsMax) {
        error("inlet method out of range");
        n = 1;
    }
    // Room enough because n is now a single digit: "in9" takes four bytes with its terminator.
    char name[8];
    snprintf_zero(name, sizeof name, "%s%d", prefix, int(n));
    return gensym(name);
}

void copy_constructor_types(char types[8], int first, va_list ap)
{
    // Clears all eight bytes first, so codes left from an earlier use of the entry cannot follow a
    // shorter new list.
    std::memset(types, 0, 8);
    int code = first;
    // A 0 ends the list. The next code is fetched right after one is stored, so even a list that
    // fills the array must still be closed by a 0. Codes are read as int because smaller integers
    // are promoted when passed through "...".
    for (long i = 0; i < CLASS_CONSTRUCTOR_TYPES_MAX && code; ++i) {
        types[i] = static_cast<char>(code);
        code = va_arg(ap, int);
    }
}

/* An entry of the class being described, with its selector and function;
   null when none is described or memory runs out. */
t_messlist *new_entry(const char *caller, t_symbol *s, method fn)
{
    t_install_record *r = current_or_report(caller);
    t_messlist *entry = r ? install_add(r) : nullptr;
    if (entry) {
        entry->m_sym = s;
        entry->m_fun = fn;
    }
    return entry;
}

// Gives the class an entry of its own, so later changes to the loader's entry do not reach it.
t_messlist *copy_entry(const t_messlist *entry)
{
    auto *copy = reinterpret_cast<t_messlist *>(sysmem_newptr(sizeof(t_messlist)));
    if (copy)
        *copy = *entry;
    return copy;
}

} // namespace

namespace vyl::legacy {

t_install_record *install_push()
{
    auto *r = reinterpret_cast<t_install_record *>(sysmem_newptrclear(sizeof(t_install_record)));
    if (!r)
        return nullptr;
    r->r_methods = sysmem_newhandleclear(INSTALL_GROWTH * sizeof(t_messlist));
    if (!r->r_methods) {
        sysmem_freeptr(r);
        return nullptr;
    }
    // The stack changes only after both allocations have succeeded; a failed push leaves the outer
    // class on top.
    r->r_capacity = INSTALL_GROWTH;
    r->r_previous = s_top;
    s_top = r;
    return r;
}

void install_pop()
{
    t_install_record *r = s_top;
    if (!r)
        return;
    s_top = r->r_previous;
    install_free(r);
}

void add_entry(const char *caller, t_symbol *s, method fn, int first, va_list ap)
{
    t_messlist *entry = new_entry(caller, s, fn);
    int code = first;
    // Without an entry the loop ends before reading any argument. install_add zeroed the entry, so
    // the codes not given stay 0.
    for (long i = 0; entry && i < CLASS_METHOD_TYPES_MAX && code; ++i) {
        entry->m_type[i] = static_cast<char>(code);
        code = va_arg(ap, int);
    }
}

void add_simple_entry(const char *caller, t_symbol *s, method fn, int type)
{
    if (t_messlist *entry = new_entry(caller, s, fn))
        entry->m_type[0] = static_cast<char>(type);
}

// Works on a local copy, since the characters of a symbol are shared by everything that uses the
// name. The result is a symbol again, so callers can compare it by pointer.
t_symbol *strip_plugin_suffix(t_symbol *filename)
{
    if (!filename)
        return nullptr;
    char name[kFileNameMax];
    strncpy_zero(name, filename->s_name, sizeof name);
    hooks::strip_class_file_suffix(name);
    return gensym(name);
}

} // namespace vyl::legacy

using namespace vyl;

// The record pushed here stays on the stack until c_install pops it. obj_new passes no name, file
// or loader entry and leaves the setup function to describe the class.
void c_setup(t_messlist *loaderentry, t_symbol *name, short loadingpath, t_symbol *filename)
{
    t_install_record *r = legacy::install_push();
    if (!r) {
        cpost("out of memory while creating a class\n");
        return;
    }
    r->r_loaderentry = loaderentry;
    r->r_class.c_sym = name;
    r->r_class.c_filename = filename;
    r->r_loadingpath = loadingpath;
}

void setup(t_legacy_class *holder, method mnew, method mfree, long size, method mmenu, short type, ...)
{
    t_install_record *r = s_top;
    if (r && mmenu) {
        error("%s: old user interface objects not supported", record_name(r));
        // c_install still pops a refused record but registers nothing for it.
        r->r_refused = 1;
        return;
    }
    if (!r || !r->r_loaderentry) {
        bug("extern class install: no newmess defined");
        return;
    }
    t_messlist *entry = r->r_loaderentry;
    // Written into the loader's own entry, not a copy: the loader sees the constructor and its
    // argument codes too.
    entry->m_fun = mnew;
    va_list ap;
    va_start(ap, type);
    copy_constructor_types(entry->m_type, type, ap);
    va_end(ap);
    r->r_new = mnew;
    std::memcpy(r->r_newtypes, entry->m_type, sizeof r->r_newtypes);
    // Has to come before the flags are set below, because c_new zeroes them.
    c_new(entry->m_sym, mfree, size, 0, 0);
    r->r_holder = holder;
    r->r_class.c_flags = CLASS_FLAG_BOX | CLASS_FLAG_NOATTRIBUTES;
    // settle_record keeps this entry; only a class without one gets its method list as c_newmess.
    r->r_class.c_newmess = copy_entry(entry);
}

// Replaces the name and file name given to c_setup and clears the flags, so whatever must survive
// is set afterwards, as setup and install_and_make do. Methods and aliases live outside r_class
// and are kept.
void c_new(t_symbol *name, method mfree, long size, long bare, long noinlet)
{
    t_install_record *r = current_or_report("c_new");
    if (!r)
        return;
    t_class &c = r->r_class;
    c.c_sym = c.c_filename = name;
    c.c_freefun = mfree;
    c.c_size = size;
    c.c_tiny = bare ? 1 : 0;
    c.c_noinlet = static_cast<char>(noinlet);
    c.c_menufun = nullptr;
    /* The menu function's successors: flags and every later field. */
    std::memset(&c.c_flags, 0, sizeof(t_class) - offsetof(t_class, c_flags));
    if (name)
        hooks::ask_class_info(name, gensym("idlepriority"));
}

void addmess(method fn, const char *name, short type, ...)
{
    if (!name) {
        error("addmess: no message name");
        return;
    }
    va_list ap;
    va_start(ap, type);
    legacy::add_entry("addmess", gensym(name), fn, type, ap);
    va_end(ap);
}

void c_addmess(method fn, t_symbol *s, short type, ...)
{
    va_list ap;
    va_start(ap, type);
    legacy::add_entry("c_addmess", s, fn, type, ap);
    va_end(ap);
}

void addbang(method fn)
{
    legacy::add_simple_entry("addbang", ps_bang, fn, 0);
}

void addint(method fn)
{
    legacy::add_simple_entry("addint", ps_int, fn, ATOMTYPE_LONG);
}

void addfloat(method fn)
{
    legacy::add_simple_entry("addfloat", ps_float, fn, ATOMTYPE_FLOAT);
}

void addinx(method fn, short n)
{
    legacy::add_simple_entry("addinx", inlet_selector("in", n), fn, ATOMTYPE_LONG);
}

void addftx(method fn, short n)
{
    legacy::add_simple_entry("addftx", inlet_selector("ft", n), fn, ATOMTYPE_FLOAT);
}

void alias(const char *name)
{
    t_install_record *r = current_or_report("alias");
    if (!r || !name)
        return;
    auto *a = reinterpret_cast<t_install_alias *>(sysmem_newptrclear(sizeof(t_install_alias)));
    if (!a) {
        cpost("out of memory while creating a class\n");
        return;
    }
    a->a_name = gensym(name);
    // Walks the links rather than the nodes, so an empty list needs no special case. Appending at
    // the tail makes register_aliases see the aliases in the order they were added.
    t_install_alias **link = &r->r_aliases;
    while (*link)
        link = &(*link)->a_next;
    *link = a;
}

// A null argument leaves that name as it is. Call it after c_new, which overwrites both.
void class_setname(const char *name, const char *filename)
{
    t_install_record *r = current_or_report("class_setname");
    if (!r)
        return;
    if (name)
        r->r_class.c_sym = gensym(name);
    if (filename)
        r->r_class.c_filename = gensym(filename);
}

void class_noinlet(t_legacy_class c)
{
    // Entry 0 of an installed list carries the class record in its selector field, so this works
    // only once c_install has filled the holder.
    if (c)
        class_setnoinlet(reinterpret_cast<t_class *>(c->m_sym));
}

void class_setnoinlet(t_class *c)
{
    if (c)
        c->c_noinlet = 1;
}

t_messlist *install_add(t_install_record *x)
{
    if (!x)
        return nullptr;
    // The first growth comes with the add after INSTALL_GROWTH entries. The capacity is raised
    // only once the resize has succeeded, so a failure leaves the record usable as it was.
    if (x->r_count == x->r_capacity) {
        t_atom_long capacity = x->r_capacity + INSTALL_GROWTH;
        if (sysmem_resizehandle(x->r_methods, capacity * t_ptr_int(sizeof(t_messlist))) != KERNEL_ERR_NONE) {
            cpost("out of memory while creating a class\n");
            return nullptr;
        }
        x->r_capacity = capacity;
    }
    // The handle is dereferenced after the resize because the block may have moved. For the same
    // reason the returned pointer holds only until the next add.
    auto *entry = reinterpret_cast<t_messlist *>(*x->r_methods) + x->r_count++;
    std::memset(entry, 0, sizeof *entry);
    return entry;
}

// The constructor entry in r_class.c_newmess is not freed here, since install_class copies that
// pointer into the class record.
void install_free(t_install_record *x)
{
    if (!x)
        return;
    free_aliases(x);
    sysmem_freehandle(x->r_methods);
    sysmem_freeptr(x);
}

short install_loadingpath(void)
{
    // An empty stack gives 0, the same value that place_class treats as an application class.
    return s_top ? s_top->r_loadingpath : 0;
}

t_install_record *install_current(void)
{
    return s_top;
}

void check_alias(t_symbol *filename, t_symbol *classname)
{
    t_symbol *stripped = legacy::strip_plugin_suffix(filename);
    // A class "a" from a file whose stripped name is "b" gets the alias "b"; equal names add
    // nothing. place_class calls this before register_aliases runs, so the new alias is registered
    // in the same installation.
    if (stripped && stripped != classname && s_top)
        alias(stripped->s_name);
}

t_kernel_err box_class_register(t_class *c)
{
    if (!c)
        return KERNEL_ERR_INVALID_PTR;
    // With a record on the stack, the class takes its file name and path from there; otherwise it
    // is registered as passed. The record stays for c_install, which, given no holder, only adds
    // the aliases.
    if (t_install_record *r = s_top) {
        if (t_symbol *file = legacy::strip_plugin_suffix(r->r_class.c_filename))
            c->c_filename = file;
        class_setpath(c, r->r_loadingpath);
    }
    return class_doregister(_sym_(box), c);
}
