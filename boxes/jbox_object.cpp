/*
 * The object a box holds.  Only user-interface boxes exist so far, and each
 * is its own object; boxes that wrap an object made from text come with the
 * box record.
 */
#include "vyl/class.h"
#include "vyl/jbox.h"
#include "vyl/object.h"

t_object *jbox_get_object(t_object *box)
{
    return class_is_ui(object_class(box)) ? box : nullptr;
}
