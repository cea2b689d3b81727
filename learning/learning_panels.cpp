/*
 * The patchers of the documentation's panels: made from attribute text,
 * without scroll bars, locked when asked; and a panel letting go of its
 * view.
 */
#include "vyl/internal/learning_panels.h"

#include <cstdarg>
#include <cstdio>

#include "vyl/attr_args.h"
#include "vyl/dictionary.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"

namespace vyl::learning {

t_object *panel_patcher(bool locked, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    t_dictionary *d = dictionary_sprintf("%s", text);
    if (!d)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    if (!patcher)
        return nullptr;
    if (locked)
        object_attr_setlong(patcher, gensym("locked"), 1);
    object_attr_setlong(patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(patcher, gensym("enablevscroll"), 0);
    return patcher;
}

void panel_disown(t_object *panel, t_object *view)
{
    if (!view)
        return;
    object_detach_byptr(panel, view);
    if (object_attr_getobj(view, gensym("owner")) == panel)
        object_attr_setobj(view, gensym("owner"), nullptr);
}

} // namespace vyl::learning
