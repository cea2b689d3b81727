// Fuzzes the text syntax of time values.  The first byte picks the time
// flags (every mode, the position and positive bits, and the refused
// ticks-only plus fixed-only word), the second a time signature; the rest
// is message text read into atoms, parsed on the global timeline,
// formatted in the unit found and in every unit, and parsed again.
// Besides the memory checkers: a parse answers 0 or -1, a refused flag
// word always -1, and a positive parse never gives a negative value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "vyl/internal/console.h"
#include "vyl/itm.h"
#include "vyl/scheduler.h"
#include "vyl/vyl.h"
#include "vyl/internal/atom.h"

namespace {

using vyl::fuzz::require;

constexpr long kMaxAtoms = 64;

constexpr long k_flags[] = {
    0,
    TIME_FLAGS_POSITION,
    TIME_FLAGS_TICKSONLY,
    TIME_FLAGS_FIXEDONLY,
    TIME_FLAGS_TICKSONLY | TIME_FLAGS_POSITION,
    TIME_FLAGS_POSITIVE,
    TIME_FLAGS_POSITIVE | TIME_FLAGS_TICKSONLY,
    TIME_FLAGS_TICKSONLY | TIME_FLAGS_FIXEDONLY,
};

constexpr const char *k_units[] = {"ms", "hh:mm:ss", "hz", "samples", "ticks", "bbu", "bars.beats.units",
                                   "notevalues", nullptr};

void format_and_reparse(t_itm *t, long flags, t_symbol *unit, double ms, double ticks)
{
    long argc = 0;
    t_atom *argv = nullptr;
    itm_format(t, flags, unit, &argc, &argv, ms, ticks);
    if (!argv)
        return;
    double rticks = 0.0, rms = 0.0;
    t_symbol *runit = nullptr;
    t_atom_long bbu[3] = {0, 0, 0};
    char written = 0;
    long r = itm_parse(t, argc, argv, flags, &rticks, &rms, &runit, bbu, &written);
    require(r == 0 || r == -1);
    sysmem_freeptr(argv);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    scheduler_init();
    itm_initclass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    long flags = k_flags[data[0] % (sizeof k_flags / sizeof k_flags[0])];
    long num = 1 + (data[1] & 0x0f);
    long denom = 1L << ((data[1] >> 4) % 12); // up to 2048: the largest is refused
    t_itm *t = itm_getglobal();
    itm_settimesignature(t, num, denom);

    std::unique_ptr<char[]> text(new char[size - 1]);
    std::memcpy(text.get(), data + 2, size - 2);
    text[size - 2] = 0;
    std::unique_ptr<t_atom[]> atoms(new t_atom[kMaxAtoms]);
    short count = 0;
    if (text_toatoms_sized(text.get(), &count, atoms.get(), kMaxAtoms) != KERNEL_ERR_NONE)
        return 0;

    double ticks = 0.0, ms = 0.0;
    t_symbol *unit = nullptr;
    t_atom_long bbu[3] = {0, 0, 0};
    char written = 0;
    long r = itm_parse(t, count, atoms.get(), flags, &ticks, &ms, &unit, bbu, &written);
    require(r == 0 || r == -1);
    if ((flags & TIME_FLAGS_TICKSONLY) && (flags & TIME_FLAGS_FIXEDONLY))
        require(r == -1);
    if (r == 0 && (flags & TIME_FLAGS_POSITIVE))
        require(!(ticks < 0.0) && !(ms < 0.0));
    if (r == 0) {
        format_and_reparse(t, flags, unit, ms, ticks);
        for (const char *u : k_units)
            format_and_reparse(t, flags, u ? gensym(u) : nullptr, ms, ticks);
        long bars = 0, beats = 0;
        double units = 0.0, back = 0.0;
        itm_tickstobarbeatunits(t, &bars, &beats, &units, flags & TIME_FLAGS_POSITION, ticks);
        itm_barbeatunitstoticks(t, bars, beats, &back, flags & TIME_FLAGS_POSITION, units);
    }
    vyl::console::clear();
    return 0;
}
