/*
 * The internal side of vyl/jwind.h: the window object's record, what the
 * rest of Vyl calls of it, and the one seam between it and the windows on
 * screen.  The window object and its list need no toolkit: the
 * application puts a desktop of toolkit windows behind the seam, the
 * tests one of their own, and without a desktop a window object has no
 * window (every window message then does nothing or fails with -1).
 */
#ifndef VYL_INTERNAL_JWIND_H
#define VYL_INTERNAL_JWIND_H

#include "vyl/jgeometry.h"
#include "vyl/jwind.h"

#ifdef __cplusplus
#include <memory>
#include <string>
#endif

VYL_EXTERN_C_BEGIN

/* At most this many legacy window words wait for "exec". */
#define JWIND_MAXPENDING 20

typedef struct _jwind t_jwind;

/* Registers the class "jwind" in "nobox", once. */
void jwind_initclass(void);

/* The content area on the screen; nothing is written without a window. */
void jwind_getrect(t_jwind *x, t_rect *rect);
/* Gives the window the bounds that make this content area. */
void jwind_setrect(t_jwind *x, t_rect *rect);
t_object *jwind_getowner(t_jwind *x);
/* The command target, which receives the menu commands. */
t_object *jwind_getassoc(t_jwind *x);
/* The native window, or null. */
void *jwind_getsyswind(t_jwind *x);

/* Closes the window, asking its owner (and about unsaved changes, and
   first about each dirty subpatcher window): 0 when closed or only
   hidden, -1 when refused or cancelled.  Also the message "close". */
long jwind_close(t_jwind *x);
/* Writes the document where it is, else asks where: 0 when written. */
long jwind_save(t_jwind *x);
/* Asks where to write the document: the owner's "saveto" result, -1 when
   the dialog was cancelled. */
long jwind_saveas(t_jwind *x);
/* Closes every window, those with a close button first: 0, or -1 at the
   first that refuses (the windows closed before it stay closed).  Also
   the class method "closeall". */
long jwind_closeall(void);

/* Calls fn(owner, arg, window object) for every window object with an
   owner, from the last top-level window to the first, until one answers
   non-zero; that answer, else 0.  Also the class method "iterate". */
long jwind_iterate(long (*fn)(t_object *owner, void *arg, t_jwind *window), void *arg);
t_jwind *jwind_fromsyswind(void *view);
t_jwind *jwind_withnativehandle(void *handle);
/* The window object behind this one, or null at the back. */
t_jwind *jwind_getnext(t_jwind *x);
/* The one in front of it; the frontmost's is the backmost. */
t_jwind *jwind_getprev(t_jwind *x);
t_jwind *jwind_gettopwindow(void);
/* Clears the application's "activewindow" when it is x, else returns it. */
t_object *jwind_checkactive(t_jwind *x);
/* 0 while some window is zoomed to the full screen. */
long jwind_canfullscreen(void);
void jwind_refreshscrollbarmode(void);
void jwind_notifyprocessactive(long active);
/* Hides every temporary window, at shutdown. */
void jwind_close_temporaries(void);
/* Minimises every window object's window. */
void jwind_minimizeall(void);
/* Brings every window object's window to the front, keeping their order. */
void jwind_bringalltofront(void);
/* The next untitled name will be above n. */
void jwind_setuntitlednum_inuse(long n);
const char *jwind_getuntitledprefix(void);

/* Told by the window when it became active (1) or stopped being (0). */
void jwind_activation_changed(t_jwind *x, long active);
/* Told by the window when it entered (1) or left (0) the full screen. */
void jwind_fullscreen_changed(t_jwind *x, long entered);

/* The classes of the side windows and small boxes Vyl does not have
   (unavailable_classes.cpp): their constructors say they are not available
   and make nothing, so a document that holds one keeps it as a
   placeholder. */
void sornwind_initclass(void);
void calendarwindow_unavailable_initclass(void);
void saveastemplatewindow_initclass(void);

VYL_EXTERN_C_END

#ifdef __cplusplus

namespace vyl::windows {

/* The frame the window system puts around a window, in pixels. */
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

/* The size limits of a window's bounds. */
struct Limits {
    int min_width = 50, min_height = 50, max_width = 32768, max_height = 32768;
};

enum class Button { zoom, minimise, close };

struct PopupSettings;
class Popup;

/* The window a window object owns.  Setters of the frame's look
   (floating, plain border, buttons, head-up display) rebuild the native
   window when the value changes, once per batch while rebuilding is
   disabled. */
class Window {
public:
    virtual ~Window() = default;

