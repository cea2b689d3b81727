/*
 * The slots of the interface classes' start-up order that only the
 * application fills (see interface_slots.h).
 */
#include "interface_slots.h"

#include "vyl/jgraphics.h"
#include "vyl/internal/interface_classes.h"

namespace vyl::app {

void fill_interface_slots()
{
    interface_classes_fill("jgraphics_init", jgraphics_init);
}

} // namespace vyl::app
