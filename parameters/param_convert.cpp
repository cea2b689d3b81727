/*
 * The three forms of a numeric parameter's value: the real value (the
 * owner's terms), the linear value (before the exponent curve) and the
 * distance (0 to 1 over the range); clipping and stepping.  A range whose
 * minimum equals its maximum has one value, the minimum, at distance 0.
 */
#include <cmath>

#include "param_object.h"
#include "vyl/internal/atom.h"

namespace vyl::params {

void bounds_of(const t_param_object *x, double *lo, double *hi)
{
    if (x->parameter_type == TYPE_ENUM) {
        *lo = 0.0;
        *hi = double(x->enum_count - 1);
    } else {
        *lo = x->parameter_mmin;
        *hi = x->parameter_mmax;
    }
}

double clamp_to(double v, double lo, double hi)
{
    return lo < v ? (v < hi ? v : hi) : lo;
}

/* Beyond the range of a 64-bit integer the nearest end of it, no number 0:
   the conversion itself would be undefined there. */
t_atom_long round_half_away(double v)
{
    return vyl::atoms::float_to_long(v >= 0.0 ? v + 0.5 : v - 0.5);
}

namespace {

/* The curve from lo to hi with the given power; a flat range has none. */
double curve(const t_param_object *x, double v, double power)
{
    double lo = 0.0, hi = 0.0;
    bounds_of(x, &lo, &hi);
    v = clamp_to(v, lo, hi);
    if (x->parameter_exponent == 1.0 || hi <= lo)
        return v;
    return lo + (hi - lo) * std::pow((v - lo) / (hi - lo), power);
}

} // namespace

double param_object_linear2real(t_param_object *x, double v)
{
    return curve(x, v, x->parameter_exponent);
}

double param_object_real2linear(t_param_object *x, double v)
{
    return curve(x, v, 1.0 / x->parameter_exponent);
}

double param_object_distance2real(t_param_object *x, double d)
{
    double lo = 0.0, hi = 0.0;
    bounds_of(x, &lo, &hi);
    d = clamp_to(d, 0.0, 1.0);
    double real = param_object_linear2real(x, lo + (hi - lo) * d);
    return x->parameter_type == TYPE_FLOAT ? real : double(round_half_away(real));
}

double param_object_real2distance(t_param_object *x, double v)
{
    double lo = 0.0, hi = 0.0;
    bounds_of(x, &lo, &hi);
    if (hi <= lo)
        return 0.0;
    double linear = param_object_real2linear(x, clamp_to(v, lo, hi));
    return (linear - lo) / (hi - lo);
}

double param_object_clip_and_step(t_param_object *x, double v)
{
    if (x->parameter_type == TYPE_ENUM) {
        double top = double(x->enum_count - 1);
        return v > 0.0 ? (v < top ? v : top) : 0.0;
    }
    if (!is_numeric(x))
        return v;
    double lo = x->parameter_mmin, hi = x->parameter_mmax;
    v = clamp_to(v, lo, hi);
    if (x->parameter_steps >= 2 && hi > lo) {
        double step = (hi - lo) / double(x->parameter_steps - 1);
        v = lo + double(round_half_away((v - lo) / step)) * step;
    }
    return v;
}

} // namespace vyl::params
