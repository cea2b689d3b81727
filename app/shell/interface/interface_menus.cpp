/*
 * The application object's side of the menus: which of its commands are
 * enabled, the commands that act on windows for the window in front, the
 * Window menu, the flags that keep the snippet menus from being rebuilt
 * on every opening, and the key commands of patchers.  The interface model
 * asks these questions through "updatecommand", "updatemenu" and the
 * enumeration messages sent to "vyl".
 */
#include "vyl/internal/interface_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/templates_menu.h"
#include "vyl/hashtab.h"

#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/memory.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

// While nonzero, the window in front no longer decides the menus: interface_setmenus_forwindow
// goes straight to the default state, which then leaves the basic editing commands on.
long s_editmenuoverride = 0;

// ---- The Window menu's items ----

struct t_windowitem {
    // The object header must come first, since object_alloc and object_free handle the whole
    // struct through a pointer to it.
    t_object ob;
    t_object *itemWindow;
    t_object *itemExtra;
};

t_class *s_windowitem_class = nullptr;
// The items of the last listing; each menu item's value points to one.
auto &s_windowlist = *new std::vector<t_windowitem *>;

// Registers its class when first needed. The item only points to the window and doesn't own it.
t_windowitem *windowitem_new(t_object *window, t_object *extra)
{
    if (!s_windowitem_class) {
        s_windowitem_class = class_new("windowitem", nullptr, nullptr, sizeof(t_windowitem), nullptr, 0);
        class_register(_sym_(nobox), s_windowitem_class);
    }
    auto *x = static_cast<t_windowitem *>(object_alloc(s_windowitem_class));
    if (x) {
        x->itemWindow = window;
        x->itemExtra = extra;
    }
    return x;
}

// A window with no title, or an empty one, is shown as "<untitled>". The same text serves for
// sorting and for the menu item.
std::string windowitem_makemenutitle(const t_windowitem *item)
{
    t_symbol *title = object_attr_getsym(item->itemWindow, _sym_(title));
    return title && title->s_name[0] ? title->s_name : "<untitled>";
}

// The callback of windowlist_traverse. A window is listed only if it is visible and also has its
// "listwindow" attribute set.
long interface_addwindow(t_object *, void *, t_jwind *window)
{
    t_object *w = vyl::windows::object_of(window);
    if (object_attr_getlong(w, gensym("listwindow")) && object_attr_getlong(w, _sym_(visible)))
        if (t_windowitem *item = windowitem_new(w, nullptr))
            s_windowlist.push_back(item);
    return 0;
}

// Menu items from the last listing still hold pointers to these objects as their values, which is
// why interface_selectwindow_fromcmd looks a value up in the list before using it.
void free_windowlist()
{
    for (t_windowitem *item : s_windowlist)
        object_free(item);
    s_windowlist.clear();
}

// ---- The snippet menus ----

struct SnippetMenu {
    const char *menu;
    const char *command;
    // True once the command has been invalidated for this menu. It stays so until vyl_dbupdated
    // clears it, so opening the menu again in between costs no new listing.
    bool marked;
};

SnippetMenu s_snippets[] = {{"patchercontextmenu_box", "pastefrom_box", false},
                            {"patchercontextmenu_dsp.zyv", "pastefrom_dsp.zyv", false},
                            {"patchercontextmenu_qiv.zyv", "pastefrom_qiv.zyv", false}};

// ---- Key commands ----

// An entry: the argument count, 0, the message and its arguments.
using Entry = std::vector<t_atom>;
// Key commands by context and then by key. The map owns its entries, which vyl_definecommand
// creates and deletes. These tables are allocated with new and never deleted, so no destructor
// takes them away while the program exits.
auto &s_cmdtab = *new std::map<t_symbol *, std::map<t_symbol *, Entry *>>;
auto &s_insertobjtab = *new std::map<t_symbol *, t_symbol *>;
// Keyed by the entry's address, so an entry must be erased here before it is deleted.
auto &s_instructions = *new std::map<const Entry *, t_symbol *>;
auto &s_shortcuts = *new std::vector<std::pair<t_atom, t_symbol *>>;

