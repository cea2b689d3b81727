/*
 * The toolbar item: what its entry resolves to, its sizes, its icon
 * painting in the state's colours, its caption, and its clicks, long
 * presses and menus.
 */
#include "patcher_toolbar_item_component.h"
#include "toolbar_colours.h"

#include <algorithm>
#include <cstdio>

#include "../frame/patcher_frame_component.h"
#include "../frame/patcher_toolbar_component.h"
#include "patcher_toolbar_item_factory.h"
#include "vyl/attr_args.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/icon_drawables.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/post.h"

namespace vyl::editor {

namespace {

// Turns one toolbar entry into a command button, a menu button or a host for a control object, and
// decides what a press on it does. The constructor resolves the entry once; painting, captions and
// clicks then work from that result and from the toolbar's active patcher view. A mouse press may
// end as a click, a long press or a drag, and a few flags shared by the mouse methods and the
// timer make sure that one gesture has one outcome. Commands and popups can destroy the item while
// they run, so the click and popup paths hold a safe pointer across them.
bool has_text(const t_symbol *s)
{
    return s && s->s_name[0];
}

// Gives null for a null view, and also when the view leaves the window unset.
t_object *window_of(t_object *view)
{
    t_object *window = nullptr;
    if (view)
        object_method(view, gensym("getwind"), &window);
    return window;
}

} // namespace

std::unique_ptr<juce::Drawable> createDrawableForIcon(t_symbol *iconName)
{
    return drawable_for_icon_file(iconName);
}

PatcherToolbarItemComponent::PatcherToolbarItemComponent(PatcherToolbarComponent *t, int id, t_jtoolbaritem *entry)
    : juce::ToolbarItemComponent(id, {}, true), definition(entry), toolbar(t)
{
    t_symbol *name = getName();
    // The name is tried as a command first, then as a menu, and then the entry's own control is
    // used. The first match decides the icons and the caption behaviour.
    command = name ? jcommand_lookup(name) : nullptr;
    if (command) {
        icon = createDrawableForIcon(command->icon);
        downIcon = createDrawableForIcon(command->downicon);
        hideCaptionOnClick = (command->flags & 0x40) != 0;
    } else if (t_jmenu *m = menu()) {
        icon = createDrawableForIcon(m->icon);
        downIcon = createDrawableForIcon(m->downicon);
        hideCaptionOnClick = true;
        // A menu without flag 4 opens from clicked, so it reacts as soon as the button goes down.
        // A menu with flag 4 opens on a long press, so its click has to wait for the release.
        if (!(m->flags & 4))
            setTriggeredOnMouseDown(true);
    } else if (definition && definition->control) {
        control = definition->control;
        makeControl();
    }
}

PatcherToolbarItemComponent::~PatcherToolbarItemComponent()
{
    hideCaption();
    // The component goes before the object that made it, so that the object still exists while the
    // component is being destroyed.
    controlComponent.reset();
    if (controlObject)
        object_free(controlObject);
}

void PatcherToolbarItemComponent::makeControl()
{
    // The object is made with two raw pointers as its arguments: only a
    // class made to take them may be given them.
    t_class *c = class_findbyname(gensym("nobox"), control->classname);
    if (!c || !class_mess(c, gensym("createcomponent"))) {
        post("toolbar: %s is not a toolbar control class", control->classname ? control->classname->s_name : "");
        return;
    }
    controlObject = static_cast<t_object *>(object_new(gensym("nobox"), control->classname, this, control));
    if (!controlObject)
        return;
    juce::Component *made = nullptr;
    object_method(controlObject, gensym("createcomponent"), &made);
    // An object that yields no component has nothing to show, so it is freed and the pointer
    // cleared, which keeps the destructor from freeing it again.
    if (!made) {
        object_free(controlObject);
        controlObject = nullptr;
        return;
    }
    // From here the component belongs to this item; adding it as a child below does not transfer
    // ownership.
    controlComponent.reset(made);
    addAndMakeVisible(*made);
}

t_object *PatcherToolbarItemComponent::getActivePatcherview() const
{
    return toolbar ? toolbar->getActivePatcherview() : nullptr;
}

juce::Rectangle<float> PatcherToolbarItemComponent::getContentCenterArea(float width, float height) const
{
    // A width or height of zero or less means the item's own size, which is how mouseUp calls
    // this.
    const float w = width > 0 ? width : float(getWidth()), h = height > 0 ? height : float(getHeight());
    // When the icon is larger than the area the origin becomes negative, and the icon stays
    // centred.
    return {(w - iconSize) / 2.0f, (h - iconSize) / 2.0f, iconSize, iconSize};
}

void PatcherToolbarItemComponent::setState(long state)
{
    // Sends no notification, because this mirrors a state set elsewhere and must not act like a
    // click.
    setToggleState(state != 0, juce::dontSendNotification);
}

bool PatcherToolbarItemComponent::getToolbarItemSizes(int, bool, int &preferred, int &minimum, int &maximum)
{
    if (control) {
        // A minimum above the length (the model's default is 100) would
        // keep a shorter control off the toolbar.
        preferred = maximum = int(control->length);
        // For example, a length of 60 with a minlength of 100 gives a minimum of 60.
        minimum = std::min(int(control->minlength), preferred);
    } else {
        preferred = getItemId() == 1 ? 34 : 29;
        minimum = 27;
        maximum = 37;
    }
    t_object *view = getActivePatcherview();
    t_symbol *visible = gensym("toolbarcommandvisible");
    // A missing view, or one that does not answer the message, leaves the item visible.
    if (!view || !definition || !zgetfn(view, visible))
        return true;
    // Otherwise the view decides: a null answer makes this return false, which leaves the item off
    // the toolbar.
    return object_method(view, visible, definition->name, reinterpret_cast<void *>(t_ptr_int(1))) != nullptr;
}

void PatcherToolbarItemComponent::resized()
{
    juce::ToolbarItemComponent::resized();
    if (controlComponent)
        controlComponent->setBounds(getLocalBounds());
}

void PatcherToolbarItemComponent::enablementChanged()
{
    // The hosted control follows the item. The repaint is needed as well, because the icon's
    // colours depend on isEnabled.
    if (controlComponent)
        controlComponent->setEnabled(isEnabled());
    repaint();
}

void PatcherToolbarItemComponent::visibilityChanged()
{
    juce::ToolbarItemComponent::visibilityChanged();
    hideCaption();
}

/* The on and off colours of the item's icon: the theme's, or the pair its
   command names. */
void PatcherToolbarItemComponent::transformColours(juce::Colour &on, juce::Colour &off) const
{
    on = toolbar_colour("toolbar_enabled_on");
    off = toolbar_colour("toolbar_enabled_off");
    if (command && has_text(command->color)) {
        // The pair starts out as the theme's colours, so a colour the lookup leaves unset keeps
        // the theme's value.
        juce::Colour pairOn = on, pairOff = off;
        jcolor_getjucecolors(command->color, &pairOn, &pairOff);
        on = pairOn;
        off = pairOff;
    }
}

void PatcherToolbarItemComponent::paintButtonArea(juce::Graphics &g, int width, int height, bool, bool)
{
    if (!icon)
        return;
    const bool toggled = getToggleState();
    const juce::Drawable *drawable = toggled && downIcon ? downIcon.get() : icon.get();
    // A toggled item shows its state in one of two ways: by its down icon in the off colour or,
    // lacking one, by its normal icon in the on colour.
    const bool lit = toggled && !downIcon;
    const bool active = toolbar && toolbar->isWindowActive();
    const juce::Colour background = toolbar_colour(active ? "toolbar_background_active" : "toolbar_background_inactive");
    juce::Colour on, off;
    transformColours(on, off);
    // Being disabled takes priority over being lit, and the disabled colour depends on whether the
    // window is active.
    const juce::Colour ink = !isEnabled() ? toolbar_colour(active ? "toolbar_disabled_active" : "toolbar_disabled_inactive")
                                          : (lit ? on : off);
    DrawableRemapper remapper(drawable);
    // Icons are expected in black and white: black becomes the ink and white the toolbar
    // background. The remapper works on a copy, so the stored icon keeps its original colours for
    // the next paint.
    remapper.setMapColor(juce::Colours::black, ink);
    remapper.setMapColor(juce::Colours::white, background);
    std::unique_ptr<juce::Drawable> coloured = remapper.createRemappedCopy();
    if (!coloured)
        return;
    const juce::Rectangle<float> area = getContentCenterArea(float(width), float(height));
    // Drawn before the icon, so that the glow lies behind it.
    if (isEnabled() && lit && (commandFlags() & 0x80))
        applyGlow(g, *coloured, area, width, height, on);
    coloured->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
    if (commandFlags() & 0x100) {
        // The small triangle at the bottom edge grows with the item: a height of 36 gives d = 5,
        // with the tip at y = 36 and the base at 31. At a height of 16 it shrinks to nothing.
        const float d = (float(height) - 16.0f) * 0.25f, mid = float(width) / 2.0f;
        juce::Path triangle;
        triangle.addTriangle(mid, float(height), mid - d, float(height) - d, mid + d, float(height) - d);
        g.setColour(ink);
        g.fillPath(triangle);
    }
    // Lets the view draw on top of the finished icon. It receives the address of this paint's
    // graphics context, which is valid only during the call.
    if (t_object *view = getActivePatcherview(); view && (commandFlags() & 0x4000))
        object_method(view, gensym("paintovericon"), command->name, reinterpret_cast<void *>(t_ptr_int(active)),
                      reinterpret_cast<void *>(t_ptr_int(isEnabled())), &g, reinterpret_cast<void *>(t_ptr_int(width)),
                      reinterpret_cast<void *>(t_ptr_int(height)));
}

/* The glow is made from an image at the display's own pixels, so that it
   stays sharp on a dense screen; the icon itself is drawn over it after. */
void PatcherToolbarItemComponent::applyGlow(juce::Graphics &g, const juce::Drawable &drawable,
                                            juce::Rectangle<float> area, int width, int height, juce::Colour colour)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Falls back to 1 so that the division by s below cannot be by zero.
    const float s = scale > 0 ? scale : 1.0f;
    // At scale 2 an item of 30 by 27 gets an image of 60 by 54 pixels. Each side is at least 1,
    // even for an empty item.
    juce::Image image(juce::Image::ARGB, std::max(1, juce::roundToInt(float(width) * s)),
                      std::max(1, juce::roundToInt(float(height) * s)), true);
    {
        // The block ends this graphics context before the glow effect reads the image.
        juce::Graphics ig(image);
        ig.addTransform(juce::AffineTransform::scale(s));
        drawable.drawWithin(ig, area, juce::RectanglePlacement::centred, 1.0f);
    }
    juce::GlowEffect glow;
    glow.setGlowProperties(3.9f, colour);
    // Restores the transform on return, so that the caller draws the icon at normal size.
    juce::Graphics::ScopedSaveState unscaled(g);
    // The image is s times too large in the context's units, so the context is scaled by 1 / s to
    // bring it back to the item's size.
    g.addTransform(juce::AffineTransform::scale(1.0f / s));
    glow.applyEffect(image, g, s, 0.2f);
}

