/*
 * Start-up of the object system.  obex_init runs once, after the symbol
 * table and the heaps: it points the system layer's hooks at the kernel
 * (error posting, the small-block pool, the outlets' per-thread records),
 * then makes the kernel's own classes and tables in a fixed order: the
 * containers the class tables are built from, the class namespaces, the
 * registration tables, then the kernel's core classes, and last the
 * classes of the layers above through the start-up's hook
 * (startup/startup_hooks.cpp), so a kernel used alone still starts.
 * Every other class is made after it returns.
 */
#include <atomic>
#include <initializer_list>

#include "class_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/system_hooks.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/types.h"

t_messlist g_mess_nonmethod;
t_messlist g_mess_free;
t_messlist g_mess_attr_getdump;
t_messlist g_mess_attr_setvalueof;

std::atomic<bool> vyl::classes::g_kernel_started{false};

namespace {

std::atomic<bool> s_complete{false};

t_messlist static_entry(const char *name, method fn, char type)
{
    t_messlist entry{};
    entry.m_sym = gensym(name);
    entry.m_fun = fn;
    entry.m_type[0] = type;
    return entry;
}

void report_system_error(const char *text)
{
    error("%s", text);
}

void install_system_hooks()
{
    g_system_hooks.error = report_system_error;
    g_system_hooks.small_alloc = [](size_t size) -> void * { return sysmem_newptr(static_cast<t_ptr_size>(size)); };
    g_system_hooks.small_free = sysmem_freeptr;
    g_system_hooks.thread_end = outlet_thread_destroy;
}

void fill_static_entries()
{
    g_mess_nonmethod = static_entry("nonmethod", as_method(method_false), 0);
    g_mess_free = static_entry("free", as_method(object_free), 0);
    g_mess_attr_getdump = static_entry("g_mess_attr_getdump", as_method(object_attr_getdump), ATOMTYPE_GIMME);
    g_mess_attr_setvalueof =
        static_entry("g_mess_attr_setvalueof", as_method(object_attr_setvalueof), ATOMTYPE_GIMME);
}

void make_symbols()
{
    for (const char *name : {"default", "defaultname", "object_clone", "methods", "stdargs", "all", "time", "#S",
                             "stylenames", "parentstyle", "##fresh_#B##"})
        gensym(name);
}

void register_container_classes()
{
    for (t_class *c : {linklist_getclass(), hashtab_getclass(), hashtab_entry_getclass()})
        if (c)
            class_register(_sym_(nobox), c);
}

/* The kernel's core classes, in the order of the object system.  Each
   class that does not exist yet joins this list, at its place, once it
   does: the connection class "dll" (after "method_object"); the outlet
   cache (before "object_reference"). */
void make_core_classes()
{
    vyl::classes::method_object_initclass();
    attr_init();
    reg_object_init();
    object_reference_init();
}

} // namespace

long obex_init(void)
{
    if (vyl::classes::g_kernel_started.exchange(true))
        return 0;
    install_system_hooks();
    rand_setseed(0);
    rerand();
    fill_static_entries();
    make_symbols();
    linklist_initclass();
    hashtab_initclass();
    if (!vyl::classes::class_namespaces_init()) {
        error("couldn't make class namespace");
        return -1;
    }
    register_container_classes();
    if (registration_init() != 0) {
        error("couldn't make registered object namespace");
        return -1;
    }
    make_core_classes();
    if (g_kernel_hooks.make_classes)
        g_kernel_hooks.make_classes();
    s_complete.store(true);
    return 0;
}

void obex_shutdown(void)
{
    if (g_kernel_hooks.shutdown)
        g_kernel_hooks.shutdown();
}

long obex_initialized(void)
{
    return vyl::classes::kernel_started() ? 1 : 0;
}

long obex_init_complete(void)
{
    return s_complete.load() ? 1 : 0;
}
