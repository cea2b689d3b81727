/*
 * What the toolkit tells of the events it dispatches, through Vyl's
 * additions to it (cmake/juce-patches): listeners told of the begin and the
 * end of every event with the depth of the events open, the data a native
 * window hands along with its events, nested loops that run as the
 * outermost one, and the desktop's limit of deferred repaint areas.  This
 * is the one place that uses the additions: a toolkit built without them
 * (VYL_JUCE_PATCHED 0) tells nothing, listeners are never called, the
 * depth reads 0 and the limit 0.
 */
#ifndef VYL_APP_TOOLKIT_EVENTS_H
#define VYL_APP_TOOLKIT_EVENTS_H

#include <juce_events/juce_events.h>

namespace juce {
class ComponentPeer;
}

namespace vyl::toolkit {

#if VYL_JUCE_PATCHED
using EventContextListener = juce::EventContextListener;
#else
/* The listener's shape, for code that must build either way. */
class EventContextListener {
public:
    enum EventContextType { mouseEvent, keyEvent, menuEvent, paintEvent, windowEvent, messageEvent, timerEvent };
    virtual ~EventContextListener() = default;
    virtual void eventContextBegin(EventContextType type, void *data, int depth) = 0;
    virtual void eventContextEnd(int depth) = 0;
};
#endif

/* Message thread only; the message manager is made when missing. */
void add_event_context_listener(EventContextListener *listener);
void remove_event_context_listener(EventContextListener *listener);
void begin_event_context(EventContextListener::EventContextType type, void *data);
void end_event_context();

/* The number of events open now; any thread. */
int event_context_depth();

/* While it lives, a nested message loop runs as the outermost one: the
   depth starts again from 0, so the windows behind keep painting, and the
   old depth comes back however the scope is left. */
#if VYL_JUCE_PATCHED
using OutermostLoop = juce::MessageManager::ScopedOutermostLoop;
#else
struct OutermostLoop {
    OutermostLoop() {}
};
#endif

#if JUCE_MODULE_AVAILABLE_juce_gui_basics
/* The data the window's events hand along; null until set. */
void set_event_context_param(juce::ComponentPeer &peer, void *param);
void *event_context_param(const juce::ComponentPeer &peer);

/* How many separate areas a window keeps while its repaints wait. */
void set_max_deferred_paint_rects(int limit);
int max_deferred_paint_rects();
#endif

} // namespace vyl::toolkit

#endif