juce::String PatcherToolbarItemComponent::getCaption() const
{
    t_symbol *label = nullptr, *caption = nullptr, *down = nullptr, *shortcutOf = nullptr;
    if (command) {
        label = command->label;
        caption = command->caption;
        down = command->downcaption;
        shortcutOf = command->name;
    } else if (t_jmenu *m = menu()) {
        label = m->label;
        caption = m->caption;
        down = m->downcaption;
        // A menu has no shortcut of its own, so the one of its default command is shown.
        shortcutOf = m->defaultcommand;
    } else if (control) {
        label = control->label;
    }
    // A toggled item prefers its down caption; after that comes the caption and last the label.
    // Empty texts are passed over, and if the label is empty too the result is an empty string.
    t_symbol *chosen = getToggleState() && has_text(down) ? down : has_text(caption) ? caption : label;
    if (!has_text(chosen))
        return {};
    juce::String text = juce::String::fromUTF8(chosen->s_name);
    // A known shortcut is added after two spaces, in brackets and set off by thin spaces (U+2009)
    // on the inside.
    if (t_symbol *key = shortcutOf ? interface_lookupinsertobj(shortcutOf) : nullptr; has_text(key))
        text << "  (" << juce::String::charToString(0x2009) << juce::String::fromUTF8(key->s_name)
             << juce::String::charToString(0x2009) << ")";
    return text;
}

