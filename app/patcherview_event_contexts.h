/*
 * The listener that turns every event the toolkit dispatches into a kernel
 * event context of class "ui" (EVENTCONTEXT_CLASS_UI): pushed at the
 * event's begin with the variant of its kind (mouse, keyboard, command,
 * paint, window; none for messages and timers) and the event's data as
 * the object (a patcher window's view, through its window's event-context
 * parameter), popped at its end.  Code deep inside an interface event asks
 * eventcontext_get() what kind of event it serves.  The patcher view's
 * start of the toolkit will own the listener; until then the application
 * installs it at start-up.
 */
#ifndef VYL_APP_PATCHERVIEW_EVENT_CONTEXTS_H
#define VYL_APP_PATCHERVIEW_EVENT_CONTEXTS_H

#include "toolkit_events.h"

namespace vyl::app {

class PatcherviewEventContextListener final : public vyl::toolkit::EventContextListener {
public:
    void eventContextBegin(EventContextType type, void *data, int depth) override;
    void eventContextEnd(int depth) override;
};

/* Adds the one listener to the toolkit (once), and takes it away again. */
void install_patcherview_event_contexts();
void remove_patcherview_event_contexts();

} // namespace vyl::app

#endif
