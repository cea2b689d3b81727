/*
 * Small helpers that carry the conventions every built-in class follows:
 * registration in "box" with its short alias, labels of context-menu
 * methods, methods the reference lists though nothing can send them, the
 * box that constructor errors are posted on, and the bound on what a box's
 * arguments may ask of memory.
 */
#include "objects_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/post.h"

namespace vyl::objects {

namespace {

t_object *method_object(t_class *c, const char *selector)
{
    auto *methods = reinterpret_cast<t_hashtab *>(class_extra_lookup(c, _sym_(methods)));
    t_object *m = nullptr;
    if (methods && hashtab_lookup(methods, gensym(selector), &m) == KERNEL_ERR_NONE)
        return m;
    return nullptr;
}

} // namespace

void set_method_label(t_class *c, const char *selector, const char *text)
{
    if (t_object *m = method_object(c, selector))
        object_addattr_format(m, "label", _sym_(symbol), 0, "s", gensym(text));
}

void set_method_documentable(t_class *c, const char *selector)
{
    if (t_object *m = method_object(c, selector))
        object_addattr_parse(m, "documentable", _sym_(long), 0, "1");
}

t_object *building_box()
{
    return _sym_(pound_B)->s_thing;
}

bool iolet_count_allowed(const char *classname, t_atom_long count, t_atom_long most)
{
    if (count <= most)
        return true;
    object_error(building_box(), "%s: %lld outlets asked for, at most %lld", classname, static_cast<long long>(count),
                 static_cast<long long>(most));
    return false;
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
