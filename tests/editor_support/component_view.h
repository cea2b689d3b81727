// A test-only view, class "tcomponentview" (namespace "nobox"), for boxes
// that hand each view a component of their own ("newpatcherview"): it
// keeps the component it is given through "setcontainedcomponent" and
// owns nothing.
#ifndef VYL_TESTS_EDITOR_SUPPORT_COMPONENT_VIEW_H
#define VYL_TESTS_EDITOR_SUPPORT_COMPONENT_VIEW_H

#include "vyl/types.h"

namespace editorsupport {

// A new view; freed with object_free.
t_object *component_view_new();
// The component last handed to the view (a juce::Component), or null.
void *contained_component(t_object *view);

} // namespace editorsupport

#endif
