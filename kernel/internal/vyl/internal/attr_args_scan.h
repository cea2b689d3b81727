/*
 * The scan shared by the readers of "@name value..." argument lists: finding
 * the attribute arguments and the values that belong to each.
 */
#ifndef VYL_KERNEL_ATTR_ARGS_SCAN_H
#define VYL_KERNEL_ATTR_ARGS_SCAN_H

#include "vyl/types.h"

namespace vyl {
namespace attrargs {

/* One "@name" with the atoms after it, up to the next "@name" or the end. */
struct AttributeArgument {
    t_symbol *name; /* without the "@" */
    long count;
    t_atom *values;
};

/* A symbol of "@" and at least one more character. */
inline bool is_attribute_argument(const t_atom &a)
{
    return a.a_type == ATOMTYPE_SYM && a.a_w.w_sym && a.a_w.w_sym->s_name[0] == '@' &&
           a.a_w.w_sym->s_name[1] != '\0';
}

/* Index of the first attribute argument, or `ac` when there is none. */
inline long first_attribute_argument(long ac, const t_atom *av)
{
    long i = 0;
    while (i < ac && !is_attribute_argument(av[i]))
        ++i;
    return i;
}

t_symbol *attribute_argument_name(const t_atom &a);

/* Calls `visit` with every attribute argument that is not the last atom. */
template <typename Visit>
void for_each_attribute_argument(long ac, t_atom *av, Visit visit)
{
    long i = first_attribute_argument(ac, av);
    while (i < ac - 1) {
        long next = i + 1 + first_attribute_argument(ac - i - 1, av + i + 1);
        visit(AttributeArgument{attribute_argument_name(av[i]), next - i - 1, av + i + 1});
        i = next;
    }
}

} // namespace attrargs
} // namespace vyl

#endif
