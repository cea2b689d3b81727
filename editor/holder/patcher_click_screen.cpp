/*
 * The click screen of a patcher holder (patcher_click_screen.h).  The box
 * components under it see only what the screen forwards to them: moves of
 * a box the handler wants tracked by itself ("__track__"), and presses the
 * handler hands back (-1).
 */
#include "patcher_click_screen.h"

#include <algorithm>

#include "../canvas/box_component.h"
#include "../canvas/patcher_component.h"
#include "patcher_holder_component.h"
#include "prototype_button_component.h"

#include "vyl/atom.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Turns mouse and key events over a canvas into messages to a handler object and acts on the atoms
// that come back. A move asks "trackaction" about the box under the mouse, which then either gets
// the move itself or becomes the tracked box that paint outlines. Presses and double-clicks share
// pressBox, which forwards them to the box or dismisses the holder. Drags and the release follow
// the box kept in forwardedDrag, or move the window after a press on empty canvas. The tracked
// box, its caption and its prototype button belong together and have to be changed together.
constexpr float k_outline_grow = 4.0f, k_outline_corner = 4.0f, k_outline_line = 2.0f;
constexpr float k_caption_size = 14.0f;

long long_answer(const t_atom &a)
{
    // An answer of another type counts as 0, which pressBox and keyPressed take as no request.
    return atom_gettype(&a) == ATOMTYPE_LONG ? static_cast<long>(atom_getlong(&a)) : 0;
}

t_symbol *symbol_answer(const t_atom &a)
{
    return atom_gettype(&a) == ATOMTYPE_SYM ? atom_getsym(&a) : nullptr;
}

t_object *object_answer(const t_atom &a)
{
    return atom_gettype(&a) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
}

juce::Font caption_font()
{
    return juce::Font("Arial", k_caption_size, juce::Font::bold);
}

} // namespace

PatcherClickScreen::PatcherClickScreen(t_object *contextObject, JPatcherHolderComponent &holderComponent,
                                       t_object *handlerObject, t_object *patcherView, PatcherComponent &covered)
    : context(contextObject), holder(holderComponent), handler(handlerObject), view(patcherView), canvas(&covered)
{
    // Children must stay clickable too, because the prototype button is created on this screen.
    setInterceptsMouseClicks(true, true);
    covered.addComponentListener(this);
    // Added in front of the boxes already on the canvas, so the mouse events meant for them arrive
    // here first.
    covered.addAndMakeVisible(this);
    coverCanvas();
}

PatcherClickScreen::~PatcherClickScreen()
{
    // The button was built with a reference to this screen, so it is deleted while the screen is
    // still whole.
    button.reset();
    // The view owns the canvas and may have deleted it already; the SafePointer is null then.
    if (canvas) {
        canvas->removeComponentListener(this);
        canvas->removeChildComponent(this);
    }
}

ZoomController *PatcherClickScreen::getZoomController() const
{
    return canvas ? canvas->getZoomController() : nullptr;
}

void PatcherClickScreen::coverCanvas()
{
    if (canvas)
        setBounds(canvas->getLocalBounds());
}

void PatcherClickScreen::componentMovedOrResized(juce::Component &, bool, bool resized)
{
    coverCanvas();
    // A mere move of the canvas sends nothing. A resize to 640 by 480 sends the context, the view,
    // 640.0 and 480.0.
    if (resized && canvas) {
        t_atom size[2];
        atom_setfloat(size, canvas->getWidth());
        atom_setfloat(size + 1, canvas->getHeight());
        send("resizeaction", 2, size);
    }
}

t_atom PatcherClickScreen::send(const char *message, long count, t_atom *after)
{
    t_atom answer;
    // Set before the call, so that a missing handler, or one that leaves the answer alone, yields
    // the long 0.
    atom_setlong(&answer, 0);
    if (!handler)
        return answer;
    t_atom args[4];
    atom_setobj(args, context);
    atom_setobj(args + 1, view);
    // args has room for two atoms after the context and the view; a count of 3 would still send
    // four atoms in all, without the third extra one.
    for (long k = 0; k < count && k < 2; ++k)
        args[2 + k] = after[k];
    object_method_typed(handler, gensym(message), 2 + std::min(count, 2L), args, &answer);
    return answer;
}

t_atom PatcherClickScreen::callHandler(const char *message, t_object *box)
{
    t_atom about;
    atom_setobj(&about, box);
    return send(message, 1, &about);
}

// lastMousePosition is kept, so the pointer has to move before a box is tracked again. The
// forwarded box is dropped without the mouseExit that forgetForwardedBox sends.
void PatcherClickScreen::resetTracking()
{
    button.reset();
    tracked = nullptr;
    caption = nullptr;
    forwarded = nullptr;
    forwardedDrag = nullptr;
    repaint();
}

