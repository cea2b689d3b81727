/*
 * Class information from reference pages: none is kept.
 */
#include "vyl/refpage.h"

struct dictionary *object_refpage_get_class_info_fromclassname(t_symbol *classname)
{
    return nullptr;
}
