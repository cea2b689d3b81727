/*
 * Input for a page drawn off screen (page_input.h): GDK events made by
 * hand, handed to GTK as if its display had read them.
 */
#include "page_input.h"

#include "browser_client.h"

#include <gtk/gtk.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::web {

namespace {

// Pixels of a wheel step the page scrolls by.
constexpr double kPixelsPerScrollStep = 40.0;

// Borrowed, not referenced. A GTK widget has a GdkWindow only once it is realized, so both a
// missing view and an unrealized one give null here, and the page_ functions below return on null
// before they make an event.
GdkWindow *view_window(BrowserClient &client)
{
    WebKitWebView *view = client.GetBrowser();
    return view && gtk_widget_get_realized(GTK_WIDGET(view)) ? gtk_widget_get_window(GTK_WIDGET(view)) : nullptr;
}

// The flags are mapped one by one because the two sets of bits differ: kPageShift is 2, which in
// GDK is the Lock bit, while GDK's Shift is 1. Shift with the left button, 2 + 16 = 18, becomes 1
// + 256 = 257.
guint gdk_state(unsigned modifiers)
{
    guint state = 0;
    if (modifiers & kPageShift)
        state |= GDK_SHIFT_MASK;
    if (modifiers & kPageControl)
        state |= GDK_CONTROL_MASK;
    if (modifiers & kPageAlt)
        state |= GDK_MOD1_MASK;
    if (modifiers & kPageCapsLock)
        state |= GDK_LOCK_MASK;
    if (modifiers & kPageLeftButton)
        state |= GDK_BUTTON1_MASK;
    if (modifiers & kPageMiddleButton)
        state |= GDK_BUTTON2_MASK;
    if (modifiers & kPageRightButton)
        state |= GDK_BUTTON3_MASK;
    return state;
}

GdkDevice *pointer_device(GdkWindow *window)
{
    return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
}

// An event of the type for the window, sent by hand, handed to GTK and
// freed.
void dispatch(GdkEvent *event)
{
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// The caller owns the event and must end it with dispatch() or gdk_event_free(). Fields that
// depend on the type are left for the caller to fill.
GdkEvent *new_event(GdkEventType type, GdkWindow *window, GdkDevice *device)
{
    GdkEvent *event = gdk_event_new(type);
    // gdk_event_free() drops a reference on the window, so the event must hold one of its own;
    // without it each event would take one from the view.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    gdk_event_set_device(event, device);
    return event;
}

// GDK event times are 32-bit milliseconds. The clock counts microseconds, so it is divided by
// 1000, and the cast wraps to zero about every 49.7 days.
guint32 now()
{
    return static_cast<guint32>(g_get_monotonic_time() / 1000);
}

struct NamedKey {
    int code;
    guint keyval;
};

// Read in both directions: keyval_of() goes from code to keyval, toolkit_key() from keyval to
// code. A key added here works both ways, provided neither of its values is already in the table,
// since the first match wins.
const NamedKey kNamedKeys[] = {
    {juce::KeyPress::returnKey, GDK_KEY_Return},   {juce::KeyPress::backspaceKey, GDK_KEY_BackSpace},
    {juce::KeyPress::tabKey, GDK_KEY_Tab},         {juce::KeyPress::escapeKey, GDK_KEY_Escape},
    {juce::KeyPress::deleteKey, GDK_KEY_Delete},   {juce::KeyPress::leftKey, GDK_KEY_Left},
    {juce::KeyPress::rightKey, GDK_KEY_Right},     {juce::KeyPress::upKey, GDK_KEY_Up},
    {juce::KeyPress::downKey, GDK_KEY_Down},       {juce::KeyPress::homeKey, GDK_KEY_Home},
    {juce::KeyPress::endKey, GDK_KEY_End},         {juce::KeyPress::pageUpKey, GDK_KEY_Page_Up},
    {juce::KeyPress::pageDownKey, GDK_KEY_Page_Down},
};

// The table comes first, so Return stays GDK_KEY_Return whatever character comes with it.
// Otherwise the character wins over the key code: code 65 with character 97 gives the keyval of
// "a", and code 65 with character 0 that of "A". With nothing positive left the result is
// GDK_KEY_VoidSymbol.
guint keyval_of(int key_code, int character)
{
    for (const NamedKey &n : kNamedKeys)
        if (n.code == key_code)
            return n.keyval;
    const int printed = character ? character : key_code;
    return printed > 0 ? gdk_unicode_to_keyval(static_cast<guint32>(printed)) : GDK_KEY_VoidSymbol;
}

} // namespace

void page_mouse_move(BrowserClient &client, int x, int y, unsigned modifiers, bool leave)
{
    GdkWindow *window = view_window(client);
    if (!window)
        return;
    GdkEvent *event = new_event(leave ? GDK_LEAVE_NOTIFY : GDK_MOTION_NOTIFY, window, pointer_device(window));
    // GdkEvent is a union, so the fields filled in must be those of the type chosen above:
    // crossing for a leave, motion for a move.
    if (leave) {
        event->crossing.time = now();
        event->crossing.x = x;
        event->crossing.y = y;
        event->crossing.mode = GDK_CROSSING_NORMAL;
        // The pointer left towards the window's parent, not into a child of it.
        event->crossing.detail = GDK_NOTIFY_ANCESTOR;
        event->crossing.state = gdk_state(modifiers);
    } else {
        event->motion.time = now();
        event->motion.x = event->motion.x_root = x;
        event->motion.y = event->motion.y_root = y;
        event->motion.state = gdk_state(modifiers);
    }
    dispatch(event);
}

void page_mouse_click(BrowserClient &client, int x, int y, PageButton button, bool up, int clicks,
                      unsigned modifiers)
{
    GdkWindow *window = view_window(client);
    if (!window)
        return;
    // A release ignores the click count. A count of 2 sends the double press alone, with no plain
    // press before it, and other counts send a plain press.
    const GdkEventType type = up ? GDK_BUTTON_RELEASE : clicks == 2 ? GDK_2BUTTON_PRESS : GDK_BUTTON_PRESS;
    GdkEvent *event = new_event(type, window, pointer_device(window));
    event->button.time = now();
    event->button.x = event->button.x_root = x;
    event->button.y = event->button.y_root = y;
    // GDK numbers the buttons 1 left, 2 middle, 3 right.
    event->button.button = button == PageButton::left ? 1 : button == PageButton::middle ? 2 : 3;
    event->button.state = gdk_state(modifiers);
    dispatch(event);
}

void page_mouse_wheel(BrowserClient &client, int x, int y, int dx, int dy, unsigned modifiers)
{
    GdkWindow *window = view_window(client);
    if (!window || (dx == 0 && dy == 0))
        return;
    GdkEvent *event = new_event(GDK_SCROLL, window, pointer_device(window));
    event->scroll.time = now();
    event->scroll.x = event->scroll.x_root = x;
    event->scroll.y = event->scroll.y_root = y;
    event->scroll.state = gdk_state(modifiers);
    // The deltas below count only for a smooth scroll; the other directions stand for one whole
    // step each.
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    // GDK's deltas grow to the right and down, the caller's to the left and up, hence the sign.
    // The divisor is a double, so part steps survive: dy = 10 gives -0.25, dy = 80 gives -2.
    event->scroll.delta_x = -dx / kPixelsPerScrollStep;
    event->scroll.delta_y = -dy / kPixelsPerScrollStep;
    dispatch(event);
}

void page_key(BrowserClient &client, PageKey kind, int key_code, int character, unsigned modifiers)
{
    GdkWindow *window = view_window(client);
    if (!window)
        return;
    GdkDisplay *display = gdk_window_get_display(window);
    GdkEvent *event = new_event(kind == PageKey::down ? GDK_KEY_PRESS : GDK_KEY_RELEASE, window,
                                gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    event->key.time = now();
    event->key.state = gdk_state(modifiers);
    // Must be set before the keymap is searched, which looks for this value.
    event->key.keyval = keyval_of(key_code, character);
    GdkKeymapKey *keys = nullptr;
    gint count = 0;
    // Finds a physical key that can type the keyval in the display's layout. Several may; the
    // first is taken. When there is none the hardware code keeps the zero of a new event, and the
    // event is still sent.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), event->key.keyval, &keys, &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    dispatch(event);
}

// The view alone is told: the off-screen window around it is no X window
// that focus could be given to.
void page_focus(BrowserClient &client, bool focused)
{
    GdkWindow *window = view_window(client);
    if (!window)
        return;
    GtkWidget *view = GTK_WIDGET(client.GetBrowser());
    // GTK passes key events on to the focus widget of the window around the view, so the view has
    // to be that widget before page_key() can reach it. Losing focus leaves it so and only sends
    // the event below.
    if (focused)
        gtk_widget_grab_focus(view);
    GdkEvent *event = new_event(GDK_FOCUS_CHANGE, window,
                                gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window))));
    event->focus_change.in = focused ? 1 : 0;
    // Goes straight to the widget instead of through dispatch(), and does not take the event over,
    // so it is freed here.
    gtk_widget_send_focus_change(view, event);
    gdk_event_free(event);
}

// The reverse of keyval_of(). Only Shift, Control and Alt are carried over; other state bits, such
// as Caps Lock or held buttons, are dropped.
juce::KeyPress toolkit_key(unsigned keyval, unsigned state)
{
    int modifiers = 0;
    if (state & GDK_SHIFT_MASK)
        modifiers |= juce::ModifierKeys::shiftModifier;
    if (state & GDK_CONTROL_MASK)
        modifiers |= juce::ModifierKeys::ctrlModifier;
    if (state & GDK_MOD1_MASK)
        modifiers |= juce::ModifierKeys::altModifier;
    // Named keys carry no text character, hence the 0.
    for (const NamedKey &n : kNamedKeys)
        if (n.keyval == keyval)
            return juce::KeyPress(n.code, modifiers, 0);
    // Letters are the toolkit's key codes in either case.
    const auto printed = static_cast<juce::juce_wchar>(gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval)));
    // A keyval of "A" with Shift gives code 97, character 97 and the shift flag. A keyval with no
    // character, such as a lone modifier, gives an invalid key press.
    return printed ? juce::KeyPress(static_cast<int>(printed), modifiers, printed) : juce::KeyPress();
}

} // namespace vyl::web