// Uses find and not the index operator, so asking for an unknown context or key doesn't add an
// empty one.
Entry *lookup_entry(t_symbol *context, t_symbol *key)
{
    auto table = s_cmdtab.find(context);
    if (table == s_cmdtab.end())
        return nullptr;
    auto found = table->second.find(key);
    return found == table->second.end() ? nullptr : found->second;
}

// A symbol is its own key and a number becomes its decimal text: 13 gives the symbol "13". A key
// given as a number and one given as that text therefore meet in the same entry.
t_symbol *key_of(const t_atom *a)
{
    if (atom_gettype(a) == ATOMTYPE_SYM)
        return atom_getsym(a);
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(atom_getlong(a)));
    return gensym(text);
}

t_symbol *entry_message(const Entry *entry)
{
    // The message is the third atom, after the two leading numbers, hence the size test.
    return entry && entry->size() > 2 ? atom_getsym(&(*entry)[2]) : nullptr;
}

// ---- Messages of the application object ----

void *vyl_updatecommand(t_object *x, t_symbol *name, t_atom_long *)
{
    // The long is packed into a pointer, as jcommand_getenable expects when it unpacks it.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(interface_updatecommand(x, name)));
}

// Snippet commands are invalidated before the menu is updated, so the update already sees them as
// due for a new listing. While g_vyl_inside_titleset is set, the window-dependent part is left
// out.
void vyl_updatemenu(t_object *, t_jm *native)
{
    t_jmenu *menu = native ? static_cast<t_jmenu *>(sysmenu_getreference(native)) : nullptr;
    interface_update_enuerated_menus(menu);
    if (!g_vyl_inside_titleset)
        interface_setmenus_forwindow(interface_gettopwindow(), native);
}

void vyl_refreshmenu(t_object *, t_symbol *command)
{
    jmenu_command_invalidate(command, nullptr, nullptr);
}

void vyl_updateclippings(t_object *x)
{
    jmenu_command_invalidate(gensym("pastefrom"), nullptr, x);
}

// Clears the marks only; the listing itself waits until each snippet menu is opened again and
// interface_update_enuerated_menus runs.
void vyl_dbupdated(t_object *)
{
    for (SnippetMenu &s : s_snippets)
        s.marked = false;
}

/* A menu's lister that needs nothing of the application object. */
template <void (*fill)(t_jmenu *, t_jcommand *)>
void vyl_lister(t_object *, t_jmenu *menu, t_jcommand *command)
{
    // The lister is a template argument, so each one becomes a method of its own with the object
    // pointer in front, and nothing has to be looked up at run time.
    fill(menu, command);
}

void vyl_listcolors(t_object *, t_jmenu *menu, t_jcommand *command)
{
    // Adds one item without text for each icon number, 17 in all (143 to 159). jmenu_addenum gives
    // the new item's id, which the icon is then attached to.
    for (long icon = 143; icon <= 159; ++icon)
        sysmenu_cmdid_seticonindex(menu ? menu->native : nullptr, jmenu_addenum(menu, command, ""), icon);
}

// Answers the listing messages for fonts and skin files by adding no items.
void vyl_listnothing(t_object *) {}

struct ClippingsListing {
    const char *message, *registry;
    t_jmenu_filefilter filter;
    // Starts as null and is handed over by address, so the listing function can put its own table
    // here and find it again next time.
    t_hashtab *table;
};

ClippingsListing s_clippings[] = {
    {"listclippings_box", "box", interface_clippingfilter_box, nullptr},
    {"listclippings_dsp.zyv", "dsp.zyv", interface_clippingfilter_dsp, nullptr},
    {"listclippings_qiv.zyv", "qiv.zyv", interface_clippingfilter_qiv, nullptr},
};

// Methods called with their arguments only: one per listing.
template <int k>
void vyl_listclippings(t_object *, t_jmenu *menu, t_jcommand *command)
{
    ClippingsListing &c = s_clippings[k];
    interface_listclippings_withhashtab_andfilter(menu, command, &c.table, c.filter, gensym(c.registry));
}

void vyl_window(t_object *, t_symbol *, long argc, t_atom *argv)
{
    // An enumerated item sends its text, its id and its value, as jmenuitem_process builds them,
    // so the id is the second argument.
    if (argc >= 2)
        interface_selectwindow_fromcmd(static_cast<long>(atom_getlong(argv + 1)));
}

