/*
 * The box class "svgcolor": an SVG image shown as a button, its colours
 * replaced through pairs given per state (global, mouse over, mouse down,
 * on, off).  Each patcher view of the box shows a SvgButtonComponent; the
 * box keeps the tables, its attributes and the map from view to component,
 * and tells attached clients of the mouse by notification.
 */
#include "svgcolor.h"

#include <cstddef>
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/svgcolor.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictobj.h"
#include "vyl/jbox.h"
#include "vyl/post.h"

namespace vyl::editor {

// Keeps the box record as the one source of truth and pushes each change out to the components
// that show it. Messages and attribute setters write the record first, then walk the view map to
// update or repaint live components; a view that opens later gets its component filled from the
// same record. The colour tables are not copied out here, so a table change is followed just by a
// repaint. The class must be registered before a box can be made, and the view map must exist
// before attributes are read, since several setters walk it.
void SvgRemapTable::add(const t_jrgba &source, const t_jrgba &target)
{
    // Sources are compared byte by byte, with no tolerance: 0.5 and 0.5000001 are two sources, and
    // so are 0.0 and -0.0.
    for (long i = 0; i < count; i++)
        if (std::memcmp(&sources[i], &source, sizeof source) == 0) {
            targets[i] = target;
            return;
        }
    // The search above runs first, so a full table still accepts a new target for a source it
    // holds; a ninth distinct source is dropped without a message.
    if (count >= capacity)
        return;
    sources[count] = source;
    targets[count] = target;
    count++;
}

} // namespace vyl::editor

namespace {

using vyl::editor::SvgButtonComponent;
using vyl::editor::t_svgcolor;
namespace ve = vyl::editor;

// Null until registration is complete; svgcolor_initclass also uses it to tell that it has already
// run.
t_class *s_class = nullptr;

// The order must follow SvgRemapState, because state_index returns the position here as the table
// number: "remap_on" is at 3, which is remapOn. The same strings are registered as message names
// in add_methods.
const char *const k_state_names[ve::remapStateCount] = {"remap_global", "remap_mouseover", "remap_mousedown",
                                                         "remap_on", "remap_off"};

// Calls fn for each view's component that still exists. A view may have deleted its component
// while the map entry remains, in which case the safe pointer gives null and the entry is skipped.
// x->views must not be null.
template <typename Fn> void each_component(t_svgcolor *x, Fn fn)
{
    for (ve::SvgViewMap::Iterator i(*x->views); i.next();)
        if (SvgButtonComponent *c = i.getValue().getComponent())
            fn(*c);
}

void repaint_all(t_svgcolor *x)
{
    each_component(x, [](SvgButtonComponent &c) { c.repaint(); });
}

// Gives the table number for a message name, or -1 for null or an unknown name. The full name is
// needed: "on" finds nothing, "remap_on" gives 3.
int state_index(t_symbol *name)
{
    for (int i = 0; i < ve::remapStateCount; i++)
        if (name && std::strcmp(name->s_name, k_state_names[i]) == 0)
            return i;
    return -1;
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == ATOMTYPE_LONG || atom_gettype(a) == ATOMTYPE_FLOAT;
}

// Reads four atoms in a row without checking them, so callers must have made sure that a to a + 3
// exist.
t_jrgba rgba_at(const t_atom *a)
{
    return {atom_getfloat(a), atom_getfloat(a + 1), atom_getfloat(a + 2), atom_getfloat(a + 3)};
}

void svgcolor_int(t_svgcolor *x, t_atom_long value)
{
    x->value = value;
    // The box keeps the full value, while the components receive it narrowed to 32 bits.
    each_component(x, [&](SvgButtonComponent &c) { c.setState(static_cast<int32_t>(value)); });
    jbox_redraw(&x->box);
}

// One handler serves the five remap messages, and the message name picks the table. For example,
// "remap_on 0 0 0 1 1 0 0 1" makes opaque black turn into opaque red in table 3.
void svgcolor_remap(t_svgcolor *x, t_symbol *s, long argc, t_atom *argv)
{
    const int table = state_index(s);
    if (table < 0)
        return;
    // Four numbers for the source and four for the target; further arguments are ignored.
    if (argc < 8 || !argv) {
        object_error(&x->box.b_ob, "%s requires 8 arguments", s->s_name);
        return;
    }
    x->remaps[table].add(rgba_at(argv), rgba_at(argv + 4));
    repaint_all(x);
}

// Without arguments this empties the five tables; with a symbol such as "remap_off" it empties
// that one. An unknown symbol or a number leaves the tables as they are. Resetting the count is
// enough, since the old pairs beyond it are not read.
void svgcolor_clear(t_svgcolor *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv) {
        for (ve::SvgRemapTable &t : x->remaps)
            t.count = 0;
    } else if (atom_gettype(argv) == ATOMTYPE_SYM) {
        const int table = state_index(atom_getsym(argv));
        if (table >= 0)
            x->remaps[table].count = 0;
    }
    repaint_all(x);
}

