/*
 * The text syntax of time values: the units, the note-value table, the
 * parser that turns atoms (500, 4n, 1.2.240, 0:01:30.0, 100 hz, 1 30 ms)
 * into ticks, milliseconds, a unit and bars, beats and units, the
 * formatter that turns a value back into atoms, and the comparison of two
 * values.  The atoms come from user text: any input gives a value or -1.
 */
#include <cctype>
#include <cstring>

#include "itm_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/quickmap.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/itm.h"

namespace {

using namespace vyl::itm;

// A note name and its length at 480 ticks to the quarter note; read_symbol scales it to the
// resolution.
struct NoteRow {
    const char *name;
    t_atom_long ticks;
};

// Ascending ticks: number lookups take the first row at or above a value.
constexpr NoteRow k_notes[] = {
    {"128n", 15},  {"128nd", 22}, {"64n", 30},  {"32nt", 40},  {"64nd", 45}, {"32n", 60},
    {"16nt", 80},  {"32nd", 90},  {"16n", 120}, {"8nt", 160},  {"16nd", 180}, {"8n", 240},
    {"4nt", 320},  {"8nd", 360},  {"4n", 480},  {"2nt", 640},  {"4nd", 720}, {"2n", 960},
    {"1nt", 1280}, {"2nd", 1440}, {"1n", 1920}, {"1nd", 2880},
};

// Null until make_note_table has run, and until then note_ticks finds no name.
t_quickmap *s_notes = nullptr;

struct Units {
    t_symbol *ms, *hhmmss, *hz, *samples, *ticks, *bbu, *barsbeatsunits, *notevalues;
};

// Made on first use. The units are compared by symbol pointer throughout, so both sides of a
// comparison have to come from the symbol table.
const Units &units()
{
    static const Units u{gensym("ms"),    gensym("hh:mm:ss"), gensym("hz"),
                         gensym("samples"), gensym("ticks"), gensym("bbu"),
                         gensym("bars.beats.units"), gensym("notevalues")};
    return u;
}

// Two names stand for the same form, so both have to be accepted wherever bars are handled.
bool is_bbu(t_symbol *s)
{
    return s == units().bbu || s == units().barsbeatsunits;
}

bool is_number(const t_atom &a)
{
    return a.a_type == ATOMTYPE_LONG || a.a_type == ATOMTYPE_FLOAT;
}

// Plain keeps clock-like units in milliseconds and musical ones in ticks. The other two modes
// convert everything into ticks or into milliseconds.
enum class Mode { plain, ticksonly, fixedonly };

/* What one parse writes. */
struct Result {
    // ticks, ms and written are never null, since itm_parse puts locals in their place; unit and
    // bbu may be null and are tested before each write. The pointers belong to the caller, so a
    // copy of a Result writes to the same places.
    t_itm *t;
    long flags;
    Mode mode;
    double *ticks;
    double *ms;
    t_symbol **unit;
    t_atom_long *bbu;
    char *written;

    bool position() const { return flags & TIME_FLAGS_POSITION; }