// Arguments are the key, the context, the message and then the message's own arguments. Fewer than
// three, or a message that isn't a symbol, define nothing.
void vyl_definecommand(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3 || atom_gettype(argv + 2) != ATOMTYPE_SYM)
        return;
    t_symbol *key = key_of(argv);
    t_symbol *context = key_of(argv + 1);
    // The entry has as many atoms as the call: two numbers replace the key and the context. With
    // key, context, insertobj and one class name, argc is 4 and the entry is 1, 0, insertobj and
    // the name, the count being 4 - 3 = 1.
    auto *entry = new Entry(static_cast<size_t>(argc));
    atom_setlong(&(*entry)[0], argc - 3);
    atom_setlong(&(*entry)[1], 0);
    std::copy(argv + 2, argv + argc, entry->begin() + 2);
    // A reference into the map, null for a new key, so the assignment below stores the entry in
    // place.
    Entry *&slot = s_cmdtab[context][key];
    if (slot) {
        // Instructions go first: a later entry could be allocated at the same address and would
        // otherwise take over the old one's text.
        s_instructions.erase(slot);
        delete slot;
    }
    slot = entry;
    // Remembers which key inserts a class, for interface_lookupinsertobj. If several keys insert
    // the same class, the last one defined is kept.
    if (entry_message(entry) == gensym("insertobj") && argc > 3 && atom_gettype(argv + 3) == ATOMTYPE_SYM)
        s_insertobjtab[atom_getsym(argv + 3)] = key;
}

void *vyl_lookupcommand(t_object *, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    // Here the context comes first and the key second, the reverse of definecommand. With no entry
    // the result is the empty symbol.
    Entry *entry = argc >= 2 ? lookup_entry(key_of(argv), key_of(argv + 1)) : nullptr;
    // The result points into the entry, which the table still owns. It holds only until the same
    // key and context are defined again, so a caller must not free or keep it.
    if (entry)
        atom_setobj(rv, entry->data()); // the block of atoms itself
    else
        atom_setsym(rv, gensym(""));
    return nullptr;
}

void vyl_definecommandinstructions(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 3 || atom_gettype(argv + 2) != ATOMTYPE_SYM)
        return;
    // Instructions attach to an existing entry only, so definecommand has to come first, and
    // defining the command again drops them.
    if (Entry *entry = lookup_entry(key_of(argv), key_of(argv + 1)))
        s_instructions[entry] = atom_getsym(argv + 2);
}

void *vyl_lookupcommandinstructions(t_object *, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    Entry *entry = argc >= 2 ? lookup_entry(key_of(argv), key_of(argv + 1)) : nullptr;
    // An unknown entry is treated like an entry without instructions: both give the empty symbol.
    auto found = entry ? s_instructions.find(entry) : s_instructions.end();
    atom_setsym(rv, found != s_instructions.end() ? found->second : gensym(""));
    return nullptr;
}

void vyl_shortcut(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2)
        return;
    char *text = nullptr;
    long size = 0;
    // The atoms after the first are joined into one text. With a null pointer and size 0 passed
    // in, atom_gettext allocates the buffer, which is freed below once gensym has made a symbol
    // from it.
    atom_gettext(argc - 1, argv + 1, &size, &text, 0);
    s_shortcuts.emplace_back(argv[0], gensym(text ? text : ""));
    sysmem_freeptr(text);
}

// Every window's in-window menu bar hides or shows; a menu item number,
// when given, goes on to the menu-bar object.
void menubar_visible(long shown, long argc, t_atom *argv)
{
    // The toolkit may not supply this function, so it is tested first; a menu item number is still
    // passed on without it.
    if (g_sysmenu_toolkit.showbars)
        g_sysmenu_toolkit.showbars(shown);
    if (argc > 0)
        interface_menubar_process(static_cast<long>(atom_getlong(argv)));
}

void vyl_hidemenubar(t_object *, t_symbol *, long argc, t_atom *argv)
{
    menubar_visible(0, argc, argv);
}

void vyl_showmenubar(t_object *, t_symbol *, long argc, t_atom *argv)
{
    menubar_visible(1, argc, argv);
}

} // namespace