/* For the system's own callers: a table's count and pairs, copied into
   room for eight of each. */
void svgcolor_getremap(t_svgcolor *x, long table, long *count, t_jrgba *sources, t_jrgba *targets)
{
    // A bad table number or a null count leaves the caller's memory untouched, so the caller
    // cannot rely on count being set.
    if (table < 0 || table >= ve::remapStateCount || !count)
        return;
    const ve::SvgRemapTable &t = x->remaps[table];
    *count = t.count;
    // The count never exceeds the capacity of eight, because add is what raises it. Either array
    // may be null when the caller wants just the other.
    for (long i = 0; i < t.count; i++) {
        if (sources)
            sources[i] = t.sources[i];
        if (targets)
            targets[i] = t.targets[i];
    }
}

void svgcolor_getname(t_svgcolor *x, t_symbol **name)
{
    if (name)
        *name = x->dataname;
}

// Gives back the retained reference, if there is one. The pointer is cleared afterwards, so a
// second call does nothing.
void release_dictionary(t_svgcolor *x)
{
    if (x->dictionary)
        dictobj_release(reinterpret_cast<t_dictionary *>(x->dictionary));
    x->dictionary = nullptr;
}

void svgcolor_dictionary(t_svgcolor *x, t_symbol *name)
{
    t_dictionary *d = name ? dictobj_findregistered_retain(name) : nullptr;
    // A failed lookup returns before anything is changed, so the box keeps its previous dictionary
    // and name.
    if (!d) {
        object_error(&x->box.b_ob, "no dictionary named %s", name ? name->s_name : "");
        return;
    }
    // The new dictionary was retained above before the old one is released here. Naming the same
    // dictionary twice therefore does not drop its last reference in between.
    release_dictionary(x);
    x->dictionary = reinterpret_cast<t_object *>(d);
    x->dataname = name;
    x->dragrole = gensym("patcherdictionary");
}

void svgcolor_pulsate(t_svgcolor *x, t_atom_long on)
{
    // Reduced to 0 or 1 before the comparison, so a 5 after a 1 counts as no change and the
    // components are not told to start again.
    const char pulsate = on ? 1 : 0;
    if (pulsate == x->pulsate)
        return;
    x->pulsate = pulsate;
    each_component(x, [&](SvgButtonComponent &c) { c.setPulsating(pulsate); });
}

void svgcolor_reload(t_svgcolor *x)
{
    each_component(x, [](SvgButtonComponent &c) { c.reload(); });
}

void svgcolor_newpatcherview(t_svgcolor *x, t_object *view)
{
    auto *c = new SvgButtonComponent(x, view, x->filename);
    c->setVisible(true);
    // Taken before the hand-over, because the raw pointer may already be dangling once the view
    // has answered.
    juce::Component::SafePointer<SvgButtonComponent> kept(c);
    // The view's box component owns it from here (a view that shows no such
    // box deletes it at once, which the safe pointer sees).
    object_method(view, gensym("setcontainedcomponent"), x, c);
    // Stored even when the component is already gone; each_component passes over such an entry.
    x->views->set(view, kept);
    // Earlier messages reached just the components that existed then, so a new one is brought up
    // to date from the record here.
    if (SvgButtonComponent *shown = kept.getComponent()) {
        shown->setToggleMode(x->togglemode);
        shown->setState(static_cast<int32_t>(x->value));
        // The two flags have opposite senses: a box with a free size does not keep its image
        // square.
        shown->setKeepSquare(!x->freesize);
        shown->setDrawContentArea(x->drawcontentarea);
        if (x->pulsate)
            shown->setPulsating(true);
        shown->repaint();
    }
}

void svgcolor_freepatcherview(t_svgcolor *x, t_object *view)
{
    // Drops the map entry and nothing else; the component is left to the view that owns it.
    x->views->remove(view);
}

