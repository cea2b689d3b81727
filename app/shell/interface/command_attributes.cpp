/*
 * Check-mark attributes of a command: an attribute added to the command
 * whose value names one of the command's items (by text, by the number its
 * text reads as, or by position in its menu).  Setting it moves the single
 * check mark from the item of the old value to the item of the new one,
 * before the new value is stored.
 */
#include "vyl/internal/jcommand.h"

#include <cstdlib>
#include <cstring>

#include "vyl/internal/attribute.h"
#include "vyl/internal/jmenu.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// Attribute flags of a check-mark attribute: not settable or gettable
// from outside.
constexpr long kCheckAttrFlags = 771;

enum class Match { name, number, index };

// Whether the item (at position in its menu) stands for the value.
bool matches(Match how, t_jmenuitem *item, t_atom_long position, const t_atom *value)
{
    char text[SYSMENU_TEXT_MAX + 1] = "";
    if (how != Match::index)
        sysmenu_gettext(item->parent->native, item->index, text);
    switch (how) {
    case Match::name: {
        t_symbol *s = atom_getsym(value);
        return s && s->s_name[0] && std::strcmp(text, s->s_name) == 0;
    }
    case Match::number: {
        char *end = nullptr;
        long number = std::strtol(text, &end, 10);
        return end != text && number == atom_getlong(value);
    }
    case Match::index: return position == atom_getlong(value);
    }
    return false;
}

void check_matching(t_jcommand *command, Match how, const t_atom *value, long state)
{
    for (t_atom_long m = 0; m < linklist_getsize(command->menus); ++m) {
        auto *menu = static_cast<t_jmenu *>(linklist_getindex(command->menus, m));
        for (t_atom_long i = 0; menu && i < linklist_getsize(menu->items); ++i) {
            auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, i));
            if (item && item->kind == JMENUITEM_COMMAND && item->command == command && item->parent &&
                matches(how, item, i, value))
                sysmenu_checkitem(menu->native, item->index, state);
        }
    }
}

void move_check(Match how, t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    auto *command = reinterpret_cast<t_jcommand *>(owner);
    long oldcount = 0;
    t_atom *old = nullptr;
    if (object_attr_getvalueof(owner, attr_getname(attr), &oldcount, &old) == KERNEL_ERR_NONE && oldcount > 0)
        check_matching(command, how, old, 0);
    sysmem_freeptr(old);
    if (count > 0 && atoms)
        check_matching(command, how, atoms, 1);
}

t_kernel_err by_name(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    move_check(Match::name, owner, attr, count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err by_number(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    move_check(Match::number, owner, attr, count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err by_index(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    move_check(Match::index, owner, attr, count, atoms);
    return KERNEL_ERR_NONE;
}

method filter_for(t_symbol *type)
{
    if (type == gensym("name"))
        return as_method(by_name);
    if (type == gensym("number"))
        return as_method(by_number);
    if (type == gensym("index"))
        return as_method(by_index);
    return nullptr;
}

} // namespace

void jcommand_addattr_fromdictionary(t_jcommand *command, t_dictionary *d)
{
    t_symbol *name = nullptr;
    t_symbol *type = nullptr;
    if (!command || !d || dictionary_getsym(d, gensym("name"), &name) != KERNEL_ERR_NONE || !name || !name->s_name[0])
        return;
    dictionary_getsym(d, gensym("type"), &type);
    t_object *attr = attribute_new(name->s_name, _sym_(atom), kCheckAttrFlags, nullptr, nullptr);
    if (!attr || object_addattr(&command->ob, attr) != KERNEL_ERR_NONE)
        return;
    object_attr_setlong(command, name, 0);
    if (method filter = filter_for(type))
        attr_addfilterset_proc(attr, filter);
}