t_object *interface_gettopwindow(void)
{
    t_object *app = gensym("vyl")->s_thing;
    // Null without an application object as well as without an active window, so callers need just
    // one test.
    return app ? object_attr_getobj(app, _sym_(activewindow)) : nullptr;
}

t_object *interface_gettopnonfloatingwindow(void)
{
    t_object *app = gensym("vyl")->s_thing;
    return app ? object_attr_getobj(app, gensym("activenonfloatingwindow")) : nullptr;
}

short interface_process(long id, t_object *window)
{
    const short result = jmenu_process(id, window);
    // Comes after the command has run, so the menus are refreshed with whatever states it changed,
    // even if it returned an error.
    sysmenu_update();
    return result;
}

void interface_editmenuoverride_enable(long flag)
{
    s_editmenuoverride = flag;
}

long interface_editmenuoverride_enabled(void)
{
    return s_editmenuoverride;
}

// Turns off the commands that depend on a window or on what it shows; with the override on, six
// editing commands are then turned on again.
void interface_setmenus_default(void)
{
    jmenu_command_enableall_fortarget(_sym_(owner), 0);
    jmenu_command_enableall_fortarget(_sym_(window), 0);
    if (!s_editmenuoverride)
        return;
    // Must follow the two calls above, which switch off by target and would undo this for any of
    // these names that belongs to them.
    for (const char *name : {"cut", "copy", "paste", "undo", "redo", "selectall"})
        jmenu_command_enable(gensym(name), 1);
}

// Sets the states in layers: first all window commands together, then the single commands that
// depend on this window, then the given menu's own items. Without a native menu the last step is
// skipped.
void interface_setmenus_forwindow(t_object *window, t_jm *native)
{
    if (s_editmenuoverride) {
        interface_setmenus_default();
        return;
    }
    // While a command is being run, the window it was chosen for goes before the one passed in, so
    // states set during the command match its own target.
    t_object *target = jmenu_gettargetwind();
    if (!target)
        target = window;
    t_jmenu *menu = native ? static_cast<t_jmenu *>(sysmenu_getreference(native)) : nullptr;
    t_object *owner = nullptr;
    if (target) {
        // Only a real window turns the window commands on. Any other target gets the default
        // state, with owner commands off as well.
        if (object_classname(target) == gensym("jwind"))
            jmenu_command_enableall_fortarget(_sym_(window), 1);
        else
            interface_setmenus_default();
        owner = static_cast<t_object *>(object_method(target, _sym_(getassoc)));
        // These two come after the group setting, which would overwrite them if they are window
        // commands. "selectwindow" is off only when the target is already the top window.
        jmenu_command_enable(gensym("close"), object_method(target, gensym("canclose")) ? 1 : 0);
        t_jwind *top = jwind_gettopwindow();
        jmenu_command_enable(gensym("selectwindow"), top && vyl::windows::object_of(top) == target ? 0 : 1);
    } else {
        interface_setmenus_default();
    }
    if (menu) {
        // The owner is what the target shows, or null without a target.
        jmenu_update(menu, owner);
        // The window list can change at any time, so these two menus have it listed again whenever
        // they are updated.
        if (menu->name == gensym("windowmenu") || menu->name == gensym("windowsubmenu"))
            jmenu_command_invalidate(gensym("window"), nullptr, nullptr);
    }
    interface_setmatrixprobestate();
}

void interface_setmatrixprobestate(void)
{
    // Checked exactly when some object is bound to that receiver name, so the mark follows the
    // object itself and no separate flag is kept.
    jmenu_command_setstate(gensym("showmatrixprobe"), gensym("__qiv_matrix_probe_receive")->s_thing ? 1 : 0);
}

