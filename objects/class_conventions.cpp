/*
 * Small helpers that carry the conventions every built-in class follows:
 * registration in "box" with its short alias, labels of context-menu
 * methods, and the box that constructor errors are posted on.
 */
#include "objects_internal.h"
#include "vyl/internal/common_symbols.h"

namespace vyl::objects {

void set_method_label(t_class *c, const char *selector, const char *text)
{
    auto *methods = reinterpret_cast<t_hashtab *>(class_extra_lookup(c, _sym_(methods)));
    t_object *m = nullptr;
    if (methods && hashtab_lookup(methods, gensym(selector), &m) == KERNEL_ERR_NONE && m)
        object_addattr_format(m, "label", _sym_(symbol), 0, "s", gensym(text));
}

t_object *building_box()
{
    return _sym_(pound_B)->s_thing;
}

t_class *register_box_class(t_class *c, const char *alias)
{
    if (!c || class_register(_sym_(box), c) != KERNEL_ERR_NONE)
        return nullptr;
    if (alias)
        class_alias(c, gensym(alias));
    return c;
}

} // namespace vyl::objects