    void set_unit(t_symbol *u) const
    {
        if (unit)
            *unit = u;
    }
    // The written mark is set even when the caller gave no room for the numbers.
    void set_bbu(long b, long k, t_atom_long u) const
    {
        if (bbu) {
            bbu[0] = b;
            bbu[1] = k;
            bbu[2] = u;
        }
        *written = 1;
    }
    /* Bars, beats and whole units of the ticks. */
    void bbu_from_ticks() const
    {
        // Reads the tick value through the pointer, so the ticks have to be stored before this is
        // called.
        long b = 0, k = 0;
        double u = 0.0;
        itm_tickstobarbeatunits(t, &b, &k, &u, position() ? 1 : 0, *ticks);
        set_bbu(b, k, to_long(u));
    }
    double ticks_of_bbu(long b, long k, double u) const
    {
        double x = 0.0;
        itm_barbeatunitstoticks(t, b, k, &x, position() ? 1 : 0, u);
        return x;
    }
};

/* Reads up to n whole numbers joined by the given separators, the way the
   pattern "%ld<sep>%ld..." would; fields not present stay 0. */
void scan_longs(const char *text, const char *separators, long *out, int n)
{
    // Cleared up front because the scan may stop at any field: "1.2" gives 1, 2 and 0.
    for (int i = 0; i < n; ++i)
        out[i] = 0;
    const char *p = text;
    for (int i = 0; i < n; ++i) {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return;
        // Digits add up in a double, so a very long run of them cannot overflow an integer on the
        // way.
        double v = 0.0;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            v = v * 10.0 + (*p++ - '0');
        out[i] = static_cast<long>(to_long(negative ? -v : v));
        // A wrong separator ends the scan. The end of the text counts as one, so the pointer never
        // moves on past it.
        if (i + 1 < n && *p++ != separators[i])
            return;
    }
}

enum class Kind { notevalue, clocktime, bars, none };

/* The value of a symbol: ticks for note values and bars, ms for clock
   times. */
Kind read_symbol(const Result &r, t_symbol *s, double *value)
{
    const char *text = s->s_name;
    // The order of the tests decides the kind: an "n" anywhere makes a note value, even beside a
    // colon or a dot. An unknown name is still a note value, with the value 0.
    if (std::strchr(text, 'n')) {
        double ticks = 0.0;
        *value = note_ticks(s, &ticks) ? ticks * itm_getresolution() / k_plain_resolution : 0.0;
        return Kind::notevalue;
    }
    if (std::strchr(text, ':')) {
        long f[4];
        // "0:01:30.0" reads as 0, 1, 30 and 0, which is 60000 + 30000 = 90000 ms. The number after
        // the dot is whole milliseconds and not a decimal fraction.
        scan_longs(text, "::.", f, 4);
        *value = f[0] * 3600000.0 + f[1] * 60000.0 + f[2] * 1000.0 + static_cast<double>(f[3]);
        return Kind::clocktime;
    }
    if (std::strchr(text, '.')) {
        long f[3];
        scan_longs(text, "..", f, 3);
        // As a duration in 4/4 at 480 ticks, "1.2.240" is 1920 + 960 + 240 = 3120 ticks.
        r.set_bbu(f[0], f[1], f[2]);
        *value = r.ticks_of_bbu(f[0], f[1], static_cast<double>(f[2]));
        return Kind::bars;
    }
    // Text with none of the three marks is no time value, and symbol_parse reports it as a
    // failure.
    return Kind::none;
}

t_symbol *kind_unit(Kind k)
{
    switch (k) {
    case Kind::notevalue:
        return units().notevalues;
    case Kind::clocktime:
        return units().hhmmss;
    default:
        return units().bbu;
    }
}

/* A clock time followed by a fixed unit stays in milliseconds. */
bool symbol_parse(const Result &r, t_symbol *s, t_symbol *explicitunit)
{
    double value = 0.0;
    Kind kind = read_symbol(r, s, &value);
    if (kind == Kind::none)
        return false;
    // A unit written after the symbol overrides the one that its form implies.
    t_symbol *K = explicitunit ? explicitunit : kind_unit(kind);
    bool value_in_ms = kind == Kind::clocktime && (K == units().hhmmss || itm_isunitfixed(K));
    switch (r.mode) {
    case Mode::fixedonly:
        *r.ms = value_in_ms ? value : itm_tickstoms(r.t, value);
        // Only the clock format survives as a unit of its own in this mode; other units become
        // plain milliseconds.
        r.set_unit(K == units().hhmmss ? K : units().ms);
        break;
    case Mode::ticksonly:
        // At a tempo of 120, "0:00:01" is 1000 ms and is stored as 960 ticks.
        if (value_in_ms) {
            *r.ticks = itm_mstoticks(r.t, value);
            r.set_unit(units().ticks);
        } else {
            *r.ticks = value;
            // Works the bars out again from the ticks, which brings them into normal form: as a
            // duration in 4/4, "0.5.0" becomes 1 1 0.
            if (is_bbu(K))
                r.bbu_from_ticks();
            r.set_unit(K);
        }
        break;
    case Mode::plain:
        // These units are held in milliseconds, so a note value is converted. At a tempo of 120
        // and a resolution of 480, 4n with the unit hz is stored as 500 ms, which itm_format shows
        // as 2 hz.
        if (K == units().ms || K == units().hz || K == units().samples) {
            *r.ms = value_in_ms ? value : itm_tickstoms(r.t, value);
        } else if (K == units().hhmmss) {
            *r.ms = value;
        } else {
            *r.ticks = value;
            if (is_bbu(K))
                r.bbu_from_ticks();
        }
        r.set_unit(K);
        break;
    }
    return true;
}

double whole(const t_atom &a)
{
    // Lists hold whole numbers only: 1.9 counts as 1 and -1.9 as -1.
    return std::trunc(atom_getfloat(&a));
}

bool list_parse(const Result &r, long argc, const t_atom *argv, t_symbol *unit)
{
    // Numbers past the fourth are ignored. A non-number among the first four refuses the list
    // before anything is written.
    long n = argc < 4 ? argc : 4;
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    for (long i = 0; i < n; ++i) {
        if (!is_number(argv[i]))
            return false;
        v[i] = whole(argv[i]);
    }
    // The count decides what the numbers mean: two are minutes and seconds, three add hours in
    // front and four add milliseconds at the end. So 1 30 ms is 90000 ms.
    if (r.mode == Mode::fixedonly || (unit && itm_isunitfixed(unit))) {
        double h = 0.0, m = 0.0, s = 0.0, ms = 0.0;
        if (n >= 4) {
            h = v[0], m = v[1], s = v[2], ms = v[3];
        } else if (n == 3) {
            h = v[0], m = v[1], s = v[2];
        } else {
            m = v[0], s = v[1];
        }
        double total = h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms;
        if (r.mode == Mode::ticksonly) {
            // A value held in ticks converts a fixed unit as it parses.
            *r.ticks = itm_mstoticks(r.t, total);
            r.set_unit(units().ticks);
            return true;
        }
        *r.ms = total;
        // Without a fixed unit in the text the value is labelled as a clock time, matching the way
        // it was read.
        r.set_unit(unit && itm_isunitfixed(unit) ? unit : units().hhmmss);
        return true;
    }
    long b = 0, k = 0, u = 0;
    // Three numbers are bars, beats and units, and a fourth is dropped. Two are beats and units,
    // with bars at 0.
    if (n >= 3) {
        b = static_cast<long>(to_long(v[0])), k = static_cast<long>(to_long(v[1])), u = static_cast<long>(to_long(v[2]));
    } else if (n == 2) {
        k = static_cast<long>(to_long(v[0])), u = static_cast<long>(to_long(v[1]));
    }
    r.set_bbu(b, k, u);
    *r.ticks = r.ticks_of_bbu(b, k, static_cast<double>(u));
    r.set_unit(unit ? unit : units().barsbeatsunits);
    return true;
}

/* A number followed by its unit. */
void number_with_unit(const Result &r, double n, t_symbol *U)
{
    // Stores a length in milliseconds the way the mode wants it; in ticks-only mode the written
    // unit is replaced by ticks as well.
    auto fixed_ms = [&](double ms, t_symbol *unit) {
        if (r.mode == Mode::ticksonly) {
            *r.ticks = itm_mstoticks(r.t, ms);
            r.set_unit(units().ticks);
        } else {
            *r.ms = ms;
            r.set_unit(unit);
        }
    };
    // A single number before the clock unit is a total in milliseconds and not a count of hours.
    if (U == units().ms || U == units().hhmmss) {
        fixed_ms(n, U);
    } else if (U == units().hz) {
        // A frequency is stored as its period: 100 hz is 10 ms. Zero is kept as 0 so that nothing
        // is divided by it.
        fixed_ms(n == 0.0 ? 0.0 : 1000.0 / n, U);
    } else if (U == units().samples) {
        fixed_ms(itm_sampstoms(r.t, n), U);
    } else if (r.mode == Mode::fixedonly) {
        *r.ms = U == units().ticks ? itm_tickstoms(r.t, n) : n;
        // Whatever musical unit was written, the value is now labelled as milliseconds.
        r.set_unit(units().ms);
    } else if (U == units().ticks) {
        *r.ticks = n;
        r.set_unit(U);
    } else if (is_bbu(U)) {
        *r.ticks = n;
        // A lone number with a bars unit is a count of ticks, so the three fields are worked out
        // from it.
        r.bbu_from_ticks();
        r.set_unit(U);
    } else {
        // A number with the unit notevalues is raised to the next note in the table: 100 becomes
        // 120, the length of 16n. Above 2880 there is no row and the value is 0.
        t_symbol *row = note_name(std::trunc(n));
        double ticks = 0.0;
        *r.ticks = row && note_ticks(row, &ticks) ? ticks : 0.0;
        r.set_unit(U);
    }
}

// Called with at least two atoms, the last of them the unit U, so argv[0] is always part of the
// value.
bool unit_parse(const Result &r, long argc, const t_atom *argv, t_symbol *U)
{
    const t_atom &first = argv[0];
    if (first.a_type == ATOMTYPE_SYM) {
        // A malformed symbol before a unit is no failure: the value stays 0.
        t_symbol *found = nullptr;
        // The copy has its own unit slot, so symbol_parse cannot set the caller's unit, while
        // ticks, ms and bars still go straight to the caller. The unit is then chosen below.
        Result inner = r;
        inner.unit = &found;
        if (first.a_w.w_sym)
            symbol_parse(inner, first.a_w.w_sym, U);
        if (itm_isunitfixed(U)) {
            r.set_unit(r.mode == Mode::ticksonly ? units().ticks : U);
        } else if (r.mode == Mode::fixedonly) {
            r.set_unit(found ? found : units().ms);
        } else {
            r.set_unit(U);
            // Here found is either U, with the bars already done, or null because the symbol could
            // not be read. In the second case the bars are filled from the ticks, which are still
            // 0.
            if (U != found && is_bbu(U))
                r.bbu_from_ticks();
        }
        return true;
    }
    if (argc == 2) {
        if (!is_number(first))
            return false;
        number_with_unit(r, atom_getfloat(&first), U);
        return true;
    }
    // The unit is left out of the count, so the list holds numbers only.
    return list_parse(r, argc - 1, argv, U);
}

} // namespace

