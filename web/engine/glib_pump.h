/*
 * GLib's main context (GTK's and the web engine's events) run on the
 * toolkit's message loop: the thread that runs that loop owns GTK.
 */
#ifndef VYL_WEB_GLIB_PUMP_H
#define VYL_WEB_GLIB_PUMP_H

namespace vyl::web {

/* Starts pumping the default main context from the message loop; the
   calling thread (the message thread) acquires it. */
void glib_pump_start();

/* Stops pumping and releases the context; what is still pending waits. */
void glib_pump_stop();

/* Runs what is ready now (at most a bounded number of iterations) and
   watches the context's descriptors and next timeout again. */
void glib_pump_run();

} // namespace vyl::web

#endif
