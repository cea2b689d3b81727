/*
 * Registration of the JSON reader and writer classes: both are nobox
 * classes whose methods all take their own arguments (raw calls).
 */
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "json_internal.h"

namespace vyl::json {

t_class *register_raw_class(const char *name, method constructor, method destructor, long size,
                            std::initializer_list<RawMethod> methods)
{
    t_class *c = class_new(name, constructor, destructor, size, nullptr, 0);
    if (!c)
        return nullptr;
    for (const RawMethod &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    return c;
}

} // namespace vyl::json