namespace vyl {
namespace itm {

// Has to run before note names can be read; a second call does nothing.
void make_note_table()
{
    if (s_notes)
        return;
    s_notes = quickmap_new();
    // The tick count is stored in the pointer value itself, so the map's values own no memory.
    for (const NoteRow &row : k_notes)
        quickmap_add(s_notes, gensym(row.name), reinterpret_cast<void *>(static_cast<intptr_t>(row.ticks)));
    quickmap_readonly(s_notes, 1);
}

bool note_ticks(t_symbol *name, double *ticks)
{
    void *value = nullptr;
    // An unknown name returns false and leaves the caller's ticks as they were.
    if (!s_notes || quickmap_lookup_key1(s_notes, name, &value) != KERNEL_ERR_NONE)
        return false;
    *ticks = static_cast<double>(reinterpret_cast<intptr_t>(value));
    return true;
}

/* The row of a value, else the row of the smallest value above it. */
t_symbol *note_name(double ticks)
{
    // Written as a negated test so that a NaN is refused too. The upper limit is the last row of
    // the table.
    if (!(ticks >= -1.0) || ticks > 2880.0)
        return nullptr;
    // 100 finds 16n with 120, while -1 and 0 both find the first row, 128n.
    for (const NoteRow &row : k_notes)
        if (static_cast<double>(row.ticks) >= ticks)
            return gensym(row.name);
    return nullptr;
}

} // namespace itm
} // namespace vyl

