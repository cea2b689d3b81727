// The test-only interface box classes (test_boxes.h).
#include "test_boxes.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "recording_objects.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/patcherview.h"
#include "vyl/textfield.h"

namespace editorsupport {
namespace {

// Builds a family of box classes from one table, all sharing this struct and the same creation
// function. test_boxes_init registers a class for each row of kinds, binding the optional handlers
// that the row asks for, and testbox_new later finds the row again from the class name. Most
// handlers push an entry with the box's pointer to heard_messages; paint and enter then also call
// a hook if a test has set one. make_test_box builds a box in a patcher from a class name and a
// rectangle, and needs the classes registered beforehand.
struct TestBox {
    t_jbox box;
    t_outlet *first_outlet;
};

// One row of the table. Both port counts are totals, although testbox_new appends one inlet fewer
// than the number given here. The flags are combined with BOXFLAG_DRAWFIRSTIN wherever they are
// used.
struct Kind {
    const char *name;
    long inlets, outlets;
    t_atom_long flags;
    bool interactive;
    bool focus; // has "nextfocus" and "prevfocus"
    bool text; // has a text field and the text methods
    bool cold; // its inlets but the first are cold
    bool watches; // has "boxscreenrectchanged" and "boxvisibilitychanged"
};

// The rows are filled by position, so a new field in Kind must go at the same place in each row. A
// new class needs just a row here, unless it should take clicks: "mousedown" is bound by name to
// "tui".
const Kind kinds[] = {
    {"tin", 2, 1, 0, false, false, false, false, false},
    {"tout", 1, 2, 0, false, false, false, false, false},
    {"tui", 1, 1, 0, true, false, false, false, false},
    {"tuigrowy", 1, 1, BOXFLAG_GROWY, true, false, false, false, false},
    {"tuigrowboth", 1, 1, BOXFLAG_GROWBOTH, true, false, false, false, false},
    {"tuifocus", 1, 1, 0, true, true, false, false, false},
    {"tuiwatch", 1, 1, 0, true, false, false, false, true},
    {"ttext", 1, 1, BOXFLAG_TEXTFIELD, false, false, true, false, false},
    {"message", 2, 1, BOXFLAG_TEXTFIELD, false, false, true, false, false},
    {"tcold", 2, 1, 0, false, false, false, true, false},
    {"tnoborder", 1, 1, BOXFLAG_NOBORDER, false, false, false, false, false},
    {"tcolor", 1, 1, BOXFLAG_COLOR, false, false, false, false, false},
};

// gensym returns the same pointer for the same spelling, so comparing pointers compares names. A
// name outside the table gives null, and testbox_new then makes no box.
const Kind *kind_of(t_symbol *name)
{
    for (const Kind &k : kinds)
        if (name == gensym(k.name))
            return &k;
    return nullptr;
}

void *testbox_new(t_symbol *s, long argc, t_atom *argv)
{
    const Kind *kind = kind_of(s);
    auto *x = kind ? static_cast<TestBox *>(object_alloc(class_findbyname(gensym("box"), s))) : nullptr;
    if (!x)
        return nullptr;
    // Starts at 1 because the first inlet is not appended: "tin" with 2 inlets appends one, "tout"
    // with 1 appends none.
    for (long k = 1; k < kind->inlets; ++k)
        inlet_append(&x->box.b_ob, &x->box.b_ob, nullptr, nullptr);
    x->first_outlet = nullptr;
    for (long k = 0; k < kind->outlets; ++k) {
        t_outlet *made = outlet_append(&x->box.b_ob, nullptr, nullptr);
        // Kept for testbox_mousedown, which sends its bang here.
        if (k == 0)
            x->first_outlet = made;
    }
    // These flags are the same combination that test_boxes_init gives to jbox_initclass; change
    // the two together.
    if (jbox_new(&x->box, kind->flags | BOXFLAG_DRAWFIRSTIN, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Comes last, when the inlets and outlets exist and jbox_new has succeeded.
    jbox_ready(&x->box);
    return x;
}

void testbox_free(TestBox *x)
{
    jbox_free(&x->box);
}

// Records the selector alone and drops the atoms, so "foo 1 2" is heard as "foo". Integers have
// their own handler below, which keeps the value: 5 is heard as "int 5".
void testbox_anything(TestBox *x, t_symbol *s, long, t_atom *)
{
    heard_messages().push_back({&x->box.b_ob, s ? s->s_name : ""});
}

void testbox_int(TestBox *x, t_atom_long n)
{
    heard_messages().push_back({&x->box.b_ob, "int " + std::to_string(n)});
}

void testbox_boxscreenrectchanged(TestBox *x, t_object *)
{
    heard_messages().push_back({&x->box.b_ob, "boxscreenrectchanged"});
}

void testbox_boxvisibilitychanged(TestBox *x, t_object *, t_atom_long showing)
{
    heard_messages().push_back({&x->box.b_ob, "boxvisibilitychanged " + std::to_string(showing)});
}

void testbox_paint(TestBox *x, t_object *view)
{
    heard_messages().push_back({&x->box.b_ob, "paint"});
    // The message is recorded before the hook runs, so the hook already finds it in
    // heard_messages. The test for a set hook is needed because calling an empty std::function
    // throws.
    if (paint_hook())
        paint_hook()(&x->box.b_ob, view);
}

// The third argument is ignored, so the text gives the index without telling an inlet from an
// outlet.
void testbox_assist(TestBox *, t_object *, long, long index, char *text)
{
    snprintf(text, 512, "inlet or outlet %ld", index);
}

void testbox_inletinfo(TestBox *, t_object *, long index, char *cold)
{
    *cold = index > 0 ? 1 : 0;
}

// The messages a view sends every box with itself as argument.
constexpr const char *view_messages[] = {"patcherview_vis", "patcherview_invis", "recreate_vis", "recreate_invis"};

// The handler is not told its selector, so there is one instance for each name: K is the index
// into view_messages, and instance 1 records "patcherview_invis".
template <size_t K>
void testbox_view_message(TestBox *x, t_object *)
{
    heard_messages().push_back({&x->box.b_ob, view_messages[K]});
}

// The fold expands to one class_addmethod for each index. The caller takes the sequence from the
// size of view_messages, so a name added to that array is bound with no other change.
template <size_t... K>
void add_view_messages(t_class *c, std::index_sequence<K...>)
{
    (class_addmethod(c, as_method(testbox_view_message<K>), view_messages[K], ATOMTYPE_CANT, 0), ...);
}

/* A click on a locked "tui" sends "bang" out of its outlet, as a button
   would, so that a patch can be run by hand. */
void testbox_mousedown(TestBox *x, t_object *view, t_pt, long)
{
    // The click is recorded whether the view is locked or not; only the bang depends on the lock.
    heard_messages().push_back({&x->box.b_ob, "mousedown"});
    if (view && patcherview_get_locked(view) && x->first_outlet)
        outlet_bang(x->first_outlet);
}

long testbox_wantsunlockedinteraction(TestBox *)
{
    return 1;
}

void testbox_settext(TestBox *x, const char *text)
{
    heard_messages().push_back({&x->box.b_ob, std::string("settext ") + text});
    // This handler replaces the box's own "settext", so without this call the message would be
    // recorded but the field would keep its old text.
    textfield_settext(x->box.b_textfield, text);
}

void testbox_enter(TestBox *x)
{
    heard_messages().push_back({&x->box.b_ob, "enter"});
    if (enter_hook())
        enter_hook()(&x->box.b_ob);
}

void testbox_entertext(TestBox *x)
{
    heard_messages().push_back({&x->box.b_ob, "entertext"});
}

// Swallows "q"; turns "z" into "y".
long testbox_keyfilter(TestBox *, t_object *, long *keycode, long *, long *textcharacter)
{
    // Returning 0 drops the key and 1 lets it through, with changes made through the pointers. For
    // "z" both values are rewritten, the character to 'y' and the key code to the capital 'Y'. The
    // comparison is case-sensitive, so "Q" and "Z" pass unchanged.
    if (*textcharacter == 'q')
        return 0;
    if (*textcharacter == 'z') {
        *textcharacter = 'y';
        *keycode = 'Y';
    }
    return 1;
}

} // namespace

std::function<void(t_object *box, t_object *view)> &paint_hook()
{
    // One hook is shared by all the boxes and stays set until it is assigned again, so a test that
    // sets it should clear it before what it captured goes away.
    static std::function<void(t_object *, t_object *)> hook;
    return hook;
}

void test_boxes_init()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    for (const Kind &k : kinds) {
        t_class *c = class_new(k.name, as_method(testbox_new), as_method(testbox_free), sizeof(TestBox), nullptr,
                               ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(testbox_int), "int", ATOMTYPE_LONG, 0);
        class_addmethod(c, as_method(testbox_anything), "anything", ATOMTYPE_GIMME, 0);
        add_view_messages(c, std::make_index_sequence<std::size(view_messages)>());
        if (k.interactive) {
            class_addmethod(c, as_method(testbox_paint), "paint", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(testbox_wantsunlockedinteraction), "wantsunlockedinteraction",
                            ATOMTYPE_CANT, 0);
        }
        // Compares the text, not the pointer. The other interactive kinds paint and want unlocked
        // interaction but get no click handler from here.
        if (std::string(k.name) == "tui")
            class_addmethod(c, as_method(testbox_mousedown), "mousedown", ATOMTYPE_CANT, 0);
        if (k.cold) {
            class_addmethod(c, as_method(testbox_assist), "assist", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(testbox_inletinfo), "inletinfo", ATOMTYPE_CANT, 0);
        }
        if (k.watches) {
            class_addmethod(c, as_method(testbox_boxscreenrectchanged), "boxscreenrectchanged", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(testbox_boxvisibilitychanged), "boxvisibilitychanged", ATOMTYPE_CANT, 0);
        }
        if (k.focus)
            for (const char *name : {"nextfocus", "prevfocus"})
                class_addattr(c, attribute_new(name, gensym("symbol"), 0, nullptr, nullptr));
        jbox_initclass(c, k.flags | BOXFLAG_DRAWFIRSTIN);
        // After the box's own methods, so that these replace its "settext".
        if (k.text) {
            class_addmethod(c, as_method(testbox_settext), "settext", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(testbox_enter), "enter", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(testbox_entertext), "entertext", ATOMTYPE_CANT, 0);
            class_addmethod(c, as_method(testbox_keyfilter), "keyfilter", ATOMTYPE_CANT, 0);
        }
        class_register(gensym("box"), c);
    }
}

std::function<void(t_object *box)> &enter_hook()
{
    static std::function<void(t_object *)> hook;
    return hook;
}

t_object *make_test_box(t_object *patcher, const char *vylclass, double x, double y, double width, double height)
{
    // std::to_string writes six decimals, so "tui" at 10, 20 sized 60 by 22 becomes "@vylclass tui
    // @patching_rect 10.000000 20.000000 60.000000 22.000000".
    std::string text = std::string("@vylclass ") + vylclass + " @patching_rect " + std::to_string(x) + " " +
                       std::to_string(y) + " " + std::to_string(width) + " " + std::to_string(height);
    t_dictionary *d = dictionary_fromtext(text.c_str());
    // Null when the text yields no dictionary or the patcher makes no box from it.
    t_object *box = d ? newobject_fromdictionary(patcher, d) : nullptr;
    // The dictionary serves only to make the box and is freed here even when no box came of it.
    if (d)
        object_free(d);
    return box;
}

} // namespace editorsupport
