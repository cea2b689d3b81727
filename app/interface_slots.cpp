/*
 * The slots of the interface classes' start-up order that only the
 * application fills (see interface_slots.h).
 */
#include "interface_slots.h"

#include "vyl/bitwrap.h"
#if VYL_APP_WINDOWED
#include "vyl/internal/editor.h"
#endif
#include "vyl/internal/interface_classes.h"
#include "vyl/internal/sketch_image.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"
#include "vyl/quittask.h"

namespace vyl::app {

namespace {

void release_graphics(void *)
{
    jgraphics_shutdown();
    bitwrap_quit();
}

} // namespace

void fill_interface_slots()
{
    interface_classes_fill("jgraphics_init", jgraphics_init);
    // The image buffer class, the resampling tables and their release at
    // quitting belong to the drawing libraries, which the start-up does
    // not link.
    sketch_image_init();
    bitwrap_init();
    quittask_install(as_method(release_graphics), nullptr);
#if VYL_APP_WINDOWED
    // Text fields measure and draw with the editor's fonts.
    editor_install_text_drawing();
#endif
}

} // namespace vyl::app