// Registered for "patcherview_vis" and "patcherview_invis", so that the box answers both messages
// without doing anything.
void svgcolor_nothing(t_svgcolor *, t_object *) {}

t_kernel_err filename_set(t_svgcolor *x, t_object *, long argc, t_atom *argv)
{
    // A missing argument becomes the empty symbol rather than null. With no component shown the
    // loop below does nothing, and svgcolor_newpatcherview passes the stored name on later.
    x->filename = argc > 0 && argv ? atom_getsym(argv) : gensym("");
    each_component(x, [&](SvgButtonComponent &c) { c.setFilename(x->filename); });
    jbox_redraw(&x->box);
    return KERNEL_ERR_NONE;
}

// Turns the first argument into 0 or 1, with 0 for a missing one. The result always fits the char
// fields, where a plain cast of 256 would come out as 0.
char flag_of(long argc, t_atom *argv)
{
    return argc > 0 && argv && atom_getlong(argv) ? 1 : 0;
}

t_kernel_err togglemode_set(t_svgcolor *x, t_object *, long argc, t_atom *argv)
{
    x->togglemode = flag_of(argc, argv);
    each_component(x, [&](SvgButtonComponent &c) { c.setToggleMode(x->togglemode); });
    return KERNEL_ERR_NONE;
}

t_kernel_err visible_set(t_svgcolor *x, t_object *, long argc, t_atom *argv)
{
    x->visible = flag_of(argc, argv);
    each_component(x, [&](SvgButtonComponent &c) { c.setVisible(x->visible); });
    return KERNEL_ERR_NONE;
}

t_kernel_err drawcontentarea_set(t_svgcolor *x, t_object *, long argc, t_atom *argv)
{
    x->drawcontentarea = flag_of(argc, argv);
    // No redraw is asked for here because setDrawContentArea repaints the component itself.
    each_component(x, [&](SvgButtonComponent &c) { c.setDrawContentArea(x->drawcontentarea); });
    return KERNEL_ERR_NONE;
}

/* "off_remap" and the others: the given colour becomes the target of the
   table's first source (transparent black in an empty table). */
t_kernel_err remap_attr_set(t_svgcolor *x, t_object *attr, long argc, t_atom *argv)
{
    // Input that is not exactly four numbers is ignored, and still reported as success.
    if (argc != 4 || !argv)
        return KERNEL_ERR_NONE;
    // The four atoms are checked before anything is written, so a bad one cannot leave a half-set
    // colour.
    for (long i = 0; i < 4; i++)
        if (!is_number(argv + i))
            return KERNEL_ERR_NONE;
    // The four remap attributes share this setter, so the attribute is asked for its name to find
    // out which one is being set.
    const char *name = reinterpret_cast<t_symbol *>(object_method(attr, gensym("getname")))->s_name;
    // Only the start of the name is compared, and a name that matches none of the three goes to
    // the "on" table, as "on_remap" does. The global table cannot be reached from here.
    const int table = std::strncmp(name, "off", 3) == 0         ? ve::remapOff
                      : std::strncmp(name, "mouseover", 9) == 0 ? ve::remapMouseOver
                      : std::strncmp(name, "mousedown", 9) == 0 ? ve::remapMouseDown
                                                                : ve::remapOn;
    ve::SvgRemapTable &t = x->remaps[table];
    // In an empty table the first call appends transparent black as source 0; a second call finds
    // that source again and just replaces its target, so the count stays at 1.
    const t_jrgba source = t.count > 0 ? t.sources[0] : t_jrgba{0, 0, 0, 0};
    t.add(source, rgba_at(argv));
    repaint_all(x);
    jbox_redraw(&x->box);
    return KERNEL_ERR_NONE;
}