void PatcherToolbarItemComponent::updateCaption(t_jtoolbaritem *entry, t_object *view)
{
    // There is nothing to update unless a caption currently exists; this method does not create
    // one.
    if (!caption)
        return;
    t_object *owner = view ? object_attr_getobj(view, gensym("captionowner")) : nullptr;
    // A view can name another object to supply the text. If that object gives none, the shown
    // caption stays as it is, without falling back to the item's own text.
    if (owner) {
        t_symbol *text = nullptr;
        object_method(owner, gensym("caption"), entry ? entry->name : nullptr,
                      reinterpret_cast<void *>(t_ptr_int(getToggleState())), &text);
        if (text)
            caption->setText(juce::String::fromUTF8(text->s_name));
        return;
    }
    caption->setText(getCaption());
}

void PatcherToolbarItemComponent::showCaption()
{
    juce::Colour textColour = toolbar_colour("vylwindow_posttext");
    juce::Colour on, off;
    transformColours(on, off);
    // The same rule as for the icon, so that text and icon agree: the on colour is used only when
    // there is no down icon to show the state.
    if (command)
        textColour = command->state && !downIcon ? on : off;
    else if (control && has_text(control->color))
        jcolor_getjucecolor(control->color, textColour);
    // Without a frame the item's own bounds serve as the limits for the caption.
    PatcherFrameComponent *frame = toolbar ? toolbar->getFrame() : nullptr;
    auto made = std::make_unique<ToolbarCaptionComponent>(
        this, getCaption(), getScreenBounds(), toolbar ? toolbar->getPosition() : 0,
        frame ? frame->getScreenBounds() : getScreenBounds(), textColour, toolbar_colour("toolbar_background_active"),
        toolbar && toolbar->captionWouldBeOverTabs());
    // Kept because made is empty after the move below.
    ToolbarCaptionComponent *shown = made.get();
    setCaption(std::move(made));
    const int64_t now = juce::Time::currentTimeMillis();
    // True when the mouse left an item of this toolbar less than quickCaptionMs ago, as recorded
    // in mouseExit; moving along the toolbar thus counts as one continued look.
    shown->show(toolbar && now - toolbar->lastCaptionExitTime < quickCaptionMs);
}

