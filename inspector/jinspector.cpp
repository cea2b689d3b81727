/*
 * The inspector's classes, registered in the interface classes' order.
 */
#include "vyl/internal/jinspector.h"

#include "vyl/internal/objectlist.h"

void jinspector_initclass(void)
{
    objectlist_initclass();
}
