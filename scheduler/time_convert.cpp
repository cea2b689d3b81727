/*
 * Conversions between ticks, milliseconds, samples and bars, beats and
 * units.  Tempo and sample rate come from a timeline's clock source.  The
 * plain tick and millisecond conversions count 480 ticks to the quarter
 * note whatever the resolution; bars and beats use the resolution.  Bars
 * come in three forms: durations counted from 0, absolute positions
 * counted from 1, and positions relative to the timeline's time-signature
 * origin.
 */
#include <cstdlib>

#include "itm_internal.h"
#include "vyl/internal/itm.h"

namespace {

using namespace vyl::itm;

// Lengths in ticks of one beat and one bar. When valid is false the conversions give zeros and do
// no arithmetic with the fields.
struct Signature {
    double beat = 0.0;
    double bar = 0.0;
    t_atom_long wholebeat = 0;
    long num = 0;
    bool valid = false;
};

Signature signature(long num, long denom)
{
    Signature s;
    if (num < 1 || denom < 1)
        return s;
    s.num = num;
    // A quarter note is one resolution long, so at a resolution of 480 a 6/8 signature has beats
    // of 240 ticks and bars of 1440.
    s.beat = itm_getresolution() * 4.0 / static_cast<double>(denom);
    s.bar = static_cast<double>(num) * s.beat;
    s.wholebeat = to_long(s.beat);
    // to_bbu takes a remainder by wholebeat, so a beat shorter than one tick has to be refused.
    s.valid = s.wholebeat >= 1;
    return s;
}

long clamp_long(double v)
{
    return static_cast<long>(to_long(v));
}

/* Ticks to bars, beats and whole units; p is 1 for the absolute position
   form, 0 for durations. */
void to_bbu(const Signature &s, long p, double x, long *bars, long *beats, double *units)
{
    *bars = *beats = 0;
    *units = 0.0;
    if (!s.valid || !std::isfinite(x))
        return;
    // Truncation is toward zero. In 4/4 at 480 ticks, 2500 gives n = 1 with 580 ticks left, so
    // beat 1 and 100 units: 1 1 100 as a duration, 2 2 100 as a position.
    double n = std::trunc(x / s.bar);
    // Units come from whole ticks only; to_relative adds the fraction back itself.
    t_atom_long rem = to_long(std::fabs(x)) % s.wholebeat;
    if (x >= 0.0) {
        *bars = clamp_long(n + p);
        *beats = clamp_long(std::trunc((x - n * s.bar) / s.beat + p));
        *units = static_cast<double>(rem);
    } else {
        *bars = clamp_long(n - p);
        *beats = clamp_long(std::trunc((s.num + p) - (std::fabs(x) - std::fabs(n) * s.bar) / s.beat));
        *units = rem ? s.beat - static_cast<double>(rem) : 0.0;
    }
}

// Reads b, k and u back into ticks. In 4/4 at 480 ticks the position 2 2 100 becomes 1 bar, 1 beat
// and 100 units, which is 1920 + 480 + 100 = 2500.
double from_bbu(const Signature &s, long p, double b, double k, double u)
{
    if (!s.valid)
        return 0.0;
    // Takes one off a count that starts at 1 but stops at 0, so beat 0 and beat 1 both mean the
    // first beat.
    auto drop = [](double v) { return v > 0.0 ? v - 1.0 : 0.0; };
    double bars = b, beats = k;
    if (b >= 0.0) {
        if (p) {
            bars = drop(bars);
            beats = drop(beats);
        }
        return bars * s.bar + beats * s.beat + u;
    }
    // Positions have no bar 0: bar -1 ends at tick 0. In 4/4 at 480 ticks, -1 4 380 gives 0 bars,
    // one beat back and 380 units forward, which is -100.
    if (p) {
        bars += 1.0;
        beats = drop(beats);
    }
    return -(std::fabs(bars) * s.bar) - std::max(s.num - beats, 0.0) * s.beat + u;
}

// A tick position together with the bar, beat and units that it is labelled with.
struct Origin {
    double position;
    long bar;
    long beat;
    double units;
};

Origin origin_of(const t_itm *t)
{
    return {t->originpos, static_cast<long>(t->originbar), static_cast<long>(t->originbeat), t->originunits};
}

// Measures the distance from the origin as a duration and adds the origin's labels to it. With bar
// 3 beat 1 at tick 1000 in 4/4, tick 3500 is 2500 away, or 1 1 100, and reads as bar 4, beat 2,
// 100 units.
void to_relative(const Signature &s, const Origin &o, double x, long *bars, long *beats, double *units)
{
    double d = x - o.position;
    long b = 0, k = 0;
    double u = 0.0;
    to_bbu(s, 0, d, &b, &k, &u);
    double r = itm_getresolution();
    double uu = o.units + u + (d - std::trunc(d));
    // Adding the origin's units can overflow: at a resolution of 480, 300 + 200 becomes one more
    // beat and 20 units.
    if (uu >= r) {
        ++k;
        uu -= r;
    }
    // Counted in doubles: an origin handed in by a clock source may be any long.
    double K = static_cast<double>(k) + o.beat;
    double B = static_cast<double>(b);
    // Beats count from 1 here, so in 4/4 beat 5 turns into beat 1 of the next bar. The test on num
    // keeps an invalid signature, whose num is 0, out of the division.
    if (s.num > 0 && K > s.num) {
        double extra = std::floor((K - 1.0) / s.num);
        B += extra;
        K -= extra * s.num;
    }
    *bars = clamp_long(B + o.bar);
    *beats = clamp_long(K);
    *units = uu;
}

double from_relative(const Signature &s, const Origin &o, long b, long k, double u)
{
    // Bars before the origin's bar are read as plain positions counted from 1.
    if (b < o.bar)
        return from_bbu(s, 1, b, k, u);
    double uu = u - o.units;
    double kk = static_cast<double>(k) - o.beat;
    // Borrows where to_relative carries: at a resolution of 480, 20 units less an origin of 100 is
    // -80, which becomes 400 and one beat fewer. A negative beat count then borrows a bar in the
    // same way.
    if (uu < 0.0) {
        kk -= 1.0;
        uu += itm_getresolution();
    }
    double bb = static_cast<double>(b) - o.bar;
    if (kk < 0.0) {
        bb -= 1.0;
        kk += s.num;
    }
    double x = from_bbu(s, 0, bb, kk, uu);
    // A result before the origin falls back to the plain position as well.
    return x >= 0.0 ? x + o.position : from_bbu(s, 1, b, k, u);
}

Signature signature_of(t_itm *t)
{
    // 4/4 stands unless timesig_of writes something else.
    long num = 4, denom = 4;
    timesig_of(t, &num, &denom);
    return signature(num, denom);
}

} // namespace