// Leaves the caption and the repaint to the caller. The old button goes first because it belongs
// to the previous box; a new one appears only if the handler answers "specialcount" with a nonzero
// long.
void PatcherClickScreen::assignTrackedBox(t_object *box)
{
    button.reset();
    tracked = box;
    if (!box || !canvas)
        return;
    if (BoxComponent *c = canvas->boxComponentFromBox(box))
        if (const long count = long_answer(callHandler("specialcount", box)))
            button = std::make_unique<PrototypeButtonComponent>(*this, *c, count);
}

void PatcherClickScreen::prototypeButtonClicked(PrototypeButtonComponent &clicked)
{
    // The clicked button is the one this screen owns, so its box is read now, before the reset
    // below deletes it.
    t_object *box = clicked.getBoxComponent() ? clicked.getBoxComponent()->getObject() : nullptr;
    tracked = nullptr;
    caption = nullptr;
    // The pointer rests where the button was: only a move tracks again.
    lastMousePosition = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    button.reset(); // the clicked button is gone from here on
    // Asked last, when the tracking state is already cleared. The repaint removes the outline,
    // since paint draws nothing without a tracked box.
    if (long_answer(callHandler("specialclick", box)))
        repaint();
}

/* The box component under the mouse, seen past the screen and its
   children (a box's own inner components count as the box). */
BoxComponent *PatcherClickScreen::boxUnderMouse(const juce::MouseEvent &e)
{
    // Looking up a box also ends a window drag; mouseDown turns dragging on again after this call.
    dragging = false;
    juce::Component *top = getTopLevelComponent();
    const juce::Point<int> at = top->getLocalPoint(e.eventComponent, e.getPosition());
    // With interception off, the hit test passes through the screen and its button to the boxes
    // below. It has to be restored at once, or the screen would get no more mouse events.
    setInterceptsMouseClicks(false, false);
    juce::Component *hit = top->getComponentAt(at);
    setInterceptsMouseClicks(true, true);
    // Climbs from the innermost component hit: an editor inside a box yields that box, bare canvas
    // yields null.
    for (juce::Component *c = hit; c && c != canvas.getComponent(); c = c->getParentComponent())
        if (auto *box = dynamic_cast<BoxComponent *>(c))
            return box;
    return nullptr;
}

void PatcherClickScreen::forgetForwardedBox(const juce::MouseEvent &e)
{
    // The box got its moves from this screen and not from JUCE, so it has to be told here that the
    // mouse has left.
    if (juce::Component *old = forwarded.getComponent())
        old->mouseExit(e.getEventRelativeTo(old));
    forwarded = nullptr;
    jclue_clear();
}

