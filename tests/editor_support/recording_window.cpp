// The recording window class (recording_window.h).
#include "recording_window.h"

#include <cstddef>

#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"

namespace editorsupport {
namespace {

// Stands in for a window, so that a test can read which messages a view sent it and in what order.
// The handlers that act on the window append a line of text to the object's heard list, while
// getassoc and getwind answer without leaving a trace there. recording_window_init has to run
// before an object of the class is made, because window_new allocates from the class pointer kept
// here.
t_class *s_class = nullptr;

void *window_new(t_symbol *, long argc, t_atom *argv)
{
    // The view must come as an object in the first atom; with no atoms, or with another type
    // there, no window is made and the result is null.
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_OBJ)
        return nullptr;
    auto *x = static_cast<RecordingWindow *>(object_alloc(s_class));
    x->assoc = static_cast<t_object *>(atom_getobj(argv));
    x->focusonvis = 1;
    // object_alloc knows only the size of the class and runs no C++ constructor, so the list is
    // held by pointer, made here and deleted in window_free.
    x->heard = new std::vector<std::string>;
    return x;
}

void window_free(RecordingWindow *x)
{
    delete x->heard;
}

void window_vis(RecordingWindow *x, void *front)
{
    x->heard->push_back(std::string("vis ") + (front ? "1" : "0"));
}

void window_invis(RecordingWindow *x)
{
    x->heard->push_back("invis");
}

void window_retain(RecordingWindow *x)
{
    x->heard->push_back("retain");
}

void window_setrect(RecordingWindow *x, t_rect *r)
{
    // The casts cut toward zero, so a rectangle at 10.7, 20.2 is heard as "setrect 10 20"; its
    // width and height are not recorded.
    x->heard->push_back("setrect " + std::to_string(static_cast<long>(r->x)) + " " +
                        std::to_string(static_cast<long>(r->y)));
}

void window_window(RecordingWindow *x, t_symbol *, long argc, t_atom *argv)
{
    // Without a symbol in the first atom the entry is "window " with its trailing space.
    x->heard->push_back(std::string("window ") +
                        (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv)->s_name : ""));
}

long window_focusonvis(RecordingWindow *x)
{
    x->heard->push_back("focusonvis");
    return x->focusonvis;
}

/* What the window shows, which its menus' "owner" commands go to; and
   the window itself, as the view asks for it. */
t_object *window_getassoc(RecordingWindow *x)
{
    return x->assoc;
}

void *window_getwind(RecordingWindow *x)
{
    return x;
}

} // namespace

void recording_window_init()
{
    if (s_class)
        return;
    t_class *c = class_new("testwind", as_method(window_new), as_method(window_free), sizeof(RecordingWindow), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_obexoffset_set(c, static_cast<long>(offsetof(RecordingWindow, obex)));
    class_addmethod(c, as_method(window_vis), "vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_invis), "invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_retain), "retain", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_setrect), "setrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_focusonvis), "focusonvis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_window), "window", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_getassoc), "getassoc", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_getwind), "getwind", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("commandtarget", _sym_(object), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(RecordingWindow, commandtarget))));
    class_addattr(c, attr_offset_new("assoc", _sym_(object), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(RecordingWindow, assoc))));
    class_register(_sym_(nobox), c);
    // Set last, so that the early return above is taken only after the class is fully registered.
    s_class = c;
}

} // namespace editorsupport
