/*
 * The default colours of the global style as the interface definition file
 * and the colour themes carry them ("styledefaults").  The dictionary is
 * kept as given, so a theme saved now writes back what was read; the
 * global style takes its values from it once styles read default colours.
 */
#include "vyl/internal/jstyle.h"

#include "vyl/dictionary.h"
#include "vyl/object.h"

namespace {

t_dictionary *s_defaults = nullptr;

} // namespace

void style_defaultcolors_fromdictionary(t_dictionary *d)
{
    if (!d)
        return;
    t_dictionary *copy = dictionary_clone(d);
    if (!copy)
        return;
    if (s_defaults)
        object_free(s_defaults);
    s_defaults = copy;
}

void style_defaultcolors_appendtodictionary(t_dictionary *d)
{
    if (d && s_defaults)
        dictionary_merge_to_existing(s_defaults, d);
}
