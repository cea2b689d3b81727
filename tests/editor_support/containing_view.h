// A test-only patcher view, class "tcontainingview" (namespace "nobox"),
// for boxes that show a toolkit component in each view: it keeps the
// component a box hands it with "setcontainedcomponent", and answers
// "getcomponent" (its own component, none) through the caller's pointer.  The test owns
// that component, as a view does.
#ifndef VYL_TESTS_EDITOR_SUPPORT_CONTAINING_VIEW_H
#define VYL_TESTS_EDITOR_SUPPORT_CONTAINING_VIEW_H

#include "vyl/types.h"

namespace editorsupport {

struct ContainingView {
    t_object ob;
    t_object *box;   // the last box that handed a component
    void *contained; // a juce::Component *
};

ContainingView *containing_view_new();

} // namespace editorsupport

#endif
