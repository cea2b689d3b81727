/*
 * The keyboard focus after a window that held it goes (see
 * focus_handover.h).  A question about a window's changes gives the focus
 * back to that window as it ends, and the window may then take a while to
 * go; or the question keeps the focus as it goes, when the window system
 * has focused another window before the answer.  The peer of that other
 * window can count itself focused already and so hears no focus-in; once
 * the first window has gone no component has the focus, and the keys
 * typed in the other reach its top-level window, not what it shows.  Only
 * after such a going, the window the system has focused takes the focus,
 * at the next report of a focus change or at its first key, whichever
 * comes first.
 */
#include "focus_handover.h"

namespace vyl::app {
namespace {

/* Listens to the focus reports only between a going with the focus and
   the next component that has the focus. */
class FocusHandover : private juce::FocusChangeListener, private juce::DeletedAtShutdown {
public:
    ~FocusHandover() override
    {
        stopListening();
        clearSingletonInstance();
    }

    void windowWentWithFocus()
    {
        if (listening)
            return;
        listening = true;
        juce::Desktop::getInstance().addFocusChangeListener(this);
    }

    void keyReached(juce::Component &window)
    {
        if (listening)
            takeFocus(window);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(FocusHandover)

private:
    void globalFocusChanged(juce::Component *focused) override
    {
        if (focused) {
            stopListening();
            return;
        }
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i) {
            juce::TopLevelWindow *window = juce::TopLevelWindow::getTopLevelWindow(i);
            juce::ComponentPeer *peer = window->getPeer();
            if (peer && window->isShowing() && peer->isFocused()) {
                takeFocus(*window);
                return;
            }
        }
    }

    /* What the window's activation does: the component that last had the
       focus in it takes it again. */
    void takeFocus(juce::Component &window)
    {
        if (juce::ComponentPeer *peer = window.getPeer())
            peer->handleFocusGain();
        if (juce::Component::getCurrentlyFocusedComponent())
            stopListening();
    }

    void stopListening()
    {
        if (!listening)
            return;
        listening = false;
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    }

    bool listening = false;
};

JUCE_IMPLEMENT_SINGLETON(FocusHandover)

} // namespace

void focus_handover_window_going(juce::Component &window)
{
    if (window.hasKeyboardFocus(true))
        FocusHandover::getInstance()->windowWentWithFocus();
}

void focus_handover_key_reached(juce::Component &window)
{
    if (FocusHandover *handover = FocusHandover::getInstanceWithoutCreating())
        handover->keyReached(window);
}

} // namespace vyl::app