void PatcherToolbarItemComponent::mouseEnter(const juce::MouseEvent &e)
{
    juce::ToolbarItemComponent::mouseEnter(e);
    // No caption in an inactive window or for a disabled item, and none while the toolbar is being
    // animated, since the caption is placed by the item's current screen bounds.
    if (!hasCaption() || !isEnabled() || !toolbar || !toolbar->isWindowActive() ||
        juce::Desktop::getInstance().getAnimator().isAnimating(toolbar))
        return;
    showCaption();
}

void PatcherToolbarItemComponent::mouseExit(const juce::MouseEvent &e)
{
    juce::ToolbarItemComponent::mouseExit(e);
    hideCaption();
    if (toolbar)
        toolbar->lastCaptionExitTime = juce::Time::currentTimeMillis();
}

void PatcherToolbarItemComponent::mouseDown(const juce::MouseEvent &e)
{
    // Returns before the base class sees the press, so a context click does not start a button
    // press.
    if (e.mods.isPopupMenu())
        return;
    // Clears what the previous gesture left behind; longPressFired in particular is not reset in
    // mouseUp.
    longPressPending = longPressFired = draggingOut = false;
    // Only a menu with flag 4 has a long press; other items go straight on to the button's normal
    // handling.
    if (t_jmenu *m = menu(); m && (m->flags & 4) && isEnabled()) {
        longPressPending = true;
        startTimer(longPressMs);
    }
    juce::ToolbarItemComponent::mouseDown(e);
}