double itm_tickstoms(t_itm *t, double ticks)
{
    // At a tempo of 120, 480 ticks are one quarter note, or 500 ms.
    return ticks / k_plain_resolution * (60000.0 / tempo_of(or_global(t)));
}

double itm_mstoticks(t_itm *t, double ms)
{
    return tempo_of(or_global(t)) / 60000.0 * ms * k_plain_resolution;
}

double itm_mstosamps(t_itm *t, double ms)
{
    return sr_of(or_global(t)) * ms * 0.001;
}

double itm_sampstoms(t_itm *t, double samples)
{
    return samples / (sr_of(or_global(t)) * 0.001);
}

void itm_tickstosamps(t_itm *t, double ticks, double *samples, double *sr)
{
    // Unlike itm_tickstoms this counts by the resolution. The rate reported in sr is the full one,
    // while the product uses its whole part. Zero ticks is answered directly, so a tempo of 0
    // cannot turn it into 0 / 0.
    t = or_global(t);
    double rate = sr_of(t);
    if (sr)
        *sr = rate;
    if (!samples)
        return;
    *samples = ticks == 0.0 ? 0.0
                            : std::trunc(rate) * (ticks / (tempo_of(t) * itm_getresolution() / 60000.0) / 1000.0);
}

void itm_tickstobarbeatunits_timesig(long num, long denom, long *bars, long *beats, double *units, long position,
                                     double ticks)
{
    long b = 0, k = 0;
    double u = 0.0;
    // The results go through locals so that a caller may pass null for the ones it does not want.
    to_bbu(signature(num, denom), position ? 1 : 0, ticks, &b, &k, &u);
    if (bars)
        *bars = b;
    if (beats)
        *beats = k;
    if (units)
        *units = u;
}

void itm_barbeatunitstoticks_timesig(long num, long denom, long bars, long beats, double *ticks, long position,
                                     double units)
{
    if (ticks)
        *ticks = from_bbu(signature(num, denom), position ? 1 : 0, bars, beats, units);
}

void itm_tickstobarbeatunits(t_itm *t, long *bars, long *beats, double *units, long position, double ticks)
{
    t = or_global(t);
    long b = 0, k = 0;
    double u = 0.0;
    // The origin is a property of a timeline, so without one even a position is converted as a
    // duration.
    if (t && position)
        to_relative(signature_of(t), origin_of(t), ticks, &b, &k, &u);
    else
        to_bbu(signature_of(t), 0, ticks, &b, &k, &u);
    if (bars)
        *bars = b;
    if (beats)
        *beats = k;
    if (units)
        *units = u;
}

void itm_barbeatunitstoticks(t_itm *t, long bars, long beats, double *ticks, long position, double units)
{
    t = or_global(t);
    if (!ticks)
        return;
    // The same choice as in itm_tickstobarbeatunits, so that both directions use one form.
    if (t && position)
        *ticks = from_relative(signature_of(t), origin_of(t), bars, beats, units);
    else
        *ticks = from_bbu(signature_of(t), 0, bars, beats, units);
}
