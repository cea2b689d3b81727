// A stand-in attribute whose value is a list of atoms kept per owner, for
// the tests of the calls that reach attributes only through their getter
// and setter.
#ifndef VYL_TESTS_ATTR_ARGS_FIXTURES_H
#define VYL_TESTS_ATTR_ARGS_FIXTURES_H

#include <algorithm>
#include <map>
#include <vector>

#include "method_fixtures.h"
#include "vyl/internal/types.h"

namespace attrfixtures {

using fixtures::fake_attr;
using fixtures::probe;

inline std::map<void *, std::vector<t_atom>> &stored()
{
    static std::map<void *, std::vector<t_atom>> values;
    return values;
}

// Hands out values by the out-array protocol.
inline t_kernel_err list_getter(probe *x, fake_attr *, long *ac, t_atom **av)
{
    const std::vector<t_atom> &v = stored()[x];
    long n = static_cast<long>(v.size());
    if (*ac && *av)
        n = std::min(n, *ac);
    else if (n)
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(n * sizeof(t_atom)));
    std::copy(v.begin(), v.begin() + n, *av);
    *ac = n;
    return KERNEL_ERR_NONE;
}

inline t_kernel_err list_setter(probe *x, fake_attr *, long ac, t_atom *av)
{
    stored()[x].assign(av, av + ac);
    return KERNEL_ERR_NONE;
}

// A class attribute of that name holding a list per object.
inline fake_attr *add_list_attr(t_class *c, const char *name)
{
    fake_attr *attr = fixtures::make_value_attr(name);
    attr->getter = as_method(&list_getter);
    attr->setter = as_method(&list_setter);
    class_addattr(c, &attr->ob);
    return attr;
}

} // namespace attrfixtures

#endif