void PatcherToolbarItemComponent::timerCallback()
{
    // The timer would otherwise repeat, while a press should fire once.
    stopTimer();
    longPressFired = true;
    t_object *view = getActivePatcherview();
    // A drag off the item or a release clears longPressPending, so a late callback does nothing.
    if (!longPressPending || !view)
        return;
    const juce::Point<int> corner = bottomLeftOnScreen();
    // The click service pops the menu up itself unless the menu has flag 8;
    // only then does the item show it, so that it never opens twice.
    jtoolbaritem_processclick(definition, window_of(view), view, 1, corner.x, corner.y);
    if (t_jmenu *m = menu(); m && (m->flags & 8))
        popupMenu(view);
}

juce::String PatcherToolbarItemComponent::getDragSourceDescription() const
{
    // Without a definition or a drag object the description is empty, and mouseDrag takes that as
    // a reason not to start.
    t_object *drag = definition ? jdrag_new() : nullptr;
    if (!drag)
        return {};
    jdrag_addsource(drag, &definition->ob, 0);
    return juce::String::fromUTF8(jdrag_tostring(drag));
}

/* The item as it rests, on the toolbar's dark grey, a little see-through. */
juce::Image PatcherToolbarItemComponent::dragImage()
{
    juce::Image image(juce::Image::ARGB, dragImageSize, dragImageSize, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(83, 88, 95));
        paintButtonArea(g, dragImageSize, dragImageSize, false, false);
    }
    image.multiplyAllAlphas(0.9f);
    return image;
}

void PatcherToolbarItemComponent::mouseDrag(const juce::MouseEvent &e)
{
    // Items that cannot be dragged, and any item whose menu is open, keep the normal button
    // behaviour.
    if (!(commandFlags() & draggableFlag) || !isEnabled() || menuShowing) {
        juce::ToolbarItemComponent::mouseDrag(e);
        return;
    }
    // While a long press is pending, small movements inside the item are ignored. Leaving the item
    // cancels the long press, and the same event may then start a drag.
    if (longPressPending) {
        if (getLocalBounds().contains(e.getPosition()))
            return;
        longPressPending = false;
        stopTimer();
    }
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Drag events keep arriving during a drag, so an active one must not be started again.
    if (!e.mouseWasDraggedSinceMouseDown() || !container || container->isDragAndDropActive())
        return;
    const juce::String description = getDragSourceDescription();
    if (description.isEmpty())
        return;
    // The image is centred on the pointer as the icon is on the item.
    const juce::Point<int> offset(-dragImageSize / 2 - (e.x - getWidth() / 2),
                                  -dragImageSize / 2 - (e.y - getHeight() / 2));
    // Grabbed at its centre, the item gives an offset of minus half the image on both axes;
    // grabbed 5 pixels further right, the image moves 5 pixels more to the left.
    container->startDragging(description, this, juce::ScaledImage(dragImage()), true, &offset, &e.source);
    // Read back from the container instead of assumed, in case the drag did not start.
    draggingOut = container->isDragAndDropActive();
}

bool PatcherToolbarItemComponent::isDraggingOut()
{
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // The flag says that this item started a drag; the container says whether one is still
    // running. Both are needed.
    return draggingOut && container && container->isDragAndDropActive();
}

