/*
 * The value pipeline of a mapping: pickup (soft takeover), relative
 * encoders, the continuous response curve (range, exponent, steps) or the
 * trigger modes of press/release controls, then the setting of the
 * parameter and the start of its MIDI feedback.  A mapping over a range of
 * no width leaves its parameter alone rather than dividing by zero.
 */
#include <algorithm>
#include <cmath>

#include "param_hub_internal.h"
#include "parameter_map_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"

namespace vyl::params {
namespace {

// The tolerance is absolute, one double epsilon, so it absorbs rounding noise around 0 and nothing
// wider, whatever the size of the range being tested.
bool near_zero(double v)
{
    return std::fabs(v) <= k_map_epsilon;
}

double clamp01(double t)
{
    return t <= 0 ? 0 : std::min(t, 1.0);
}

// Reads the first atom of the value, normalized or in the parameter's own units. A NaN or infinity
// is stored in out before it is rejected, so use out only when the answer is true.
bool value_of(t_object *patcher, t_symbol *name, bool normalized, double *out)
{
    long count = 0;
    t_atom *atoms = nullptr;
    long err = normalized ? parameter_api_getnormalizedvalue(patcher, name, &count, &atoms)
                          : parameter_api_getvalue(patcher, name, &count, &atoms);
    bool ok = err == 0 && count > 0 && atoms;
    if (ok)
        *out = atom_getfloat(atoms);
    // The atoms are ours to free; the value was copied out above, so nothing refers to them
    // afterwards.
    sysmem_freeptr(atoms);
    return ok && std::isfinite(*out);
}

bool info_of(t_object *patcher, t_symbol *name, ApiInfo *info)
{
    return parameter_api_getinfo(patcher, name, info) == 0;
}

/* Steps of a relative encoder: +1..+6 and -1..-6 by mode; 0 for a code
   outside both ranges, the centre code included. */
long relative_steps(int32_t mode, t_atom_long code)
{
    struct Ranges {
        long down_first, up_first;
    };
    // Each run is six codes long. In mode 1, codes 1 to 6 give +1 to +6, while 127 - (122 + 6)
    // gives -1 and 122 gives -6.
    static const Ranges k_modes[] = {{122, 1}, {58, 65}, {10, 17}};
    if (mode < 1 || mode > 3)
        return 0;
    const Ranges &r = k_modes[mode - 1];
    if (code >= r.up_first && code <= r.up_first + 5)
        return code - r.up_first + 1;
    if (code >= r.down_first && code <= r.down_first + 5)
        return code - (r.down_first + 6);
    return 0;
}

} // namespace

double map_default_mapping(const MapInfo &m, double v)
{
    double x = near_zero(v) ? 0 : v;
    if (m.steps > 1)
        x = std::round(x * double(m.steps)) / double(m.steps);
    else if (m.steps == 1 && x > 0)
        return m.max;
    // Zero must leave before the logarithm below; a small value that the steps rounded down to 0
    // leaves here too.
    if (x == 0)
        return m.min;
    double y = std::fabs(m.scale - 1) <= k_map_epsilon ? x : std::exp(std::log(x) * m.scale);
    return m.min + (m.max - m.min) * y;
}

long map_default_trigger(t_object *patcher, const MapInfo &m, double v, double *out)
{
    const bool release = near_zero(v);
    double current = 0;
    switch (m.trigger) {
    case 0: // toggle
        // A press goes to the end farther from the current value, so a value set elsewhere still
        // toggles: 30 in 0..100 goes to 100. A tie in the middle goes to min.
        if (release || !value_of(patcher, m.destination, false, &current))
            return -1;
        *out = std::fabs(current - m.min) < std::fabs(current - m.max) ? m.max : m.min;
        return 0;
    case 1: // momentary switch
        *out = release ? m.min : m.max;
        return 0;
    case 2: { // cycle
        ApiInfo info = {};
        if (!info_of(patcher, m.destination, &info) || !value_of(patcher, m.destination, false, &current) ||
            release)
            return -1;
        // Type 0 flips between the ends; other types move by 1 towards max and wrap to min once
        // past it. Over 0..3, 2 gives 3 and 3 gives 0; over 3..0 the steps go down and 0 wraps to
        // 3.
        if (info.type == 0) {
            *out = std::fabs(current - m.min) < std::fabs(current - m.max) ? m.max : m.min;
        } else if (std::fabs(m.min - m.max) <= k_map_epsilon) {
            *out = current;
        } else if (m.max > m.min) {
            *out = current + 1 > m.max ? m.min : current + 1;
        } else {
            *out = current - 1 < m.max ? m.min : current - 1;
        }
        return 0;
    }
    case 3: // retrigger
        if (release || !value_of(patcher, m.destination, false, &current))
            return -1;
        *out = current;
        return 0;
    default:
        return -1;
    }
}

// Returns 0 to let v go on, perhaps altered, 1 to end the visit of the event, or k_map_skip.
// m.last keeps the raw control position rather than the altered v, since the next event is
// compared with it.
long map_apply_pickup(t_object *patcher, MapInfo &m, double *v)
{
    const double in = *v;
    if (m.pickup == 0) {
        m.last = in;
        return 0;
    }
    double n = 0;
    ApiInfo info = {};
    if (!value_of(patcher, m.destination, true, &n) || !info_of(patcher, m.destination, &info)) {
        m.last = in;
        return 1;
    }
    // lo and hi are the mapping's ends as fractions of the parameter's full range. For a parameter
    // of 0..100 mapped over 20..60 they are 0.2 and 0.6, and a normalized value of 0.3 puts p, the
    // matching control position, at 0.25.
    const double lo = near_zero(info.mmax - info.mmin) ? 0 : clamp01((m.min - info.mmin) / (info.mmax - info.mmin));
    const double hi = near_zero(info.mmax - info.mmin) ? 0 : clamp01((m.max - info.mmin) / (info.mmax - info.mmin));
    if (near_zero(hi - lo)) {
        m.last = in;
        return k_map_skip;
    }
    const double p = clamp01((n - lo) / (hi - lo));
    const double last = m.last;
    // The control takes over when it was at p, is at p now, or jumped across it between two
    // events: last 0.2 and in 0.3 lie on either side of 0.25.
    if (near_zero(last - p) || near_zero(in - p) || ((in - p) < 0) != ((last - p) < 0)) {
        m.last = in;
        return 0;
    }
    if (m.pickup == 1) {
        m.last = in;
        return 1;
    }
    if (m.pickup != 2)
        return 0;
    // Mode 2 does not wait: a control moving towards p nudges the parameter 0.002 beyond p in the
    // same direction, and otherwise the parameter is drawn part of the way to the control.
    const double d = in - last;
    if (near_zero(d)) {
        *v = (1 - 0.9) * in + 0.9 * p;
    } else if (d > 0 && p > in) {
        *v = p + 0.002;
    } else if (d < 0 && in > p) {
        *v = p - 0.002;
    } else {
        // The farther apart the two are, the more weight p gets, from 0.81 up to 0.9. With in 0.2
        // and p 0.7, f is 0.855 and v becomes 0.6275.
        const double f = (std::fabs(in - p) * 0.1 + 0.9) * 0.9;
        *v = (1 - f) * in + f * p;
    }
    m.last = in;
    return 0;
}

long map_apply_relative(t_object *patcher, const SourceEvent &e, const MapInfo &m, double *v)
{
    if (!(m.flags & MAP_CONTINUOUS) || m.relative == 0)
        return 0;
    const long k = relative_steps(m.relative, e.rawvalue);
    if (k == 0)
        return 1;
    double current = 0;
    if (!value_of(patcher, m.destination, false, &current))
        return 0;
    // The ends are sorted because std::clamp needs lo <= hi, and a mapping may have min above max.
    const double lo = std::min(m.min, m.max), hi = std::max(m.min, m.max), range = hi - lo;
    if (near_zero(range))
        return k_map_skip;
    current = std::clamp(current, lo, hi);
    // Faster turns grow steeply: 1 step moves by 1, 2 by 4, 3 by 8 and 6 by 20, in parameter units
    // before the scaling for small ranges below.
    double step = std::labs(k) == 1 ? 1 : 4.0 * double(std::labs(k) - 1);
    if (k < 0)
        step = -step;
    // Over 0..10, 3 steps move by 8 * 0.1 = 0.8, so 5 becomes 5.8 and v is 0.58.
    if (range <= 20)
        step *= range > 1 ? 0.1 : 0.01;
    *v = clamp01((current - lo) / range + step / range);
    return 0;
}

void map_apply_event(t_object *table, SourceEvent &e, std::vector<MapInfo> &maps)
{
    t_object *patcher = map_table_patcher(table);
    for (MapInfo &m : maps) {
        double v = e.value;
        const double last = m.last;
        long stop = map_apply_pickup(patcher, m, &v);
        if (!stop)
            stop = map_apply_relative(patcher, e, m, &v);
        // Stored before stop is looked at, so that a mapping still waiting for pickup remembers
        // where the control was; m is a copy, and the table's record would otherwise keep the old
        // position.
        if (m.last != last)
            map_store_last(table, m);
        if (stop == k_map_skip)
            continue;
        if (stop)
            return;
        double out = 0;
        if (e.source && e.source->custommap) {
            if (e.source->custommap(patcher, m, v, &out) != 0)
                continue;
        } else {
            out = map_default_mapping(m, v);
        }
        t_atom a;
        atom_setfloat(&a, out);
        if (parameter_api_setvalue(patcher, m.destination, 1, &a) == 0 && e.raw)
            map_feedback_after_event(table, m, *e.raw);
        e.result |= 1;
    }
}

} // namespace vyl::params
