/*
 * The attributes of a patchline: its ends (read only), whether it is
 * pending, the next line of its patcher, its mid-points, its colour (its
 * own, or its patcher's until it has one), its flags, and the setters that
 * tell the views what changed, and the type of data the cord carries.
 * Drawing attributes that need the cord's geometry or painting are not
 * here.
 */
#include <cstddef>
#include <vector>

#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/inlet.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

// Two bits tested together: add_field treats a field carrying either one as read-only and swaps
// its setter for refuse. The "wiretap" attribute carries just ATTR_SET_OPAQUE_USER, so it is
// registered directly in patchline_addattributes; passed through add_field it would lose its
// setter.
constexpr long k_readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;
t_kernel_err get_pending(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, x->l_box2 ? 0 : 1);
}

t_kernel_err get_nextline(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, jpatchline_get_nextline(&x->l_ob));
}

t_kernel_err get_nummidpoints(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, x->l_midcount);
}

t_kernel_err get_colorattrname(t_jpatchline *, t_object *, long *count, t_atom **atoms)
{
    // The same name for every line: it points to the attribute registered below as
    // "patchlinecolor", and the two strings must stay equal.
    return answer_symbol(count, atoms, gensym("patchlinecolor"));
}

/* A list answer of doubles through the attribute out-array protocol. */
t_kernel_err answer_floats(long *count, t_atom **atoms, const std::vector<double> &values)
{
    char alloc = 0;
    // An empty list is a success with a count of 0, and *atoms is left untouched, so a caller must
    // look at the count before the atoms. A cord without mid-points answers this way.
    if (values.empty()) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    if (atom_alloc_array(static_cast<long>(values.size()), count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (size_t k = 0; k < values.size(); ++k)
        atom_setfloat(*atoms + k, values[k]);
    *count = static_cast<long>(values.size());
    return KERNEL_ERR_NONE;
}

t_kernel_err get_midpoints(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    std::vector<double> values;
    // Points are flattened to x, y pairs: (10, 20) and (30, 40) answer 10 20 30 40, a count of 4
    // where "nummidpoints" answers 2.
    for (t_atom_long k = 0; k < x->l_midcount; ++k) {
        values.push_back(x->l_midpoints[k].x);
        values.push_back(x->l_midpoints[k].y);
    }
    return answer_floats(count, atoms, values);
}

t_kernel_err get_color(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    // Resolves to the line's own colour if it has one, else to the patcher's default, so the
    // answer can change without the line being touched.
    t_jrgba c = patchline_color(x);
    return answer_floats(count, atoms, {c.red, c.green, c.blue, c.alpha});
}

t_kernel_err set_color(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 3 || !argv)
        return KERNEL_ERR_GENERIC;
    // Three numbers are enough: 1 0 0 becomes red with an alpha of 1.0. Fewer than three were
    // refused above, with the colour unchanged.
    t_jrgba c{atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2),
              argc >= 4 ? atom_getfloat(argv + 3) : 1.0};
    // The colour is compared with the patcher's default there. Setting exactly that default clears
    // l_owncolor, and the cord follows its patcher again.
    patchline_set_color(&x->l_ob, c);
    jpatcher_linenotify(x->l_patcher, &x->l_ob, gensym("color"));
    return KERNEL_ERR_NONE;
}

// Turns an attribute's arguments into 0 or 1; a missing or null argument list counts as 0.
char flag_of(long argc, t_atom *argv)
{
    return argc > 0 && argv && atom_getlong(argv) ? 1 : 0;
}

t_kernel_err set_disabled(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    // An empty call changes nothing here, whereas in set_hidden it clears the flag. l_disabled
    // must not be written before this call: patchline_setdisabled compares it with the new state
    // and returns early when they agree, so the kernel connection would be neither removed nor
    // made.
    if (argc > 0 && argv)
        patchline_setdisabled(x, flag_of(argc, argv));
    return KERNEL_ERR_NONE;
}

t_kernel_err set_hidden(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    x->l_hidden = flag_of(argc, argv);
    jpatcher_linenotify(x->l_patcher, &x->l_ob, _sym_(hidden));
    return KERNEL_ERR_NONE;
}

