/*
 * The box class "snapshotlistview": the box of the snapshots window's
 * patcher that holds the list component.  Its attributes carry the shown
 * object, the selection, the row being renamed and the drag; its messages
 * go on to the window that owns it, each followed by a repaint.
 */
#include <cstddef>

#include "snapshotlistview_record.h"
#include "snapshotwindow_record.h"

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"

using namespace vyl::snapshotwindow;

namespace {

// Set at the end of snapshotlistview_initclass: listview_new allocates from it, and a second
// initialisation sees it and returns.
t_class *s_class = nullptr;

void refresh(t_snapshotlistview *x)
{
    // There is no host before a view has made the component, when there is no toolkit, and once
    // the box is being freed.
    if (x->host)
        x->host->refresh();
}

void repaint(t_snapshotlistview *x)
{
    if (x->host)
        x->host->repaintList();
    // The list inside the component and the box in its patcher are redrawn separately, so both are
    // asked.
    jbox_redraw(&x->box);
}

t_kernel_err refobject_set(t_snapshotlistview *x, t_object *, long argc, t_atom *argv)
{
    // Anything but an object atom, or no argument, clears the shown object, which empties the
    // list.
    x->refobject = argc > 0 && argv && atom_gettype(argv) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv))
                                                                         : nullptr;
    // Done after refobject has changed, because the rows are counted on the new object. A kept
    // selection of 3 is "New..." in an object with 3 snapshots and becomes 2. With a host, the
    // selection belongs to the component.
    if (!x->host && rows::is_new_row(x, x->selection))
        x->selection = rows::fixed_selection(x, x->selection);
    refresh(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err rowtoedit_set(t_snapshotlistview *x, t_object *, long argc, t_atom *argv)
{
    // A row number starts a rename and -1 ends it. The refresh is what makes the list create or
    // drop the label.
    x->rowtoedit = argc > 0 && argv ? atom_getlong(argv) : -1;
    refresh(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err selected_get(t_snapshotlistview *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    // The component's list holds the true selection while there is one; x->selection serves only a
    // box without a component.
    atom_setlong(*argv, x->host ? x->host->selectedRow() : x->selection);
    *argc = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err selected_set(t_snapshotlistview *x, t_object *, long argc, t_atom *argv)
{
    const long row = argc > 0 && argv ? long(atom_getlong(argv)) : -1;
    if (x->host) {
        // The list takes over the whole change here; x->selection is not updated.
        x->host->selectRow(row);
    } else {
        const long count = rows::count(x);
        // With 3 snapshots there are 4 rows: 2 stays 2, 3 is "New..." and becomes 2, and 7 is out
        // of range and becomes -1. The range is tested first, as fixed_selection passes other rows
        // through unchanged.
        x->selection = rows::fixed_selection(x, row >= 0 && row < count ? row : -1);
        // Called by hand because no list is there to report the change; it keeps lastselectedrow
        // and the owner's commands up to date.
        rows::selection_changed(x, x->selection);
    }
    return KERNEL_ERR_NONE;
}

/* ---- Messages to the window ---- */

/* The window's commands are typed messages, its other messages untyped. */
template <const char *Message, bool Command = true>
void to_owner(t_snapshotlistview *x)
{
    if (x->owner && Command) {
        // The typed call needs somewhere to put its answer; the answer is not used.
        t_atom result;
        atom_setlong(&result, 0);
        object_method_typed(x->owner, gensym(Message), 0, nullptr, &result);
    } else if (x->owner) {
        object_method(x->owner, gensym(Message));
    }
    // Runs without an owner too, so a box on its own still redraws.
    repaint(x);
}

// Named arrays because a string literal cannot be a template argument, and to_owner takes its
// message as one.
constexpr char k_doubleclicked[] = "doubleclicked", k_delete[] = "deleteselectedsnapshot",
               k_snapshot[] = "snapshotwindowsnapshot", k_add[] = "snapshotwindowaddsnapshot",
               k_rename[] = "snapshotwindoweditsnapshot", k_embed[] = "snapshotwindowtoggleembedsnapshot";

void focus_changed(t_snapshotlistview *x, char focused)
{
    // The row painting reads this flag to choose the strength of the selection colour, hence the
    // repaint.
    x->focused = focused;
    repaint(x);
}

void listview_newpatcherview(t_snapshotlistview *x, t_object *view)
{
    // A null answer, as when there is no toolkit, leaves the present host in place.
    if (ListHost *host = make_list_component(x, view))
        x->host = host;
}

// Takes the view messages that need no work from this box; x->host stays as it is.
void listview_nothing(t_snapshotlistview *, t_object *)
{
}

t_kernel_err listview_notify(t_snapshotlistview *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *listview_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    // The box can be made only from a dictionary; without one nothing is allocated and null is
    // returned.
    auto *x = d ? static_cast<t_snapshotlistview *>(object_alloc(s_class)) : nullptr;
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, BOXFLAG_NOBORDER | BOXFLAG_GROWBOTH, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // -1 stands for "none", since 0 is the first row. These must be set before the dictionary is
    // processed: its attributes may overwrite them, and the refobject setter reads the selection.
    x->rowtoedit = x->draggedrow = x->insertionindex = x->lastselectedrow = -1;
    x->selection = -1;
    attr_dictionary_process(x, d);
    // Comes last, when the attributes already have their values.
    jbox_ready(&x->box);
    return x;
}

void listview_free(t_snapshotlistview *x)
{
    if (ListHost *host = x->host) {
        // Cleared before the host is told, so a call back into the box during forgetBox finds no
        // host. The host must drop its pointer before jbox_free, since the component may outlive
        // the box.
        x->host = nullptr;
        host->forgetBox();
    }
    jbox_free(&x->box);
}

void add_long(t_class *c, const char *name, size_t offset, method setter = nullptr)
{
    // Without a setter, a change of the attribute only stores the number: draggedrow and
    // insertionindex cause no refresh, while "rowtoedit" brings its own setter for that.
    class_addattr(c, attr_offset_new(name, gensym("long"), 0, nullptr, setter, long(offset)));
}

void add_attributes(t_class *c)
{
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 100 100");
    class_addattr(c, attr_offset_new("scrollpos", gensym("float64"), 0, nullptr, nullptr,
                                     long(offsetof(t_snapshotlistview, scrollpos))));
    class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                     long(offsetof(t_snapshotlistview, owner))));
    class_addattr(c, attr_offset_new("refobject", gensym("object"), 0, nullptr, as_method(refobject_set),
                                     long(offsetof(t_snapshotlistview, refobject))));
    class_addattr(c, attr_offset_new("focused", gensym("char"), 0, nullptr, nullptr,
                                     long(offsetof(t_snapshotlistview, focused))));
    // Has no field offset, unlike the others, because its value lives in the list or in
    // x->selection depending on the host.
    class_addattr(c, attribute_new("selectedsnapshot", gensym("long"), 0, as_method(selected_get),
                                   as_method(selected_set)));
    add_long(c, "rowtoedit", offsetof(t_snapshotlistview, rowtoedit), as_method(rowtoedit_set));
    add_long(c, "draggedrow", offsetof(t_snapshotlistview, draggedrow));
    add_long(c, "insertionindex", offsetof(t_snapshotlistview, insertionindex));
    add_long(c, "lastselectedrow", offsetof(t_snapshotlistview, lastselectedrow));
}

} // namespace

namespace vyl::snapshotwindow {

void listview_send(t_snapshotlistview *x, const char *message)
{
    // Sent to the box itself, whose method of that name passes it on to the owner. It carries no
    // row number, so the receiver has to find the row from the box's state.
    object_method(&x->box.b_ob, gensym(message));
}

void snapshotlistview_initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("snapshotlistview", as_method(listview_new), as_method(listview_free),
                           sizeof(t_snapshotlistview), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, BOXFLAG_FONTATTR);
    // The name a box message has may differ from what the owner gets: "addsnapshot" goes on as
    // "snapshotwindowaddsnapshot". The two marked false keep their name and go untyped. The plus
    // before a lambda turns it into a plain function pointer for as_method.
    const struct {
        method fn;
        const char *name;
        short type;
    } messages[] = {
        {as_method(to_owner<k_doubleclicked, false>), k_doubleclicked, 0},
        {as_method(to_owner<k_delete, false>), k_delete, 0},
        {as_method(to_owner<k_snapshot>), "snapshotselected", 0},
        {as_method(to_owner<k_add>), "addsnapshot", 0},
        {as_method(to_owner<k_rename>), "renameselectedsnapshot", 0},
        {as_method(to_owner<k_embed>), "toggleembedsnapshot", 0},
        {as_method(+[](t_snapshotlistview *x) { focus_changed(x, 1); }), "focusgained", 0},
        {as_method(+[](t_snapshotlistview *x) { focus_changed(x, 0); }), "focuslost", 0},
        {as_method(listview_newpatcherview), "newpatcherview", ATOMTYPE_CANT},
        {as_method(listview_nothing), "patcherview_vis", ATOMTYPE_CANT},
        {as_method(listview_nothing), "patcherview_invis", ATOMTYPE_CANT},
        {as_method(listview_nothing), "freepatcherview", ATOMTYPE_CANT},
        {as_method(listview_notify), "notify", ATOMTYPE_CANT},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, m.type, 0);
    add_attributes(c);
    class_register(gensym("box"), c);
    // Stored only once the class is complete and registered.
    s_class = c;
}

} // namespace vyl::snapshotwindow
