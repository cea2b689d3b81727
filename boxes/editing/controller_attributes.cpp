/*
 * Attribute edits built on "setattr": the menu edits that hide and show
 * boxes, make them ignore or answer clicks and put them into or out of
 * the presentation; colours; a dictionary of attributes under a prefix;
 * and "setglobalattr", which changes an attribute of a named object
 * without leaving any history.
 */
#include <string>
#include <vector>

#include "controller_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/dictionary.h"

namespace {

using namespace vyl::editing;

struct MenuEdit {
    const char *message, *attribute;
    t_atom_long value;
};

const MenuEdit k_menu_edits[] = {
    {"hide", "hidden", 1},
    {"show", "hidden", 0},
    {"ignoreclick", "ignoreclick", 1},
    {"respondtoclick", "ignoreclick", 0},
    {"addtopresentation", "presentation", 1},
    {"removefrompresentation", "presentation", 0},
};

const MenuEdit *menu_edit(t_symbol *message)
{
    for (const MenuEdit &edit : k_menu_edits)
        if (message == gensym(edit.message))
            return &edit;
    return nullptr;
}

} // namespace

namespace vyl::editing {

t_atom_long msg_menuattr(t_jpatchercontroller *x, t_symbol *s, long argc, t_atom *argv)
{
    const MenuEdit *edit = menu_edit(s);
    if (!edit || argc < 1 || !argv)
        return -1;
    jpatchercontroller_begintransaction_command(&x->c_ob, s);
    // Boxes leaving the presentation get their presentation place back too.
    if (edit->value == 0 && edit->attribute == std::string("presentation") && !replaying(x))
        jpatchercontroller_saveboxrects(&x->c_ob, _sym_(presentation_rect), argc, argv);
    t_atom value;
    atom_setlong(&value, edit->value);
    t_atom_long result = jpatchercontroller_setattr(&x->c_ob, argc, argv, gensym(edit->attribute), -1, 1, &value);
    jpatchercontroller_endtransaction(&x->c_ob);
    return result;
}

/* The change is made inside a transaction so that the patcher's views
   hear one edit, but nothing is recorded: it cannot be undone. */
t_atom_long msg_setglobalattr(t_jpatchercontroller *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3 || !argv)
        return -1;
    t_symbol *name = atom_getsym(argv), *attribute = atom_getsym(argv + 1);
    const t_atom_long n = atom_getlong(argv + 2);
    if (!name || !attribute || name == _sym_(nothing) || n < 0 || n > argc - 3 || !name->s_thing)
        return -1;
    jpatchercontroller_begintransaction(&x->c_ob, "setglobalattr");
    object_attr_setvalueof(static_cast<t_object *>(name->s_thing), attribute, static_cast<long>(n), argv + 3);
    jpatchercontroller_endtransaction(&x->c_ob);
    return 0;
}

} // namespace vyl::editing

t_atom_long jpatchercontroller_setcolorattr(t_object *controller, long n, t_atom *boxes, t_symbol *attribute,
                                            long inherited, const t_jrgba *rgba)
{
    if (!rgba)
        return -1;
    t_atom values[4];
    atom_setfloat(values, rgba->red);
    atom_setfloat(values + 1, rgba->green);
    atom_setfloat(values + 2, rgba->blue);
    atom_setfloat(values + 3, rgba->alpha);
    return jpatchercontroller_setattr(controller, n, boxes, attribute, inherited, 4, values);
}

t_atom_long jpatchercontroller_dictionary_setattr(t_object *controller, t_symbol *prefix, t_dictionary *d,
                                                  long inherited, long n, t_atom *boxes)
{
    if (!prefix || !d)
        return 0;
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (long k = 0; k < count; ++k) {
        long values = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, keys[k], &values, &atoms) != KERNEL_ERR_NONE)
            continue;
        const std::string name = std::string(prefix->s_name) + "_" + keys[k]->s_name;
        jpatchercontroller_setattr(controller, n, boxes, gensym(name.c_str()), inherited, values, atoms);
    }
    dictionary_freekeys(d, count, keys);
    return 0;
}
