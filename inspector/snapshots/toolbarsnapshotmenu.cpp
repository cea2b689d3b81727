/*
 * The box class "toolbarsnapshotmenu": a pop-up menu in a patcher toolbar
 * that lists the snapshots of its "snapshotobject", marks the current one,
 * restores the one picked and adds a new one (named by the object's
 * proposal, at the end, undoably) from its last item, "New...".
 */
#include <cmath>
#include <cstddef>

#include "snapshotwindow_record.h"
#include "toolbarsnapshotmenu_record.h"

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/translation.h"

using namespace vyl::snapshotwindow;

namespace {

// Keeps a pop-up menu in step with the snapshots of one object and turns the item picked into a
// message to that object. The record holds two attachments, the snapshot object and the patcher
// view, and a component that newpatcherview makes. Changes come back through notify:
// "snapshotlistchanged" rebuilds the items and "free" clears the pointer to the sender. A pick
// arrives as the item's value, which is either a snapshot's index or k_newItem.
t_class *s_class = nullptr;

void refill(t_toolbarsnapshotmenu *x)
{
    if (!x->snapshotobject)
        return;
    // Sent before the component is checked, so the object gets this message even while no menu has
    // been made.
    object_method(x->snapshotobject, sym("updatefilesnapshots"));
    if (!x->component)
        return;
    long selected = -1;
    const std::vector<SnapshotMenuItem> items = menu_items(x->snapshotobject, &selected);
    x->component->setItems(items, selected);
}

void add_new_snapshot(t_object *object)
{
    const t_atom_long current = ask(object, "getcurrentsnapshot");
    // object_method passes arguments and results as pointers, so the index is cast on the way in
    // and the name on the way out.
    auto *name = static_cast<t_symbol *>(object_method(object, sym("proposename"), reinterpret_cast<void *>(current)));
    t_atom args[2];
    // The count is also the index after the last one: with 3 snapshots, 0 to 2, the new one is
    // added at 3.
    atom_setlong(args, ask(object, "getnumsnapshots"));
    // A null proposal becomes the empty symbol, so the second atom holds a symbol either way.
    atom_setsym(args + 1, name ? name : sym(""));
    undoable(object, [&] { send(object, "addsnapshot", 2, args); });
}

void menu_itemselected(t_toolbarsnapshotmenu *x, t_atom_long value)
{
    t_object *object = x->snapshotobject;
    if (!object)
        return;
    // k_newItem is a double like the item values, so it is cast to compare as -99. Being negative
    // it cannot collide with an index; other values below 0, or from k_menuLimit on, are ignored.
    if (value == t_atom_long(k_newItem))
        add_new_snapshot(object);
    else if (value >= 0 && value < k_menuLimit)
        send_long(object, "restore", value);
}

t_kernel_err snapshotobject_set(t_toolbarsnapshotmenu *x, t_object *, long argc, t_atom *argv)
{
    // An empty argument list or a first atom that is no object counts as null, which leaves the
    // menu without an object.
    t_object *object = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ
                           ? static_cast<t_object *>(atom_getobj(argv))
                           : nullptr;
    // Detach while the field still holds the old object; once it is overwritten, nothing here
    // could end that attachment.
    if (x->snapshotobject)
        object_detach_byptr(x, x->snapshotobject);
    x->snapshotobject = object;
    if (object)
        object_attach_byptr_register(x, object, sym("nobox"));
    refill(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err visible_set(t_toolbarsnapshotmenu *x, t_object *, long argc, t_atom *argv)
{
    // Comparing with 0 before the cast stores 1 for every nonzero value; casting 256 straight to
    // an 8-bit char would give 0. No argument gives 0 too.
    x->visible = char(argc > 0 && argv ? atom_getlong(argv) != 0 : 0);
    if (x->component && x->patcherview)
        x->component->setShown(x->visible != 0);
    return KERNEL_ERR_NONE;
}

void menu_newpatcherview(t_toolbarsnapshotmenu *x, t_object *view)
{
    // On null the field keeps what it had and nothing is refilled.
    if (MenuHost *made = make_menu_component(x, view)) {
        x->component = made;
        refill(x);
    }
}

void menu_patcherview_vis(t_toolbarsnapshotmenu *x, t_object *view)
{
    // A repeated call for the view already held stops here, so that view is not attached twice.
    if (!view || view == x->patcherview)
        return;
    if (x->patcherview)
        object_detach_byptr(x, x->patcherview);
    x->patcherview = view;
    object_attach_byptr_register(x, view, sym("nobox"));
}

void menu_patcherview_invis(t_toolbarsnapshotmenu *x, t_object *view)
{
    // Only the view now held is let go; a notice about one that has since been replaced changes
    // nothing.
    if (!view || view != x->patcherview)
        return;
    object_detach_byptr(x, view);
    x->patcherview = nullptr;
}

// Bound to "freepatcherview", which needs no work: the view is let go in patcherview_invis, notify
// or menu_free.
void menu_nothing(t_toolbarsnapshotmenu *, t_object *)
{
}

t_kernel_err menu_notify(t_toolbarsnapshotmenu *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // The null test matters because the field may be null as well, and a null sender would then
    // match it.
    if (sender && sender == x->snapshotobject) {
        if (msg == sym("snapshotlistchanged") && x->component && x->patcherview)
            refill(x);
        else if (msg == sym("free"))
            x->snapshotobject = nullptr;
    } else if (sender && sender == x->patcherview && msg == sym("free")) {
        // The view is going away, so the pointer is cleared; otherwise menu_free would later
        // detach from a freed object.
        x->patcherview = nullptr;
    }
    // The box gets every message, including those handled above.
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *menu_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    // Without a dictionary nothing is allocated, and x is null just as when object_alloc fails.
    auto *x = d ? static_cast<t_toolbarsnapshotmenu *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, BOXFLAG_NOBORDER | BOXFLAG_GROWBOTH, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Set before the dictionary is read, so that a saved "visible" of 0 wins over this default;
    // the other way round it would be lost.
    x->visible = 1;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void menu_free(t_toolbarsnapshotmenu *x)
{
    if (x->patcherview)
        object_detach_byptr(x, x->patcherview);
    if (x->snapshotobject)
        object_detach_byptr(x, x->snapshotobject);
    x->patcherview = x->snapshotobject = nullptr;
    // The component is not deleted here, only told to forget the box. The field is cleared first,
    // so code reached from forgetBox finds no component in the record.
    if (MenuHost *component = x->component) {
        x->component = nullptr;
        component->forgetBox();
    }
    jbox_free(&x->box);
}

} // namespace

namespace vyl::snapshotwindow {

std::vector<SnapshotMenuItem> menu_items(t_object *object, long *selected)
{
    std::vector<SnapshotMenuItem> items;
    const t_atom_long count = ask(object, "getnumsnapshots"), current = ask(object, "getcurrentsnapshot");
    *selected = -1;
    // With 10003 snapshots the items are 0 to 9999; if 10001 is the current one, no item matches
    // and selected stays -1.
    for (t_atom_long i = 0; i < count && i < k_menuLimit; ++i) {
        auto *name = static_cast<t_symbol *>(object_method(object, sym("getsnapshotname"), reinterpret_cast<void *>(i)));
        items.push_back({name ? name->s_name : "", double(i)});
        if (i == current)
            *selected = long(i);
    }
    // Added after the loop, so the list has this item even with no snapshots, and selected never
    // points at it.
    items.push_back({gensym_tr("New...")->s_name, k_newItem});
    return items;
}

} // namespace vyl::snapshotwindow

void toolbarsnapshotmenu_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("toolbarsnapshotmenu", as_method(menu_new), as_method(menu_free),
                           sizeof(t_toolbarsnapshotmenu), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    // "itemselected" is the one entry with a typed argument, a long; the handlers marked
    // ATOMTYPE_CANT take raw pointers or nothing beyond the box.
    const struct {
        method fn;
        const char *name;
        short type;
    } messages[] = {
        {as_method(menu_newpatcherview), "newpatcherview", ATOMTYPE_CANT},
        {as_method(menu_patcherview_vis), "patcherview_vis", ATOMTYPE_CANT},
        {as_method(menu_patcherview_invis), "patcherview_invis", ATOMTYPE_CANT},
        {as_method(menu_nothing), "freepatcherview", ATOMTYPE_CANT},
        {as_method(menu_itemselected), "itemselected", ATOMTYPE_LONG},
        {as_method(menu_notify), "notify", ATOMTYPE_CANT},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, m.type, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    // With a setter given, a change of the attribute goes through visible_set and so reaches the
    // component, not just the field.
    class_addattr(c, attr_offset_new("visible", gensym("char"), 0, nullptr, as_method(visible_set),
                                     long(offsetof(t_toolbarsnapshotmenu, visible))));
    class_addattr(c, attr_offset_new("snapshotobject", gensym("object"), 0, nullptr, as_method(snapshotobject_set),
                                     long(offsetof(t_toolbarsnapshotmenu, snapshotobject))));
    class_register(gensym("box"), c);
    s_class = c;
}