t_atom_long svgcolor_notify(t_svgcolor *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *svgcolor_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_svgcolor *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Must come before the attributes are processed below, since their setters walk the map. The
    // 101 is the starting number of hash slots, not a limit on views.
    x->views = new ve::SvgViewMap(101);
    x->filename = x->dataname = gensym("");
    x->dragrole = gensym("object");
    x->dataindex = x->value = 0;
    x->togglemode = x->freesize = x->pulsate = x->drawcontentarea = 0;
    x->draggable = x->visible = 1;
    // With a count of zero the colours themselves need no initial value.
    for (ve::SvgRemapTable &t : x->remaps)
        t.count = 0;
    x->dictionary = nullptr;
    x->bordersize = 0;
    for (double &v : x->scratch)
        v = 0;
    if (jbox_new(&x->box, 0x43, argc, argv) != KERNEL_ERR_NONE) {
        delete x->views;
        x->views = nullptr;
        object_free(x);
        return nullptr;
    }
    // Runs after the defaults above, so that values in the dictionary replace them, and before the
    // box is declared ready.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

/* Components still shown belong to their views: they only forget the box. */
void svgcolor_free(t_svgcolor *x)
{
    // Components hold a plain pointer to this record and may outlive it. This clears the pointer
    // and stops their timers while the record still exists.
    each_component(x, [](SvgButtonComponent &c) { c.forgetBox(); });
    jbox_free(&x->box);
    release_dictionary(x);
    // Deletes the safe pointers, not the components. It comes after the loop above, which needs
    // the map.
    delete x->views;
}

// The type must match the width of the field at the offset: "char" for the char flags, "long" for
// t_atom_long, "symbol" for a symbol pointer. The attribute has to be added before its "save"
// property can be attached by name.
void add_attr(t_class *c, const char *name, const char *type, long offset, method set, bool saved)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, set, offset));
    if (saved)
        class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
}

void add_methods(t_class *c)
{
    class_addmethod(c, as_method(svgcolor_int), "int", ATOMTYPE_LONG, 0);
    // Uses the same list as state_index, so a message registered here always finds its table.
    for (const char *name : k_state_names)
        class_addmethod(c, as_method(svgcolor_remap), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(svgcolor_clear), "clear", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(svgcolor_getremap), "getremap", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(svgcolor_getname), "getname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(svgcolor_dictionary), "dictionary", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(svgcolor_pulsate), "pulsate", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(svgcolor_reload), "reload", 0);
    class_addmethod(c, as_method(svgcolor_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(svgcolor_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(svgcolor_freepatcherview), "freepatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(svgcolor_nothing), "patcherview_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(svgcolor_nothing), "patcherview_invis", ATOMTYPE_CANT, 0);
}

void add_attributes(t_class *c)
{
    add_attr(c, "filename", "symbol", offsetof(t_svgcolor, filename), as_method(filename_set), true);
    add_attr(c, "dataname", "symbol", offsetof(t_svgcolor, dataname), nullptr, true);
    add_attr(c, "dataindex", "long", offsetof(t_svgcolor, dataindex), nullptr, true);
    add_attr(c, "togglemode", "char", offsetof(t_svgcolor, togglemode), as_method(togglemode_set), true);
    add_attr(c, "dragrole", "symbol", offsetof(t_svgcolor, dragrole), nullptr, false);
    add_attr(c, "draggable", "char", offsetof(t_svgcolor, draggable), nullptr, true);
    class_attr_addattr_parse(c, "draggable", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "draggable", "label", gensym("symbol"), 0, "Draggable");
    add_attr(c, "freesize", "char", offsetof(t_svgcolor, freesize), nullptr, false);
    add_attr(c, "visible", "char", offsetof(t_svgcolor, visible), as_method(visible_set), false);
    add_attr(c, "bordersize", "long", offsetof(t_svgcolor, bordersize), nullptr, false);
    add_attr(c, "drawcontentarea", "char", offsetof(t_svgcolor, drawcontentarea), as_method(drawcontentarea_set),
             false);
    // The four share one storage of four doubles, so their real effect lies in remap_attr_set. A
    // new name here must start with one of the prefixes tested there, or it will set the "on"
    // table.
    for (const char *name : {"off_remap", "mouseover_remap", "mousedown_remap", "on_remap"})
        class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, as_method(remap_attr_set), 0,
                                               offsetof(t_svgcolor, scratch)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
}

} // namespace

void svgcolor_initclass(void)
{
    // A second call returns at once instead of registering the class again.
    if (s_class)
        return;
    t_class *c = class_new("svgcolor", as_method(svgcolor_new), as_method(svgcolor_free), sizeof(t_svgcolor), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    // Comes before add_attributes, which changes the default of "patching_rect", an attribute that
    // is not added in add_attributes itself.
    jbox_initclass(c, 0);
    add_methods(c);
    add_attributes(c);
    class_register(gensym("box"), c);
    // Set last, so that s_class never refers to a class still lacking methods or attributes.
    s_class = c;
}
