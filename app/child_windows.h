/*
 * Native windows attached to other native windows: a popup's window is
 * transient for its owner's, so that the window manager keeps it above
 * the owner and can give it the keyboard; the owner's window can be made
 * the active one again from the popup.
 */
#ifndef VYL_APP_CHILD_WINDOWS_H
#define VYL_APP_CHILD_WINDOWS_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::app {

/* When both are on the desktop, the child's window becomes transient for
   the parent's. */
void AssociateWithParent(juce::Component &child, juce::Component &parent);
/* The component's window is transient for nothing any more. */
void DisassociateFromParent(juce::Component &component);
/* Brings the window the component's window is transient for to the front,
   with the keyboard focus. */
void MakeParentKeyWindow(juce::Component &component);

} // namespace vyl::app

#endif
