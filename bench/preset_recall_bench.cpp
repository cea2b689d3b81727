// Recalling a preset slot that names 1,000 and 2,000 interface boxes, side
// by side in one run: a slot twice as long should take at most 2.2 times
// as long ("per_entry" stays near flat).
#include <benchmark/benchmark.h>

#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/preset.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/preset.h"
#include "vyl/vyl.h"

namespace {

// The jbox comes first, so a pointer to this struct also serves as the box and object pointer that
// the kernel calls expect. The one value is the state the slot keeps for each box.
struct Ui {
    t_jbox box;
    t_atom_long value;
};

t_class *s_ui = nullptr;

void ui_int(Ui *x, t_atom_long n)
{
    x->value = n;
}

// Answers "preset" by handing the current value to the preset being stored, so a later recall can
// return it through ui_int.
void ui_preset(Ui *x)
{
    preset_int(x, x->value);
}

void *ui_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Ui *>(object_alloc(s_ui));
    if (jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void ui_free(Ui *x)
{
    jbox_free(&x->box);
}

// The static initialiser registers the class once per process, so the run with 2,000 boxes reuses
// what the run with 1,000 set up.
void start()
{
    static bool started = [] {
        jpatcher_api_init();
        jpreset_initclass();
        s_ui = class_new("benchpresetui", as_method(ui_new), as_method(ui_free), sizeof(Ui), nullptr, ATOMTYPE_GIMME, 0);
        s_ui->c_flags |= CLASS_FLAG_NEWDICTIONARY;
        class_addmethod(s_ui, as_method(ui_int), "int", ATOMTYPE_LONG, 0);
        class_addmethod(s_ui, as_method(ui_preset), "preset", 0);
        jbox_initclass(s_ui, 0);
        class_register(gensym("box"), s_ui);
        return true;
    }();
    (void)started;
}

void BM_RecallSlot(benchmark::State &state)
{
    start();
    const long count = static_cast<long>(state.range(0));
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    for (long i = 0; i < count; ++i)
        newobject_sprintf(patcher, "@vylclass benchpresetui @patching_rect %ld 100 20 20", i);
    t_object *preset = newobject_sprintf(patcher, "@vylclass preset @patching_rect 0 0 100 40");
    // Slot 1 is filled before the timed loop, so only the recall of that slot is measured.
    object_method(preset, gensym("store"), 1L);
    for (auto _ : state)
        object_method(preset, gensym("int"), 1L);
    // The inverted rate gives time per box: a recall of 1,000 boxes that takes 500 microseconds
    // shows as 0.5 microseconds per entry.
    state.counters["per_entry"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    object_free(patcher);
}
BENCHMARK(BM_RecallSlot)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
