/*
 * The application as the kernel sees it: the object "vylapplication",
 * which owns the main-thread event pump, keeps its interval in step with
 * the application object's "eventinterval", and runs the nested message
 * loops of the message debugger and the quit sequence ("run", "quit").
 * The host (the toolkit's application, or the headless loop) gives the
 * pump its sinks and says how to run one slice of its message loop, how
 * to end the application and how to set the toolkit's limit of deferred
 * repaint areas (the application object's "setmaxdeferredpaintrects").
 */
#ifndef VYL_INTERNAL_VYLAPPLICATION_H
#define VYL_INTERNAL_VYLAPPLICATION_H

#include <functional>

#include "vyl/internal/event_pump.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/types.h"

namespace vyl::appshell {

struct AppHost {
    PumpSinks sinks;
    /* Runs the message loop for up to ms; false once the application is
       told to quit. */
    std::function<bool(int ms)> run_loop;
    /* Ends the application (the toolkit's quit). */
    std::function<void()> quit_application;
    /* Sets the toolkit desktop's limit of deferred repaint areas. */
    std::function<void(long limit)> set_max_deferred_paint_rects;
};

/* The host vylapplication_init gives the kernel object. */
void vylapplication_sethost(AppHost host);

/* The pump of the kernel object; null before vylapplication_init. */
MainThreadEventHandler *vylapplication_handler();

} // namespace vyl::appshell

void vylapplication_initclass(void);
/* Makes the one kernel object, reads "eventinterval" from the application
   object and asks for the first pass. */
void vylapplication_init(void);
/* Frees the kernel object and its pump (at shutdown). */
void vylapplication_shutdown(void);

#endif
