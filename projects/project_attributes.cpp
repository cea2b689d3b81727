/*
 * The project's settings as attributes of the class "project" (category
 * "Project").  Every setter of a saved setting stores the value and has
 * the project file written back; a setter given no value does nothing.
 */
#include <cstddef>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

using vyl::atoms::answer_long;
using vyl::atoms::answer_symbol;

// Both bits together keep an attribute from being set from outside; name and filepath carry them.
// Being nonzero, the value also makes add_row mark the attribute invisible.
constexpr long k_readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;

// The view box exists only while the project window is open, so a setting changed without a window
// is stored and saved with nothing to redraw.
void refresh_view(t_project *x)
{
    if (x->viewbox)
        object_method(x->viewbox, gensym("refresh"));
}

/* A plain setting: stored, then saved. */
template <char t_project::*Field>
t_kernel_err set_char(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    // The member to write is a template argument, so one body serves hideprojectwindow,
    // autolocalize and readonly. The number is cast to char as it comes, not reduced to 0 or 1 as
    // set_autoorganize does.
    x->*Field = static_cast<char>(atom_getlong(argv));
    project_changed(x);
    return KERNEL_ERR_NONE;
}

// Any nonzero number counts as on. The flag is stored before project_organize_setup runs, so the
// setup finds the new value in the project.
t_kernel_err set_autoorganize(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    x->autoorganize = atom_getlong(argv) != 0;
    project_changed(x);
    project_organize_setup(x, 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_showdependencies(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    const char on = atom_getlong(argv) != 0;
    // Turning on what is already on ends here, without a save or a view update. Turning off goes
    // through even when the flag is already 0.
    if (on && x->showdependencies)
        return KERNEL_ERR_NONE;
    // The flag has to hold its new value before the implicit items are removed and the view update
    // is scheduled, since the work that follows is done for the new state.
    x->showdependencies = on;
    project_remove_implicit(x);
    project_schedule_view_update(x);
    project_changed(x);
    return KERNEL_ERR_NONE;
}

// Unlike the other setters, this one acts on a call without a value: the text becomes the empty
// symbol and the project is saved. The field therefore never holds null after a set.
t_kernel_err set_browsertext(t_project *x, void *, long argc, t_atom *argv)
{
    t_symbol *text = argc > 0 && argv ? atom_getsym(argv) : nullptr;
    x->browsertext = text ? text : gensym("");
    project_changed(x);
    return KERNEL_ERR_NONE;
}

// The path is worked out at each call and not kept in a field, which is why the row has offset -1.
// When no pathname can be made, the caller gets the empty symbol as its answer and an error as the
// result.
t_kernel_err get_filepath(t_project *x, void *, long *argc, t_atom **argv)
{
    char path[MAX_PATH_CHARS];
    if (!project_file_pathname(x, path)) {
        answer_symbol(argc, argv, gensym(""));
        return KERNEL_ERR_GENERIC;
    }
    return answer_symbol(argc, argv, gensym(path));
}

// The project keeps a device code, while the attribute shows a menu index. A project holding
// k_device_midi answers 2, and a code that is none of the three answers 0, "None".
t_kernel_err get_avydtype(t_project *x, void *, long *argc, t_atom **argv)
{
    const uint32_t code = x->avydtype;
    return answer_long(argc, argv,
                       code == k_device_audio        ? 1
                       : code == k_device_midi       ? 2
                       : code == k_device_instrument ? 3
                                                     : 0);
}

// The inverse of get_avydtype, with the codes placed at their menu index: 3 stores
// k_device_instrument, while 7 or -1 stores 0. The order here must agree with the getter and with
// the labels in k_enumerations.
t_kernel_err set_avydtype(t_project *x, void *, long argc, t_atom *argv)
{
    // Exactly one value is wanted here; a longer list is ignored, where the other setters would
    // take its first element.
    if (argc != 1 || !argv)
        return KERNEL_ERR_NONE;
    const uint32_t codes[] = {0, k_device_audio, k_device_midi, k_device_instrument};
    const t_atom_long index = atom_getlong(argv);
    x->avydtype = index >= 1 && index <= 3 ? codes[index] : 0;
    project_changed(x);
    return KERNEL_ERR_NONE;
}

// The path id is handed out as a plain number, and set_pluginvol casts it back to a t_pathid.
t_kernel_err get_pluginvol(t_project *x, void *, long *argc, t_atom **argv)
{
    return answer_long(argc, argv, x->pluginvol);
}

/* Set by the device patcher that owns the project, never by a user. */
t_kernel_err set_pluginvol(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc >= 1 && argv)
        x->pluginvol = static_cast<t_pathid>(atom_getlong(argv));
    // No project_changed here: the value is not marked for saving in k_rows, so setting it leaves
    // the project file alone.
    return KERNEL_ERR_NONE;
}

// The meaning of devpath depends on the type, so the order is fixed: the new type goes in first,
// then the current path is applied again under it.
t_kernel_err set_devpathtype(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    project_set_devpathtype(x, atom_getlong(argv));
    project_set_devpath(x, x->devpath, 1);
    // The path may have been rewritten without its own setter being called, so whoever watches the
    // devpath attribute is told here.
    object_attr_touch(&x->ob, gensym("devpath"));
    project_changed(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_devpath(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    project_set_devpath(x, atom_getsym(argv), 1);
    project_changed(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_sortmode(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    // The window is refreshed after the value is stored, so that the redraw sorts by the new mode.
    x->sortmode = atom_getlong(argv);
    project_changed(x);
    refresh_view(x);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_viewmode(t_project *x, void *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    x->viewmode = atom_getlong(argv) != 0;
    project_changed(x);
    refresh_view(x);
    return KERNEL_ERR_NONE;
}

// One attribute as add_row registers it. A null get or set leaves that side without an accessor of
// the project's own, and null style, label or defaults leave out the matching property.
struct Row {
    const char *name;
    const char *type;
    long offset; /* -1: kept by its accessors */
    method get, set;
    long flags;
    const char *style;
    const char *label;
    const char *defaults;
    bool saved;
};

// Gives a member's byte offset in t_project as a long, so that it fits Row::offset, where -1 can
// stand for an attribute with no field.
#define FIELD(f) static_cast<long>(offsetof(t_project, f))
const Row k_rows[] = {
    {"autoorganize", "char", FIELD(autoorganize), nullptr, as_method(set_autoorganize), 0,
     "onoff", "Keep Project Folder Organized", "1", false},
    {"hideprojectwindow", "char", FIELD(hideprojectwindow), nullptr,
     as_method((set_char<&t_project::hideprojectwindow>)), 0, "onoff", "Hide Project Window After Opening", "0",
     false},
    {"showdependencies", "char", FIELD(showdependencies), nullptr, as_method(set_showdependencies), 0, "onoff",
     "Show Patcher Dependencies", "1", false},
    {"autolocalize", "char", FIELD(autolocalize), nullptr, as_method((set_char<&t_project::autolocalize>)), 0,
     "onoff", "Always Localize Project Items", "0", false},
    {"browsertext", "symbol", FIELD(browsertext), nullptr, as_method(set_browsertext), 0, "text_onesymbol",
     "Annotation", nullptr, true},
    {"name", "symbol", FIELD(name), nullptr, nullptr, k_readonly, nullptr, nullptr, nullptr, false},
    {"filepath", "symbol", -1, as_method(get_filepath), nullptr, k_readonly, nullptr, nullptr, nullptr, false},
    {"avydtype", "long", -1, as_method(get_avydtype), as_method(set_avydtype), 0, "enumindex",
     "Vyl for Sorn Device Type", "0", true},
    {"pluginvol", "long", -1, as_method(get_pluginvol), as_method(set_pluginvol), ATTR_SET_OPAQUE_USER, nullptr,
     nullptr, nullptr, false},
    {"readonly", "char", FIELD(readonly), nullptr, as_method((set_char<&t_project::readonly>)), 0, "onoff",
     "Vyl for Sorn Device is read only", "0", true},
    {"devpathtype", "long", FIELD(devpathtype), nullptr, as_method(set_devpathtype), 0, "enumindex",
     "Development Path Type", "0", true},
    {"devpath", "symbol", FIELD(devpath), nullptr, as_method(set_devpath), 0, "filefolder", "Development Path", ".",
     true},
    {"sortmode", "long", FIELD(sortmode), nullptr, as_method(set_sortmode), 0, "enumindex", "Project Items Sort Order",
     "0", true},
    {"viewmode", "char", FIELD(viewmode), nullptr, as_method(set_viewmode), 0, nullptr, nullptr, "0", true},
};
#undef FIELD

// The menu labels of an enumindex attribute. A label's position is the value stored or answered:
// for sortmode, 0 is "Manual" and 2 is "Descending". Reordering labels would change the meaning of
// values already saved.
struct Enumeration {
    const char *attribute;
    std::vector<const char *> values;
};

const Enumeration k_enumerations[] = {
    {"avydtype", {"None", "Audio", "MIDI", "Instrument"}},
    {"devpathtype", {"disabled", "relative to device", "absolute"}},
    {"sortmode", {"Manual", "Ascending", "Descending"}},
};

void add_row(t_class *c, const Row &row)
{
    t_symbol *type = gensym(row.type);
    // Offset 0 or more binds the attribute to that field, so a missing getter can be served from
    // memory. With -1 there is no field, and the row's accessors do the work.
    t_object *attr = row.offset >= 0 ? attr_offset_new(row.name, type, row.flags, row.get, row.set, row.offset)
                                     : attribute_new(row.name, type, row.flags, row.get, row.set);
    // The attribute must belong to the class before the calls below, which find it by name to add
    // its properties.
    class_addattr(c, attr);
    class_attr_addattr_format(c, row.name, "category", gensym("symbol"), 0, "s", gensym_tr("Project"));
    if (row.style)
        class_attr_addattr_format(c, row.name, "style", gensym("symbol"), 0, "s", gensym(row.style));
    if (row.label)
        class_attr_addattr_format(c, row.name, "label", gensym("symbol"), 0, "s", gensym_tr(row.label));
    if (row.defaults)
        class_attr_addattr_parse(c, row.name, "default", type, 0, row.defaults);
    if (row.saved)
        class_attr_addattr_parse(c, row.name, "save", gensym("long"), 0, "1");
    // Hidden are the rows with any flag and those without a style. viewmode has no flags but no
    // style either, so it is saved and yet not shown; pluginvol is hidden on both counts.
    if (row.flags || !row.style)
        class_attr_addattr_parse(c, row.name, "invisible", gensym("long"), 0, "1");
}

} // namespace

void project_attributes_add(t_class *c)
{
    // The rows go in first because the enumerations and the properties below are attached to
    // attributes that must already exist.
    for (const Row &row : k_rows)
        add_row(c, row);
    for (const Enumeration &e : k_enumerations) {
        std::vector<t_atom> values(e.values.size());
        // Labels are translated at registration, so the menus keep the language in force when the
        // class was set up.
        for (size_t i = 0; i < values.size(); ++i)
            atom_setsym(&values[i], gensym_tr(e.values[i]));
        class_attr_addattr_atoms(c, e.attribute, "enumvals", gensym("atom"), 0, static_cast<long>(values.size()),
                                 values.data());
    }
    class_attr_addattr_parse(c, "devpathtype", "order", gensym("long"), 0, "-1");
    class_attr_addattr_parse(c, "devpath", "order", gensym("long"), 0, "-2");
    class_attr_addattr_parse(c, "sortmode", "basic", gensym("long"), 0, "1");
}
