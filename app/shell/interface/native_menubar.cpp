/*
 * The menu bar of the native menu records, kept without the toolkit: its
 * top-level menus left to right, the application menu ("<apple>"), every
 * menu id found in them and the key press of each id.  The application's
 * toolkit bar (g_sysmenu_toolkit) shows this state in every window that
 * has a menu bar; X11 has no global one.  While a menu is rebuilt for the
 * bar, the bar's own updates are inert, so that the "updatemenu" pass
 * that refreshes it cannot ask for another rebuild.
 */
#include "vyl/internal/sysmenu.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/modifierkeys.h"

#include "vyl/jcommand.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"

t_sysmenu_toolkit g_sysmenu_toolkit = {};

namespace {

struct Bar {
    std::vector<t_jm *> menus;
    t_jm *appmenu = nullptr;
    std::vector<long> ids;
    std::map<long, t_jm_keypress> keys;
    bool shown = false;
};

Bar &bar()
{
    static Bar &made = *new Bar; // lives as long as the records it names
    return made;
}

bool s_updating = false;
long s_spare = 3000;

void add_ids(t_jm *menu)
{
    for (t_atom_long i = 0; menu && i < linklist_getsize(menu->items); ++i) {
        auto *item = static_cast<t_jm *>(linklist_getindex(menu->items, i));
        std::vector<long> &ids = bar().ids;
        if (item->cmdid && std::find(ids.begin(), ids.end(), item->cmdid) == ids.end())
            ids.push_back(static_cast<long>(item->cmdid));
        add_ids(item->submenu);
    }
}

// The shortcut's modifiers in the system's bits, which the modifier table
// turns into the toolkit's flags; a key (not a function key) adds Command.
long toolkit_modifiers(long kind, long modifiers)
{
    long bits = 0;
    if (modifiers & JSHORTCUT_SHIFT)
        bits |= MODIFIER_SHIFT;
    if (modifiers & JSHORTCUT_OPTION)
        bits |= MODIFIER_OPTION;
    if (modifiers & JSHORTCUT_CONTROL)
        bits |= MODIFIER_CONTROL;
    if (kind == JSHORTCUT_KEY)
        bits |= MODIFIER_COMMAND;
    return juce_modifiers_from_vyl_modifiers(bits);
}

void jm_setshortcut(long id, long kind, long key, long modifiers, long fkey)
{
    if (bar().keys.count(id))
        return;
    t_jm_keypress k = {};
    k.character =
        key >= 0 && key < 128 && std::isalpha(static_cast<int>(key)) ? std::tolower(static_cast<int>(key)) : key;
    k.keycode = kind == JSHORTCUT_FKEY ? juce_keycode_from_vyl_keycode(KEYCODE_F1) + fkey - 1 : k.character;
    k.modifiers = toolkit_modifiers(kind, modifiers);
    bar().keys[id] = k;
}

} // namespace

void sysmenu_setshortcut(t_jm *, long id, long, long kind, long key, long modifiers, long fkey, long)
{
    if (kind == JSHORTCUT_KEY || kind == JSHORTCUT_FKEY)
        jm_setshortcut(id, kind, key, modifiers, fkey);
}

void sysmenu_insert(t_jm *menu, long position)
{
    if (!menu || position == -1)
        return;
    if (menu->text == gensym("<apple>"))
        bar().appmenu = menu;
    else if (bar().menus.size() < SYSMENU_BAR_MAX)
        bar().menus.push_back(menu);
    else
        return;
    add_ids(menu);
}

void sysmenu_insertsubmenu(t_jm *) {}

void sysmenu_setbar(void *model)
{
    bar().shown = model != nullptr;
    if (g_sysmenu_toolkit.setbar)
        g_sysmenu_toolkit.setbar(bar().shown ? 1 : 0);
}

void sysmenu_clearbar(void)
{
    sysmenu_setbar(nullptr);
}

void *sysmenu_getbar(void)
{
    return &bar();
}

void *sysmenu_savebar(void)
{
    return new Bar(bar());
}

void sysmenu_restorebar(void *saved)
{
    if (!saved)
        return;
    auto *kept = static_cast<Bar *>(saved);
    bar() = *kept;
    delete kept;
    sysmenu_setbar(bar().shown ? &bar() : nullptr);
}

void sysmenu_destroybar(void *model)
{
    if (model != &bar())
        return;
    sysmenu_clearbar();
    bar().menus.clear();
    bar().appmenu = nullptr;
    bar().ids.clear();
    bar().keys.clear();
}

void sysmenu_shutdown(void)
{
    sysmenu_destroybar(&bar());
}

long sysmenu_gethelp(void)
{
    return -1;
}

void sysmenu_update(void)
{
    jm_update();
}

void jm_update(void)
{
    if (!s_updating && g_sysmenu_toolkit.update)
        g_sysmenu_toolkit.update();
}

void *jm_getcommandmanager(void)
{
    if (s_updating || !g_sysmenu_toolkit.commandmanager)
        return nullptr;
    return g_sysmenu_toolkit.commandmanager();
}

void jm_updatemenu_forbar(t_jm *menu)
{
    t_object *app = gensym("vyl")->s_thing;
    if (!menu || !app)
        return;
    const bool was = s_updating;
    s_updating = true;
    object_method(app, _sym_(updatemenu), menu);
    s_updating = was;
}

long sysmenu_cmdid_popup(t_jm *menu, long, long, long)
{
    if (!menu)
        return 0;
    if (t_object *app = gensym("vyl")->s_thing)
        object_method(app, _sym_(updatemenu), menu);
    if (!g_sysmenu_toolkit.popup)
        return 0;
    t_object *front = interface_gettopwindow();
    void *view = front ? jwind_getsyswind(vyl::windows::jwind_of(front)) : nullptr;
    return g_sysmenu_toolkit.popup(menu, view);
}

long jm_barcount(void)
{
    return static_cast<long>(bar().menus.size());
}

t_jm *jm_barmenu(long i)
{
    return i >= 0 && i < jm_barcount() ? bar().menus[static_cast<size_t>(i)] : nullptr;
}

t_jm *jm_appmenu(void)
{
    return bar().appmenu;
}

long jm_commandcount(void)
{
    return static_cast<long>(bar().ids.size());
}

long jm_commandid(long i)
{
    return i >= 0 && i < jm_commandcount() ? bar().ids[static_cast<size_t>(i)] : 0;
}

long jm_getkeypress(long id, t_jm_keypress *keypress)
{
    auto found = bar().keys.find(id);
    if (found == bar().keys.end())
        return 0;
    if (keypress)
        *keypress = found->second;
    return 1;
}

long jm_nextspareid(void)
{
    return s_spare++;
}
