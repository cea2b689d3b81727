/*
 * The side windows and small boxes that Vyl does not have: each class is
 * registered in its namespace so that it is found, and its constructor
 * says it is not available and makes nothing.  A document that holds one
 * of these boxes keeps it as a placeholder and saves it back unchanged.
 */
#include "vyl/internal/jwind.h"

#include "vyl/class.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

void *not_available(t_symbol *s, long, t_atom *)
{
    error("%s: not available yet", s ? s->s_name : "?");
    return nullptr;
}

void register_unavailable(const char *name, t_symbol *name_space)
{
    if (class_findbyname(name_space, gensym(name)))
        return;
    t_class *c = class_new(name, as_method(not_available), nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
    class_register(name_space, c);
}

} // namespace

void sornwind_initclass(void)
{
    register_unavailable("sornwind", _sym_(nobox));
}

void calendarwindow_unavailable_initclass(void)
{
    register_unavailable("calendarwindow", _sym_(box));
}
