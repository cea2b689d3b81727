/*
 * The font panel object and its lists of recent and favourite fonts
 * (vyl/internal/fontpanel.h).
 */
#include "vyl/internal/fontpanel.h"

#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/types.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

#if VYL_APPSHELL_FONTS
#include "vyl/internal/jgraphics_util.h"
#endif

namespace {

t_object *s_panel = nullptr;
t_dictionary *s_recent = nullptr;
t_dictionary *s_favourites = nullptr;

/* The targets wait for the panel's window. */
void fontpanel_set(t_object *, long, t_atom *, t_object *)
{
}

void fontpanel_show(t_object *x)
{
    object_post(x, "not available yet");
}

/* Without the graphics library no font is known to be fixed-width. */
bool fixed_width([[maybe_unused]] t_symbol *name)
{
#if VYL_APPSHELL_FONTS
    return jfont_isfixedwidth(name->s_name) != 0;
#else
    return false;
#endif
}

} // namespace

t_object *fontpanel_getinstance(void)
{
    if (s_panel)
        return s_panel;
    t_class *c = class_new("fontpanel", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
    class_addmethod(c, as_method(fontpanel_set), "set", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(fontpanel_show), "show", 0);
    class_register(gensym("nobox"), c);
    s_panel = static_cast<t_object *>(object_alloc(c));
    return s_panel;
}

t_dictionary *fontpanel_getrecent(long fixedwidthonly)
{
    if (!s_recent)
        s_recent = dictionary_new();
    if (!fixedwidthonly)
        return s_recent;
    t_dictionary *fixed = dictionary_new();
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(s_recent, &count, &keys);
    for (long i = 0; i < count; ++i)
        if (fixed_width(keys[i]))
            dictionary_appendlong(fixed, keys[i], 1);
    if (keys)
        dictionary_freekeys(s_recent, count, keys);
    return fixed;
}

t_dictionary *fontpanel_getfavorites(void)
{
    if (!s_favourites)
        s_favourites = dictionary_new();
    return s_favourites;
}

void fontpanel_addfavorite(t_symbol *name)
{
    if (!name || name == gensym("") || dictionary_hasentry(fontpanel_getfavorites(), name))
        return;
    dictionary_appendlong(fontpanel_getfavorites(), name, 1);
}