    virtual bool isResizable() = 0;
    virtual void setResizable(bool on) = 0;
    virtual bool hasPlainBorder() = 0;
    virtual void setPlainBorder(bool on) = 0;
    virtual bool hasButton(Button button) = 0;
    virtual void setButton(Button button, bool on) = 0;
    virtual bool isFloating() = 0;
    virtual void setFloating(bool on) = 0;
    virtual bool isHud() = 0;
    virtual void setHud(bool on) = 0;
    virtual bool isFullScreen() = 0;
    virtual void setReallyFullScreen(bool on) = 0;
    virtual bool isMinimised() = 0;
    virtual void setMinimised(bool on) = 0;
    /* False without a native window. */
    virtual bool setMaximised(bool on) = 0;
    /* The window system's zoom: maximised, or back. */
    virtual void zoom() = 0;
    virtual void setTopmost(bool on) = 0;
    virtual void setRecreateDisabled(bool disabled) = 0;
    /* While another modal component blocks it: draws attention to that one
       and answers true, so the window refuses to close. */
    virtual bool refusesWhileModal()
    {
        return false;
    }

    /* The content area in screen pixels, and the bounds that give one. */
    virtual t_rect contentRect() = 0;
    virtual void setContentRect(int x, int y, int width, int height) = 0;
    /* The window's top-left corner on the screen. */
    virtual t_pt position() = 0;
    /* Zero on every side without a native window. */
    virtual Frame frame() = 0;
    virtual Limits limits() = 0;
    virtual void setLimits(const Limits &limits) = 0;
    virtual void moveIfOffDisplay() = 0;

    virtual void makeVisible() = 0;
    virtual void makeInvisible() = 0;
    virtual void updateComponent() = 0;
    virtual void updateTitle() = 0;
    virtual void updateDirty() = 0;
    virtual void updateBackgroundColor() = 0;
    virtual void updateUserWantsMenu() = 0;
    /* To the front, with the keyboard focus. */
    virtual void bringToFront() = 0;
    /* Directly behind the other window. */
    virtual void toBehind(Window &other) = 0;
    virtual void repaint() = 0;
    /* Restyle and repaint. */
    virtual void refreshLook() = 0;

    virtual void *nativeHandle() = 0;
    virtual void *peer() = 0;
    virtual void *component() = 0;
};

/* The desktop: makes the windows and lists every top-level window. */
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual std::unique_ptr<Window> makeWindow(t_jwind *jwind, t_object *owner) = 0;
    /* Top-level windows of every kind, and the window object at an index
       (null for a window of another kind). */
    virtual int count() = 0;
    virtual t_jwind *at(int index) = 0;
    virtual t_jwind *active() = 0;
    /* The first display's user area. */
    virtual t_rect mainUserArea() = 0;
    /* Reveals a file in the file browser; opens it in a named editor. */
    virtual void reveal(const std::string &path) = 0;
    virtual void openInEditor(const std::string &path, const std::string &editor) = 0;
    /* Whether each display runs its full screen in a space of its own. */
    virtual bool displaysHaveSeparateSpaces() = 0;
    /* The popup of a popup holder showing the view's canvas, reading the
       holder's settings while it lives; null where there are no popups. */
    virtual std::unique_ptr<Popup> makePopup(t_object *holder, t_object *view, PopupSettings &settings);
};

/* The desktop the window objects use from now on (null: none). */
void set_desktop(Desktop *desktop);
Desktop *desktop();

/* The window of a window object, or null. */
Window *window_of(t_jwind *x);
t_object *object_of(t_jwind *x);
t_jwind *jwind_of(t_object *object);

/* The stacking order, front to back: a window joins the front when it is
   shown or activated and leaves it when it is hidden or freed. */
void order_tofront(t_jwind *x);
void order_remove(t_jwind *x);
void order_behind(t_jwind *x, t_jwind *other);
t_jwind *order_back();

/* The cascade of new windows: six positions past the main display's
   user-area corner, each counting its windows.  Takes the least used
   (the first of a tie), writes its position and returns its slot. */
int cascade_take(const t_rect &user_area, double *x, double *y);
void cascade_release(int slot);

/* How far a window must move so that its title strip lies on a display:
   the strip and the window, and the displays' user areas. */
struct Shift {
    int dx = 0, dy = 0;
};
Shift offdisplay_shift(const t_rect &strip, const t_rect &window, const t_rect *areas, int count);

} // namespace vyl::windows

#endif

#endif
