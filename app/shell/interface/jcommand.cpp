/*
 * The command record and the process-wide tables of the interface model:
 * command names to commands, menu ids to commands and to items, and the
 * menu-id counter.  The edit commands take the toolkit's standard ids in
 * every menu; every other item gets the next counted id, never reused, so
 * a command shown in two menus has two ids.  A command replaced by name
 * stays alive, and the items made for it keep pointing to it.
 */
#include "vyl/internal/jcommand.h"

#include <unordered_map>
#include <vector>

#include "vyl/internal/jmenu.h"

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/types.h"
#include "vyl/internal/modifierkeys.h"

namespace {

t_class *s_class = nullptr;
long s_last_id = JMENU_ID_BASE;

// The tables last as long as the process: made once and never destroyed,
// so the commands and items they hold stay reachable to the very end.
auto &s_names = *new std::unordered_map<t_symbol *, t_jcommand *>;
auto &s_ids = *new std::unordered_map<long, t_jcommand *>;
auto &s_items = *new std::unordered_map<long, t_jmenuitem *>;
// Commands replaced by name: the items made for them still run them.
auto &s_replaced = *new std::vector<t_jcommand *>;

t_symbol *empty()
{
    return gensym("");
}

t_symbol *or_empty(t_symbol *s)
{
    return s ? s : empty();
}

t_linklist *reference_list()
{
    t_linklist *list = linklist_new();
    linklist_flags(list, OBJ_FLAG_REF);
    return list;
}

void jcommand_free(t_jcommand *x)
{
    object_free(x->menus);
    if (x->mastermenus)
        object_free(x->mastermenus);
    if (x->watchers)
        object_free(x->watchers); // the list owns its watchers
}

t_symbol *getsym(t_dictionary *d, const char *key, t_symbol *fallback)
{
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE && s)
        return s;
    return fallback;
}

t_symbol *translated(t_symbol *s)
{
    return s && s->s_name[0] ? symbol_tr(s) : s;
}

} // namespace

void jcommand_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("command", nullptr, as_method(jcommand_free), sizeof(t_jcommand), nullptr, 0);
    class_obexoffset_set(c, static_cast<long>(offsetof(t_jcommand, obex)));
    class_register(_sym_(nobox), c);
    s_class = c;
}

t_jcommand *jcommand_new(t_symbol *name, t_symbol *label, t_symbol *target, t_symbol *enumtarget, t_symbol *enummsg,
                         t_symbol *invmsg, t_symbol *invlabel, t_symbol *shortcut, t_atom_long flags, char navkey,
                         t_symbol *icon, t_symbol *downicon, t_symbol *caption, t_symbol *downcaption,
                         t_symbol *cluename, t_symbol *color, long attrcount, t_atom *attrs)
{
    if (!s_class || !name)
        return nullptr;
    auto *x = static_cast<t_jcommand *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->label = or_empty(label);
    x->target = target ? target : gensym("vyl");
    x->invmsg = or_empty(invmsg);
    x->invlabel = or_empty(invlabel);
    x->enummsg = or_empty(enummsg);
    x->enumtarget = enumtarget;
    x->icon = icon;
    x->downicon = downicon;
    x->downcaption = downcaption;
    x->caption = caption;
    x->cluename = or_empty(cluename);
    x->color = or_empty(color);
    x->flags = flags;
    jcommand_setshortcut(x, shortcut);
    x->state = (flags & JCOMMAND_FLAG_CHECKED) ? 1 : 0;
    x->navkey = navkey;
    x->menus = reference_list();
    if (x->enummsg != empty())
        x->mastermenus = reference_list();
    for (long i = 0; i < attrcount; ++i)
        if (atom_isdictionary(attrs + i))
            jcommand_addattr_fromdictionary(x, static_cast<t_dictionary *>(atom_getobj(attrs + i)));
    auto found = s_names.find(name);
    if (found != s_names.end()) {
        cpost("jcommand_new: duplicate command for %s\n", name->s_name);
        s_replaced.push_back(found->second);
    }
    s_names[name] = x;
    return x;
}

t_jcommand *jcommand_fromdictionary(t_dictionary *d)
{
    t_symbol *message = getsym(d, "message", nullptr);
    if (!message || !message->s_name[0])
        return nullptr;
    t_symbol *navkey = getsym(d, "navkey", empty());
    long attrcount = 0;
    t_atom *attrs = nullptr;
    dictionary_getatoms(d, gensym("attributes"), &attrcount, &attrs);
    return jcommand_new(message, translated(jmenu_platform_getsym(d, "label")), getsym(d, "target", gensym("vyl")),
                        getsym(d, "enumtarget", nullptr), getsym(d, "enummsg", empty()), getsym(d, "invmsg", empty()),
                        translated(jmenu_platform_getsym(d, "invlabel")), jmenu_platform_getsym(d, "shortcut"),
                        jmenu_platform_getlong(d, "flags"), navkey->s_name[0], getsym(d, "icon", nullptr),
                        getsym(d, "downicon", nullptr), translated(getsym(d, "caption", nullptr)),
                        translated(getsym(d, "downcaption", nullptr)), getsym(d, "cluename", empty()),
                        getsym(d, "color", empty()), attrcount, attrs);
}

t_jcommand *jcommand_lookup(t_symbol *name)
{
    auto found = s_names.find(name);
    return found == s_names.end() ? nullptr : found->second;
}

t_jcommand *jcommand_fromid(long id)
{
    auto found = s_ids.find(id);
    return found == s_ids.end() ? nullptr : found->second;
}

t_jmenuitem *jmenuitem_fromid(long id)
{
    auto found = s_items.find(id);
    return found == s_items.end() ? nullptr : found->second;
}

long jmenu_id_new(t_jcommand *command)
{
    if (long standard = command ? jmenu_jucecommandid(command->name) : 0)
        return standard;
    return ++s_last_id;
}

void jmenu_id_enter(t_jcommand *command, long id, t_jmenuitem *item)
{
    s_ids[id] = command;
    s_items[id] = item;
    command->id = id;
}

void jmenu_id_forget(long id)
{
    s_ids.erase(id);
    s_items.erase(id);
}

long jmenu_command_setid(t_symbol *name, long id)
{
    t_jcommand *command = jcommand_lookup(name);
    if (!command || s_ids.count(id))
        return -1;
    command->id = id;
    s_ids[id] = command;
    return 0;
}

void jcommand_addmenu(t_jcommand *command, t_object *menu)
{
    if (command->enummsg == empty() && linklist_objptr2index(command->menus, menu) < 0)
        linklist_append(command->menus, menu);
}

void jcommand_removemenu(t_jcommand *command, t_object *menu)
{
    linklist_chuckobject(command->menus, menu);
}

/* Every item of the command, wherever it is shown. */
void jcommand_foreachitem(t_jcommand *command, void (*fn)(t_jmenuitem *item, void *arg), void *arg)
{
    for (auto &entry : s_items)
        if (entry.second && entry.second->command == command)
            fn(entry.second, arg);
}

void jmenu_foreachitem(void (*fn)(t_jmenuitem *item, void *arg), void *arg)
{
    for (auto &entry : s_items)
        if (entry.second)
            fn(entry.second, arg);
}
