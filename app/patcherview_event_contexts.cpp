/*
 * Kernel event contexts for the toolkit's events (see
 * patcherview_event_contexts.h).
 */
#include "patcherview_event_contexts.h"

#include <memory>

#include "vyl/internal/eventcontext.h"

namespace vyl::app {

namespace {

// Each begin call pushes one context and each end call pops one, while install and remove share
// this listener, whose null state means that none is registered.
std::unique_ptr<PatcherviewEventContextListener> s_listener;

} // namespace

void PatcherviewEventContextListener::eventContextBegin(EventContextType type, void *data, int)
{
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, eventcontext_ui_variant(type), 0, static_cast<t_object *>(data));
}

void PatcherviewEventContextListener::eventContextEnd(int)
{
    eventcontext_end();
}

void install_patcherview_event_contexts()
{
    if (s_listener)
        return;
    s_listener = std::make_unique<PatcherviewEventContextListener>();
    vyl::toolkit::add_event_context_listener(s_listener.get());
}

void remove_patcherview_event_contexts()
{
    if (!s_listener)
        return;
    // The toolkit was handed a raw pointer, so the listener is unregistered before the object
    // behind it is destroyed.
    vyl::toolkit::remove_event_context_listener(s_listener.get());
    s_listener.reset();
}

} // namespace vyl::app