// Answers 1 for enabled, 0 for disabled and -1 for no decision. Some names also act as a signal
// that their menu is about to show: their listing is invalidated, and the name then goes on to the
// remaining tests.
long interface_updatecommand(t_object *app, t_symbol *name)
{
    if (!name)
        return -1;
    const std::string n = name->s_name;
    if (n == "openrecent" || n == "openrecentproject")
        jmenu_command_invalidate(name, nullptr, nullptr);
    if (n == "tracestep" || n == "tracecontinue" || n == "traceabort")
        return msg_debug_canstep() ? 1 : 0;
    if (n == "tracepause")
        return msg_debug_canpause() ? 1 : 0;
    // Stopping is offered only if it isn't disabled and the scheduler is still running; "resume"
    // is its counterpart, offered only while stopped.
    if (n == "stopscheduler")
        return sched_getstopdisabled() ? 0 : (sched_isstopped() ? 0 : 1);
    if (n == "resume")
        return sched_isstopped() ? 1 : 0;
    // Without the hook nothing can be counted, so the command is disabled.
    if (n == "removeallwiretaps")
        return g_appshell_hooks.wiretap_count && g_appshell_hooks.wiretap_count() > 0 ? 1 : 0;
    if (n == "subwindow" || n == "subwindow2")
        jmenu_command_invalidate(name, nullptr, nullptr);
    if (n == "reference") {
        // The window in front decides through its "reference_enable" method; with no window the
        // command stays enabled.
        t_object *front = interface_gettopwindow();
        return front ? static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(front, gensym("reference_enable"))))
                     : 1;
    }
    if (n == "newproj")
        return 1;
    // A command named after an integer attribute shows it as its check mark.
    t_object *attr = app ? static_cast<t_object *>(object_attr_get(app, name)) : nullptr;
    // Only a first value of integer type sets the mark, and any nonzero number checks it: 5 gives
    // state 1. The enabled state is left undecided, so the function still returns -1.
    if (attr) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (object_attr_getvalueof(app, name, &count, &atoms) == KERNEL_ERR_NONE && count > 0 &&
            atom_gettype(atoms) == ATOMTYPE_LONG)
            jmenu_command_setstate(name, atom_getlong(atoms) ? 1 : 0);
        // object_attr_getvalueof was given a null pointer and so allocated the atoms itself; they
        // are freed whether or not the type matched.
        sysmem_freeptr(atoms);
    }
    return -1;
}

// Builds the list anew each time: the old items are freed, the windows gathered and sorted by
// title, and one menu item made for each.
void interface_listwindows(t_jmenu *menu, t_jcommand *command)
{
    free_windowlist();
    jmenu_clearcommands(menu, command);
    windowlist_traverse(interface_addwindow, nullptr);
    // Stable, so windows with equal titles keep the order they were found in. The comparison goes
    // by bytes, which puts "Zoo" before "apple".
    std::stable_sort(s_windowlist.begin(), s_windowlist.end(), [](t_windowitem *a, t_windowitem *b) {
        return std::strcmp(windowitem_makemenutitle(a).c_str(), windowitem_makemenutitle(b).c_str()) < 0;
    });
    for (t_windowitem *w : s_windowlist) {
        t_jmenuitem *item = nullptr;
        jmenu_addenum2(menu, command, windowitem_makemenutitle(w).c_str(), &item);
        // The value links the menu item back to its window for interface_selectwindow_fromcmd;
        // jmenuitem_process also sends it as the third argument.
        if (item)
            item->value = reinterpret_cast<t_atom_long>(w);
    }
}

void interface_selectwindow_fromcmd(long id)
{
    t_jmenuitem *item = jmenuitem_fromid(id);
    auto *w = item ? reinterpret_cast<t_windowitem *>(item->value) : nullptr;
    // The value may point to an item freed by a later listing. Searching the list compares
    // addresses only, so nothing is read through the pointer until it is known to be current.
    if (w && std::find(s_windowlist.begin(), s_windowlist.end(), w) != s_windowlist.end() && w->itemWindow &&
        object_method(w->itemWindow, _sym_(getwind))) {
        // With the Option key held, the window is moved to the main screen before it comes to the
        // front.
        if (jkeyboard_getcurrentmodifiers() & MODIFIER_OPTION)
            object_method(w->itemWindow, gensym("movetomainscreen"));
        object_method(w->itemWindow, gensym("bringtofront"));
    }
    // Sent even if no window was selected, so the menu-bar object hears of the choice in any case.
    interface_menubar_process(id);
}

// Passes on the item's position in its menu, not its id. Nothing is sent for an unknown id or when
// no object is bound to "menubar".
void interface_menubar_process(long id)
{
    t_jmenuitem *item = jmenuitem_fromid(id);
    t_object *bar = gensym("menubar")->s_thing;
    if (!item || !bar)
        return;
    t_atom a;
    atom_setlong(&a, item->index);
    object_method_typed(bar, gensym("windowmenuindex"), 1, &a, nullptr);
}

