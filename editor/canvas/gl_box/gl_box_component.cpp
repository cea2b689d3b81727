/*
 * The GL box's component: its native window, the notices to the owner and
 * the mouse it passes on.
 */
#include "gl_box_component.h"

#include "../box_component.h"
#include "vyl/internal/glbox.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::editor {

// The movement watcher is set on the canvas, so the two component callbacks at the end tell of
// changes to the canvas and its parents, not to this component.
GLBoxComponent::GLBoxComponent(t_object *glbox, t_object *v, juce::Component *c, BoxComponent *box)
    : juce::XEmbedComponent(false, false), juce::ComponentMovementWatcher(c), jglbox(glbox), view(v), canvas(c),
      boxComponent(box)
{
    setOpaque(true);
    setSize(100, 100); // the native window has a size from the start
    setVisible(false);
}

// True only while the box component exists, so the handlers may use the pointer after this test.
// An event that began on the box component is not handed back, or it could be handled there twice.
bool GLBoxComponent::forwards(const juce::MouseEvent &e) const
{
    return boxComponent && e.originalComponent != boxComponent.getComponent();
}

// The event goes on unconverted: its position stays relative to the component it arrived with.
void GLBoxComponent::mouseMove(const juce::MouseEvent &e)
{
    if (forwards(e))
        boxComponent->mouseMove(e);
}

void GLBoxComponent::mouseEnter(const juce::MouseEvent &e)
{
    if (forwards(e))
        boxComponent->mouseEnter(e);
}

void GLBoxComponent::mouseExit(const juce::MouseEvent &e)
{
    if (forwards(e))
        boxComponent->mouseExit(e);
}

void GLBoxComponent::mouseDown(const juce::MouseEvent &e)
{
    if (forwards(e))
        boxComponent->mouseDown(e);
}

void GLBoxComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (forwards(e))
        boxComponent->mouseDrag(e);
}

void GLBoxComponent::mouseUp(const juce::MouseEvent &e)
{
    if (forwards(e))
        boxComponent->mouseUp(e);
}

void GLBoxComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    if (forwards(e))
        boxComponent->mouseDoubleClick(e);
}

void GLBoxComponent::componentVisibilityChanged()
{
    t_object *owner = jglbox_getowner(jglbox);
    // isShowing also takes hidden parents into account, so a canvas that is visible inside a
    // hidden parent counts as out of view.
    if (owner)
        object_method(owner, gensym(canvas->isShowing() ? "patcherview_vis" : "patcherview_invis"), view);
}

void GLBoxComponent::componentMovedOrResized(bool, bool)
{
    static t_symbol *const changed = gensym("boxscreenrectchanged");
    t_object *owner = jglbox_getowner(jglbox);
    // An owner with no method for this notice is passed over, as is a GL box without a component.
    if (owner && jglbox_getcomponent(jglbox) && zgetfn(owner, changed))
        object_method(owner, changed, view);
}

} // namespace vyl::editor