t_kernel_err set_editactive(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    char on = flag_of(argc, argv);
    // The views are told only on a real change, so setting the same state repeatedly sends no
    // notices.
    if (on != x->l_editactive) {
        x->l_editactive = on;
        jpatcher_linenotify(x->l_patcher, &x->l_ob, gensym("color"));
    }
    return KERNEL_ERR_NONE;
}

// Widens the record's 32-bit number. An end that was never given reads -1, the value make_line
// starts with.
t_kernel_err get_end_number(long *count, t_atom **atoms, int32_t n)
{
    return answer_long(count, atoms, n);
}

t_kernel_err get_outletnum(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    return get_end_number(count, atoms, x->l_outletnum);
}

t_kernel_err get_inletnum(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    return get_end_number(count, atoms, x->l_inletnum);
}

t_kernel_err get_straightthresh(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    t_atom a;
    // A line without an extras record reads the shared defaults, here 6.0; reading does not
    // allocate a record.
    atom_setfloat(&a, patchline_extras(x).straightthresh);
    return vyl::atoms::answer(count, atoms, a);
}

t_kernel_err set_straightthresh(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    return patchline_extras_set(x, &t_patchline_extras::straightthresh, atom_getfloat(argv)) ? KERNEL_ERR_NONE
                                                                                             : KERNEL_ERR_OUT_OF_MEM;
}

t_kernel_err get_wiretap(t_jpatchline *x, t_object *, long *count, t_atom **atoms)
{
    return answer_object(count, atoms, patchline_extras(x).wiretap);
}

t_kernel_err set_wiretap(t_jpatchline *x, t_object *, long argc, t_atom *argv)
{
    auto *tap = static_cast<t_object *>(argc > 0 && argv ? atom_getobj(argv) : nullptr);
    // Clearing the tap of a line that has no extras is already done, so no record is made just to
    // hold a null.
    if (!tap && !x->l_extras)
        return KERNEL_ERR_NONE;
    // A new record starts as a copy of the defaults, so storing a tap leaves straightthresh at 6.0
    // and not at zero.
    t_patchline_extras *extras = patchline_extras_made(x);
    if (!extras)
        return KERNEL_ERR_OUT_OF_MEM;
    extras->wiretap = tap;
    extras->wiretapmade = 0; // set from outside: its maker's to free
    return KERNEL_ERR_NONE;
}

/* Read-only attributes also refuse in their setter: code setting them
   through the attribute interface must change nothing. */
t_kernel_err refuse(t_jpatchline *, t_object *, long, t_atom *)
{
    return KERNEL_ERR_GENERIC;
}

// Registers an attribute read straight from the record at the given offset. A setter, where given,
// is responsible for storing the value and telling the views.
void add_field(t_class *c, const char *name, const char *type, long flags, method set, size_t offset)
{
    if (flags & k_readonly)
        set = as_method(refuse);
    class_addattr(c, attr_offset_new(name, gensym(type), flags, nullptr, set, static_cast<long>(offset)));
}

// For values that are not a plain field of the record. Leaving out the setter is what makes the
// attribute read-only: "pending" gets k_readonly and refuse, while "midpoints" gets no flags and
// its own setter.
void add_computed(t_class *c, const char *name, const char *type, method get, method set = nullptr)
{
    class_addattr(c, attribute_new(name, gensym(type), set ? 0 : k_readonly, get, set ? set : as_method(refuse)));
}

} // namespace

