// Starts what the built-in object benchmarks need, once: the scheduling
// layer, the console store (with room for the rows the benchmarks post)
// and the built-in classes; and makes a built-in object from its box text.
#ifndef VYL_BENCH_BUILTIN_START_H
#define VYL_BENCH_BUILTIN_START_H

#include "vyl/internal/internals.h"
#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/common_symbols.h"

inline void start_builtins_once()
{
    static const bool started = [] {
        scheduler_init();
        sched_init();
        defer_init();
        vylwindow_initclass();
        vylwindow_setqueuesize(1 << 20);
        internals_initclass();
        return true;
    }();
    (void)started;
}

/* The object a box with this text makes ("route a b c d"). */
inline t_object *make_box(const char *text)
{
    short count = 0;
    t_atom atoms[16];
    text_toatoms(text, &count, atoms);
    return static_cast<t_object *>(object_new_typed(_sym_(box), atom_getsym(atoms), count - 1, atoms + 1));
}

#endif
