/*
 * What the calendar's boxes share (box_parts.h).
 */
#include "box_parts.h"

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::calendar_boxes {

// A box remembers one view at a time: a different view replaces the old one, which is detached
// first, and the same view again changes nothing.
void follow_view(t_object *box, t_object **remembered, t_object *view)
{
    if (!view || *remembered == view)
        return;
    if (*remembered)
        object_detach_byptr(box, *remembered);
    *remembered = view;
    object_attach_byptr_register(box, view, gensym("nobox"));
}

void leave_view(t_object *box, t_object **remembered, t_object *view)
{
    // A view other than the remembered one is ignored, so hiding an old view does not cut the link
    // to a newer one.
    if (!view || view != *remembered)
        return;
    object_detach_byptr(box, view);
    *remembered = nullptr;
}

bool hand_component(t_object *box, t_object *view, juce::Component *component)
{
    // The safe pointer turns null if the component is deleted during the call below, so the answer
    // can be given without touching freed memory. Callers must check it before using their own
    // pointer.
    juce::Component::SafePointer<juce::Component> kept(component);
    component->setVisible(true);
    object_method(view, gensym("setcontainedcomponent"), box, component);
    return kept != nullptr;
}

void add_colour(t_class *c, const char *name, long offset, const char *label, bool saved)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, nullptr, 0, offset));
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    if (saved)
        class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    if (label)
        class_attr_addattr_format(c, name, "label", gensym("symbol"), 0, "s", gensym(label));
}

} // namespace vyl::calendar_boxes