// Decides whether the last atom of a list is taken as a unit. Any other symbol there is treated as
// part of the list, which then normally fails.
long itm_validunit(t_symbol *s)
{
    const Units &u = units();
    return s && (s == u.ms || s == u.hhmmss || s == u.hz || s == u.samples || s == u.ticks || s == u.bbu ||
                 s == u.barsbeatsunits || s == u.notevalues);
}

// True for the units whose value is held in ms, false for those held in ticks. A null unit counts
// as not fixed.
long itm_isunitfixed(t_symbol *s)
{
    const Units &u = units();
    return s && (s == u.ms || s == u.hz || s == u.hhmmss || s == u.samples);
}

// Returns 0 or -1. Ticks, ms and the written mark are cleared first, even for input that is
// refused; unit and bbu are written only when the parse succeeds. Any of the output pointers may
// be null.
long itm_parse(t_itm *t, long argc, t_atom *argv, long flags, double *ticks, double *ms, t_symbol **unit,
               t_atom_long *bbu, char *bbuwritten)
{
    double ticks_out = 0.0, ms_out = 0.0;
    char written = 0;
    double *tp = ticks ? ticks : &ticks_out;
    double *mp = ms ? ms : &ms_out;
    char *wp = bbuwritten ? bbuwritten : &written;
    *tp = 0.0;
    *mp = 0.0;
    *wp = 0;
    bool ticksonly = flags & TIME_FLAGS_TICKSONLY, fixedonly = flags & TIME_FLAGS_FIXEDONLY;
    // Ticks-only and fixed-only exclude each other, so a value that asks for both is refused.
    if ((ticksonly && fixedonly) || argc <= 0 || !argv)
        return -1;
    Result r{or_global(t), flags, ticksonly ? Mode::ticksonly : fixedonly ? Mode::fixedonly : Mode::plain,
             tp, mp, unit, bbu, wp};
    bool ok = false;
    const t_atom &last = argv[argc - 1];
    // A bare number has no unit to go by: 500 is 500 ms, or 500 ticks when only ticks are allowed.
    if (argc == 1) {
        if (is_number(argv[0])) {
            double n = atom_getfloat(argv);
            if (r.mode == Mode::ticksonly) {
                *tp = n;
                r.set_unit(units().ticks);
            } else {
                *mp = n;
                r.set_unit(units().ms);
            }
            ok = true;
        } else if (argv[0].a_type == ATOMTYPE_SYM && argv[0].a_w.w_sym) {
            ok = symbol_parse(r, argv[0].a_w.w_sym, nullptr);
        }
    } else if (last.a_type == ATOMTYPE_SYM && itm_validunit(last.a_w.w_sym)) {
        ok = unit_parse(r, argc, argv, last.a_w.w_sym);
    } else {
        // With no unit at the end the list is bars, beats and units, or a clock time in fixed-only
        // mode.
        ok = list_parse(r, argc, argv, nullptr);
    }
    if (!ok)
        return -1;
    // Applied last, so it also covers values that only became negative through a conversion.
    if (flags & TIME_FLAGS_POSITIVE) {
        if (*tp < 0.0)
            *tp = 0.0;
        if (*mp < 0.0)
            *mp = 0.0;
    }
    return 0;
}