// Runs from patchline_initclass, before the class is registered.
void patchline_addattributes(t_class *c)
{
    add_field(c, "box1", "object", k_readonly, nullptr, offsetof(t_jpatchline, l_box1));
    add_field(c, "box2", "object", k_readonly, nullptr, offsetof(t_jpatchline, l_box2));
    add_computed(c, "outletnum", "long", as_method(get_outletnum));
    add_computed(c, "inletnum", "long", as_method(get_inletnum));
    // This and "inlet" expose the kernel ends found by plug_in. Both are null while the line is
    // unplugged, but stay set on a disabled line, which remains plugged.
    add_field(c, "outlet", "object", k_readonly, nullptr, offsetof(t_jpatchline, l_outlet));
    add_field(c, "inlet", "object", k_readonly, nullptr, offsetof(t_jpatchline, l_destination));
    // Users only read the watchpoint; the line's own watchpoint code stores it.
    class_addattr(c, attribute_new("wiretap", gensym("object"), ATTR_SET_OPAQUE_USER, as_method(get_wiretap),
                                   as_method(set_wiretap)));
    add_field(c, "disabled", "char", 0, as_method(set_disabled), offsetof(t_jpatchline, l_disabled));
    add_field(c, "hidden", "char", 0, as_method(set_hidden), offsetof(t_jpatchline, l_hidden));
    add_field(c, "editactive", "char", 0, as_method(set_editactive), offsetof(t_jpatchline, l_editactive));
    add_field(c, "straightstart", "char", 0, nullptr, offsetof(t_jpatchline, l_straightstart));
    add_field(c, "straightend", "char", 0, nullptr, offsetof(t_jpatchline, l_straightend));
    add_computed(c, "straightthresh", "float64", as_method(get_straightthresh), as_method(set_straightthresh));
    add_computed(c, "pending", "char", as_method(get_pending));
    add_computed(c, "nextline", "object", as_method(get_nextline));
    add_computed(c, "nummidpoints", "long", as_method(get_nummidpoints));
    add_computed(c, "colorattrname", "symbol", as_method(get_colorattrname));
    add_computed(c, "midpoints", "float64", as_method(get_midpoints), as_method(patchline_attr_setmidpoints));
    add_computed(c, "patchlinecolor", "float64", as_method(get_color), as_method(set_color));
    // These describe "patchlinecolor" by name, so they have to come after the call that adds it.
    t_atom a;
    atom_setsym(&a, gensym("rgba"));
    class_attr_addattr_atoms(c, "patchlinecolor", "style", _sym_(symbol), 0, 1, &a);
    atom_setsym(&a, gensym("Color"));
    class_attr_addattr_atoms(c, "patchlinecolor", "label", _sym_(symbol), 0, 1, &a);
    atom_setlong(&a, 1);
    class_attr_addattr_atoms(c, "patchlinecolor", "defaultattr", _sym_(long), 0, 1, &a);
}

t_symbol *patchline_outlettype(const t_jpatchline *x)
{
    // A plugged line uses the outlet it holds; otherwise the outlet is looked up by box and
    // number, which needs l_box1 to be set. No outlet found means a null type.
    t_outlet *o = x->l_plugged ? x->l_outlet
                               : static_cast<t_outlet *>(jbox_getoutlet(reinterpret_cast<t_jbox *>(x->l_box1),
                                                                        static_cast<long>(x->l_outletnum)));
    return o ? outlet_gets2(o, nullptr, nullptr) : nullptr;
}

/* An inlet made for one message takes that message's type; the box's
   own first inlet and inlets taking any message have none. */
t_symbol *patchline_inlettype(const t_jpatchline *x)
{
    static t_symbol *const inlet_class = gensym("inlet");
    void *i = x->l_plugged ? x->l_destination
                           : jbox_getinlet(reinterpret_cast<t_jbox *>(x->l_box2), static_cast<long>(x->l_inletnum));
    t_object *o = static_cast<t_object *>(i);
    // The class test guards the cast: the destination can be the box's own object, which has no
    // i_from to read.
    return o && object_classname(o) == inlet_class ? static_cast<t_inlet *>(i)->i_from : nullptr;
}

} // namespace vyl::patcher

t_symbol *jpatchline_gettype(t_object *line)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    if (!x)
        return nullptr;
    // A plugged line is typed by its source outlet, a pending one by the inlet end.
    return x->l_plugged ? vyl::patcher::patchline_outlettype(x) : vyl::patcher::patchline_inlettype(x);
}

long jpatchline_istype(t_object *line, t_symbol *type)
{
    t_jpatchline *x = vyl::patcher::as_line(line);
    if (!x || !type)
        return 0;
    // An inlet without a type gives null, which cannot match because a null type was refused
    // above.
    if (!x->l_plugged || !x->l_outlet)
        return vyl::patcher::patchline_inlettype(x) == type;
    t_symbol *found = nullptr;
    // An outlet can list several types, so all are tried until the call reports no nth one; a
    // match on the second returns at n = 1. jpatchline_gettype gives a single type, so comparing
    // with its answer is not the same test.
    for (long n = 0; outlet_gets2_nth(x->l_outlet, n, nullptr, &found, nullptr, 0); ++n)
        if (found == type)
            return 1;
    return 0;
}