void interface_update_enuerated_menus(t_jmenu *menu)
{
    if (!menu)
        return;
    for (SnippetMenu &s : s_snippets)
        if (menu->name == gensym(s.menu) && !s.marked) {
            // Only the first opening after a change gets here. A menu that isn't in the table
            // matches no row and is left alone.
            s.marked = true;
            jmenu_command_invalidate(gensym(s.command), nullptr, gensym("vyl")->s_thing);
        }
}

// Gives the key that inserts the class, as recorded by vyl_definecommand, or null if no key does.
t_symbol *interface_lookupinsertobj(t_symbol *classname)
{
    auto found = s_insertobjtab.find(classname);
    return found == s_insertobjtab.end() ? nullptr : found->second;
}

// Takes the atoms of an entry as vyl_lookupcommand hands them out: the argument count at 0, the
// message at 2 and its first argument at 3.
long interface_keycommand_enabled(t_atom *entry, t_symbol *registry)
{
    if (!entry)
        return 0;
    t_symbol *message = atom_getsym(entry + 2);
    // In the box registry every key command is enabled, whatever its message; these two messages
    // are enabled in every registry.
    if (message == gensym("keycommandmenu") || message == gensym("zoomkey") || registry == _sym_(box))
        return 1;
    // The count is tested before the fourth atom is read, since an entry without arguments ends
    // after the message. The command is then enabled only if the registry has a class of that
    // name.
    if (message == gensym("insertobj") && atom_getlong(entry) > 0 && atom_gettype(entry + 3) == ATOMTYPE_SYM)
        return class_findbyname(registry, atom_getsym(entry + 3)) ? 1 : 0;
    return 0;
}

void windowlist_traverse(long (*fn)(t_object *owner, void *arg, t_jwind *window), void *arg)
{
    jwind_iterate(fn, arg);
}

// Connects the functions above to the application's class, and has to run on it before the menus
// send their messages. ATOMTYPE_CANT methods take C arguments directly, ATOMTYPE_GIMME ones a list
// of atoms, and ATOMTYPE_GIMMEBACK ones also an atom for the result.
void interface_vylclass(t_class *c)
{
    class_addmethod(c, as_method(vyl_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_updatemenu), "updatemenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_refreshmenu), "refreshmenu", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_updateclippings), "updateclippings", 0);
    class_addmethod(c, as_method(vyl_dbupdated), "dbupdated", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<interface_listwindows>), "listwindows", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_listcolors), "listcolors", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<recent_enumerate>), "listrecent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<recent_project_enumerate>), "listrecentprojects", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<templates_enumerate>), "listtemplates", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<extras_enumerate>), "listextras", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<prefeditors_enumerate>), "listeditors", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<coloreditor_listcolorfiles>), "listcolorfiles", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<examples_enumerate>), "listexamples", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_lister<extras_packages_enumerate>), "listextras_packages", ATOMTYPE_CANT, 0);
    // The template number is the row in s_clippings, so both must be the same here; a new row
    // needs a line of its own.
    class_addmethod(c, as_method(vyl_listclippings<0>), s_clippings[0].message, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_listclippings<1>), s_clippings[1].message, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vyl_listclippings<2>), s_clippings[2].message, ATOMTYPE_CANT, 0);
    for (const char *name : {"listfonts", "listskinfiles"})
        class_addmethod(c, as_method(vyl_listnothing), name, ATOMTYPE_CANT, 0);
    // All three commands list windows by item id, so one handler selects the window for each of
    // them.
    for (const char *name : {"window", "subwindow", "subwindow2"})
        class_addmethod(c, as_method(vyl_window), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_definecommand), "definecommand", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_lookupcommand), "lookupcommand", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(vyl_definecommandinstructions), "definecommandinstructions", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_lookupcommandinstructions), "lookupcommandinstructions", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(vyl_shortcut), "shortcut", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_hidemenubar), "hidemenubar", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_showmenubar), "showmenubar", ATOMTYPE_GIMME, 0);
}