void PatcherToolbarItemComponent::mouseUp(const juce::MouseEvent &e)
{
    // Hidden on every release, whether or not a click follows.
    hideCaption();
    // After a long press the button still ends its press, but clicks nothing;
    // neither does a drag let go away from the icon.
    swallowClick = (longPressFired && longPressPending) ||
                   (isDraggingOut() && !getContentCenterArea(0, 0).contains(e.position));
    // Cleared after swallowClick has been worked out from them, and before the base class acts on
    // the release.
    longPressPending = draggingOut = false;
    // The base class may call clicked from inside this call, so swallowClick has to be set
    // beforehand.
    juce::ToolbarItemComponent::mouseUp(e);
    swallowClick = false;
}

juce::Point<int> PatcherToolbarItemComponent::bottomLeftOnScreen() const
{
    return localPointToGlobal(juce::Point<int>(0, getHeight()));
}

void PatcherToolbarItemComponent::clicked()
{
    // Ignores clicks while the item's popup is open and releases that mouseUp has marked as no
    // click.
    if (menuShowing || swallowClick || !definition)
        return;
    t_object *view = getActivePatcherview();
    // The position is taken before the caption is hidden or the command runs.
    const juce::Point<int> corner = bottomLeftOnScreen();
    if (hideCaptionOnClick)
        hideCaption();
    juce::Component::SafePointer<PatcherToolbarItemComponent> alive(this);
    // A menu without flag 4 opens directly. With flag 4 a plain click goes to the click service
    // with 0, where timerCallback passes 1 for a long press.
    if (t_jmenu *m = menu(); m && !(m->flags & 4))
        popupMenu(view);
    else
        jtoolbaritem_processclick(definition, window_of(view), view, 0, corner.x, corner.y);
    // The command may have rebuilt the toolbar, and this item with it.
    if (alive && toolbar && toolbar->getFactory())
        toolbar->getFactory()->updateToolbar();
}

void PatcherToolbarItemComponent::popupMenu(t_object *view)
{
    t_jmenu *m = menu();
    if (!m)
        return;
    // The menu is brought up to date for this view before the popup is built from it.
    jmenu_update(m, view);
    jmenu_invalidate(m, view);
    t_jpopupmenu *popup = jpopupmenu_makefromjmenu(m, nullptr, nullptr);
    jpopupmenu_setstandardstyle(popup, 1, 0, 11);
    t_symbol *pressed = command ? command->name : m->defaultcommand;
    // Blocks clicks and drags on this item until the popup has closed.
    menuShowing = true;
    // The command appears pressed while the popup is open; the toolbar update below makes that
    // visible.
    if (pressed)
        jmenu_command_setstate(pressed, 1);
    if (toolbar && toolbar->getFactory())
        toolbar->getFactory()->updateToolbar();
    const juce::Rectangle<int> r = getScreenBounds();
    const t_rect rect = {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
    // The popup call returns only with a choice or a dismissal, and the toolbar may have been
    // rebuilt by then.
    juce::Component::SafePointer<PatcherToolbarItemComponent> alive(this);
    // Opens away from the toolbar's edge: below for a toolbar at the top, above for other
    // positions or when there is no toolbar.
    const int chosen = toolbar && toolbar->getPosition() == PatcherToolbarComponent::top
                           ? jpopupmenu_popup_belowrect(popup, 0, rect)
                           : jpopupmenu_popup_aboverect(popup, 0, rect);
    jpopupmenu_destroy(popup);
    // Uses the local symbol rather than a member, so the pressed state is reset even if the item
    // is gone.
    if (pressed)
        jmenu_command_setstate(pressed, 0);
    if (!alive)
        return;
    if (toolbar && toolbar->getFactory())
        toolbar->getFactory()->updateToolbar();
    menuShowing = false;
    // Zero means the popup was dismissed without a choice.
    if (chosen > 0)
        jmenu_processitem(m, chosen, window_of(view));
}

} // namespace vyl::editor