void PatcherClickScreen::mouseMove(const juce::MouseEvent &e)
{
    static t_symbol *const track = gensym("__track__");
    const juce::Point<float> at = e.getScreenPosition().toFloat();
    // JUCE can repeat a move without the pointer having moved. Dropping those keeps a box chosen
    // by key tracked while the mouse rests.
    if (at == lastMousePosition)
        return;
    lastMousePosition = at;
    // After a key at 1000 ms, a move at 1060 is ignored and one at 1100 counts. The unsigned
    // difference stays right when the counter wraps, and keyPressedOnce keeps the initial 0 from
    // counting as a key press.
    if (keyPressedOnce && juce::Time::getMillisecondCounter() - lastKeyTime < k_key_quiet_ms)
        return;
    BoxComponent *box = boxUnderMouse(e);
    if (forwarded && forwarded.getComponent() != box)
        forgetForwardedBox(e);
    t_object *nowTracked = nullptr;
    t_symbol *nowCaption = nullptr;
    if (box) {
        // "__track__" hands the move to the box and leaves nothing outlined; another symbol is the
        // caption of the box to track; an answer that is no symbol tracks nothing.
        t_symbol *answer = symbol_answer(callHandler("trackaction", box->getObject()));
        if (answer == track) {
            forwarded = box;
            box->mouseMove(e.getEventRelativeTo(box));
            setMouseCursor(box->getMouseCursor());
        } else if (answer) {
            nowTracked = box->getObject();
            nowCaption = answer;
            setMouseCursor(juce::MouseCursor::NormalCursor);
        }
    } else {
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    // Only a change of box goes through assignTrackedBox, which would otherwise rebuild the button
    // and ask "specialcount" on every move.
    if (nowTracked != tracked) {
        caption = nowCaption;
        assignTrackedBox(nowTracked);
        repaint();
    } else if (nowCaption != caption) {
        caption = nowCaption;
        repaint();
    }
}

void PatcherClickScreen::pressBox(BoxComponent &box, const juce::MouseEvent &e, const char *message, bool twice,
                                  t_object *target)
{
    const long answer = long_answer(callHandler(message, box.getObject()));
    if (answer == -1) {
        // Remembered before the box handles the press, so that later drags and the release reach
        // it; the SafePointer becomes null if the box is deleted meanwhile.
        forwardedDrag = &box;
        const juce::MouseEvent relative = e.getEventRelativeTo(&box);
        if (twice)
            box.mouseDoubleClick(relative);
        else
            box.mouseDown(relative);
        // Focus on a child of the holder counts as well, so a box that took the focus in its own
        // press handler keeps it.
        if (!holder.hasKeyboardFocus(true))
            holder.grabKeyboardFocus();
    } else if (answer == 1) {
        // dismiss runs handler and target code that may delete the holder, so nothing here touches
        // a member afterwards.
        holder.dismiss(target);
    }
}

void PatcherClickScreen::mouseDown(const juce::MouseEvent &e)
{
    BoxComponent *box = boxUnderMouse(e);
    if (!box) {
        if (!holder.hasKeyboardFocus(true))
            holder.grabKeyboardFocus();
        // Empty canvas acts as a handle for the whole window, so the drag is measured relative to
        // the holder, not this screen.
        dragger.startDraggingComponent(&holder, e.getEventRelativeTo(&holder));
        dragging = true;
        return;
    }
    pressBox(*box, e, "clickaction", false, view);
}

void PatcherClickScreen::mouseDoubleClick(const juce::MouseEvent &e)
{
    if (BoxComponent *box = boxUnderMouse(e))
        pressBox(*box, e, "doubleclickaction", true, context);
}

void PatcherClickScreen::mouseDrag(const juce::MouseEvent &e)
{
    if (juce::Component *box = forwardedDrag.getComponent()) {
        box->mouseDrag(e.getEventRelativeTo(box));
        setMouseCursor(box->getMouseCursor());
    } else if (dragging) {
        dragger.dragComponent(&holder, e.getEventRelativeTo(&holder), nullptr);
    }
}

void PatcherClickScreen::mouseUp(const juce::MouseEvent &e)
{
    dragging = false;
    if (juce::Component *box = forwardedDrag.getComponent())
        box->mouseUp(e.getEventRelativeTo(box));
    forwardedDrag = nullptr;
}

bool PatcherClickScreen::keyPressed(const juce::KeyPress &key)
{
    // Noted for every key, used or not, so that a small mouse movement right after it does not
    // undo a choice made by keyboard.
    lastKeyTime = juce::Time::getMillisecondCounter();
    keyPressedOnce = true;
    const bool tab = key.getKeyCode() == juce::KeyPress::tabKey;
    if (tab)
        button.reset();
    t_atom about[2];
    atom_setobj(about, tracked);
    atom_setlong(about + 1, vyl_keycode_from_juce_keycode(key.getKeyCode()));
    const t_atom answer = send("keyaction", 2, about);
    // An object answer names the box to track next. Naming the one already tracked reports the key
    // as unused.
    if (t_object *box = object_answer(answer)) {
        if (box == tracked)
            return false;
        // The caption needs its own question here, whereas in mouseMove the "trackaction" answer
        // is the caption.
        caption = symbol_answer(callHandler("caption", box));
        assignTrackedBox(box);
        repaint();
        return true;
    }
    if (long_answer(answer) == 1) {
        holder.dismiss(context);
        return true;
    }
    // A Tab the handler did not use clears the tracking and is still consumed, because JUCE would
    // otherwise use it to move the keyboard focus.
    if (tab) {
        assignTrackedBox(nullptr);
        caption = nullptr;
        repaint();
        return true;
    }
    return false;
}

void PatcherClickScreen::paint(juce::Graphics &g)
{
    ZoomController *zoom = getZoomController();
    if (!tracked || !zoom)
        return;
    t_rect r = {};
    jbox_get_patching_rect(tracked, &r);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Both corners are converted and then subtracted. Corners at 20, 20 and 100, 60 give 80 by 40,
    // which the growth of 4 turns into 88 by 48 at 16, 16.
    zoom->canvasToComponentPosition(this, r.x, r.y, x0, y0);
    zoom->canvasToComponentPosition(this, r.x + r.width, r.y + r.height, x1, y1);
    const juce::Rectangle<float> outline =
        juce::Rectangle<float>(float(x0), float(y0), float(x1 - x0), float(y1 - y0)).expanded(k_outline_grow);
    g.setColour(juce::Colours::white);
    g.drawRoundedRectangle(outline, k_outline_corner, k_outline_line);
    if (!caption)
        return;
    const juce::Font font = caption_font();
    const juce::String text = juce::String::fromUTF8(caption->s_name);
    const float textWidth = font.getStringWidthFloat(text);
    // Centred under the outline: with its centre at 60 and a text 50 wide, the text runs from 35
    // to 85 and its backing from 32 to 92.
    const float textX = outline.getCentreX() - textWidth / 2;
    const juce::Rectangle<float> label(textX - 3, outline.getBottom() + 2, textWidth + 10, font.getHeight() + 3);
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    g.fillRoundedRectangle(label, k_outline_corner);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    g.drawText(text, juce::Rectangle<float>(textX, label.getY(), textWidth, label.getHeight()),
               juce::Justification::centred, false);
}

} // namespace vyl::editor
