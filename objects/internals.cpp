/*
 * The registration tables of the built-in classes: the order in which
 * start-up registers them.  A step whose class is not part of the program
 * yet has no function and is skipped; the steps keep their places so that
 * each class joins at its own.
 */
#include "objects_internal.h"
#include "vyl/internal/error_listen.h"
#include "vyl/internal/expr.h"
#include "vyl/internal/ifthen.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/key.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/pvar.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/thispatcher.h"
#include "vyl/internal/through.h"

namespace {

/* "stripnote" comes from the MIDI objects, through the hooks. */
void stripnote_step()
{
    if (g_objects_hooks.stripnote_initclass)
        g_objects_hooks.stripnote_initclass();
}

/* So does the sequencer "seq". */
void seq_step()
{
    if (g_objects_hooks.midiseq_initclass)
        g_objects_hooks.midiseq_initclass();
}

/* And the score follower "follow". */
void follow_step()
{
    if (g_objects_hooks.follow_initclass)
        g_objects_hooks.follow_initclass();
}

struct Step {
    const char *registers; /* what the step registers, for readers */
    void (*init)(void);
};

/* vyl_internals_init, in this order. */
constexpr Step kInternals[] = {
    {"abs", abs_initclass},
    {"accum", accum_initclass},
    {"active", active_initclass},
    {"bag", bag_initclass},
    {"bangbang, alias b", bangbang_initclass},
    {"change", change_initclass},
    {"closebang", closebang_initclass},
    {"error", error_initclass},
    {"freebang", freebang_initclass},
    {"gate", gate_initclass},
    {"grab", grab_initclass},
    {"int, alias i", int_initclass},
    {"the arithmetic, comparison and logic operators", obj2_init},
    {"pack, alias list", pack_initclass},
    {"print", print_initclass},
    {"random", random_initclass},
    {"receive, alias r", receive_initclass},
    {"route and messfilt, route aliased routepass", route_initclass},
    {"send, alias s", send_initclass},
    {"sprintf", sprintf_initclass},
    {"savebang", savebang_initclass},
    {"select", select_initclass},
    {"stripnote", stripnote_step},
    {"switch", switch_initclass},
    {"through, in nobox", through_initclass},
    {"trigger, alias t", trigger_initclass},
    {"unpack", unpack_initclass},
    {"value, alias v", value_initclass},
};

/* The rest of the start-up's built-in class step, after vyl_internals_init. */
constexpr Step kAfterInternals[] = {
    {"menubar and its receiver class mbreceiver", menubar_initclass},
    {"loadbang", loadbang_initclass},
    {"expr", expr_initclass},
    {"follow", follow_step},
    {"if", ifthen_initclass},
    {"key and keyup", key_initclass},
    {"the MIDI port menus of the MIDI objects", nullptr},
    {"pcontrol", pcontrol_initclass},
    {"the parameter variable class", pvar_initclass},
    {"thispatcher", thispatcher_initclass},
    {"toolfile", nullptr},
    {"seq", seq_step},
    {"the menus of send, receive and through", nullptr},
};

template <size_t N>
void run(const Step (&steps)[N])
{
    for (const Step &step : steps)
        if (step.init)
            step.init();
}

} // namespace

void vyl_internals_init(void)
{
    run(kInternals);
    vyl_internals_midi_init();
}

void vyl_internals_midi_init(void)
{
    if (g_objects_hooks.midi_initclasses)
        g_objects_hooks.midi_initclasses();
}

void internals_initclass(void)
{
    vyl_internals_init();
    run(kAfterInternals);
}
