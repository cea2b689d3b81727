/*
 * The menu of a window's tabs: the view fills it from the interface's
 * "tab_actionmenu" (separators, plain commands, and commands whose items
 * the view enumerates), and carries out the item chosen.  One table of
 * entries, shared by every window, holds what each item id stands for from
 * one filling until the next.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics.h"

namespace vyl::editor::view {
namespace {

/* What an item id (index + 1) of the last filled menu stands for. */
struct TabMenuEntry {
    t_symbol *label = nullptr;
    t_object *object = nullptr;
    t_symbol *command = nullptr;
};

constexpr size_t kTabMenuEntries = 200;
std::array<TabMenuEntry, kTabMenuEntries> s_entries;
size_t s_filled = 0;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* An enumerated element's text: a dictionary's key, else the attribute. */
t_symbol *element_text(t_object *element, const char *key)
{
    t_symbol *value = nullptr;
    if (object_classname(element) == sym("dictionary"))
        dictionary_getsym(reinterpret_cast<t_dictionary *>(element), sym(key), &value);
    else
        value = object_attr_getsym(element, sym(key));
    return value && value->s_name[0] ? value : nullptr;
}

std::string element_label(t_object *element)
{
    t_symbol *name = element_text(element, "displayname");
    if (!name)
        name = element_text(element, "name");
    const std::string shown = name ? name->s_name : "";
    t_symbol *detail = element_text(element, "detail");
    if (!detail)
        return shown;
    t_symbol *kind = element_text(element, "kind");
    if (kind == sym("object"))
        return " " + shown + " - " + detail->s_name;
    return detail->s_name;
}

class TabMenuFiller {
public:
    TabMenuFiller(t_object *view, t_jpopupmenu *menu) : view(view), menu(menu) {}

    void walk(t_jmenu *model)
    {
        for (t_atom_long k = 0; model->items && k < linklist_getsize(model->items); ++k) {
            auto *item = static_cast<t_jmenuitem *>(linklist_getindex(model->items, k));
            if (item->kind == JMENUITEM_SEPARATOR) {
                if (add(sym("-"), nullptr, nullptr))
                    jpopupmenu_addseparator(menu);
            } else if (item->command && item->command->enummsg->s_name[0]) {
                // The model menu holds an enumerated command's items (or its
                // stand-in); the view lists its own, once.
                if (std::find(enumerated.begin(), enumerated.end(), item->command) == enumerated.end()) {
                    // Where its entries begin in the table.
                    item->value = static_cast<t_atom_long>(s_filled);
                    enumerated.push_back(item->command);
                    enumerate(item->command);
                }
            } else if (item->command && add(item->command->label, nullptr, item->command->name)) {
                jpopupmenu_additem(menu, static_cast<int>(s_filled), item->command->label->s_name, nullptr, 0, 0,
                                   nullptr);
            }
        }
    }

    /* Every list the view handed out, in one list that frees them all. */
    t_linklist *lists = nullptr;

private:
    /* A new entry, unless the table is full (said once per filling). */
    bool add(t_symbol *label, t_object *object, t_symbol *command)
    {
        if (s_filled >= s_entries.size()) {
            if (!warned)
                object_warn(view, "tab menu: more than %d items, the rest are left out", int(s_entries.size()));
            warned = true;
            return false;
        }
        s_entries[s_filled++] = {label, object, command};
        return true;
    }

    void enumerate(t_jcommand *command)
    {
        if (!zgetfn(view, command->enummsg))
            return;
        t_linklist *list = nullptr;
        t_symbol *header = nullptr;
        object_method(view, command->enummsg, &list, &header);
        if (list) {
            if (!lists)
                lists = linklist_new();
            linklist_append(lists, list);
        }
        if (header && header->s_name[0] && add(header, nullptr, nullptr))
            jpopupmenu_addheader(menu, header->s_name);
        for (t_atom_long k = 0; list && k < linklist_getsize(list); ++k) {
            auto *element = static_cast<t_object *>(linklist_getindex(list, k));
            if (!element || !add(sym(element_label(element).c_str()), element, command->name))
                continue;
            t_symbol *kind = element_text(element, "kind");
            t_jsurface *icon = kind ? filekind_nametoicon(kind) : nullptr;
            jpopupmenu_additem(menu, static_cast<int>(s_filled), s_entries[s_filled - 1].label->s_name, nullptr, 0, 0,
                               icon);
            if (icon)
                jgraphics_surface_destroy(icon);
        }
    }

    t_object *view;
    t_jpopupmenu *menu;
    std::vector<t_jcommand *> enumerated;
    bool warned = false;
};

void view_tabmenu(t_patcherview *x, t_symbol *tabName, t_jpopupmenu *menu, void **listOut)
{
    tabmenu_popup(&x->ob, tabName, menu, listOut);
}

void view_tabmenu_result(t_patcherview *x, t_symbol *tabName, t_jpopupmenu *menu, t_atom_long choice)
{
    tabmenu_result(&x->ob, tabName, menu, static_cast<long>(choice));
}

} // namespace

void add_tabmenu_methods(t_class *c)
{
    class_addmethod(c, as_method(view_tabmenu), "tabmenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_tabmenu_result), "tabmenu_result", ATOMTYPE_CANT, 0);
}

} // namespace vyl::editor::view

using vyl::editor::view::s_entries;
using vyl::editor::view::s_filled;

void tabmenu_popup(t_object *view, t_symbol *, t_jpopupmenu *menu, void **listOut)
{
    if (listOut)
        *listOut = nullptr;
    s_filled = 0;
    t_jmenu *model = jmenu_lookup(gensym("tab_actionmenu"));
    if (!view || !menu || !model)
        return;
    vyl::editor::view::TabMenuFiller filler(view, menu);
    filler.walk(model);
    if (listOut)
        *listOut = filler.lists;
    else if (filler.lists)
        object_free(filler.lists);
}

void tabmenu_result(t_object *view, t_symbol *, t_jpopupmenu *, long choice)
{
    if (!view || choice < 1 || static_cast<size_t>(choice) > s_filled)
        return;
    const auto &entry = s_entries[static_cast<size_t>(choice - 1)];
    if (!entry.command)
        return;
    t_atom a;
    atom_setobj(&a, entry.object);
    object_method_typed(view, entry.command, entry.object ? 1 : 0, entry.object ? &a : nullptr, nullptr);
}
