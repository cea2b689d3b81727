/*
 * The number conversions of inlets: floats arriving where an int is taken,
 * and atom counts passed on to the calls that take a 16-bit count.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "outlet_internal.h"
#include "vyl/post.h"

namespace vyl::outlets {

t_atom_long truncate_toward_zero(double f)
{
    if (std::isnan(f))
        return 0;
    constexpr double top = 9223372036854775807.0; // rounds to 2^63
    if (f >= top)
        return std::numeric_limits<t_atom_long>::max();
    if (f <= -top)
        return std::numeric_limits<t_atom_long>::min();
    return static_cast<t_atom_long>(f);
}

short short_count(t_object *owner, long ac)
{
    constexpr long most = std::numeric_limits<short>::max();
    if (ac <= most)
        return static_cast<short>(ac < std::numeric_limits<short>::min() ? -1 : ac);
    object_error(owner, "list of %ld atoms cut to %ld", ac, most);
    return static_cast<short>(most);
}

} // namespace vyl::outlets
