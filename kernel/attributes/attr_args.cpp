/*
 * The "@name value..." arguments of object creation.  A constructor asks
 * attr_args_offset how many plain arguments precede the first attribute
 * argument, and calls attr_args_process last, after its defaults, so that
 * the attribute arguments override them.  Each attribute argument is sent to
 * the object as a message named after the attribute, so the same setter path
 * runs as for a message typed by the user.
 */
#include "vyl/internal/attr_args_scan.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

using namespace vyl::attrargs;

namespace {

void apply_attribute_argument(void *x, const AttributeArgument &arg)
{
    t_object *ob = static_cast<t_object *>(x);
    if (object_attr_usercanset(ob, arg.name)) {
        object_method_imp(x, arg.name, reinterpret_cast<void *>(static_cast<t_ptr_int>(arg.count)), arg.values,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    t_symbol *classname = object_classname(x);
    error("%s: \"%s\" is not a valid attribute argument", classname ? classname->s_name : "", arg.name->s_name);
}

} // namespace

long attr_args_offset(short ac, t_atom *av)
{
    if (!av || ac < 1)
        return ac;
    return first_attribute_argument(ac, av);
}

void attr_args_process(void *x, short ac, t_atom *av)
{
    if (!x || !av || ac < 1)
        return;
    for_each_attribute_argument(ac, av, [x](const AttributeArgument &arg) { apply_attribute_argument(x, arg); });
}

namespace vyl {
namespace attrargs {

t_symbol *attribute_argument_name(const t_atom &a)
{
    return gensym(a.a_w.w_sym->s_name + 1);
}

} // namespace attrargs
} // namespace vyl
