/*
 * Start-up of the attribute classes: the four storage classes and the two
 * filter classes, made in the order of the object system.  The filter class
 * "attr_filter_clip" carries offset attributes, so "attr_offset" exists
 * before it.
 */
#include "attribute_internal.h"
#include "vyl/internal/attribute.h"

void attr_init(void)
{
    vyl::attribute::symbols();
    attribute_initclass();
    attribute_threadspecific_initclass();
    attr_offset_initclass();
    attr_offset_array_initclass();
    attr_filter_clip_initclass();
    attr_filter_proc_initclass();
}