void itm_format(t_itm *t, long flags, t_symbol *unit, long *argc, t_atom **argv, double ms, double ticks)
{
    t = or_global(t);
    const Units &u = units();
    if (!unit)
        unit = u.ms;
    // Room for the numbers plus one atom for the unit: four and one for a clock time, three and
    // one for bars, otherwise one and one. The flag for no units takes the last one away.
    long count = unit == u.hhmmss ? 5 : is_bbu(unit) ? 4 : 2;
    bool withunit = !(flags & TIME_FLAGS_NOUNITS);
    if (!withunit)
        --count;
    char alloc = 0;
    // When no atoms can be had nothing is written, which is why set_positiveminimum tests its
    // pointer afterwards.
    if (atom_alloc_array(count, argc, argv, &alloc) != KERNEL_ERR_NONE || !*argv)
        return;
    t_atom *a = *argv;
    if (unit == u.hhmmss) {
        // Each step takes its whole part off the rest: 5430250 ms gives 1 hour, 30 minutes, 30
        // seconds and 250 ms. list_parse reads four numbers back in the same order.
        double h = std::trunc(ms / 3600000.0);
        double rest = ms - h * 3600000.0;
        double m = std::trunc(rest / 60000.0);
        double s = std::trunc((rest - m * 60000.0) / 1000.0);
        atom_setlong(a, to_long(h));
        atom_setlong(a + 1, to_long(m));
        atom_setlong(a + 2, to_long(s));
        atom_setlong(a + 3, to_long(std::trunc(rest - m * 60000.0 - s * 1000.0)));
    } else if (is_bbu(unit)) {
        long b = 0, k = 0;
        double un = 0.0;
        itm_tickstobarbeatunits(t, &b, &k, &un, (flags & TIME_FLAGS_POSITION) ? 1 : 0, ticks);
        atom_setlong(a, b);
        atom_setlong(a + 1, k);
        atom_setlong(a + 2, to_long(un));
    } else if (unit == u.ticks) {
        atom_setfloat(a, ticks);
    } else if (unit == u.hz) {
        // Turns the stored period back into a frequency, so 10 ms reads as 100, and a period of 0
        // reads as 0.
        atom_setfloat(a, ms == 0.0 ? 0.0 : 1000.0 / ms);
    } else if (unit == u.samples) {
        atom_setfloat(a, itm_mstosamps(t, ms));
    } else if (unit == u.notevalues) {
        // Rounds up to a name in the table, so 500 ticks read as 2nt with 640. Lengths above 2880
        // have no name and read as 0.0.
        if (t_symbol *row = note_name(std::trunc(ticks)))
            atom_setsym(a, row);
        else
            atom_setfloat(a, 0.0);
    } else {
        atom_setfloat(a, ms);
    }
    // The unit goes last because that is where itm_parse looks for it.
    if (withunit)
        atom_setsym(a + count - 1, unit);
}

namespace {

long compare(double a, double b)
{
    return a > b ? 1 : a < b ? -1 : 0;
}

} // namespace

long itm_compare_times(t_itm *t, const t_itm_time *a, const t_itm_time *b)
{
    // A missing time gives 0, which a caller cannot tell from equal times.
    if (!a || !b)
        return 0;
    bool afixed = itm_isunitfixed(a->unit), bfixed = itm_isunitfixed(b->unit);
    // With equal units the stored numbers are compared directly, so tempo and rounding have no
    // say.
    if (a->unit == b->unit)
        return afixed ? compare(a->ms, b->ms) : compare(a->ticks, b->ticks);
    // The second time is converted into the measure of the first, at the timeline's tempo. At 120,
    // 500 ms against 480 ticks compares 500 with 500 and gives 0.
    if (afixed)
        return compare(a->ms, bfixed ? b->ms : itm_tickstoms(t, b->ticks));
    return compare(a->ticks, bfixed ? itm_mstoticks(t, b->ms) : b->ticks);
}
