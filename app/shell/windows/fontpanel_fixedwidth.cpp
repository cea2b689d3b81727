/*
 * The font panel's fixed-width fonts: the recent fonts that are, and a
 * name made fixed-width.  Apart from the lists, since only these need the
 * graphics library's fonts.
 */
#include "fontpanel_record.h"
#include "vyl/internal/fontpanel.h"

#include "vyl/object.h"
#include "vyl/symbol.h"

#if VYL_APPSHELL_FONTS
#include "vyl/internal/jgraphics_util.h"
#endif

namespace {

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

t_dictionary *fontpanel_getrecent(long fixedwidthonly)
{
    t_fontpanel *x = vyl::appshell::fontpanel_record();
    if (!fixedwidthonly)
        return x->recent;
    if (x->recentfixed)
        object_free(x->recentfixed);
    x->recentfixed = dictionary_clone(x->recent);
    for (t_symbol *key : vyl::appshell::keys_of(x->recentfixed))
        if (!fixed_width(key))
            dictionary_deleteentry(x->recentfixed, key);
    return x->recentfixed;
}

t_symbol *fontpanel_enforce_fixedwidth(t_symbol *name)
{
#if VYL_APPSHELL_FONTS
    if (name && fixed_width(name))
        return name;
    return gensym(jfont_get_default_fixedwidth_name());
#else
    return name;
#endif
}
