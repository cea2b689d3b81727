/*
 * The toolkit's event contexts (see toolkit_events.h): calls into the
 * additions, or nothing when the toolkit is built without them.
 */
#include "toolkit_events.h"

#if JUCE_MODULE_AVAILABLE_juce_gui_basics
#include <juce_gui_basics/juce_gui_basics.h>
#endif

namespace vyl::toolkit {

#if VYL_JUCE_PATCHED

// Passes event-context calls on to JUCE's message manager, and the per-window and repaint-limit
// calls to the peer and the desktop; the second half defines the same functions as stubs. Adding a
// listener and opening or closing a context create the manager if needed, while removal and the
// depth query only use one that exists. Each begin needs its matching end, or the depth stays
// raised.
void add_event_context_listener(EventContextListener *listener)
{
    juce::MessageManager::getInstance()->addEventContextListener(listener);
}

void remove_event_context_listener(EventContextListener *listener)
{
    // Removal may come during shutdown, after the manager is gone; creating a new one just to
    // remove a listener from it would be pointless.
    if (auto *mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->removeEventContextListener(listener);
}

void begin_event_context(EventContextListener::EventContextType type, void *data)
{
    juce::MessageManager::getInstance()->notifyBeginEventContext(type, data);
}

void end_event_context()
{
    juce::MessageManager::getInstance()->notifyEndEventContext();
}

int event_context_depth()
{
    auto *mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm ? mm->getEventContextDepth() : 0;
}

#if JUCE_MODULE_AVAILABLE_juce_gui_basics
void set_event_context_param(juce::ComponentPeer &peer, void *param)
{
    peer.setEventContextParam(param);
}

void *event_context_param(const juce::ComponentPeer &peer)
{
    return peer.getEventContextParam();
}

void set_max_deferred_paint_rects(int limit)
{
    juce::Desktop::getInstance().setMaxDeferredPaintRects(limit);
}

int max_deferred_paint_rects()
{
    return juce::Desktop::getInstance().getMaxDeferredPaintRects();
}
#endif

#else // the toolkit without the additions

// The signatures match those above, so callers build unchanged either way.
void add_event_context_listener(EventContextListener *) {}
void remove_event_context_listener(EventContextListener *) {}
void begin_event_context(EventContextListener::EventContextType, void *) {}
void end_event_context() {}

int event_context_depth()
{
    return 0;
}

#if JUCE_MODULE_AVAILABLE_juce_gui_basics
void set_event_context_param(juce::ComponentPeer &, void *) {}

void *event_context_param(const juce::ComponentPeer &)
{
    return nullptr;
}

void set_max_deferred_paint_rects(int) {}

// The setter drops its value, so this reads 0 whatever limit was asked for.
int max_deferred_paint_rects()
{
    return 0;
}
#endif

#endif

} // namespace vyl::toolkit
