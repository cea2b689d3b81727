// The test-only boxes that record their mouse, keys and focus (press_boxes.h).
#include "press_boxes.h"

#include <string>
#include <utility>

#include "vyl/internal/class.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgeometry.h"
#include "vyl/multitouch.h"

namespace editorsupport {
namespace {

struct PressBox {
    t_jbox box;
};

struct Listener {
    t_object ob;
};

void record(t_object *object, const char *selector, double x, double y, long modifiers)
{
    press_heard().push_back({object, selector, x, y, modifiers, 0, 0, 0});
    if (press_hook())
        press_hook()(object, selector);
}

template <int K>
constexpr const char *mouse_selector()
{
    constexpr const char *names[] = {"mouseenter",       "mousemove",  "mousedown",      "mousedrag",     "mouseup",
                                     "mousedoubleclick", "mouseleave", "boxcontextmenu", "mousedragdelta"};
    return names[K];
}
constexpr int mouse_selector_count = 9;

template <int K>
void *press_mouse(PressBox *x, t_object *, t_pt pt, long modifiers)
{
    record(&x->box.b_ob, mouse_selector<K>(), pt.x, pt.y, modifiers);
    return nullptr;
}

template <int K>
void press_touch(PressBox *x, t_object *, t_multitouch_event *e)
{
    std::string s = std::string("mt_") + mouse_selector<K>();
    press_heard().push_back(
        {&x->box.b_ob, s, e->x, e->y, e->modifiers, e->type, static_cast<long>(e->index), e->pressure});
    if (press_hook())
        press_hook()(&x->box.b_ob, s);
}

void press_wheel(PressBox *x, t_object *, t_pt pt, long modifiers, double, double dy)
{
    record(&x->box.b_ob, "mousewheel", pt.x, dy, modifiers);
}

// The toolkit's event and wheel details come by address; only their
// arrival is recorded.
void press_wheeldirect(PressBox *x, t_object *, const void *, const void *)
{
    record(&x->box.b_ob, "mousewheeldirect", 0, 0, 0);
}

template <bool Up>
void *press_key(PressBox *x, t_object *, long code, long modifiers, long character)
{
    record(&x->box.b_ob, Up ? "keyup" : "key", static_cast<double>(code), static_cast<double>(character), modifiers);
    return reinterpret_cast<void *>(press_key_answer());
}

long press_keyfilter(PressBox *, t_object *, long *code, long *, long *character)
{
    *code = 'x';
    *character = 'x';
    return 1;
}

template <bool Gained>
void press_focus(PressBox *x, t_object *)
{
    record(&x->box.b_ob, Gained ? "focusgained" : "focuslost", 0, 0, 0);
}

long press_wants(PressBox *, t_object *, t_pt, long)
{
    return 1;
}

/* "bcut", "bcopy", "bpaste" and "bclear": the Edit menu's commands for a
   box that has the keyboard, with the view they came through. */
template <int K>
void press_edit(PressBox *x, t_object *view)
{
    constexpr const char *names[] = {"bcut", "bcopy", "bpaste", "bclear"};
    press_edit_view() = view;
    record(&x->box.b_ob, names[K], 0, 0, 0);
}

void *press_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<PressBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    outlet_append(&x->box.b_ob, nullptr, nullptr);
    long flags = s == gensym("tpressdelta") ? BOXFLAG_MOUSEDRAGDELTA : 0;
    if (s == gensym("tpressedit"))
        flags |= BOXFLAG_CANHILITE;
    if (jbox_new(&x->box, flags | BOXFLAG_DRAWFIRSTIN, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void press_free(PressBox *x)
{
    jbox_free(&x->box);
}

template <int... K>
void add_mouse(t_class *c, bool touch, std::integer_sequence<int, K...>)
{
    if (touch)
        (class_addmethod(c, as_method(press_touch<K>), (std::string("mt_") + mouse_selector<K>()).c_str(),
                         ATOMTYPE_CANT, 0),
         ...);
    (class_addmethod(c, as_method(press_mouse<K>), mouse_selector<K>(), ATOMTYPE_CANT, 0), ...);
}

template <int K>
void listener_box(Listener *, t_object *box, t_object *, t_pt *pt, long modifiers)
{
    constexpr const char *names[] = {"boxmousemove", "boxmouseenter", "boxmouseleave",
                                     "boxmousedown", "boxmousedrag",  "boxmouseup"};
    record(box, names[K], pt->x, pt->y, modifiers);
}

} // namespace

std::vector<PressHeard> &press_heard()
{
    static std::vector<PressHeard> heard;
    return heard;
}

std::function<void(t_object *, const std::string &)> &press_hook()
{
    static std::function<void(t_object *, const std::string &)> hook;
    return hook;
}

t_object *&press_edit_view()
{
    static t_object *view = nullptr;
    return view;
}

long &press_key_answer()
{
    static long answer = 0;
    return answer;
}

long press_count(const std::string &selector)
{
    long n = 0;
    for (const PressHeard &h : press_heard())
        n += h.selector == selector;
    return n;
}

void press_boxes_init()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    for (const char *name : {"tpress", "tpressuse", "tpresstouch", "tpressdelta", "tpressedit"}) {
        t_class *c =
            class_new(name, as_method(press_new), as_method(press_free), sizeof(PressBox), nullptr, ATOMTYPE_GIMME, 0);
        bool touch = std::string(name) == "tpresstouch";
        add_mouse(c, touch, std::make_integer_sequence<int, mouse_selector_count>());
        class_addmethod(c, as_method(press_wheel), "mousewheel", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(press_key<false>), "key", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(press_key<true>), "keyup", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(press_keyfilter), "keyfilter", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(press_focus<true>), "focusgained", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(press_focus<false>), "focuslost", ATOMTYPE_CANT, 0);
        if (std::string(name) == "tpressuse") {
            class_addmethod(c, as_method(press_wants), "wantsunlockedinteraction", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(press_wheeldirect), "mousewheeldirect", ATOMTYPE_CANT, 0);
        }
        if (std::string(name) == "tpressedit") {
            class_addmethod(c, as_method(press_edit<0>), "bcut", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(press_edit<1>), "bcopy", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(press_edit<2>), "bpaste", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(press_edit<3>), "bclear", ATOMTYPE_CANT, 0);
        }
        if (touch)
            class_set_multitouch(c);
        jbox_initclass(c, BOXFLAG_DRAWFIRSTIN);
        // Every box answers "boxcontextmenu"; a class's own method, added
        // after the box's, takes its place, so the recorder hears it.
        class_addmethod(c, as_method(press_mouse<7>), mouse_selector<7>(), ATOMTYPE_CANT, 0);
        class_register(gensym("box"), c);
    }
    t_class *l = class_new("tboxlisten", nullptr, nullptr, sizeof(Listener), nullptr, 0);
    constexpr const char *names[] = {"boxmousemove", "boxmouseenter", "boxmouseleave",
                                     "boxmousedown", "boxmousedrag",  "boxmouseup"};
    class_addmethod(l, as_method(listener_box<0>), names[0], ATOMTYPE_CANT, 0);
    class_addmethod(l, as_method(listener_box<1>), names[1], ATOMTYPE_CANT, 0);
    class_addmethod(l, as_method(listener_box<2>), names[2], ATOMTYPE_CANT, 0);
    class_addmethod(l, as_method(listener_box<3>), names[3], ATOMTYPE_CANT, 0);
    class_addmethod(l, as_method(listener_box<4>), names[4], ATOMTYPE_CANT, 0);
    class_addmethod(l, as_method(listener_box<5>), names[5], ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), l);
}

t_object *box_listener_new()
{
    return static_cast<t_object *>(object_alloc(class_findbyname(gensym("nobox"), gensym("tboxlisten"))));
}

} // namespace editorsupport
