/*
 * The short calls of the old plug-in interface: making inlets and outlets
 * by type name, sending an atom list as the message it spells, the
 * scheduler's time, the program's version and event number, and creating
 * an object by name through the legacy creator "#N".  Each is a thin layer
 * over the inlets, the outlets and the creator.
 */
#include <array>
#include <atomic>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/outlet.h"

namespace {

constexpr short kNumberedInletsMax = 9;

std::atomic<long> s_version{0};

t_symbol *symbol_or_null(const char *name)
{
    return name ? gensym(name) : nullptr;
}

using MethodNames = std::array<t_symbol *, kNumberedInletsMax + 1>;

/* prefix1 to prefix9 (slot 0 unused), spelled once: objects make these
   inlets by the thousand as a document loads. */
MethodNames method_names(const char *prefix)
{
    MethodNames names{};
    for (short n = 1; n <= kNumberedInletsMax; ++n) {
        char name[8];
        snprintf_zero(name, sizeof name, "%s%d", prefix, int(n));
        names[n] = gensym(name);
    }
    return names;
}

/* An inlet that takes `type` and calls the owner's method names[n];
   out of range gives no inlet. */
t_inlet *numbered_inlet(void *owner, short n, t_symbol *type, const MethodNames &names)
{
    if (n < 1 || n > kNumberedInletsMax) {
        error("- external object error:");
        error("inlet %ld out of range", long(n));
        return nullptr;
    }
    auto *ob = static_cast<t_object *>(owner);
    return c_inlet_new(ob, ob, type, names[n]);
}

} // namespace

void *newobject(void *classholder)
{
    auto list = static_cast<t_legacy_class>(classholder);
    return obj_new(&list, nullptr);
}

t_inlet *inlet_new(void *owner, const char *name)
{
    t_symbol *s = symbol_or_null(name);
    auto *ob = static_cast<t_object *>(owner);
    return c_inlet_new(ob, ob, s, s);
}

t_inlet *inlet4(void *owner, void *destination, const char *from, const char *to)
{
    return c_inlet_new(static_cast<t_object *>(owner), static_cast<t_object *>(destination), symbol_or_null(from),
                       symbol_or_null(to));
}

t_inlet *intin(void *owner, short n)
{
    static const MethodNames names = method_names("in");
    return numbered_inlet(owner, n, ps_int, names);
}

t_inlet *floatin(void *owner, short n)
{
    static const MethodNames names = method_names("ft");
    return numbered_inlet(owner, n, ps_float, names);
}

t_outlet *outlet_new(void *owner, const char *type)
{
    return c_outlet_new(static_cast<t_object *>(owner), symbol_or_null(type));
}

t_outlet *bangout(void *owner)
{
    return c_outlet_new(static_cast<t_object *>(owner), ps_bang);
}

t_outlet *intout(void *owner)
{
    return c_outlet_new(static_cast<t_object *>(owner), ps_int);
}

t_outlet *floatout(void *owner)
{
    return c_outlet_new(static_cast<t_object *>(owner), ps_float);
}

t_outlet *listout(void *owner)
{
    return c_outlet_new(static_cast<t_object *>(owner), ps_list);
}

void *outlet_atoms(t_outlet *x, short argc, t_atom *argv)
{
    if (argc <= 0 || !argv)
        return nullptr;
    const t_atom &first = argv[0];
    if (argc == 1) {
        switch (first.a_type) {
        case ATOMTYPE_LONG:
            return outlet_int(x, first.a_w.w_long);
        case ATOMTYPE_FLOAT:
            return outlet_float(x, first.a_w.w_float);
        case ATOMTYPE_SYM:
            return outlet_anything(x, first.a_w.w_sym, 0, nullptr);
        default:
            return nullptr;
        }
    }
    switch (first.a_type) {
    case ATOMTYPE_LONG:
    case ATOMTYPE_FLOAT:
        return outlet_list(x, ps_list, argc, argv);
    case ATOMTYPE_SYM:
        return outlet_anything(x, first.a_w.w_sym, static_cast<short>(argc - 1), argv + 1);
    default:
        return nullptr;
    }
}

long getschedtime(void)
{
    return static_cast<long>(g_kernel_hooks.clock_now ? g_kernel_hooks.clock_now() : 0);
}

long gettime(void)
{
    return getschedtime();
}

long getexttime(void)
{
    return 0;
}

double gettime_forobject(t_object *x)
{
    double time = 0;
    if (g_kernel_hooks.object_time)
        g_kernel_hooks.object_time(x, &time);
    return time;
}

/* Only the default folder, path id 0, is known to the path layer so far. */
short defvolume(void)
{
    return 0;
}

long vylversion(void)
{
    return s_version.load(std::memory_order_relaxed);
}

void vylversion_set(long value)
{
    s_version.store(value & 0xffff, std::memory_order_relaxed);
}

void *newinstance(t_symbol *name, short argc, t_atom *argv)
{
    t_object *creator = _sym_(pound_N)->s_thing;
    if (!creator || !name)
        return nullptr;
    return typedmess(creator, name, argc, argv);
}

void evnum_incr(void) {}

/* The event contexts live in the scheduling layer; a kernel alone has
   none. */
long evnum_get(void)
{
    return g_kernel_hooks.event_number ? g_kernel_hooks.event_number() : 0;
}
