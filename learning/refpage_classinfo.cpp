/*
 * Class information from reference pages: none is kept; an object's own
 * name for its page.
 */
#include "vyl/refpage.h"

#include "vyl/mess.h"
#include "vyl/symbol.h"

struct dictionary *object_refpage_get_class_info_fromclassname(t_symbol *classname)
{
    return nullptr;
}

void object_getrefpagefilename_ext(t_object *x, t_symbol *, char *buffer)
{
    if (!x || !buffer || !zgetfn(x, gensym("refpagename")))
        return;
    buffer[0] = '\0';
    object_method(x, gensym("refpagename"), buffer);
}
