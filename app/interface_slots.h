/*
 * The slots of the interface classes' start-up order that only the
 * application fills: the start-up links no toolkit, so the libraries that
 * draw hand their initialisers over from here.
 */
#ifndef VYL_APP_INTERFACE_SLOTS_H
#define VYL_APP_INTERFACE_SLOTS_H

namespace vyl::app {

/* Fills them, registers the image buffer class and makes the resampling
   tables; before the main start-up, which runs the list. */
void fill_interface_slots();

} // namespace vyl::app

#endif
