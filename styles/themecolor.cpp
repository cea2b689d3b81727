/*
 * "themecolor": reports and sets one named interface colour from a
 * patcher.  A bang outputs the colour as a list of four floats, a list of
 * four numbers sets its on colour, and any other selector names a colour of
 * its own (with four numbers: set it; alone: output it).  The object
 * watches the named-colour table: a change of its colour bangs the right
 * outlet and outputs the colour; one without a name bangs whenever
 * "toolbar_background_active" changes.
 */
#include <cstring>

#include "vyl/internal/jcolor.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/proxy.h"
#include "vyl/registration.h"
#include "vyl/strings.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// Links a patcher object to the shared named-colour table: messages read or write table entries,
// and table notifications drive the outlets. The object stores only a colour name, never a colour
// value, so each output looks the value up afresh. Creation attaches it to the table and freeing
// detaches it. The class has to be registered before an object can be made.
struct t_themecolor {
    t_object ob;
    t_symbol *color; // the empty symbol when none
    t_outlet *bang_outlet;
    t_outlet *list_outlet;
};

t_class *s_class = nullptr;

constexpr long kAssistSize = 512;

// The table is reached through the object bound to this symbol. The result may be null, so
// creation and freeing both test it.
t_object *id_table()
{
    return gensym("jcolor_id2color")->s_thing;
}

// Null and the empty symbol both count as having no name.
bool has_name(const t_themecolor *x)
{
    return x->color && x->color->s_name[0];
}

void output_color(t_themecolor *x, t_symbol *id)
{
    // Filled in by the lookup; when that fails, nothing is sent.
    t_jrgba c;
    if (jcolor_getcolor(id, &c, nullptr) != 0)
        return;
    t_atom atoms[4];
    atom_setfloat(atoms, c.red);
    atom_setfloat(atoms + 1, c.green);
    atom_setfloat(atoms + 2, c.blue);
    atom_setfloat(atoms + 3, c.alpha);
    outlet_list(x->list_outlet, nullptr, 4, atoms);
}

// Reads four atoms unconditionally, so callers check the count first.
void set_color(t_symbol *id, const t_atom *argv)
{
    t_jrgba c = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2), atom_getfloat(argv + 3)};
    jcolor_setcolor(id, &c, nullptr);
}

void *themecolor_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_themecolor *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Outlets are made from right to left: the bang outlet first, on the right, then the colour
    // list on the left.
    x->bang_outlet = bangout(x);
    x->list_outlet = outlet_new(x, nullptr);
    // The name from the first argument is stored before the attributes are processed, so a color
    // attribute typed in the box can replace it.
    x->color = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("");
    attr_args_process(x, static_cast<short>(argc), argv);
    if (t_object *table = id_table())
        object_attach_byptr_register(x, table, _sym_(nobox));
    return x;
}

void themecolor_free(t_themecolor *x)
{
    if (t_object *table = id_table())
        object_detach_byptr(x, table);
}

void themecolor_bang(t_themecolor *x)
{
    if (has_name(x))
        output_color(x, x->color);
}

void themecolor_list(t_themecolor *x, t_symbol *, long argc, t_atom *argv)
{
    // Lists of another length, such as three numbers without alpha, are ignored, as is any list
    // while the object has no name.
    if (argc == 4 && has_name(x))
        set_color(x->color, argv);
}

// The selector is the colour to act on, so this works without a name and leaves the object's own
// name alone. Argument counts other than 0 and 4 do nothing.
void themecolor_anything(t_themecolor *x, t_symbol *s, long argc, t_atom *argv)
{
    if (argc == 4)
        set_color(s, argv);
    else if (argc == 0)
        output_color(x, s);
}

void themecolor_notify(t_themecolor *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    if (msg != gensym("color_modified"))
        return;
    auto *id = static_cast<t_symbol *>(data);
    // Symbols are unique per name, so comparing pointers compares names. The bang goes out before
    // the colour, keeping the right-to-left outlet order.
    if (has_name(x) && id == x->color) {
        outlet_bang(x->bang_outlet);
        output_color(x, id);
    } else if (!has_name(x) && id == gensym("toolbar_background_active")) {
        outlet_bang(x->bang_outlet);
    }
}

void themecolor_assist(t_themecolor *, void *, long io, long index, char *text)
{
    // The inlet text ignores the index; for outlets, index 0 is the left one.
    const char *help = io == 1      ? "list Sets Color, bang Reports Color"
                       : index == 0 ? "(list) Color Value"
                                    : "bang When Color Changes";
    strncpy_zero(text, str_tr(help), kAssistSize);
}

} // namespace

void themecolor_initclass(void)
{
    // Makes a repeated call harmless, since s_class is set once registration is done.
    if (s_class)
        return;
    t_class *c = class_new("themecolor", as_method(themecolor_new), as_method(themecolor_free), sizeof(t_themecolor),
                           nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(themecolor_bang), "bang", 0);
    class_addmethod(c, as_method(themecolor_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(themecolor_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(themecolor_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(themecolor_assist), "assist", ATOMTYPE_CANT, 0);
    // The attribute is stored straight in the struct field with no custom accessors. Methods read
    // the field when they run, so a new name takes effect at the next message or notification, and
    // setting it sends nothing by itself.
    class_addattr(c, attr_offset_new("color", _sym_(symbol), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_themecolor, color))));
    class_attr_addattr_format(c, "color", "label", _sym_(symbol), 0, "s", gensym_tr("Color Name"));
    class_attr_addattr_parse(c, "color", "basic", _sym_(long), 0, "1");
    class_register(_sym_(box), c);
    s_class = c;
}
